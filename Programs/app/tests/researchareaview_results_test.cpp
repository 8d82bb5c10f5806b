// The research area view's result navigation over categorized hits: a row
// opened in the document editor at its first hit with its hits marked,
// "next" and "previous" through the hits (a run at one place counting once)
// and on to the neighbouring rows, the number field following, numbers that
// name no hit refused; the ranked list's rows selected and opened; and the
// same on the test display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/tests/facadefixture.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbrowser/model/textlink.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "guiwindow/testdisplay.h"
#include "libraryviewfakes.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "searchoccurrencefakes.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace researchareaview_results_test {
namespace {

using occurrencefakes::CFakeOccurrences;
using Hits = CResearchAreaView::Hits;

// What the document editor was asked to show: the reference, the start,
// and the search hits marked.
struct SOpened {
  int32_t publication;
  int32_t document;
  int32_t start;
  Hits marked;
};

// Editors recorded: the active editor shows what was opened last.
class CRecordingView : public CResearchAreaView {
 public:
  std::vector<SOpened> opened;
  std::vector<int32_t> revealed;
  // The results the active editor was asked to read: index, number and
  // position.
  std::vector<std::vector<int32_t>> read;
  int beeps = 0;

  ~CRecordingView() override { Dispose(); }

 protected:
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    auto* annotated =
        dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(input.Get());
    ASSERT_NE(annotated, nullptr);
    const ure::CDocumentTextReference reference = annotated->GetDocumentReference();
    SOpened record{
        reference.GetPublication(), reference.GetDocument(), reference.GetTextStart(), {}};
    const auto model = annotated->GetAnnotationModel();
    ASSERT_NE(model.Get(), nullptr);
    for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
      EXPECT_EQ(at->second.first->GetType(), ureappframework::kSearchAnnotationType);
      record.marked.emplace_back(at->second.second->GetOffset(), at->second.second->GetLength());
    }
    std::sort(record.marked.begin(), record.marked.end());
    opened.push_back(record);
  }
  ure::CDocumentReference GetActiveEditorDocumentReference() override {
    if (opened.empty()) return ure::CDocumentReference(-1, -1);
    return ure::CDocumentReference(opened.back().document, opened.back().publication);
  }
  bool HoldsPublication(const ure::CDocumentReference& reference) override {
    return reference.GetPublication() >= 0;
  }
  void RevealInActiveEditor(int32_t, int32_t, int32_t position) override {
    revealed.push_back(position);
  }
  void ReadResultInActiveEditor(int32_t index, int32_t number, int32_t position) override {
    read.push_back({index, number, position});
  }
  void Beep() override { ++beeps; }
  void ShowNavigationDocument(const ure::CDocumentTextReference& reference) override {
    navigated.push_back(reference);
  }

 public:
  std::vector<ure::CDocumentTextReference> navigated;
};

struct Fixture {
  Fixture() : occurrences(new CFakeOccurrences) {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 400, 600}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    // Hits at 10, 10 and 40 in A, at 5 in B.
    const int32_t section = occurrences->tree.AddSection(-1, u"Bibeln");
    occurrences->tree.AddPublication(section, 0, u"Bibel", 0, {{u"A", u"1-2"}, {u"B", u"3-4"}});
    occurrences->hits[{0, 0}] = {{10, 12}, {10, 13}, {40, 45}};
    occurrences->hits[{0, 1}] = {{5, 6}};
    view.CreatePartControl(&composite);
    view.Size(sggui::CSize(400, 600));
    const uint32_t buttons[] = {30021, 0, 30059, CPublicationNavigationToolBar::kNumberFieldCommand,
                                30058};
    view.GetListToolBar().SetButtons(buttons);
    // As the search run leaves the view after a search with hits.
    view.GetSearchList().SetOccurrenceSupplier(
        {}, occurrences.DynamicCast<ureapputil::ILibraryViewOccurrenceSupplier>());
    view.SetResultSearchType(0);
    view.SetSearchFoundHits(true);
    view.ShowResultGroup(0);
    // Down to the documents, then A opened.
    view.GetSearchList().EnterRow(0, false, true);
    view.GetSearchList().EnterRow(0, false, true);
    view.GetSearchList().EnterRow(0, false, true);
  }
  ~Fixture() {
    view.Dispose();
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  std::u16string Number() { return view.GetListToolBar().GetEdit().GetText(); }
  void EnterNumber(const std::u16string& pasted) {
    CPublicationNavigationToolBar::CAccessibleNavigationEdit& field =
        view.GetListToolBar().GetEdit();
    field.SetText(u"");
    field.ReplaceSel(pasted);
    platform::SendMessage(field.GetHandle(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  }

  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
  sgutil::TMngPointer<CFakeOccurrences> occurrences;
  CRecordingView view;
};

TEST(ResearchAreaViewResults, AnOpenedRowShowsItsFirstHitWithItsHitsMarked) {
  Fixture f;
  ASSERT_EQ(f.view.opened.size(), 1u);
  const SOpened& a = f.view.opened[0];
  EXPECT_EQ(a.publication, 0);
  EXPECT_EQ(a.document, 0);
  EXPECT_EQ(a.start, 10);
  EXPECT_EQ(a.marked, (Hits{{10, 2}, {10, 3}, {40, 5}}));
  EXPECT_EQ(f.Number(), u"1");
  EXPECT_TRUE(f.view.HasSelectedResult());
  EXPECT_EQ(f.view.GetCurrentGroup(), 0);
  EXPECT_EQ(f.view.GetNavigationUnit(), CResearchAreaView::kUnitHit);
  EXPECT_EQ(f.view.GetListToolBar().GetLabelText(), u"Ergebnis:");

  // Up from the documents: no result shown any more; to the top.
  ASSERT_TRUE(f.view.CanGoToTopLevel());
  EXPECT_TRUE(f.view.GoUpOneLevel());
  EXPECT_FALSE(f.view.HasSelectedResult());
  EXPECT_EQ(f.Number(), u"");
  EXPECT_TRUE(f.view.GoTopLevel());
  EXPECT_FALSE(f.view.CanGoToTopLevel());
  EXPECT_FALSE(f.view.GoUpOneLevel());
  EXPECT_EQ(f.view.GetSearchList().GetListCtrl().GetItemCount(), 1);
}

TEST(ResearchAreaViewResults, ChoosingTheSearchResultsAgainTakesTheListToItsTop) {
  Fixture f;
  ASSERT_TRUE(f.view.CanGoToTopLevel());
  ASSERT_TRUE(f.view.GetGroupsCtrl().SelectGroupByKey(0));
  EXPECT_FALSE(f.view.CanGoToTopLevel());
  EXPECT_EQ(f.view.GetSearchList().GetListCtrl().GetItemCount(), 1);
  EXPECT_EQ(platform::GetFocus(), f.view.GetSearchList().GetListCtrl().GetHandle());
  EXPECT_FALSE(f.view.HasSelectedResult());
}

TEST(ResearchAreaViewResults, NextAndPreviousStepThroughTheHitsAndTheRows) {
  Fixture f;
  // Next: past the second hit at 10 to 40, then on to B's first hit.
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40}));
  EXPECT_EQ(f.Number(), u"3");
  f.view.GoToNextOrPreviousItem(true);
  ASSERT_EQ(f.view.opened.size(), 2u);
  EXPECT_EQ(f.view.opened[1].document, 1);
  EXPECT_EQ(f.view.opened[1].start, 5);
  EXPECT_EQ(f.view.opened[1].marked, (Hits{{5, 1}}));
  EXPECT_EQ(f.Number(), u"1");
  // Previous: back to A's last place.
  f.view.GoToNextOrPreviousItem(false);
  ASSERT_EQ(f.view.opened.size(), 3u);
  EXPECT_EQ(f.view.opened[2].document, 0);
  EXPECT_EQ(f.view.opened[2].start, 40);
  EXPECT_EQ(f.Number(), u"3");
  // Previous from 40: the first hit of the run at 10.
  f.view.GoToNextOrPreviousItem(false);
  EXPECT_EQ(f.view.revealed.back(), 10);
  EXPECT_EQ(f.Number(), u"1");
  // Nothing before A: a beep, nothing opened.
  f.view.GoToNextOrPreviousItem(false);
  EXPECT_EQ(f.view.beeps, 1);
  EXPECT_EQ(f.view.opened.size(), 3u);
  // Results cleared: nothing to step through.
  f.view.ResetResultNavigation();
  EXPECT_TRUE(f.view.GetSelectedHits().empty());
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.beeps, 2);
  EXPECT_EQ(f.view.opened.size(), 3u);
}

// "+" and "-" typed in the list step through the hits, as the tool bar's
// buttons do; typed in the search field they are text.
TEST(ResearchAreaViewResults, PlusAndMinusTypedInTheListStepThroughTheHits) {
  Fixture f;
  const auto type = [](platform::WindowHandle window, char16_t character) {
    platform::PostMessage(window, platform::kWmChar, character, 0);
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  };
  const platform::WindowHandle list = f.view.GetSearchList().GetListCtrl().GetHandle();
  platform::SetFocus(list);
  type(list, u'+');
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40}));
  EXPECT_EQ(f.Number(), u"3");
  type(list, u'-');
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40, 10}));
  EXPECT_EQ(f.Number(), u"1");
  // Other characters are the list's own.
  type(list, u'x');
  EXPECT_EQ(f.view.revealed.size(), 2u);
  const platform::WindowHandle field = f.view.GetSearchBar().GetCombo().GetHandle();
  platform::SetFocus(field);
  type(platform::GetFocus(), u'+');
  EXPECT_EQ(f.view.revealed.size(), 2u);
  EXPECT_EQ(f.Number(), u"1");
}

TEST(ResearchAreaViewResults, ANumberThatNamesNoHitBeepsAndKeepsTheFieldFocused) {
  Fixture f;
  f.EnterNumber(u"3");
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40}));
  EXPECT_EQ(f.view.beeps, 0);
  for (const std::u16string& number :
       {std::u16string(u"7"), std::u16string(u"123456789012"), std::u16string(u"0")}) {
    SCOPED_TRACE(std::string(number.begin(), number.end()));
    const int beeps = f.view.beeps;
    platform::SetFocus(f.view.GetSearchList().GetListCtrl().GetHandle());
    f.EnterNumber(number);
    EXPECT_EQ(f.view.beeps, beeps + 1);
    EXPECT_EQ(platform::GetFocus(), f.view.GetListToolBar().GetEdit().GetHandle());
  }
  EXPECT_EQ(f.view.opened.size(), 1u);
}

TEST(ResearchAreaViewResults, ANumberEnteredWithNoResultShownIsIgnored) {
  Fixture f;
  // Up from the documents: the tool bar shows no result.
  ASSERT_TRUE(f.view.GoUpOneLevel());
  ASSERT_FALSE(f.view.HasSelectedResult());
  const size_t opened = f.view.opened.size();
  for (const std::u16string& number : {std::u16string(u"2"), std::u16string(u"7")}) {
    SCOPED_TRACE(std::string(number.begin(), number.end()));
    f.EnterNumber(number);
    EXPECT_EQ(f.view.beeps, 0);
    EXPECT_TRUE(f.view.revealed.empty());
    EXPECT_EQ(f.view.opened.size(), opened);
    EXPECT_FALSE(f.view.HasSelectedResult());
  }
}

TEST(ResearchAreaViewResults, TheResultTabChosenIsTheListThatTheNavigationFollows) {
  Fixture f;
  const auto visible = [](const sgctls::controls::CControl& control) {
    return platform::IsWindowVisible(control.GetHandle());
  };
  // The ranked form chosen: its list keeps its place when the view is laid
  // out again, and "next" no longer walks the categorized hits.
  f.view.GetResultTabs().SelectTab(0);
  EXPECT_EQ(f.view.GetResultSearchType(), 1);
  f.view.Size(sggui::CSize(400, 580));
  EXPECT_TRUE(visible(f.view.GetMostOccurrenceList()));
  EXPECT_FALSE(visible(f.view.GetSearchList()));
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_TRUE(f.view.revealed.empty());
  // Back to the categorized form: its hits again.
  f.view.GetResultTabs().SelectTab(1);
  EXPECT_EQ(f.view.GetResultSearchType(), 0);
  f.view.Size(sggui::CSize(400, 600));
  EXPECT_TRUE(visible(f.view.GetSearchList()));
  EXPECT_FALSE(visible(f.view.GetMostOccurrenceList()));
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40}));
}

// A position in a generated document names the item that starts last at
// or before it; the hit lists have no such items.
TEST(ResearchAreaViewResults, APositionInAGeneratedDocumentNamesTheItemBeforeIt) {
  Fixture f;
  int32_t index = -7;
  EXPECT_FALSE(f.view.GetResultIndexAtPosition(40, index));
  f.view.ShowResultGroup(1);
  f.view.SetGeneratedItemStarts(1, {10, 30, 50});
  const std::pair<int32_t, int32_t> cases[] = {{5, -1}, {10, 0}, {29, 0},  {30, 1},
                                               {49, 1}, {50, 2}, {9999, 2}};
  for (const auto& [position, expected] : cases) {
    SCOPED_TRACE(position);
    index = -7;
    const bool found = f.view.GetResultIndexAtPosition(position, index);
    EXPECT_EQ(found ? index : -1, expected);
  }
}

// A link chosen in the references or topics document makes the item it
// lies in the group's shown item; in the citations group a link counts only
// where the citations document's index finds a citation, and the hit
// lists keep no shown item.
TEST(ResearchAreaViewResults, AChosenLinkMakesItsItemTheShownItemOfTheGroup) {
  Fixture f;
  struct SCase {
    int32_t group;
    uint32_t linkStart;
    int32_t shown;
  };
  const SCase cases[] = {{2, 35, 1},
                         {2, 5, -1},
                         {3, 50, 2},
                         {3, 12, 0},
                         // no citations document, so no index to find a citation in
                         {1, 35, -1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " at " << c.linkStart);
    f.view.ShowResultGroup(c.group);
    f.view.SetGeneratedItemStarts(c.group, {10, 30, 50});
    f.view.ResultLinkSelected(fenk::CTextLink(c.linkStart, c.linkStart + 4, 3, 0));
    EXPECT_EQ(f.view.GetShownGeneratedItem(c.group), c.shown);
  }
  f.view.ShowResultGroup(0);
  f.view.ResultLinkSelected(fenk::CTextLink(35, 39, 0, 0));
  // As the last cases left them.
  EXPECT_EQ(f.view.GetShownGeneratedItem(1), -1);
  EXPECT_EQ(f.view.GetShownGeneratedItem(2), -1);
  EXPECT_EQ(f.view.GetShownGeneratedItem(3), 0);
}

// The ranked hits count on the ranked list's own tool bar, whose number
// field takes the focus.
TEST(ResearchAreaViewResults, TheRankedHitsCountOnTheirOwnToolBar) {
  Fixture f;
  f.view.GetResultTabs().SelectTab(0);
  f.view.ShowResultGroup(0);
  EXPECT_EQ(f.view.GetMostOccurrenceToolBar().GetLabelText(), u"Ergebnis:");
  f.view.ActivateAndFocusToolBar();
  EXPECT_EQ(platform::GetFocus(), f.view.GetMostOccurrenceToolBar().GetEdit().GetHandle());
}

// A library document's items are its chapters, else its pages: the list's
// tool bar names the unit, "next" walks them in the editor and a document
// without either is one item.
// A row of the ranked list tells the view about its document as the list
// does: selected, opened, or to be shown among all publications.
void NotifyRankedRow(Fixture& f, int32_t code, int32_t document,
                     const std::vector<std::pair<int32_t, int32_t>>& hits) {
  CResearchAreaMostOccurrenceCtrl& list = f.view.GetMostOccurrenceList();
  CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications record;
  record.hdr.from = list.GetHandle();
  record.hdr.idFrom = static_cast<uintptr_t>(CResearchAreaView::kMostOccurrenceListId);
  record.hdr.code = code;
  record.publication = 0;
  record.documentNumber = document;
  record.hits = hits;
  platform::SendMessage(f.composite.GetHWND(), platform::kWmNotify, record.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&record));
}

TEST(ResearchAreaViewResults, ARankedRowSelectedOrOpenedShowsItsDocumentAtItsFirstHit) {
  Fixture f;
  using Ranked = CResearchAreaMostOccurrenceCtrl;
  const auto number = [&] { return f.view.GetMostOccurrenceToolBar().GetEdit().GetText(); };
  // While the categorized hits are in use, the ranked list's rows leave them be.
  NotifyRankedRow(f, Ranked::kSelectedCode, 1, {{20, 3}});
  EXPECT_EQ(f.view.GetSelectedHits(), (Hits{{10, 2}, {10, 3}, {40, 5}}));

  f.view.GetResultTabs().SelectTab(0);
  f.view.ShowResultGroup(0);
  const size_t opened = f.view.opened.size();
  // Selected: the number and the hits follow the row, no editor opens.
  NotifyRankedRow(f, Ranked::kSelectedCode, 1, {{20, 3}, {20, 4}, {70, 2}});
  EXPECT_EQ(f.view.opened.size(), opened);
  EXPECT_EQ(number(), u"1");
  EXPECT_TRUE(f.view.HasSelectedResult());
  EXPECT_EQ(f.view.GetSelectedHits(), (Hits{{20, 3}, {20, 4}, {70, 2}}));
  // Opened: the document at its first hit with its hits marked; "next"
  // goes on through them.
  NotifyRankedRow(f, Ranked::kActivatedCode, 1, {{20, 3}, {20, 4}, {70, 2}});
  ASSERT_EQ(f.view.opened.size(), opened + 1);
  EXPECT_EQ(f.view.opened.back().publication, 0);
  EXPECT_EQ(f.view.opened.back().document, 1);
  EXPECT_EQ(f.view.opened.back().start, 20);
  EXPECT_EQ(f.view.opened.back().marked, (Hits{{20, 3}, {20, 4}, {70, 2}}));
  EXPECT_EQ(number(), u"1");
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{70}));
  EXPECT_EQ(number(), u"3");
  // Another row opened while this document is shown opens that one.
  NotifyRankedRow(f, Ranked::kActivatedCode, 0, {{10, 2}});
  ASSERT_EQ(f.view.opened.size(), opened + 2);
  EXPECT_EQ(f.view.opened.back().document, 0);
  EXPECT_EQ(f.view.opened.back().start, 10);
  EXPECT_EQ(number(), u"1");
  // A row without a document changes nothing.
  NotifyRankedRow(f, Ranked::kActivatedCode, -1, {{5, 1}});
  EXPECT_EQ(f.view.opened.size(), opened + 2);
  EXPECT_EQ(f.view.beeps, 0);

  // Shown among all publications: the all-publications browser is asked
  // for the document once the message is done, and no editor opens.
  NotifyRankedRow(f, Ranked::kOpenInAllPublicationsCode, 1, {{20, 3}});
  EXPECT_TRUE(f.view.navigated.empty());
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(f.view.navigated.size(), 1u);
  EXPECT_EQ(f.view.navigated[0].GetPublication(), 0);
  EXPECT_EQ(f.view.navigated[0].GetDocument(), 1);
  EXPECT_EQ(f.view.opened.size(), opened + 2);
}

// Ranked rows of publication 0: document 1 with hits at 20, 20 and 70
// first, then document 0 with one hit at 8.
class CRankedRows : public ureapputil::IMostOccurrenceSupplier {
 public:
  void Clear() override {}
  int32_t GetCount() override { return static_cast<int32_t>(rows.size()); }
  void GetItem(int32_t item, int32_t& publication, int32_t& document, int32_t& count,
               int32_t& month, int32_t& day, int32_t& year, fenk::CFENKString& category,
               fenk::CFENKString& citation, fenk::CFENKString& symbol,
               fenk::CFENKString& title) override {
    GetDocument(item, publication, document, count);
    month = 13;
    day = 32;
    year = 9999;
    category.clear();
    citation = symbol = title = fenk::CFENKString(document == 0 ? u"A" : u"B");
  }
  void GetDocument(int32_t item, int32_t& publication, int32_t& document, int32_t& count) override {
    publication = 0;
    document = rows.at(static_cast<size_t>(item)).first;
    count = static_cast<int32_t>(rows.at(static_cast<size_t>(item)).second.size());
  }
  bool GetHit(int32_t, int32_t document, int32_t hit, int32_t& start, int32_t& length) override {
    for (const auto& [row, hits] : rows) {
      if (row != document || hit < 0 || static_cast<size_t>(hit) >= hits.size()) continue;
      start = static_cast<int32_t>(hits[static_cast<size_t>(hit)].first);
      length = static_cast<int32_t>(hits[static_cast<size_t>(hit)].second);
      return true;
    }
    return false;
  }
  std::vector<std::pair<int32_t, Hits>> rows{{1, {{20, 3}, {20, 4}, {70, 2}}}, {0, {{8, 1}}}};
};

// Each result tab's list brings its band, its tool bar and its own
// selected hits; "next" and "previous" go on through the ranked list's
// rows as through the categorized list's.
TEST(ResearchAreaViewResults, EachResultTabsListIsSteppedThroughWithItsOwnHitsAndRows) {
  // The ranked rows' texts are shown through the text services.
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  Fixture f;
  CRankedRows ranked;
  CResearchAreaMostOccurrenceCtrl& list = f.view.GetMostOccurrenceList();
  list.SetSupplier(&ranked);
  list.SetContents(sgutil::TMngPointer<ure::ILibrary>(), {});
  const auto visible = [](const sgctls::controls::CControl& control) {
    return platform::IsWindowVisible(control.GetHandle());
  };
  const auto number = [&] { return f.view.GetMostOccurrenceToolBar().GetEdit().GetText(); };
  // The editor opened last, once more than before.
  const auto opens = [&](size_t count, int32_t document, int32_t start, const Hits& marked) {
    ASSERT_EQ(f.view.opened.size(), count);
    EXPECT_EQ(f.view.opened.back().document, document);
    EXPECT_EQ(f.view.opened.back().start, start);
    EXPECT_EQ(f.view.opened.back().marked, marked);
  };

  f.view.GetResultTabs().SelectTab(0);
  EXPECT_TRUE(visible(f.view.GetMostOccurrenceToolBar()));
  EXPECT_FALSE(visible(f.view.GetListToolBar()));
  EXPECT_EQ(f.view.GetMostOccurrenceToolBar().GetLabelText(), u"Ergebnis:");
  EXPECT_EQ(f.view.GetSelectedHits(), (Hits{{20, 3}, {20, 4}, {70, 2}}));
  EXPECT_EQ(number(), u"1");
  // The selected row opens at its first hit, then its next place, then
  // the next row.
  f.view.GoToNextOrPreviousItem(true);
  opens(2, 1, 20, {{20, 3}, {20, 4}, {70, 2}});
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed.back(), 70);
  EXPECT_EQ(number(), u"3");
  f.view.GoToNextOrPreviousItem(true);
  opens(3, 0, 8, {{8, 1}});
  EXPECT_EQ(number(), u"1");
  // Past the last row a beep; back to the first row's last place.
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.beeps, 1);
  f.view.GoToNextOrPreviousItem(false);
  opens(4, 1, 70, {{20, 3}, {20, 4}, {70, 2}});
  EXPECT_EQ(number(), u"3");

  // The categorized tab: its own row's hits again, counted on its bar.
  f.view.GetResultTabs().SelectTab(1);
  EXPECT_TRUE(visible(f.view.GetListToolBar()));
  EXPECT_FALSE(visible(f.view.GetMostOccurrenceToolBar()));
  EXPECT_EQ(f.view.GetSelectedHits(), (Hits{{10, 2}, {10, 3}, {40, 5}}));
  EXPECT_EQ(f.Number(), u"1");
  f.view.GoToNextOrPreviousItem(true);
  opens(5, 0, 10, {{10, 2}, {10, 3}, {40, 5}});
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed.back(), 40);
  EXPECT_EQ(f.view.beeps, 1);
}

TEST(ResearchAreaViewResults, ALibraryDocumentIsWalkedByItsChaptersOrPages) {
  // Pages at 0, 100 and 200 (document 3); chapters at 8 and 60 (document 4).
  class CIndex : public compositefixtures::CMemoryIndex {
   public:
    CIndex(compositefixtures::SIndexData data, std::vector<int32_t> chapters)
        : CMemoryIndex(std::move(data)), m_chapters(std::move(chapters)) {}
    bool HasChapters() override { return !m_chapters.empty(); }
    uint32_t GetChapterCount() override { return static_cast<uint32_t>(m_chapters.size()); }
    void GetChapter(CChapterInfo& chapter, uint32_t index) override {
      chapter = CChapterInfo(static_cast<int32_t>(index), static_cast<int32_t>(index) + 1, 0, 0,
                             m_chapters.at(index), 10, 0, 0, 0, 0);
    }

   private:
    std::vector<int32_t> m_chapters;
  };
  class CLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
   public:
    CLibrary() : CFakeViewLibrary({}, {}) {}
    uint32_t GetThemeCount() override { return 0; }
    uint32_t GetViewCount() override { return 0; }
    uint32_t GetEntryCount() override { return 0; }
  };
  sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects(
      new ureappframework::content_fakes::CObjects);
  objects->library.Reset(new CLibrary);
  compositefixtures::SIndexData pages;
  pages.pages = {{1, 0, 100}, {2, 100, 100}, {3, 200, 50}};
  objects->documents[3] = {{}, sgutil::TMngPointer<ure::IDocumentIndex>(new CIndex(pages, {}))};
  objects->documents[4] = {{}, sgutil::TMngPointer<ure::IDocumentIndex>(new CIndex({}, {8, 60}))};

  Fixture f;
  f.view.SetResearchObjects(objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
  const auto number = [&] { return f.view.GetListToolBar().GetEdit().GetText(); };
  f.view.ShowInAllPublications(ure::CDocumentReference(3, 0), true);
  EXPECT_EQ(f.view.GetListToolBar().GetLabelText(), u"Seite:");
  EXPECT_EQ(number(), u"1");
  // The first "next" opens the document at its first page, then the pages.
  const size_t opened = f.view.opened.size();
  f.view.revealed.clear();
  f.view.GoToNextOrPreviousItem(true);
  ASSERT_EQ(f.view.opened.size(), opened + 1);
  EXPECT_EQ(f.view.opened.back().document, 3);
  EXPECT_EQ(f.view.opened.back().start, 0);
  f.view.GoToNextOrPreviousItem(true);
  f.view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{100, 200}));
  EXPECT_EQ(number(), u"3");
  f.view.GoToNextOrPreviousItem(false);
  EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{100, 200, 100}));
  EXPECT_EQ(number(), u"2");

  f.view.ShowInAllPublications(ure::CDocumentReference(4, 0), true);
  EXPECT_EQ(f.view.GetListToolBar().GetLabelText(), u"Kapitel im Dokument:");
  EXPECT_EQ(number(), u"1");

  // No index: the document is its one item, at its start.
  f.view.ShowInAllPublications(ure::CDocumentReference(5, 0), true);
  EXPECT_EQ(number(), u"1");
  EXPECT_EQ(f.view.beeps, 0);
}

TEST(ResearchAreaViewResults, TheGroupOfAllPublicationsCountsPagesOnTheListsToolBar) {
  Fixture f;
  f.view.ActivateAndFocusToolBar();
  EXPECT_EQ(platform::GetFocus(), f.view.GetListToolBar().GetEdit().GetHandle());
  f.view.ShowInAllPublications(ure::CDocumentReference(3, 0), true);
  EXPECT_EQ(f.view.GetCurrentGroup(), CResearchAreaView::kAllPublications);
  EXPECT_EQ(f.view.GetCurrentListDocument().GetDocument(), 3);
  EXPECT_EQ(f.view.GetNavigationUnit(), CResearchAreaView::kUnitPage);
  EXPECT_EQ(f.view.GetListToolBar().GetLabelText(), u"Seite:");
  EXPECT_EQ(f.Number(), u"1");
  EXPECT_TRUE(platform::IsWindowVisible(f.view.GetPublicationList().GetHandle()));
  EXPECT_FALSE(platform::IsWindowVisible(f.view.GetSearchList().GetHandle()));
  EXPECT_EQ(platform::GetFocus(), f.view.GetPublicationList().GetListCtrl().GetHandle());
  // Back to the hits: the categorized list with its cursor's number.
  f.view.ShowResultGroup(0);
  EXPECT_TRUE(platform::IsWindowVisible(f.view.GetSearchList().GetHandle()));
  EXPECT_EQ(f.view.GetListToolBar().GetLabelText(), u"Ergebnis:");
  EXPECT_EQ(f.Number(), u"1");
}

// A result opened in the editor is read there when the user reads
// automatically; one revealed in the editor reads through the reveal.
class ResearchAreaViewResultsReading : public apptest::FacadeTest {};

TEST_F(ResearchAreaViewResultsReading, AResultOpenedInTheEditorIsReadOnlyWhenReadingAutomatically) {
  facade.SetAccessibilityEnabled(true);
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "reading automatically" : "not reading automatically");
    facade.SetReadingAutomaticallyEnabled(automatic);
    // The fixture opens A at its first hit, result 1 at 10.
    Fixture f;
    ASSERT_EQ(f.view.opened.size(), 1u);
    EXPECT_EQ(f.view.read, automatic ? (std::vector<std::vector<int32_t>>{{0, 1, 10}})
                                     : std::vector<std::vector<int32_t>>{});
    f.view.GoToNextOrPreviousItem(true);
    EXPECT_EQ(f.view.revealed, (std::vector<int32_t>{40}));
    EXPECT_EQ(f.view.read.size(), automatic ? 1u : 0u);
  }
}

TEST(ResearchAreaViewResultsDisplay, TheHitListAndTheNumberOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f;
    f.view.GoToNextOrPreviousItem(true);
    appframework::CDisplay::GetDefault()->DispatchPending();
    EXPECT_TRUE(platform::IsWindowVisible(f.view.GetSearchList().GetHandle()));
    EXPECT_TRUE(platform::IsWindowVisible(f.view.GetListToolBar().GetHandle()));
    EXPECT_EQ(f.Number(), u"3");
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.top);
    testsupport::SaveSurface("researcharea-results", shown);
    ASSERT_EQ(shown.height, 600u);
  }
}

}  // namespace
}  // namespace researchareaview_results_test
