/*
 * Checks a tree whose item texts are split at tabs into columns that a header control measures.
 * Fixture makes columns of 100, 80 and 60 pixels, 240 in total, in a window 300 wide unless a test
 * asks for less. Tests change the tree or its columns, send it mouse or scroll messages, then read
 * back widths, scroll position and selection, or look for text pixels in a capture. The tree sits
 * at the owner's origin, so unscrolled tree coordinates also serve in the captured image.
 */
#include "sgctls/columntree.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace columntree_test {

using controls::LParamFromPoint;

class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 200},
                  platform::kNoWindow, 0);
  }
  int doubleClicks = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The message has to be tested first, since lParam is a pointer to a notification header just
    // for this message.
    if (message == platform::kWmNotify &&
        reinterpret_cast<const controls::NmHdr*>(lParam)->code == controls::kNmDblClk) {
      EXPECT_EQ(wParam, 7u);
      ++doubleClicks;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  Owner owner;
  CColumnTreeWnd tree;
  explicit Fixture(int32_t width = 300) {
    tree.Create(platform::kWsVisible, {0, 0, width, 120}, owner.GetHandle(), 7);
    controls::CHeaderCtrl& header = tree.GetHeaderCtrl();
    header.InsertItem(0, u"Title", 100);
    header.InsertItem(1, u"Length", 80);
    header.InsertItem(2, u"Kind", 60);
    // The header was filled directly, so the tree is told to take over the new columns.
    tree.UpdateColumns();
  }
  // Whether any pixel of the band (x from left to right, the first row) is
  // text-dark.
  bool Inked(const platform::Image& shown, int32_t row, int32_t left, int32_t right) const {
    // Rows count from 0. Two pixel lines at the top and bottom of the row are left out, so that a
    // neighbouring row or an edge does not count as text.
    const int32_t height = const_cast<CColumnTreeWnd&>(tree).GetTreeCtrl().GetItemHeight();
    for (int32_t y = row * height + 2; y < (row + 1) * height - 2; ++y) {
      for (int32_t x = left; x < right; ++x) {
        // The lowest byte alone is compared: dark text has a low value there and a white ground
        // 0xFF.
        if ((shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFF) < 0x80)
          return true;
      }
    }
    return false;
  }
  platform::Image Shown() {
    platform::UpdateWindow(tree.GetTreeCtrl().GetHandle());
    return platform::CaptureWindow(owner.GetHandle());
  }
};

TEST(ColumnTreeTest, DrawsOnlyTheColumnsTheHeaderHas) {
  Fixture f;
  controls::CTreeCtrl& ctrl = f.tree.GetTreeCtrl();
  ctrl.InsertItem(u"Psalm 23\t3:10\tAudio");
  ctrl.InsertItem(u"Without columns");
  std::u16string many = u"Many";
  // Nineteen further texts make 20 fields for a header of three columns.
  for (int i = 1; i < 20; ++i) many += u"\t" + std::u16string(1, static_cast<char16_t>(u'a' + i));
  ctrl.InsertItem(many);
  const platform::Image shown = f.Shown();
  testsupport::SaveSurface("columntree", shown);
  // Right-aligned: the end of the second column inked, its start not.
  EXPECT_TRUE(f.Inked(shown, 0, 150, 178));
  EXPECT_FALSE(f.Inked(shown, 0, 109, 125));
  EXPECT_TRUE(f.Inked(shown, 0, 200, 238));
  // A text without tabs leaves its further columns blank.
  EXPECT_FALSE(f.Inked(shown, 1, 102, 300));
  EXPECT_TRUE(f.Inked(shown, 2, 200, 238));
  // The columns end at 240, so the surplus fields of the third item must leave no ink beyond that.
  EXPECT_FALSE(f.Inked(shown, 2, 242, 300));
}

TEST(ColumnTreeTest, WidthsMakeTheTotalAndScrollTheTree) {
  Fixture f(150);
  EXPECT_EQ(f.tree.GetTotalWidth(), 240);
  f.tree.SetColumnWidth(1, 120);
  EXPECT_EQ(f.tree.GetColumnWidth(1), 120);
  // 100 + 120 + 60. The window shows 150 of these pixels, which is the scroll bar's page.
  EXPECT_EQ(f.tree.GetTotalWidth(), 280);
  platform::ScrollInfo info;
  info.mask = platform::kSifAll;
  ASSERT_TRUE(platform::GetScrollInfo(f.tree.GetScrollBar(), platform::kSbCtl, info));
  EXPECT_EQ(info.maximum, 280);
  EXPECT_EQ(info.page, 150u);

  platform::SendMessage(f.tree.GetHandle(), platform::kWmHScroll, platform::kSbLineDown, 0);
  EXPECT_EQ(f.tree.GetScrollPos(), 15);
  platform::Rect rect;
  platform::GetWindowRect(f.tree.GetTreeCtrl().GetHandle(), rect);
  platform::Rect window;
  platform::GetWindowRect(f.tree.GetHandle(), window);
  // Scrolling moves the tree control itself to the left inside its parent by the scroll position.
  EXPECT_EQ(rect.left - window.left, -15);
  platform::SendMessage(f.tree.GetHandle(), platform::kWmHScroll, platform::kSbBottom, 0);
  // The furthest position is the total less the page, 280 - 150 = 130, and a further page down
  // stays there.
  EXPECT_EQ(f.tree.GetScrollPos(), 130);
  platform::SendMessage(f.tree.GetHandle(), platform::kWmHScroll, platform::kSbPageDown, 0);
  EXPECT_EQ(f.tree.GetScrollPos(), 130);
  // Narrower columns bring the position back within the total.
  f.tree.SetColumnWidth(1, 20);
  // The total is now 100 + 20 + 60 = 180, which leaves 180 - 150 = 30 to scroll.
  EXPECT_EQ(f.tree.GetScrollPos(), 30);
}

TEST(ColumnTreeTest, ClicksBeyondTheFirstTextSelectOnlyOutsideTheFirstColumn) {
  Fixture f;
  controls::CTreeCtrl& ctrl = f.tree.GetTreeCtrl();
  const controls::TreeItem parent = ctrl.InsertItem(u"A\t1\t2");
  ctrl.InsertItem(u"child", parent);
  const int32_t y = ctrl.GetItemHeight() / 2;
  auto click = [&](uint32_t message, int32_t x) {
    platform::SendMessage(ctrl.GetHandle(), message, 0, LParamFromPoint({x, y}));
  };
  click(platform::kWmLButtonDown, 80);  // right of "A", inside the first column
  // Zero stands for no selection. A click on the empty part of the first column does not count as
  // one on the item.
  EXPECT_EQ(ctrl.GetSelectedItem(), 0);
  click(platform::kWmLButtonDown, 22);  // on "A"
  EXPECT_EQ(ctrl.GetSelectedItem(), parent);
  // Cleared again, so that a click which selects nothing can be told from one that selects the
  // same item.
  ctrl.SelectItem(0);
  click(platform::kWmLButtonDown, 150);  // in a further column
  // Without full-row selection a click in a further column selects nothing either.
  EXPECT_EQ(ctrl.GetSelectedItem(), 0);

  // With full-row selection the row up to the total width counts.
  ctrl.SetTreeStyle(ctrl.GetTreeStyle() | controls::kTvsFullRowSelect);
  click(platform::kWmLButtonDown, 150);
  EXPECT_EQ(ctrl.GetSelectedItem(), parent);
  click(platform::kWmLButtonDblClk, 150);
  EXPECT_EQ(f.owner.doubleClicks, 1);
  ctrl.SelectItem(0);
  // The tree is 300 wide but its columns end at 240, so even with full-row selection this point
  // belongs to no item, and the double click sends no notification.
  click(platform::kWmLButtonDown, 260);  // beyond every column
  click(platform::kWmLButtonDblClk, 260);
  EXPECT_EQ(ctrl.GetSelectedItem(), 0);
  EXPECT_EQ(f.owner.doubleClicks, 1);
}

TEST(ColumnTreeTest, ItemsShowTheirPicturesBeforeTheLabelAndAClickOnOneSelects) {
  Fixture f;
  controls::CTreeCtrl& ctrl = f.tree.GetTreeCtrl();
  const controls::TreeItem plain = ctrl.InsertItem(u"A\t1");
  // Both items have the same text, so that only the picture can make a difference to the measured
  // width.
  const controls::TreeItem red = ctrl.InsertItem(u"A\t1");
  f.tree.AutoSizeColumn(0, false);
  const int32_t withoutPictures = f.tree.GetColumnWidth(0);
  const auto square = [](uint32_t colour) {
    return platform::Image{16, 16, std::vector<uint32_t>(256, colour)};
  };
  ctrl.SetImageList({square(0xFF0000FF), square(0xFFFF0000)});
  // The picture's 16 pixels and a gap of 3.
  EXPECT_EQ(ctrl.GetImageSlotWidth(), 19);
  EXPECT_TRUE(ctrl.SetItemImage(red, 1));
  // An item that was given no picture number uses the first picture; an unknown item gives -1.
  EXPECT_EQ(ctrl.GetItemImage(plain), 0);
  EXPECT_EQ(ctrl.GetItemImage(99), -1);
  f.tree.AutoSizeColumn(0, false);
  EXPECT_EQ(f.tree.GetColumnWidth(0), withoutPictures + 19);

  const platform::Image shown = f.Shown();
  testsupport::SaveSurface("columntree-pictures", shown);
  const int32_t height = ctrl.GetItemHeight();
  // The picture sits after the indent, the label after the picture.
  EXPECT_EQ(shown.At(19 + 8, static_cast<uint32_t>(height / 2)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown.At(19 + 8, static_cast<uint32_t>(height + height / 2)) & 0xFFFFFF, 0xFF0000u);
  // Blue has 0xFF in its lowest byte, so the first row's picture never counts as ink. The label
  // starts after indent and picture slot, at 19 + 19 = 38.
  EXPECT_FALSE(f.Inked(shown, 0, 2, 18));
  EXPECT_TRUE(f.Inked(shown, 0, 38, 50));
  uint32_t where = 0;
  EXPECT_EQ(ctrl.HitTest({19 + 8, height + 2}, where), red);
  EXPECT_EQ(where, controls::kTvhtOnItemIcon);
  platform::SendMessage(ctrl.GetHandle(), platform::kWmLButtonDown, 0,
                        LParamFromPoint({19 + 8, height + 2}));
  EXPECT_EQ(ctrl.GetSelectedItem(), red);
}

TEST(ColumnTreeTest, TheBackgroundAndTextColoursSetAreDrawn) {
  Fixture f;
  controls::CTreeCtrl& ctrl = f.tree.GetTreeCtrl();
  ctrl.InsertItem(u"Wide text here\t12:34");
  ctrl.SetBkColor(0x404040);
  ctrl.SetTextColor(0xFFFFFF);
  const platform::Image shown = f.Shown();
  testsupport::SaveSurface("columntree-colours", shown);
  const int32_t height = ctrl.GetItemHeight();
  // The tree has one item, so the fourth row, to the right of the columns, shows plain background.
  EXPECT_EQ(shown.At(290, static_cast<uint32_t>(height * 3)) & 0xFFFFFF, 0x404040u);
  // Both columns' texts are drawn light on the dark background.
  const auto light = [&](int32_t left, int32_t right) {
    for (int32_t y = 2; y < height - 2; ++y) {
      for (int32_t x = left; x < right; ++x) {
        // The background's low byte is 0x40, so a value above 0xC0 can come from the light text
        // but not from the ground.
        if ((shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFF) > 0xC0)
          return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(light(20, 100));
  EXPECT_TRUE(light(120, 180));
}

TEST(ColumnTreeTest, AutoSizeCountsExpandedBranchesWhenAsked) {
  Fixture f;
  controls::CTreeCtrl& ctrl = f.tree.GetTreeCtrl();
  const controls::TreeItem parent = ctrl.InsertItem(u"A\t1");
  ctrl.InsertItem(u"a much longer child text\t1", parent);
  f.tree.AutoSizeColumn(0, true);
  const int32_t collapsed = f.tree.GetColumnWidth(0);
  f.tree.AutoSizeColumn(0, false);
  const int32_t all = f.tree.GetColumnWidth(0);
  // The hidden child lies one indent of 19 deeper. A difference greater than that shows that its
  // longer text was measured too.
  EXPECT_GT(all, collapsed + 19);
  EXPECT_EQ(f.tree.GetTotalWidth(), all + 80 + 60);
  // A double click on a divider sizes that column to its expanded branches.
  platform::SendMessage(f.tree.GetHeaderCtrl().GetHandle(), platform::kWmLButtonDblClk, 0,
                        LParamFromPoint({all, 5}));
  EXPECT_EQ(f.tree.GetColumnWidth(0), collapsed);
}

}  // namespace columntree_test
}  // namespace sgctls
