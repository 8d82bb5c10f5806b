#include "uresearch/wordbreak/booleanwordbreakparser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/iquerycondition.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/internal/termcount.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/searchoperatorlogicexception.h"
#include "uresearch/searchterminvalidexception.h"
#include "uresearch/standardbooleansearchoperatorset.h"
#include "wordbreakfixture.h"

namespace booleanwordbreakparser_test {

using ure::CBooleanConditionClauseParser;
using ure::CBooleanWordbreakParser;

constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kQuote = 0x0871;

// Queries with a blank for the space code, '"' for the quote and '+' for
// the joiner; expressions with the operator codes written as '(' ')' '&'
// '|' and '"' around a phrase.
fenk::CFENKString Q(std::u16string_view text) {
  fenk::CFENKString codes;
  for (const char16_t c : text) codes += c == u' ' ? kSpace : c == u'"' ? kQuote : c;
  return codes;
}

std::string Canonical(const fenk::CFENKString& text) {
  std::string out;
  for (const char16_t c : text) {
    switch (c) {
      case 2123:
        out += '(';
        break;
      case 2124:
        out += ')';
        break;
      case 2112:
        out += '&';
        break;
      case 535:
        out += '|';
        break;
      case 2162:
        out += '"';
        break;
      case kSpace:
        out += ' ';
        break;
      default:
        out += static_cast<char>(c);
    }
  }
  return out;
}

struct SCase {
  bool separated;
  int32_t mode;
  int32_t space;  // operator-set kind of the space: 0 AND, 1 OR, 6 adjacency
  std::u16string query;
  std::string parsed;
};

class WordbreakParserTest : public testing::Test {
 protected:
  std::unique_ptr<wordbreaktest::CTestWordbreakIndex> Index(bool separated) {
    miniindex::CMiniIndexBuilder builder;
    if (separated) {
      builder.AddSentence(u"a b new york");
      builder.BeginSentence();
      builder.AddWord(std::u16string(u"new") + kSpace + u"york");
    } else {
      builder.AddSentence(u"ab cd ef");
    }
    return std::make_unique<wordbreaktest::CTestWordbreakIndex>(builder.Build());
  }

  std::unique_ptr<CBooleanWordbreakParser> Parser(wordbreaktest::CTestWordbreakIndex& index,
                                                  bool separated, int32_t mode, int32_t space) {
    CBooleanConditionClauseParser::SIndexParts parts;
    parts.words = &index.Mini();
    parts.characters = &index.Mini();
    parts.lengths = &index.Mini();
    auto parser = std::make_unique<CBooleanWordbreakParser>(parts, index, separated, true);
    Configure(*parser, mode, space);
    return parser;
  }

  // The parser without word breaking, over the same index and operators.
  std::unique_ptr<CBooleanConditionClauseParser> Plain(wordbreaktest::CTestWordbreakIndex& index,
                                                       int32_t mode, int32_t space) {
    CBooleanConditionClauseParser::SIndexParts parts;
    parts.words = &index.Mini();
    parts.characters = &index.Mini();
    parts.lengths = &index.Mini();
    auto parser = std::make_unique<CBooleanConditionClauseParser>(parts);
    Configure(*parser, mode, space);
    return parser;
  }

  static void Configure(CBooleanConditionClauseParser& parser, int32_t mode, int32_t space) {
    ure::CStandardBooleanSearchOperatorSet operators(
        {{false, false, {{23, u'('}, {24, u')'}, {22, u'*'}, {19, u'?'}, {12, u'&'}, {25, u'|'}}}});
    operators.AddOperator(u"+", ure::ISearchOperatorSet::kJoiner);
    parser.SetSearchMode(mode);
    parser.SetOperatorSet(operators);
    parser.SetDefaultOperator(space);
  }

  std::string Parse(const SCase& test) {
    auto index = Index(test.separated);
    auto parser = Parser(*index, test.separated, test.mode, test.space);
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    wordbreaktest::CNeverCancelled callback;
    try {
      parser->Parse(Q(test.query), callback, condition, m_assistant);
    } catch (const ure::CSearchOperatorLogicException& error) {
      return "error " + std::to_string(error.GetStart()) + " " +
             std::to_string(error.GetEnd() - error.GetStart()) + " " +
             std::to_string(error.GetLine());
    } catch (const fenk::CParseException& error) {
      return "invalid " + std::to_string(error.GetStart()) + " " +
             std::to_string(error.GetEnd() - error.GetStart()) + " " +
             std::to_string(error.GetLine());
    }
    return condition != nullptr ? Canonical(condition->GetText()) : "<none>";
  }

  ure::CDefaultParserAssistant m_assistant;
};

TEST_F(WordbreakParserTest, RunsFollowTheSpaceOperatorAndTheScript) {
  using P = CBooleanConditionClauseParser;
  const std::vector<SCase> cases = {
      // Separated words, the space as AND: one run per word.
      {true, P::kModeBoolean, 0, u"a b", "(a & b)"},
      {true, P::kModeBoolean, 0, u"new york", "(new & york)"},
      // A joiner makes one run in every mode.
      {true, P::kModeBoolean, 0, u"a+b", "\"a b\""},
      {true, P::kModeBoolean, 1, u"a+b", "\"a b\""},
      // A phrase finds the entry with a space and the words side by side.
      {true, P::kModeBoolean, 0, u"\"new york\"", "(\"new york\" | new york)"},
      // The space as adjacency: consecutive words form one run.
      {true, P::kModeExactPhrase, 0, u"a b", "\"a b\""},
      {true, P::kModeBoolean, 6, u"new york", "(\"new york\" | new york)"},
      {true, P::kModeBoolean, 6, u"a b & york", "(\"a b\" & york)"},
      // Without separators the text between two spaces is one run.
      {false, P::kModeBoolean, 0, u"abcd ef", "(\"ab cd\" & ef)"},
      // With the space as adjacency, words and a phrase form one run.
      {false, P::kModeExactPhrase, 0, u"ab \"cd\" ef", "\"ab cd ef\""},
      {false, P::kModeBoolean, 6, u"abcd ef", "\"ab cd ef\""},
      // An empty phrase opening a run is refused over its close quote; a
      // phrase that is not closed, where it stops.
      {true, P::kModeBoolean, 0, u"\"\"", "error 1 1 482"},
      {true, P::kModeBoolean, 0, u"\"a b", "error 4 0 500"},
      // The builder's errors pass through: an unknown word of a phrase.
      {true, P::kModeBoolean, 0, u"\"a & b\"", "invalid 3 1 4866"},
      // With separated words an open quote ends a run even with the space
      // as adjacency: the phrase is a run of its own beside the words.
      {true, P::kModeBoolean, 6, u"a b \"a b\"", "\"\"a b\" \"a b\"\""},
      // An empty phrase inside a run is passed over.
      {false, P::kModeExactPhrase, 0, u"ab \"\" cd", "\"ab cd\""},
      // Inside quotes a wildcard is no wildcard: the word that holds it is
      // refused, not searched without it.
      {true, P::kModeBoolean, 0, u"\"a b*\"", "invalid 3 2 1837"},
      {true, P::kModeBoolean, 6, u"\"*a* b\"", "invalid 1 3 1837"},
      {true, P::kModeExactPhrase, 0, u"\"new yo?k\"", "invalid 5 4 1837"},
      {false, P::kModeBoolean, 0, u"\"ab?\"", "invalid 1 3 1837"},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(wordbreaktest::Narrow(test.query) + " mode " + std::to_string(test.mode) +
                 " space " + std::to_string(test.space));
    EXPECT_EQ(Parse(test), test.parsed);
  }
}

// An entry of two words that the index keeps at the places of its words
// is found both as the entry and as the two words side by side: each place
// counts once, in the hits and in the matched occurrences.
TEST_F(WordbreakParserTest, AnEntryAndItsWordsAtOnePlaceCountOnce) {
  miniindex::CMiniIndexBuilder builder;
  builder.BeginDocument();
  builder.AddSentence(u"a new york b");
  builder.BeginSentence();
  builder.AddWord(u"new");
  builder.AddWord(u"york");
  builder.AddEntryOver(std::u16string(u"new") + kSpace + u"york", 2);
  builder.AddWord(u"new");
  builder.BeginDocument();
  builder.AddSentence(u"new york new york");
  const auto index = std::make_unique<wordbreaktest::CTestWordbreakIndex>(builder.Build());
  for (const int32_t space : {0, 6}) {
    for (const std::u16string query : {u"\"new york\"", u"new+york"}) {
      SCOPED_TRACE(wordbreaktest::Narrow(query) + " space " + std::to_string(space));
      auto parser = Parser(*index, true, CBooleanConditionClauseParser::kModeBoolean, space);
      sgutil::TMngPointer<ure::IQueryCondition> condition;
      wordbreaktest::CNeverCancelled callback;
      ASSERT_TRUE(parser->Parse(Q(query), callback, condition, m_assistant));
      ure::IExpression& expression =
          *dynamic_cast<ure::CBooleanConditionClause&>(*condition).GetExpression();
      for (const int32_t scope : {ure::kPublicationScope, ure::kDocumentScope, ure::kParagraphScope,
                                  ure::kSentenceScope}) {
        expression.SetScope(scope);
        std::vector<int32_t> counts;
        ure::COccurrence out;
        int32_t count = 0;
        for (bool hit = expression.FindFirstDocument(ure::COccurrence(), false, out, count); hit;
             hit = expression.FindNextDocument(out, count)) {
          counts.push_back(count);
        }
        // At publication scope the walk by documents reports the
        // publication once, with the hits of both documents.
        const std::vector<int32_t> expected =
            scope == ure::kPublicationScope ? std::vector<int32_t>{4} : std::vector<int32_t>{2, 2};
        EXPECT_EQ(counts, expected) << "scope " << scope;
        ure::COccurrenceList list;
        ASSERT_TRUE(
            expression.FindFirstDocumentOccurrences(ure::COccurrence(), true, out, count, list));
        EXPECT_EQ(count, 2);
        std::vector<uint32_t> places;
        while (list.TakeFirst(out)) places.push_back(out.sentence * 10 + out.word);
        EXPECT_EQ(places, (std::vector<uint32_t>{1, 10}));
      }
    }
  }
}

// The words a query's wildcards expand into are bounded: a query that
// repeats a wildcard word matching thousands of words, each time in a group
// of another depth (an AND keeps one of operands that repeat each other's
// text), is refused over the word that crosses the bound (each word's terms
// counted with their occurrences and the opening of their lists), and one
// below it parses.
TEST_F(WordbreakParserTest, AQueryThatExpandsIntoTooManyTermsIsRefused) {
  // A system without character information: words have no variations.
  fenksystem::CTestFENKSystem::Install();
  miniindex::CMiniIndexBuilder builder;
  builder.BeginSentence();
  const std::u16string letters = u"bcdefghijklmnopqrstuvwxyz";
  for (size_t k = 0; k < 2500; ++k) {
    builder.AddWord(std::u16string(1, u'a') + letters[k % 25] + letters[(k / 25) % 25] +
                    letters[k / 625]);
  }
  const auto index = std::make_unique<wordbreaktest::CTestWordbreakIndex>(builder.Build());
  auto parser = Parser(*index, true, CBooleanConditionClauseParser::kModeBoolean, 0);
  wordbreaktest::CNeverCancelled callback;
  const auto query = [](int words) {
    std::u16string text;
    for (int k = 0; k < words; ++k) {
      text += (k == 0 ? u"" : u" ") + std::u16string(k, u'(') + u"*a*" + std::u16string(k, u')');
    }
    return text;
  };
  // The outcome: "parsed", or the refusal's message and range.
  const auto parse = [&](int words) -> std::string {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    try {
      parser->Parse(Q(query(words)), callback, condition, m_assistant);
    } catch (const ure::CSearchTermInvalidException& error) {
      std::string message = wordbreaktest::Narrow(error.sgutil::CException::GetMessage());
      message = message.substr(0, message.find('\r'));
      return message + " " + std::to_string(error.GetStart()) + " " +
             std::to_string(error.GetEnd() - error.GetStart());
    }
    return condition != nullptr ? "parsed" : "<none>";
  };
  // Each word's 2,500 terms list one occurrence each.
  const int allowed = static_cast<int>(CBooleanConditionClauseParser::kMaxQueryOccurrences /
                                       (2500 * (1 + ure::internal::kTermWork)));
  ASSERT_GT(allowed, 2);
  EXPECT_EQ(parse(allowed), "parsed");
  // `allowed` words reach the bound; the next crosses it. Word n's wildcard
  // word starts after n words, their blanks and brackets (4n + n(n - 1))
  // and its own n opening brackets.
  EXPECT_EQ(parse(60), "Too many words match the wildcards. " +
                           std::to_string(allowed * allowed + 4 * allowed) + " 3");
}

// Many different wildcard words that each match a few words but walk long
// character lists: the work of finding their words is bounded over the
// whole query, in the word-break parser and in the plain one; a repeated
// word is matched once.
TEST_F(WordbreakParserTest, ManyDifferentWildcardWordsAreBoundedTogether) {
  // The plain parser lower-cases through the language's characters.
  fenksystem::CTestCharacterInfo characters{0};
  fenksystem::CTestFENKSystem::Install().SetCharacterInfo(0, &characters);
  struct SForget {
    ~SForget() { fenksystem::CTestFENKSystem::Install().SetCharacterInfo(0, nullptr); }
  } forget;
  // Words of eight letters of sixteen: every letter stands in thousands of
  // words, and a word begins and ends with a given pair in few.
  miniindex::CMiniIndexBuilder builder;
  builder.BeginSentence();
  uint32_t seed = 12345;
  for (int k = 0; k < 16000; ++k) {
    std::u16string word;
    for (int c = 0; c < 8; ++c) {
      seed = seed * 1103515245u + 12345u;
      word += static_cast<char16_t>(u'a' + ((seed >> 16) & 15));
    }
    builder.AddWord(word);
  }
  const auto index = std::make_unique<wordbreaktest::CTestWordbreakIndex>(builder.Build());
  // "x*y" for the 240 pairs of different letters, then "x*y*z" for 256
  // triples: each walks the lists of its letters and matches a few words.
  std::vector<std::u16string> patterns;
  for (char16_t x = u'a'; x <= u'p'; ++x) {
    for (char16_t y = u'a'; y <= u'p'; ++y) {
      if (x != y) patterns.push_back({x, u'*', y});
    }
  }
  for (int x = 0; x < 16; ++x) {
    for (int y = 0; y < 16; ++y) {
      patterns.push_back({static_cast<char16_t>(u'a' + x), u'*', static_cast<char16_t>(u'a' + y),
                          u'*', static_cast<char16_t>(u'a' + (x + y) % 16)});
    }
  }
  const auto query = [&](size_t from, size_t to) {
    std::u16string text;
    for (size_t k = from; k < to; ++k) text += (k == from ? u"" : u" ") + patterns[k];
    return text;
  };
  const auto outcome = [&](CBooleanConditionClauseParser& parser, const std::u16string& text) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    wordbreaktest::CNeverCancelled callback;
    try {
      parser.Parse(Q(text), callback, condition, m_assistant);
    } catch (const ure::CSearchTermInvalidException& error) {
      std::string message = wordbreaktest::Narrow(error.sgutil::CException::GetMessage());
      return message.substr(0, message.find('\r'));
    }
    return std::string(condition != nullptr ? "parsed" : "<none>");
  };
  const std::string refused = "Too many words match the wildcards.";
  auto wordbreak = Parser(*index, true, CBooleanConditionClauseParser::kModeBoolean, 0);
  auto plain = Plain(*index, CBooleanConditionClauseParser::kModeBoolean, 0);
  for (CBooleanConditionClauseParser* parser :
       {static_cast<CBooleanConditionClauseParser*>(wordbreak.get()), plain.get()}) {
    SCOPED_TRACE(parser == plain.get() ? "plain" : "word-break");
    EXPECT_EQ(outcome(*parser, query(0, 60)), "parsed");
    EXPECT_EQ(outcome(*parser, query(0, patterns.size())), refused);
    // The bound is the query's: the next one starts afresh (its words were
    // not reached by the refused query, so none is remembered).
    EXPECT_EQ(outcome(*parser, query(patterns.size() - 60, patterns.size())), "parsed");
  }
  // A word repeated as often as a query may hold it is matched once.
  std::u16string repeated = u"a*b";
  while (repeated.size() + 4 <= CBooleanConditionClauseParser::kMaxQueryLength) {
    repeated += u" a*b";
  }
  EXPECT_EQ(outcome(*wordbreak, repeated), "parsed");
}

}  // namespace booleanwordbreakparser_test
