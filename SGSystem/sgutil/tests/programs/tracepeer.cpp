// A program that the trace tests start beside themselves: a traced program
// or a trace viewer that shares nothing with the test but the environment
// (registry folders, runtime folder). It reads one command per line on its
// standard input and answers each with one line.
//
//   trace N TAG   traces N events, messages "TAG 0" ... "TAG N-1"  -> "traced"
//   view N        creates the trace slot and reads it               -> "listening",
//                 then, once N events arrived, "received" and their messages joined by ','

#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/messages/trace.h"
#include "sgutil/threads/event.h"

namespace {

constexpr char16_t kTraceSlot[] = u"\\\\.\\mailslot\\FENK_TRACE";

// Keeps the message field of each trace event until enough have come.
class CViewer : public sgutil::IPushConsumer {
 public:
  explicit CViewer(std::size_t wanted) : m_wanted(wanted) {}

  void Push(const sgutil::CAnyEvent& event) override {
    // "trace", category, message, location, each ended by U+0000.
    const std::u16string text = event.GetText();
    const std::size_t start = text.find(u'\0', text.find(u'\0') + 1) + 1;
    const std::u16string message = text.substr(start, text.find(u'\0', start) - start);
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(platform::ToUtf8(message));
    if (m_messages.size() == m_wanted) m_arrived.Set();
  }
  void DisconnectPushConsumer() override {}

  std::string WaitForAll() {
    sgutil::CEventWaiter(&m_arrived).WaitForever();
    std::lock_guard<std::mutex> guard(m_lock);
    std::string joined;
    for (const std::string& message : m_messages) joined += (joined.empty() ? "" : ",") + message;
    return joined;
  }

 private:
  std::size_t m_wanted;
  std::mutex m_lock;
  std::vector<std::string> m_messages;
  sgutil::CEvent m_arrived;
};

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    std::size_t count = 0;
    in >> command >> count;
    if (command == "trace") {
      std::string tag;
      in >> tag;
      const std::u16string wideTag = platform::FromUtf8(tag);
      for (std::size_t i = 0; i < count; ++i) {
        sgutil::CTrace::Trace(u"", 0, u"peer", u"%s %d", wideTag.c_str(), static_cast<int>(i));
      }
      std::cout << "traced" << std::endl;
    } else if (command == "view") {
      CViewer viewer(count);
      sgutil::CMailSlotChannel channel(kTraceSlot);
      channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&viewer);
      std::cout << "listening" << std::endl;
      std::cout << "received " << viewer.WaitForAll() << std::endl;
    } else {
      std::cout << "unknown " << command << std::endl;
    }
  }
  return 0;
}
