// The categorized hit list over a small occurrence tree: its columns per
// level, the hits it reports with a selected or opened row, sorting by a
// column (and a key build that a new search ends), type-to-find, and the
// spoken rows of a navigation list and of the hit list itself.

#include "app/navigation/publicationnavigationsearchlistctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/classicoccurrencesspeakableitemiterator.h"
#include "app/navigation/publicationnavigationspeakableitemiterator.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "searchoccurrencefakes.h"
#include "sgctls/progressdialog.h"

namespace publicationnavigationsearchlistctrl_test {
namespace {

using occurrencefakes::CFakeOccurrences;
using Record = CPublicationNavigationSearchListCtrl::SSearchNavigationDocument;
using Hits = CPublicationNavigationSearchListCtrl::Hits;

constexpr int32_t kCtrlId = 2005;

sgctls::controls::SDialogTemplate ProgressTemplate() {
  sgctls::controls::SDialogTemplate result;
  result.width = 240;
  result.height = 100;
  result.items = {{sgctls::controls::EDialogItemKind::kStaticText, 1001, {8, 8, 232, 24}, u""},
                  {sgctls::controls::EDialogItemKind::kProgressBar, 1149, {8, 30, 232, 46}, u""},
                  {sgctls::controls::EDialogItemKind::kButton,
                   sgctls::controls::kIdCancel,
                   {90, 60, 150, 84},
                   u"Abbrechen"}};
  return result;
}

// Calls back at every cancel check of the key build.
class CCallingDialog : public sgctls::CSGProgressDialog {
 public:
  CCallingDialog(platform::WindowHandle parent, std::function<void(int)> onCheck)
      : CSGProgressDialog(ProgressTemplate(), u"Bitte warten...", u"", 0, 1149, 1001, parent,
                          kNormalMode),
        m_onCheck(std::move(onCheck)) {}
  bool IsCancelled() override {
    if (m_onCheck) m_onCheck(++m_checks);
    return CSGProgressDialog::IsCancelled();
  }

 private:
  std::function<void(int)> m_onCheck;
  int m_checks = 0;
};

// Plain Unicode texts, ASCII digits, code order; beeps counted.
class CTestSearchList : public CPublicationNavigationSearchListCtrl {
 public:
  std::function<void(int)> onCheck;
  int beeps = 0;

 protected:
  std::u16string ToDisplayText(const fenk::CFENKString& text) override { return text; }
  fenk::CFENKString FromDisplayText(const std::u16string& text) override { return text; }
  fenk::CFENKString FormatNumber(int32_t value) override {
    const std::string digits = std::to_string(value);
    return fenk::CFENKString(digits.begin(), digits.end());
  }
  int32_t ReadNumber(const fenk::CFENKString& text) override {
    int32_t value = 0;
    for (const char16_t c : text) {
      if (c < u'0' || c > u'9' || value > 100000) break;
      value = value * 10 + (c - u'0');
    }
    return value;
  }
  fenk::IStringCompare* GetCollation() override { return nullptr; }
  bool IsRightToLeft() override { return false; }
  void Beep() override { ++beeps; }
  std::unique_ptr<sgctls::CSGProgressDialog> MakeProgressDialog() override {
    return std::make_unique<CCallingDialog>(GetParentWindow(), onCheck);
  }
};

class CParent : public sgctls::controls::CControl {
 public:
  CParent() { CreateControl(0, platform::kWsPopup, {40, 30, 440, 330}, platform::kNoWindow, 0); }
  std::vector<Record> received;
  std::vector<Record> Received(int32_t code) const {
    std::vector<Record> result;
    for (const Record& record : received) {
      if (record.hdr.code == code) result.push_back(record);
    }
    return result;
  }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify && wParam == kCtrlId) {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      if (header->code == CPublicationNavigationListCtrl::kOpenDocumentCode ||
          header->code == CPublicationNavigationListCtrl::kSelectionChangedCode) {
        received.push_back(*reinterpret_cast<const Record*>(lParam));
      }
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// A section with a Bible (year 2001; three books with ranges and 2, 5 and
// 1 hits) and a commentary without a year (two documents without ranges).
sgutil::TMngPointer<CFakeOccurrences> FixtureOccurrences() {
  sgutil::TMngPointer<CFakeOccurrences> occurrences(new CFakeOccurrences);
  const int32_t section = occurrences->tree.AddSection(-1, u"Bibeln");
  occurrences->tree.AddPublication(
      section, 0, u"Bibel", 2001,
      {{u"Genesis", u"1-50"}, {u"Exodus", u"1-40"}, {u"Levitikus", u"1-27"}});
  occurrences->tree.AddPublication(section, 1, u"Kommentar", 0, {{u"Eins"}, {u"Zwei"}});
  occurrences->hits[{0, 0}] = {{10, 12}, {30, 35}};
  occurrences->hits[{0, 1}] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
  occurrences->hits[{0, 2}] = {{4, 9}};
  occurrences->hits[{1, 0}] = {{2, 3}};
  return occurrences;
}

struct Fixture {
  Fixture() : occurrences(FixtureOccurrences()) {
    CPublicationNavigationListCtrl::SCreateArgs args;
    args.rect = {0, 0, 400, 300};
    args.parent = parent.GetHandle();
    args.id = kCtrlId;
    EXPECT_TRUE(list.Create(args));
    list.SetOccurrenceSupplier(
        {}, occurrences.DynamicCast<ureapputil::ILibraryViewOccurrenceSupplier>());
  }
  platform::WindowHandle List() { return list.GetListCtrl().GetHandle(); }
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
  std::vector<std::u16string> Column(int32_t column) {
    std::vector<std::u16string> texts;
    for (int32_t row = 0; row < list.GetListCtrl().GetItemCount(); ++row)
      texts.push_back(Cell(row, column));
    return texts;
  }
  std::vector<std::u16string> Headers() {
    std::vector<std::u16string> titles;
    for (int32_t c = 0; c < list.GetListCtrl().GetColumnCount(); ++c) {
      titles.push_back(list.GetListCtrl().GetColumnTitle(c));
    }
    return titles;
  }
  int32_t Image(int32_t row) {
    sgctls::controls::LvItem item;
    item.mask = sgctls::controls::kLvifImage;
    item.item = row;
    list.GetDispInfo(item);
    return item.image;
  }
  void Select(int32_t row) {
    list.GetListCtrl().SetItemState(
        row, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
        sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
  }
  void ClickHeader(int32_t column) {
    int32_t x = 2;
    for (int32_t c = 0; c < column; ++c) x += list.GetListCtrl().GetColumnWidth(c);
    platform::SendMessage(List(), platform::kWmLButtonDown, 0,
                          sgctls::controls::LParamFromPoint({x, 3}));
    platform::SendMessage(List(), platform::kWmLButtonUp, 0,
                          sgctls::controls::LParamFromPoint({x, 3}));
  }
  // Into the Bible's books.
  void EnterBible() {
    list.EnterRow(0, false, true);
    list.EnterRow(0, false, true);
  }
  int32_t Find(const std::u16string& text) {
    sgctls::controls::LvFindInfo find;
    find.text = text.c_str();
    return list.FindItem(0, find);
  }

  CParent parent;
  sgutil::TMngPointer<CFakeOccurrences> occurrences;
  CTestSearchList list;
};

TEST(PublicationNavigationSearchList, EachLevelShowsItsTitlesSecondTextsAndCounts) {
  Fixture f;
  struct Level {
    std::vector<int32_t> path;
    std::vector<std::u16string> headers;
    std::vector<std::vector<std::u16string>> columns;
  };
  const Level levels[] = {
      // Sections: no second column, so sub-item 1 is the count.
      {{}, {u"Kategorie", u"Anzahl"}, {{u"Bibeln"}, {u"9"}}},
      {{0},
       {u"Bibeln", u"Jahr", u"Anzahl"},
       {{u"Bibel", u"Kommentar"}, {u"2001", u""}, {u"8", u"1"}}},
      {{0, 0},
       {u"Bibel", u"Bereich", u"Anzahl"},
       {{u"Genesis", u"Exodus", u"Levitikus"}, {u"1-50", u"1-40", u"1-27"}, {u"2", u"5", u"1"}}},
      {{0, 1}, {u"Kommentar", u"Anzahl"}, {{u"Eins", u"Zwei"}, {u"1", u"0"}}},
  };
  for (const Level& level : levels) {
    SCOPED_TRACE(level.path.size());
    f.list.GoToTopLevel();
    for (const int32_t row : level.path) f.list.EnterRow(row, false, true);
    EXPECT_EQ(f.Headers(), level.headers);
    for (size_t column = 0; column < level.columns.size(); ++column) {
      EXPECT_EQ(f.Column(static_cast<int32_t>(column)), level.columns[column]) << column;
    }
  }
  // Without a supplier: no rows and no columns.
  f.list.SetOccurrenceSupplier({}, {});
  EXPECT_EQ(f.list.GetListCtrl().GetItemCount(), 0);
  EXPECT_EQ(f.list.GetListCtrl().GetColumnCount(), 0);
}

TEST(PublicationNavigationSearchList, ASelectedOrOpenedRowReportsItsHitsOnce) {
  Fixture f;
  f.EnterBible();
  f.parent.received.clear();
  f.Select(1);
  f.Select(1);
  const std::vector<Record> selected =
      f.parent.Received(CPublicationNavigationListCtrl::kSelectionChangedCode);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].publication, 0);
  EXPECT_EQ(selected[0].document, 1);
  EXPECT_EQ(selected[0].hits, (Hits{{1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}}));
  Hits hits;
  ASSERT_TRUE(f.list.GetSelectedOccurrences(hits));
  EXPECT_EQ(hits.size(), 5u);

  // Opening a row: its hits as (start, length), its picture the visited one.
  EXPECT_EQ(f.Image(0), CPublicationNavigationSearchListCtrl::kDocumentImage);
  f.list.EnterRow(0, false, true);
  const std::vector<Record> opened =
      f.parent.Received(CPublicationNavigationListCtrl::kOpenDocumentCode);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].document, 0);
  EXPECT_EQ(opened[0].openDirectly, 0);
  EXPECT_EQ(opened[0].hits, (Hits{{10, 2}, {30, 5}}));
  EXPECT_EQ(f.Image(0), CPublicationNavigationSearchListCtrl::kVisitedDocumentImage);
  EXPECT_EQ(f.list.GetSelectionMark(), 0);
  // A row that is no document has no hits.
  f.list.GoUpOneLevel();
  EXPECT_FALSE(f.list.GetSelectedOccurrences(hits));
}

TEST(PublicationNavigationSearchList, AHitThatEndsBeforeItStartsHasNoLength) {
  Fixture f;
  // As a damaged index may answer: ends far below the starts, a negative
  // start.
  f.occurrences->hits[{0, 0}] = {{5, std::numeric_limits<int32_t>::min()}, {-3, 4}, {7, 2}, {8, 9}};
  f.EnterBible();
  f.Select(1);
  f.Select(0);
  Hits hits;
  ASSERT_TRUE(f.list.GetSelectedOccurrences(hits));
  EXPECT_EQ(hits, (Hits{{5, 0}, {7, 0}, {8, 1}}));
}

TEST(PublicationNavigationSearchList, AHeaderClickSortsAndTheSameHeaderAgainReverses) {
  Fixture f;
  f.EnterBible();
  f.Select(0);
  struct Click {
    int32_t column;
    std::vector<std::u16string> titles;
  };
  const Click clicks[] = {{2, {u"Levitikus", u"Genesis", u"Exodus"}},
                          {2, {u"Exodus", u"Genesis", u"Levitikus"}},
                          {0, {u"Exodus", u"Genesis", u"Levitikus"}},
                          {0, {u"Levitikus", u"Genesis", u"Exodus"}},
                          {1, {u"Levitikus", u"Exodus", u"Genesis"}}};
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.column);
    f.ClickHeader(click.column);
    EXPECT_EQ(f.Column(0), click.titles);
    // Genesis stays selected wherever it went.
    EXPECT_EQ(f.Cell(f.list.GetSelectionMark(), 0), u"Genesis");
  }
  EXPECT_TRUE(f.list.IsSorted());
  // Only the rows' first selection was reported.
  EXPECT_EQ(f.parent.Received(CPublicationNavigationListCtrl::kSelectionChangedCode).size(), 1u);
}

TEST(PublicationNavigationSearchList, ALevelWithAsManyRowsSortsByItsOwnTexts) {
  Fixture f;
  // Three publications, the first of them with three documents.
  sgutil::TMngPointer<CFakeOccurrences> occurrences(new CFakeOccurrences);
  const int32_t section = occurrences->tree.AddSection(-1, u"Bibeln");
  occurrences->tree.AddPublication(section, 0, u"Zeitschrift", 0,
                                   {{u"Genesis"}, {u"Exodus"}, {u"Levitikus"}});
  occurrences->tree.AddPublication(section, 1, u"Bibel", 0, {{u"Eins"}});
  occurrences->tree.AddPublication(section, 2, u"Kommentar", 0, {{u"Zwei"}});
  f.list.SetOccurrenceSupplier(
      {}, occurrences.DynamicCast<ureapputil::ILibraryViewOccurrenceSupplier>());
  f.list.EnterRow(0, false, true);
  f.list.EnterRow(0, false, true);
  f.list.SortByColumn(0);
  ASSERT_EQ(f.Column(0), (std::vector<std::u16string>{u"Exodus", u"Genesis", u"Levitikus"}));
  // Up to the publications: as many rows, sorted by their own titles.
  ASSERT_TRUE(f.list.GoUpOneLevel());
  f.list.SortByColumn(0);
  std::vector<std::u16string> expected{u"Bibel", u"Kommentar", u"Zeitschrift"};
  if (!f.list.IsAscending()) std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(f.Column(0), expected);
}

TEST(PublicationNavigationSearchList, ANewSearchDuringTheKeyBuildEndsTheBuild) {
  Fixture f;
  f.EnterBible();
  sgutil::TMngPointer<CFakeOccurrences> other = FixtureOccurrences();
  // The user starts another search while the dialog handles messages.
  f.list.onCheck = [&](int check) {
    if (check == 2) {
      f.list.SetOccurrenceSupplier({},
                                   other.DynamicCast<ureapputil::ILibraryViewOccurrenceSupplier>());
    }
  };
  f.ClickHeader(2);
  EXPECT_FALSE(f.list.IsSorted());
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Bibeln"}));
  EXPECT_EQ(f.list.GetListCtrl().GetSortArrowColumn(), -1);
  // The new rows sort as usual afterwards.
  f.list.onCheck = nullptr;
  f.list.EnterRow(0, false, true);
  f.ClickHeader(1);
  EXPECT_EQ(f.Column(0), (std::vector<std::u16string>{u"Bibel", u"Kommentar"}));
  EXPECT_TRUE(f.list.IsSorted());

  // The window goes while the dialog handles messages: the build ends
  // without touching it.
  f.list.onCheck = [&](int check) {
    if (check == 2) f.list.DestroyControl();
  };
  f.list.GoToTopLevel();
  f.list.SortByColumn(0);
  EXPECT_EQ(f.list.GetHandle(), platform::kNoWindow);
}

TEST(PublicationNavigationSearchList, TypeToFindWalksOnceRoundFromTheSelectedRow) {
  Fixture f;
  f.EnterBible();
  // Without a selection: the first row.
  EXPECT_EQ(f.Find(u"L"), 0);
  f.Select(0);
  struct Row {
    std::u16string typed;
    int32_t row;
  };
  // One letter looks past the selected row; more test it first.
  for (const Row& row : {Row{u"L", 2}, Row{u"G", 0}, Row{u"Ge", 0}, Row{u"Ex", 1}, Row{u"E", 1}}) {
    SCOPED_TRACE(std::string(row.typed.begin(), row.typed.end()));
    EXPECT_EQ(f.Find(row.typed), row.row);
  }
  EXPECT_EQ(f.list.beeps, 0);
  // No match: a beep, and the selected row stays the answer.
  EXPECT_EQ(f.Find(u"Zz"), 0);
  EXPECT_EQ(f.list.beeps, 1);
}

TEST(PublicationNavigationSpeakableItems, TheWalkStartsAtTheSelectionAndEndsAfterOneRound) {
  Fixture f;
  f.EnterBible();
  const auto walk = [&](CPublicationNavigationSpeakableItemIterator& items, int32_t limit) {
    std::vector<std::u16string> texts;
    while (items.HasNext() && static_cast<int32_t>(texts.size()) < limit) {
      items.Next();
      texts.push_back(items.GetCurrentItem());
    }
    return texts;
  };
  {
    // No row selected: from the first.
    CPublicationNavigationSpeakableItemIterator items(f.list, *f.occurrences);
    EXPECT_FALSE(items.HasPrevious());
    EXPECT_EQ(walk(items, 10),
              (std::vector<std::u16string>{u"item 1 of 3, Genesis, Bereich: 1-50",
                                           u"item 2 of 3, Exodus, Bereich: 1-40",
                                           u"item 3 of 3, Levitikus, Bereich: 1-27"}));
    std::u16string text;
    EXPECT_FALSE(items.GetAccessibleText(0, text));
  }
  f.Select(1);
  {
    CPublicationNavigationSpeakableItemIterator items(f.list, *f.occurrences);
    const std::vector<std::u16string> texts = walk(items, 10);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, 11), u"item 2 of 3");
    EXPECT_EQ(texts[2].substr(0, 11), u"item 1 of 3");
    std::u16string text;
    ASSERT_TRUE(items.GetAccessibleText(0, text));
    EXPECT_EQ(text, u"Publikationsnavigation list control, item 2 of 3, Exodus, Bereich: 1-40");
  }
  {
    // The list shrinks to one row during the walk: it ends all the same.
    CPublicationNavigationSpeakableItemIterator items(f.list, *f.occurrences);
    items.Next();
    f.list.GoToTopLevel();
    const std::vector<std::u16string> texts = walk(items, 10);
    EXPECT_LE(texts.size(), 2u);
    EXPECT_EQ(texts.back(), u"item 1 of 1, section: Bibeln, Anzahl: 9");
  }
  // An empty list says nothing.
  f.list.SetOccurrenceSupplier({}, {});
  CPublicationNavigationSpeakableItemIterator empty(f.list, *f.occurrences);
  EXPECT_FALSE(empty.HasNext());
}

// The hit list's own rows: kind, title and hit count, the list's
// announcement before the walk's first row only, and the same row
// description for the screen reader under the list's own name.
TEST(ClassicOccurrencesSpeakableItems, RowsSayKindTitleAndCountAndTheListAnswersTheScreenReader) {
  Fixture f;
  f.list.EnterRow(0, false, true);
  f.Select(1);
  CClassicOccurrencesSpeakableItemIterator items(f.list, *f.occurrences, true);
  std::vector<std::u16string> texts;
  while (items.HasNext() && texts.size() < 10) {
    items.Next();
    texts.push_back(items.GetCurrentItem());
  }
  EXPECT_EQ(texts,
            (std::vector<std::u16string>{
                u"results: categorized occurrences. item 2 of 2, publication: Kommentar, count: 1",
                u"item 1 of 2, publication: Bibel, count: 8"}));
  std::u16string text;
  ASSERT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSOk);
  EXPECT_EQ(
      text,
      u"Kategorisierte Ergebnisse list control, item 2 of 2, publication: Kommentar, count: 1");
  // Documents: the count, not the range the list shows beside the title.
  f.list.EnterRow(0, false, true);
  f.Select(1);
  ASSERT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSOk);
  EXPECT_EQ(text, u"Kategorisierte Ergebnisse list control, item 2 of 3, Exodus, count: 5");
  // A new search's rows are described by a listener of their own; with no
  // rows there is nothing to describe.
  f.list.SetOccurrenceSupplier({}, {});
  text = u"untouched";
  EXPECT_EQ(f.list.GetListCtrl().GetAccessibleDescription(0, text), sgctls::kSFalse);
  EXPECT_EQ(text, u"untouched");
  CClassicOccurrencesSpeakableItemIterator empty(f.list, *f.occurrences, true);
  EXPECT_FALSE(empty.HasNext());
  EXPECT_EQ(empty.GetItemText(0), u"There are no items available.");
}

}  // namespace
}  // namespace publicationnavigationsearchlistctrl_test
