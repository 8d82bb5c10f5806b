/*
 * Opens message boxes, dialogs and bare windows through the platform layer and checks their
 * buttons, placement, return codes and lifetime. A message box blocks in Open, so each of those
 * tests first sets up a window driver for the box's title, whose callback inspects the box and
 * clicks or closes it. Seen() then tells whether a box appeared at all. Dialogs opened here do not
 * block, so they are examined directly after Open.
 */
#include "appframework/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/dialogs/dialogfont.h"
#include "appframework/dialogs/messagebox.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/message.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace dialog_test {

// A top-level window standing in for the workbench window.
class CParentWindow {
 public:
  CParentWindow(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t exStyle = 0)
      : m_window(platform::CreateWindowEx(exStyle, u"Static", u"parent", platform::kWsVisible, x, y,
                                          width, height, platform::kNoWindow, 0, 0, nullptr)) {}
  ~CParentWindow() {
    // A test may have destroyed the window already, so the handle is checked first.
    if (platform::IsWindow(m_window)) platform::DestroyWindow(m_window);
  }
  // A copy would destroy the same window a second time.
  CParentWindow(const CParentWindow&) = delete;
  CParentWindow& operator=(const CParentWindow&) = delete;
  platform::WindowHandle Get() const { return m_window; }

 private:
  platform::WindowHandle m_window;
};

// The ids of the box's buttons, left to right.
std::vector<int32_t> ButtonIds(platform::WindowHandle box) {
  std::vector<int32_t> ids;
  // Collects each child, not only buttons. The expected lists hold button ids alone, so the box
  // may have no other child windows.
  for (platform::WindowHandle child = platform::GetWindow(box, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    ids.push_back(static_cast<int32_t>(platform::GetWindowLongPtr(child, platform::kGwlpId)));
  }
  return ids;
}

// Clicks the box's button of that id as a user's mouse would.
void ClickButton(platform::WindowHandle box, int32_t id) {
  for (platform::WindowHandle child = platform::GetWindow(box, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    if (platform::GetWindowLongPtr(child, platform::kGwlpId) == id) {
      // Posted, not sent, so that the click is handled by the box's own message loop once the
      // callback has returned. The last argument holds y in the high word and x in the low one: a
      // point 5 pixels inside the button's corner.
      platform::PostMessage(child, platform::kWmLButtonDown, 1, (5 << 16) | 5);
      platform::PostMessage(child, platform::kWmLButtonUp, 0, (5 << 16) | 5);
      return;
    }
  }
  ADD_FAILURE() << "no button " << id;
}

struct SBoxCase {
  const char* name;
  uint32_t style;
  uint32_t icon;                 // the platform's icon flag expected
  std::vector<int32_t> buttons;  // the platform's button ids shown
  int32_t pressed;               // the platform button the user presses
  int32_t result;                // the style bit Open answers
};

TEST(MessageBoxTest, StylesShowTheirButtonsAndIconAndAnswerWithTheStyleBitOfThePressedButton) {
  const CParentWindow parent(100, 100, 400, 300);
  // A style is a sum of button bits and an icon bit. 196 is 64 for yes, 128 for no and 4 for the
  // question icon; 292 is 32 for OK, 256 for cancel and the same 4. 320 is 64 plus 256, yes with
  // cancel, so the box falls back to OK and answers 32, a bit the style does not contain.
  const std::vector<SBoxCase> cases = {
      {"yes and no with the question icon, yes",
       196,
       platform::kMbIconQuestion,
       {platform::kIdYes, platform::kIdNo},
       platform::kIdYes,
       64},
      {"yes and no with the question icon, no",
       196,
       platform::kMbIconQuestion,
       {platform::kIdYes, platform::kIdNo},
       platform::kIdNo,
       128},
      {"yes and cancel is no combination: OK alone",
       320,
       0,
       {platform::kIdOk},
       platform::kIdOk,
       32},
      {"OK with the error icon",
       33,
       platform::kMbIconError,
       {platform::kIdOk},
       platform::kIdOk,
       32},
      {"OK and cancel, cancel",
       292,
       platform::kMbIconQuestion,
       {platform::kIdOk, platform::kIdCancel},
       platform::kIdCancel,
       256},
      {"abort, retry and ignore",
       3584 | 8,
       platform::kMbIconWarning,
       {platform::kIdAbort, platform::kIdRetry, platform::kIdIgnore},
       platform::kIdRetry,
       1024},
  };
  for (const SBoxCase& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(CMessageBox::PlatformType(each.style) & platform::kMbIconMask, each.icon);
    std::vector<int32_t> shown;
    // Must exist before Open, which returns only when the box is closed. The title has to match
    // the one set below.
    const testsupport::CWindowDriver driver(u"Title", [&](platform::WindowHandle box) {
      // Read before the click, while the box and its children still exist.
      shown = ButtonIds(box);
      ClickButton(box, each.pressed);
    });
    CMessageBox box(parent.Get(), each.style);
    box.SetText(u"Title");
    box.SetMessage(u"Message");
    EXPECT_EQ(box.Open(), each.result);
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
    EXPECT_EQ(shown, each.buttons);
  }
}

TEST(MessageBoxTest, BoxesReadRightToLeftOverAMirroredParentAndWithoutOneInARightToLeftProgram) {
  const CParentWindow mirrored(100, 100, 400, 300, platform::kWsExLayoutRtl);
  const CParentWindow plain(100, 100, 400, 300);
  struct SCase {
    const char* name;
    platform::WindowHandle parent;
    uint32_t orientation;
    bool rightToLeft;
  };
  // A parent decides by its own layout, whatever the program's orientation is. The orientation
  // counts only if there is no parent.
  const SCase cases[] = {
      {"mirrored parent", mirrored.Get(), kLeftToRight, true},
      {"plain parent in a right-to-left program", plain.Get(), kRightToLeft, false},
      {"no parent, left to right", platform::kNoWindow, kLeftToRight, false},
      {"no parent, right to left", platform::kNoWindow, kRightToLeft, true},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.name);
    SetDefaultOrientation(each.orientation);
    bool mirroredBox = false;
    platform::WindowHandle owner = platform::kNoWindow;
    const testsupport::CWindowDriver driver(u"Question", [&](platform::WindowHandle box) {
      // Taken while the box is open, since neither its style nor its owner can be asked for after
      // it has closed.
      mirroredBox =
          (platform::GetWindowLongPtr(box, platform::kGwlExStyle) & platform::kWsExLayoutRtl) != 0;
      owner = platform::GetWindow(box, platform::kGwOwner);
      ClickButton(box, platform::kIdYes);
    });
    EXPECT_TRUE(OpenQuestion(each.parent, u"Question", u"Go on?"));
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
    EXPECT_EQ(mirroredBox, each.rightToLeft);
    EXPECT_EQ(owner, each.parent);
  }
  // The orientation is shared by the whole program, so later tests need it put back.
  SetDefaultOrientation(kLeftToRight);
}

TEST(MessageBoxTest, UnknownKindsShowNothingAndABoxNeedsItsParent) {
  const CParentWindow parent(100, 100, 400, 300);
  for (const int32_t kind : {0, 7, -1}) {
    SCOPED_TRACE(kind);
    // Expected never to run. If a box did appear, closing it keeps the test from hanging, and
    // Seen() reports it.
    const testsupport::CWindowDriver driver(u"Never", [](platform::WindowHandle box) {
      platform::PostMessage(box, platform::kWmClose, 0, 0);
    });
    EXPECT_FALSE(OpenMessage(kind, parent.Get(), u"Never", u"shown"));
    EXPECT_FALSE(testsupport::CWindowDriver::Seen());
  }
  // The class itself insists on a parent and throws in its constructor, while OpenQuestion in the
  // test above also works without one.
  EXPECT_THROW(CMessageBox(platform::kNoWindow, 33), sgutil::CException);
}

// A dialog of a fixed initial size.
class CSizedDialog : public CDialog {
 public:
  CSizedDialog(platform::WindowHandle parent, sggui::CSize size) : CDialog(parent), m_size(size) {}
  sggui::CSize GetInitialSize() override { return m_size; }

 private:
  sggui::CSize m_size;
};

TEST(DialogTest, ADialogIsCentredOverItsParentOneThirdDown) {
  const CParentWindow parent(100, 100, 900, 600);
  CSizedDialog dialog(parent.Get(), {300, 140});
  // Open answers 0 at once and leaves the dialog open, so its window can be measured below.
  EXPECT_EQ(dialog.Open(), 0);
  platform::Rect placed;
  ASSERT_TRUE(platform::GetWindowRect(dialog.GetShell(), placed));
  // Across, half of the spare width: 100 + (900 - 300) / 2 = 400. Down, a third of the spare
  // height: 100 + (600 - 140) / 3 = 253, rounded down.
  EXPECT_EQ(placed.left, 400);
  EXPECT_EQ(placed.top, 253);
  EXPECT_EQ(placed.right - placed.left, 300);
  EXPECT_EQ(placed.bottom - placed.top, 140);
  EXPECT_TRUE(platform::IsWindowVisible(dialog.GetShell()));

  CSizedDialog orphan(platform::kNoWindow, {300, 140});
  // Without a parent there is nothing to centre over, and the location is the origin. The dialog
  // is not opened for this.
  EXPECT_EQ(orphan.GetInitialLocation({300, 140}), sggui::CPoint(0, 0));
}

TEST(DialogTest, CreateBuildsAHiddenWindowWithOkAndCancelAndCloseEndsIt) {
  const CParentWindow parent(100, 100, 900, 600);
  CDialog dialog(parent.Get());
  // Builds the window and its buttons without showing it, unlike Open.
  dialog.Create();
  const platform::WindowHandle shell = dialog.GetShell();
  ASSERT_NE(shell, platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindowVisible(shell));
  EXPECT_EQ(platform::GetWindowText(shell), u"Progress Information");
  // Dialog units depend on the font, so the expected size is converted here instead of being
  // written in pixels.
  const sggui::CSize size = DialogUnitsToPixels(280, 160);
  platform::Rect bounds;
  platform::GetWindowRect(shell, bounds);
  EXPECT_EQ(bounds.right - bounds.left, size.cx);
  EXPECT_EQ(bounds.bottom - bounds.top, size.cy);
  ASSERT_NE(dialog.GetOkButton(), nullptr);
  EXPECT_EQ(dialog.GetOkButton()->GetId(), 1001);
  EXPECT_EQ(dialog.GetCancelButton()->GetId(), 1002);
  EXPECT_EQ(platform::GetWindowText(dialog.GetCancelButton()->GetHandle()), u"Cancel");
  // The client composite follows the dialog's client area.
  platform::MoveWindow(shell, 0, 0, 500, 400, true);
  platform::Rect client;
  platform::GetClientRect(shell, client);
  // Compared with the client rectangle and not with 500 by 400, since the frame takes part of the
  // window's size.
  EXPECT_EQ(dialog.GetClientComposite()->GetSize(),
            sggui::CSize(client.right - client.left, client.bottom - client.top));

  dialog.HandleShellCloseEvent();
  EXPECT_FALSE(platform::IsWindow(shell));
  EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
  dialog.SetReturnCode(0);
  // The window is already gone, yet the event must still work without one and set the return code
  // from 0 back to 1.
  dialog.HandleShellCloseEvent();
  EXPECT_EQ(dialog.GetReturnCode(), 1);
  // Open after Close makes a new window.
  dialog.Open();
  EXPECT_NE(dialog.GetShell(), platform::kNoWindow);
}

TEST(DialogTest, AWindowOpensABareShellWithItsContentsAndBlockOnOpenShowsNothing) {
  const CParentWindow parent(100, 100, 900, 600);
  CWindow window(parent.Get());
  window.SetBlockOnOpen(true);
  window.SetReturnCode(5);
  // With blocking on, Open answers the stored return code and leaves no shell behind.
  EXPECT_EQ(window.Open(), 5);
  EXPECT_EQ(window.GetShell(), platform::kNoWindow);
  window.SetBlockOnOpen(false);
  // Without blocking the answer is 0 and not the 5 stored above, and the shell stays open until
  // Close.
  EXPECT_EQ(window.Open(), 0);
  ASSERT_NE(window.GetShell(), platform::kNoWindow);
  EXPECT_TRUE(platform::IsWindowVisible(window.GetShell()));
  ASSERT_NE(window.GetContents(), nullptr);
  EXPECT_TRUE(platform::IsChild(window.GetShell(), window.GetContents()->GetHWND()));
  EXPECT_TRUE(window.Close());
  EXPECT_EQ(window.GetShell(), platform::kNoWindow);
}

TEST(DialogTest, AWindowThatCannotBeMadeThrowsAndShowsNoMessageBox) {
  platform::WindowHandle gone = platform::CreateWindowEx(0, u"Static", u"gone", 0, 0, 0, 10, 10,
                                                         platform::kNoWindow, 0, 0, nullptr);
  // The handle now names no window, so making a dialog over it has to fail.
  platform::DestroyWindow(gone);
  // Waits for a box with this title only to prove that none comes; if one did, it would be closed
  // and not block the test.
  const testsupport::CWindowDriver driver(u"Allocation Failure", [](platform::WindowHandle box) {
    platform::PostMessage(box, platform::kWmClose, 0, 0);
  });
  CDialog dialog(gone);
  EXPECT_THROW(dialog.Open(), sgutil::CException);
  // The failed Open must leave no handle behind, so the dialog counts as not open.
  EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
  EXPECT_FALSE(testsupport::CWindowDriver::Seen());
}

TEST(DialogFontTest, TheDialogFontIsMadeOnceUnderAnInstalledFace) {
  const auto font = GetDialogFont();
  ASSERT_NE(font, nullptr);
  // The same object again, so the font is cached and not made on each call.
  EXPECT_EQ(GetDialogFont().get(), font.get());
  // Made again under the face the matcher chose for the bundle's name.
  EXPECT_EQ(font->GetRequest().faceName, font->GetFaceName());
  EXPECT_FALSE(font->GetFaceName().empty());
}

}  // namespace dialog_test
}  // namespace appframework
