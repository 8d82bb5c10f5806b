// The research area's generated result documents: the visited-link list
// against a model, the search-results document read back through the
// composite reader with its replace-word link (whose search runs only after
// the link event), the Bible-citations and help documents, and what a
// composition hands the browser.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/documents/linkrangelist.h"
#include "app/documents/searchdatafieldprovider.h"
#include "app/researchareaview/researchareaview.h"
#include "app/shell/activeworkbenchpage.h"
#include "appframework/tests/nullpage.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/plainfenktext.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "platform/system/utf.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ure/publication/ipublication.h"

namespace resultdocuments_test {

using Entry = CLinkRangeList::SEntry;

// --- visited links ---

CLinkRangeList ListOf(const std::vector<Entry>& entries) {
  // Goes through Insert rather than Assign, so a test gets the entries it lists, overlapping ones
  // included, with nothing cut or replaced on the way in.
  CLinkRangeList list;
  for (const Entry& e : entries) list.Insert(e.start, e.end, e.flag);
  return list;
}

// Each row builds a new list, takes one range out of it and compares the whole remaining list, so
// a neighbour changed by accident fails the row as well.
TEST(LinkRangeList, SubtractCutsSplitsAndRemovesEntries) {
  struct Row {
    std::vector<Entry> before;
    uint32_t start, end;
    std::vector<Entry> after;
  };
  // Ranges are half-open: taking 10..20 from {0..10, 20..30} changes nothing, because position 10
  // is already outside the first entry and 20 is outside the range. Taking 3..6 from 0..10 leaves
  // 0..3 and 6..10.
  const std::vector<Row> rows = {
      // The end of one entry, with the next entry past the range.
      {{{0, 10, 1}, {20, 30, 2}}, 5, 15, {{0, 5, 1}, {20, 30, 2}}},
      // Inside one entry: two pieces, both with its flag.
      {{{0, 10, 7}}, 3, 6, {{0, 3, 7}, {6, 10, 7}}},
      // Over several entries: the first cut, the middle gone, the last cut.
      {{{0, 10, 1}, {12, 14, 2}, {16, 30, 3}}, 5, 20, {{0, 5, 1}, {20, 30, 3}}},
      // Exactly one entry, and ranges touching entries only at their ends.
      {{{0, 10, 1}, {20, 30, 2}}, 20, 30, {{0, 10, 1}}},
      {{{0, 10, 1}, {20, 30, 2}}, 10, 20, {{0, 10, 1}, {20, 30, 2}}},
      // An entry starting where the range ends stays.
      {{{0, 10, 1}, {20, 30, 2}}, 5, 20, {{0, 5, 1}, {20, 30, 2}}},
      // Empty and reversed ranges take nothing.
      {{{0, 10, 1}}, 5, 5, {{0, 10, 1}}},
      {{{0, 10, 1}}, 8, 5, {{0, 10, 1}}},
      // Nothing there.
      {{}, 0, 100, {}},
      {{{50, 60, 1}}, 0, 50, {{50, 60, 1}}},
  };
  for (const Row& row : rows) {
    // The rows have no names, so a failure is identified by its range and the number of entries
    // before the cut.
    SCOPED_TRACE(testing::Message()
                 << row.start << ".." << row.end << " over " << row.before.size());
    CLinkRangeList list = ListOf(row.before);
    list.Subtract(row.start, row.end);
    EXPECT_EQ(list.GetEntries(), row.after);
  }
}

TEST(LinkRangeList, InsertKeepsOrderAndFindsAnswerAroundPositions) {
  // The entries go in out of order, and three of the final four share the start 10, so both the
  // sorting and the tie-breaking by end are exercised.
  CLinkRangeList list = ListOf({{10, 20, 1}, {0, 5, 2}, {10, 15, 3}});
  list.Insert(10, 15, 4);
  // Sorted by start, then end; an equal entry goes after the one there.
  EXPECT_EQ(list.GetEntries(),
            (std::vector<Entry>{{0, 5, 2}, {10, 15, 3}, {10, 15, 4}, {10, 20, 1}}));
  // The search is strict: the entry starting at 0 does not count as starting after 0, so the
  // answer is the first one at 10. From 10 on nothing starts later and the result is end().
  EXPECT_EQ(list.FindFirstStartingAfter(0)->start, 10u);
  EXPECT_EQ(list.FindFirstStartingAfter(10), list.end());
  // This search includes the position itself. At 9 the last start is that of 0..5, flag 2; at 10
  // the last of the three entries starting there is the longest, 10..20, flag 1.
  EXPECT_EQ(list.FindLastStartingAtOrBefore(9)->flag, 2);
  EXPECT_EQ(list.FindLastStartingAtOrBefore(10)->flag, 1);
  CLinkRangeList empty;
  // With nothing to find the search gives end() of the same list, so callers must compare with it
  // before they dereference the result.
  EXPECT_EQ(empty.FindLastStartingAtOrBefore(5), empty.end());
  const CLinkRangeList two = ListOf({{0, 5, 1}, {10, 20, 2}});
  // Here the ends decide, and they are inclusive: 12 lies inside 10..20, so the answer is 0..5; at
  // 20 it is 10..20 itself; at 4 no entry has ended yet.
  EXPECT_EQ(two.FindLastEndingAtOrBefore(12)->flag, 1);
  EXPECT_EQ(two.FindLastEndingAtOrBefore(20)->flag, 2);
  EXPECT_EQ(two.FindLastEndingAtOrBefore(4), two.end());
  // A link without text is not remembered.
  CLinkRangeList assigned = two;
  // One link runs backwards (8 to 3) and one is empty (7 to 7). Neither may cut or add an entry,
  // although both positions lie near remembered ones.
  assigned.Assign(fenk::CTextLink(8, 3, 0, 1));
  assigned.Assign(fenk::CTextLink(7, 7, 0, 1));
  EXPECT_EQ(assigned.GetEntries(), two.GetEntries());
}

// Assign against a model of one flag per position: the list must always
// describe exactly the positions the model marks, in sorted, disjoint
// entries.
TEST(LinkRangeList, AssignAgreesWithAPositionModel) {
  // The fixed seed gives the same sequence of links on each run, so a failing round can be
  // repeated.
  std::mt19937 random(124);
  for (int round = 0; round < 200; ++round) {
    CLinkRangeList list;
    std::vector<int> model(64, -1);
    for (int step = 0; step < 12; ++step) {
      const uint32_t a = random() % 64;
      // The end lies between a + 1 and 64, so a link is never empty and never leaves the model.
      // For a = 63 the remainder is taken by 1, which gives 0, and b is 64.
      const uint32_t b = a + 1 + random() % (64 - a);
      const uint8_t flag = static_cast<uint8_t>(random() % 3);
      list.Assign(fenk::CTextLink(a, b, 0, flag));
      // A later link overwrites the flags of earlier ones at the positions they share; this is the
      // behaviour Assign is held to.
      for (uint32_t p = a; p < b; ++p) model[p] = flag;
    }
    std::vector<int> fromList(64, -1);
    // Carries the end of the previous entry. Entries may touch, so a start equal to lastEnd is
    // allowed; the model cannot tell two touching entries with one flag from a single longer
    // entry.
    uint32_t lastEnd = 0;
    for (const Entry& e : list) {
      ASSERT_LT(e.start, e.end);
      ASSERT_GE(e.start, lastEnd);
      lastEnd = e.end;
      for (uint32_t p = e.start; p < e.end; ++p) fromList[p] = e.flag;
    }
    // Positions no link covered stay -1 on both sides, so an entry reaching too far fails here
    // just as a missing one does.
    ASSERT_EQ(fromList, model) << "round " << round;
  }
}

// --- documents of the view ---

constexpr char16_t kSessionName[] = u"ResultDocumentsTest";

// The documents hold FENK codes, not Unicode, so expected texts and queries pass through this
// conversion before they are compared or handed to the view.
fenk::CFENKString F(const std::u16string& text) { return fenk::UnicodeToFENK(text, 0, 1); }

// The line below a query that spells an operator as a word.
fenk::CFENKString OperatorHint() {
  // If the string resource is missing this yields an empty text instead of failing, so a test that
  // relies on the hint also has to check what it says.
  return fenk::UnicodeToFENK(sgutil::LoadApplicationString(33050).value_or(u""), 0, 1);
}

// GetTextLength counts bytes and ReadText counts codes of two bytes, hence the division. The
// buffer is then cut to the number of codes really read, so a short read shows up as a shorter
// text.
std::u16string ReadAll(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// The view's compositions recorded instead of loaded into browsers; the
// word-list search recorded.
class CDocumentsView : public CResearchAreaView {
 public:
  // Sets the state a parsed query would leave behind, without running the parser. Start and end
  // count codes of the query, not bytes; the tests pass -1 for both when no part is wrong.
  void SetQuery(const fenk::CFENKString& query, int32_t wrongStart, int32_t wrongEnd,
                std::u16string reason = {}) {
    m_currentQuery = query;
    m_parseErrorStart = wrongStart;
    m_parseErrorEnd = wrongEnd;
    m_parseErrorReason = std::move(reason);
  }
  // Keeps the arguments and reports success, so a test can see when the search was asked for and
  // with which range, while no search runs.
  bool RunSearchFromWordList(const fenk::CFENKString& query, int32_t start, int32_t end) override {
    wordListSearches.emplace_back(query, start, end);
    return true;
  }
  std::vector<SResultDocument> loaded;
  std::vector<std::tuple<fenk::CFENKString, int32_t, int32_t>> wordListSearches;

 protected:
  // Stores a copy of the composition. Its smart pointers keep the document, links and listener
  // alive until loaded is cleared, which matters to the test that checks their release.
  void LoadResultDocument(const SResultDocument& document) override { loaded.push_back(document); }
  // The stub library has no themes to ask.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetLibraryDocumentStyles() override { return {}; }
};

// A workbench page that knows one view. Made the active page, it lets work that runs after an
// event look the view up by id instead of holding on to it.
class CViewPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  sgutil::TMngPointer<appframework::IViewPart> FindView(const std::u16string& id) override {
    // Any other id gets a null pointer, so a lookup under the wrong name does not silently reach
    // the view.
    return id == u"ResearchAreaView" ? view : sgutil::TMngPointer<appframework::IViewPart>();
  }
  sgutil::TMngPointer<appframework::IViewPart> view;
};

class ResultDocuments : public testing::Test {
 protected:
  // The order matters: the sample unit is installed under the session name before the session of
  // that name is opened, and the view is created last and given its research objects before a test
  // composes anything.
  ResultDocuments() {
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    objects.Reset(new ureappframework::content_fakes::CObjects);
    view.Reset(new CDocumentsView);
    view->SetResearchObjects(objects);
  }
  ~ResultDocuments() override {
    // The page function goes first because it may hold a page that in turn holds the view;
    // otherwise resetting view below would not release it. View and objects are let go before the
    // session they worked with is shut down.
    SetActiveWorkbenchPageForTests({});
    view.Reset();
    objects.Reset();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    // The session is shut down here, before the members are destroyed, and is asked first whether
    // it was initialized at all.
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // Needs at least one composition, so tests assert the size of loaded first. The reference points
  // into the vector: another composition or a clear() makes it invalid.
  const CResearchAreaView::SResultDocument& Last() { return view->loaded.back(); }

  // Members are destroyed in reverse order, so the unit declared first outlives the session
  // holder, the objects and the view.
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects;
  sgutil::TMngPointer<CDocumentsView> view;
};

TEST_F(ResultDocuments, AQueryWithAWrongPartOffersTheWordListAfterTheLinkEvent) {
  // The bracket is the eleventh code: five for the word, one space, three for AND and another
  // space come before it. Its range in codes is therefore 10..11.
  const fenk::CFENKString query = F(u"liebe AND (");
  view->SetQuery(query, 10, 11);
  view->BuildSearchResultsDocument();
  ASSERT_EQ(view->loaded.size(), 1u);
  const CResearchAreaView::SResultDocument& document = Last();
  EXPECT_EQ(document.group, 0);
  EXPECT_TRUE(document.plain);

  const fenk::CFENKString first = F(u"Der hervorgehobene Teil der Anfrage ist nicht zulässig.");
  const fenk::CFENKString second =
      F(u"Öffne diesen Link um den hervorgehobenen Teil durch ein gültiges Wort zu ersetzen.");
  // The query spells AND as a word: the page ends with how operators are
  // written.
  const std::u16string expected = first + u"\xFB61" + second + u"\xFB68\xFB68" + query +
                                  u"\xFB68\xFB68" + OperatorHint() + u"\xFB6A";
  EXPECT_EQ(ReadAll(*document.document), expected);
  // The title, with the document marked read-only, is kept with the
  // document's other properties and read back from there.
  EXPECT_EQ(document.document->GetProperties()->GetTitle(), F(u"Suchergebnisse"));
  EXPECT_TRUE(document.document->GetProperties()->IsReadOnly());

  // The second sentence with its space is the one link, of kind 0.
  const uint32_t linkStart = static_cast<uint32_t>(first.size() * 2);
  const uint32_t linkEnd = linkStart + static_cast<uint32_t>((1 + second.size()) * 2);
  std::vector<fenk::CTextLink> links;
  document.links->GetLinksOverlappingRange(0, document.document->GetTextLength(), links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], fenk::CTextLink(linkStart, linkEnd, 0, 0));
  EXPECT_EQ(links[0].GetFlag(), 0);
  links.clear();
  // Two ranges that meet the link only at its ends, one stopping at its start and one beginning at
  // its end. Neither may report it.
  document.links->GetLinksOverlappingRange(0, linkStart, links);
  document.links->GetLinksOverlappingRange(linkEnd, linkEnd + 100, links);
  EXPECT_TRUE(links.empty());
  // The wrong part "(" is coloured: the query's last code.
  const uint32_t queryStart = linkEnd + 4;
  ASSERT_TRUE(document.colouredRange.has_value());
  // The pair is a start and a length in bytes: ten codes before the bracket make 20, and the one
  // wrong code makes 2. The 4 added to linkEnd above covers the two paragraph codes before the
  // query.
  EXPECT_EQ(*document.colouredRange, std::make_pair(static_cast<int32_t>(queryStart + 20), 2));

  // Following the link: nothing runs during the event; the new search
  // releases the document (and the provider) before the word list runs.
  auto page = sgutil::TMngPointer<CViewPage>(new CViewPage);
  page->view = view;
  // The function keeps the page alive by its captured pointer, and the page keeps the view; the
  // fixture's destructor replaces the function with an empty one.
  SetActiveWorkbenchPageForTests(
      [page] { return sgutil::TMngPointer<appframework::IWorkbenchPage>(page); });
  // These are copies of the pointers, because the reference document dies when loaded is cleared
  // below, while the listener and provider are still needed until then.
  sgutil::TMngPointer<fenk::ITextLinkEventListener> listener = document.linkListener;
  sgutil::TMngPointer<fenk::ITextLinkProvider> provider = document.links;
  listener->LinkSelected(fenk::CTextLink(linkStart, linkEnd, 0, 0));
  EXPECT_TRUE(view->wordListSearches.empty());
  // The same provider now reports the link with flag 1 instead of 0: following it marked it as
  // visited at once, although the search itself is still waiting.
  provider->GetLinksOverlappingRange(linkStart, linkEnd, links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GetFlag(), 1);
  listener.Reset();
  provider.Reset();
  // With this the test has dropped its last references to the composition. The waiting search must
  // therefore carry its own query and range and may not depend on the document.
  view->loaded.clear();
  // Runs the work queued by the link event; before this call the list of searches was still empty.
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(view->wordListSearches.size(), 1u);
  // The search receives the range in codes of the query, 10 and 11, not the byte offsets used for
  // colouring.
  EXPECT_EQ(view->wordListSearches[0], std::make_tuple(query, 10, 11));
}

// A refused query's page says below the query why its highlighted part is
// refused, in the interface's words, for each of the parser's messages.
TEST_F(ResultDocuments, ARefusedQueryShowsItsReasonBelowTheQuery) {
  // The message alone does not settle the reason: "Invalid word." appears twice and is told apart
  // by whether a wildcard stands between quotation marks.
  const struct {
    const char16_t* message;
    bool wildcardInQuotes;
    const char16_t* reason;
  } cases[] = {
      {u"The query is too long.", false,
       u"Grund: Die Anfrage ist zu lang; gesucht werden höchstens 4096 Zeichen."},
      {u"Too many words match the wildcards.", false,
       u"Grund: Zu viele Wörter passen zu den Platzhaltern."},
      {u"Invalid word.", true,
       u"Grund: Zwischen Anführungszeichen sind * und ? keine Platzhalter."},
      {u"Invalid word.", false, u"Grund: Dieses Wort kommt in der Bibliothek nicht vor."},
      {u"Invalid phrase.", false, u"Grund: Diese Wörter kommen so in der Bibliothek nicht vor."},
      {u"Wildcard is missing.", false,
       u"Grund: Kein Wort der Bibliothek passt zu den Platzhaltern."},
      {u"Invalid operator position.", false, u"Grund: Hier fehlt ein Wort"},
      {u"Word id is missing.", false,
       u"Grund: Diese Bibelstelle ist in der Bibliothek nicht erfasst."},
      {u"Invalid word ID", false, u"Grund: Die Wortnummer ist ungültig."},
      {u"An unknown refusal.", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.message));
    const std::u16string reason = RefusalReason(c.message, c.wildcardInQuotes);
    // Compares only the beginning, so a case may give just the first words of a longer reason. An
    // empty expectation would match any text here, which is why the next check compares emptiness
    // as well.
    EXPECT_EQ(reason.substr(0, std::u16string(c.reason).size()), c.reason);
    EXPECT_EQ(reason.empty(), std::u16string(c.reason).empty());
  }

  const fenk::CFENKString query = F(u"\"in the begin*\"");
  const std::u16string reason = RefusalReason(u"Invalid word.", true);
  // The range 8..14 covers begin* without the closing quotation mark: the opening mark is code 0,
  // "in the " fills 1 to 7, and the asterisk is code 13.
  view->SetQuery(query, 8, 14, reason);
  view->BuildSearchResultsDocument();
  ASSERT_EQ(view->loaded.size(), 1u);
  // The reason stands where the operator hint stands on other pages. This query spells no operator
  // as a word, so no hint follows it.
  const std::u16string expected =
      F(u"Der hervorgehobene Teil der Anfrage ist nicht zulässig.") + u"\xFB61" +
      F(u"Öffne diesen Link um den hervorgehobenen Teil durch ein gültiges Wort zu ersetzen.") +
      u"\xFB68\xFB68" + query + u"\xFB68\xFB68" + F(reason) + u"\xFB6A";
  EXPECT_EQ(ReadAll(*Last().document), expected);
}

TEST_F(ResultDocuments, AQueryWithoutHitsShowsTheSentenceAndTheQueryAndMovesNoCursor) {
  const fenk::CFENKString query = F(u"liebe");
  view->SetQuery(query, -1, -1);
  view->BuildSearchResultsDocument();
  ASSERT_EQ(view->loaded.size(), 1u);
  EXPECT_EQ(ReadAll(*Last().document), F(u"Es gibt keine Suchergebnisse für diese Anfrage:") +
                                           u"\xFB68\xFB68" + query + u"\xFB6A");
  std::vector<fenk::CTextLink> links;
  // Asks for links over the largest possible range, so a link anywhere in the document would be
  // found.
  Last().links->GetLinksOverlappingRange(0, 0xFFFFFFFF, links);
  EXPECT_TRUE(links.empty());
  EXPECT_FALSE(Last().colouredRange.has_value());
  EXPECT_EQ(view->GetCitationsCursor(), -1);
  EXPECT_EQ(view->GetTopicsCursor(), -1);
}

TEST(ResultDocumentsOperatorWords, OnlyAnOperatorSpelledAsACapitalWordIsNamed) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"faith AND love", true},  {u"faith OR love", true},
      {u"NOT love", true},        {u"(faith)AND(love)", true},
      {u"faith and love", false}, {u"faith And love", false},
      {u"ANDREW", false},         {u"ORNAMENT NOTE", false},
      {u"faith & love", false},   {u"", false},
      {u"LOVE\u00C4OR", false},
  };
  for (const auto& [query, named] : cases) {
    SCOPED_TRACE(platform::ToUtf8(query));
    EXPECT_EQ(HoldsWordOperator(query), named);
  }
}

TEST_F(ResultDocuments, AQueryWithoutHitsThatSpellsAnOperatorSaysHowOperatorsAreWritten) {
  const fenk::CFENKString query = F(u"happiness OR figurative");
  view->SetQuery(query, -1, -1);
  view->BuildSearchResultsDocument();
  ASSERT_EQ(view->loaded.size(), 1u);
  EXPECT_EQ(ReadAll(*Last().document), F(u"Es gibt keine Suchergebnisse für diese Anfrage:") +
                                           u"\xFB68\xFB68" + query + u"\xFB68\xFB68" +
                                           OperatorHint() + u"\xFB6A");
  // Looks at the hint's own words. Without this the comparison above could succeed with an empty
  // hint on both sides if the resource were missing.
  EXPECT_NE(platform::ToUtf8(fenk::FENKToWString(OperatorHint(), 0, 1)).find("& (und), | (oder)"),
            std::string::npos);
}

TEST(ResultDocumentsWrongPart, TheColouredRangeStaysInsideTheQuery) {
  struct Row {
    int32_t start, end;
    std::optional<std::pair<int32_t, int32_t>> range;
  };
  // A five-code query starting at byte 100.
  const std::vector<Row> rows = {
      {3, 99, std::make_pair(106, 4)},
      {0, 5, std::make_pair(100, 10)},
      {1, 2, std::make_pair(102, 2)},
      {-5, 1, std::make_pair(100, 2)},
      {4, 2, std::nullopt},
      {5, 9, std::nullopt},
      {-1, 3, std::nullopt},
      {2, -1, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << ", " << row.end);
    EXPECT_EQ(CResearchAreaView::WrongPartRange(100, 5, row.start, row.end), row.range);
  }
}

// The 50 search pages belong to group 0 and the 3 citation pages to group 1. The view must be
// registered once for each group, not once for each page, or it would be told of the same event
// repeatedly.
TEST_F(ResultDocuments, ManyCompositionsRegisterTheViewOnceAndShareOneTextStyle) {
  view->SetQuery(F(u"a"), -1, -1);
  for (int k = 0; k < 50; ++k) view->BuildSearchResultsDocument();
  const std::vector<fenk::CBibleCitation> none;
  for (int k = 0; k < 3; ++k) view->BuildBibleCitationsDocument(F(u"x"), none);
  ASSERT_EQ(view->loaded.size(), 53u);
  int registrations[2] = {0, 0};
  for (const auto& document : view->loaded) {
    registrations[document.group] += document.registerViewListeners ? 1 : 0;
    // Compares the pointers, so the style has to be the same object, not an equal one. The null
    // check at the end keeps this from passing with no style at all.
    EXPECT_EQ(document.styles.Get(), view->GetResultNavigationTextStyle().Get());
  }
  EXPECT_EQ(registrations[0], 1);
  EXPECT_EQ(registrations[1], 1);
  EXPECT_NE(view->GetResultNavigationTextStyle().Get(), nullptr);
}

TEST_F(ResultDocuments, AQueryWithoutBibleCitationsSaysSoAndCopiesWithItsOwnIndex) {
  const fenk::CFENKString query = F(u"Liebe");
  view->SetQuery(query, -1, -1);
  const std::vector<fenk::CBibleCitation> none;
  // Without citations the page shows the current query set above; the text passed here must not
  // appear.
  view->BuildBibleCitationsDocument(F(u"ignored"), none);
  ASSERT_EQ(view->loaded.size(), 1u);
  const auto& document = Last();
  EXPECT_EQ(document.group, 1);
  EXPECT_EQ(ReadAll(*document.document),
            F(u"Diese Anfrage enthält keine Bibelstellen:") + u"\xFB68\xFB68" + query + u"\xFB6A");
  EXPECT_EQ(document.document->GetProperties()->GetTitle(), F(u"Bibelstellen"));
  EXPECT_TRUE(view->GetCitationItemPositions().empty());
  // The cursor is 0 although no citation was recorded, unlike after a composition that loads
  // nothing, where it stays at -1.
  EXPECT_EQ(view->GetCitationsCursor(), 0);
  EXPECT_FALSE(document.openLinkOnSelection);
  // Copying uses the very index the page is shown with, so positions in the copied text and in the
  // page refer to the same data.
  EXPECT_EQ(document.copyIndex.Get(), document.index.Get());
  ASSERT_NE(document.openHandler.Get(), nullptr);
  ASSERT_NE(document.captions.Get(), nullptr);
  ASSERT_EQ(document.citation.GetStrings().size(), 1u);
  EXPECT_EQ(document.citation.GetStrings()[0], F(u"Bibelstellen"));
}

TEST_F(ResultDocuments, CitationsWithoutAnyScriptureTextComposeNothing) {
  // The research objects have no Bible to write the citations' text.
  const std::vector<fenk::CBibleCitation> citations = {fenk::CBibleCitation(1, 1, 1)};
  // Nothing reaches the browser, not even a page with a message, and the cursor keeps its initial
  // value.
  view->BuildBibleCitationsDocument(F(u"1Mo 1:1"), citations);
  EXPECT_TRUE(view->loaded.empty());
  EXPECT_EQ(view->GetCitationsCursor(), -1);
}

// The research objects with a Bible whose walk is scripted.
class CBibleObjects : public ureappframework::content_fakes::CObjects {
 public:
  // Overrides the lookup so that the view gets a Bible; the member is public so a test can fill
  // the walk before composing.
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<compositefixtures::CFakeBibleWalk> bible{
      new compositefixtures::CFakeBibleWalk};
};

TEST_F(ResultDocuments, CitationsWithScriptureTextRecordWhereEachStarts) {
  sgutil::TMngPointer<CBibleObjects> bibleObjects(new CBibleObjects);
  auto library =
      sgutil::TMngPointer<compositefixtures::CFakeLibrary>(new compositefixtures::CFakeLibrary);
  library->documentIds = {501};
  bibleObjects->library = library;
  auto& walk = *bibleObjects->bible;
  walk.books = {1};
  walk.symbol = u"BI";
  std::u16string book;
  // Each verse is a mark, a digit and eight letters: 10 codes or 20 bytes. Verse 1 thus starts at
  // byte 0 and verse 3 at byte 40.
  for (int v = 0; v < 4; ++v)
    book += u"#" + std::u16string(1, static_cast<char16_t>(u'1' + v)) + u"abcdefgh";
  walk.documents[0].Reset(new compositefixtures::CMemoryDocument(book));
  // The id 501 has to agree in the library, the walk and the collection entry below, since the
  // composite document is resolved through it.
  walk.documentIds[0] = 501;
  // The composite document finds the book through the configuration.
  bibleObjects->collection->Add(0, 501, 0, walk.documents[0]);
  const fenk::CBibleCitation first(1, 1, 1);
  const fenk::CBibleCitation second(1, 1, 3);
  // The script answers each citation with its piece of the book: 20 bytes from 0 for the first and
  // 20 bytes from 40 for the second.
  walk.script = {{first, {{{0, 0, 20, 0, 4}}}}, {second, {{{0, 40, 20, 0, 4}}}}};
  // Replaces the objects the fixture had set, which have no Bible, before the composition asks for
  // one.
  view->SetResearchObjects(bibleObjects);

  view->BuildBibleCitationsDocument(F(u"1Mo 1:1; 1:3"), {first, second});
  ASSERT_EQ(view->loaded.size(), 1u);
  const auto& document = Last();
  EXPECT_TRUE(document.openLinkOnSelection);
  EXPECT_EQ(document.citation.GetSymbol(), u"BI");
  const std::vector<uint32_t>& starts = view->GetCitationItemPositions();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], 0u);
  // The starts are positions in the composed document, not in the book, so the test asks for their
  // order and that they lie inside the text rather than for 0 and 40.
  EXPECT_LT(starts[0], starts[1]);
  EXPECT_LT(starts[1], document.document->GetTextLength());
  EXPECT_EQ(view->GetCitationsCursor(), 0);
  // Both verses' text is in the document.
  const std::u16string text = ReadAll(*document.document);
  EXPECT_NE(text.find(u"abcdefgh"), std::u16string::npos);
}

// --- help ---

// A help document's index: its id and chapters at the given starts.
class CChapterIndex : public compositefixtures::CMemoryIndex {
 public:
  CChapterIndex(int32_t id, std::vector<std::pair<int32_t, int32_t>> chapters)
      : CMemoryIndex([id] {
          compositefixtures::SIndexData data;
          data.documentId = id;
          return data;
        }()),
        m_chapters(std::move(chapters)) {}
  bool HasChapters() override { return !m_chapters.empty(); }
  uint32_t GetChapterCount() override { return static_cast<uint32_t>(m_chapters.size()); }
  void GetChapter(CChapterInfo& chapter, uint32_t index) override {
    // The pair is start and length in bytes within the help document. An index past the last
    // chapter throws from at() instead of reading outside the list.
    const auto& [start, length] = m_chapters.at(index);
    chapter = CChapterInfo(static_cast<int32_t>(index), static_cast<int32_t>(index) + 1, 0, 0,
                           start, length, 0, 0, 0, 0);
  }

 private:
  std::vector<std::pair<int32_t, int32_t>> m_chapters;
};

class CHelpPublication : public compositefixtures::CMemoryPublication {
 public:
  std::vector<fenk::CFENKString> titles;
  // The count follows the titles, not the stored documents or indexes, so a publication can
  // contain a document that has no index.
  uint32_t GetDocumentCount() override { return static_cast<uint32_t>(titles.size()); }
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    title = titles.at(document);
  }
};

TEST_F(ResultDocuments, TheHelpDocumentListsDocumentsAndChaptersAsLinks) {
  sgutil::TMngPointer<CHelpPublication> help(new CHelpPublication);
  help->titles = {u"Start", u"Suche", u"Ohne", u"Ende"};
  // Document 0: chapters from its first code, each heading a paragraph.
  help->documents[0].Reset(
      new compositefixtures::CMemoryDocument(u"Eins\xFB68Text\xFB68Zwei\xFB68Mehr"));
  // Offsets are bytes: "Eins" and "Text" with their paragraph codes take 10 codes, so the second
  // chapter starts at 20; the remaining 9 codes make its length 18.
  help->indexes[0].Reset(new CChapterIndex(900, {{0, 20}, {20, 18}}));
  // Document 1: no chapters. Document 2: no index. Document 3: its first
  // chapter after a lead text.
  help->documents[1].Reset(new compositefixtures::CMemoryDocument(u"abc"));
  help->indexes[1].Reset(new CChapterIndex(901, {}));
  help->documents[2].Reset(new compositefixtures::CMemoryDocument(u"abc"));
  help->documents[3].Reset(
      new compositefixtures::CMemoryDocument(u"Vorab\xFB68"
                                             u"Drei"));
  // "Vorab" and its paragraph code take 6 codes, which puts the chapter at byte 12; the four codes
  // of "Drei" make its length 8.
  help->indexes[3].Reset(new CChapterIndex(903, {{12, 8}}));

  view->BuildHelpDocument(help, 7, 1);
  ASSERT_EQ(view->loaded.size(), 1u);
  const auto& document = Last();
  EXPECT_EQ(document.group, 3);
  EXPECT_TRUE(document.openLinkOnSelection);
  const std::u16string text = ReadAll(*document.document);
  // The heading, in bold, on its own line; the body follows.
  ASSERT_EQ(text.substr(0, 1), u"\xFAAD");
  // The first paragraph code ends the heading, so the body starts one code later. The heading is
  // cut out without the leading attribute code and the paragraph code, hence the length body - 2.
  const std::size_t body = text.find(u"\xFB68") + 1;
  const fenk::CFENKString heading(text.substr(1, body - 2));
  EXPECT_EQ(fenk::ToPlainFENKText(heading), F(u"Sorrelgate Library Hilfe"));
  uint32_t states[8] = {};
  heading.GetTextAttributes(0, static_cast<uint32_t>(heading.size()), states[0], states[1],
                            states[2], states[3], states[4], states[5], states[6], states[7]);
  EXPECT_NE(states[1], 0u);
  EXPECT_EQ(states[2], 0u);
  // The literals are split where a letter such as E or D follows an escape, as it would otherwise
  // be read as another hex digit. "Ohne" is missing because document 2 has no index.
  const std::u16string expectedBody =
      u"Start\xFB68\xFAA4"
      u"Eins\xFB68\xFAA4Zwei\xFB68"
      u"Suche\xFB68"
      u"Ende\xFB68\xFAA4"
      u"Drei\xFB68\xFB6A";
  EXPECT_EQ(text.substr(body), expectedBody);

  // One entry per title written, in order, kind 0; the caret on the first.
  const int32_t b = static_cast<int32_t>(body * 2);
  // "Start", "Eins" and "Zwei" with their lead and paragraph codes take 6 codes each, so "Suche"
  // begins at 18 * 2 = 36. Its own 6 codes put "Ende" at 48.
  const std::vector<std::pair<int32_t, int32_t>> entries = {{b, 0}, {b + 36, 0}, {b + 48, 0}};
  std::vector<std::pair<int32_t, int32_t>> positions;
  for (const auto& entry : view->GetTopicEntryPositions())
    positions.emplace_back(entry.position, entry.kind);
  EXPECT_EQ(positions, entries);
  EXPECT_EQ(document.iconPositions, (std::vector<int32_t>{b, b + 36, b + 48}));
  EXPECT_EQ(document.firstItemPosition, b);
  EXPECT_EQ(view->GetTopicsCursor(), 0);
  EXPECT_EQ(document.copyIndex.Get(), document.index.Get());

  // Links: the chapters and the titles of documents 1 and 3; document 0's
  // title, whose first chapter starts at 0, is plain text.
  std::vector<ure::CDocumentIndexPublicationCitationInfo> at;
  document.index->GetPublicationCitationsAt(b, false, at);
  EXPECT_TRUE(at.empty());
  // In order: the chapters Eins and Zwei, the titles Suche and Ende, and the chapter Drei. Its
  // line begins at 58 with the lead code, so 60 is the first letter.
  for (const int32_t linked : {b + 12, b + 24, b + 36, b + 48, b + 60}) {
    SCOPED_TRACE(linked);
    // Emptied before each lookup so that the size checked belongs to this position alone.
    at.clear();
    document.index->GetPublicationCitationsAt(linked, false, at);
    EXPECT_EQ(at.size(), 1u);
  }
}

TEST_F(ResultDocuments, AHelpPublicationWithoutDocumentsLeavesTheCursorAtMinusOne) {
  sgutil::TMngPointer<CHelpPublication> help(new CHelpPublication);
  // A publication with no documents still loads a page, in contrast to a missing publication, but
  // there is no entry the caret could go to, so both positions are -1.
  view->BuildHelpDocument(help, 0, 1);
  ASSERT_EQ(view->loaded.size(), 1u);
  EXPECT_EQ(view->GetTopicsCursor(), -1);
  EXPECT_TRUE(view->GetTopicEntryPositions().empty());
  EXPECT_EQ(Last().firstItemPosition, -1);
}

TEST_F(ResultDocuments, HelpWithoutAHelpPublicationChangesNothing) {
  // The fixture's research objects offer no help publication, so ShowHelp must return before it
  // composes a page or switches the group.
  view->ShowHelp();
  EXPECT_TRUE(view->loaded.empty());
  EXPECT_EQ(view->GetCurrentGroup(), CResearchAreaView::kAllPublications);
}

}  // namespace resultdocuments_test
