/*
 * Tests the regex engine through TRegEx, which compiles a pattern once and then searches or
 * replaces, and through RegExReplaceAll, which changes a string in place by a replacement text or
 * a callback. Matches are compared as texts such as "0:0-1 1:0-1": the group, then its start and
 * end. Neither entry point throws for a pattern that does not compile; searches find nothing and
 * replacements leave the text alone. The later cases go to the limits of subject length, pattern
 * depth and back-reference work, where GetError tells an abandoned search from a plain miss.
 */
#include "sgutil/regex/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regextestsupport.h"
#include "sgutil/regex/regexcompiler.h"
#include "sgutil/text/splitfields.h"

namespace sgutil {
namespace {

using testkit::SpansText;
using testkit::Widen;

struct ReplaceCase {
  const char* pattern;
  const char* replacement;
  const char* text;
  // With 1 the case of letters is ignored, as the two ABab rows show; with 0 it counts.
  int32_t flags;
  const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ReplaceCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ReplaceCase& row, std::ostream* out) {
  *out << '"' << testkit::Printable(row.pattern) << "\" -> \"" << row.replacement << "\" in \""
       << testkit::Printable(row.text) << '"';
  if (row.flags != 0) *out << " flags " << row.flags;
}

// In a replacement, \& stands for the whole match and a backslash with a digit for a group. A
// group that took no part, or that the pattern lacks, gives nothing: [\2\1] turns "ab" into [ba]
// and "a" into [a]. A backslash before q or at the very end is kept as it is.
const ReplaceCase kReplaceCases[] = {
    {"&", "&&", "a&b&&c", 0, "a&&b&&&&c"},
    {"x", "[\\&]", "axb", 0, "a[x]b"},
    {"(x)y", "<\\1>", "axyb", 0, "a<x>b"},
    {"(a)(b)?", "[\\2\\1]", "ab a", 0, "[ba] [a]"},
    {"x", "\\q", "axb", 0, "a\\qb"},
    {"x", "end\\", "axb", 0, "aend\\b"},
    {"x", "\\\\&", "x", 0, "\\x"},
    {"x", "[\\3]", "x", 0, "[]"},
    {"ab", "-", "ABab", 1, "--"},
    {"ab", "-", "ABab", 0, "AB-"},
    {"^a", "b", "aaa", 0, "bbb"},
    {"\\ba", "-", "aaa a", 0, "--- -"},
    {"sat\\.", "sat .", "I sat. Then", 0, "I sat . Then"},
    {"\\$\\(CurText\\)", "hello", "cmd $(CurText) $(CurText)x", 0, "cmd hello hellox"},
    {"%DAYOFWEEK", "Monday", "%DAYOFWEEK, %DAY", 0, "Monday, %DAY"},
    {"nothing", "-", "abc", 0, "abc"},
    {"", "-", "", 0, ""},
    // An empty match copies the unit after it and the search goes on there.
    {"x*", "-", "abc", 0, "-a-b-c"},
    {"", "-", "ab", 0, "-a-b"},
    {"a*", "-", "baaac", 0, "-b--c"},
    // Each search takes its start as the start of the text.
    {"\\b", "|", "ab cd", 0, "|a|b |c|d"},
    {"$", "!", "a\nb", 0, "a!\nb"},
    // Patterns that do not compile change nothing.
    {"(", "-", "a(b", 0, "a(b"},
    {"\\d++", "-", "a12", 0, "a12"},
};

class RegExReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// Runs each row once with char and once with char16_t, so both forms must agree. For a* on
// "baaac", the empty match before b gives "-b", the run of a gives "-" and the empty match before
// c gives "-c": together "-b--c".
TEST_P(RegExReplaceTest, ReplacesEveryMatch) {
  const ReplaceCase& row = GetParam();
  std::string narrow = row.text;
  RegExReplaceAll(narrow, row.pattern, row.replacement, row.flags);
  EXPECT_EQ(narrow, row.expected);

  std::u16string wide = Widen(row.text);
  RegExReplaceAll(wide, Widen(row.pattern).c_str(), Widen(row.replacement), row.flags);
  EXPECT_EQ(wide, Widen(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, RegExReplaceTest, ::testing::ValuesIn(kReplaceCases));

TEST(RegExReplaceAllTest, AppendsToTheOutput) {
  const TRegEx<char> expression("b", 0);
  // The text already present shows that ReplaceAll appends to its output and does not clear it.
  std::string out = "kept:";
  expression.ReplaceAll("abcb", 4, "X", 1, out);
  EXPECT_EQ(out, "kept:aXcX");
  // Only the given lengths are read.
  out.clear();
  expression.ReplaceAll("abcb", 2, "XYZ", 2, out);
  EXPECT_EQ(out, "aXY");
}

TEST(RegExReplaceAllTest, WideTextWithEmDash) {
  std::u16string text = u"yes\u2014no\u2014";
  RegExReplaceAll(text, u"\u2014", u" -- ", 0);
  EXPECT_EQ(text, u"yes -- no -- ");
}

// Puts each match in brackets, or reformats it by its marks.
class BracketCallback : public TRegExReplaceCallback {
 public:
  std::u16string operator()(const TRegexMatch<char16_t>& match) const override {
    return u"[" + match.GetMatch(0) + u"]";
  }
};

TEST(RegExReplaceAllTest, CallbackReplacesNumbers) {
  const BracketCallback brackets;
  const struct {
    const char16_t* pattern;
    const char16_t* text;
    const char16_t* expected;
  } rows[] = {
      {u"\\d+", u"a12b345 6", u"a[12]b[345] [6]"},
      {u"\\d+", u"none", u"none"},
      {u"\\d+", u"", u""},
      {u"\\d*", u"a1", u"[]a[1]"},
      // The possessive form does not compile: the text stays as it was.
      {u"\\d++", u"a12", u"a12"},
  };
  for (const auto& row : rows) {
    // The patterns are plain ASCII, so narrowing each unit to char loses nothing in the trace.
    SCOPED_TRACE(
        std::string(row.pattern, row.pattern + std::char_traits<char16_t>::length(row.pattern)));
    std::u16string text = row.text;
    RegExReplaceAll(text, row.pattern, brackets, 0);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(RegExReplaceAllTest, CallbackSeesTheMarks) {
  class SwapCallback : public TRegExReplaceCallback {
   public:
    std::u16string operator()(const TRegexMatch<char16_t>& match) const override {
      // For 11/05 group 1 is "11" and group 2 is "05", which gives "05.11". Each match brings its
      // own groups.
      return match.GetMatch(2) + u"." + match.GetMatch(1);
    }
  };
  std::u16string text = u"on 11/05 and 1/2";
  RegExReplaceAll(text, u"(\\d+)/(\\d+)", SwapCallback(), 0);
  EXPECT_EQ(text, u"on 05.11 and 2.1");
}

TEST(RegExObjectTest, FailedCompilationNeverMatches) {
  // The subject contains "(", "[a-", "q" and "*" literally, so a broken pattern that was taken as
  // plain text would be found.
  for (const char* pattern : {"(", "a{2", "[a-", "\\q", "*"}) {
    SCOPED_TRACE(pattern);
    const TRegEx<char> expression(pattern, 0);
    TRegexMatch<char> match;
    EXPECT_FALSE(expression.Search("a(b{2[a-q*", 10, match));
    EXPECT_TRUE(match.GetCaptures().Empty());
  }
  // A null pattern is accepted by the constructor and then finds nothing.
  const TRegEx<char> nullPattern(nullptr, 0);
  TRegexMatch<char> match;
  EXPECT_FALSE(nullPattern.Search("", 0, match));
}

// Start and end are both 2, and even patterns that can match empty text must fail there. This is
// why x* on "abc" gives "-a-b-c" without a dash at the end.
TEST(RegExObjectTest, EmptyRangeNeverMatches) {
  for (const char* pattern : {"", "x*", "$", "^", "\\b", "(?=)", "a"}) {
    SCOPED_TRACE(pattern);
    const TRegEx<char> expression(pattern, 0);
    TRegexMatch<char> match;
    EXPECT_FALSE(expression.Search("abc", 3, 2, 2, match));
  }
}

// One result object serves three searches. Group 1, set by the first, must be gone when the second
// takes the other branch. An unset group and a number beyond the pattern's groups both read as
// empty text.
TEST(RegExObjectTest, MatchResultIsEmptiedByEachSearch) {
  const TRegEx<char> expression("(a)|b", 0);
  TRegexMatch<char> match;
  ASSERT_TRUE(expression.Search("a", 1, match));
  EXPECT_EQ(SpansText(true, match), "0:0-1 1:0-1");
  ASSERT_TRUE(expression.Search("b", 1, match));
  EXPECT_EQ(SpansText(true, match), "0:0-1");
  EXPECT_EQ(match.GetMatch(1), "");
  EXPECT_EQ(match.GetMatch(7), "");
  EXPECT_FALSE(expression.Search("c", 1, match));
  EXPECT_TRUE(match.GetCaptures().Empty());
}

TEST(RegExObjectTest, GetMatchKeepsNulUnits) {
  // The length is given explicitly, since a string built from the literal alone would stop at the
  // zero unit.
  const std::string text("a\0b", 3);
  const TRegEx<char> expression("a.b", 0);
  TRegexMatch<char> match;
  ASSERT_TRUE(expression.Search(text.data(), 3, match));
  EXPECT_EQ(match.GetMatch(0), text);
}

// The line parser's expression: an optional bracketed list, then a name.
TEST(RegExObjectTest, ConversionTableLineSplitsIntoFields) {
  const TRegEx<char> expression("(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)", 0);
  const std::string line = "[de:ch;x]abc,12";
  TRegexMatch<char> match;
  ASSERT_TRUE(expression.Search(line.data(), static_cast<uint32_t>(line.size()), match));
  EXPECT_EQ(match.GetMatch(1), "de:ch;x");
  EXPECT_EQ(match.GetMatch(2), "abc,12");

  const auto* languages = match.GetSpan(1);
  // The span is a pointer, so it is checked before use. Its offsets count from the start of the
  // line and have to be added to line.data().
  ASSERT_NE(languages, nullptr);
  std::vector<TFieldSpan> fields;
  // Only the semicolon separates here, so "de:ch" stays one field with its colon.
  SplitFields(line.data() + languages->first, line.data() + languages->second, fields, ';', true);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(std::string(fields[0].first, fields[0].second), "de:ch");
  EXPECT_EQ(std::string(fields[1].first, fields[1].second), "x");
}

// Long subjects cost heap, not stack: repetitions iterate and
// back-references compare in a loop.
TEST(RegExLargeInputTest, MegabyteSubjects) {
  const uint32_t size = 1 << 20;
  const std::string as(size, 'a');
  // A repeated group keeps its last round, so (a)+ reports units 1048575 to 1048576 for group 1.
  // The lazy a*? would stop at once, but the $ behind it drives it to the end.
  const struct {
    const char* pattern;
    std::string expected;
  } rows[] = {
      {"a*", "0:0-" + std::to_string(size)},
      {"a*?$", "0:0-" + std::to_string(size)},
      {"(?:a)*", "0:0-" + std::to_string(size)},
      {"(a)+", "0:0-" + std::to_string(size) + " 1:" + std::to_string(size - 1) + "-" +
                   std::to_string(size)},
      {"\\w+$", "0:0-" + std::to_string(size)},
      {"(?:aa|a)*", "0:0-" + std::to_string(size)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    const TRegEx<char> expression(row.pattern, 0);
    TRegexMatch<char> match;
    EXPECT_EQ(SpansText(expression.Search(as.data(), size, match), match), row.expected);
  }
}

TEST(RegExLargeInputTest, LongBackReference) {
  const uint32_t half = 1 << 18;
  // The second half is in capitals, so the back-reference matches only because flag 1 ignores
  // case. The match covers 2 * 262144 + 1 units.
  const std::string subject = std::string(half, 'a') + "b" + std::string(half, 'A');
  const TRegEx<char> expression("(a*)b\\1", 1);
  TRegexMatch<char> match;
  ASSERT_TRUE(expression.Search(subject.data(), static_cast<uint32_t>(subject.size()), match));
  EXPECT_EQ(SpansText(true, match),
            "0:0-" + std::to_string(2 * half + 1) + " 1:0-" + std::to_string(half));
}

TEST(RegExLargeInputTest, ReplaceAllAdvancesOverEmptyMatches) {
  const std::u16string text(1 << 18, u'a');
  // No b occurs, so each match is empty. A search that did not move on after an empty match would
  // never end. The lookahead then puts one dash before each letter, which doubles the length.
  std::u16string replaced = text;
  RegExReplaceAll(replaced, u"b*", u"", 0);
  EXPECT_EQ(replaced, text);
  RegExReplaceAll(replaced, u"(?=a)", u"-", 0);
  EXPECT_EQ(replaced.size(), 2 * text.size());
}

// The largest patterns of each shape that still compile, matched to their
// deepest point: the matcher's stack stays within its bound.
TEST(RegExLargeInputTest, DeepestPatternsMatch) {
  auto repeat = [](const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
  };
  // Negations cancel in pairs, so the row of nested (?! matches "b" only while this depth is even;
  // an odd depth would demand that no b stands there.
  const int groups = kRegExMaxGroupDepth;
  const struct {
    std::string pattern;
    std::string subject;
  } rows[] = {
      {std::string(1000, 'a'), std::string(1000, 'a')},
      {repeat("\\W", 1000), std::string(1000, ' ')},
      {repeat("(", groups) + "a" + repeat(")", groups), "a"},
      {repeat("(?:", groups) + "a" + repeat(")", groups), "a"},
      {repeat("(?=", groups) + "a" + repeat(")", groups), "a"},
      {repeat("(?!", groups) + "b" + repeat(")", groups), "b"},
      {repeat("a|", 1000) + "b", "b"},
      {repeat("a*", 1000) + "b", std::string(1000, 'a') + "b"},
      {repeat("(a)*", 600) + "b", std::string(600, 'a') + "b"},
      {repeat("(?:a|b)", 700), std::string(700, 'b')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern.substr(0, 30));
    // Compiles the pattern directly first, because TRegEx does not report a refusal: a pattern
    // over the limit would show up below only as a missing match.
    TRegExCompiler<char> compiler;
    TRegExNode<char>::Pointer root;
    ASSERT_EQ(compiler.Compile(row.pattern.data(), static_cast<uint32_t>(row.pattern.size()), root),
              kRegExSuccess);
    const TRegEx<char> expression(row.pattern.c_str(), 0);
    TRegexMatch<char> match;
    EXPECT_TRUE(
        expression.Search(row.subject.data(), static_cast<uint32_t>(row.subject.size()), match));
  }
}

// Ten chained repetitions share 30 units out in some 10^8 ways: without
// back-references the search answers at once (the match is the final "b"),
// and with one it answers too, because the states that failed are
// remembered together with the span the reference reads. Two groups read
// back over 1,000 units leave more states than the budget pays for: the
// search gives up on it instead of hanging, and says so.
TEST(RegExStepBudgetTest, OnlyBackReferencesCanSpendTheBudget) {
  // The c between the letters and the final b keeps a match from starting among the a units, so
  // every way of sharing them out fails.
  const std::string runaway = std::string(30, 'a') + "cb";
  const auto length = static_cast<uint32_t>(runaway.size());
  TRegexMatch<char> match;
  const TRegEx<char> chained("a*a*a*a*a*a*a*a*a*a*b", 0);
  EXPECT_TRUE(chained.Search(runaway.data(), length, match));
  EXPECT_EQ(match.GetError(), kRegExSuccess);
  EXPECT_EQ(SpansText(true, match), "0:31-32");
  const TRegEx<char> referenced("(a*a*a*a*a*a*a*a*a*a*)\\1b", 0);
  EXPECT_TRUE(referenced.Search(runaway.data(), length, match));
  EXPECT_EQ(match.GetError(), kRegExSuccess);
  // At the final b the group takes no units, so it is set but empty, and the reference to it
  // matches empty text.
  EXPECT_EQ(SpansText(true, match), "0:31-32 1:31-31");

  const std::string longer = std::string(1000, 'a') + "cb";
  const char* pattern = "(a*)(a*)\\2\\1b";
  const TRegEx<char> expression(pattern, 0);
  EXPECT_FALSE(expression.Search(longer.data(), static_cast<uint32_t>(longer.size()), match));
  EXPECT_EQ(match.GetError(), kRegExStepBudgetExceeded);
  EXPECT_TRUE(match.GetCaptures().Empty());
  // The same result object serves the next search afresh.
  ASSERT_TRUE(expression.Search("aab", 3, match));
  EXPECT_EQ(match.GetError(), kRegExSuccess);
  // With both letters in group 1, or one in each group, the references find nothing left to match.
  // One letter in group 1 and none in group 2 lets \1 take the second letter before the b.
  EXPECT_EQ(SpansText(true, match), "0:0-3 1:0-1 2:1-1");

  // Replacing stops there: what the search could not decide stays as it was.
  const std::string text = "ab " + longer;
  std::string out;
  EXPECT_EQ(expression.ReplaceAll(text.data(), static_cast<uint32_t>(text.size()), "-", 1, out),
            kRegExStepBudgetExceeded);
  // In "ab " only the b matches, since an a in a group would need a second one for its reference.
  // That replacement is kept, and the undecided rest is copied as it stands.
  EXPECT_EQ(out, "a- " + longer);
  std::string replaced = text;
  // The in-place form is stricter than ReplaceAll: once the search gives up, the string keeps its
  // old content, even the "ab" that could have been replaced.
  RegExReplaceAll(replaced, pattern, "-", 0);
  EXPECT_EQ(replaced, text);
}

TEST(RegExLargeInputTest, TooComplexPatternNeverMatches) {
  // The subject equals the pattern, so a compiled pattern would match it. A thousand letters still
  // compile in the depth test; a hundred thousand are refused.
  const std::string pattern(100000, 'a');
  const TRegEx<char> expression(pattern.c_str(), 0);
  TRegexMatch<char> match;
  EXPECT_FALSE(expression.Search(pattern.data(), static_cast<uint32_t>(pattern.size()), match));
  std::string text = pattern;
  RegExReplaceAll(text, pattern.c_str(), "b", 0);
  EXPECT_EQ(text, pattern);
}

}  // namespace
}  // namespace sgutil
