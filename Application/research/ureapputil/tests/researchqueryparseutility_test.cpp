// The query utility over the standard unit with the English Bible data: the
// Bible citations and publication citations of typed queries, the parse of
// a query for the word search, and extractions that end whatever the
// parsers answer.

#include "ureapputil/query/researchqueryparseutility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/parsing/parseexception.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "queryfakes/queryfakes.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iquerycondition.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace ureapputil_query_test {

using fenk::CBibleCitation;
using fenk::CFENKString;
using queryfakes::CBibleLacking;
using queryfakes::CCountingCallback;
using queryfakes::CScriptedCitationParser;
using queryfakes::CScriptedLibrarian;
using queryfakes::SLibrarianAnswer;
using queryfakes::SParserAnswer;
using ureapputil::CResearchQueryParseUtility;

constexpr uint16_t kEnglish = 0;

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// Gives every test the standard Bible files and an English clue file with ";" in it, and a Bible
// without book 9.
class QueryParseUtilityTest : public ::testing::Test {
 protected:
  QueryParseUtilityTest() {
    // Clue files are forgotten before this fixture writes its own, so that data from an earlier
    // test is not used in place of them.
    fenk::internal::ForgetClueFiles();
    m_standard.Unit().WriteStandardBibleFiles();
    m_standard.Unit().WriteLanguageFile(u"ENG", u"PUB_CLUE.S",
                                        queryfakes::PublicationClueFile(Text(";")));
  }
  // The body runs before the members are destroyed, so the clue files are forgotten while the
  // standard system that holds them still exists.
  ~QueryParseUtilityTest() override { fenk::internal::ForgetClueFiles(); }

  // Builds the text expected when the utility has to write the citations itself, using the
  // formatter on the same citations and not a spelled-out string.
  CFENKString Formatted(const std::vector<CBibleCitation>& citations) {
    CFENKString text;
    fenk::CBibleCitationCollection(citations).Format(
        text, *fenk::CreateELQBibleCitationFormatter(kEnglish, 2, false, false));
    return text;
  }

  fenksystem::CStandardFENKSystem m_standard;
  // 1 Samuel is missing.
  CBibleLacking m_bible{{9}};
};

TEST_F(QueryParseUtilityTest, BibleCitationsAreTakenAsTypedAndRebuiltWhenABookIsDropped) {
  // Taken from the utility, so the expected text follows the language data.
  const char16_t separator = CResearchQueryParseUtility::GetListSeparatorCode(kEnglish);
  struct SCase {
    const char* query;
    bool result;
    std::vector<CBibleCitation> citations;
    // Empty: the formatter's text of the citations.
    CFENKString text;
  };
  // Two citations with words between them are joined by the list separator and a blank; the "love
  // and" of the query does not survive.
  const CFENKString joined = Text("Ge 3:16") + separator + char16_t{0xFB61} + Text("Ex 2:1");
  // A dropped book changes where the text comes from. In "Ge 3:16; 1Sa 1:1 word" the missing 1
  // Samuel cannot stay in the text as typed, so the row leaves the text empty and the formatter
  // supplies it. If the missing book was the only citation, the result is false.
  const SCase cases[] = {
      {"Ge 3:16 word", true, {CBibleCitation(1, 3, 16)}, Text("Ge 3:16")},
      {"Ge 3:16 love and Ex 2:1",
       true,
       {CBibleCitation(1, 3, 16), CBibleCitation(2, 2, 1)},
       joined},
      {"Ge 3:16; 1Sa 1:1 word", true, {CBibleCitation(1, 3, 16)}, {}},
      {"1Sa 1:1", false, {}, {}},
      {"love and hope", false, {}, {}},
      // The word skip passes a word whole: a book name inside a word is
      // none, one after a mark of another class is.
      {"xxge 3:16", false, {}, {}},
      {"love,Ge 3:16", true, {CBibleCitation(1, 3, 16)}, Text("Ge 3:16")},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.query);
    CCountingCallback callback;
    fenk::CBibleCitationCollection citations;
    CFENKString text;
    EXPECT_EQ(CResearchQueryParseUtility::ExtractBibleCitations(m_bible, Text(c.query), kEnglish,
                                                                callback, citations, text),
              c.result);
    EXPECT_EQ(citations.GetCitations(), c.citations);
    // An empty text in a row means two things: with a true result the formatter's text is
    // expected, with a false one really no text.
    EXPECT_EQ(text, c.result && c.text.empty() ? Formatted(c.citations) : c.text);
  }
}

TEST_F(QueryParseUtilityTest, BlankQueriesLeaveTheOutputsAndACancelKeepsWhatWasFound) {
  const CFENKString blank = {0xFB61, 0xFB5A, 0xFB61};
  // The outputs start filled, so the checks after the loop can tell "left alone" from "cleared".
  // For blank queries the extraction must return before it touches them, and the librarian must
  // not be asked either.
  fenk::CBibleCitationCollection citations({CBibleCitation(40, 1, 1)});
  CFENKString text = Text("before");
  ureapputil::CPublicationCitationItemList items;
  CScriptedLibrarian librarian([](const CFENKString&) { return SLibrarianAnswer{}; });
  for (const CFENKString& query : {CFENKString(), blank}) {
    CCountingCallback callback;
    EXPECT_FALSE(CResearchQueryParseUtility::ExtractBibleCitations(m_bible, query, kEnglish,
                                                                   callback, citations, text));
    EXPECT_FALSE(CResearchQueryParseUtility::ExtractPublicationCitations(query, kEnglish, callback,
                                                                         librarian, items, text));
  }
  EXPECT_EQ(citations.GetCitations(), std::vector<CBibleCitation>{CBibleCitation(40, 1, 1)});
  EXPECT_EQ(text, Text("before"));
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(librarian.Parsed().empty());

  // Cancelled before the second pass.
  CCountingCallback cancelAfterOne(2);
  fenk::CBibleCitationCollection found;
  CFENKString foundText;
  // The result is false although a citation was found. After a cancel, callers cannot take false
  // to mean that the outputs are empty.
  EXPECT_FALSE(CResearchQueryParseUtility::ExtractBibleCitations(
      m_bible, Text("Ge 3:16 love Ex 2:1"), kEnglish, cancelAfterOne, found, foundText));
  EXPECT_EQ(found.GetCitations(), std::vector<CBibleCitation>{CBibleCitation(1, 3, 16)});
  EXPECT_EQ(foundText, Text("Ge 3:16"));
}

TEST_F(QueryParseUtilityTest, ControlCodesAreSkippedAndNothingIsFound) {
  const CFENKString controls = {0xFC41, 0xFA10, 0xFB53, 0xFBD2, 0xFC40};
  CCountingCallback callback;
  fenk::CBibleCitationCollection citations;
  CFENKString text;
  EXPECT_FALSE(CResearchQueryParseUtility::ExtractBibleCitations(m_bible, controls, kEnglish,
                                                                 callback, citations, text));
  // One question per pass and one after the loop, so this holds only if every pass moves on by at
  // least one code.
  EXPECT_LE(callback.Questions(), controls.size() + 1);
  EXPECT_TRUE(text.empty());
}

// Parsers that answer success without taking text, or a stop past the
// text: every pass still moves on, so no extraction asks more than once
// per code (and once more after the loop).
TEST_F(QueryParseUtilityTest, ExtractionsEndWhateverTheParsersAnswer) {
  // The query has 26 characters, so each extraction may ask the callback at most 27 times.
  const CFENKString query = Text("Ge 3:16 love; Jn 3:16 hope");
  // A stop at 0 takes no text, -5 lies before the start and 100000 past the end. If the utility
  // moved on by such a stop alone, it would stand still, go back or leave the text.
  for (const int stopAt : {0, -5, 100000}) {
    SCOPED_TRACE(stopAt);
    CScriptedCitationParser parser([stopAt](const char16_t*, const char16_t*) {
      SParserAnswer answer;
      answer.result = 0;
      answer.failed = true;
      // The same stop goes into both positions, so the case does not depend on which of them the
      // utility reads.
      answer.errorStart = stopAt;
      answer.lastEnd = stopAt;
      answer.citations = {CBibleCitation(1, 1, 1)};
      return answer;
    });
    CCountingCallback callback;
    fenk::CBibleCitationCollection citations;
    CFENKString text;
    // The result is ignored on purpose: with such answers only the number of passes matters.
    CResearchQueryParseUtility::ExtractBibleCitations(m_bible, query, kEnglish, callback, parser,
                                                      citations, text);
    EXPECT_LE(callback.Questions(), query.size() + 1);

    CScriptedLibrarian librarian([stopAt](const CFENKString&) {
      SLibrarianAnswer answer;
      answer.result = true;
      answer.stop = true;
      answer.stopPosition = stopAt;
      answer.citations.resize(1);
      return answer;
    });
    // A fresh counter, so that the questions of the Bible extraction do not count against this
    // one.
    CCountingCallback publicationCallback;
    ureapputil::CPublicationCitationItemList items;
    CResearchQueryParseUtility::ExtractPublicationCitations(query, kEnglish, publicationCallback,
                                                            librarian, parser, items, text);
    EXPECT_LE(publicationCallback.Questions(), query.size() + 1);
  }
}

// A publication citation that ends inside a leading Bible citation is
// dropped, and what the librarian read is passed all the same; one that
// reaches past it is taken.
TEST_F(QueryParseUtilityTest, PublicationCitationsInsideALeadingBibleCitationAreDropped) {
  const CFENKString query = Text("Ge 3:16 w71 5/1");
  // Answers by how the remaining text begins, since the utility parses again from each new
  // position. Text that starts with neither prefix gets the default answer.
  CScriptedLibrarian librarian([](const CFENKString& text) {
    SLibrarianAnswer answer;
    if (text.size() >= 2 && text.substr(0, 2) == Text("Ge")) {
      // "Ge" alone: inside the Bible citation.
      answer.result = true;
      answer.stop = true;
      // The Bible citation "Ge 3:16" covers the first seven codes, so a publication citation
      // ending at 2 lies inside it.
      answer.stopPosition = 2;
      answer.citations.resize(1);
    } else if (text.size() >= 3 && text.substr(0, 3) == Text("w71")) {
      // No stop is reported here, which means that all the text handed over was read; that is why
      // the item's text is "w71 5/1" to the end of the query.
      answer.result = true;
      answer.citations.resize(1);
      answer.citations[0].SetIdentifier(3);
    }
    return answer;
  });
  CCountingCallback callback;
  ureapputil::CPublicationCitationItemList items;
  CFENKString text;
  EXPECT_TRUE(CResearchQueryParseUtility::ExtractPublicationCitations(query, kEnglish, callback,
                                                                      librarian, items, text));
  // Ends the test on a wrong count, before items[0] is read.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, Text("w71 5/1"));
  EXPECT_EQ(text, Text("w71 5/1"));
  // The rejected "Ge" was consumed: the next parse started after it.
  ASSERT_GE(librarian.Parsed().size(), 2u);
  // The parse resumed exactly two codes on, at the blank before "3:16", and did not skip the whole
  // Bible citation.
  EXPECT_EQ(librarian.Parsed()[1].substr(0, 1), Text(" "));
}

// A clause parser with one fixed answer for every query: success, a syntax error, or an exception
// that has nothing to do with the query's syntax. It never sets a condition, so only the result,
// error range and reason can be tested with it.
class CScriptedQueryParser final : public ure::IConditionClauseParser {
 public:
  enum class EAnswer { kParse, kError, kThrow };
  explicit CScriptedQueryParser(EAnswer answer) : m_answer(answer) {}

  CFENKString NormalizeQuery(const CFENKString& query) override { return query; }
  bool Parse(const CFENKString&, ure::ISearchCancelledCallback&,
             sgutil::TMngPointer<ure::IQueryCondition>&, IParserAssistant&) override {
    if (m_answer == EAnswer::kThrow) throw std::runtime_error("broken index");
    if (m_answer == EAnswer::kParse) return true;
    // The exception carries start and end, 4 and 7, while TryParse below reports start 4 and
    // length 3 for the same range. Only the exception holds the reason text, which the test
    // expects to receive.
    throw fenk::CParseException(4, 7, u"Invalid operator position.", u"scripted", 1);
  }
  bool TryParse(const CFENKString&, ure::ISearchCancelledCallback&,
                sgutil::TMngPointer<ure::IQueryCondition>&, int32_t& errorPosition,
                int32_t& errorLength, IParserAssistant&) override {
    if (m_answer == EAnswer::kThrow) throw std::runtime_error("broken index");
    if (m_answer == EAnswer::kParse) return true;
    errorPosition = 4;
    errorLength = 3;
    return false;
  }
  bool IsValid(const CFENKString&, ure::ISearchCancelledCallback&, int32_t&, int32_t&,
               IParserAssistant&) override {
    return false;
  }
  bool IsInsidePhrase(const CFENKString&, int32_t) override { return false; }
  bool RequiresQuotes(const CFENKString&) override { return false; }
  bool ContainsWildcard(const CFENKString&) override { return false; }
  CFENKString ExpandWordIds(const CFENKString& text) override { return text; }

 private:
  EAnswer m_answer;
};

TEST_F(QueryParseUtilityTest, ParseQueryGivesTheErrorRangeAndSwallowsExceptions) {
  using EAnswer = CScriptedQueryParser::EAnswer;
  struct SCase {
    EAnswer answer;
    const char* query;
    bool result;
    int32_t start;
    int32_t end;
    std::u16string reason;
  };
  // The row with the empty query uses a parser that would accept it, so the false result is the
  // utility's own. The throwing row expects no range and no reason, as a broken index says nothing
  // about the query.
  const SCase cases[] = {
      {EAnswer::kParse, "love", true, -1, -1, u""},
      {EAnswer::kError, "love AND", false, 4, 7, u"Invalid operator position."},
      {EAnswer::kThrow, "love", false, -1, -1, u""},
      {EAnswer::kParse, "", false, -1, -1, u""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.query);
    CScriptedQueryParser parser(c.answer);
    CCountingCallback callback;
    sgutil::TMngPointer<ure::IQueryCondition> clause;
    // Minus one shows whether the range was written: it must still be there after success and
    // after an unrelated exception.
    int32_t start = -1;
    int32_t end = -1;
    std::u16string reason;
    EXPECT_EQ(CResearchQueryParseUtility::ParseQuery(Text(c.query), parser, callback, clause, start,
                                                     end, &reason),
              c.result);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST_F(QueryParseUtilityTest, WholeTextTests) {
  // The whole text must be citations. A list passes, but one further word, as in "Ge 3:16 love",
  // makes the answer false.
  EXPECT_TRUE(CResearchQueryParseUtility::IsBibleCitationText(Text("Ge 3:16; Ex 2:1"), kEnglish));
  EXPECT_FALSE(CResearchQueryParseUtility::IsBibleCitationText(Text("Ge 3:16 love"), kEnglish));
  EXPECT_TRUE(CResearchQueryParseUtility::IsOutsideLeadingBibleCitation(Text("love"), 0, kEnglish));
  // "Ge 3:16" is seven codes long: position 3 falls inside it, while 7, just behind its last code,
  // already counts as outside. With no leading citation even position 0 is outside.
  EXPECT_FALSE(
      CResearchQueryParseUtility::IsOutsideLeadingBibleCitation(Text("Ge 3:16"), 3, kEnglish));
  EXPECT_TRUE(
      CResearchQueryParseUtility::IsOutsideLeadingBibleCitation(Text("Ge 3:16"), 7, kEnglish));

  CScriptedLibrarian librarian([](const CFENKString& text) {
    SLibrarianAnswer answer;
    // Looks at the first code only, after making sure there is one. That " w71 " is still accepted
    // below shows that the leading blank does not keep the librarian from seeing the "w".
    answer.result = !text.empty() && text[0] == Text("w")[0];
    answer.citations.resize(answer.result ? 1 : 0);
    return answer;
  });
  EXPECT_TRUE(
      CResearchQueryParseUtility::IsPublicationCitationText(Text(" w71 "), librarian, kEnglish));
  EXPECT_FALSE(
      CResearchQueryParseUtility::IsPublicationCitationText(Text("love"), librarian, kEnglish));
  EXPECT_FALSE(
      CResearchQueryParseUtility::IsPublicationCitationText(Text("  "), librarian, kEnglish));
}

TEST_F(QueryParseUtilityTest, OperatorCharactersAreThoseOfTheOperatorSetButTheWordIdMarker) {
  ure::CStandardBooleanSearchOperatorSet operators;
  uint32_t excluded = 0;
  // Walks the real operator set and not a copied list, so an operator added there is checked here
  // as well.
  for (uint32_t i = 0; i < operators.GetCount(); ++i) {
    CFENKString text;
    int32_t kind = 0;
    bool singleBlank = false;
    operators.GetOperator(text, i, kind, singleBlank);
    if (text.empty()) continue;
    SCOPED_TRACE(i);
    // Kind 4 is the word id marker, which the utility does not treat as an operator character.
    // Such operators are only counted here.
    if (kind == 4) {
      ++excluded;
    } else {
      EXPECT_TRUE(CResearchQueryParseUtility::IsSearchOperatorText(text));
    }
  }
  // Without this check the test would still pass if no operator had kind 4, and the exception
  // would go untested.
  EXPECT_GT(excluded, 0u);
  EXPECT_FALSE(CResearchQueryParseUtility::IsSearchOperatorText(Text("a")));
  EXPECT_FALSE(CResearchQueryParseUtility::IsSearchOperatorText(CFENKString()));
}

TEST_F(QueryParseUtilityTest, CountReferencesSumsWhatEveryCitationResolvesTo) {
  ureapputil::CPublicationCitationItemList items;
  items.resize(2);
  items[0].citations.resize(2);
  // The scripted librarian resolves a citation to as many references as its identifier says. The
  // identifiers 2 and 1 in the first item and 4 in the second add up to 7, so a sum over items or
  // over first citations alone would not match.
  items[0].citations[0].SetIdentifier(2);
  items[0].citations[1].SetIdentifier(1);
  items[1].citations.resize(1);
  items[1].citations[0].SetIdentifier(4);
  CScriptedLibrarian librarian([](const CFENKString&) { return SLibrarianAnswer{}; });
  EXPECT_EQ(items.CountReferences(librarian), 7u);
}

}  // namespace ureapputil_query_test
