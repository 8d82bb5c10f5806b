// Publishing a synchronization event to ten listening processes until the
// last one has its window's message (goal: 5 ms), beside a bare message-port
// post of the same message to the same ten ports. Each listener is a process
// of its own (the tests' sync peer) that answers a line once its window got
// the message; both measures include that answer.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/processes/messageport.h"
#include "platform/system/utf.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace {

// Sets how many peers are started and how many registrations Ready expects, and bounds the index
// given to Post.
constexpr int kListeners = 10;

// Owns the peer processes and the synchronizer they register with. Once constructed, every peer is
// serving and owes one line per message, so each round of messages must be followed by exactly one
// AwaitAll; an unread line would satisfy the next round too early.
class CListeners {
 public:
  CListeners() {
    std::string folder = (std::filesystem::temp_directory_path() / "sg-bench-sync-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, hence the writable buffer. If it fails,
    // m_folder stays empty and the destructor removes nothing.
    if (mkdtemp(folder.data()) != nullptr) {
      m_folder = folder;
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    // The process id keeps the block and mutex names of simultaneous runs apart.
    const std::string tail = std::to_string(getpid());
    m_options.blockName = platform::FromUtf8("sg-bench-sync-" + tail);
    m_options.mutexName = platform::FromUtf8("sg-bench-sync-mutex-" + tail);
    m_synchronizer = std::make_unique<ureappshare::CSynchronizer>(m_options);
    for (int i = 0; i < kListeners; ++i) {
      auto peer =
          std::make_unique<childprocess::ChildProgram>(SG_SYNC_PEER, std::vector<std::string>{});
      peer->Ask("open " + platform::ToUtf8(m_options.blockName) + " " +
                platform::ToUtf8(m_options.mutexName));
      // The bits above the low ten select the process whose port is looked up: token 76803 gives
      // 76803 >> 10 = 75.
      const uint32_t token = static_cast<uint32_t>(std::stoul(peer->Ask("listen")));
      m_tokens.push_back(token);
      m_ports.push_back(
          platform::FindProcessMessagePort(ureappshare::GetSynchronizeMessage(), token >> 10));
      // Sent without reading a reply, so the next line from this peer belongs to a message.
      peer->Send("serve");
      m_peers.push_back(std::move(peer));
    }
  }

  ~CListeners() {
    // The benchmarks count sequences from 1, so -1 stays distinct from theirs. One line is read
    // from every peer before the peers are destroyed.
    for (int i = 0; i < kListeners; ++i) Post(i, -1);
    for (auto& peer : m_peers) peer->ReadLine();
    m_peers.clear();
    m_synchronizer.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }

  bool Ready() const { return m_synchronizer->GetListenerCount() == kListeners; }
  ureappshare::CSynchronizer& Synchronizer() { return *m_synchronizer; }

  // What the synchronizer hands each listening process.
  void Post(int i, int32_t sequence) {
    // Splits the token into two UTF-16 units, low half first: 76803 (0x12C03) becomes 0x2C03,
    // 0x0001. The length is passed explicitly because the array has no terminator.
    const char16_t text[2] = {static_cast<char16_t>(m_tokens[i] & 0xFFFF),
                              static_cast<char16_t>(m_tokens[i] >> 16)};
    platform::PostPortMessage(m_ports[i], ureappshare::GetSynchronizeMessage(), u"",
                              static_cast<uint32_t>(sequence), std::u16string_view(text, 2));
  }

  void AwaitAll() {
    // Reading in a fixed order still ends only when the slowest peer has answered.
    for (auto& peer : m_peers) peer->ReadLine();
  }

 private:
  std::string m_folder;
  ureappshare::CSynchronizer::SOptions m_options;
  std::unique_ptr<ureappshare::CSynchronizer> m_synchronizer;
  std::vector<std::unique_ptr<childprocess::ChildProgram>> m_peers;
  std::vector<uint32_t> m_tokens;
  std::vector<std::string> m_ports;
};

void BM_SynchronizeTenProcesses(benchmark::State& state) {
  CListeners listeners;
  // With a listener missing, AwaitAll would wait for a line that no event triggers.
  if (!listeners.Ready()) {
    state.SkipWithError("the listeners did not register");
    return;
  }
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent(sgutil::TMngPointer<ureapputil::ISynchronizable>()));
  event->SetValue1(1234);
  event->SetTitle(u"Genesis");
  for (auto _ : state) {
    listeners.Synchronizer().Synchronize(event);
    listeners.AwaitAll();
  }
}
BENCHMARK(BM_SynchronizeTenProcesses)->Unit(benchmark::kMillisecond);

void BM_BarePortPostTenProcesses(benchmark::State& state) {
  CListeners listeners;
  int32_t sequence = 0;
  for (auto _ : state) {
    ++sequence;
    for (int i = 0; i < kListeners; ++i) listeners.Post(i, sequence);
    listeners.AwaitAll();
  }
}
BENCHMARK(BM_BarePortPostTenProcesses)->Unit(benchmark::kMillisecond);

}  // namespace
