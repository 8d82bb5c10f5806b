#include "urectls/mostoccurrencectrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/progressdialog.h"
#include "surfacecheck/surfacecheck.h"
#include "urectls/tests/fenksession.h"

namespace urectls {
namespace mostoccurrencectrl_test {
namespace {

using Hits = CMostOccurrenceCtrl::Hits;
constexpr int32_t kCtrlId = 77;

fenk::CFENKString F(const std::u16string& text) { return fenk::WStringToFENK(text, 0, 0); }

struct SItem {
  int32_t publication;
  int32_t document;
  std::u16string column0;  // text 2
  std::u16string column1;  // text 4
  int32_t integer6;
  int32_t integer4;
  int32_t integer5;
  int32_t count;  // integer 3
};

// Items of a search result; the document of each item has `count` hits at
// 100 * document + 10 * hit, except those listed as failing. An item listed
// as away answers a stand-in (as a publication that cannot be opened does)
// and is provisional until it is read while not away.
class CFakeSupplier : public ureapputil::IMostOccurrenceSupplier {
 public:
  explicit CFakeSupplier(std::vector<SItem> items) : items(std::move(items)) {}
  void Clear() override {
    items.clear();
    ++clears;
  }
  int32_t GetCount() override { return static_cast<int32_t>(items.size()); }
  void GetItem(int32_t item, int32_t& integer1, int32_t& integer2, int32_t& integer3,
               int32_t& integer4, int32_t& integer5, int32_t& integer6, fenk::CFENKString& text1,
               fenk::CFENKString& text2, fenk::CFENKString& text3,
               fenk::CFENKString& text4) override {
    const SItem& i = At(item);
    ++reads;
    ++readsOf[item];
    if (away.contains(item)) {
      provisional.insert(item);
      integer1 = integer2 = integer4 = integer5 = 0;
      integer3 = i.count;
      integer6 = 9999;
      text1 = F(u"");
      text2 = F(u"?");
      text3 = F(u"");
      text4 = F(u"unavailable");
      return;
    }
    provisional.erase(item);
    integer1 = integer2 = 0;
    integer3 = i.count;
    integer4 = i.integer4;
    integer5 = i.integer5;
    integer6 = i.integer6;
    text1 = F(u"doc");
    text2 = F(i.column0);
    text3 = F(u"");
    text4 = F(i.column1);
  }
  void GetDocument(int32_t item, int32_t& publication, int32_t& document,
                   int32_t& hitCount) override {
    const SItem& i = At(item);
    publication = i.publication;
    document = i.document;
    hitCount = i.count;
  }
  bool GetHit(int32_t, int32_t document, int32_t hit, int32_t& start, int32_t& end) override {
    for (const auto& [d, h] : failing) {
      if (d == document && h == hit) return false;
    }
    start = 100 * document + 10 * hit;
    end = start + 4;
    return true;
  }
  bool IsItemProvisional(int32_t item) override { return provisional.contains(item); }
  // Fails the test for an item the supplier does not have (any more).
  const SItem& At(int32_t item) {
    EXPECT_GE(item, 0);
    EXPECT_LT(item, GetCount());
    if (item < 0 || item >= GetCount()) throw std::out_of_range("no such item");
    return items[static_cast<size_t>(item)];
  }

  std::vector<SItem> items;
  std::vector<std::pair<int32_t, int32_t>> failing;
  std::set<int32_t> away;
  std::set<int32_t> provisional;
  std::map<int32_t, int> readsOf;
  int reads = 0;
  int clears = 0;
};

// A library of three publications (symbols "a", "b", "c") in language 0.
class CLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntryCount() override { return 3; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    symbol = F(std::u16string(1, static_cast<char16_t>(u'a' + entry)));
  }
};

// Six items over publications 1 and 0.
std::vector<SItem> SixItems() {
  return {
      {1, 10, u"banana", u"x", 1, 0, 0, 5}, {0, 11, u"apple", u"m", 2, 0, 0, 3},
      {1, 12, u"berry", u"q", 1, 0, 0, 2},  {0, 13, u"apple", u"n", 2, 0, 0, 1},
      {1, 14, u"cherry", u"r", 1, 0, 0, 4}, {0, 15, u"apple", u"a", 1, 0, 0, 3},
  };
}

sgctls::controls::SDialogTemplate ProgressTemplate() {
  sgctls::controls::SDialogTemplate result;
  result.width = 240;
  result.height = 100;
  result.items = {{sgctls::controls::EDialogItemKind::kStaticText, 1001, {8, 8, 232, 24}, u""},
                  {sgctls::controls::EDialogItemKind::kProgressBar, 1148, {8, 30, 232, 46}, u""},
                  {sgctls::controls::EDialogItemKind::kButton,
                   sgctls::controls::kIdCancel,
                   {90, 60, 150, 84},
                   u"Cancel"}};
  return result;
}

// The progress dialog of sorting, counting its steps; `onCheck` runs in
// each cancel check with the steps so far.
class CCountingDialog : public sgctls::CSGProgressDialog {
 public:
  CCountingDialog(platform::WindowHandle parent, int& steps, std::function<bool(int)> onCheck)
      : CSGProgressDialog(ProgressTemplate(), u"Sorting", u"", 0, 1148, 1001, parent, kBusyMode),
        m_steps(steps),
        m_onCheck(std::move(onCheck)) {}
  void Step(int32_t steps) override {
    m_steps += steps;
    CSGProgressDialog::Step(steps);
  }
  bool IsCancelled() override {
    const bool cancelled = CSGProgressDialog::IsCancelled();
    return (m_onCheck && m_onCheck(m_steps)) || cancelled;
  }

 private:
  int& m_steps;
  std::function<bool(int)> m_onCheck;
};

class CTestCtrl : public CMostOccurrenceCtrl {
 public:
  using CMostOccurrenceCtrl::SetListListener;
  int steps = 0;
  int dialogs = 0;
  std::function<bool(int)> onCheck;
  // The dialog of the last build (valid while it runs).
  sgctls::CSGProgressDialog* dialog = nullptr;
  int focusGained = 0;
  int focusLost = 0;

 protected:
  void OnListSetFocus() override { ++focusGained; }
  void OnListKillFocus() override { ++focusLost; }
  std::unique_ptr<sgctls::CSGProgressDialog> MakeProgressDialog() override {
    ++dialogs;
    auto made = std::make_unique<CCountingDialog>(GetParentWindow(), steps, onCheck);
    dialog = made.get();
    return made;
  }
};

// The window the list tells of activated and selected rows.
class CParent : public sgctls::controls::CControl {
 public:
  explicit CParent(bool visible) {
    CreateControl(0, platform::kWsPopup | (visible ? platform::kWsVisible : 0u), {40, 30, 440, 330},
                  platform::kNoWindow, 0);
  }
  struct SReceived {
    int32_t code;
    int32_t publication;
    int32_t document;
    Hits hits;
  };
  std::vector<SReceived> received;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify && wParam == kCtrlId) {
      const auto* record = reinterpret_cast<const CMostOccurrenceCtrl::SNotify*>(lParam);
      received.push_back(
          {record->hdr.code, record->publication, record->documentNumber, record->hits});
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

constexpr uint32_t kNewColour = 0xFFCC2222;
constexpr uint32_t kOpenedColour = 0xFF2222CC;

platform::Image Icon(uint32_t colour) { return {16, 16, std::vector<uint32_t>(16 * 16, colour)}; }

struct Fixture {
  explicit Fixture(std::vector<SItem> items, bool visible = false)
      : parent(visible), supplier(std::move(items)) {
    tests::OpenFenkSession();
    CMostOccurrenceCtrl::SCreateArgs args;
    args.rect = {0, 0, 400, 300};
    args.parent = parent.GetHandle();
    args.id = kCtrlId;
    args.placeholder = u"No result";
    args.itemIcons = {Icon(kNewColour), Icon(kOpenedColour)};
    args.titles = {u"Symbol", u"Title", u"Year", u"Hits"};
    args.progressTemplate = ProgressTemplate();
    args.progressId = 1148;
    args.progressMessageId = 1001;
    args.progressMessage = u"Sorting";
    EXPECT_TRUE(ctrl.Create(args));
    ctrl.SetSupplier(&supplier);
    ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  }
  platform::WindowHandle List() { return ctrl.GetListCtrl().GetHandle(); }
  void ClickHeader(int32_t column) {
    int32_t x = 2;
    for (int32_t c = 0; c < column; ++c) x += ctrl.GetListCtrl().GetColumnWidth(c);
    platform::SendMessage(List(), platform::kWmLButtonDown, 0,
                          sgctls::controls::LParamFromPoint({x, 3}));
  }
  // Column 0 of the rows, top down.
  std::vector<std::u16string> Column0() {
    std::vector<std::u16string> texts;
    for (int32_t row = 0; row < ctrl.GetItemCount(); ++row) texts.push_back(Cell(row, 0));
    return texts;
  }
  std::u16string Cell(int32_t row, int32_t column) {
    char16_t buffer[64] = {};
    sgctls::controls::LvItem item;
    item.subItem = column;
    item.text = buffer;
    item.textMax = 64;
    platform::SendMessage(List(), sgctls::controls::kLvmGetItemTextW,
                          static_cast<platform::WParam>(row),
                          reinterpret_cast<platform::LParam>(&item));
    return buffer;
  }
  int32_t Mark() {
    return static_cast<int32_t>(
        platform::SendMessage(List(), sgctls::controls::kLvmGetSelectionMark, 0, 0));
  }

  CParent parent;
  CFakeSupplier supplier;
  CTestCtrl ctrl;
};

TEST(MostOccurrenceCtrl, AHeaderClickBuildsTheKeysOnceAndSortsWithTheTieBreaksOfItsColumn) {
  Fixture f(SixItems());
  // Shown in the supplier's order, the count column marked descending.
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"banana", u"apple", u"berry", u"apple",
                                                      u"cherry", u"apple"}));
  EXPECT_EQ(f.ctrl.GetSortColumn(), 3);
  EXPECT_EQ(f.ctrl.GetListCtrl().GetSortArrowColumn(), 3);
  EXPECT_EQ(f.Mark(), 0);

  f.ClickHeader(0);
  EXPECT_EQ(f.ctrl.dialogs, 1);
  EXPECT_EQ(f.ctrl.steps, 6);
  EXPECT_EQ(f.ctrl.GetSortColumn(), 0);
  EXPECT_TRUE(f.ctrl.IsAscending());
  EXPECT_EQ(f.ctrl.GetListCtrl().GetSortArrowColumn(), 0);
  EXPECT_TRUE(f.ctrl.GetListCtrl().IsSortArrowAscending());
  // Equal texts by ascending count, then ascending packed integers.
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"apple", u"apple", u"apple", u"banana",
                                                      u"berry", u"cherry"}));
  EXPECT_EQ(f.Cell(0, 1), u"n");
  EXPECT_EQ(f.Cell(1, 1), u"a");
  EXPECT_EQ(f.Cell(2, 1), u"m");
  EXPECT_EQ(f.Cell(0, 3), u"1");
  // The selected row (banana) keeps its selection at its new place.
  EXPECT_EQ(f.Mark(), 3);

  // Later clicks reuse the keys: the same column turns the direction.
  const int reads = f.supplier.reads;
  f.ClickHeader(0);
  EXPECT_EQ(f.ctrl.dialogs, 1);
  EXPECT_FALSE(f.ctrl.IsAscending());
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"cherry", u"berry", u"banana", u"apple",
                                                      u"apple", u"apple"}));
  f.ClickHeader(3);  // another column: counts descending, ties by packed value
  EXPECT_FALSE(f.ctrl.IsAscending());
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"banana", u"cherry", u"apple", u"apple",
                                                      u"berry", u"apple"}));
  EXPECT_EQ(f.Cell(2, 1), u"m");  // count 3 with the larger integer 6 first
  EXPECT_EQ(f.ctrl.dialogs, 1);
  EXPECT_LE(f.supplier.reads - reads, 2 * 6);  // the shown rows only
}

TEST(MostOccurrenceCtrl, ARowMovedByASortReportsItsHitsAgain) {
  // banana (document 10, five hits) is selected; each sort that moves it
  // tells the parent of it at its new row.
  Fixture f(SixItems());
  const Hits bananaHits = {{1000, 1004}, {1010, 1014}, {1020, 1024}, {1030, 1034}, {1040, 1044}};
  const struct {
    int32_t column;
    int32_t row;  // where banana stands after the click
  } clicks[] = {{0, 3}, {0, 2}, {3, 0}, {2, 2}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.column);
    f.parent.received.clear();
    f.ClickHeader(click.column);
    ASSERT_EQ(f.Mark(), click.row);
    ASSERT_EQ(f.Cell(click.row, 0), u"banana");
    ASSERT_EQ(f.parent.received.size(), 1u);
    EXPECT_EQ(f.parent.received[0].code, CMostOccurrenceCtrl::kSelectedCode);
    EXPECT_EQ(f.parent.received[0].document, 10);
    EXPECT_EQ(f.parent.received[0].hits, bananaHits);
  }
  ure::CDocumentReference selected;
  ASSERT_TRUE(f.ctrl.GetSelectedDocument(selected));
  EXPECT_EQ(selected, ure::CDocumentReference(10, 1));
}

TEST(MostOccurrenceCtrl, FewerItemsWithoutNewContentsAreNeverReadThroughTheOldOrder) {
  Fixture f(SixItems());
  f.ClickHeader(0);  // order: apple(3) apple(5) apple(1) banana berry cherry
  // The supplier lost its last two items; the owner set no new contents.
  // Rows read now are never read through the old order (the supplier's
  // At() fails the test for an item it no longer has).
  f.supplier.items.resize(4);
  f.ctrl.CacheHint(0, 3);
  // A cancelled build forgets the old order: the supplier's order shows.
  f.ctrl.onCheck = [](int steps) { return steps == 6 + 2; };
  f.ClickHeader(0);
  EXPECT_EQ(f.ctrl.dialogs, 2);
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"banana", u"apple", u"berry", u"apple"}));
  // A whole build then sorts the four.
  f.ctrl.onCheck = {};
  f.ClickHeader(0);
  EXPECT_EQ(f.ctrl.dialogs, 3);
  EXPECT_EQ(f.ctrl.steps, 6 + 2 + 4);
  EXPECT_EQ(f.Column0().size(), 4u);
  EXPECT_EQ(f.Column0().back(), f.ctrl.IsAscending() ? u"berry" : u"apple");
}

TEST(MostOccurrenceCtrl, TheProgressDialogStandsCentredOverTheParent) {
  Fixture f(SixItems());
  platform::Rect dialogRect;
  f.ctrl.onCheck = [&](int steps) {
    if (steps == 1) platform::GetWindowRect(f.ctrl.dialog->GetHandle(), dialogRect);
    return false;
  };
  f.ClickHeader(0);
  ASSERT_GT(dialogRect.right, dialogRect.left);
  platform::Rect parentRect;
  platform::GetWindowRect(f.parent.GetHandle(), parentRect);
  EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (parentRect.left + parentRect.right) / 2,
              1);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (parentRect.top + parentRect.bottom) / 2,
              1);
}

TEST(MostOccurrenceCtrl, AtItsPreferredSizeFortyRowsShowBesideTheColumnsAsMade) {
  CParent parent(false);
  CFakeSupplier supplier(SixItems());
  supplier.items.resize(200, supplier.items.front());
  tests::OpenFenkSession();
  CMostOccurrenceCtrl::SCreateArgs args;
  args.parent = parent.GetHandle();
  args.id = kCtrlId;
  args.titles = {u"Symbol", u"Title", u"Year", u"Hits"};
  CMostOccurrenceCtrl sizer;
  ASSERT_TRUE(sizer.Create(args));  // an empty rectangle: the columns stay as made
  const platform::Point preferred = sizer.GetPreferredSize();
  const int32_t columnOne = sizer.GetListCtrl().GetColumnWidth(1);

  CMostOccurrenceCtrl ctrl;
  args.rect = {0, 0, preferred.x, preferred.y};
  ASSERT_TRUE(ctrl.Create(args));
  EXPECT_EQ(ctrl.GetPreferredSize(), preferred);
  ctrl.SetSupplier(&supplier);
  ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  EXPECT_EQ(ctrl.GetListCtrl().GetCountPerPage(), 40);
  // 200 rows need the scroll bar: column 1 gets exactly the width it was
  // made with.
  EXPECT_EQ(ctrl.GetListCtrl().GetColumnWidth(1), columnOne);
}

TEST(MostOccurrenceCtrl, TheListListenerGoesOnlyWhenItIsTheRegisteredOneAndWithTheWindow) {
  struct SRowText : sggui::IAccessibleListener {
    bool GetAccessibleText(int32_t, std::u16string& text) override {
      text = u"row";
      return true;
    }
  } mine, other;
  Fixture f(SixItems());
  const auto described = [&f] {
    std::u16string text;
    return f.ctrl.GetListCtrl().GetAccessibleDescription(1, text) == sgctls::kSOk;
  };
  f.ctrl.SetListListener(&mine);
  ASSERT_TRUE(described());
  f.ctrl.RemoveListListener(&other);
  EXPECT_TRUE(described()) << "another listener removes nothing";
  f.ctrl.RemoveListListener(&mine);
  EXPECT_FALSE(described());
  // The window's end lets go of it too: the listener may go with the window.
  f.ctrl.SetListListener(&mine);
  f.ctrl.DestroyControl();
  EXPECT_FALSE(described());
}

TEST(MostOccurrenceCtrl, TheListGainingAndLosingTheFocusRunsEachHookOnce) {
  Fixture f(SixItems());
  platform::SendMessage(f.List(), platform::kWmSetFocus, 0, 0);
  EXPECT_EQ(f.ctrl.focusGained, 1);
  EXPECT_EQ(f.ctrl.focusLost, 0);
  platform::SendMessage(f.List(), platform::kWmKillFocus, 0, 0);
  EXPECT_EQ(f.ctrl.focusGained, 1);
  EXPECT_EQ(f.ctrl.focusLost, 1);
}

TEST(MostOccurrenceCtrl, PackedIntegersCompareWholeEvenPastTheirByte) {
  // Integers 4 and 5 past 255 would spill into each other when packed.
  Fixture f({{0, 1, u"x", u"x", 1, 300, 0, 1},
             {0, 2, u"y", u"y", 1, 299, 255, 1},
             {0, 3, u"z", u"z", 70000, 0, 0, 1}});
  f.ClickHeader(2);  // descending
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"z", u"x", u"y"}));
}

TEST(MostOccurrenceCtrl, TypingALetterAgainWalksTheRowsStartingWithIt) {
  Fixture f(SixItems());
  f.ClickHeader(0);  // apple apple apple banana berry cherry; banana marked
  platform::SendMessage(f.List(), platform::kWmChar, u'b', 0);
  EXPECT_EQ(f.Mark(), 4);
  EXPECT_EQ(f.Cell(f.Mark(), 0), u"berry");
  platform::SendMessage(f.List(), platform::kWmChar, u'b', 0);
  EXPECT_EQ(f.Mark(), 3);
  EXPECT_EQ(f.Cell(f.Mark(), 0), u"banana");
  platform::SendMessage(f.List(), platform::kWmChar, u'q', 0);  // no row: the mark stays
  EXPECT_EQ(f.Mark(), 3);
}

TEST(MostOccurrenceCtrl, TypingEndsWhenTheSupplierHasFewerItemsThanTheMarkedRow) {
  Fixture f(SixItems());
  f.ctrl.GetListCtrl().SetItemState(
      5, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
      sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
  ASSERT_EQ(f.Mark(), 5);
  // The supplier lost two items and the owner set no new contents yet: the
  // marked row is past the supplier's items and counts as none.
  f.supplier.items.resize(4);
  platform::SendMessage(f.List(), platform::kWmChar, u'q', 0);
  platform::SendMessage(f.List(), platform::kWmChar, u'x', 0);
  EXPECT_EQ(f.Mark(), 0);
}

TEST(MostOccurrenceCtrl, ReturnAndADoubleClickActivateTheMarkedRowWithTheHitsThatExist) {
  Fixture f(SixItems(), true);
  f.supplier.failing = {{11, 1}};  // the second of document 11's three hits
  f.parent.received.clear();
  platform::SendMessage(f.List(), platform::kWmKeyDown, sgctls::controls::kVkDown,
                        0);  // row 1: document 11
  ASSERT_EQ(f.parent.received.size(), 1u);
  EXPECT_EQ(f.parent.received[0].code, CMostOccurrenceCtrl::kSelectedCode);
  EXPECT_EQ(f.parent.received[0].hits, (Hits{{1100, 1104}, {1120, 1124}}));
  EXPECT_FALSE(f.ctrl.GetVisited().contains(ure::CDocumentReference(11, 0)));

  platform::SendMessage(f.List(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  ASSERT_EQ(f.parent.received.size(), 2u);
  const CParent::SReceived& activated = f.parent.received[1];
  EXPECT_EQ(activated.code, CMostOccurrenceCtrl::kActivatedCode);
  EXPECT_EQ(activated.publication, 0);
  EXPECT_EQ(activated.document, 11);
  EXPECT_EQ(activated.hits, (Hits{{1100, 1104}, {1120, 1124}}));
  EXPECT_TRUE(f.ctrl.GetVisited().contains(ure::CDocumentReference(11, 0)));
  EXPECT_EQ(f.ctrl.GetCurrentDocument(), ure::CDocumentReference(11, 0));
  // The opened row shows the picture of opened rows, the others the first.
  platform::UpdateWindow(f.List());
  const platform::Image shown = platform::CaptureWindow(f.List());
  for (const auto& [row, colour] : {std::pair{0, kNewColour}, std::pair{1, kOpenedColour}}) {
    platform::Rect bounds;
    ASSERT_TRUE(f.ctrl.GetListCtrl().GetItemRect(row, bounds, sgctls::controls::kLvirBounds));
    EXPECT_EQ(shown.At(10, static_cast<uint32_t>((bounds.top + bounds.bottom) / 2)) | 0xFF000000,
              colour)
        << row;
  }

  // A double click on empty space sends nothing.
  const platform::LParam below = sgctls::controls::LParamFromPoint({20, 290});
  platform::SendMessage(f.List(), platform::kWmLButtonDblClk, 0, below);
  EXPECT_EQ(f.parent.received.size(), 2u);

  // The adjacent rows open in turn; past the last row nothing moves.
  int32_t publication = -1;
  int32_t document = -1;
  EXPECT_TRUE(f.ctrl.SelectAdjacentItem(true, publication, document));
  EXPECT_EQ(document, 12);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.ctrl.SelectAdjacentItem(true, publication, document));
  EXPECT_EQ(document, 15);
  EXPECT_FALSE(f.ctrl.SelectAdjacentItem(true, publication, document));
  EXPECT_EQ(f.ctrl.GetCurrentDocument(), ure::CDocumentReference(15, 0));
}

TEST(MostOccurrenceCtrl, ARowThatStoodInIsReadAgainAtEachPaintUntilItComesBack) {
  Fixture f(SixItems(), true);
  // Item 1 (apple, "m") cannot be had when the contents are set.
  f.supplier.away = {1};
  f.ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  const auto paint = [&f] {
    f.ctrl.GetListCtrl().Invalidate();
    platform::UpdateWindow(f.List());
  };
  paint();
  EXPECT_EQ(f.Cell(1, 1), u"unavailable");
  // Each paint reads the stand-in row once more, and only that row.
  std::map<int32_t, int> before = f.supplier.readsOf;
  paint();
  EXPECT_EQ(f.supplier.readsOf[1], before[1] + 1);
  EXPECT_EQ(f.supplier.readsOf[0], before[0]);
  EXPECT_EQ(f.supplier.readsOf[2], before[2]);

  // Back: the next paint shows the row's own texts, and later paints keep
  // them without reading the row again.
  f.supplier.away.clear();
  paint();
  EXPECT_EQ(f.Cell(1, 0), u"apple");
  EXPECT_EQ(f.Cell(1, 1), u"m");
  EXPECT_EQ(f.Cell(1, 2), u"2");
  before = f.supplier.readsOf;
  paint();
  paint();
  EXPECT_EQ(f.supplier.readsOf, before);
}

TEST(MostOccurrenceCtrl, KeysReadFromAStandInAreReadAgainAtTheNextHeaderClick) {
  Fixture f(SixItems());
  f.supplier.away = {1};  // apple, "m"
  f.ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.dialogs, 1);
  // Ascending by column 1: the stand-in's text sorts among the others.
  EXPECT_EQ(f.Cell(4, 1), u"unavailable");
  // Still away: the next click reads the keys again and sorts the same.
  f.ClickHeader(1);
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.dialogs, 3);
  EXPECT_TRUE(f.ctrl.IsAscending());
  // A read again that is cancelled changes nothing: the rows keep their
  // order and the arrow its column and way.
  const std::vector<std::u16string> sorted = f.Column0();
  f.ctrl.onCheck = [](int steps) { return steps == 3 * 6 + 2; };
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.dialogs, 4);
  EXPECT_EQ(f.Column0(), sorted);
  EXPECT_EQ(f.ctrl.GetSortColumn(), 1);
  EXPECT_TRUE(f.ctrl.IsAscending());
  f.ctrl.onCheck = {};
  f.supplier.away.clear();
  f.ClickHeader(1);  // descending, by the row's own text
  EXPECT_EQ(f.ctrl.dialogs, 5);
  EXPECT_FALSE(f.ctrl.IsAscending());
  std::vector<std::u16string> texts;
  for (int32_t row = 0; row < 6; ++row) texts.push_back(f.Cell(row, 1));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"x", u"r", u"q", u"n", u"m", u"a"}));
  // Keys read from the rows' own data are kept.
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.dialogs, 5);
}

TEST(MostOccurrenceCtrl, ContentsChangedWhileTheKeysAreBuiltAreNotRead) {
  struct SCase {
    const char* name;
    bool clear;  // else: new contents
  };
  for (const SCase& c : {SCase{"cleared", true}, SCase{"replaced", false}}) {
    SCOPED_TRACE(c.name);
    Fixture f(SixItems());
    int readsAtChange = -1;
    f.ctrl.onCheck = [&](int steps) {
      if (steps != 3 || readsAtChange >= 0) return false;
      readsAtChange = f.supplier.reads;
      if (c.clear) {
        f.ctrl.ClearContents();
      } else {
        f.supplier.items.resize(2);
        f.ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
      }
      return false;
    };
    const int readsBefore = f.supplier.reads;
    f.ClickHeader(0);
    ASSERT_GE(readsAtChange, 0);
    EXPECT_EQ(readsAtChange - readsBefore, 2);
    // Not one item read after the change by the abandoned build.
    EXPECT_LE(f.supplier.reads - readsAtChange, c.clear ? 0 : 2);
    EXPECT_EQ(f.ctrl.GetSortColumn(), 3);
    EXPECT_FALSE(f.ctrl.IsAscending());
    EXPECT_TRUE(platform::IsWindowEnabled(f.List()));
    // The next click builds the keys anew for what the list now shows.
    f.ctrl.onCheck = {};
    f.ClickHeader(0);
    EXPECT_EQ(f.ctrl.dialogs, c.clear ? 1 : 2);
    const std::vector<std::u16string> shown =
        c.clear ? std::vector<std::u16string>()
                : std::vector<std::u16string>({u"apple", u"banana"});
    EXPECT_EQ(f.Column0(), shown);
  }
}

TEST(MostOccurrenceCtrl, ASupplierTakenAwayWhileTheKeysAreBuiltEndsTheBuildAsACancel) {
  Fixture f(SixItems());
  f.ctrl.onCheck = [&](int steps) {
    if (steps == 3) f.ctrl.SetSupplier(nullptr);
    return false;
  };
  const int readsBefore = f.supplier.reads;
  f.ClickHeader(0);
  EXPECT_EQ(f.supplier.reads - readsBefore, 2);
  EXPECT_EQ(f.ctrl.GetSortColumn(), 3);
  EXPECT_TRUE(platform::IsWindowEnabled(f.List()));
}

TEST(MostOccurrenceCtrl, AWindowDestroyedWhileTheKeysAreBuiltIsNotTouchedAfterwards) {
  CParent parent(false);
  CFakeSupplier supplier(SixItems());
  tests::OpenFenkSession();
  auto ctrl = std::make_unique<CTestCtrl>();
  CMostOccurrenceCtrl::SCreateArgs args;
  args.rect = {0, 0, 400, 300};
  args.parent = parent.GetHandle();
  args.id = kCtrlId;
  args.titles = {u"Symbol", u"Title", u"Year", u"Hits"};
  args.progressTemplate = ProgressTemplate();
  ASSERT_TRUE(ctrl->Create(args));
  ctrl->SetSupplier(&supplier);
  ctrl->SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  const platform::WindowHandle list = ctrl->GetListCtrl().GetHandle();
  int reads = -1;
  ctrl->onCheck = [&](int steps) {
    if (steps == 3 && ctrl != nullptr) {
      reads = supplier.reads;
      ctrl.reset();
    }
    return false;
  };
  platform::SendMessage(list, platform::kWmLButtonDown, 0,
                        sgctls::controls::LParamFromPoint({2, 3}));
  EXPECT_EQ(ctrl, nullptr);
  EXPECT_EQ(supplier.reads, reads);
  EXPECT_FALSE(platform::IsWindow(list));
}

TEST(MostOccurrenceCtrl, CancellingTheKeysLeavesTheOrderAndTheNextClickBuildsThemAgain) {
  Fixture f(SixItems());
  f.ctrl.onCheck = [](int steps) { return steps == 2; };
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.steps, 2);
  EXPECT_EQ(f.ctrl.GetSortColumn(), 3);
  EXPECT_EQ(f.Column0(), (std::vector<std::u16string>{u"banana", u"apple", u"berry", u"apple",
                                                      u"cherry", u"apple"}));
  f.ctrl.onCheck = {};
  f.ClickHeader(1);
  EXPECT_EQ(f.ctrl.dialogs, 2);
  EXPECT_EQ(f.ctrl.steps, 2 + 6);
  EXPECT_EQ(f.ctrl.GetSortColumn(), 1);
  EXPECT_EQ(f.Cell(0, 1), u"a");
}

TEST(MostOccurrenceCtrl, ColumnOneTakesTheRestOfTheWidthAndKeepsItsWidthWhenNoneIsLeft) {
  Fixture f(SixItems());
  sgctls::CSGVirtualListCtrl& list = f.ctrl.GetListCtrl();
  const int32_t fixed =
      list.GetColumnWidth(0) + list.GetColumnWidth(2) + list.GetColumnWidth(3) + 4;
  EXPECT_EQ(list.GetColumnWidth(1), 400 - fixed);  // six rows fit: no bar
  // More rows than fit: room for the scroll bar.
  f.supplier.items.resize(200, f.supplier.items.front());
  f.ctrl.SetContents(sgutil::TMngPointer<ure::ILibrary>(new CLibrary), {});
  EXPECT_EQ(list.GetColumnWidth(1), 400 - fixed - 16);
  const int32_t before = list.GetColumnWidth(1);
  // Wider than the fixed columns by less than a scroll bar: column 1 keeps
  // its width rather than wrapping.
  platform::MoveWindow(f.ctrl.GetHandle(), 0, 0, fixed + 5, 300, true);
  EXPECT_EQ(list.GetColumnWidth(1), before);
  EXPECT_GE(list.GetColumnWidth(1), 0);
}

TEST(MostOccurrenceCtrl, ColumnsAreMadeAsWideAsTheirTitlesNeed) {
  // T = a title's width in the list's font, half as much again.
  const std::array<std::u16string, 4> shortTitles = {u"S", u"T", u"Y", u"H"};
  const std::array<std::u16string, 4> longTitles = {u"Symbol of the publication", u"Title",
                                                    u"Year of its first printing",
                                                    u"Occurrences in the document"};
  for (const auto& titles : {shortTitles, longTitles}) {
    SCOPED_TRACE(std::string(titles[0].begin(), titles[0].end()));
    CParent parent(false);
    CMostOccurrenceCtrl ctrl;
    CMostOccurrenceCtrl::SCreateArgs args;
    args.parent = parent.GetHandle();
    args.titles = titles;
    ASSERT_TRUE(ctrl.Create(args));  // an empty rectangle: column 1 is not fitted
    platform::DeviceContext measure(1, 1);
    measure.SelectFont(ctrl.GetListCtrl().GetFont());
    const auto t = [&](std::u16string_view text) {
      int32_t width = 0;
      int32_t height = 0;
      measure.GetTextExtentPoint(text, width, height);
      return width * 3 / 2;
    };
    const sgctls::CSGVirtualListCtrl& list = ctrl.GetListCtrl();
    EXPECT_EQ(list.GetColumnWidth(0), std::clamp(t(titles[0]), 55, 75));
    EXPECT_EQ(list.GetColumnWidth(2), std::max(t(titles[2]) + 10, t(u"9999")));
    EXPECT_EQ(list.GetColumnWidth(3), t(titles[3]));
  }
}

// A publication without a year (9999 from the supplier, 0 once the library
// is gone) shows no year; the source column is as wide as the sources in
// view need, within two fifths of the list.
TEST(MostOccurrenceCtrl, AnUnknownYearShowsNothingAndTheSourceColumnFitsItsTexts) {
  Fixture f({{0, 10, u"World English Bible", u"Genesis", 9999, 0, 0, 5},
             {1, 11, u"King James Version", u"Exodus", 0, 0, 0, 4},
             {2, 12, u"a", u"Psalms", 1611, 0, 0, 3}});
  EXPECT_EQ(f.Cell(0, 2), u"");
  EXPECT_EQ(f.Cell(1, 2), u"");
  EXPECT_EQ(f.Cell(2, 2), u"1611");
  EXPECT_EQ(f.Cell(0, 0), u"World English Bible");
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(f.ctrl.GetListCtrl().GetFont());
  int32_t width = 0;
  int32_t height = 0;
  measure.GetTextExtentPoint(u"World English Bible", width, height);
  const int32_t column = f.ctrl.GetListCtrl().GetColumnWidth(0);
  EXPECT_GT(column, width);
  EXPECT_LE(column, 400 * 2 / 5);
  // Column 1 still takes the rest.
  const sgctls::CSGVirtualListCtrl& list = f.ctrl.GetListCtrl();
  EXPECT_EQ(list.GetColumnWidth(1),
            400 - column - list.GetColumnWidth(2) - list.GetColumnWidth(3) - 4);
}

TEST(MostOccurrenceCtrlDisplay, TheSortedListOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f(SixItems(), true);
    platform::ShowWindow(f.ctrl.GetHandle(), platform::kSwShow);
    f.ClickHeader(0);
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.parent.GetHandle());
    testsupport::SaveSurface("mostoccurrencectrl-sorted", shown);
    ASSERT_EQ(shown.width, 400u);
    // The header row differs from the white rows below it.
    EXPECT_NE(shown.At(200, 3) | 0xFF000000, shown.At(200, 290) | 0xFF000000);
  }
}

}  // namespace
}  // namespace mostoccurrencectrl_test
}  // namespace urectls
