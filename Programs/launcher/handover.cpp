#include "launcher/handover.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/processes/environment.h"
#include "platform/processes/messageport.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/uuid.h"
#include "sgutil/threads/sharedmemory.h"

namespace {

constexpr uint32_t kAnswerWaitMs = 2000;
// Tests whose program runs under a sanitizer on a loaded machine give the
// receiver longer to answer; a value outside 1 to 600000 ms is ignored.
constexpr char16_t kAnswerWaitVariable[] = u"SG_HANDOVER_ANSWER_WAIT_MS";
constexpr std::size_t kMaxBlockSize = 64 * 1024;
constexpr char16_t kExecuted = u'T';
constexpr char16_t kRefused = u'F';
// The byte on the port that tells the sender to look at the block.
constexpr uint8_t kAnswered = 1;

uint32_t AnswerWaitMs() {
  const std::optional<std::u16string> value = platform::GetEnvironmentVariable(kAnswerWaitVariable);
  if (!value || value->empty() || value->size() > 6) return kAnswerWaitMs;
  uint32_t ms = 0;
  for (const char16_t c : *value) {
    if (c < u'0' || c > u'9') return kAnswerWaitMs;
    ms = ms * 10 + static_cast<uint32_t>(c - u'0');
  }
  return ms >= 1 && ms <= 600000 ? ms : kAnswerWaitMs;
}

}  // namespace

std::size_t FindMainProgramWindows(const std::u16string& programPath,
                                   std::vector<SMainProgramWindow>& windows) {
  windows.clear();
  const uint32_t message = InitIpcDdeExecuteMessage();
  if (message == 0) return 0;
  for (std::string& port : platform::FindMessagePorts(message, programPath)) {
    windows.push_back({std::move(port), programPath});
  }
  return windows.size();
}

EHandoverAnswer HandOverCommand(const SMainProgramWindow& window, const std::u16string& command) {
  const uint32_t message = InitIpcDdeExecuteMessage();
  sgutil::CUuid uuid;
  if (message == 0 || uuid.Generate() != 0) return EHandoverAnswer::kNone;
  const std::u16string name = uuid.ToString();
  const std::size_t size = 2 * (command.size() + 1);
  if (size > kMaxBlockSize) return EHandoverAnswer::kNone;
  void* view = sgutil::CreateSharedMemoryView(name, static_cast<uint32_t>(size));
  if (!view) return EHandoverAnswer::kNone;
  auto* units = static_cast<char16_t*>(view);
  std::memcpy(units, command.c_str(), size);
  uint8_t answer = 0;
  platform::SendPortMessage(window.port, message, window.programPath, 0, name, AnswerWaitMs(),
                            answer);
  // The block is the answer: whatever the port said, only a 'T' or an 'F'
  // written over the command's opening bracket counts.
  const char16_t first = units[0];
  sgutil::ReleaseSharedMemoryView(view);
  if (first == kExecuted) return EHandoverAnswer::kExecuted;
  if (first == kRefused) return EHandoverAnswer::kRefused;
  return EHandoverAnswer::kNone;
}

bool SendOpenCommandToWindow(const SMainProgramWindow& window, const std::u16string& command) {
  return HandOverCommand(window, command) == EHandoverAnswer::kExecuted;
}

namespace {

std::u16string MakeShellCommand(std::u16string_view verb, const std::u16string& path) {
  if (path.find_first_of(u"\"\r\n") != std::u16string::npos) return {};
  return u"[" + std::u16string(verb) + u"(\"" + path + u"\")]";
}

}  // namespace

std::u16string MakeOpenCommand(const std::u16string& path) {
  return MakeShellCommand(u"open", path);
}

std::u16string MakePrintCommand(const std::u16string& path) {
  return MakeShellCommand(u"print", path);
}

bool IsSingleCommand(const std::u16string& text) {
  if (text.size() < 2 || text.front() != u'[') return false;
  bool quoted = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == u'"') {
      quoted = !quoted;
    } else if (text[i] == u']' && !quoted) {
      return i + 1 == text.size();
    } else if (text[i] == u'[' && !quoted) {
      return false;
    }
  }
  return false;
}

CHandoverReceiver::CHandoverReceiver(const std::u16string& programPath, Handler handler)
    : m_handler(std::move(handler)) {
  const uint32_t message = InitIpcDdeExecuteMessage();
  if (message == 0) {
    SG_THROW_PLATFORM_FAILURE(sgutil::CException, u"The handover message cannot be registered.");
  }
  uint32_t error = 0;
  m_port = platform::MessagePort::Open(message, programPath, error);
  if (!m_port) {
    SG_THROW_PLATFORM_FAILURE(sgutil::CException, u"The handover port cannot be opened.");
  }
}

CHandoverReceiver::~CHandoverReceiver() = default;

int CHandoverReceiver::GetDescriptor() const { return m_port->Descriptor(); }

bool CHandoverReceiver::HandlePending() {
  const std::unique_ptr<platform::PortMessage> message = m_port->Receive();
  if (!message) return false;
  // Senders name their block with a new UUID in its upper-case form; any
  // other name could be one of the user's other blocks, whose first unit the
  // answer below would overwrite.
  const sgutil::CUuid blockId(message->Text());
  if (!blockId.IsNotNil() || blockId.ToString() != message->Text()) {
    message->Reply(kAnswered);
    return true;
  }
  const sgutil::TMngPointer<char16_t> block = sgutil::OpenSharedMemory<char16_t>(message->Text());
  if (block.Get() == nullptr) {
    message->Reply(kAnswered);
    return true;
  }
  char16_t* units = block.Get();
  const std::size_t count = sgutil::GetSharedMemoryViewSize(units) / sizeof(char16_t);
  if (count == 0) {
    message->Reply(kAnswered);
    return true;
  }
  // Any process of the user may send the message: the block is read only
  // within its bounds and up to a zero that it must hold.
  bool executed = false;
  if (count * sizeof(char16_t) <= kMaxBlockSize) {
    const std::u16string_view text(units, count);
    const std::size_t end = text.find(u'\0');
    if (end != std::u16string_view::npos) {
      const std::u16string command(text.substr(0, end));
      // A sender whose time ran out takes the command as refused and goes
      // on to another program: executed now, the file would open twice.
      // The program's own comma-separated commands go to the handler as
      // they stand; a bracketed command must stand alone, so that a path
      // cannot carry further commands after its own.
      const bool bracketed = !command.empty() && command.front() == u'[';
      executed =
          (!bracketed || IsSingleCommand(command)) && message->SenderWaits() && m_handler(command);
    }
  }
  units[0] = executed ? kExecuted : kRefused;
  message->Reply(kAnswered);
  return true;
}
