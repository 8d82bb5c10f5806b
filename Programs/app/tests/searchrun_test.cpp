// The search bar and the research area's search run over a small fixture:
// a library of two publications where the word "liebe" has five hits in
// the first and two in the second, with the standard unit's Bible data and
// the Latin conversion tables. Enter runs the search and files the query
// in the history; nothing found beeps and gives the bar the focus; a query
// that is a Bible citation shows the citations; the history survives a
// restart, also in the 8-bit form, and keeps twelve entries; a history
// entry searches for the query stored with it; the word list replaces the
// part of the query it was opened on.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/researchareaview/researchareaview.h"
#include "app/search/publicationgroupsctrl.h"
#include "app/search/searchbarctrl.h"
#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/viewsite.h"
#include "appframework/tests/commandfakes.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/widgets/display.h"
#include "bibleindexwriter/bibleindexwriter.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/fontresources.h"
#include "fenkunit/systemfiles.h"
#include "libraryviewfakes.h"
#include "occurrencefakes.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "queryfakes/queryfakes.h"
#include "searchrunfakes.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/control.h"
#include "sgctls/iconbutton.h"
#include "sgctls/internal/historyvalue.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iquerycondition.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"
#include "ureapputil/views/locationsupplier.h"
#include "versefakes.h"

namespace searchrun_test {
namespace {

namespace controls = sgctls::controls;
using searchrunfakes::Codes;
using searchrunfakes::CSearchObjects;
using searchrunfakes::CSearchView;

constexpr char16_t kHistoryKey[] = u"SOFTWARE\\Quillan\\Test\\ResearchAreaView";

// A window for the view's composite, the FENK system with the Bible data
// and the conversion tables, and a registry of the test's own.
class SearchRunTest : public testenvironment::RegistrySandboxTest {
 protected:
  SearchRunTest() {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    m_standard.Unit().WriteStandardBibleFiles();
    fenksystem::StartConversionTables(m_standard, fenkunit::LatinConversionTables());
    m_top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600,
                                     platform::kNoWindow, 0, 0, nullptr);
    m_composite.Create(m_top, sggui::CRect{0, 0, 300, 500}, false, false,
                       platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  ~SearchRunTest() override {
    m_view.reset();
    if (platform::IsWindow(m_composite.GetHWND())) platform::DestroyWindow(m_composite.GetHWND());
    platform::DestroyWindow(m_top);
    fenksystem::CConversionFENKSystem::ReloadTables();
  }

  CSearchView& Start() {
    m_view = std::make_unique<CSearchView>();
    m_view->GetSearchBar().SetHistoryKey(kHistoryKey);
    m_view->GetSearchBar().SetWordListRunner(
        [this](const fenk::CFENKString& query, fenk::CFENKString& chosen) {
          wordLists.push_back(query);
          chosen = wordListAnswer;
          return !wordListAnswer.empty();
        });
    m_view->SetResearchObjects(m_objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
    m_view->CreatePartControl(&m_composite);
    return *m_view;
  }
  // A restart: the view and its bar go (the history is written), a new one
  // comes.
  CSearchView& Restart() {
    m_view.reset();
    return Start();
  }

  // What the user does: types into the field and presses Enter.
  void Enter(const std::u16string& text) {
    sgctls::CSGHistoryCombo& combo = m_view->GetSearchBar().GetCombo();
    platform::SetFocus(combo.GetHandle());
    combo.SetText(u"");
    combo.TypeText(text);
    platform::SendMessage(combo.GetHandle(), platform::kWmKeyDown, controls::kVkReturn, 0);
  }

  std::vector<std::u16string> History() {
    sgctls::CSGHistoryCombo& combo = m_view->GetSearchBar().GetCombo();
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < combo.GetEntryCount(); ++i) {
      std::u16string text;
      combo.GetEntryText(i, text);
      texts.push_back(text);
    }
    return texts;
  }

  // What the user's click on the arrow of the search button sends.
  static void PressTheButtonsArrow(CSearchBarCtrl& bar) {
    controls::NmHdr header;
    header.from = bar.GetButton().GetHandle();
    header.idFrom = CSearchBarCtrl::kButtonId;
    header.code = sgctls::kIconButtonDropDown;
    platform::SendMessage(bar.GetHandle(), platform::kWmNotify, CSearchBarCtrl::kButtonId,
                          reinterpret_cast<platform::LParam>(&header));
  }

  SResultGroup Group(int32_t key) {
    for (const SResultGroup& group : m_view->ResultGroups().GetGroups()) {
      if (group.key == key) return group;
    }
    ADD_FAILURE() << "no group " << key;
    return {};
  }

  fenksystem::CStandardFENKSystem m_standard;
  sgutil::TMngPointer<CSearchObjects> m_objects{new CSearchObjects};
  platform::WindowHandle m_top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite m_composite;
  std::unique_ptr<CSearchView> m_view;
  std::vector<fenk::CFENKString> wordLists;
  fenk::CFENKString wordListAnswer;
};

TEST_F(SearchRunTest, EnterSearchesAndFilesTheQueryNothingFoundBeepsAndFocusesTheBar) {
  CSearchView& view = Start();
  Enter(u"  liebe ");
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  ASSERT_NE(view.GetOccurrenceSupplier().Get(), nullptr);
  EXPECT_EQ(view.GetOccurrenceSupplier()->GetTotalOccurrenceCount(), 7);
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(Group(0).description, Codes("liebe"));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
  EXPECT_EQ(History(), std::vector<std::u16string>{u"liebe"});
  EXPECT_EQ(view.beeps, 0);
  EXPECT_TRUE(view.HasSearchHistory());
  // Both lists have the hits: the categorized list reads the word search's
  // rows, the ranked list one row per document (A, then B).
  EXPECT_EQ(view.GetSearchList().GetOccurrenceSupplier().Get(), view.GetOccurrenceSupplier().Get());
  EXPECT_EQ(view.GetMostOccurrenceList().GetItemCount(), 2);
  EXPECT_EQ(view.GetCurrentGroup(), 0);

  // Nothing found: one beep, the bar has the focus, the history stays.
  platform::SetFocus(view.GetPublicationList().GetHandle());
  Enter(u"xyzzy");
  EXPECT_EQ(view.GetCurrentQuery(), Codes("xyzzy"));
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(platform::GetFocus(), view.GetSearchBar().GetCombo().GetHandle());
  EXPECT_EQ(History(), std::vector<std::u16string>{u"liebe"});
  EXPECT_EQ(Group(0).count, 0);
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
  // The lists let go of the old hits.
  EXPECT_EQ(view.GetSearchList().GetOccurrenceSupplier().Get(), nullptr);
  EXPECT_EQ(view.GetMostOccurrenceList().GetItemCount(), 0);

  // Blanks alone search nothing and open nothing.
  const int searches = m_objects->liebe->librarian.searches;
  Enter(u"   ");
  EXPECT_EQ(m_objects->liebe->librarian.searches, searches);
  EXPECT_TRUE(wordLists.empty());
  EXPECT_EQ(view.beeps, 1);
}

TEST_F(SearchRunTest, AQueryThatIsABibleCitationShowsTheCitations) {
  CSearchView& view = Start();
  // Typed as the FENK text itself: the citation's punctuation is the
  // unit's own code.
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
  ASSERT_EQ(view.GetCitations().GetCitations().size(), 1u);
  EXPECT_TRUE(view.GetCitations().GetCitations()[0] == fenk::CBibleCitation(1, 3, 16));
  EXPECT_EQ(Group(1).count, 1);
  EXPECT_EQ(view.beeps, 0);
  EXPECT_EQ(History().size(), 1u);
  EXPECT_EQ(view.GetCurrentGroup(), 1);

  // Words and a citation: the query is no citation itself, so the words'
  // hits come first; the citation is counted beside them.
  view.SearchText(Codes("liebe Ge 3") + fenkunit::kLatinColon + Codes("16"));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(Group(1).count, 1);
}

// The fixture's library, which also finds the Bible's book document by its
// id.
class CWalkLibrary : public searchrunfakes::CLiebeLibrary {
 public:
  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override {
    if (language != 0 || documentId != 501) return false;
    reference = ure::CDocumentReference(501, 0);
    return true;
  }
};

// The research objects with a Bible of books 1 to 66 whose walk hands on
// the text of Genesis 3:16 from a book document of the collection.
class CWalkObjects : public CSearchObjects {
 public:
  CWalkObjects() {
    liebe.Reset(new CWalkLibrary);
    for (uint32_t book = 1; book <= 66; ++book) bible->books.push_back(book);
    bible->symbol = u"BI";
    bible->documents[0].Reset(
        new compositefixtures::CMemoryDocument(Codes("#16unto the woman he said")));
    bible->documentIds[0] = 501;
    collection->Add(0, 501, 0, bible->documents[0]);
    bible->script = {{fenk::CBibleCitation(1, 3, 16), {{{0, 0, 50, 0, 6}}}}};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<compositefixtures::CFakeBibleWalk> bible{
      new compositefixtures::CFakeBibleWalk};
};

// A query that is a Bible citation shows the Bible-citations browser with
// the citations document: its title and the verse's text.
TEST_F(SearchRunTest, ACitationQueryLoadsTheCitationsBrowserWithItsDocument) {
  // Composing asks for the scripts' default fonts: none here, the
  // browser's defaults then.
  fenkunit::ServeFontResources(m_standard.System().GetSession(),
                               std::make_shared<fenkunit::CScriptDefaultFontTables>(),
                               std::make_shared<fenkunit::CGlyphFontFiles>());
  fenk::CDefaultFontScriptMap::Reset();
  m_objects.Reset(new CWalkObjects);
  CSearchView& view = Start();
  view.Size(sggui::CSize(300, 500));
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
  ASSERT_EQ(view.GetCurrentGroup(), 1);
  CNavigationBrowser& browser = view.GetNavigationBrowser(1);
  ASSERT_TRUE(browser.IsDocumentOpen());
  EXPECT_TRUE(platform::IsWindowVisible(browser.GetHandle()));
  fenk::IBrowserDocument* document = browser.GetModel()->GetBrowserDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->GetProperties(), nullptr);
  EXPECT_EQ(document->GetProperties()->GetTitle(), fenk::UnicodeToFENK(u"Bibelstellen", 0, 1));
  std::u16string text(document->GetTextLength() / 2, u'\0');
  text.resize(document->ReadText(text.data(), static_cast<uint32_t>(text.size()),
                                 document->GetStartPosition()));
  EXPECT_NE(text.find(Codes("woman")), std::u16string::npos);
  EXPECT_TRUE(browser.IsOpenLinkOnSelection());
}

// A citation whose words also have hits: the citations group is the one
// chosen, in the control as in the pane, in either form of the hit list,
// and stays so once the messages waiting are handled and the user clicks
// into the citations.
TEST_F(SearchRunTest, ACitationWithWordHitsKeepsTheCitationsGroupChosen) {
  fenkunit::ServeFontResources(m_standard.System().GetSession(),
                               std::make_shared<fenkunit::CScriptDefaultFontTables>(),
                               std::make_shared<fenkunit::CGlyphFontFiles>());
  fenk::CDefaultFontScriptMap::Reset();
  const auto pump = [] {
    appframework::CDisplay::GetDefault()->DispatchPending();
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    appframework::CDisplay::GetDefault()->DispatchPending();
  };
  for (const int32_t searchType : {0, 1}) {
    SCOPED_TRACE(searchType);
    m_view.reset();
    m_objects.Reset(new CWalkObjects);
    m_objects->liebe->librarian.alsoFound = Codes("Ge");
    CSearchView& view = Start();
    view.searchType = searchType;
    view.Size(sggui::CSize(300, 500));
    view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
    pump();
    EXPECT_EQ(Group(0).count, 7);
    EXPECT_EQ(Group(1).count, 1);
    EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
    EXPECT_EQ(view.GetCurrentGroup(), 1);
    // The control has room for every row it shows, the chosen one
    // included, and the citations lie below it.
    const CPublicationGroupsCtrl& control = view.GetGroupsCtrl();
    platform::Rect groupsRect{};
    ASSERT_TRUE(platform::GetWindowRect(control.GetHandle(), groupsRect));
    const int32_t allTop = control.GetGroupAt(control.FindGroupIndex(4)).top;
    EXPECT_GT(control.GetGroupAt(control.FindGroupIndex(1)).top, 0);
    EXPECT_GE(groupsRect.bottom - groupsRect.top, allTop + CPublicationGroupsCtrl::kRowHeight);
    CNavigationBrowser& browser = view.GetNavigationBrowser(1);
    ASSERT_TRUE(platform::IsWindowVisible(browser.GetHandle()));
    platform::Rect browserRect{};
    ASSERT_TRUE(platform::GetWindowRect(browser.GetHandle(), browserRect));
    EXPECT_GE(browserRect.top, groupsRect.bottom);

    const platform::LParam inside = sgctls::controls::LParamFromPoint({20, 20});
    platform::SendMessage(browser.GetHandle(), platform::kWmLButtonDown, 1, inside);
    platform::SendMessage(browser.GetHandle(), platform::kWmLButtonUp, 0, inside);
    pump();
    EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
    EXPECT_EQ(view.GetCurrentGroup(), 1);
    EXPECT_TRUE(platform::IsWindowVisible(browser.GetHandle()));
    EXPECT_FALSE(platform::IsWindowVisible(view.GetSearchList().GetHandle()));
    EXPECT_FALSE(platform::IsWindowVisible(view.GetMostOccurrenceList().GetHandle()));
  }
}

// A group can be chosen when the control has it: the search results and
// all publications always, the others once they count something.
TEST_F(SearchRunTest, AGroupCanBeChosenWhenItHasResults) {
  CSearchView& view = Start();
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
  const std::pair<int32_t, bool> cases[] = {{0, true},  {1, true}, {2, false},
                                            {3, false}, {4, true}, {9, false}};
  for (const auto& [group, available] : cases) {
    SCOPED_TRACE(group);
    EXPECT_EQ(view.IsResultGroupAvailable(group), available);
  }
}

TEST_F(SearchRunTest, TheHistoryComesBackAfterARestartInEitherStoredFormAndKeepsTwelve) {
  // A value written by hand: one entry of 8-bit text (kind 0) with the
  // query stored beside it.
  std::vector<uint8_t> value{1, 0, 0, 0, 5, 0, 0, 'l', 'i', 'e', 'b', 'e', 10, 0, 0, 0};
  for (const char16_t code : Codes("liebe")) {
    value.push_back(static_cast<uint8_t>(code & 0xFF));
    value.push_back(static_cast<uint8_t>(code >> 8));
  }
  {
    sgutil::CRegistry key(sgutil::kRegistryUser, kHistoryKey,
                          sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetBinaryValue(u"SearchHistory", value);
  }
  CSearchView& first = Start();
  EXPECT_EQ(History(), std::vector<std::u16string>{u"liebe"});
  EXPECT_TRUE(first.HasSearchHistory());
  for (char c = 'a'; c < 'a' + 13; ++c)
    first.GetSearchBar().AddToHistory(Codes(std::string("wort") + c));
  ASSERT_EQ(History().size(), 12u);
  EXPECT_EQ(History().front(), u"wortm");
  EXPECT_EQ(History().back(), u"wortb");

  CSearchView& second = Restart();
  ASSERT_EQ(History().size(), 12u);
  EXPECT_EQ(History().front(), u"wortm");
  EXPECT_EQ(History().back(), u"wortb");
  // A text equal but for case gives way to the new entry.
  second.GetSearchBar().AddToHistory(Codes("WORTE"));
  EXPECT_EQ(History().size(), 12u);
  EXPECT_EQ(History().front(), u"WORTE");

  second.ClearSearchHistory();
  EXPECT_FALSE(second.HasSearchHistory());
  EXPECT_EQ(second.ResultGroups().GetSelectedKey(), 4);
  Restart();
  EXPECT_TRUE(History().empty());
}

TEST_F(SearchRunTest, AHistoryEntrySearchesForItsStoredQuery) {
  // "#7" stands for a word the interface cannot show; the entry keeps
  // the query.
  const fenk::CFENKString liebe = Codes("liebe");
  std::vector<uint8_t> block;
  for (const char16_t code : liebe) {
    block.push_back(static_cast<uint8_t>(code & 0xFF));
    block.push_back(static_cast<uint8_t>(code >> 8));
  }
  CSearchView& view = Start();
  view.GetSearchBar().GetCombo().AddEntry(u"#7", block.data(), static_cast<uint32_t>(block.size()));
  Enter(u"#7");
  EXPECT_EQ(view.GetCurrentQuery(), liebe);
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(view.beeps, 0);
}

TEST_F(SearchRunTest, ATextWithoutFenkCharactersOpensTheWordListAndItsChoiceIsSearched) {
  CSearchView& view = Start();
  wordListAnswer = Codes("liebe");
  // A character the conversion tables do not hold yields no FENK text.
  Enter(u"\u4E00");
  ASSERT_EQ(wordLists.size(), 1u);
  EXPECT_TRUE(wordLists[0].empty());
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  EXPECT_EQ(view.GetSearchBar().GetSearchText(), u"liebe");
  EXPECT_EQ(History(), std::vector<std::u16string>{u"liebe"});

  // Cancelled: nothing is sent, the field keeps the focus.
  wordListAnswer.clear();
  Enter(u"\u4E00");
  EXPECT_EQ(wordLists.size(), 2u);
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  EXPECT_EQ(platform::GetFocus(), view.GetSearchBar().GetCombo().GetHandle());
}

TEST_F(SearchRunTest, TheWordListReplacesThePartItWasOpenedOn) {
  struct SCase {
    std::string query;
    int32_t start, end;
    std::string part, result;
  };
  const SCase cases[] = {
      {"", 0, 0, "", "liebe"},  // an empty query has no last code
      {"", 5, 9, "", "liebe"},          {"a xx b", 2, 4, "xx", "a liebe b"},
      {"a xx", 2, 99, "xx", "a liebe"},  // an end past the query is cut
      {"abc", 7, 9, "c", "abliebe"},     // a start past it moves to the last code
      {"abc", -3, 1, "a", "liebebc"},
  };
  CSearchView& view = Start();
  wordListAnswer = Codes("liebe");
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.query + " " + std::to_string(c.start) + " " + std::to_string(c.end));
    wordLists.clear();
    EXPECT_TRUE(view.RunSearchFromWordList(Codes(c.query), c.start, c.end));
    ASSERT_EQ(wordLists.size(), 1u);
    EXPECT_EQ(wordLists[0], Codes(c.part));
    EXPECT_EQ(view.GetCurrentQuery(), Codes(c.result));
  }
  wordListAnswer.clear();
  EXPECT_FALSE(view.RunSearchFromWordList(Codes("abc"), 0, 1));
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebebc"));
}

TEST_F(SearchRunTest, AWrongQueryKeepsItsRangeInsideTheQuery) {
  CSearchView& view = Start();
  // The parser says the query is wrong from "q" for 99 codes.
  EXPECT_FALSE(view.RunWordSearch(Codes("abqde"), {}));
  int32_t start = 0, end = 0;
  view.GetParseError(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  EXPECT_TRUE(view.RunWordSearch(Codes("liebe"), {}));
  view.GetParseError(start, end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

TEST_F(SearchRunTest, EscapeBringsBackTheSearchedTextAfterAnEdit) {
  CSearchView& view = Start();
  sgctls::CSGHistoryCombo& combo = view.GetSearchBar().GetCombo();
  // Nothing searched yet: Escape is left to the combo.
  Enter(u"");
  combo.TypeText(u"abc");
  platform::SendMessage(combo.GetHandle(), platform::kWmKeyDown, controls::kVkEscape, 0);
  EXPECT_EQ(combo.GetText(), u"abc");

  Enter(u"liebe");
  platform::SetFocus(combo.GetHandle());
  combo.SetEditSel(5, 5);
  combo.TypeText(u"xyz");
  EXPECT_EQ(combo.GetText(), u"liebexyz");
  platform::SendMessage(combo.GetHandle(), platform::kWmKeyDown, controls::kVkEscape, 0);
  EXPECT_EQ(combo.GetText(), u"liebe");

  // Escape on the button is not the field's: its text stays.
  combo.SetText(u"abc");
  const platform::WindowHandle button = view.GetSearchBar().GetButton().GetHandle();
  platform::SetFocus(button);
  platform::SendMessage(button, platform::kWmKeyDown, controls::kVkEscape, 0);
  EXPECT_EQ(combo.GetText(), u"abc");
}

// Whichever of the bar's windows had the focus, the view hears that the bar
// lost it, and so knows where to give it back.
TEST_F(SearchRunTest, TheViewHearsWhenTheBarsFieldOrButtonLosesTheFocus) {
  CSearchView& view = Start();
  CSearchBarCtrl& bar = view.GetSearchBar();
  const platform::WindowHandle list = view.GetPublicationList().GetHandle();
  for (const platform::WindowHandle window :
       {bar.GetCombo().GetHandle(), bar.GetButton().GetHandle()}) {
    SCOPED_TRACE(window == bar.GetCombo().GetHandle() ? "field" : "button");
    platform::SetFocus(list);
    platform::SetFocus(window);
    EXPECT_EQ(view.GetLastFocusedChild(), CResearchAreaView::kPublicationListId);
    platform::SetFocus(list);
    EXPECT_EQ(view.GetLastFocusedChild(), CResearchAreaView::kSearchBarId);
  }
}

// With "SearchType" 1 the hits show ranked, one row a document: A with its
// five hits before B with two; the group counts the ranked search's total.
TEST_F(SearchRunTest, RankedHitsListTheDocumentsByTheirHits) {
  CSearchView& view = Start();
  view.searchType = 1;
  Enter(u"liebe");
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
  CResearchAreaMostOccurrenceCtrl& ranked = view.GetMostOccurrenceList();
  ASSERT_EQ(ranked.GetItemCount(), 2);
  const std::pair<int32_t, std::u16string> rows[] = {{0, u"5"}, {1, u"2"}};
  for (int32_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    char16_t buffer[16] = {};
    controls::LvItem cell;
    cell.mask = controls::kLvifText;
    cell.item = row;
    cell.subItem = 3;
    cell.text = buffer;
    cell.textMax = 16;
    ranked.GetDispInfo(cell);
    EXPECT_EQ(std::u16string(buffer), rows[row].second);
    int32_t publication = -1, document = -1;
    CResearchAreaMostOccurrenceCtrl::Hits hits;
    ranked.SelectItem(row, publication, document, hits);
    EXPECT_EQ(publication, rows[row].first);
  }
}

// Clearing the history after a search leaves the groups as before the first
// one: only "all publications" shows, and it is selected.
TEST_F(SearchRunTest, ClearingTheHistoryHidesTheResultGroupsAgain) {
  CSearchView& view = Start();
  Enter(u"liebe");
  ASSERT_EQ(Group(0).count, 7);
  ASSERT_TRUE(view.IsResultGroupAvailable(0));
  view.ClearSearchHistory();
  EXPECT_FALSE(view.HasSearchHistory());
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 4);
  for (const SResultGroup& group : view.ResultGroups().GetGroups()) {
    SCOPED_TRACE(group.key);
    EXPECT_EQ(group.state,
              group.key == 4 ? CPublicationGroupsCtrl::kNormal : CPublicationGroupsCtrl::kDisabled);
    EXPECT_TRUE(group.description.empty());
    EXPECT_EQ(group.count, group.key == 4 ? 1 : 0);
  }
  EXPECT_FALSE(view.IsResultGroupAvailable(0));
  EXPECT_EQ(platform::GetFocus(), view.GetSearchBar().GetCombo().GetHandle());
}

// The view's selection is the bar's text; a text selection handed to the
// view is searched, an empty one is not.
TEST_F(SearchRunTest, TheViewsSelectionIsTheBarsTextAndATextSelectionIsSearched) {
  class CText : public appframework::ITextSelection {
   public:
    explicit CText(std::u16string text) : m_text(std::move(text)) {}
    bool IsEmpty() const override { return m_text.empty(); }
    int32_t GetEndLine() const override { return -1; }
    int32_t GetLength() const override { return static_cast<int32_t>(m_text.size()); }
    int32_t GetOffset() const override { return 0; }
    int32_t GetStartLine() const override { return -1; }
    std::u16string GetText() const override { return m_text; }

   private:
    std::u16string m_text;
  };
  CSearchView& view = Start();
  Enter(u"xyzzy");
  const auto selection = view.GetSelection();
  const auto* text = dynamic_cast<const appframework::ITextSelection*>(selection.Get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), u"xyzzy");

  const int searches = m_objects->liebe->librarian.searches;
  view.SetSelection(sgutil::TMngPointer<appframework::ISelection>(new CText(u"")));
  EXPECT_EQ(m_objects->liebe->librarian.searches, searches);
  view.SetSelection(sgutil::TMngPointer<appframework::ISelection>(new CText(u"liebe")));
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(History().front(), u"liebe");
}

// Typed at the end of a right-to-left text, a separator gets a
// right-to-left mark after it; elsewhere, or in a left-to-right language,
// nothing is added.
TEST_F(SearchRunTest, ASeparatorTypedAtTheEndOfARightToLeftTextGetsAMark) {
  constexpr uint16_t kHebrew = 82;
  // The standard unit's Hebrew reads right to left.
  ASSERT_TRUE(fenk::IsRightToLeftLanguage(kHebrew));
  m_objects->liebe->language = kHebrew;
  CSearchView& view = Start();
  sgctls::CSGHistoryCombo& combo = view.GetSearchBar().GetCombo();
  platform::SetFocus(combo.GetHandle());
  combo.TypeText(u"\u05D0:");
  EXPECT_EQ(combo.GetText(), u"\u05D0:\u200F");
  combo.SetEditSel(0, 0);
  combo.TypeText(u"-");
  EXPECT_EQ(combo.GetText(), u"-\u05D0:\u200F");
}

TEST_F(SearchRunTest, ASeparatorInALeftToRightLanguageGetsNoMark) {
  CSearchView& view = Start();
  sgctls::CSGHistoryCombo& combo = view.GetSearchBar().GetCombo();
  platform::SetFocus(combo.GetHandle());
  combo.TypeText(u"a:");
  EXPECT_EQ(combo.GetText(), u"a:");
}

// No citation written in the query: the verses of the Bible text index of
// the library's language, in the index's rank order; an index folder
// without its files gives none.
TEST_F(SearchRunTest, WithoutWrittenCitationsTheBibleTextIndexGivesTheVerses) {
  testenvironment::CTemporaryFolder programs;
  CSearchView& view = Start();
  view.bibleIndexes = programs.Native().u16string();
  // The standard unit's language 0 is English ("ENG").
  const std::filesystem::path index = programs.Native("BIBLEINDEX_ENG");
  std::filesystem::create_directories(index);
  bibleindexwriter::Postings postings;
  postings["faith"][5] = {0};
  postings["faith"][0] = {2};
  postings["hope"][3] = {1};
  bibleindexwriter::WriteFile((index / "postings").string(),
                              bibleindexwriter::WritePostings(postings));
  bibleindexwriter::WriteFile((index / "rank").string(),
                              bibleindexwriter::WriteRank({5, 3, 0, 1, 2, 4}));

  view.SearchText(Codes("faith"));
  const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
  ASSERT_EQ(view.GetCitations().GetCitations().size(), 2u);
  EXPECT_TRUE(view.GetCitations().GetCitations()[0] == table.GetCitation(5, 5));
  EXPECT_TRUE(view.GetCitations().GetCitations()[1] == table.GetCitation(0, 0));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
  EXPECT_EQ(Group(1).count, 2);
  EXPECT_EQ(view.beeps, 0);

  // A word the index lacks, and a folder without the index's files.
  view.SearchText(Codes("xyzzy"));
  EXPECT_TRUE(view.GetCitations().GetCitations().empty());
  EXPECT_EQ(view.beeps, 1);
  std::filesystem::remove(index / "postings");
  view.SearchText(Codes("faith"));
  EXPECT_TRUE(view.GetCitations().GetCitations().empty());
  EXPECT_EQ(view.beeps, 2);
}

// The text index is looked for in the program's own folder, not in the
// current one.
TEST_F(SearchRunTest, TheBibleTextIndexFolderIsBesideTheProgram) {
  CSearchView& view = Start();
  EXPECT_EQ(std::filesystem::path(view.BibleIndexFolderBesideTheProgram(u"eng")),
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "BIBLEINDEX_ENG");
}

// The research objects with a Bible among the reference works whose
// Genesis cites 3:16 at position 10; the library has no Bible category of
// its own.
class CVerseTopicObjects : public CSearchObjects {
 public:
  class CLibrary : public searchrunfakes::CLiebeLibrary {
   public:
    bool FindCategory(const fenk::CFENKString&, uint32_t&) override { return false; }
  };
  // Scanned only with a keyword at least.
  class CBibleWork : public versefakes::CFakeBible {
   public:
    uint32_t GetKeywordCount() override { return 1; }
  };
  CVerseTopicObjects() {
    liebe.Reset(new CLibrary);
    works->bible.Reset(new CBibleWork);
    works->bible->books[1] = {{3, 16}};
  }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return works.DynamicCast<ure::IReferenceWorkCollection>();
  }
  sgutil::TMngPointer<versefakes::CFakeReferenceWorks> works{new versefakes::CFakeReferenceWorks};

  // Kind and place values of each hit of a topic entry; and those of the
  // one place above.
  static std::vector<std::vector<int32_t>> Places(const ureapputil::CLookupItem& topic) {
    std::vector<std::vector<int32_t>> places;
    for (const ureapputil::CLookupHit& hit : topic.hits) {
      places.push_back({hit.kind, hit.value1, hit.value2, hit.value3, hit.value4});
    }
    return places;
  }
  static std::vector<std::vector<int32_t>> CitedPlace() {
    const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
    return {{ureapputil::CLookupHit::kVersePlace, 0, 0, 10,
             static_cast<int32_t>(table.GetVerseNumber(1, 3, 16))}};
  }
};

// A query that is a Bible citation finds, as topics, the places where the
// Bibles among the reference works cite its verse; the citations group is
// shown and the topics group counts the places.
TEST_F(SearchRunTest, ACitationQueryFindsItsVerseInTheReferenceWorks) {
  m_objects.Reset(new CVerseTopicObjects);
  CSearchView& view = Start();
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
  ASSERT_EQ(view.GetTopics().size(), 1u);
  const ureapputil::CLookupItem& topic = view.GetTopics()[0];
  EXPECT_EQ(CVerseTopicObjects::Places(topic), CVerseTopicObjects::CitedPlace());
  EXPECT_EQ(Group(3).count, 1);
  EXPECT_EQ(Group(3).description, topic.keyText);

  // A verse no Bible there cites is no topic.
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("15"));
  EXPECT_TRUE(view.GetTopics().empty());
  EXPECT_EQ(Group(3).count, 0);
}

// A document "ab liebe cd xy" whose index cites Genesis 3:16 at "xy".
class SelectionSearchTest : public SearchRunTest {
 protected:
  // The index answers the citations at a position as those of the one
  // code there, and has no chapters or publication citations.
  class CIndex : public compositefixtures::CMemoryIndex {
   public:
    using CMemoryIndex::CMemoryIndex;
    void GetBibleCitationsAt(int32_t position,
                             std::vector<ure::CDocumentIndexBibleCitation>& citations) override {
      GetBibleCitations(position, position + 1, citations);
    }
    bool HasChapters() override { return false; }
    bool HasVerses() override { return false; }
    uint32_t GetChapterCount() override { return 0; }
    uint32_t GetPublicationCitationBlockCount() override { return 0; }
  };

  SelectionSearchTest() {
    compositefixtures::SIndexData data;
    data.bibleGroups.emplace_back(Byte(12), 4, fenk::CBibleCitation(1, 3, 16));
    m_index.Reset(new CIndex(data));
    m_document.Reset(new fenk::CBrowserDocument(
        sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(Codes(kText))),
        0, 0));
  }
  static int32_t Byte(int32_t code) { return 2 * code; }
  sgutil::TMngPointer<ure::IDocumentIndex> Index() {
    return m_index.DynamicCast<ure::IDocumentIndex>();
  }
  fenk::CFENKString Phrase(const std::string& text) {
    return fenk::CFENKString(u"\u0871") + Codes(text) + fenk::CFENKString(u"\u0872");
  }

  static constexpr char kText[] = "ab liebe cd xy";
  sgutil::TMngPointer<CIndex> m_index;
  sgutil::TMngPointer<fenk::CBrowserDocument> m_document;
};

// A range is searched as a phrase, with the citations the index has in it;
// the bar shows the selection marker and the history is left alone.
TEST_F(SelectionSearchTest, ARangeIsSearchedAsAPhraseWithTheCitationsItHolds) {
  CSearchView& view = Start();
  view.SearchDocumentSelection(*m_document, Index(), Byte(3), Byte(8), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Phrase("liebe"));
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 0);
  EXPECT_EQ(view.GetSearchBar().GetSearchText(),
            view.GetSearchBar().ToDisplayText(view.SelectionSearchMarker(false)));
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(view.GetCitations().GetCitations().empty());

  // Backwards, and reaching past the text: the citation at "xy" is found,
  // the words are not.
  view.SearchDocumentSelection(*m_document, Index(), Byte(99), Byte(9), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Phrase("cd xy"));
  ASSERT_EQ(view.GetCitations().GetCitations().size(), 1u);
  EXPECT_TRUE(view.GetCitations().GetCitations()[0] == fenk::CBibleCitation(1, 3, 16));
  EXPECT_EQ(Group(0).count, 0);
  EXPECT_EQ(Group(1).count, 1);
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
  EXPECT_EQ(view.beeps, 0);

  // Without an index only the words are searched.
  view.SearchDocumentSelection(*m_document, {}, Byte(9), Byte(14), 2);
  EXPECT_TRUE(view.GetCitations().GetCitations().empty());
  EXPECT_EQ(view.beeps, 1);
  EXPECT_TRUE(History().empty());
}

// A range whose index cites a verse has, as a topic named by the citation,
// the places where the Bibles among the reference works hold that verse,
// as a typed citation of the verse has; a range citing nothing has none.
TEST_F(SelectionSearchTest, ARangeCitingAVerseFindsItsPlacesInTheReferenceWorks) {
  m_objects.Reset(new CVerseTopicObjects);
  CSearchView& view = Start();
  view.SearchText(Codes("Ge 3") + fenkunit::kLatinColon + Codes("16"));
  ASSERT_EQ(view.GetTopics().size(), 1u);
  const fenk::CFENKString citation = view.GetTopics()[0].keyText;

  view.SearchDocumentSelection(*m_document, Index(), Byte(9), Byte(14), 2);
  ASSERT_EQ(view.GetTopics().size(), 1u);
  const ureapputil::CLookupItem& topic = view.GetTopics()[0];
  EXPECT_EQ(topic.keyText, citation);
  EXPECT_EQ(topic.displayText, citation);
  EXPECT_EQ(CVerseTopicObjects::Places(topic), CVerseTopicObjects::CitedPlace());
  EXPECT_EQ(Group(3).count, 1);
  EXPECT_EQ(Group(3).description, citation);

  view.SearchDocumentSelection(*m_document, Index(), Byte(3), Byte(8), 2);
  EXPECT_TRUE(view.GetTopics().empty());
  EXPECT_EQ(Group(3).count, 0);
}

// One position: the citation there, else the word; what was found goes
// into the history; a position without a word clears the results.
TEST_F(SelectionSearchTest, APositionSearchesTheCitationOrTheWordThere) {
  CSearchView& view = Start();
  view.SearchDocumentSelection(*m_document, Index(), Byte(5), Byte(5), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(History(), std::vector<std::u16string>{u"liebe"});

  view.SearchDocumentSelection(*m_document, Index(), Byte(13), Byte(13), 2);
  EXPECT_FALSE(view.GetCurrentQuery().empty());
  EXPECT_NE(view.GetCurrentQuery(), Codes("xy"));
  ASSERT_EQ(view.GetCitations().GetCitations().size(), 1u);
  EXPECT_TRUE(view.GetCitations().GetCitations()[0] == fenk::CBibleCitation(1, 3, 16));
  EXPECT_EQ(view.ResultGroups().GetSelectedKey(), 1);
  EXPECT_EQ(History().size(), 2u);

  // The end of the text: no word, nothing to search.
  view.SearchDocumentSelection(*m_document, Index(), Byte(14), Byte(14), 2);
  EXPECT_TRUE(view.GetCurrentQuery().empty());
  EXPECT_EQ(Group(0).count, 0);
  EXPECT_EQ(Group(1).count, 0);
  EXPECT_TRUE(view.GetCitations().GetCitations().empty());
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(History().size(), 2u);
  EXPECT_TRUE(view.GetSearchBar().GetSearchText().empty());
}

// A browser showing only a part of its document keeps the document's
// positions: a range and a position inside that part read its text.
TEST_F(SelectionSearchTest, APartShownOfADocumentIsReadAtItsOwnPositions) {
  CSearchView& view = Start();
  const sgutil::TMngPointer<fenk::CBrowserDocument> part(new fenk::CBrowserDocument(
      sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(Codes(kText))),
      Byte(9), 0));
  view.SearchDocumentSelection(*part, {}, Byte(9), Byte(14), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Phrase("cd xy"));
  view.SearchDocumentSelection(*part, {}, Byte(10), Byte(10), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Codes("cd"));
  // A range before the part is read from the part's start.
  view.SearchDocumentSelection(*part, {}, Byte(0), Byte(11), 2);
  EXPECT_EQ(view.GetCurrentQuery(), Phrase("cd"));
}

// The marker typed into the bar searches the active editor's selection;
// without a document editor the bar is emptied.
TEST_F(SelectionSearchTest, TheMarkerSearchesTheActiveEditorsSelection) {
  CSearchView& view = Start();
  const std::u16string marker =
      view.GetSearchBar().ToDisplayText(view.SelectionSearchMarker(false));
  ASSERT_FALSE(marker.empty());
  Enter(marker);
  EXPECT_TRUE(view.GetSearchBar().GetSearchText().empty());
  EXPECT_TRUE(view.GetCurrentQuery().empty());
  EXPECT_EQ(view.beeps, 0);

  view.editorSelection = CSearchView::SEditorSelection{m_document.Get(), Index(), Byte(3), Byte(8)};
  Enter(marker);
  EXPECT_EQ(view.GetCurrentQuery(), Phrase("liebe"));
  EXPECT_EQ(Group(0).count, 7);
  EXPECT_EQ(view.GetSearchBar().GetSearchText(), marker);
  EXPECT_TRUE(History().empty());
}

// The ranked search is limited to what the library's view shows: the
// publications its items name by their cards; a view that names nothing
// the library holds limits nothing.
TEST_F(SearchRunTest, TheRankedSearchIsLimitedToTheLibrarysView) {
  struct SRow {
    std::vector<int32_t> shown;
    std::vector<int32_t> filter;
    int32_t rows;
  };
  const SRow rows[] = {{{0, 1}, {0, 1}, 2}, {{1}, {1}, 1}, {{0}, {0}, 1}, {{7}, {}, 2}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.shown));
    m_objects->liebe->ShowInView(row.shown);
    m_objects->liebe->librarian.filterPublications.clear();
    CSearchView& view = Restart();
    view.SearchText(Codes("liebe"));
    EXPECT_EQ(m_objects->liebe->librarian.filterPublications, row.filter);
    EXPECT_EQ(view.GetMostOccurrenceList().GetItemCount(), row.rows);
  }
}

// A category chosen on the ranked list's tool bar searches again within
// its publications; "Alle" searches all that the library view shows
// again.
TEST_F(SearchRunTest, AChosenCategoryLimitsTheRankedHits) {
  CSearchView& view = Start();
  view.SearchText(Codes("liebe"));
  CMostOccurrencesNavigationToolBar& bar = view.GetMostOccurrenceToolBar();
  ASSERT_EQ(bar.GetEntryCount(), 2);
  const auto choose = [&](int32_t entry) {
    bar.GetCombo().SetCurSel(entry);
    platform::SendMessage(
        bar.GetHandle(), platform::kWmCommand,
        static_cast<platform::WParam>(CMostOccurrencesNavigationToolBar::kComboId) |
            (static_cast<platform::WParam>(controls::kCbnCloseUp) << 16),
        0);
  };
  choose(1);
  EXPECT_EQ(m_objects->liebe->librarian.filterPublications, std::vector<int32_t>{0});
  EXPECT_EQ(view.GetMostOccurrenceList().GetItemCount(), 1);
  EXPECT_EQ(view.GetCurrentQuery(), Codes("liebe"));
  // "Alle": the view's publications.
  m_objects->liebe->librarian.filterPublications.clear();
  choose(0);
  EXPECT_EQ(m_objects->liebe->librarian.filterPublications, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(view.GetMostOccurrenceList().GetItemCount(), 2);
  // A new search covers the whole view and shows "Alle" again.
  choose(1);
  m_objects->liebe->librarian.filterPublications.clear();
  view.SearchText(Codes("liebe"));
  EXPECT_EQ(bar.GetSelection(), 0);
  EXPECT_EQ(m_objects->liebe->librarian.filterPublications, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(view.beeps, 0);
}

// With automatic reading on, the first row of the hits is read once the
// list has the focus; nothing found reads nothing.
TEST_F(SearchRunTest, AutomaticReadingReadsTheFirstHit) {
  CSearchView& view = Start();
  view.SearchText(Codes("liebe"));
  EXPECT_EQ(view.readAloud, 0);
  view.automaticReading = true;
  view.SearchText(Codes("liebe"));
  EXPECT_EQ(view.readAloud, 1);
  view.SearchText(Codes("xyzzy"));
  EXPECT_EQ(view.readAloud, 1);
}

// The arrow of the search button opens the bar's menu below the button:
// the scopes, clearing the history and the word list, as the actions say.
TEST_F(SearchRunTest, TheButtonsArrowOpensTheMenuOfTheBarsActions) {
  class CCountingAction : public appframework::CAction {
   public:
    void Run() override { ++runs; }
    int runs = 0;
  };
  std::vector<sgutil::TMngPointer<CCountingAction>> actions;
  for (int i = 0; i < 5; ++i) actions.emplace_back(new CCountingAction);
  actions[1]->SetChecked(true);
  actions[3]->SetEnabled(false);
  CSearchView& view = Start();
  CSearchBarCtrl& bar = view.GetSearchBar();
  bar.SetMenuActions([&] {
    std::vector<sgutil::TMngPointer<appframework::CAction>> made;
    for (const auto& action : actions) made.push_back(action.DynamicCast<appframework::CAction>());
    return made;
  });
  std::vector<controls::MenuEntry> shown;
  platform::Point shownAt{};
  uint32_t choice = CSearchBarCtrl::kSentenceScopeCommand;
  bar.SetMenuChooser([&](const std::vector<controls::MenuEntry>& entries, platform::Point screen) {
    shown = entries;
    shownAt = screen;
    return choice;
  });
  const auto arrow = [&] { PressTheButtonsArrow(bar); };
  arrow();
  ASSERT_EQ(shown.size(), 7u);
  const uint32_t ids[] = {30063, 30064, 30065, 0, 30062, 0, 30042};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].id, ids[i]);
    EXPECT_EQ((shown[i].flags & platform::kMfSeparator) != 0, ids[i] == 0);
    EXPECT_EQ((shown[i].flags & platform::kMfChecked) != 0, i == 1);
    EXPECT_EQ((shown[i].flags & platform::kMfGrayed) != 0, i == 4);
  }
  EXPECT_EQ(shown[1].text, u"A&bsatzbereich");
  EXPECT_EQ(actions[2]->GetText(), u"&Satzbereich");
  EXPECT_EQ(actions[2]->runs, 1);
  // Below the button, at its right end.
  platform::Rect button{};
  platform::GetWindowRect(bar.GetButton().GetHandle(), button);
  EXPECT_EQ(shownAt.x, button.left + 1);
  EXPECT_EQ(shownAt.y, button.bottom - 1);

  // A disabled entry, and no choice, run nothing.
  choice = CSearchBarCtrl::kClearHistoryCommand;
  arrow();
  choice = 0;
  arrow();
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i]->runs, i == 2 ? 1 : 0);
}

// While the bar's menu shows, the view's site knows it under the bar's menu
// name with the view as its selection provider, so that what extensions
// registered for that name is added to its group "additions"; once the
// menu has gone, the site has forgotten it.
TEST_F(SearchRunTest, TheBarsMenuIsRegisteredWithTheViewsSiteWhileItShows) {
  CSearchView& view = Start();
  const sgutil::TMngPointer<appframework::internal::CViewSite> site(
      new appframework::internal::CViewSite(nullptr, nullptr, nullptr, u"ResearchAreaView", u"",
                                            u"Research Area", u"p", {}));
  view.Init(site.DynamicCast<appframework::IViewSite>(), nullptr);
  CSearchBarCtrl& bar = view.GetSearchBar();
  appframework::ISelectionProvider* provider = nullptr;
  size_t entries = 0;
  bar.SetMenuChooser([&](const std::vector<controls::MenuEntry>& shown, platform::Point) {
    provider = site->GetContextMenuSelectionProvider(CSearchBarCtrl::kContextMenuName);
    entries = shown.size();
    return 0u;
  });
  PressTheButtonsArrow(bar);
  EXPECT_EQ(provider, static_cast<appframework::ISelectionProvider*>(&view));
  EXPECT_EQ(entries, 7u);
  EXPECT_EQ(site->GetContextMenuSelectionProvider(CSearchBarCtrl::kContextMenuName), nullptr);

  // The menu ends with the group extensions add to, and what is added
  // there shows after the bar's own entries.
  const auto menu = bar.MakeContextMenu();
  ASSERT_NE(menu.Get(), nullptr);
  ASSERT_FALSE(menu->GetItems().empty());
  EXPECT_TRUE(menu->GetItems().back()->IsGroupMarker());
  EXPECT_EQ(menu->GetItems().back()->GetId(), u"additions");
  menu->AppendToGroup(
      u"additions",
      appframework::ContributionItemPtr(new appframework::CActionContributionItem(
          sgutil::TMngPointer<appframework::IAction>(new appframework::CAction(u"&Mehr")))));
  const platform::MenuHandle popup = menu->GetMenu(bar.GetHandle());
  menu->Update(true);
  ASSERT_EQ(platform::GetMenuItemCount(popup), 8);
  EXPECT_EQ(platform::GetMenuString(popup, 7), u"&Mehr");
  menu->Dispose();
  view.Init({}, nullptr);
}

// The menu goes to whatever site the view has, through the site's own
// interface, and is taken back once it has closed.
TEST_F(SearchRunTest, TheBarsMenuIsRegisteredWithASiteOfAnyKind) {
  class CRecordingSite : public appframework::commandfakes::CCommandViewSite {
   public:
    CRecordingSite() : CCommandViewSite(nullptr, {}) {}
    void RegisterContextMenu(const std::u16string& id, appframework::IMenuManager* menu,
                             appframework::ISelectionProvider* provider) override {
      calls.push_back({id, menu, provider});
    }
    void UnregisterContextMenu(appframework::IMenuManager* menu) override {
      calls.push_back({u"-", menu, nullptr});
    }
    struct SCall {
      std::u16string id;
      appframework::IMenuManager* menu;
      appframework::ISelectionProvider* provider;
    };
    std::vector<SCall> calls;
  };
  CSearchView& view = Start();
  const sgutil::TMngPointer<CRecordingSite> site(new CRecordingSite);
  view.Init(site.DynamicCast<appframework::IViewSite>(), nullptr);
  CSearchBarCtrl& bar = view.GetSearchBar();
  size_t registeredWhileShown = 0;
  bar.SetMenuChooser([&](const std::vector<controls::MenuEntry>&, platform::Point) {
    registeredWhileShown = site->calls.size();
    return 0u;
  });
  PressTheButtonsArrow(bar);
  EXPECT_EQ(registeredWhileShown, 1u);
  ASSERT_EQ(site->calls.size(), 2u);
  EXPECT_EQ(site->calls[0].id, CSearchBarCtrl::kContextMenuName);
  EXPECT_NE(site->calls[0].menu, nullptr);
  EXPECT_EQ(site->calls[0].provider, static_cast<appframework::ISelectionProvider*>(&view));
  EXPECT_EQ(site->calls[1].id, u"-");
  EXPECT_EQ(site->calls[1].menu, site->calls[0].menu);
  view.Init({}, nullptr);
}

// The bar's hidden label and button tip, its description for screen
// readers, and its layout after a change of the desktop's settings.
TEST_F(SearchRunTest, TheBarsLabelTipDescriptionAndLayoutAfterASettingsChange) {
  CSearchView& view = Start();
  CSearchBarCtrl& bar = view.GetSearchBar();
  ASSERT_NE(bar.GetLabel(), platform::kNoWindow);
  EXPECT_EQ(platform::GetWindowLongPtr(bar.GetLabel(), platform::kGwlpId),
            CSearchBarCtrl::kLabelId);
  EXPECT_FALSE(platform::IsWindowVisible(bar.GetLabel()));
  EXPECT_EQ(platform::GetWindowText(bar.GetLabel()), u"Suchen");
  EXPECT_EQ(bar.GetToolTip().GetToolCount(), 1u);

  EXPECT_TRUE(bar.GetAccessibleDescription().empty());
  bar.GetCombo().SetText(u"liebe");
  const std::u16string description = bar.GetAccessibleDescription();
  ASSERT_GE(description.size(), 6u);
  EXPECT_EQ(description.substr(description.size() - 6), u" liebe");

  platform::Rect before{};
  platform::GetWindowRect(bar.GetButton().GetHandle(), before);
  platform::MoveWindow(bar.GetButton().GetHandle(), 0, 0, before.right - before.left,
                       before.bottom - before.top, false);
  platform::SendMessage(bar.GetHandle(), platform::kWmSettingChange, 0, 0);
  platform::Rect after{};
  platform::GetWindowRect(bar.GetButton().GetHandle(), after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

// A new interface font, from the view or from a settings change, is laid
// out and painted before the call returns: nothing is left to paint.
TEST_F(SearchRunTest, TheBarIsPaintedAtOnceInANewFont) {
  CSearchView& view = Start();
  CSearchBarCtrl& bar = view.GetSearchBar();
  platform::Rect pending{};
  const std::function<void()> changes[] = {
      [&] { bar.SetUIFont(CApplicationDisplaySettings::CreateUIFont()); },
      [&] { platform::SendMessage(bar.GetHandle(), platform::kWmSettingChange, 0, 0); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    platform::InvalidateRect(bar.GetHandle(), nullptr, true);
    ASSERT_TRUE(platform::GetUpdateRect(bar.GetHandle(), pending));
    changes[i]();
    EXPECT_FALSE(platform::GetUpdateRect(bar.GetHandle(), pending));
  }
}

// The bar is as high as its font needs: 30 pixels, its field 22, in the
// interface font at 96 pixels per inch. The desktop's settings bringing a
// font half as large again (9 points at 144) make both higher by as much
// as the font's lines, the groups below move down, and the standard font
// brings the standard heights back.
TEST_F(SearchRunTest, TheBarAndItsFieldAreAsHighAsTheInterfaceFontNeeds) {
  CSearchView& view = Start();
  view.Size(sggui::CSize(300, 500));
  CSearchBarCtrl& bar = view.GetSearchBar();
  const auto rectOf = [](platform::WindowHandle window) {
    platform::Rect rect{};
    platform::GetWindowRect(window, rect);
    return rect;
  };
  const auto lineHeight = [](const std::shared_ptr<const platform::Font>& font) {
    platform::DeviceContext measure(1, 1);
    measure.SelectFont(font);
    platform::TextMetric metrics;
    measure.GetTextMetrics(metrics);
    return metrics.height;
  };
  const std::shared_ptr<const platform::Font> standard =
      CApplicationDisplaySettings::CreateUIFont();
  ASSERT_NE(standard, nullptr);
  platform::LogFont request = standard->GetRequest();
  request.height = request.height * 3 / 2;
  const std::shared_ptr<const platform::Font> large = platform::Font::Create(request, 144);
  ASSERT_NE(large, nullptr);
  const int32_t growth = lineHeight(large) - lineHeight(standard);
  ASSERT_GT(growth, 4);
  for (const bool larger : {false, true, false}) {
    SCOPED_TRACE(larger);
    view.uiFont = larger ? large : nullptr;
    platform::SendMessage(m_composite.GetHWND(), platform::kWmSettingChange, 0, 0);
    const platform::Rect barRect = rectOf(bar.GetHandle());
    const platform::Rect field = rectOf(bar.GetCombo().GetHandle());
    EXPECT_EQ(barRect.bottom - barRect.top, 30 + (larger ? growth : 0));
    EXPECT_EQ(bar.GetIdealHeight(), barRect.bottom - barRect.top);
    EXPECT_EQ(field.bottom - field.top, 22 + (larger ? growth : 0));
    EXPECT_EQ(field.top - barRect.top, 4);
    EXPECT_EQ(rectOf(view.GetGroupsCtrl().GetHandle()).top, barRect.bottom + 4);
  }
}

// Random texts typed into the bar and searched: within the history's
// twelve, a parse range inside its query, at most one beep a search.
TEST_F(SearchRunTest, RandomTypedTextsSearchSafely) {
  searchrunfakes::CTypingFixture fixture;
  std::vector<std::string> inputs = {std::string("\0\0", 2), std::string(" \0q\0", 4),
                                     std::string(200, '\x07')};
  std::mt19937 random(122);
  for (int i = 0; i < 150; ++i) {
    std::string input(random() % 60, '\0');
    for (char& c : input) c = static_cast<char>(random() % 3 == 0 ? 0 : random() % 40);
    inputs.push_back(input);
  }
  for (const std::string& input : inputs) {
    EXPECT_EQ(fixture.Run(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
  }
  EXPECT_LE(fixture.View().GetSearchBar().GetCombo().GetEntryCount(), 12);
}

}  // namespace
}  // namespace searchrun_test
