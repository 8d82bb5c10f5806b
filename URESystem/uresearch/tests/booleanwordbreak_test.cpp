/*
 * Checks with GoogleTest how CBooleanWordbreak turns a run of query text into an expression of
 * index words, phrases and choices. Index makes a small word index from sentences, Build runs the
 * builder over a query and gives the result as short text, and the tests compare such text, the
 * positions in thrown exceptions or counts of index calls. A builder keeps its caches between
 * calls, so tests of cached answers send one builder several queries in a set order. Random runs
 * are compared with a brute-force search, and large inputs are held against the builder's limits.
 * Wrapping indexes renumber the words or count cursor moves.
 */
#include "uresearch/wordbreak/booleanwordbreak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ure/search/defaultparserassistant.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "uresearch/internal/termcount.h"
#include "uresearch/null.h"
#include "uresearch/searchphraseinvalidexception.h"
#include "uresearch/searchterminvalidexception.h"
#include "wordbreakfixture.h"

namespace booleanwordbreak_test {

using ure::CBooleanWordbreak;
using wordbreaktest::CNeverCancelled;
using wordbreaktest::CTestAssistant;
using wordbreaktest::CTestWordbreakIndex;
using wordbreaktest::Narrow;
using wordbreaktest::Records;
using wordbreaktest::Show;

// A word joined by the space operator as AND: kind 8 × 256 + 2.
constexpr int32_t kJoinCode = 8 * 256 + 2;
// Stands between the parts of a single index entry made of several words, where an ordinary space
// would part them into two words.
constexpr char16_t kSpace = 0xFB61;

// Words are numbered from 0 in sorted order, not in the order they are added. For "abc axc abcd ac
// b" the numbers are abc 0, abcd 1, ac 2, axc 3 and b 4, which is why "#3" means "axc" in the
// wildcard test. The composites are the words that the index reports as divisible further.
std::unique_ptr<CTestWordbreakIndex> Index(const std::vector<std::u16string>& sentences,
                                           const std::set<std::u16string>& composites = {}) {
  miniindex::CMiniIndexBuilder builder;
  for (const std::u16string& sentence : sentences) builder.AddSentence(sentence);
  return std::make_unique<CTestWordbreakIndex>(builder.Build(), composites);
}

// Builds the query's run, which must not be cancelled.
ure::TExpressionPointer BuildRun(CBooleanWordbreak& builder, const std::u16string& query,
                                 ure::IConditionClauseParser::IParserAssistant& assistant) {
  CNeverCancelled callback;
  bool cancelled = false;
  ure::TExpressionPointer expression;
  const fenk::CFENKString text(query);
  // The records come from the same string as the text, so their positions count from 0. A run that
  // begins further into its query has to shift them first, as the test with "xx abcd" does.
  EXPECT_TRUE(builder.BuildExpression(callback, cancelled, text, kJoinCode, Records(query),
                                      expression, assistant));
  EXPECT_FALSE(cancelled);
  return expression;
}

// An empty pointer is not a CNull: the cast of a null pointer gives null, so this returns false.
// Callers that go on to dereference the expression must test for nullptr themselves.
bool IsNull(const ure::TExpressionPointer& expression) {
  return dynamic_cast<ure::CNull*>(expression.Get()) != nullptr;
}

// The run's expression in short form, "null" for a term that finds nothing.
std::string Build(CBooleanWordbreak& builder, const std::u16string& query,
                  ure::IConditionClauseParser::IParserAssistant& assistant) {
  const ure::TExpressionPointer expression = BuildRun(builder, query, assistant);
  // This test has to come first, because IsNull is false for an empty pointer and Show would then
  // dereference it.
  if (expression == nullptr) return "none";
  return IsNull(expression) ? "null" : Show(*expression);
}

TEST(BooleanWordbreakTest, UnspacedTextSplitsIntoWordsThatStandTogether) {
  auto index = Index({u"ab cd", u"xy"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(false, false);
  // In the short form square brackets hold words that must stand side by side, and round brackets
  // with bars hold a choice between alternatives.
  EXPECT_EQ(Build(builder, u"abcd", assistant), "[ab cd]");
  // Again: the phrase cache answers, without looking at a character.
  const int requests = index->GetCharacterRequests();
  EXPECT_EQ(Build(builder, u"abcd", assistant), "[ab cd]");
  EXPECT_EQ(index->GetCharacterRequests(), requests);
  // One word of the list needs no walk, even the first time.
  EXPECT_EQ(Build(builder, u"xy", assistant), "xy");
  EXPECT_EQ(index->GetCharacterRequests(), requests);
}

TEST(BooleanWordbreakTest, UnspacedSplitOfWordsInDifferentSentencesIsDropped) {
  auto index = Index({u"ab", u"cd"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant accepting(true, false);
  // The split into "ab" and "cd" is made of known words, but they stand in different sentences, so
  // no phrase is left. With the assistant's first flag true the run becomes a term that finds
  // nothing; with it false, as below, the same run throws.
  EXPECT_EQ(Build(builder, u"abcd", accepting), "null");
  CTestAssistant refusing(false, false);
  CNeverCancelled callback;
  bool cancelled = false;
  ure::TExpressionPointer expression;
  const fenk::CFENKString query(u"xx abcd");
  std::vector<ure::SWordbreakRecord> records = Records(u"abcd");
  // The run "abcd" begins at character 3 of "xx abcd". The exception must give positions in the
  // whole query: "cd" begins at 2 in the run, so the start is 3 + 2 = 5, and the end is 3 + 4 = 7.
  for (ure::SWordbreakRecord& record : records) record.position += 3;
  try {
    builder.BuildExpression(callback, cancelled, query, kJoinCode, records, expression, refusing);
    // FAIL records the failure and leaves the test, so a build that returns normally cannot pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const ure::CSearchPhraseInvalidException& e) {
    EXPECT_NE(std::u16string(e.GetMessage()).find(u"Invalid phrase."), std::u16string::npos);
    EXPECT_EQ(e.GetText(), query);
    // From the furthest character the walk reached to the end of the run.
    EXPECT_EQ(e.GetStart(), 5);
    EXPECT_EQ(e.GetEnd(), 7);
  }
}

// The two words are found both as neighbours in the first sentence and as the single entry joined
// by kSpace, so the answer is a choice of the two. "big apple" has no such entry and stays a plain
// phrase. The repeated query must give the same text when it has been seen before.
TEST(BooleanWordbreakTest, SpacedWordsFormEntriesWithSpacesAndPhrases) {
  auto index = Index({u"new york", std::u16string(u"new") + kSpace + u"york", u"big apple"});
  CBooleanWordbreak builder(0, *index, true, true);
  ure::CDefaultParserAssistant assistant;
  EXPECT_EQ(Build(builder, u"new york", assistant), "([new york]|new york)");
  EXPECT_EQ(Build(builder, u"new york", assistant), "([new york]|new york)");
  EXPECT_EQ(Build(builder, u"big apple", assistant), "[big apple]");
  EXPECT_EQ(Build(builder, u"york", assistant), "york");
}

TEST(BooleanWordbreakTest, SpacedUnknownWordIsRefusedOverItselfUnlessAccepted) {
  auto index = Index({u"new york"});
  CBooleanWordbreak builder(0, *index, true, false);
  ure::CDefaultParserAssistant refusing;
  try {
    Build(builder, u"new zzz york", refusing);
    FAIL() << "no exception";
  } catch (const ure::CSearchPhraseInvalidException& e) {
    // The range is half open: "zzz" takes characters 4, 5 and 6, so the end is 7.
    EXPECT_EQ(e.GetStart(), 4);
    EXPECT_EQ(e.GetEnd(), 7);
    EXPECT_EQ(e.GetLine(), 4866);
  }
  CTestAssistant accepting(true, true);
  // One unknown word is enough to make the whole run find nothing, yet the walk goes on after an
  // accepted one.
  EXPECT_EQ(Build(builder, u"new zzz york qq", accepting), "null");
  // Pairs of position and length, one for each word the assistant was asked about: "zzz" at 4 with
  // 3 characters, then "qq" at 4 + 3 + 1 + 4 + 1 = 13 with 2.
  EXPECT_EQ(accepting.unknown, (std::vector<std::pair<int32_t, int32_t>>{{4, 3}, {13, 2}}));
}

TEST(BooleanWordbreakTest, UnspacedUnknownCharacterIsAnInvalidContextUnlessAccepted) {
  auto index = Index({u"ab cd"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant refusing(true, false);
  try {
    Build(builder, u"abqcd", refusing);
    FAIL() << "no exception";
  } catch (const ure::CSearchTermInvalidException& e) {
    EXPECT_NE(std::u16string(e.GetMessage()).find(u"Invalid context expression."),
              std::u16string::npos);
    // Covers just the "q" at position 2, the character that fits no word, and not the "ab" before
    // it.
    EXPECT_EQ(e.GetStart(), 2);
    EXPECT_EQ(e.GetEnd(), 3);
  }
  // The assistant is asked before the exception is thrown, and about a wider stretch than the
  // exception names: from 0 with length 3, which is "abq".
  EXPECT_EQ(refusing.unknown, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}}));
  CTestAssistant accepting(true, true);
  EXPECT_EQ(Build(builder, u"abqcd", accepting), "null");
}

TEST(BooleanWordbreakTest, WildcardsAndWordIdsBecomeWordChoices) {
  // "axc b" stands together in the second sentence alone, while "abc" is never followed by "b".
  // The expected phrases below depend on that difference.
  auto index = Index({u"abc axc abcd ac b", u"axc b"});
  struct SCase {
    bool separated;
    std::u16string query;
    std::string expression;
  };
  const std::vector<SCase> cases = {
      {true, u"a?c", "(abc|axc)"},
      {true, u"ab*", "(abc|abcd)"},
      {true, u"#3 b", "[axc b]"},
      {true, u"q?c", "null"},
      // Unspaced: one candidate counts as that word in the context check.
      {false, u"ax?b", "[axc b]"},
      {false, u"a?cb", "[(abc|axc) b]"},
      // A stretch that starts with a wildcard.
      {false, u"*bc", "abc"},
      {false, u"*cb", "[(abc|ac|axc) b]"},
      // A span that ends with '*' gives its words, and the '*' also begins
      // the next word.
      {false, u"a*c", "([(abc|abcd|ac|axc) (abc|ac|axc)]|abc|ac|axc)"},
      // A word id outside the list is no word.
      {false, u"#99", "null"},
  };
  // Each case gets its own builder, so that no answer comes from a cache filled by an earlier case
  // or in the other separation mode.
  for (const SCase& test : cases) {
    SCOPED_TRACE(wordbreaktest::Narrow(test.query));
    CBooleanWordbreak builder(0, *index, test.separated, true);
    CTestAssistant assistant(true, true);
    EXPECT_EQ(Build(builder, test.query, assistant), test.expression);
  }
}

TEST(BooleanWordbreakTest, AnAdjacencyAnswerCachedAfterAWildcardDoesNotDropALaterSplit) {
  // "c d" stand together only before the first "ab". In "abx?cd" the words
  // after the wildcard are looked for after "ab" and not found; "cd" alone
  // must still split into them.
  auto index = Index({u"c d", u"ab xa xb c"});
  // Both queries must go through this one builder, since the answers about neighbouring words are
  // kept in it.
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(true, true);
  // This build has to come first: it looks for "c" and "d" from a place after "ab" and finds
  // nothing. If that were stored as "never together", the next query would lose its only split.
  EXPECT_EQ(Build(builder, u"abx?cd", assistant), "null");
  EXPECT_EQ(Build(builder, u"cd", assistant), "[c d]");
}

TEST(BooleanWordbreakTest, CachedRunsKeepTheirMode) {
  auto index = Index({u"ab cd"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(false, false);
  EXPECT_EQ(builder.SetMode(2, 0), 2);
  Build(builder, u"abcd", assistant);
  const int afterFirst = index->GetCharacterRequests();
  // The same text under another mode must not be answered from the entry made under mode 2, so the
  // number of character requests has to rise.
  EXPECT_EQ(builder.SetMode(3, 1), 1);
  Build(builder, u"abcd", assistant);
  EXPECT_GT(index->GetCharacterRequests(), afterFirst);
  const int afterSecond = index->GetCharacterRequests();
  // Different arguments lead back to mode 2. The entry from the first build must still be there,
  // not replaced by the one made under mode 1, so no further character is requested.
  EXPECT_EQ(builder.SetMode(3, 7), 2);
  Build(builder, u"abcd", assistant);
  EXPECT_EQ(index->GetCharacterRequests(), afterSecond);
}

TEST(BooleanWordbreakTest, ModesFromSearchModeAndDefaultOperator) {
  auto index = Index({u"ab"});
  CBooleanWordbreak builder(0, *index, true, false);
  // Each row holds the search mode, the default operator and the mode SetMode must return. In the
  // rows with search mode 3 the operator decides: 1 and 2 give 1, 7 gives 2 and 6 gives 3.
  const int32_t cases[][3] = {{0, 7, 1}, {1, 7, 1}, {2, 1, 2}, {3, 1, 1},
                              {3, 2, 1}, {3, 7, 2}, {3, 6, 3}};
  for (const auto& test : cases) {
    EXPECT_EQ(builder.SetMode(test[0], test[1]), test[2]) << test[0] << " " << test[1];
  }
}

TEST(BooleanWordbreakTest, RunsAreRefusedWithoutCharactersOrBeyondTheLimit) {
  auto index = Index({u"a"});
  CBooleanWordbreak builder(0, *index, true, true);
  CTestAssistant assistant(true, true);
  std::u16string query;
  // The loop runs once more than half the limit and adds two characters each time, so the text is
  // longer than the limit whether that is even or odd. With a limit of 10 it runs 6 times and
  // makes 12 characters.
  for (uint32_t i = 0; i <= CBooleanWordbreak::kMaxRunCharacters / 2; ++i) query += u"a ";
  EXPECT_THROW(Build(builder, query, assistant), ure::CSearchPhraseInvalidException);
  // An empty run is refused with the same exception as one that is too long, although the
  // assistant accepts everything it is asked about.
  EXPECT_THROW(Build(builder, u"", assistant), ure::CSearchPhraseInvalidException);
}

class CCancelAfter final : public ure::ISearchCancelledCallback {
 public:
  explicit CCancelAfter(int calls) : m_calls(calls) {}
  // Answers false for the first m_calls calls and true from then on. Starting from 2, the counter
  // goes to 1, 0 and -1, so the third call is the first to cancel.
  bool IsCancelled() override { return --m_calls < 0; }

 private:
  int m_calls;
};

TEST(BooleanWordbreakTest, CancellationReleasesTheExpression) {
  auto index = Index({u"ab cd ab cd"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(true, true);
  // Moves the cancellation from the first poll to the fourth, so the build of "abcdab" must poll
  // at least four times. The rounds share one builder, so a cancelled build must not leave behind
  // an answer that would let the next round finish.
  for (int calls = 0; calls < 4; ++calls) {
    SCOPED_TRACE(calls);
    CCancelAfter callback(calls);
    bool cancelled = false;
    ure::TExpressionPointer expression;
    const fenk::CFENKString query(u"abcdab");
    EXPECT_FALSE(builder.BuildExpression(callback, cancelled, query, kJoinCode, Records(u"abcdab"),
                                         expression, assistant));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(expression, nullptr);
  }
}

// The splits the builder should find, by brute force: every split into
// words of the list whose words stand side by side in one sentence, the
// longest first word that completes a split ending the search at each
// position unless it is composite; a run that is one word is that word.
bool Occurs(const std::vector<miniindex::SToken>& tokens, const std::vector<uint32_t>& words) {
  // A single word has no neighbour to check, and being in the list is enough. An empty list passes
  // too.
  if (words.size() < 2) return true;
  // Adding on the left, rather than subtracting from the token count, keeps the unsigned
  // arithmetic from wrapping when there are fewer tokens than words.
  for (size_t start = 0; start + words.size() <= tokens.size(); ++start) {
    bool match = true;
    for (size_t k = 0; k < words.size() && match; ++k) {
      const ure::COccurrence& at = tokens[start + k].position;
      const ure::COccurrence& first = tokens[start].position;
      // Tokens next to each other in the list may belong to different sentences, so equal word
      // numbers are not enough: sentence and paragraph must match, and the word positions must
      // rise by one from the first token.
      match = tokens[start + k].word == words[k] && at.sentence == first.sentence &&
              at.paragraph == first.paragraph && at.word == first.word + k;
    }
    if (match) return true;
  }
  return false;
}

// Tries to split the text from position at onward and returns whether at least one split reached
// the end. words and split hold the same path, once as numbers and once as text, and are restored
// before returning. Finished splits go into out as joined text, such as "ab+cd".
bool Enumerate(miniindex::CMiniIndex& index, const std::set<std::u16string>& composites,
               const std::u16string& text, size_t at, std::vector<uint32_t>& words,
               std::vector<std::u16string>& split, std::set<std::string>& out) {
  if (at == text.size()) {
    // Reached with an empty path just when the whole text is empty, which counts as no split.
    if (split.empty()) return false;
    std::string joined;
    for (const std::u16string& word : split) {
      joined += (joined.empty() ? "" : "+") + wordbreaktest::Narrow(word);
    }
    out.insert(joined);
    return true;
  }
  bool found = false;
  // Going from the longest word down is what gives the break below its meaning: the first word
  // that completes a split is the longest one that does.
  for (size_t length = text.size() - at; length > 0; --length) {
    const std::u16string word = text.substr(at, length);
    uint32_t number = 0;
    if (!index.FindExactWord(fenk::CFENKString(word), number)) continue;
    words.push_back(number);
    split.push_back(word);
    // Checking the words so far before going deeper cuts hopeless paths early. It loses nothing,
    // because the beginning of a row of neighbouring words is itself such a row, and the full path
    // is checked when its last word is added.
    const bool completes = Occurs(index.GetTokens(), words) &&
                           Enumerate(index, composites, text, at + length, words, split, out);
    words.pop_back();
    split.pop_back();
    if (completes) {
      found = true;
      // A composite word leaves the shorter ones to be tried too. For "aab" with the words "aa",
      // "a" and "b", a completed "aa+b" ends the search at position 0 unless "aa" is composite; if
      // it is, "a+a+b" is tried as well.
      if (composites.count(word) == 0) break;
    }
  }
  return found;
}

TEST(BooleanWordbreakTest, SplitsEqualABruteForceEnumeration) {
  // The fixed seed makes a failing trial repeatable with the same standard library. Another
  // library may turn the same generator into other numbers, because the distribution's method is
  // not fixed by the standard.
  std::mt19937 random(4242);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto randomText = [&](int length) {
    std::u16string text;
    for (int i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + pick(0, 1));
    return text;
  };
  int multiple = 0;
  for (int trial = 0; trial < 500; ++trial) {
    // Short words over two letters, mostly composite, so that a run has
    // several splits; the query is a stretch of a sentence, or noise.
    std::vector<std::u16string> dictionary;
    std::set<std::u16string> composites;
    for (int i = pick(3, 6); i > 0; --i) {
      const std::u16string word = randomText(pick(1, 2));
      // The same word may be drawn more than once. Being a set, composites then marks it if any
      // one of its draws did.
      dictionary.push_back(word);
      if (pick(0, 9) < 7) composites.insert(word);
    }
    std::vector<std::vector<std::u16string>> sentences;
    std::vector<std::u16string> texts;
    for (int s = pick(4, 10); s > 0; --s) {
      std::vector<std::u16string> sentence;
      std::u16string text;
      for (int w = pick(3, 8); w > 0; --w) {
        sentence.push_back(
            dictionary[static_cast<size_t>(pick(0, static_cast<int>(dictionary.size()) - 1))]);
        text += sentence.back() + u" ";
      }
      sentences.push_back(sentence);
      texts.push_back(text);
    }
    auto index = Index(texts, composites);
    const std::vector<std::u16string>& source =
        sentences[static_cast<size_t>(pick(0, static_cast<int>(sentences.size()) - 1))];
    const int first = pick(0, static_cast<int>(source.size()) - 1);
    // Keeps the stretch inside the sentence. For five words and first 3 the count is 1 or 2, and
    // since first is at most the last index, the upper end is never below 1.
    const int count = pick(1, std::min(4, static_cast<int>(source.size()) - first));
    std::u16string query;
    for (int w = first; w < first + count; ++w) query += source[static_cast<size_t>(w)];
    // About one trial in five replaces the stretch with random letters, which brings in queries
    // that may have no split at all.
    if (pick(0, 4) == 0) query = randomText(pick(1, 8));
    SCOPED_TRACE("query " + wordbreaktest::Narrow(query));

    std::set<std::string> expected;
    uint32_t number = 0;
    // A query that is itself a word must give that word alone. Enumerate would go on to its parts
    // if it were composite, and "ab" could then also bring "a+b" into the expected set.
    if (index->Mini().FindExactWord(fenk::CFENKString(query), number)) {
      expected.insert(wordbreaktest::Narrow(query));
    } else {
      std::vector<uint32_t> words;
      std::vector<std::u16string> split;
      Enumerate(index->Mini(), composites, query, 0, words, split, expected);
    }

    CBooleanWordbreak builder(0, *index, false, true);
    CTestAssistant assistant(true, true);
    const ure::TExpressionPointer expression = BuildRun(builder, query, assistant);
    ASSERT_NE(expression, nullptr);
    std::set<std::string> found;
    // A term that finds nothing leaves the found set empty, which is the right answer when the
    // enumeration found no split either.
    if (!IsNull(expression)) found = wordbreaktest::Splits(*expression);
    ASSERT_EQ(found, expected);
    if (expected.size() > 1) ++multiple;
  }
  // The comparison covers runs with several splits, not only single ones.
  EXPECT_GT(multiple, 25);
}

TEST(BooleanWordbreakTest, SplitsThroughWildcardsOfManyWordsAreBounded) {
  // Six hundred words of three letters that start with "a", some with
  // another "a", so that the "a*"s of the run match them all and split in
  // many ways.
  std::vector<std::u16string> sentences;
  for (int s = 0; s < 60; ++s) {
    std::u16string sentence;
    for (int w = 0; w < 10; ++w) {
      // Gives each word its own number from 0 to 599, written as two letters: the remainder by 26,
      // then the quotient. Number 27 gives 1 and 1, so the word is "abb"; the last one, 599, gives
      // 1 and 23, so "abx".
      const int number = s * 10 + w;
      sentence += u"a";
      sentence += static_cast<char16_t>(u'a' + number % 26);
      sentence += static_cast<char16_t>(u'a' + number / 26);
      sentence += u" ";
    }
    sentences.push_back(sentence);
  }
  auto index = Index(sentences);
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(true, true);
  std::u16string query;
  for (int i = 0; i < 20; ++i) query += u"a*";
  const ure::TExpressionPointer expression = BuildRun(builder, query, assistant);
  ASSERT_NE(expression, nullptr);
  const std::string text = Show(*expression);
  // The words of the expression, with one split beyond the bound.
  const auto words = static_cast<std::size_t>(std::count(text.begin(), text.end(), '|') + 1);
  // The added part is the one split allowed past the bound: twenty places in the run, each a
  // choice of up to 600 words, make 12000.
  EXPECT_LE(words, CBooleanWordbreak::kMaxTreeNodes + 20 * 600);
}

// The words a run's wildcards match are weighed against the work the
// query's terms may still take before their terms are made: a run past it
// is refused over itself having made none, one within it is built, and a
// run of plain words is left to its parser to weigh.
TEST(BooleanWordbreakTest, AWildcardRunIsWeighedBeforeItsTermsAreMade) {
  std::vector<std::u16string> sentences;
  for (int s = 0; s < 60; ++s) {
    std::u16string sentence;
    for (int w = 0; w < 10; ++w) {
      const int number = s * 10 + w;
      sentence += {u'a', static_cast<char16_t>(u'a' + number % 26),
                   static_cast<char16_t>(u'a' + number / 26), u' '};
    }
    sentences.push_back(sentence);
  }
  // The words are distinct and each stands once, so the work of "a*" can be stated exactly as 600
  // times that of one word.
  auto index = Index(sentences);
  // Each of the 600 words "a*" matches lists one occurrence.
  constexpr uint64_t kWordWork = ure::internal::kTermWork + 1;
  // The first two rows sit on either side of the limit: work equal to what is left is built, and
  // one word's worth less is refused. The third is refused from 0 with length 6, the whole run and
  // not just its wildcard. The last has no work left at all and is still built, as it has no
  // wildcard.
  const struct {
    std::u16string query;
    uint64_t workLeft;
    const char* outcome;
  } cases[] = {
      {u"a*", 600 * kWordWork, "built"},
      {u"a*", 599 * kWordWork, "Too many words match the wildcards. 0 2"},
      {u"aab a*", 10 * kWordWork, "Too many words match the wildcards. 0 6"},
      {u"aab", 0, "built"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.query) + " " + std::to_string(c.workLeft));
    CBooleanWordbreak builder(0, *index, true, false);
    ure::CDefaultParserAssistant assistant;
    CNeverCancelled callback;
    bool cancelled = false;
    ure::TExpressionPointer expression;
    const fenk::CFENKString text(c.query);
    // Taken before the build, so that the check in the handler measures this run alone and not the
    // terms made by earlier ones.
    const uint64_t before = ure::internal::TermsMade();
    std::string outcome;
    try {
      builder.BuildExpression(callback, cancelled, text, kJoinCode, Records(c.query), expression,
                              assistant, nullptr, c.workLeft);
      outcome = expression != nullptr ? "built" : "none";
    } catch (const ure::CSearchTermInvalidException& e) {
      // Naming the base class calls its GetMessage directly, without dispatching to an override.
      // The text is then cut at the first carriage return; if there is none, find gives npos and
      // substr keeps it all.
      const std::u16string message = e.sgutil::CException::GetMessage();
      outcome = Narrow(message.substr(0, message.find(u'\r'))) + " " +
                std::to_string(e.GetStart()) + " " + std::to_string(e.GetEnd() - e.GetStart());
      EXPECT_EQ(ure::internal::TermsMade(), before);
    }
    EXPECT_EQ(outcome, c.outcome);
  }
}

TEST(BooleanWordbreakTest, ExponentiallyManySplitsAreBounded) {
  std::u16string sentence;
  for (int i = 0; i < 70; ++i) sentence += u"a aa ";
  // Both words are composite, so a found split does not end the search. The pairs "a a", "a aa"
  // and "aa a" all occur somewhere, so looking at pairs alone would leave a huge number of splits
  // of sixty letters. As whole rows, just two stand in the index: "a aa" twenty times over and "aa
  // a" twenty times over.
  auto index = Index({sentence, u"a a a a a a a a a a a a a a a a a a a a"}, {u"a", u"aa"});
  CBooleanWordbreak builder(0, *index, false, true);
  CTestAssistant assistant(true, true);
  const ure::TExpressionPointer expression = BuildRun(builder, std::u16string(60, u'a'), assistant);
  ASSERT_NE(expression, nullptr);
  ASSERT_FALSE(IsNull(expression));
  const std::set<std::string> splits = wordbreaktest::Splits(*expression);
  // Without this lower limit, a builder that gave up and kept no split would also satisfy the
  // upper one.
  EXPECT_GE(splits.size(), 1u);
  EXPECT_LE(splits.size(), static_cast<size_t>(CBooleanWordbreak::kMaxPaths));
}

}  // namespace booleanwordbreak_test

namespace booleanwordbreak_test {

// The mini index's words from the third on numbered from 2^24 up, as in a
// word list of more than 2^24 entries: the third word then shares the low
// 24 bits of its number with the first.
constexpr uint32_t kHigh = 1u << 24;

// Leaves 0 and 1 alone and moves the rest up: 2 becomes 2^24 and 3 becomes 2^24 + 1.
uint32_t Up(uint32_t word) { return word < 2 ? word : word - 2 + kHigh; }
// The inverse of Up, valid just for numbers Up can return. One in the gap from 2 to 2^24 - 1 would
// wrap around in the subtraction.
uint32_t Down(uint32_t word) { return word < 2 ? word : word - kHigh + 2; }

class CHighCharacters final : public ure::IIndexedCharacterInfo {
 public:
  explicit CHighCharacters(sgutil::TMngPointer<ure::IIndexedCharacterInfo> inner)
      : m_inner(std::move(inner)) {}
  bool First(uint32_t& item, uint32_t& offset) override {
    return Map(m_inner->First(item, offset), item);
  }
  bool Next(uint32_t& item, uint32_t& offset) override {
    return Map(m_inner->Next(item, offset), item);
  }

 private:
  // item is a reference, so it is read here after the inner call has filled it in. When nothing
  // was found it is left as the inner call left it.
  static bool Map(bool found, uint32_t& item) {
    if (found) item = Up(item);
    return found;
  }
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> m_inner;
};

// One object plays the index and its three tables, so the getters return the object itself.
// Numbers going in pass through Down and numbers coming out through Up, which keeps the mini index
// unaware of the renumbering; a method that missed its step would mix the two numberings.
class CHighIndex final : public ure::IWordbreakIndex,
                         public ure::IIndexedWordInfoSet,
                         public ure::IIndexedWordCharacterLengthTable,
                         public ure::IIndexedCompositeWordTable {
 public:
  explicit CHighIndex(std::unique_ptr<miniindex::CMiniIndex> index) : m_index(std::move(index)) {}

  ure::IIndexedWordInfoSet& GetWordInfoSet() override { return *this; }
  ure::IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override { return *this; }
  ure::IIndexedCompositeWordTable& GetCompositeWordTable() override { return *this; }
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) override {
    return sgutil::TMngPointer<ure::IIndexedCharacterInfo>(
        new CHighCharacters(m_index->GetCharacterInfo(character)));
  }

  uint16_t GetLanguage() const override { return 0; }
  // One more than the highest number in use, not the number of words: three words give Up(2) + 1 =
  // 2^24 + 1. The index must hold at least one word, or the subtraction wraps.
  uint32_t GetWordCount() const override { return Up(m_index->GetWordCount() - 1) + 1; }
  sgutil::TMngPointer<ure::IOccurrenceInfo> GetOccurrences(uint32_t word) override {
    return m_index->GetOccurrences(Down(word));
  }
  fenk::CFENKString GetWord(uint32_t word) override { return m_index->GetWord(Down(word)); }
  uint32_t FindWord(const fenk::CFENKString& text, bool& exact) override {
    return Up(m_index->FindWord(text, exact));
  }
  bool FindCleanedWord(const fenk::CFENKString&, const ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindExactWord(const fenk::CFENKString& text, uint32_t& word) override {
    const bool found = m_index->FindExactWord(text, word);
    word = Up(word);
    return found;
  }
  uint32_t GetCount(uint32_t word) override { return m_index->GetCount(Down(word)); }
  uint32_t GetCharacterLength(uint32_t word) override {
    return m_index->GetCharacterLength(Down(word));
  }
  bool IsComposite(uint32_t) const override { return false; }

 private:
  std::unique_ptr<miniindex::CMiniIndex> m_index;
};

TEST(BooleanWordbreakTest, AdjacencyAnswersOfWordsThatDifferAboveBit24AreKeptApart) {
  miniindex::CMiniIndexBuilder builder;
  builder.AddSentence(u"ab cd");
  builder.AddSentence(u"xy");
  CHighIndex index(builder.Build());
  uint32_t xy = 0;
  ASSERT_TRUE(index.FindExactWord(fenk::CFENKString(u"xy"), xy));
  // Makes sure the case is the intended one: "ab" is word 0 and "xy" is 2^24, so their low 24 bits
  // are equal.
  ASSERT_EQ(xy, kHigh);
  CBooleanWordbreak wordbreak(0, index, false, true);
  CTestAssistant assistant(true, true);
  // Must run before the next query on the same builder, because it stores that words 0 and 1 stand
  // together. A cache key cut to 24 bits would then give that answer for 2^24 and 1 as well.
  EXPECT_EQ(Build(wordbreak, u"abcd", assistant), "[ab cd]");
  // "xy" and "cd" never stand together, whatever was cached for "ab cd".
  EXPECT_EQ(Build(wordbreak, u"xycd", assistant), "null");
}

}  // namespace booleanwordbreak_test

namespace booleanwordbreak_test {

// A word-break view of a mini index that counts how often the words'
// cursors are moved to a place.
class CSeekCountingCursor final : public ure::IOccurrenceInfo {
 public:
  CSeekCountingCursor(sgutil::TMngPointer<ure::IOccurrenceInfo> inner, uint64_t& seeks)
      : m_inner(std::move(inner)), m_seeks(seeks) {}
  uint32_t GetListKind() const override { return m_inner->GetListKind(); }
  bool IsAtEnd() const override { return m_inner->IsAtEnd(); }
  bool First(ure::COccurrence& out) override { return m_inner->First(out); }
  bool NextPublication(ure::COccurrence& out) override { return m_inner->NextPublication(out); }
  bool NextDocument(ure::COccurrence& out) override { return m_inner->NextDocument(out); }
  bool Next(ure::COccurrence& out) override { return m_inner->Next(out); }
  bool Seek(const ure::COccurrence& target, bool useEnd, bool& exact,
            ure::COccurrence& out) override {
    // Counted before the call, so a seek that finds nothing counts too. First, Next and the other
    // moves are passed on uncounted.
    ++m_seeks;
    return m_inner->Seek(target, useEnd, exact, out);
  }
  ure::COccurrence& GetCurrent(ure::COccurrence& out) const override {
    return m_inner->GetCurrent(out);
  }
  uint32_t GetListTotal() override { return m_inner->GetListTotal(); }
  uint32_t GetPublicationCount() override { return m_inner->GetPublicationCount(); }
  uint32_t GetPublicationOccurrenceCount() override {
    return m_inner->GetPublicationOccurrenceCount();
  }
  uint32_t GetPublicationDocumentCount() override { return m_inner->GetPublicationDocumentCount(); }
  uint32_t GetDocumentOccurrenceCount() override { return m_inner->GetDocumentOccurrenceCount(); }

 private:
  sgutil::TMngPointer<ure::IOccurrenceInfo> m_inner;
  // Refers to the counter of the index that made the cursor, so the cursors of all words add to
  // one total. The index must outlive them.
  uint64_t& m_seeks;
};

// Hands out counting cursors for the words and passes everything else on to the wrapped index, so
// the builder sees the same words and characters as without it.
class CSeekCountingIndex final : public ure::IWordbreakIndex, public ure::IIndexedWordInfoSet {
 public:
  explicit CSeekCountingIndex(CTestWordbreakIndex& inner) : m_inner(inner) {}

  ure::IIndexedWordInfoSet& GetWordInfoSet() override { return *this; }
  ure::IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override {
    return m_inner.GetWordCharacterLengthTable();
  }
  ure::IIndexedCompositeWordTable& GetCompositeWordTable() override {
    return m_inner.GetCompositeWordTable();
  }
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) override {
    return m_inner.GetCharacterOccurrences(character);
  }

  uint16_t GetLanguage() const override { return 0; }
  uint32_t GetWordCount() const override { return m_inner.Mini().GetWordCount(); }
  sgutil::TMngPointer<ure::IOccurrenceInfo> GetOccurrences(uint32_t word) override {
    return sgutil::TMngPointer<ure::IOccurrenceInfo>(
        new CSeekCountingCursor(m_inner.Mini().GetOccurrences(word), seeks));
  }
  fenk::CFENKString GetWord(uint32_t word) override { return m_inner.Mini().GetWord(word); }
  uint32_t FindWord(const fenk::CFENKString& text, bool& exact) override {
    return m_inner.Mini().FindWord(text, exact);
  }
  bool FindCleanedWord(const fenk::CFENKString&, const ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindExactWord(const fenk::CFENKString& text, uint32_t& word) override {
    return m_inner.Mini().FindExactWord(text, word);
  }
  uint32_t GetCount(uint32_t word) override { return m_inner.Mini().GetCount(word); }

  uint64_t seeks = 0;

 private:
  // Not owned: the test keeps the wrapped index alive for as long as this one is used.
  CTestWordbreakIndex& m_inner;
};

TEST(BooleanWordbreakTest, ContextChecksOfALongRunAreBounded) {
  // Words of one to eight "a"s, each followed by the next longer one: a
  // split of "a"s that puts two words of one length side by side never
  // stands in the index, and finding that out reads their lists.
  std::set<std::u16string> words;
  std::u16string sentence;
  for (int length = 1; length <= 8; ++length) words.insert(std::u16string(length, u'a'));
  // The lengths go round from 1 to 8 twenty times: i = 7 gives eight letters and i = 8 gives one
  // again.
  for (int i = 0; i < 160; ++i) sentence += std::u16string(1 + i % 8, u'a') + u" ";
  // All eight words are composite, so the search goes on past each split it completes, which makes
  // for the greatest number of context checks.
  auto inner = Index({sentence}, words);
  CSeekCountingIndex index(*inner);
  CBooleanWordbreak builder(0, index, false, true);
  CTestAssistant assistant(true, true);
  const ure::TExpressionPointer expression =
      BuildRun(builder, std::u16string(CBooleanWordbreak::kMaxRunCharacters, u'a'), assistant);
  // Reaching the bound must still end in an expression, not in an empty pointer.
  EXPECT_NE(expression, nullptr);
  // A round of a check moves each word of its run at most twice.
  EXPECT_LE(index.seeks, 2 * uint64_t{CBooleanWordbreak::kMaxCheckMoves});
  // Shows that the query is hard enough to come near the bound; with few seeks the upper limit
  // would hold without testing anything.
  EXPECT_GT(index.seeks, uint64_t{CBooleanWordbreak::kMaxCheckMoves} / 2);
}

}  // namespace booleanwordbreak_test
