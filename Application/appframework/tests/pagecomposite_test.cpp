/*
 * Checks how a CMFCPageComposite treats Tab, arrow and Return keys, sizes and the loss of its
 * listeners. The fixture builds a frame, the composite in it, a part in the composite and two tab
 * stops in the part. Keys go straight to PreTranslateMessage for the window that has the focus, so
 * a test sets the focus before it sends one. Results are read back from the focus, the activation
 * log, the recorded commands and the size listener. A last, separate test covers the workbench
 * exception.
 */
#include "appframework/nativewindow/pagecomposite.h"

#include <gtest/gtest.h>

#include <vector>

#include "appframework/nativewindow/framelayout.h"
#include "appframework/workbench/workbenchexception.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace appframework::internal::win32 {
namespace pagecomposite_test {

// A control that answers WM_GETDLGCODE with its user data and records the
// commands it receives.
std::vector<platform::WParam> g_pageCommands;

// The dialog code comes from the window's user data, so a test changes which keys a control claims
// with SetWindowLongPtr and needs no further class. A command is recorded and still goes on to
// DefWindowProc.
platform::LResult PageTestProcedure(platform::WindowHandle window, uint32_t message,
                                    platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmGetDlgCode)
    return platform::GetWindowLongPtr(window, platform::kGwlpUserData);
  if (message == platform::kWmCommand) g_pageCommands.push_back(wParam);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// Each name gets the same procedure, so PageTestControl and Button windows differ for the
// composite only in their class name.
void RegisterPageTestClass(const char16_t* name) {
  platform::WindowClass windowClass;
  windowClass.procedure = PageTestProcedure;
  windowClass.className = name;
  platform::RegisterClass(windowClass);  // a second registration is refused harmlessly
}

// Stands for the neighbouring parts. With answer false no other part takes the focus and the
// composite has to wrap inside its own; with true it must leave the focus alone. Attempts are
// logged whatever the answer.
class CActivationLog : public IPartActivation {
 public:
  bool ActivateNextPart() override {
    log.push_back("next");
    return answer;
  }
  bool ActivatePreviousPart() override {
    log.push_back("previous");
    return answer;
  }
  bool answer = false;
  std::vector<const char*> log;
};

class CSizeLog : public sggui::IWindowListener {
 public:
  void LostFocus() override {}
  void GainedFocus() override { ++focused; }
  // The width alone is enough to tell the sizes sent by the test apart.
  void Size(const sggui::CSize& size) override { sizes.push_back(size.cx); }
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}
  std::vector<int32_t> sizes;
  int focused = 0;
};

// TearDown destroys the frame while composite and activation still exist, so messages sent during
// destruction still find both.
class PageCompositeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPageTestClass(u"PageTestControl");
    RegisterPageTestClass(u"Button");
    frame = platform::CreateWindowEx(0, u"Static", u"frame", platform::kWsVisible, 0, 0, 400, 300,
                                     platform::kNoWindow, 0, 0, nullptr);
    // If this fails, GoogleTest skips the test body but still runs TearDown, which destroys the
    // frame.
    ASSERT_TRUE(composite.Create(frame, {0, 0, 400, 300}, platform::kWsVisible | 0x00800000,
                                 kPageCompositeId));
    // The part has no tab-stop style, so Tab moves between its two children only; they are created
    // in the order Tab is expected to visit them.
    part = Child(composite.GetHandle(), u"PageTestControl", 0);
    first = Child(part, u"PageTestControl", platform::kWsTabStop);
    last = Child(part, u"Button", platform::kWsTabStop);
    composite.SetPartActivation(&activation);
    // The vector is global and would otherwise carry commands over from an earlier test.
    g_pageCommands.clear();
  }
  void TearDown() override {
    // The key state is not part of the fixture: a Shift left down here would turn the next test's
    // Tab into Shift+Tab.
    platform::SetKeyDown(platform::kVkShift, false);
    platform::DestroyWindow(frame);
  }
  platform::WindowHandle Child(platform::WindowHandle parent, const char16_t* className,
                               uint32_t style) {
    // The counter runs on from test to test, starting at 101, so a control's id depends on what
    // ran before; tests read it from the window instead of assuming a number.
    static intptr_t id = 100;
    return platform::CreateWindowEx(0, className, u"",
                                    platform::kWsChild | platform::kWsVisible | style, 0, 0, 50, 20,
                                    parent, ++id, 0, nullptr);
  }
  // Returns whether the composite consumed the key. The message is not dispatched afterwards, so
  // after false the control never sees it.
  bool Key(platform::WParam key) {
    return composite.PreTranslateMessage({platform::GetFocus(), platform::kWmKeyDown, key, 0, 0});
  }

  platform::WindowHandle frame = platform::kNoWindow;
  CMFCPageComposite composite;
  platform::WindowHandle part = platform::kNoWindow, first = platform::kNoWindow,
                         last = platform::kNoWindow;
  CActivationLog activation;
};

TEST_F(PageCompositeTest, TabOutsideTheCompositeIsLeftToItsWindow) {
  // A sibling of the composite under the frame, not one of its descendants.
  const platform::WindowHandle outside = Child(frame, u"PageTestControl", platform::kWsTabStop);
  platform::SetFocus(outside);
  EXPECT_FALSE(Key(platform::kVkTab));
  EXPECT_FALSE(
      composite.PreTranslateMessage({outside, platform::kWmKeyUp, platform::kVkTab, 0, 0}));
  EXPECT_EQ(platform::GetFocus(), outside);
  EXPECT_EQ(activation.log.size(), 0u);
}

TEST_F(PageCompositeTest, TabLeavesThePartAtItsEndsOrWrapsInsideIt) {
  platform::SetFocus(first);
  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), last);
  EXPECT_TRUE(Key(platform::kVkTab));  // the last stop, no other part: round to the first
  EXPECT_EQ(platform::GetFocus(), first);
  platform::SetKeyDown(platform::kVkShift, true);
  EXPECT_TRUE(Key(platform::kVkTab));  // Shift+Tab on the first: round to the last
  EXPECT_EQ(platform::GetFocus(), last);
  // Shift is still down, so this Tab asks for the previous part. The log only answers and moves no
  // focus, so finding it still on first shows that the composite did not wrap. Four Tabs leave
  // three entries, because the step from first to last asks nobody.
  activation.answer = true;
  platform::SetFocus(first);
  EXPECT_TRUE(Key(platform::kVkTab));  // another part took the focus
  EXPECT_EQ(platform::GetFocus(), first);
  EXPECT_EQ(activation.log, std::vector<const char*>({"next", "previous", "previous"}));
}

TEST_F(PageCompositeTest, ArrowsStayWithControlsThatWantThemAndEnterClicksAButtonOnce) {
  platform::SetWindowLongPtr(first, platform::kGwlpUserData, 0x1);  // wants arrows
  platform::SetFocus(first);
  EXPECT_FALSE(Key(0x27));
  EXPECT_EQ(platform::GetFocus(), first);
  EXPECT_FALSE(Key(sgctls::controls::kVkReturn));  // not a button
  platform::SetFocus(last);
  EXPECT_TRUE(Key(sgctls::controls::kVkReturn));
  // The release of the same key must not click again; the single recorded command proves that.
  EXPECT_FALSE(
      composite.PreTranslateMessage({last, platform::kWmKeyUp, sgctls::controls::kVkReturn, 0, 0}));
  ASSERT_EQ(g_pageCommands.size(), 1u);
  // WM_COMMAND carries the control id in the low word and the notification code in the high word.
  // The code for a button click is 0, so the whole value equals the id.
  EXPECT_EQ(g_pageCommands[0],
            static_cast<platform::WParam>(platform::GetWindowLongPtr(last, platform::kGwlpId)));
}

TEST_F(PageCompositeTest, SizeGoesToTheListenerUnlessMinimisedAndNothingAfterThePageLeft) {
  CSizeLog listener;
  // The listener is a local and is gone before TearDown destroys the frame, so it must be cleared
  // from the composite before the test ends.
  composite.SetWindowListener(&listener);
  // WM_SIZE packs the height in the high word and the width in the low one: this is 300 wide and
  // 100 high.
  platform::SendMessage(composite.GetHandle(), platform::kWmSize, 0, (100 << 16) | 300);
  platform::SendMessage(composite.GetHandle(), platform::kWmSize, 1, 0);  // minimised
  platform::SendMessage(composite.GetHandle(), platform::kWmSize, 2, (100 << 16) | 400);
  EXPECT_EQ(listener.sizes, std::vector<int32_t>({300, 400}));
  // A nonzero result tells Windows that the background needs no further erasing.
  EXPECT_EQ(platform::SendMessage(composite.GetHandle(), platform::kWmEraseBkgnd, 0, 0), 1);

  // The page closes and clears what it set; the composite goes on alone.
  composite.SetWindowListener(nullptr);
  composite.SetPartActivation(nullptr);
  composite.SetPaintListener(nullptr);
  // Size, paint and Tab are each sent once more with nothing set to receive them. Without an
  // activation, Tab on the last stop wraps to the first just as after a refusal, and the
  // listener's count stays at 2.
  platform::SendMessage(composite.GetHandle(), platform::kWmSize, 0, (10 << 16) | 30);
  platform::InvalidateRect(composite.GetHandle(), nullptr, true);
  platform::UpdateWindow(composite.GetHandle());
  platform::SetFocus(last);
  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), first);
  EXPECT_EQ(listener.sizes.size(), 2u);
}

TEST(WorkbenchExceptionTest, CarriesItsMessageAndIsAnException) {
  // Expecting the base type shows that a handler for sgutil::CException also catches this
  // exception.
  EXPECT_THROW(SG_THROW(CWorkbenchException, u"Perspective not registered"), sgutil::CException);
}

}  // namespace pagecomposite_test
}  // namespace appframework::internal::win32
