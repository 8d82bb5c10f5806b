/*
 * Checks the listener that turns synchronize messages arriving at a window into calls of a
 * callback. Publishing stores the event in the synchronizer and posts a message to the registered
 * window; the test takes that message from the queue and gives it to HandleMessage, which looks up
 * the event and calls the callback unless the sender is its own window or a newer event has
 * replaced it.
 */
#include "ureappshare/synchronizationlistener.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/window.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {
namespace {

using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;

TEST(SynchronizationListener, OpensTheNewestEventOfOthersAndIgnoresItsOwn) {
  CSynchronizer synchronizer(synctest::UniqueOptions());
  const platform::WindowHandle mine = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10,
                                                               platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle other = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10,
                                                                platform::kNoWindow, 0, 0, nullptr);
  std::vector<int32_t> opened;
  {
    // The listener lives in an inner scope so that the count of 0 after it shows that its
    // destructor unregisters it.
    CSynchronizationListener listener(synchronizer, mine, [&](const CSynchronizationEvent& event) {
      opened.push_back(event.GetValue1());
    });
    EXPECT_EQ(synchronizer.GetListenerCount(), 1u);
    const auto publish = [&](platform::WindowHandle sender, int32_t value) {
      const TMngPointer<CSynchronizationEvent> event(
          new CSynchronizationEvent(TMngPointer<ureapputil::ISynchronizable>(
              new CWin32MessagePostingSynchronizable(sender))));
      event->SetValue1(value);
      ASSERT_TRUE(synchronizer.Synchronize(event));
    };
    const auto handleNext = [&] {
      platform::Message message;
      ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
      EXPECT_TRUE(listener.HandleMessage(message.message, message.wParam, message.lParam));
    };
    // Its own event is still the newest when its message is handled: only
    // the sender check keeps it from being opened.
    publish(mine, 1);
    handleNext();
    EXPECT_TRUE(opened.empty());
    publish(other, 2);  // replaced before it is handled
    publish(other, 3);
    // Two messages are waiting. The first belongs to event 2, which is already overwritten: it
    // counts as handled but opens nothing. The second opens 3.
    handleNext();
    handleNext();
    // A message of another kind returns false, so the window can go on to handle it.
    EXPECT_FALSE(listener.HandleMessage(platform::kWmPaint, 0, 0));
  }
  EXPECT_EQ(opened, std::vector<int32_t>{3});
  EXPECT_EQ(synchronizer.GetListenerCount(), 0u);
  platform::DestroyWindow(mine);
  platform::DestroyWindow(other);
}

}  // namespace
}  // namespace ureappshare
