// Another instance for the synchronizer's tests: reads one command a line
// and answers one line.
//   open BLOCK MUTEX    makes its synchronizer over those names: "ok"
//   listen              registers a new window: its token
//   publish V1 C V LV   publishes an event from its window (or none):
//                       "1" or "0"
//   publish-built       builds the event of a caret inside John 3:16 of the
//                       builders' fixture (paragraph 16 maps to document
//                       1234, paragraph 7) and publishes it from its
//                       window: "1 MARKSTART MARKEND" or "0"
//   wait                waits for the synchronize message: "WPARAM LPARAM",
//                       or "none" when none came within the safety net
//   serve               answers "r" to every synchronize message until one
//                       with sequence -1: "done" (also when none came
//                       within the safety net)
//   hold MUTEX          takes the mutex and keeps it: "held"
//   release             lets it go: "released"
//   die-writing MUTEX BLOCK  takes the mutex, writes 77 as the target
//                       document and ends without letting go
//   vanish              ends at once, leaving its registrations behind
//   drop-window         destroys the window it registered last (without
//                       unregistering it): "dropped"
//   purge               drops the listeners whose windows are gone: how many

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/processes/sharedmemory.h"
#include "platform/processes/sync.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "ureappshare/internal/synchronizerblock.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/tests/builderfixture.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace {

using ureappshare::CSynchronizer;
using ureappshare::CWin32MessagePostingSynchronizable;

std::u16string Wide(const std::string& text) { return platform::FromUtf8(text); }

}  // namespace

int main() {
  std::unique_ptr<CSynchronizer> synchronizer;
  std::unique_ptr<platform::Mutex> held;
  platform::WindowHandle window = platform::kNoWindow;
  std::vector<platform::WindowHandle> listening;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "open") {
      CSynchronizer::SOptions options;
      std::string block, mutex;
      words >> block >> mutex;
      options.blockName = Wide(block);
      options.mutexName = Wide(mutex);
      synchronizer = std::make_unique<CSynchronizer>(options);
      std::cout << (synchronizer->IsAvailable() ? "ok" : "unavailable") << std::endl;
    } else if (command == "listen") {
      window = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0,
                                        0, nullptr);
      const sgutil::TMngPointer<ureapputil::ISynchronizable> listener(
          new CWin32MessagePostingSynchronizable(window));
      synchronizer->AddListener(listener);
      listening.push_back(window);
      std::cout << CWin32MessagePostingSynchronizable(window).GetToken() << std::endl;
    } else if (command == "publish") {
      int32_t value1 = -1, chapter = -1, verse = -1, lastVerse = -1;
      words >> value1 >> chapter >> verse >> lastVerse;
      const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
          new ureapputil::CSynchronizationEvent(sgutil::TMngPointer<ureapputil::ISynchronizable>(
              new CWin32MessagePostingSynchronizable(window))));
      event->SetValue1(value1);
      event->SetChapter(chapter);
      event->SetVerse(verse);
      event->SetLastVerse(lastVerse);
      std::cout << (synchronizer->Synchronize(event) ? "1" : "0") << std::endl;
    } else if (command == "publish-built") {
      ureappshare::buildertest::SBuilderFixture fixture;
      fixture.library.librarian.mapping = {{16, {1234, 7, -1, true}}};
      fixture.sender = window;
      const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
          fixture.Select(1550, 1550);
      const bool published = event.Get() != nullptr && synchronizer->Synchronize(event);
      std::cout << (published ? "1 " + std::to_string(fixture.markStart) + " " +
                                    std::to_string(fixture.markEnd)
                              : std::string("0"))
                << std::endl;
    } else if (command == "wait") {
      // Bounded, so that a message that never comes fails the test that
      // waits for the answer instead of hanging it.
      platform::Message message;
      const bool got = ureappshare::synctest::TakeSynchronizeMessage(message);
      std::cout << (got ? std::to_string(message.wParam) + " " + std::to_string(message.lParam)
                        : std::string("none"))
                << std::endl;
    } else if (command == "serve") {
      platform::Message message;
      while (ureappshare::synctest::TakeSynchronizeMessage(message) && message.lParam != -1) {
        std::cout << "r" << std::endl;
      }
      std::cout << "done" << std::endl;
    } else if (command == "hold") {
      std::string mutex;
      words >> mutex;
      uint32_t error = 0;
      held = platform::Mutex::OpenNamed(ureappshare::internal::MutexScopeName(Wide(mutex)), error);
      const bool taken = held && held->Lock(platform::kInfinite) != platform::WaitResult::kFailed;
      std::cout << (taken ? "held" : "failed") << std::endl;
    } else if (command == "release") {
      if (held) held->Unlock();
      held.reset();
      std::cout << "released" << std::endl;
    } else if (command == "die-writing") {
      std::string mutex, block;
      words >> mutex >> block;
      uint32_t error = 0;
      std::unique_ptr<platform::Mutex> lock =
          platform::Mutex::OpenNamed(ureappshare::internal::MutexScopeName(Wide(mutex)), error);
      std::unique_ptr<platform::SharedMemory> view =
          platform::SharedMemory::Open(Wide(block), error);
      if (!lock || !view || lock->Lock(platform::kInfinite) == platform::WaitResult::kFailed) {
        std::cout << "failed" << std::endl;
        continue;
      }
      const int32_t target = 77;
      std::memcpy(static_cast<uint8_t*>(view->Data()) + 524, &target, 4);
      std::cout << "dying" << std::endl;
      _exit(0);  // between two writes of an event, with the mutex held
    } else if (command == "drop-window") {
      if (!listening.empty()) {
        platform::DestroyWindow(listening.back());
        listening.pop_back();
      }
      std::cout << "dropped" << std::endl;
    } else if (command == "purge") {
      std::cout << synchronizer->RemoveDeadListeners() << std::endl;
    } else if (command == "vanish") {
      std::cout << "gone" << std::endl;
      _exit(0);
    }
  }
  return 0;
}
