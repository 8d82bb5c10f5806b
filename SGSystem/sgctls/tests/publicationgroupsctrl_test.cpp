/*
 * Runs a list of publication groups inside a parent that writes down each notification, and checks
 * selection, keyboard movement, scrolling, caret, accessibility and drawing. The fixture fills the
 * list with three entries and a separator, which takes an index of its own. Input is sent straight
 * to the window, so its effects and records are there when the call returns. Two states must be
 * kept apart: the selected entry, and the hot entry that the arrow keys move until Return selects
 * it or the focus leaves.
 */
#include "sgctls/publicationgroupsctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace publicationgroupsctrl_test {

using controls::LParamFromPoint;

class Parent : public controls::CControl {
 public:
  Parent() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 300},
                  platform::kNoWindow, 0);
  }
  // For codes other than a selection or a hot move, iconType and selected stay 0 and mean nothing.
  struct Record {
    int32_t code;
    int32_t iconType;
    int32_t selected;
  };
  std::vector<Record> records;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      const auto* header = reinterpret_cast<const controls::NmHdr*>(lParam);
      Record record{header->code, 0, 0};
      // Only these two codes are read as the longer record. For the others just the common header
      // may be read, since nothing here shows that more follows it.
      if (header->code == kPgnSelected || header->code == kPgnHotMoved) {
        const auto* full = reinterpret_cast<const NmPublicationGroups*>(lParam);
        record.iconType = full->iconType;
        record.selected = full->selected;
      }
      records.push_back(record);
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Entries: 0 "Bible" (1), 1 separator, 2 "Commentary" (2), 3 "Dictionary" (3).
struct Fixture {
  // Declared before the control because members are destroyed in reverse order: the control goes
  // first, while its parent and the record list still exist.
  Parent parent;
  CPublicationGroupsCtrl groups;
  explicit Fixture(int32_t height = 200) {
    groups.Create(0, platform::kWsVisible, {0, 0, 160, height}, parent.GetHandle(), 12);
    groups.AddItem(u"Bible", 1);
    groups.AddSeparator();
    groups.AddItem(u"Commentary", 2);
    groups.AddItem(u"Dictionary", 3);
    platform::UpdateWindow(groups.GetHandle());
  }
  void Key(int32_t key) {
    platform::SendMessage(groups.GetHandle(), platform::kWmKeyDown, static_cast<uint32_t>(key), 0);
  }
  void Click(platform::Point point) {
    platform::SendMessage(groups.GetHandle(), platform::kWmLButtonDown, 1, LParamFromPoint(point));
    platform::SendMessage(groups.GetHandle(), platform::kWmLButtonUp, 0, LParamFromPoint(point));
  }
  // Asks for the rectangle at the time of the call, so the point follows the list when it has
  // scrolled.
  platform::Point Middle(int32_t index) {
    const platform::Rect rect = groups.GetItemRect(index);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
};

TEST(PublicationGroupsTest, ClicksSelectEntriesButNotSeparators) {
  Fixture f;
  f.Click(f.Middle(1));
  EXPECT_EQ(f.groups.GetSelected(), -1);
  f.Click(f.Middle(2));
  EXPECT_EQ(f.groups.GetSelected(), 2);
  ASSERT_FALSE(f.parent.records.empty());
  EXPECT_EQ(f.parent.records.back().code, kPgnSelected);
  // The two equal values have different sources: iconType is the 2 given to AddItem, while
  // selected is the entry's index, which is 2 because the separator holds index 1.
  EXPECT_EQ(f.parent.records.back().iconType, 2);
  EXPECT_EQ(f.parent.records.back().selected, 2);
  platform::UpdateWindow(f.groups.GetHandle());
  const platform::Image shown = platform::CaptureWindow(f.groups.GetHandle());
  testsupport::SaveSurface("publicationgroups-selected", shown);
  // The selected entry is filled in the highlight colour, the others show
  // the background gradient (white towards the left past the icon column).
  const platform::Point inside = f.Middle(2);
  // At x = 150 of 160 the pixel shows the row's fill near the right edge. The mask drops the top
  // byte and leaves the three colour bytes.
  EXPECT_EQ(shown.At(150, static_cast<uint32_t>(inside.y)) & 0xFFFFFF, 0x0A246Au);
  EXPECT_NE(shown.At(150, static_cast<uint32_t>(f.Middle(0).y)) & 0xFFFFFF, 0x0A246Au);
  EXPECT_NE(shown.At(40, static_cast<uint32_t>(inside.y)),
            shown.At(40, static_cast<uint32_t>(f.Middle(0).y)));
}

TEST(PublicationGroupsTest, ArrowKeysMoveTheHotEntryAcrossSeparatorsAndWrap) {
  Fixture f;
  f.groups.Select(3);
  // Starts the record afresh, so the single one expected below comes from the Down key.
  f.parent.records.clear();
  f.Key(controls::kVkDown);  // last entry selected, nothing hot: the selection itself
  EXPECT_EQ(f.groups.GetHot(), 3);
  ASSERT_EQ(f.parent.records.size(), 1u);
  EXPECT_EQ(f.parent.records[0].code, kPgnHotMoved);
  EXPECT_EQ(f.parent.records[0].iconType, 3);
  f.Key(controls::kVkDown);  // wraps to the first
  EXPECT_EQ(f.groups.GetHot(), 0);
  f.Key(controls::kVkDown);  // skips the separator
  EXPECT_EQ(f.groups.GetHot(), 2);
  f.Key(controls::kVkUp);
  EXPECT_EQ(f.groups.GetHot(), 0);
  f.Key(controls::kVkUp);
  EXPECT_EQ(f.groups.GetHot(), 3);
  // Return turns the hot entry into the selected one and leaves nothing hot.
  f.Key(controls::kVkReturn);
  EXPECT_EQ(f.groups.GetSelected(), 3);
  EXPECT_EQ(f.groups.GetHot(), -1);
}

TEST(PublicationGroupsTest, ArrowsScrollALongListAndTheWheelDoesNot) {
  Fixture f(60);  // room for two entries
  f.groups.Select(0);
  // With entry 0 selected the first Down makes entry 2 hot, passing the separator, and the second
  // reaches entry 3. That lies below the 60 pixels of height, so the list has to scroll.
  f.Key(controls::kVkDown);
  f.Key(controls::kVkDown);
  EXPECT_EQ(f.groups.GetHot(), 3);
  EXPECT_GT(f.groups.GetFirstVisible(), 0);
  const int32_t first = f.groups.GetFirstVisible();
  // The high word holds one notch of 120, turned away from the user. The list is scrolled down and
  // has room to go back up, so an unchanged position shows that the wheel is ignored.
  platform::SendMessage(f.groups.GetHandle(), platform::kWmMouseWheel, 120u << 16, 0);
  EXPECT_EQ(f.groups.GetFirstVisible(), first);
  // A click on an entry in view selects it, not one scrolled away above.
  platform::UpdateWindow(f.groups.GetHandle());
  f.Click(f.Middle(2));
  EXPECT_EQ(f.groups.GetSelected(), 2);
}

TEST(PublicationGroupsTest, FocusWithoutSelectionAndLosingTheFocus) {
  Fixture f;
  platform::SetFocus(f.groups.GetHandle());  // no selection yet: caret on the first entry
  platform::Point caret;
  ASSERT_TRUE(platform::GetCaretPos(caret));
  EXPECT_EQ(caret.y, f.Middle(0).y);
  f.groups.Select(0);
  f.Key(controls::kVkDown);
  EXPECT_EQ(f.groups.GetHot(), 2);
  platform::SetFocus(f.parent.GetHandle());
  // Losing the focus drops the hot entry and the caret with it, and the parent's last record is
  // the loss of focus.
  EXPECT_EQ(f.groups.GetHot(), -1);
  EXPECT_FALSE(platform::GetCaretPos(caret));
  EXPECT_EQ(f.parent.records.back().code, controls::kNmKillFocus);
}

TEST(PublicationGroupsTest, AccessibilityDescribesAListOfItems) {
  Fixture f;
  // Starts as "x" to show that child 0, the list itself, really writes an empty name. Entries
  // follow from 1, so child 3 is index 2, and with four entries the count of 5 includes the list:
  // 4 is the last valid number.
  std::u16string name = u"x";
  EXPECT_EQ(f.groups.GetAccessibleChildCount(), 5);
  EXPECT_EQ(f.groups.GetAccessibleName(0, name), 0);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(f.groups.GetAccessibleName(3, name), 0);
  EXPECT_EQ(name, u"Commentary");
  EXPECT_EQ(f.groups.GetAccessibleName(5, name), CPublicationGroupsCtrl::kEInvalidArg);
  EXPECT_EQ(f.groups.GetAccessibleRole(0), CPublicationGroupsCtrl::kRoleList);
  EXPECT_EQ(f.groups.GetAccessibleRole(1), CPublicationGroupsCtrl::kRoleListItem);
  EXPECT_EQ(f.groups.GetAccessibleState(1), CPublicationGroupsCtrl::kStateSelectable);
}

// Rows of the entry's text area holding near-black (text) pixels.
int32_t InkRows(const platform::Image& shown, const platform::Rect& entry) {
  int32_t rows = 0;
  for (int32_t y = entry.top; y < entry.bottom; ++y) {
    for (int32_t x = entry.left + 3 * CPublicationGroupsCtrl::kMargin + 20; x < entry.right; ++x) {
      const uint32_t pixel = shown.At(x, y);
      // All three colour bytes must be below 0x40. The highlight colour 0x0A246A is not counted as
      // ink, because its lowest byte is 0x6A.
      if ((pixel & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40 && ((pixel >> 16) & 0xFF) < 0x40) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(PublicationGroupsTest, BoldEntriesAreDrawnInTheWindowFontMadeBold) {
  Parent parent;
  CPublicationGroupsCtrl groups;
  ASSERT_TRUE(groups.Create(0, platform::kWsVisible, {0, 0, 200, 80}, parent.GetHandle(), 12));
  platform::LogFont request;
  request.faceName = u"DejaVu Sans";
  // A negative height asks for characters of 20 pixels rather than a line cell of 20.
  request.height = -20;
  groups.SetFont(platform::Font::Create(request, 96), true);
  // Both entries hold the same word, so their ink can be compared row by row. If the bold one fell
  // back to another, smaller font, it would cover fewer rows.
  groups.AddItem(u"Hold", 1);
  groups.AddItem(u"Hold", 1);
  groups.SetItemBold(1, true);
  platform::UpdateWindow(groups.GetHandle());
  const platform::Image shown = platform::CaptureWindow(groups.GetHandle());
  testsupport::SaveSurface("groups-bold-entry", shown);
  const int32_t regular = InkRows(shown, groups.GetItemRect(0));
  // Guards the comparison below, which two blank entries would also pass. That comparison allows
  // one row less for differences in how the bold outlines meet the pixels.
  EXPECT_GE(regular, 12);
  EXPECT_GE(InkRows(shown, groups.GetItemRect(1)), regular - 1);
}

}  // namespace publicationgroupsctrl_test
}  // namespace sgctls
