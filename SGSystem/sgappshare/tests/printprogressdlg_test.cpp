// The print progress dialog: caption and bar per page, formats that are
// not two integers, Cancel, and the parent's enabled state.

#include "sgappshare/printprogressdlg.h"

#include <gtest/gtest.h>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgappshare {
namespace {

using sgctls::controls::CControl;

// Empties the message queue without waiting, as PeekMessage answers false once nothing is left.
// Called after a dialog is gone, so that its remaining messages do not reach the next test.
void Drain() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// Follows a dialog from Create to its destructor, which disable and enable the parent, and then
// checks which translated formats FormatCaption accepts.
TEST(PrintProgressDlg, CaptionsAndBarFollowThePages) {
  CControl owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup, {0, 0, 400, 300}, platform::kNoWindow, 0));
  {
    // The inner block sets the end of the dialog: leaving it runs the destructor, which must
    // enable the owner again.
    CEnglishPrintProgressDlg dialog(owner.GetHandle());
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_FALSE(platform::IsWindowEnabled(owner.GetHandle()));
    dialog.SetPageCount(5);
    // PageStarting counts from zero: page index 2 of 5 gives "page 3 of 5" and a bar position of
    // 3.
    dialog.PageStarting(2);
    EXPECT_EQ(platform::GetWindowText(dialog.GetHandle()), u"Printing... page 3 of 5");
    // The cast gives null if the id belongs to another kind of control, which the assertion below
    // catches before the pointer is used.
    auto* bar = dynamic_cast<sgctls::controls::CProgressBar*>(
        dialog.GetItem(CEnglishPrintProgressDlg::kProgressBarId));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), 3);
  }
  EXPECT_TRUE(platform::IsWindowEnabled(owner.GetHandle()));
  Drain();

  struct Case {
    const char16_t* format;
    const char16_t* caption;
  };
  // A format is used only if it takes exactly two integers. "%s of %d" and the one with three %d
  // fall back to the English caption, while "%%" is a plain percent sign and does not count.
  // FormatCaption takes the page as shown, counted from one.
  for (const Case& c :
       {Case{u"Seite %d von %d", u"Seite 1 von 3"}, Case{u"%s of %d", u"Printing... page 1 of 3"},
        Case{u"%d%% %d %d", u"Printing... page 1 of 3"}, Case{u"100%% %d/%d", u"100% 1/3"}}) {
    EXPECT_EQ(CPrintProgressDlg::FormatCaption(c.format, 1, 3), c.caption)
        << std::string(c.caption, c.caption + 5);
  }
}

// The dialog may enable its parent at the end only if it disabled it itself. Here the parent was
// disabled beforehand and must remain so.
TEST(PrintProgressDlg, CancelOnlySetsTheFlagAndADisabledParentStaysDisabled) {
  CControl owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup, {0, 0, 400, 300}, platform::kNoWindow, 0));
  platform::EnableWindow(owner.GetHandle(), false);
  {
    CEnglishPrintProgressDlg dialog(owner.GetHandle());
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.IsCancelled());
    const platform::WindowHandle cancel = dialog.GetDlgItem(sgctls::controls::kIdCancel);
    // The click is only queued, and nothing in the test dispatches it. IsCancelled has to handle
    // waiting messages itself to notice it. The second call finds the flag still set, and the
    // window stays open.
    platform::PostMessage(cancel, platform::kWmLButtonDown, 1,
                          sgctls::controls::LParamFromPoint({3, 3}));
    platform::PostMessage(cancel, platform::kWmLButtonUp, 0,
                          sgctls::controls::LParamFromPoint({3, 3}));
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_TRUE(platform::IsWindow(dialog.GetHandle()));
  }
  EXPECT_FALSE(platform::IsWindowEnabled(owner.GetHandle()));
  Drain();
}

TEST(PrintProgressDlg, OpensCentredOverTheParentAndInsideTheWorkArea) {
  const sggui::CRect area(0, 0, 1000, 800);
  const struct {
    platform::Rect parent;
    platform::Point place;
  } cases[] = {
      {{100, 100, 501, 400}, {100 + 200 - 130, 100 + 150 - 48}},  // halves taken apart
      {{-300, -250, 100, 50}, {0, 0}},                            // off the top left
      {{800, 700, 1200, 1000}, {1000 - 260, 800 - 96}},           // past the bottom right
  };
  // Centre first, then clamp to the area. The first parent is 401 by 300: 100 + 200 - 130 = 170
  // and 100 + 150 - 48 = 202. The second gives -230 and -148, which become 0. The third gives 870
  // and 802, which are cut to 740 and 704 so that the dialog's far edges touch the area's.
  for (const auto& c : cases) {
    const platform::Point place = CPrintProgressDlg::CentredOver(c.parent, 260, 96, area);
    EXPECT_EQ(place.x, c.place.x) << c.parent.left;
    EXPECT_EQ(place.y, c.place.y) << c.parent.left;
  }

  // A parent half off the screen: the dialog opens on it.
  CControl owner;
  // The parent's centre is at (-180, -130), so a dialog centred there would open off the screen.
  // It is moved to the work area's top left corner instead.
  ASSERT_TRUE(
      owner.CreateControl(0, platform::kWsPopup, {-380, -280, 20, 20}, platform::kNoWindow, 0));
  {
    CEnglishPrintProgressDlg dialog(owner.GetHandle());
    ASSERT_TRUE(dialog.Create());
    const platform::Rect work = platform::GetWorkArea();
    platform::Rect shown;
    ASSERT_TRUE(platform::GetWindowRect(dialog.GetHandle(), shown));
    EXPECT_EQ(shown.left, work.left);
    EXPECT_EQ(shown.top, work.top);
  }
  Drain();
}

}  // namespace
}  // namespace sgappshare
