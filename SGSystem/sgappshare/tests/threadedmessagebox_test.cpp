#include "sgappshare/threadedmessagebox.h"

#include <gtest/gtest.h>

#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgappshare {
namespace {

using Runner = CThreadedMessageBox::CMBRunner;

// The owner: a window of this (the user-interface) thread, which the box
// disables and enables again through messages sent to this thread.
class ThreadedMessageBox : public testing::Test {
 protected:
  void SetUp() override {
    m_owner = platform::CreateWindowEx(0, u"Static", u"main", platform::kWsVisible, 0, 0, 400, 300,
                                       platform::kNoWindow, 0, 0, nullptr);
    ASSERT_NE(m_owner, platform::kNoWindow);
  }
  void TearDown() override { platform::DestroyWindow(m_owner); }

  // The runner's box once it shows, taking what the runner sends to this
  // thread meanwhile; kNoWindow when it never shows.
  static platform::WindowHandle ShownBox(Runner& runner) {
    for (int round = 0; round < 200; ++round) {
      const platform::WindowHandle box = runner.FindBoxWindow();
      if (box != platform::kNoWindow && platform::IsWindowVisible(box)) return box;
      platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllInput, 0);
      platform::Message message;
      while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
        platform::DispatchMessage(message);
      }
    }
    return platform::kNoWindow;
  }

  platform::WindowHandle m_owner = platform::kNoWindow;
};

TEST_F(ThreadedMessageBox, ShowsOnItsOwnThreadOverTheDisabledOwnerUntilClosed) {
  Runner runner;
  EXPECT_EQ(runner.GetRunnerThreadId(), -1);
  EXPECT_EQ(runner.FindBoxWindow(), platform::kNoWindow);
  runner.Show(m_owner, u"The library was updated.", u"Quillan: System Notification",
              platform::kMbIconInformation);
  // The id is the runner thread's as soon as Show returns, before the
  // thread has come as far as storing it.
  const int64_t id = runner.GetRunnerThreadId();
  EXPECT_GT(id, 0);
  const platform::WindowHandle box = ShownBox(runner);
  ASSERT_NE(box, platform::kNoWindow);
  EXPECT_EQ(platform::GetWindowText(box), u"Quillan: System Notification");
  EXPECT_EQ(platform::GetWindow(box, platform::kGwOwner), m_owner);
  EXPECT_EQ(id, platform::GetWindowThreadProcessId(box, nullptr));
  EXPECT_FALSE(platform::IsWindowEnabled(m_owner));

  EXPECT_TRUE(runner.Close());
  EXPECT_FALSE(platform::IsWindow(box));
  EXPECT_TRUE(platform::IsWindowEnabled(m_owner));
  EXPECT_EQ(runner.GetRunnerThreadId(), -1);
  EXPECT_TRUE(runner.Close());  // nothing runs
}

// Each wait used to spin without taking the owner's messages, so the box,
// disabling its owner, and the user-interface thread waited for each other.
// A deadlock shows here as Close running into its bound (false).
TEST_F(ThreadedMessageBox, CloseRightAfterShowAndShowAfterShowDoNotDeadlockWithTheOwner) {
  Runner runner;
  runner.Show(m_owner, u"First", u"Caption", platform::kMbIconWarning);
  EXPECT_TRUE(runner.Close());
  EXPECT_TRUE(platform::IsWindowEnabled(m_owner));

  runner.Show(m_owner, u"First", u"Caption", platform::kMbIconWarning);
  runner.Show(m_owner, u"Second", u"Caption", platform::kMbIconInformation);
  const platform::WindowHandle second = ShownBox(runner);
  ASSERT_NE(second, platform::kNoWindow);
  // A notice over a box that shows replaces it; the owner stays disabled.
  runner.Show(m_owner, u"Third", u"Caption", platform::kMbIconInformation);
  EXPECT_FALSE(platform::IsWindow(second));
  const platform::WindowHandle third = ShownBox(runner);
  ASSERT_NE(third, platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindowEnabled(m_owner));
  EXPECT_TRUE(runner.Close());
  EXPECT_FALSE(platform::IsWindow(third));
  EXPECT_TRUE(platform::IsWindowEnabled(m_owner));
}

TEST_F(ThreadedMessageBox, ABoxThatCannotBeClosedStillEndsAndTheRunnerWaitsAtItsEnd) {
  Runner runner;
  runner.Show(m_owner, u"Answer me", u"Caption", platform::kMbYesNo);
  ASSERT_NE(ShownBox(runner), platform::kNoWindow);
  EXPECT_TRUE(runner.Close());

  platform::WindowHandle box = platform::kNoWindow;
  {
    Runner leaving;
    leaving.Show(m_owner, u"Still open at exit", u"Caption", platform::kMbOk);
    box = ShownBox(leaving);
    ASSERT_NE(box, platform::kNoWindow);
  }
  EXPECT_FALSE(platform::IsWindow(box));
  EXPECT_TRUE(platform::IsWindowEnabled(m_owner));
}

}  // namespace
}  // namespace sgappshare
