/*
 * Tests the supplier-driven virtual list and the container-backed list built for STL containers,
 * mainly by sending window messages and reading back selection, scroll position and check marks.
 * CountingSupplier notes which rows and searches the list asks for, while RecordingParent notes
 * what the list reports upwards. Tests with a supplier attach it before the window is created and
 * set the item count afterwards. StlFixture does the same job for the container list, with four
 * names in a vector. Two tests also capture the painted window and compare single pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/stllistctrl.h"
#include "sgctls/virtuallistctrl.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace {

using controls::CControl;
using controls::LParamFromPoint;

// Rows "row 0", "row 1" …, counting what it was asked.
class CountingSupplier : public IVirtualListSupplier {
 public:
  explicit CountingSupplier(int32_t count) : m_count(count) {}
  void CacheHint(int32_t first, int32_t last) override { hints.push_back({first, last}); }
  // Answers for whatever row or column it is asked, without a bounds check, so an empty cell in a
  // test shows that the list itself held the request back.
  void GetDispInfo(controls::LvItem& item) override {
    ++cells;
    maxRow = std::max(maxRow, item.item);
    controls::CopyCellText(item, u"row " + Number(item.item));
  }
  int32_t FindItem(int32_t start, const controls::LvFindInfo& find) override {
    ++finds;
    lastFind = find.text;
    // Claims a match at the starting row whatever the text; the tests care only about how often
    // and for what they were asked.
    return start;
  }
  int32_t GetItemCount() override { return m_count; }

  static std::u16string Number(int32_t n) {
    const std::string text = std::to_string(n);
    // Decimal digits and the minus sign are ASCII, so widening char by char gives valid UTF-16.
    return {text.begin(), text.end()};
  }
  std::vector<std::pair<int32_t, int32_t>> hints;
  int64_t cells = 0;
  int32_t maxRow = -1;
  int32_t finds = 0;
  std::u16string lastFind;

 private:
  int32_t m_count;
};

// A parent that records what its controls tell it.
class RecordingParent : public CControl {
 public:
  RecordingParent() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 300},
                  platform::kNoWindow, 0);
  }
  std::vector<int32_t> notifications;
  // Grows in step with notifications, so the same index in both describes one message.
  std::vector<int32_t> columns;  // of each notification; -1 but for header clicks
  std::vector<int32_t> changedRows;
  int rightClicks = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      const auto* header = reinterpret_cast<const controls::NmHdr*>(lParam);
      notifications.push_back(header->code);
      // The header is the leading part of the larger notification structures, so its code has to
      // be read first to know which structure lParam may be cast to.
      columns.push_back(header->code == controls::kHdnItemClickW
                            ? reinterpret_cast<const controls::NmColumnClick*>(lParam)->item
                            : -1);
      if (header->code == controls::kLvnItemChanged) {
        changedRows.push_back(reinterpret_cast<const controls::NmItemActivate*>(lParam)->item);
      }
      return 0;
    }
    if (message == kWmVirtualListRightClick) ++rightClicks;
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Handles queued messages for any window of the thread until none is left. Posted keys take effect
// only here, whereas SendMessage acts at once.
void Pump() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

TEST(VirtualListTest, EndOnAMillionRowsScrollsToTheEndAndAsksOnlyForTheRowsInView) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  CountingSupplier supplier(1000000);
  list.SetSupplier(&supplier);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  list.InsertColumn(0, u"Word", 120);
  list.InsertColumn(1, u"Count", 80);
  list.SetItemCount(supplier.GetItemCount());
  platform::SetFocus(list.GetHandle());
  platform::PostMessage(list.GetHandle(), platform::kWmKeyDown, controls::kVkEnd, 0);
  Pump();
  const int32_t perPage = list.GetCountPerPage();
  // The last full page starts at count minus page size: with 10 rows to a page, row 999990 is on
  // top and the hint runs from 999990 to 999999, both ends included.
  EXPECT_EQ(list.GetTopIndex(), 1000000 - perPage);
  EXPECT_EQ(list.GetNextItem(-1, controls::kLvniSelected), 999999);
  ASSERT_FALSE(supplier.hints.empty());
  EXPECT_EQ(supplier.hints.back(), std::make_pair(1000000 - perPage, 999999));
  EXPECT_EQ(supplier.maxRow, 999999);
  // Two paints at most (before and after the key), two columns, the rows
  // that fit with one cut off at the bottom.
  EXPECT_LE(supplier.cells, 2 * 2 * (perPage + 1));
  const platform::Image shown = platform::CaptureWindow(list.GetHandle());
  testsupport::SaveSurface("virtuallist-end", shown);
  // The selected last row is drawn in the highlight colour at the bottom.
  platform::Rect last;
  ASSERT_TRUE(list.GetItemRect(999999, last, controls::kLvirBounds));
  // x 190 falls in the second column, which starts at 120, so the highlight has to cover the whole
  // row and not just the first cell.
  EXPECT_EQ(shown.At(190, static_cast<uint32_t>(last.top + 2)) & 0xFFFFFF, 0x0A246Au);
}

TEST(VirtualListTest, CellTextsAndTheSelectionMarkAreAnsweredToMessagesWithinBounds) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  CountingSupplier supplier(3);
  list.SetSupplier(&supplier);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  list.InsertColumn(0, u"Word", 120);
  list.SetItemCount(3);
  const platform::WindowHandle window = list.GetHandle();
  EXPECT_EQ(platform::SendMessage(window, controls::kLvmGetSelectionMark, 0, 0), -1);
  // The first argument pair gives the new state bits, the last one the mask of bits that may
  // change; both flags appear in each so that both get set.
  list.SetItemState(2, controls::kLvisSelected | controls::kLvisFocused,
                    controls::kLvisSelected | controls::kLvisFocused);
  EXPECT_EQ(platform::SendMessage(window, controls::kLvmGetSelectionMark, 0, 0), 2);

  // Rows -1 and 3 lie just outside the three rows, columns -1 and 1 just outside the single
  // column. A size of 4 leaves room for three characters and the terminator, so "row 1" is cut to
  // "row".
  const struct {
    int32_t row, column, size;
    std::u16string expected;
  } cases[] = {{1, 0, 16, u"row 1"}, {1, 0, 4, u"row"}, {-1, 0, 16, u""},
               {3, 0, 16, u""},      {0, 1, 16, u""},   {0, -1, 16, u""}};
  for (const auto& each : cases) {
    // Filled with x so that a refused cell has to be written as an empty string; a buffer left
    // untouched would read back as x's and fail.
    std::u16string buffer(static_cast<size_t>(each.size), u'x');
    controls::LvItem item;
    item.subItem = each.column;
    item.text = buffer.data();
    item.textMax = each.size;
    const platform::LResult length = platform::SendMessage(
        window, controls::kLvmGetItemTextW, static_cast<platform::WParam>(each.row),
        reinterpret_cast<platform::LParam>(&item));
    EXPECT_EQ(std::u16string(buffer.c_str()), each.expected) << each.row << "," << each.column;
    // The returned length leaves out the terminator and counts what was copied: 3 for the cut
    // text, not 5.
    EXPECT_EQ(length, static_cast<platform::LResult>(each.expected.size()));
  }
  controls::LvItem empty;  // no buffer
  EXPECT_EQ(platform::SendMessage(window, controls::kLvmGetItemTextW, 0,
                                  reinterpret_cast<platform::LParam>(&empty)),
            0);
}

TEST(VirtualListTest, KeysMoveTheSelectionAndTypedLettersAskTheSupplier) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  CountingSupplier supplier(100);
  list.SetSupplier(&supplier);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  list.SetItemCount(100);
  // The cases below build on one another. With 10 rows to a page: the first Down selects row 0,
  // the next row 1, Page Down goes to 10, Up to 9, Page Up to 0, where another Up stays.
  const int32_t perPage = list.GetCountPerPage();
  struct Case {
    int32_t key;
    int32_t expected;
  };
  for (const Case& c :
       {Case{controls::kVkDown, 0}, Case{controls::kVkDown, 1}, Case{controls::kVkNext, perPage},
        Case{controls::kVkUp, perPage - 1}, Case{controls::kVkPrior, 0}, Case{controls::kVkUp, 0},
        Case{controls::kVkEnd, 99}, Case{controls::kVkHome, 0}}) {
    SCOPED_TRACE(c.key);
    platform::SendMessage(list.GetHandle(), platform::kWmKeyDown, static_cast<uint32_t>(c.key), 0);
    EXPECT_EQ(list.GetNextItem(-1, controls::kLvniSelected), c.expected);
    // Searching on from the selected row finds no further one, so each key moved the selection
    // instead of extending it.
    EXPECT_EQ(list.GetNextItem(c.expected, controls::kLvniSelected), -1);
  }
  // Letters typed in quick succession are joined into one prefix, yet each asks the supplier anew:
  // first for "r", then for "ro".
  platform::SendMessage(list.GetHandle(), platform::kWmChar, u'r', 0);
  platform::SendMessage(list.GetHandle(), platform::kWmChar, u'o', 0);
  EXPECT_EQ(supplier.finds, 2);
  EXPECT_EQ(supplier.lastFind, u"ro");
}

TEST(VirtualListTest, WithoutASupplierRowsAreEmptyAndFindsAnswerMinusOne) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 100}, parent.GetHandle(), 9));
  list.SetItemCount(10);
  // Paints the ten rows with no supplier to ask; this has to pass without one.
  platform::UpdateWindow(list.GetHandle());
  controls::NmLvFindItem find;
  find.hdr.code = controls::kLvnOdFindItemW;
  EXPECT_EQ(list.SendNotify(find.hdr), -1);
  // The list answers the find request itself; neither that nor the painting may reach the parent.
  EXPECT_TRUE(parent.notifications.empty());
}

TEST(VirtualListTest, RightClickOnARowTellsTheParentAndOnTheHeaderDoesNot) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  list.SetItemCount(10);
  // Three pixels into the first row; the second click at y 3 lands in the header instead and must
  // leave the count at 1.
  const int32_t rowY = list.GetHeaderHeight() + 3;
  platform::SendMessage(list.GetHandle(), platform::kWmRButtonUp, 0, LParamFromPoint({20, rowY}));
  EXPECT_EQ(parent.rightClicks, 1);
  platform::SendMessage(list.GetHandle(), platform::kWmRButtonUp, 0, LParamFromPoint({20, 3}));
  EXPECT_EQ(parent.rightClicks, 1);
}

TEST(VirtualListTest, AHeaderClickNamesItsColumnAndTheSameLetterAgainLooksForItAlone) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  CountingSupplier supplier(10);
  list.SetSupplier(&supplier);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  // Widths 50 and 80 put column 0 at x 0 to 49 and column 1 at 50 to 129, so 170 is past both.
  list.InsertColumn(0, u"A", 50);
  list.InsertColumn(1, u"B", 80);
  list.SetItemCount(10);
  // Columns 0 and 1, then past the last column: nothing.
  for (const int32_t x : {10, 60, 170}) {
    platform::SendMessage(list.GetHandle(), platform::kWmLButtonDown, 0, LParamFromPoint({x, 3}));
  }
  // Header clicks are picked out by code, since other notifications may stand between them.
  std::vector<int32_t> clicked;
  for (size_t i = 0; i < parent.notifications.size(); ++i) {
    if (parent.notifications[i] == controls::kHdnItemClickW) clicked.push_back(parent.columns[i]);
  }
  EXPECT_EQ(clicked, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(list.GetNextItem(-1, controls::kLvniSelected), -1) << "a header click selects no row";
  list.SetSortArrow(1, true);
  EXPECT_EQ(list.GetSortArrowColumn(), 1);
  // There is no column 5, so the arrow goes away altogether instead of staying on column 1.
  list.SetSortArrow(5, true);
  EXPECT_EQ(list.GetSortArrowColumn(), -1);
  // However quickly typed, "r" "r" asks for "r" twice.
  for (int i = 0; i < 2; ++i) platform::SendMessage(list.GetHandle(), platform::kWmChar, u'r', 0);
  EXPECT_EQ(supplier.finds, 2);
  EXPECT_EQ(supplier.lastFind, u"r");
}

TEST(VirtualListTest, SetTopIndexPutsTheRowAtTheTopAsFarAsTheListAllows) {
  RecordingParent parent;
  CSGVirtualListCtrl list;
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 9));
  list.SetItemCount(500);
  const int32_t perPage = list.GetCountPerPage();
  list.SetTopIndex(200);
  EXPECT_EQ(list.GetTopIndex(), 200);
  list.SetTopIndex(30);
  EXPECT_EQ(list.GetTopIndex(), 30);
  // Row 499 cannot stand at the top without leaving blank space below, so the position stops at
  // the last full page.
  list.SetTopIndex(499);
  EXPECT_EQ(list.GetTopIndex(), 500 - perPage);
  // A negative row is ignored: the position stays where it was and does not jump to the start.
  list.SetTopIndex(-1);
  EXPECT_EQ(list.GetTopIndex(), 500 - perPage);
}

TEST(VirtualListTest, AccessibleDescriptionComesFromTheProvider) {
  struct Provider : sggui::IAccessibleListener {
    bool GetAccessibleText(int32_t childId, std::u16string& text) override {
      if (childId == 3) text = u"third";
      return childId != 9;
    }
  } provider, other;
  CSGVirtualListCtrl list(true);
  list.SetAccessibleListener(&provider);
  std::u16string text;
  EXPECT_EQ(list.GetAccessibleDescription(3, text), kSOk);
  EXPECT_EQ(text, u"third");
  // The provider returns true for child 4 but sets no text. The variable still holds "third" from
  // the call before, and that leftover must not pass for an answer.
  EXPECT_EQ(list.GetAccessibleDescription(4, text), kSFalse);
  // Only the listener that is registered can be cleared, so a call naming a different one leaves
  // the provider in place.
  list.ClearAccessibleListener(&other);
  EXPECT_EQ(list.GetAccessibleDescription(3, text), kSOk);
  list.ClearAccessibleListener(&provider);
  EXPECT_EQ(list.GetAccessibleDescription(3, text), kSFalse);
}

struct StlFixture {
  // Declared before the list because the list's initializer uses it; members are initialized in
  // order of declaration.
  std::vector<std::u16string> rows{u"Genesis", u"Exodus", u"Leviticus", u"Numbers"};
  RecordingParent parent;
  CStlListCtrl list{std::make_unique<CStlListCtrl::CContainerSupplier<std::vector<std::u16string>>>(
      rows, [](const std::u16string& row, int32_t) { return row; })};
  StlFixture() {
    list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 11);
    // The fixture sets no item count of its own, so the tests rely on this call to bring the
    // container's rows into the list.
    list.Refresh();
  }
  // A point in the row's check area: the height comes from the icon rectangle, but x is fixed at
  // 2, close to the window's left edge.
  platform::Point IconPoint(int32_t row) {
    platform::Rect rect;
    list.GetItemRect(row, rect, controls::kLvirIcon);
    return {2, rect.top + 3};
  }
};

TEST(StlListTest, ChecksToggleOnlyWithCheckBoxesAndOnlyInTheWidenedIconArea) {
  StlFixture f;
  const platform::WindowHandle handle = f.list.GetHandle();
  platform::SendMessage(handle, platform::kWmLButtonDown, 0, LParamFromPoint(f.IconPoint(1)));
  platform::SendMessage(handle, platform::kWmKeyDown, controls::kVkSpace, 0);
  // Without the check box style neither the click on the icon nor Space may set a check.
  EXPECT_EQ(f.list.GetCheck(1), 0);

  f.list.SetExtendedStyle(controls::kLvsExCheckBoxes);
  // Drops what the earlier clicks reported, so that the entry read below comes from the click on
  // row 2.
  f.parent.changedRows.clear();
  platform::SendMessage(handle, platform::kWmLButtonDown, 0, LParamFromPoint(f.IconPoint(2)));
  EXPECT_EQ(f.list.GetCheck(2), 1);
  EXPECT_EQ(f.parent.changedRows.back(), 2);
  // x 80 is on the row's text: the click selects row 3 without checking it, which gives the
  // following Space a row to act on.
  const platform::Point text{80, f.IconPoint(3).y};
  platform::SendMessage(handle, platform::kWmLButtonDown, 0, LParamFromPoint(text));
  EXPECT_EQ(f.list.GetCheck(3), 0);
  platform::SendMessage(handle, platform::kWmKeyDown, controls::kVkSpace, 0);  // row 3 selected
  EXPECT_EQ(f.list.GetCheck(3), 1);
  platform::UpdateWindow(handle);
  const platform::Image shown = platform::CaptureWindow(handle);
  testsupport::SaveSurface("stllist-checks", shown);
  // The same spot in two rows: black where row 2 has its mark, white in row 0, which was never
  // checked.
  EXPECT_EQ(shown.At(8, static_cast<uint32_t>(f.IconPoint(2).y + 3)) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.At(8, static_cast<uint32_t>(f.IconPoint(0).y + 3)) & 0xFFFFFF, 0xFFFFFFu);

  // Refreshing starts the check states over, so neither row 2 nor row 3 keeps its mark.
  f.list.Refresh();
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(f.list.GetCheck(row), 0);
}

TEST(StlListTest, SpaceWithoutSelectionAndRowsOutsideTheStatesChangeNothing) {
  StlFixture f;
  f.list.SetExtendedStyle(controls::kLvsExCheckBoxes);
  platform::SendMessage(f.list.GetHandle(), platform::kWmKeyDown, controls::kVkSpace, 0);
  // Row 9, well past the four rows; the loop below runs from -1 to 9 and so covers both refused
  // rows.
  f.list.SetCheck(4 + 5, 1);
  f.list.SetCheck(-1, 1);
  for (int32_t row = -1; row < 10; ++row) EXPECT_EQ(f.list.GetCheck(row), 0) << row;
  EXPECT_EQ(f.list.GetSelectedItem(), -1);
}

TEST(StlListTest, ContainerSupplierShowsRowsAndFindsTypedPrefixes) {
  StlFixture f;
  // The lower-case letter finds "Leviticus", so the prefix is compared without regard to case.
  platform::SendMessage(f.list.GetHandle(), platform::kWmChar, u'l', 0);
  EXPECT_EQ(f.list.GetSelectedItem(), 2);
  platform::SendMessage(f.list.GetHandle(), platform::kWmChar, u'X', 0);  // "lx": no row
  EXPECT_EQ(f.list.GetSelectedItem(), 2);
  // Left uninitialized: the supplier has to write the terminator itself, and four units hold "Exo"
  // plus that.
  char16_t buffer[4];
  controls::LvItem item;
  item.mask = controls::kLvifText;
  item.item = 1;
  item.text = buffer;
  item.textMax = 4;
  f.list.GetItemSupplier()->GetDispInfo(item);
  EXPECT_EQ(std::u16string(buffer), u"Exo");
}

}  // namespace
}  // namespace sgctls
