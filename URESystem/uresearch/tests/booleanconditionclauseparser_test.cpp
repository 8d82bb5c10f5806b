/*
 * Checks the boolean query parser by parsing short queries against a small index built in memory,
 * and comparing the resulting condition's text, or the error's class, message and range, with what
 * is expected. SetUp builds the index and a parser for each fixture test; Q turns the readable
 * test notation into query codes and Canonical turns a condition's text back. Parsers get bare
 * pointers to their index, so a test that replaces m_index must also make its parser again. Two
 * tests stand outside the fixture: one compares wildcard expansion with a plain matcher, the other
 * runs over a standard FENK system.
 */
#include "uresearch/booleanconditionclauseparser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "fenkunit/systemfiles.h"
#include "miniindex/miniindex.h"
#include "miniindex/querynotation.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/dummysearchcancelledcallback.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/internal/termcount.h"
#include "uresearch/searchoperatorlogicexception.h"
#include "uresearch/searchterminvalidexception.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace booleanconditionclauseparser_test {

using ure::CBooleanConditionClauseParser;

constexpr uint16_t kLanguage = 5;

fenk::CFENKString Q(std::u16string_view text) { return querynotation::QueryCodes(text); }
std::u16string Canonical(const fenk::CFENKString& text) {
  return querynotation::ExpressionNotation(text);
}

// Each code is cut to one char, which loses nothing for the ASCII notation; a code above 0xFF
// keeps only its low byte.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Every chapter has five verses; every psalm but the second a superscription.
class CTestBibleInfo : public fenk::IBibleInfo {
 public:
  uint32_t GetBookCount() const override { return 66; }
  uint32_t GetChapterCount(uint32_t) const override { return 150; }
  uint32_t GetVerseCount(uint32_t, uint32_t) const override { return 5; }
  // The superscription counts as verse 0 in these tests: SetUp cites that of psalm 3 as chapter 3,
  // verse 0.
  uint32_t GetSuperscriptionBook() const override { return 19; }
  bool HasSuperscription(uint32_t chapter) const override { return chapter != 2; }
};

class CTestCitationFormatter : public fenk::IBibleCitationFormatter {
 public:
  // Writes v, the chapter and the verse, with a star for the whole-chapter verse 255: chapter 1
  // verse 2 is v12, chapter 2 as a whole v2*. The book is left out, and chapter and verse must be
  // below 10 to come out as digits.
  fenk::CFENKString& FormatCitation(fenk::CFENKString& output,
                                    const fenk::CBibleCitation& citation) override {
    output = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + citation.GetStartChapter()));
    output += citation.GetStartVerse() == 255
                  ? u'*'
                  : static_cast<char16_t>(u'0' + citation.GetStartVerse());
    return output;
  }
  fenk::CFENKString& FormatCitations(fenk::CFENKString& output,
                                     const std::vector<fenk::CBibleCitation>&) override {
    return output;
  }
};

class CCancelAfter : public ure::ISearchCancelledCallback {
 public:
  explicit CCancelAfter(int calls) : m_calls(calls) {}
  // With 1 as the starting value the first question gets false and the later ones true, so a parse
  // gets under way before it is cancelled.
  bool IsCancelled() override { return m_calls-- <= 0; }

 private:
  int m_calls;
};

// An assistant that takes every unknown word and citation.
class CAcceptingAssistant : public ure::CDefaultParserAssistant {
 public:
  // True with value 0 lets the parse go on where it would otherwise throw; the operand then
  // appears in the condition with an empty text.
  bool AcceptUnindexedCitation(const fenk::CFENKString&, int32_t, int32_t,
                               const std::vector<fenk::CBibleCitation>&, int32_t& value) override {
    value = 0;
    return true;
  }
  bool AcceptUnknownWord(const fenk::CFENKString&, int32_t, int32_t, int32_t& value) override {
    value = 0;
    return true;
  }
};

// A parse error as class, message and range.
struct SFailure {
  std::string kind;
  std::u16string message;
  int32_t position = 0;
  int32_t length = 0;
  // Compares all four fields, so one EXPECT_EQ checks class, message and range together.
  bool operator==(const SFailure&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const SFailure& failure) {
  return stream << failure.kind << " \"" << Narrow(failure.message) << "\" (" << failure.position
                << ", " << failure.length << ")";
}

SFailure Operator(const char16_t* message, int32_t position, int32_t length) {
  return {"operator", message, position, length};
}
SFailure Term(const char16_t* message, int32_t position, int32_t length) {
  return {"term", message, position, length};
}
// The message as thrown, without the line break the exception adds.
std::u16string MessageOf(const sgutil::CException& error) {
  // The qualified name calls the base class's own GetMessage even if the thrown class overrides
  // it.
  std::u16string message = error.sgutil::CException::GetMessage();
  if (message.ends_with(u"\r\n")) message.resize(message.size() - 2);
  return message;
}

constexpr char16_t kPosition[] = u"Invalid operator position.";

class ClauseParserTest : public testing::Test {
 protected:
  void SetUp() override {
    // The parser's language needs its character information in the test system. It is a member of
    // the fixture, so TearDown takes it out again before the fixture is destroyed.
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &m_characters);
    miniindex::CMiniIndexBuilder builder(kLanguage);
    // Word numbers do not follow the order of adding. The tests rely on a being followed by a&b
    // and a-b, which makes #1 a&b and #2 a-b; a new word that lands before these shifts the
    // numbers used below.
    for (const char16_t* word : {u"a", u"b", u"c", u"d", u"aac", u"abc", u"abcd", u"ac", u"t",
                                 u"ta", u"tab", u"tb", u"a-b", u"a&b", u"new", u"york", u"zz"}) {
      builder.AddWord(word);
    }
    // One indexed word that contains a blank, besides the separate words new and york. A quoted
    // phrase of just these two must come back as this single word.
    builder.AddWord(Q(u"new york"));
    // Verses of book 19: chapter 1 verse 2, chapter 2 as a whole and its
    // verse 3, chapter 3 verse 1, psalm 3's superscription.
    for (auto [chapter, verse] :
         std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 255}, {2, 3}, {3, 1}, {3, 0}}) {
      builder.AddWord(u"zz");
      builder.CiteVerse(19, chapter, verse);
    }
    m_index = builder.Build();
    m_parser = MakeParser(CBooleanConditionClauseParser::kModeBoolean, 0);
  }
  void TearDown() override {
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, nullptr);
  }

  // The space argument is the operator that a bare blank stands for in mode 3: 0 gives AND, 1 OR
  // and 6 adjacency. The parser refers to the current m_index and m_bibleInfo, so it must not
  // outlive them.
  std::unique_ptr<CBooleanConditionClauseParser> MakeParser(int32_t mode, int32_t space,
                                                            bool rightToLeft = false) {
    CBooleanConditionClauseParser::SIndexParts parts;
    parts.language = kLanguage;
    parts.rightToLeft = rightToLeft;
    parts.words = m_index.get();
    parts.characters = m_index.get();
    parts.lengths = m_index.get();
    parts.citations = m_index.get();
    parts.citationParser = m_citationParserOwner;
    parts.citationFormatter =
        sgutil::TMngPointer<fenk::IBibleCitationFormatter>(new CTestCitationFormatter());
    parts.bibleInfo = &m_bibleInfo;
    // The test system has no normalisers.
    parts.normalizerName.clear();
    auto parser = std::make_unique<CBooleanConditionClauseParser>(parts);
    const auto operators = querynotation::MakeTestOperators();
    parser->SetSearchMode(mode);
    parser->SetOperatorSet(*operators);
    parser->SetDefaultOperator(space);
    return parser;
  }

  // The canonical text of the parsed query.
  std::u16string Parse(std::u16string_view query, CBooleanConditionClauseParser* parser = nullptr) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    ure::CDummySearchCancelledCallback callback;
    EXPECT_TRUE((parser != nullptr ? parser : m_parser.get())
                    ->Parse(Q(query), callback, condition, m_assistant));
    // A parse that leaves no condition gives a marker text, so the comparison fails with a
    // readable value instead of a null access.
    return condition != nullptr ? Canonical(condition->GetText()) : u"<none>";
  }

  SFailure Failure(std::u16string_view query, CBooleanConditionClauseParser* parser = nullptr) {
    return FailureOf(Q(query), parser);
  }
  // Takes the codes as they are, for queries that are not in the test notation. The exceptions
  // carry start and end, while the tables hold start and length. A query that parses gives the
  // kind parsed with its text, so a mismatch shows what it became.
  SFailure FailureOf(const fenk::CFENKString& query,
                     CBooleanConditionClauseParser* parser = nullptr) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    ure::CDummySearchCancelledCallback callback;
    try {
      (parser != nullptr ? parser : m_parser.get())->Parse(query, callback, condition, m_assistant);
    } catch (const ure::CSearchOperatorLogicException& error) {
      return {"operator", MessageOf(error), error.GetStart(), error.GetEnd() - error.GetStart()};
    } catch (const ure::CSearchTermInvalidException& error) {
      return {"term", MessageOf(error), error.GetStart(), error.GetEnd() - error.GetStart()};
    }
    return {"parsed", Canonical(condition->GetText()), 0, 0};
  }

  fenksystem::CTestCharacterInfo m_characters{kLanguage};
  // The bare pointer lets tests read the parses counter and set zeroLength. The TMngPointer below
  // is initialised from it and must therefore be declared after it.
  querynotation::CTestCitationParser* m_citationParser = new querynotation::CTestCitationParser();
  sgutil::TMngPointer<fenk::IBibleCitationParser> m_citationParserOwner{m_citationParser};
  CTestBibleInfo m_bibleInfo;
  ure::CDefaultParserAssistant m_assistant;
  std::unique_ptr<miniindex::CMiniIndex> m_index;
  // Declared after the index, so it is destroyed before the index it points to.
  std::unique_ptr<CBooleanConditionClauseParser> m_parser;
};

// Operators have no precedence and group from the left: a & b | c & d becomes ((a & b) | c) & d. A
// chain of one kind stays one node, and repeated NOTs gather in an OR, so a ~ b ~ c is a without b
// or c. A minus inside a word is plain text, as in a-b, but before a word, as in a & -b, it
// negates. Wildcard words become an OR of their matches in word order.
TEST_F(ClauseParserTest, QueriesParseIntoTrees) {
  const struct {
    const char16_t* query;
    const char16_t* text;
  } cases[] = {
      {u"", u""},
      {u"a", u"a"},
      {u" a ", u"a"},
      {u"a & b | c & d", u"(((a & b) | c) & d)"},
      {u"a | b | c", u"(a | b | c)"},
      {u"a ^ b", u"(a ^ b)"},
      {u"a ~ b ~ c", u"(a &- ((b | c)))"},
      {u"a b", u"(a & b)"},
      {u"a && b", u"\"a b\""},
      {u"a && b c", u"(\"a b\" & c)"},
      {u"(a | b) c", u"((a | b) & c)"},
      {u"a & -b", u"(a &- b)"},
      {u"a &  - b", u"(a &- b)"},
      {u"a-b", u"a-b"},
      {u"a\\&b", u"a&b"},
      {u"\"a b c\"", u"\"a b c\""},
      {u"\"new york\"", u"new york"},
      {u"\"new york a\"", u"\"new york a\""},
      {u"\"a\" b", u"(a & b)"},
      {u">a b>", u"\"a b\""},
      {u"<a b>", u"\"a b\""},
      {u"\"a & b\"", u"<error>"},
      {u"a+b", u"\"a b\""},
      {u"a+b+c", u"\"a b c\""},
      {u"(a+b)", u"\"a b\""},
      {u"a+", u"a"},
      {u"#2", u"a-b"},
      {u"zzz#2 a", u"(a-b & a)"},
      {u"a?c", u"(aac | abc)"},
      {u"?b?", u"(abc)"},
      {u"t*", u"(t | ta | tab | tb)"},
      {u"*b", u"(a&b | a-b | b | tab | tb)"},
      {u"a*c*", u"(aac | abc | abcd | ac)"},
      {u"A?C", u"(aac | abc)"},
      {u"G1:2", u"v12"},
      {u"G2-3", u"(v2* | v23 | v30 | v31)"},
      {u"G1:2-2", u"(v12 | v2* | v23)"},
      {u"a G3:1", u"(a & v31)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    // A row with this marker checks the class of the error only, not its message or range.
    if (std::u16string(c.text) == u"<error>") {
      EXPECT_EQ(Failure(c.query).kind, "term");
    } else {
      EXPECT_EQ(Narrow(Parse(c.query)), Narrow(c.text));
    }
  }
}

// With no script spelling operators, the fixed codes alone: AND 0x0181,
// adjacency 0x0181 0x0181, OR 0x0217, the quote 0x0871; the tree's text in
// its own codes.
TEST_F(ClauseParserTest, TheFixedOperatorCodesAloneParseIntoTheTreesText) {
  CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kLanguage;
  parts.words = m_index.get();
  parts.normalizerName.clear();
  CBooleanConditionClauseParser parser(parts);
  // With no script records the set holds the fixed entries alone.
  ure::CStandardBooleanSearchOperatorSet operators(
      std::vector<ure::CStandardBooleanSearchOperatorSet::SScriptSpecials>{});
  ASSERT_EQ(operators.GetCount(), 167u);
  parser.SetOperatorSet(operators);
  constexpr char16_t s = 0xFB61, kAnd = 0x0181, kOr = 0x0217, kQuote = 0x0871;
  // The tree's text need not use the codes that were typed. 535 is 0x0217, the same OR as in the
  // query, but AND is typed as 0x0181 and comes back as 2112, which is 0x0840; the phrase mark
  // 2162 is 0x0872, while the query quotes with 0x0871.
  constexpr char16_t open = 2123, close = 2124, both = 2112, either = 535, phrase = 2162;
  const struct {
    std::u16string query;
    std::u16string text;
  } cases[] = {
      {{u'a', s, kAnd, s, u'b', s, kOr, s, u'c', s, kAnd, s, u'd'},
       {open, open, open, u'a', s, both, s, u'b', close, s, either, s, u'c', close, s, both, s,
        u'd', close}},
      {{u'a', s, kAnd, kAnd, s, u'b'}, {phrase, u'a', s, u'b', phrase}},
      {{kQuote, u'a', s, u'b', kQuote}, {phrase, u'a', s, u'b', phrase}},
  };
  ure::CDummySearchCancelledCallback callback;
  for (const auto& c : cases) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    ASSERT_TRUE(parser.Parse(c.query, callback, condition, m_assistant));
    EXPECT_EQ(condition->GetText(), c.text);
  }
  // Blanks alone are reported at the end with length 0, an unclosed quote from the quote to the
  // end, and a dangling operator together with the blank before it.
  EXPECT_EQ(FailureOf(fenk::CFENKString{s, s, s}, &parser), Operator(kPosition, 3, 0));
  EXPECT_EQ(FailureOf(fenk::CFENKString{kQuote, u'a'}, &parser), Operator(kPosition, 0, 2));
  EXPECT_EQ(FailureOf(fenk::CFENKString{u'a', s, kOr}, &parser), Operator(kPosition, 1, 2));
}

// An operand of an AND or an OR that repeats one before it under the same
// node is left out: the units and places are those of the one, and a query
// that repeats a common word or a wildcard word a thousand times walks (and
// expands) it once. XOR and phrases keep every operand.
TEST_F(ClauseParserTest, RepeatedOperandsOfAnAndOrAnOrAreLeftOut) {
  // Only operands of the same node are compared. In a b | a b the groups form from the left as ((a
  // & b) | a) & b: the last b sits under the outer AND and the first under the inner one, so both
  // stay.
  const struct {
    const char16_t* query;
    const char16_t* text;
  } cases[] = {
      {u"a a", u"a"},
      {u"a & b & a & b", u"(a & b)"},
      {u"a | b | a", u"(a | b)"},
      {u"a a | a", u"a"},
      {u"a b | a b", u"(((a & b) | a) & b)"},
      {u"(a | b) (a | b) c", u"((a | b) & c)"},
      {u"\"a b\" \"a b\"", u"\"a b\""},
      {u"t* t* a t*", u"((t | ta | tab | tb) & a)"},
      {u"a t* | t*", u"((a & (t | ta | tab | tb)) | (t | ta | tab | tb))"},
      {u"a ^ a", u"(a ^ a)"},
      {u"a && a", u"\"a a\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    EXPECT_EQ(Narrow(Parse(c.query)), Narrow(c.text));
  }
  // The counter is a running total, so the cost of one query is the difference before and after
  // its parse.
  const auto termsOf = [&](std::u16string_view query) {
    const uint64_t before = ure::internal::TermsMade();
    Parse(query);
    return ure::internal::TermsMade() - before;
  };
  // Blank and & are both AND for this parser, whose default operator is 0, so the 501 operands
  // fall under one node and must make no more terms than a single t*.
  std::u16string repeated = u"t*";
  for (int k = 0; k < 500; ++k) repeated += k % 2 == 0 ? u" t*" : u" & t*";
  EXPECT_EQ(termsOf(repeated), termsOf(u"t*"));
}

// Evaluating a query reads the lists of all the terms it keeps, so the
// occurrences those lists hold together (with what opening each list
// costs) are bounded before any is walked:
// a common word repeated where repeats are not left out (XOR, a phrase,
// an adjacency) is refused over the operand that crosses the bound, while
// the word alone, or repeated under an AND (where repeats are left out,
// groups included), is parsed.
TEST_F(ClauseParserTest, AQueryWhoseTermsListTooManyOccurrencesIsRefused) {
  constexpr uint64_t kListed = 400000;
  miniindex::CMiniIndexBuilder builder(kLanguage);
  builder.AddWord(u"a");
  for (uint64_t k = 0; k < kListed; ++k) {
    if (k % 1000 == 0) builder.BeginSentence();
    builder.AddWord(u"w");
  }
  // The parser from SetUp still points to the index destroyed here, so it is replaced on the next
  // line before any query runs.
  m_index = builder.Build();
  m_parser = MakeParser(CBooleanConditionClauseParser::kModeBoolean, 0);
  // The number of whole w operands that fit under the bound. The division rounds down, so operand
  // number allowed, counted from 0, is the first that does not fit.
  const uint64_t allowed =
      CBooleanConditionClauseParser::kMaxQueryOccurrences / (kListed + ure::internal::kTermWork);
  ASSERT_GT(allowed, 1u);
  // The operand that crosses the bound: number `allowed` counted from 0.
  const auto repeated = [&](std::u16string_view joiner, uint64_t count) {
    std::u16string query = u"w";
    for (uint64_t k = 1; k < count; ++k) query += std::u16string(joiner) + u"w";
    return query;
  };
  const auto crossing = [&](std::u16string_view joiner) {
    // An operand takes its one letter and the joiner after it: with a joiner of three codes,
    // operand 2 begins at 2 * 4 = 8.
    return static_cast<int32_t>(allowed * (joiner.size() + 1));
  };
  const std::u16string refused = u"The query is too large to search.";
  // Exactly the allowed number still parses. The next checks use 200 operands, which has to be
  // more than allowed for them to be refused.
  EXPECT_EQ(Failure(repeated(u" ^ ", allowed)).kind, "parsed");
  EXPECT_EQ(Failure(repeated(u" ^ ", 200)), Term(refused.c_str(), crossing(u" ^ "), 1));
  EXPECT_EQ(Failure(repeated(u" && ", 200)), Term(refused.c_str(), crossing(u" && "), 1));
  EXPECT_EQ(Failure(u"\"" + repeated(u" ", 200) + u"\"").kind, "term");
  EXPECT_EQ(Narrow(Parse(repeated(u" ", 1000))), "w");
  std::u16string groups = u"(w ^ a)";
  for (int k = 0; k < 200; ++k) groups += u" (w ^ a)";
  EXPECT_EQ(Narrow(Parse(groups)), "(w ^ a)");
}

// Ranges count codes of the query, blanks included. A missing operand is reported at the operator
// with the blank before it, so a & gives position 1, length 2, but with a blank after the operator
// the range is empty and at the end, position 4.
TEST_F(ClauseParserTest, ErrorsCarryTheirClassMessageAndRange) {
  // Words are numbered from 0, so the word count is the first number past the last word. The
  // longer numbers in the table must get the same answer instead of wrapping round to an existing
  // word.
  const std::string digits = std::to_string(m_index->GetWordCount());
  const std::u16string count(digits.begin(), digits.end());
  const struct {
    // A string and not a literal, since two of the queries are put together at run time.
    std::u16string query;
    SFailure failure;
  } cases[] = {
      {u"   ", Operator(kPosition, 3, 0)},
      {u"&", Operator(kPosition, 0, 1)},
      {u"a &", Operator(kPosition, 1, 2)},
      {u"a & ", Operator(kPosition, 4, 0)},
      {u"(a", Operator(kPosition, 0, 2)},
      {u"(a b", Operator(kPosition, 0, 4)},
      {u"a)", Operator(kPosition, 1, 1)},
      {u"a) b", Operator(kPosition, 1, 3)},
      {u"()", Operator(kPosition, 1, 1)},
      {u"\"\"", Operator(kPosition, 0, 2)},
      {u"\"a b", Operator(kPosition, 0, 4)},
      {u"a \"b", Operator(kPosition, 2, 2)},
      {u"a + b", Operator(kPosition, 2, 1)},
      {u"a b && c", Operator(kPosition, 3, 1)},
      {u"(a)+b", Operator(kPosition, 3, 1)},
      {u"\"a\"+b", Operator(kPosition, 3, 1)},
      {u"a\\", Operator(u"Operator must follow escape sequence.", 2, 1)},
      {u"a\\b", Operator(u"Operator must follow escape sequence.", 2, 1)},
      {u"a**", Operator(u"Invalid wildcard.", 2, 1)},
      {u"*?", Operator(u"Invalid wildcard expression.", 0, 2)},
      {u"?", Operator(u"Invalid wildcard expression.", 0, 1)},
      {u"q*", Term(u"Wildcard is missing.", 0, 2)},
      {u"b?c", Term(u"Wildcard is missing.", 0, 3)},
      {u"q", Term(u"Invalid word.", 0, 1)},
      {u"a q", Term(u"Invalid word.", 2, 1)},
      {u"\"a q\"", Term(u"Invalid word.", 3, 1)},
      {u"\"a b*\"", Term(u"Invalid word.", 3, 2)},
      {std::u16string(CBooleanConditionClauseParser::kMaxQueryLength, u'a') + u" b",
       Operator(u"The query is too long.", CBooleanConditionClauseParser::kMaxQueryLength, 2)},
      {u"#x", Operator(u"Invalid word ID", 1, 1)},
      {u"#xy1", Operator(u"Invalid word ID", 1, 2)},
      {u"#", Term(u"Word id must be at end of word.", 0, 1)},
      {u"ab#", Term(u"Word id must be at end of word.", 0, 3)},
      {u"#5x", Term(u"Word id must be at end of word.", 0, 1)},
      {u"#" + count, Term(u"Word id greater than max word number.", 0, 1)},
      {u"#4294967294", Term(u"Word id greater than max word number.", 0, 1)},
      {u"#99999999999999999999", Term(u"Word id greater than max word number.", 0, 1)},
      {u"G4:4", Term(u"Word id is missing.", 0, 4)},
      {u"a G4", Term(u"Word id is missing.", 2, 2)},
      // A citation of a chapter the book does not have is not searched as
      // its words.
      {u"G0:4", Term(u"Invalid Bible citation.", 0, 2)},
      {u"a G00", Term(u"Invalid Bible citation.", 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    EXPECT_EQ(Failure(c.query), c.failure);
  }
}

// The space setting counts in mode 3 only: mode 0 joins with AND even when it is 1, while mode 1
// gives OR and mode 2 a phrase whatever it says.
TEST_F(ClauseParserTest, TheSearchModeChoosesTheSpaceAndTheOperators) {
  const struct {
    int32_t mode;
    int32_t space;
    const char16_t* query;
    const char16_t* text;
  } cases[] = {
      {3, 1, u"a b", u"(a | b)"},
      {3, 6, u"a b", u"\"a b\""},
      {3, 6, u"a b & c", u"(\"a b\" & c)"},
      {0, 1, u"a b", u"(a & b)"},
      {1, 0, u"a b", u"(a | b)"},
      {2, 0, u"a b", u"\"a b\""},
      // Outside the boolean mode the operators are word text.
      {0, 0, u"a&b", u"a&b"},
      {0, 0, u"a t*", u"(a & (t | ta | tab | tb))"},
      {0, 0, u"\"a b\"", u"\"a b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    auto parser = MakeParser(c.mode, c.space);
    EXPECT_EQ(Narrow(Parse(c.query, parser.get())), Narrow(c.text));
  }
  // When a blank means adjacency, it must join plain words. In a & b c the blank at position 5
  // would tie c to the result of an AND, so it is refused there. With no blank between operand and
  // bracket, as in a & b(c), the range at 5 is empty.
  auto adjacent = MakeParser(3, 6);
  EXPECT_EQ(Failure(u"a & b c", adjacent.get()), Operator(kPosition, 5, 1));
  EXPECT_EQ(Failure(u"(a & b) c", adjacent.get()), Operator(kPosition, 7, 1));
  EXPECT_EQ(Failure(u"c (a & b)", adjacent.get()), Operator(kPosition, 1, 1));
  EXPECT_EQ(Failure(u"a & b && c", adjacent.get()), Operator(kPosition, 5, 1));
  EXPECT_EQ(Failure(u"a & b(c)", adjacent.get()), Operator(kPosition, 5, 0));
  EXPECT_EQ(Failure(u"a & b (c)", adjacent.get()), Operator(kPosition, 5, 1));
  EXPECT_EQ(Failure(u"a ~ b c", adjacent.get()), Operator(kPosition, 5, 1));
}

TEST_F(ClauseParserTest, AWholeChapterRangeSearchesEveryChapterOfIt) {
  // Chapter 2 as a whole and its verses, then the last chapter with its
  // superscription: nothing of the range is lost.
  EXPECT_EQ(Narrow(Parse(u"G1-3")), "(v12 | v2* | v23 | v30 | v31)");
  // A range that ends inside its last chapter takes the whole middle.
  EXPECT_EQ(Narrow(Parse(u"G1:2-3:0")), "(v12 | v2* | v23 | v30)");
}

// The citation parser is asked once per query tail at which no citation
// begins: a query parsed again asks only where citations begin, one that
// ends as an earlier one did asks only for its new start, and the results
// stay the same.
TEST_F(ClauseParserTest, TailsWithoutCitationsAreAskedAboutOnce) {
  // The rows share one parser and depend on their order. The first a b asks at a b and at b, 2
  // questions, and the repeat asks none. Then ta b asks only for its new start, because the tail b
  // is known. In a G1:2 both places are asked the first time, but only the citation's the second
  // time, since a place where a citation begins is asked about again.
  const struct {
    std::u16string_view query;
    int asked;
    const char* text;
  } cases[] = {{u"a b", 2, "(a & b)"},
               {u"a b", 0, "(a & b)"},
               {u"ta b", 1, "(ta & b)"},
               {u"a G1:2", 2, "(a & v12)"},
               {u"a G1:2", 1, "(a & v12)"},
               {u"G1:2 b", 1, "(v12 & b)"},
               {u"tab G1:2 b", 2, "(tab & v12 & b)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(std::u16string(c.query)));
    const int before = m_citationParser->parses;
    EXPECT_EQ(Narrow(Parse(c.query)), c.text);
    EXPECT_EQ(m_citationParser->parses - before, c.asked);
  }
}

TEST_F(ClauseParserTest, CitationsTheIndexLacksAreAskedAboutAndEmptyOnesAreWords) {
  // Book G has no occurrence cited in chapter 4 and q is not indexed, so both reach the assistant.
  CAcceptingAssistant accepting;
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  ure::CDummySearchCancelledCallback callback;
  ASSERT_TRUE(m_parser->Parse(Q(u"G4 q a"), callback, condition, accepting));
  // The two accepted operands have empty texts and both remain in the AND beside a.
  EXPECT_EQ(Narrow(Canonical(condition->GetText())), "( &  & a)");
  // A citation that takes no text is none: the word is looked up.
  m_citationParser->zeroLength = true;
  EXPECT_EQ(Failure(u"G1:2"), Term(u"Invalid word.", 0, 4));
}

TEST_F(ClauseParserTest, BoundsRefuseWhatWouldOverflowOrRunAway) {
  const fenk::CFENKString brackets(100000, u'(');
  // The range is the single bracket that goes one past the allowed depth.
  EXPECT_EQ(FailureOf(Q(std::u16string(4000, u'('))),
            Operator(kPosition, CBooleanConditionClauseParser::kMaxGroupDepth, 1));
  EXPECT_EQ(FailureOf(brackets).kind, "operator");
  std::u16string alternating = u"a";
  // Each change between & and | puts the tree so far under a new node, so this text without
  // brackets builds up depth as well.
  for (int k = 0; k < 1000; ++k) alternating += k % 2 == 0 ? u" & b" : u" | c";
  EXPECT_EQ(FailureOf(Q(alternating)).kind, "operator");
  // Within the bounds a deep query parses.
  std::u16string nested = u"a";
  for (int k = 0; k < 40; ++k) nested = u"(" + nested + (k % 2 == 0 ? u" & b)" : u" | c)");
  EXPECT_EQ(Failure(nested).kind, "parsed");
  // A phrase as long as a query may be is one adjacency of its words.
  std::u16string phrase = u"\"";
  std::u16string words;
  // 300 pieces of 4 codes and 300 of 9 make 3900 codes between the quotes.
  for (int k = 0; k < 600; ++k) {
    phrase += k % 2 == 0 ? u"a b " : u"new york ";
    words += k % 2 == 0 ? u"a b " : u"new york ";
  }
  // The query keeps its blank before the closing quote, but the condition's text has none there.
  words.pop_back();
  EXPECT_EQ(Narrow(Parse(phrase + u"\"")), Narrow(u"\"" + words + u"\""));
  // A wildcard word longer than any indexed word matches nothing.
  EXPECT_EQ(FailureOf(fenk::CFENKString(3000, u'a') + u'*'),
            Term(u"Wildcard is missing.", 0, 3001));
}

// Lengths as a damaged index may report them: one past any word's, one
// that wraps when a position past it is counted.
class CDamagedLengths : public ure::IIndexedWordCharacterLengthTable {
 public:
  CDamagedLengths(miniindex::CMiniIndex& index, uint32_t wraps, uint32_t huge)
      : m_index(index), m_wraps(wraps), m_huge(huge) {}
  uint32_t GetWordCount() const override { return m_index.GetWordCount(); }
  uint32_t GetCharacterLength(uint32_t word) override {
    // Adding 1 to this length gives 0 in 32 bits, so a check of the form length + 1 would pass.
    // The other value does not wrap, but is far beyond any word in this index.
    if (word == m_wraps) return 0xFFFFFFFF;
    if (word == m_huge) return 1u << 30;
    return m_index.GetCharacterLength(word);
  }

 private:
  miniindex::CMiniIndex& m_index;
  uint32_t m_wraps;
  uint32_t m_huge;
};

TEST_F(ClauseParserTest, AWildcardSkipsWordsOfImpossibleLength) {
  uint32_t ta = 0;
  uint32_t tab = 0;
  ASSERT_TRUE(m_index->FindExactWord(u"ta", ta));
  ASSERT_TRUE(m_index->FindExactWord(u"tab", tab));
  // The words and characters still come from the sound index; just ta and tab report wrong
  // lengths.
  CDamagedLengths lengths(*m_index, ta, tab);
  CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kLanguage;
  parts.words = m_index.get();
  parts.characters = m_index.get();
  parts.lengths = &lengths;
  parts.normalizerName.clear();
  CBooleanConditionClauseParser parser(parts);
  parser.SetOperatorSet(*querynotation::MakeTestOperators());
  // Without them t* finds t and tb, and ta? finds nothing, as tab was its one match.
  EXPECT_EQ(Narrow(Parse(u"t*", &parser)), "(t | tb)");
  EXPECT_EQ(Failure(u"ta?", &parser), Term(u"Wildcard is missing.", 0, 3));
}

TEST_F(ClauseParserTest, ACancelledParseLeavesTheConditionAlone) {
  // Starts with a real condition, so that comparing pointers shows whether a cancelled parse has
  // replaced or cleared it.
  sgutil::TMngPointer<ure::IQueryCondition> condition(new ure::CBooleanConditionClause());
  const ure::IQueryCondition* before = condition.Get();
  for (const char16_t* query : {u"a b c", u"t*", u"(a | b) \"a b\""}) {
    SCOPED_TRACE(Narrow(query));
    CCancelAfter callback(1);
    EXPECT_FALSE(m_parser->Parse(Q(query), callback, condition, m_assistant));
    EXPECT_EQ(condition.Get(), before);
  }
}

TEST_F(ClauseParserTest, TryParseAndIsValidAnswerTheRange) {
  ure::CDummySearchCancelledCallback callback;
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  // Values that no range has, so an output left unwritten makes the checks below fail.
  int32_t position = -1;
  int32_t length = -1;
  EXPECT_FALSE(m_parser->TryParse(Q(u"a q"), callback, condition, position, length, m_assistant));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(length, 1);
  EXPECT_FALSE(m_parser->IsValid(Q(u"a &"), callback, position, length, m_assistant));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(length, 2);
  EXPECT_TRUE(m_parser->IsValid(Q(u"a & b"), callback, position, length, m_assistant));
}

TEST_F(ClauseParserTest, QuestionsAboutQueryTexts) {
  // A position is a place between codes: 4 is the end of the first text, after its open quote, and
  // in the third it lies between b and the closing quote.
  EXPECT_TRUE(m_parser->IsInsidePhrase(Q(u"a \"b"), 4));
  EXPECT_FALSE(m_parser->IsInsidePhrase(Q(u"a \"b\" c"), 7));
  EXPECT_TRUE(m_parser->IsInsidePhrase(Q(u"a \"b\" c"), 4));
  // An open-only quote is word text to the scan.
  EXPECT_FALSE(m_parser->IsInsidePhrase(Q(u"<a"), 2));

  // Quotes are needed where the text would be read as something other than one word: new york as
  // two words, a&b as an operator, G1:2 as a citation. The minus in a-b is word text already.
  EXPECT_FALSE(m_parser->RequiresQuotes(Q(u"abc")));
  EXPECT_FALSE(m_parser->RequiresQuotes(Q(u"")));
  EXPECT_FALSE(m_parser->RequiresQuotes(Q(u"a-b")));
  EXPECT_TRUE(m_parser->RequiresQuotes(Q(u"new york")));
  EXPECT_TRUE(m_parser->RequiresQuotes(Q(u"a&b")));
  EXPECT_TRUE(m_parser->RequiresQuotes(Q(u"G1:2")));

  // Word ids outside phrases become their words, with the operators in
  // them escaped.
  EXPECT_EQ(m_parser->ExpandWordIds(Q(u"a #2 \"#2\" #1 #99 #")), Q(u"a a\\-b \"#2\" a\\&b #99 #"));
  // A long text of references is expanded in one pass.
  std::u16string references;
  std::u16string expanded;
  for (int k = 0; k < 100000; ++k) {
    references += u"#1 #x ";
    expanded += u"a\\&b #x ";
  }
  EXPECT_EQ(m_parser->ExpandWordIds(Q(references)), Q(expanded));

  EXPECT_TRUE(m_parser->ContainsWildcard(Q(u"ab?")));
  EXPECT_TRUE(m_parser->ContainsWildcard(Q(u"*")));
  EXPECT_FALSE(m_parser->ContainsWildcard(Q(u"a & b")));
}

TEST_F(ClauseParserTest, ARightToLeftQueryReadsItsWordIdsFromTheRight) {
  auto parser = MakeParser(3, 0, true);
  // The digits before the # are turned round along with it, so 21# becomes #12. In # 2 the blank
  // parts them, and nothing changes.
  EXPECT_EQ(parser->PrepareQueryText(Q(u"a 21# b")), Q(u"a #12 b"));
  EXPECT_EQ(parser->PrepareQueryText(Q(u"# 2")), Q(u"# 2"));
  EXPECT_EQ(Narrow(Parse(u"21#", parser.get())), Narrow(m_index->GetWord(12)));
}

// The words that a pattern matches, found by trying every word.
std::vector<std::u16string> Glob(const std::vector<std::u16string>& words,
                                 const std::u16string& pattern) {
  std::vector<std::u16string> matches;
  for (const std::u16string& word : words) {
    // reach[k]: the pattern's elements so far can end at word position k.
    std::vector<char> reach(word.size() + 1, 0);
    // Before the first element nothing has been matched, so only position 0 can be reached. For
    // the word ab and the pattern a*, reach goes from 1 0 0 to 0 1 0 and then to 0 1 1; the last
    // place is set, so the word matches.
    reach[0] = 1;
    for (char16_t element : pattern) {
      std::vector<char> next(word.size() + 1, 0);
      for (size_t k = 0; k <= word.size(); ++k) {
        if (!reach[k]) continue;
        // A star may take no code at all, so k itself is reachable too. The other elements take
        // exactly one code.
        if (element == u'*') {
          for (size_t q = k; q <= word.size(); ++q) next[q] = 1;
        } else if (k < word.size() && (element == u'?' || element == word[k])) {
          next[k + 1] = 1;
        }
      }
      reach.swap(next);
    }
    if (reach[word.size()]) matches.push_back(word);
  }
  return matches;
}

TEST(ClauseParserWildcards, ExpansionEqualsGlobbingOverTheWordList) {
  fenksystem::CTestCharacterInfo characters(kLanguage);
  fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &characters);
  // The fixed seed gives the same words and patterns in each run, so a failure can be repeated.
  std::mt19937 random(41);
  std::vector<std::u16string> words;
  miniindex::CMiniIndexBuilder builder(kLanguage);
  for (int k = 0; k < 400; ++k) {
    std::u16string word;
    const int length = 1 + static_cast<int>(random() % 6);
    for (int c = 0; c < length; ++c) word += static_cast<char16_t>(u'a' + random() % 4);
    builder.AddWord(word);
    words.push_back(word);
  }
  const auto index = builder.Build();
  // Random words can repeat, while the parser lists a matching word once and in order, so the
  // expected list is sorted and freed of repeats.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());

  CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kLanguage;
  parts.words = index.get();
  parts.characters = index.get();
  parts.lengths = index.get();
  CBooleanConditionClauseParser parser(parts);
  // One left-to-right script that is no extension and defines just two special characters: kind
  // 22, any characters, as the star, and kind 19, one character, as the question mark.
  ure::CStandardBooleanSearchOperatorSet operators({{false, false, {{22, u'*'}, {19, u'?'}}}});
  parser.SetOperatorSet(operators);

  ure::CDummySearchCancelledCallback callback;
  ure::CDefaultParserAssistant assistant;
  int tried = 0;
  while (tried < 1000) {
    std::u16string pattern;
    const int length = 1 + static_cast<int>(random() % 6);
    bool letter = false;
    for (int c = 0; c < length; ++c) {
      const int pick = static_cast<int>(random() % 7);
      char16_t element = pick < 4 ? static_cast<char16_t>(u'a' + pick) : pick == 4 ? u'?' : u'*';
      // Two stars in a row are refused by the parser as an invalid wildcard, so the second is
      // turned into a question mark.
      if (element == u'*' && !pattern.empty() && pattern.back() == u'*') element = u'?';
      letter = letter || pick < 4;
      pattern += element;
    }
    // A pattern without a letter is refused as a wildcard expression, and one without a wildcard
    // expands nothing. Such draws are skipped without being counted, so 1000 real patterns are
    // tried.
    if (!letter || pattern.find_first_of(u"*?") == std::u16string::npos) continue;
    ++tried;
    SCOPED_TRACE(Narrow(pattern));
    const std::vector<std::u16string> expected = Glob(words, pattern);
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    if (expected.empty()) {
      EXPECT_THROW(parser.Parse(pattern, callback, condition, assistant),
                   ure::CSearchTermInvalidException);
      continue;
    }
    ASSERT_TRUE(parser.Parse(pattern, callback, condition, assistant));
    // The brackets are there even around a single match, as the parser writes a wildcard's OR with
    // one operand in brackets too.
    std::u16string text(1, u'(');
    for (size_t k = 0; k < expected.size(); ++k) {
      text += (k == 0 ? u"" : u" | ") + expected[k];
    }
    EXPECT_EQ(Narrow(Canonical(condition->GetText())), Narrow(text + u')'));
  }
  // The character information is local to this test, and there is no TearDown here to take it out
  // of the test system.
  fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, nullptr);
}

}  // namespace booleanconditionclauseparser_test

namespace booleanconditionclauseparser_test {

// The parser over the FENK system of a standard unit: the Latin script's
// own operator characters, its letters lower-cased by the language, its
// digits read by the script.
TEST(ClauseParserOverTheFENKSystem, ReadsTheScriptsOperatorsLettersAndDigits) {
  // Must exist before the operator set below, whose default constructor reads the scripts of the
  // running system.
  fenksystem::CStandardFENKSystem system;
  constexpr uint16_t kEnglish = 0;
  auto latin = [](std::string_view ascii) {
    return fenk::CFENKString(fenkunit::LatinCodes(ascii));
  };
  miniindex::CMiniIndexBuilder builder(kEnglish);
  for (const char* word : {"faith", "hope", "love", "loved", "lover"}) builder.AddWord(latin(word));
  const auto index = builder.Build();
  CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kEnglish;
  parts.words = index.get();
  parts.characters = index.get();
  parts.lengths = index.get();
  CBooleanConditionClauseParser parser(parts);
  ure::CStandardBooleanSearchOperatorSet operators;
  parser.SetOperatorSet(operators);

  const char16_t kAnd = 0x0840, kNot = 0x0848, kAny = 0x084A, kOpen = 0x084B, kClose = 0x084C;
  const char16_t kSpaceCode = 0xFB61;
  auto parse = [&](const fenk::CFENKString& query) {
    ure::CDummySearchCancelledCallback callback;
    ure::CDefaultParserAssistant assistant;
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    EXPECT_TRUE(parser.Parse(query, callback, condition, assistant));
    return condition != nullptr ? condition->GetText() : fenk::CFENKString();
  };
  const fenk::CFENKString spaced{kSpaceCode};
  // The capitals come back in lower case, and a group of one word leaves no inner brackets. In
  // decimal, 2123 and 2124 are the group codes 0x084B and 0x084C, and 2112 is the AND 0x0840.
  EXPECT_EQ(parse(latin("Faith") + spaced + kAnd + spaced + kOpen + latin("HOPE") + kClose),
            fenk::CFENKString{2123} + latin("faith") + spaced + char16_t{2112} + spaced +
                latin("hope") + char16_t{2124});
  // NOT is written as the AND code followed by the NOT code, 2112 and 2120. The wildcard matches
  // love, loved and lover, but not hope or faith.
  EXPECT_EQ(parse(latin("faith") + spaced + kNot + spaced + latin("lov") + kAny),
            fenk::CFENKString{2123} + latin("faith") + spaced + char16_t{2112} + char16_t{2120} +
                spaced + char16_t{2123} + latin("love") + spaced + char16_t{535} + spaced +
                latin("loved") + spaced + char16_t{535} + spaced + latin("lover") + char16_t{2124} +
                char16_t{2124});
  // 0x0180 is the fixed word-id marker. Numbers start at 0 in word order, so faith is 0, hope 1,
  // love 2 and loved 3.
  EXPECT_EQ(parse(fenk::CFENKString{0x0180} + latin("3")), latin("loved"));
  // Numbers past the conversion's range are no word's.
  for (const char* number : {"4294967294", "99999999999999999999", "5"}) {
    SCOPED_TRACE(number);
    ure::CDummySearchCancelledCallback callback;
    ure::CDefaultParserAssistant assistant;
    int32_t position = -1;
    int32_t length = -1;
    EXPECT_FALSE(parser.IsValid(fenk::CFENKString{0x0180} + latin(number), callback, position,
                                length, assistant));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(length, 1);
  }
}

}  // namespace booleanconditionclauseparser_test
