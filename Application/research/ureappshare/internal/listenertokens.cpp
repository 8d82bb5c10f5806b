#include "ureappshare/internal/listenertokens.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/processes/messageport.h"
#include "platform/system/errors.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "ureappshare/synchronizer.h"

namespace ureappshare::internal {

namespace tokentable {

// Tokens carry the process id in 22 bits, which holds every id the system
// hands out.
constexpr uint32_t kMaxProcessId = (1u << (32 - kOrdinalBits)) - 1;
// The synchronizer's ports serve no program path: every build of the
// program that shares the block reaches them by the process id alone.
constexpr char16_t kPortProgram[] = u"";
// How many waiting senders one turn of the loop takes, so that a flood of
// messages does not starve the window's other work.
constexpr int kMessagesPerTurn = 64;

struct STokenTable {
  std::mutex lock;
  uint32_t processId = 0;  // known once a window of the process got a token
  std::array<platform::WindowHandle, kMaxOrdinals> windows{};
  uint32_t used = 0;  // ordinals handed out at least once
  std::unique_ptr<platform::MessagePort> port;
  std::map<uint32_t, uint32_t> portUsers;  // registrations by listener token
  // The ports of other processes as last found, so that a publication does
  // not list the runtime folder once per listener.
  std::map<uint32_t, std::string> knownPorts;
};

STokenTable& Table() {
  // Never destroyed: the port of a process that ends with listeners left is
  // found dead by the next publisher, like that of a process that crashed.
  static STokenTable* const table = new STokenTable;
  return *table;
}

// The port of the process: as last found, or found again with refresh.
std::string PortOfProcess(uint32_t processId, bool refresh) {
  STokenTable& table = Table();
  {
    const std::lock_guard guard(table.lock);
    const auto known = table.knownPorts.find(processId);
    if (!refresh && known != table.knownPorts.end()) return known->second;
  }
  std::string port = platform::FindProcessMessagePort(GetSynchronizeMessage(), processId);
  const std::lock_guard guard(table.lock);
  if (port.empty()) {
    table.knownPorts.erase(processId);
  } else {
    table.knownPorts[processId] = port;
  }
  return port;
}

void DeliverWaitingMessages() {
  STokenTable& table = Table();
  for (int turn = 0; turn < kMessagesPerTurn; ++turn) {
    std::unique_ptr<platform::PortMessage> message;
    {
      const std::lock_guard guard(table.lock);
      if (!table.port) return;
      message = table.port->Receive();
    }
    if (!message) return;
    const std::u16string& text = message->Text();
    if (text.size() != 2) continue;
    const uint32_t target = static_cast<uint32_t>(text[0]) | (static_cast<uint32_t>(text[1]) << 16);
    const platform::WindowHandle window = WindowOfToken(target);
    if (window == platform::kNoWindow) continue;
    const uint64_t wParam = message->WParam();
    platform::PostMessage(
        window, GetSynchronizeMessage(),
        static_cast<platform::WParam>(static_cast<uint32_t>(wParam >> 32)),
        static_cast<platform::LParam>(static_cast<int32_t>(wParam & 0xFFFFFFFFu)));
  }
}

}  // namespace tokentable

using namespace tokentable;

uint32_t TokenOfWindow(platform::WindowHandle window) {
  if (window == platform::kNoWindow) return 0;
  STokenTable& table = Table();
  const std::lock_guard guard(table.lock);
  if (table.processId == 0) {
    uint32_t processId = 0;
    platform::GetWindowThreadProcessId(window, &processId);
    if (processId == 0 || processId > kMaxProcessId) return 0;
    table.processId = processId;
  }
  uint32_t ordinal = kMaxOrdinals;
  for (uint32_t i = 0; i < table.used; ++i) {
    if (table.windows[i] == window) return (table.processId << kOrdinalBits) | i;
  }
  if (table.used < kMaxOrdinals) {
    ordinal = table.used++;
  } else {
    // Every ordinal was handed out: take one whose window is gone.
    for (uint32_t i = 0; i < kMaxOrdinals && ordinal == kMaxOrdinals; ++i) {
      if (!platform::IsWindow(table.windows[i])) ordinal = i;
    }
    if (ordinal == kMaxOrdinals) SG_THROW(sgutil::CTooManyListenersException);
  }
  table.windows[ordinal] = window;
  return (table.processId << kOrdinalBits) | ordinal;
}

platform::WindowHandle WindowOfToken(uint32_t token) {
  STokenTable& table = Table();
  const std::lock_guard guard(table.lock);
  if (table.processId == 0 || ProcessOfToken(token) != table.processId) return platform::kNoWindow;
  const uint32_t ordinal = token & (kMaxOrdinals - 1);
  if (ordinal >= table.used) return platform::kNoWindow;
  const platform::WindowHandle window = table.windows[ordinal];
  return platform::IsWindow(window) ? window : platform::kNoWindow;
}

bool IsOwnToken(uint32_t token) {
  STokenTable& table = Table();
  const std::lock_guard guard(table.lock);
  return table.processId != 0 && ProcessOfToken(token) == table.processId;
}

bool OpenListenerPort(uint32_t token) {
  STokenTable& table = Table();
  const std::lock_guard guard(table.lock);
  if (!table.port) {
    uint32_t error = 0;
    std::unique_ptr<platform::MessagePort> port =
        platform::MessagePort::Open(GetSynchronizeMessage(), kPortProgram, error);
    if (!port || !port->WatchInLoop(DeliverWaitingMessages)) return false;
    table.port = std::move(port);
  }
  ++table.portUsers[token];
  return true;
}

void CloseListenerPort(uint32_t token) {
  STokenTable& table = Table();
  const std::lock_guard guard(table.lock);
  const auto users = table.portUsers.find(token);
  if (users == table.portUsers.end()) return;
  if (--users->second == 0) table.portUsers.erase(users);
  if (table.portUsers.empty()) table.port.reset();
}

bool IsProcessListening(uint32_t processId) {
  // A port found earlier may be gone while the process, or another of that
  // id, opened a new one: look again before calling it dead.
  for (const bool refresh : {false, true}) {
    const std::string port = PortOfProcess(processId, refresh);
    if (!port.empty() && platform::IsMessagePortAlive(port)) return true;
  }
  return false;
}

bool PostToProcess(uint32_t target, uint32_t sender, int32_t sequence) {
  const uint32_t message = GetSynchronizeMessage();
  const uint64_t wParam = (static_cast<uint64_t>(sender) << 32) | static_cast<uint32_t>(sequence);
  const char16_t text[2] = {static_cast<char16_t>(target & 0xFFFF),
                            static_cast<char16_t>(target >> 16)};
  for (const bool refresh : {false, true}) {
    const std::string port = PortOfProcess(ProcessOfToken(target), refresh);
    if (port.empty()) continue;
    // A port that takes no more senders now belongs to a live but busy
    // process: it stays registered and misses this event.
    if (platform::PostPortMessage(port, message, kPortProgram, wParam,
                                  std::u16string_view(text, 2)) != platform::kErrorFileNotFound) {
      return true;
    }
  }
  return false;
}

}  // namespace ureappshare::internal
