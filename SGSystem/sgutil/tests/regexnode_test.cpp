#include "sgutil/regex/regexnode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "regextestsupport.h"
#include "sgutil/regex/regex.h"
#include "sgutil/regex/regexcompiler.h"

namespace sgutil {
namespace {

using testkit::SpansText;
using testkit::Units;

// Searches the whole subject with the compiled expression, and again with the
// bare tree (no first-unit filter): both must give the same answer.
template <class C>
std::string Search(const std::string& pattern, const std::string& subject, int32_t flags) {
  const std::basic_string<C> units = Units<C>(pattern);
  const std::basic_string<C> text = Units<C>(subject);
  const auto length = static_cast<uint32_t>(text.size());
  TRegEx<C> expression(units.c_str(), flags);
  TRegexMatch<C> match;
  const std::string result = SpansText(expression.Search(text.data(), length, match), match);

  TRegExCompiler<C> compiler;
  typename TRegExNode<C>::Pointer root;
  if (compiler.Compile(units.data(), static_cast<uint32_t>(units.size()), root) == kRegExSuccess) {
    const CRegExCharTraits<C> traits(flags);
    TRegexMatch<C> plain;
    EXPECT_EQ(SpansText(root->Search(text.data(), &traits, 0, length, plain), plain), result);
  }
  return result;
}

struct MatchCase {
  const char* pattern;
  const char* subject;
  int32_t flags;
  const char* expected;
};

void PrintTo(const MatchCase& row, std::ostream* out) {
  *out << '"' << testkit::Printable(row.pattern) << "\" on \"" << testkit::Printable(row.subject)
       << '"';
  if (row.flags != 0) *out << " flags " << row.flags;
}

const MatchCase kMatchCases[] = {
    // Anchors: the range's ends and line feeds; no match is tried at the end.
    {"$", "ab", 0, "none"},
    {"$", "a\nb", 0, "0:1-1"},
    {"a$", "ba", 0, "0:1-2"},
    {"a$", "ab", 0, "none"},
    {"a$", "a\nb", 0, "0:0-1"},
    {"^", "ab", 0, "0:0-0"},
    {"^b", "ab", 0, "none"},
    {"^b", "a\nb", 0, "0:2-3"},
    {"^a$", "x\na\ny", 0, "0:2-3"},
    {"\n^", "a\n", 0, "0:1-2"},
    // Line feeds and the shorthand classes.
    {".", "\n", 0, "0:0-1"},
    {"[^a]", "\n", 0, "0:0-1"},
    {"\\S", "\n", 0, "none"},
    {"\\W", "\n", 0, "none"},
    {"\\D", "\n", 0, "none"},
    {"\\W", "a_-", 0, "0:2-3"},
    {"\\s", "\t\r\n", 0, "0:2-3"},
    {"\\s", "\t ", 0, "0:1-2"},
    {"\\d+", "x0129y", 0, "0:1-5"},
    // "\w" takes "_", "\b" does not.
    {"\\w", "-_", 0, "0:1-2"},
    {"\\b", "_a", 0, "0:1-1"},
    {"a\\b_\\bb", "a_b", 0, "0:0-3"},
    {"\\B", "a_b", 0, "none"},
    {"\\B", "ab", 0, "0:1-1"},
    {"\\bfoo\\b", "a foo.", 0, "0:2-5"},
    {"\\bfoo\\b", "afoo", 0, "none"},
    // Case folding: literals and back-references only.
    {"abc", "xABC", 1, "0:1-4"},
    {"abc", "xABC", 0, "none"},
    {"ABC", "abc", -7, "0:0-3"},
    {"(a)\\1", "aA", 1, "0:0-2 1:0-1"},
    {"(a)\\1", "aA", 0, "none"},
    {"[a-z]", "Q", 1, "none"},
    {"\\w", "Q", 1, "0:0-1"},
    // Repetitions: each step keeps the first way its body matched.
    {"a*a", "aaa", 0, "0:0-3"},
    {"a*?a", "aaa", 0, "0:0-1"},
    {"(a|ab)*c", "abc", 0, "0:2-3"},
    {"(a+)(a+)", "aaaa", 0, "0:0-4 1:0-3 2:3-4"},
    {"(a+?)(a*)", "aaa", 0, "0:0-3 1:0-1 2:1-3"},
    {"(?:ab)*ab", "ababab", 0, "0:0-6"},
    {"((a)|b)+", "ab", 0, "0:0-2 1:0-1 2:1-2"},
    {"a{2,3}?", "aaaa", 0, "0:0-2"},
    {"a{2,3}", "aaaa", 0, "0:0-3"},
    {"a{2}", "a", 0, "none"},
    {"(?:ab){2}", "abababx", 0, "0:0-4"},
    {"(?:ab){2,}?x", "abababx", 0, "0:0-7"},
    {"x{0}", "a", 0, "0:0-0"},
    // Left alternatives win, not the longest.
    {"a|ab", "ab", 0, "0:0-1"},
    {"(a|ab)(c|bcd)", "abcd", 0, "0:0-4 1:0-1 2:1-4"},
    // Only the groups of the successful path hold spans: an abandoned
    // alternative, a step given back and a failed step record nothing.
    {"(a)x|ab", "ab", 0, "0:0-2"},
    {"(?:(a)b)*", "abac", 0, "0:0-2 1:0-1"},
    {"(?:(a)|b)*bc", "abbc", 0, "0:0-4 1:0-1"},
    {"(?:\\[([a-z]+)\\])?([a-z]+)", "[ab", 0, "0:1-3 2:1-3"},
    {"(?:(a)x)?a", "a", 0, "0:0-1"},
    // An empty last step keeps what it recorded.
    {"(a*)*b", "aab", 0, "0:0-3 1:2-2"},
    // Back-references.
    {"\\1(a)", "aa", 0, "none"},
    {"(a)\\1", "aa", 0, "0:0-2 1:0-1"},
    {"(ab)\\1", "xabab", 0, "0:1-5 1:1-3"},
    {"(a)|\\1b", "b", 0, "none"},
    {"(b*)\\1a", "a", 0, "0:0-1 1:0-0"},
    {"(a*)b\\1$", "aabaa", 0, "0:0-5 1:0-2"},
    // Look-ahead, whose groups record nothing visible.
    {"(?=(a))\\1", "a", 0, "none"},
    {"a(?=b)", "acab", 0, "0:2-3"},
    {"a(?!b)", "abac", 0, "0:2-3"},
    {"(?=a)", "ba", 0, "0:1-1"},
    // Repetitions that can match empty end.
    {"(a*)*", "b", 0, "0:0-0 1:0-0"},
    {"(^)*", "a", 0, "0:0-0 1:0-0"},
    {"(a*)+", "aa", 0, "0:0-2 1:2-2"},
    {"(a*)*?b", "aab", 0, "0:0-3 1:0-2"},
    {"(?:a?)*b", "aab", 0, "0:0-3"},
    {"(?:a|){1000000000}", "aaa", 0, "0:0-3"},
    {"(?:){2000000000}", "x", 0, "0:0-0"},
    {"(?:a|)*?x", "aax", 0, "0:0-3"},
    {"(?:\\b)*a", "a", 0, "0:0-1"},
    {"(?:(?=a))*?b", "ab", 0, "0:1-2"},
    {"(\\1)*", "a", 0, "0:0-0"},
    // The system's own patterns.
    {"^[A-Za-z0-9]+$", "abc1", 0, "0:0-4"},
    {"^[A-Za-z0-9]+$", "ab c", 0, "none"},
    {"(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)", "[de:ch;x]abc,12", 0, "0:0-15 1:1-8 2:9-15"},
    {"(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)", "abc", 0, "0:0-3 2:0-3"},
    {"\\$\\(CurText\\)", "run $(CurText)!", 0, "0:4-14"},
    // Never-matching classes.
    {"[]", "abc", 0, "none"},
    {"[^]", "abc", 0, "0:0-1"},
    {"[z-a]", "m", 0, "none"},
    // Positions that the search skips: after a failed leading repetition the
    // units it stepped over ("." takes line feeds), where fewer units are
    // left than a match needs, and after the last unit every match needs.
    {".*b", "a\nab\na", 0, "0:0-4"},
    {".*x", "a\na", 0, "none"},
    {".*?b", "aab", 0, "0:0-3"},
    {"[ab]*c", "abxabc", 0, "0:3-6"},
    {"a+b", "aaxaab", 0, "0:3-6"},
    {"(a|b)*c", "abxabc", 0, "0:3-6 1:4-5"},
    {"(\\w)+!", "ab cd!", 0, "0:3-6 1:4-5"},
    {"\\w*?!", "ab cd!", 0, "0:3-6"},
    {"a*(b)\\1", "aabxaabb", 0, "0:4-8 1:6-7"},
    {"a*?(b)\\1", "aabxaabb", 0, "0:4-8 1:6-7"},
    // A group around the leading repetition records where the try began, so
    // a later try may succeed where an earlier one failed.
    {"(a*)x\\1", "aaxa", 0, "0:1-4 1:1-2"},
    // Back-references read only spans of the path they are on: an empty
    // lazy step given back leaves no empty span for "\\1" to match.
    {"a*?(?:(b|)*?\\1|\\2*?bc)+?a", "babbaa", 0, "0:1-5 1:2-3"},
    {"(a|b)*(a|c\\1*(a*))*(b)*?(\\2|ab)", "bbcacbca", 0, "0:0-6 1:1-2 2:6-6 3:4-6 5:6-6"},
    {"a{3}", "xaa", 0, "none"},
    {"(?:ab){2}", "xabab", 0, "0:1-5"},
    {"(?:xa)+b", "xaxab", 0, "0:0-5"},
    {"ab|cb", "xcb", 0, "0:1-3"},
    {"a.*Z", "xAyz", 1, "0:1-4"},
    {"a.*Z", "xAyz", 0, "none"},
};

class RegExMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegExMatchTest, FindsTheLeftmostFirstMatch) {
  const MatchCase& row = GetParam();
  EXPECT_EQ(Search<char>(row.pattern, row.subject, row.flags), row.expected);
  EXPECT_EQ(Search<char16_t>(row.pattern, row.subject, row.flags), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RegExMatchTest, ::testing::ValuesIn(kMatchCases));

// Class ranges compare bytes as signed in the 8-bit instance and units as
// unsigned in the 16-bit one.
TEST(RegExClassRangeTest, HighBytesSortBelowAscii) {
  const struct {
    const char* pattern;
    const char* subject;
    const char* bytes;
    const char* units;
  } rows[] = {
      {"[\x80-\xff]", "\x80", "0:0-1", "0:0-1"}, {"[\x80-\xff]", "\xff", "0:0-1", "0:0-1"},
      {"[\x80-\xff]", "a\x7f", "none", "none"},  {"[\x7f-\x80]", "\x7f", "none", "0:0-1"},
      {"[\x7f-\x80]", "\x80", "none", "0:0-1"},  {"[a-\xe9]", "b", "none", "0:0-1"},
      {"[\xe0-\xfc]", "\xe9", "0:0-1", "0:0-1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    EXPECT_EQ(Search<char>(row.pattern, row.subject, 0), row.bytes);
    EXPECT_EQ(Search<char16_t>(row.pattern, row.subject, 0), row.units);
  }
}

// Code units above 0xFF are plain units: they match themselves, classes and
// "." and the negated shorthands, never \w, \d or \s.
TEST(RegExClassRangeTest, WideUnits) {
  const struct {
    std::u16string pattern;
    std::u16string subject;
    const char* expected;
  } rows[] = {
      {u"\u2014", u"a\u2014b", "0:1-2"},
      {u"[\u0100-\uffff]+", u"ab\u00e9\u0101\uffffc", "0:3-5"},
      {u"\\w+", u"\u00e9\u03b1x", "0:2-3"},
      {u"\\W+", u"\u00e9\u03b1x", "0:0-2"},
      {u"\\d", u"\u0661", "none"},
      {u".", std::u16string(1, char16_t{0xD800}), "0:0-1"},
      {u"A", u"\u0101a", "0:1-2"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    TRegEx<char16_t> expression(row.pattern.c_str(), 1);
    TRegexMatch<char16_t> match;
    const bool found =
        expression.Search(row.subject.data(), static_cast<uint32_t>(row.subject.size()), match);
    EXPECT_EQ(SpansText(found, match), row.expected);
  }
}

TEST(RegExRangeTest, AnchorsTakeTheRangeAsTheText) {
  const struct {
    const char* pattern;
    const char* subject;
    uint32_t from;
    uint32_t to;
    const char* expected;
  } rows[] = {
      {"^a", "ba", 1, 2, "0:1-2"},    {"a$", "aab", 0, 2, "0:1-2"},   {"\\bb", "ab", 1, 2, "0:1-2"},
      {"b\\b", "abc", 0, 2, "0:1-2"}, {"a+", "aaaa", 1, 3, "0:1-3"},  {"", "abc", 2, 2, "none"},
      {"x*", "abc", 2, 2, "none"},    {"$", "abc", 3, 3, "none"},     {"a", "abc", 2, 1, "none"},
      {"c", "abc", 0, 100, "0:2-3"},  {"c", "abc", 100, 200, "none"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " from " + std::to_string(row.from));
    TRegEx<char> expression(row.pattern, 0);
    TRegexMatch<char> match;
    const bool found = expression.Search(row.subject, 3, row.from, row.to, match);
    EXPECT_EQ(SpansText(found, match), row.expected);
    EXPECT_EQ(match.GetText(), row.subject);
  }
}

TEST(RegExRangeTest, MatchAtTriesOnePosition) {
  TRegExCompiler<char> compiler;
  TRegExNode<char>::Pointer root;
  ASSERT_EQ(compiler.Compile("b+", 2, root), kRegExSuccess);
  const CRegExCharTraits<char> traits(0);
  TRegexMatch<char> match;
  EXPECT_FALSE(root->MatchAt("abb", &traits, 0, 0, 3, match));
  EXPECT_TRUE(root->MatchAt("abb", &traits, 1, 0, 3, match));
  EXPECT_EQ(SpansText(true, match), "0:1-3");
  EXPECT_EQ(match.GetMatch(0), "bb");
}

// On the bare tree the traits carry the search's step budget: a search that
// spends it ends with no match and says so, and the next one starts afresh.
TEST(RegExStepBudgetTest, SpentBudgetEndsANodeSearch) {
  TRegExCompiler<char> compiler;
  TRegExNode<char>::Pointer root;
  ASSERT_EQ(compiler.Compile("(?:a|b)*c", 9, root), kRegExSuccess);
  CRegExCharTraits<char> traits(0);
  TRegexMatch<char> match;
  traits.SetStepBudget(5);
  EXPECT_FALSE(root->Search("ababc", &traits, 0, 5, match));
  EXPECT_EQ(match.GetError(), kRegExStepBudgetExceeded);
  EXPECT_TRUE(match.GetCaptures().Empty());

  traits.SetStepBudget(1000);
  ASSERT_TRUE(root->Search("ababc", &traits, 0, 5, match));
  EXPECT_EQ(match.GetError(), kRegExSuccess);
  EXPECT_EQ(SpansText(true, match), "0:0-5");
  EXPECT_LT(traits.GetStepsLeft(), 1000u);

  traits.SetStepBudget(0);
  EXPECT_FALSE(root->MatchAt("c", &traits, 0, 0, 1, match));
  EXPECT_EQ(match.GetError(), kRegExStepBudgetExceeded);
}

// A small generator of patterns over the whole language, for comparing the
// search with its first-unit filter to the bare tree's search, and the two
// instances to each other.
class PatternGenerator {
 public:
  explicit PatternGenerator(uint32_t seed) : m_random(seed) {}

  // Some patterns begin with a repetition of one-unit steps, after whose
  // failure the search skips ahead.
  std::string Pattern() {
    static const char* const kLeading[] = {".*", "a*", "[ab]+?", "\\w*", "(a|b)*", "(?:a|\\s)*?"};
    const std::string leading = Below(3) == 0 ? kLeading[Below(std::size(kLeading))] : "";
    return leading + Alternation(3);
  }
  std::string Subject() {
    static const char kUnits[] = "aab1 _\nB";
    std::string subject(Below(12), ' ');
    for (char& unit : subject) unit = kUnits[Below(sizeof(kUnits) - 1)];
    return subject;
  }

 private:
  uint32_t Below(uint32_t limit) {
    return std::uniform_int_distribution<uint32_t>(0, limit - 1)(m_random);
  }

  std::string Alternation(int depth) {
    std::string text = Sequence(depth);
    while (Below(4) == 0) {
      text += '|';
      text += Sequence(depth);
    }
    return text;
  }
  std::string Sequence(int depth) {
    std::string text;
    for (uint32_t n = 1 + Below(3); n > 0; --n) text += Piece(depth);
    return text;
  }
  std::string Piece(int depth) {
    static const char* const kAtoms[] = {"a",   "b",   "1",   " ",    ".",    "\\w",    "\\W",
                                         "\\d", "\\s", "\\S", "[ab]", "[^a]", "[a-b1]", "^",
                                         "$",   "\\b", "\\B", "\\1",  "\\2",  "B"};
    static const char* const kQuantifiers[] = {"*",  "+",   "?",     "*?",   "+?",
                                               "??", "{2}", "{0,2}", "{1,}?"};
    std::string atom;
    const uint32_t kind = depth > 0 ? Below(5) : 0;
    if (kind == 0 || kind == 1) {
      atom = kAtoms[Below(std::size(kAtoms))];
    } else {
      static const char* const kOpen[] = {"(", "(?:", "(?=", "(?!"};
      atom = std::string(kOpen[Below(4)]) + Alternation(depth - 1) + ")";
    }
    if (Below(3) == 0) atom += kQuantifiers[Below(std::size(kQuantifiers))];
    return atom;
  }

  std::mt19937 m_random;
};

TEST(RegExModelTest, FilteredSearchAndBothInstancesAgree) {
  PatternGenerator generator(20240611);
  int compiled = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string pattern = generator.Pattern();
    for (int k = 0; k < 4; ++k) {
      const std::string subject = generator.Subject();
      const int32_t flags = static_cast<int32_t>(round % 2);
      SCOPED_TRACE("pattern \"" + pattern + "\" subject \"" + subject + "\"");
      EXPECT_EQ(Search<char>(pattern, subject, flags), Search<char16_t>(pattern, subject, flags));
    }
    TRegExCompiler<char> compiler;
    TRegExNode<char>::Pointer root;
    compiled += compiler.Compile(pattern.data(), static_cast<uint32_t>(pattern.size()), root) ==
                kRegExSuccess;
  }
  // Most generated patterns are valid; the table above covers the errors.
  EXPECT_GT(compiled, 400);
}

}  // namespace
}  // namespace sgutil
