/*
 * Compiles patterns into a tree and checks matching along two paths: the tree's own Search, which
 * takes a buffer, traits and an optional presentation, and the matcher, which is built from a
 * pattern string and can also replace. Most tests are tables of ASCII patterns and texts that F
 * turns into codes, with the match given as a half-open span of code positions. Later tests hold
 * the matcher to its stack and time limits on long texts, then send random input down both paths
 * and expect equal answers.
 */
#include "fenkbase/regex/fenkregularexpression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/regex/fenkregularexpressioncompiler.h"
#include "fenkbase/regex/fenkregularexpressionmatcher.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenkregularexpression_test {

using fenk::CFENKString;
using Span = std::pair<uint32_t, uint32_t>;

constexpr uint16_t kEnglish = 0;

// Patterns and texts written in ASCII, each character standing for one
// FENK code: letters, digits and "-" for their Latin codes, the operators
// for the codes the pattern language gives them, "~" for the paragraph end,
// "_" for the ignorable 0xFB67 and " " for the regular space.
CFENKString F(std::string_view ascii) {
  static const std::map<char, char16_t> kOperators = {
      {'(', 0x084B},  {')', 0x084C}, {'|', 0x0217}, {'*', 0x084A},  {'+', 0x0181}, {'?', 0x0847},
      {'{', 0x021A},  {'}', 0x021B}, {',', 0x0844}, {'[', 0x087E},  {']', 0x087F}, {'.', 0x0843},
      {'\\', 0x0218}, {'^', 0x0848}, {'$', 0x083E}, {'&', 0x0840},  {'=', 0x0185}, {':', 0x0841},
      {'#', 0x0180},  {'~', 0xFB68}, {'_', 0xFB67}, {'\t', 0xFBB6}, {'<', 0x0851}, {'>', 0x0852},
  };
  CFENKString codes;
  for (const char c : ascii) {
    const auto found = kOperators.find(c);
    // Each character is looked up alone, so operators and letters can mix freely: "a(" gives
    // 0x081A, 0x084B. Characters without an entry in the map, among them "-" and the space, go to
    // LatinCodes.
    codes += found != kOperators.end() ? CFENKString(1, found->second)
                                       : CFENKString(fenkunit::LatinCodes(std::string(1, c)));
  }
  return codes;
}

class FENKRegularExpressionTest : public testing::Test {
 protected:
  // A refused pattern gives null, and the reason is then read from compiler.GetLastError(). The
  // last argument turns whole word matching off.
  fenk::CFENKRegularExpression::Pointer Compile(std::string_view pattern) {
    const CFENKString codes = F(pattern);
    return compiler.Compile(codes.data(), static_cast<uint32_t>(codes.size()), false);
  }

  // Declared before the compiler, so that the standard system exists when the compiler is
  // constructed and is destroyed after it.
  fenksystem::CStandardFENKSystem system;
  fenk::CFENKRegularExpressionCompiler compiler;
};

// Null alone does not mean a syntax error: an empty pattern and a lone "|" give no tree but report
// success. A ")" without its "(" is no error either, since it ends the pattern, whereas a stray
// "}" is refused.
TEST_F(FENKRegularExpressionTest, CompilesOrRefusesPatterns) {
  struct {
    const char* pattern;
    bool compiles;
    int32_t error;
  } const cases[] = {
      {"", false, fenk::kFENKRegExSuccess},
      {"|", false, fenk::kFENKRegExSuccess},
      {"ab)cd", true, fenk::kFENKRegExSuccess},
      {"a|", false, fenk::kFENKRegExSyntaxError},
      {"a**", false, fenk::kFENKRegExSyntaxError},
      {"*a", false, fenk::kFENKRegExSyntaxError},
      {"a{2,1}", false, fenk::kFENKRegExSyntaxError},
      {"a{,2}", false, fenk::kFENKRegExSyntaxError},
      {"a{2", false, fenk::kFENKRegExSyntaxError},
      {"a{x}", false, fenk::kFENKRegExSyntaxError},
      {"a{2,}?", true, fenk::kFENKRegExSuccess},
      {"(ab", false, fenk::kFENKRegExSyntaxError},
      {"[ab", false, fenk::kFENKRegExSyntaxError},
      {"[-a]", false, fenk::kFENKRegExSyntaxError},
      {"[a-]", false, fenk::kFENKRegExSyntaxError},
      {"[\\-a]", true, fenk::kFENKRegExSuccess},
      {"[a\t]", false, fenk::kFENKRegExSyntaxError},
      {"[\\wa-c\\D]", true, fenk::kFENKRegExSuccess},
      {"a}", false, fenk::kFENKRegExSyntaxError},
      {"a\\", false, fenk::kFENKRegExSyntaxError},
      {"(?=a)b(?^c)", true, fenk::kFENKRegExSuccess},
      {"ab(?#c)", true, fenk::kFENKRegExSuccess},
      {"()", true, fenk::kFENKRegExSuccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Compile(c.pattern) != nullptr, c.compiles);
    // One compiler serves all cases, so the code has to be set anew by each call: "[\\-a]" must
    // report success right after "[a-]" has reported a syntax error.
    EXPECT_EQ(compiler.GetLastError(), c.error);
  }
}

// 0x087E and 0x087F are the brackets and 0x084E is the "-" of a range. Both ends of a range need
// the same prefix: bold a to bold c compiles, bold a to plain c does not. A diacritic before the
// letter is refused, with or without bold.
TEST_F(FENKRegularExpressionTest, RefusesClassMembersOfThreeCodesOrWithoutAPrefix) {
  const char16_t bold = 0xFC41;
  const char16_t a = 0x081A;
  const char16_t c = 0x081C;
  const char16_t diacritic = fenkunit::kLatinDiacriticA;
  struct {
    std::u16string pattern;
    bool compiles;
  } const cases[] = {
      {{0x087E, bold, a, 0x084E, bold, c, 0x087F}, true},
      {{0x087E, bold, a, 0x084E, c, 0x087F}, false},
      {{0x087E, diacritic, a, 0x087F}, false},
      {{0x087E, bold, diacritic, a, 0x087F}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(
        testing::PrintToString(std::vector<int>(test.pattern.begin(), test.pattern.end())));
    EXPECT_EQ(compiler.Compile(test.pattern.data(), static_cast<uint32_t>(test.pattern.size()),
                               false) != nullptr,
              test.compiles);
  }
  // A two-code member matches its own prefix only.
  fenk::CFENKRegularExpressionMatcher matcher(
      kEnglish, std::u16string{0x087E, bold, a, 0x084E, bold, c, 0x087F}.c_str(), false);
  // The text is a plain a at 0, an italic b from 1 to 3 and a bold b from 3 to 5. The letter b
  // lies between a and c both times, so the prefix alone decides, and the span covers prefix and
  // letter.
  const std::u16string text{a, 0xFC42, 0x081B, bold, 0x081B};
  ASSERT_TRUE(matcher.Search(text.data(), static_cast<uint32_t>(text.size()), 0, 5));
  EXPECT_EQ(matcher.GetCaptures().at(0), Span(3, 5));
}

struct SSearchCase {
  const char* pattern;
  const char* text;
  std::optional<Span> match;
  // Group 1 and 2 as found, or absent.
  std::optional<Span> group1{};
  std::optional<Span> group2{};
  // Where the search begins. "^" holds at this position as well as at line heads: in "ab", "^b"
  // finds the b when the search starts at 1, but not when it starts at 0.
  uint32_t start = 0;
};

// A group belongs to the path that matched. "(?:(a)b)*ab" on "ab" first spends the text on one
// pass, then goes back to no pass, and group 1 is dropped. In "(?:(a)|b)*c" on "abc" the second
// pass takes b and leaves group 1 at (0, 1). A back reference to an absent group fails, while one
// to an empty group matches nothing and succeeds. Groups set inside a lookahead are not kept, so
// "(?=(a))a\\1" fails on "aa".
TEST_F(FENKRegularExpressionTest, SearchesForwardAsTheLanguageSays) {
  // Alternatives are tried in order: "(a|ab)(c|bcd)" on "abcd" takes a and then bcd, not ab and
  // then c, which would end at 3. The paragraph end "~" is matched by "\\s" and "[^a]" but not by
  // "\\D". "((2))" after a letter is a count like "{2}", which is why the nested group case puts a
  // letter between its parentheses.
  const SSearchCase cases[] = {
      {"abc", "xxabcx", Span(2, 5)},
      {"ab)cd", "xabxd", Span(1, 3)},
      // Ignorable codes in the text are passed over, not in the pattern.
      {"ab", "a__b", Span(0, 4)},
      {"a_b", "ab", std::nullopt},
      {"_", "a_", Span(1, 2)},
      {"a*ab", "aaab", Span(0, 4)},
      {"a+?", "aaa", Span(0, 1)},
      {"a*?b", "aab", Span(0, 3)},
      {"a??b", "ab", Span(0, 2)},
      {"a{2}", "aaa", Span(0, 2)},
      {"a((2))", "aaa", Span(0, 2)},
      {"a{2,}", "aaaa", Span(0, 4)},
      {"a{1,3}?b", "aab", Span(0, 3)},
      {"(a)x|ab", "ab", Span(0, 2), std::nullopt},
      {"(?:(a)b)*ab", "ab", Span(0, 2), std::nullopt},
      {"(?:(a)|b)*c", "abc", Span(0, 3), Span(0, 1)},
      // Inner groups close first; "((" would open a count.
      {"(b(a))", "ba", Span(0, 2), Span(1, 2), Span(0, 2)},
      {"(a+)b\\1", "aabaa", Span(0, 5), Span(0, 2)},
      {"(a)?b\\1", "b", std::nullopt},
      {"()b\\1", "b", Span(0, 1), Span(0, 0)},
      {"^b", "ab", Span(1, 2), {}, {}, 1},
      {"^b", "a~b", Span(2, 3)},
      {"^b", "ab", std::nullopt},
      {"a$", "aa~", Span(1, 2)},
      {"\\bab\\b", "xab ab", Span(4, 6)},
      {"\\Bb", "b ab", Span(3, 4)},
      {"a(?=b)", "acab", Span(2, 3)},
      {"a(?^b)", "abac", Span(2, 3)},
      {"(?=(a))a\\1", "aa", std::nullopt},
      {"[a-c]+", "xxbcay", Span(2, 5)},
      {"[^a]", "aab", Span(2, 3)},
      {"[^a]", "a~", Span(1, 2)},
      {"\\d+", "ab12", Span(2, 4)},
      {"\\D", "1~a", Span(2, 3)},
      {"\\s", "a~", Span(1, 2)},
      {"\\S+", "ab~c", Span(0, 2)},
      {"\\w+", "  ab ", Span(2, 4)},
      {"a.c", "abc", Span(0, 3)},
      {"(a|ab)(c|bcd)", "abcd", Span(0, 4), Span(0, 1), Span(1, 4)},
  };
  for (const SSearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F(c.pattern).c_str(), false);
    const CFENKString text = F(c.text);
    const auto length = static_cast<uint32_t>(text.size());
    // Fatal on a difference, because captures.at(0) below would throw if an expected match were
    // absent.
    ASSERT_EQ(matcher.Search(text.data(), length, c.start, length), c.match.has_value());
    EXPECT_EQ(matcher.GetError(), fenk::kFENKRegExSuccess);
    if (!c.match) continue;
    const auto& captures = matcher.GetCaptures();
    EXPECT_EQ(captures.at(0), *c.match);
    // An absent group has no entry in the map, which differs from a group that matched nothing,
    // such as (0, 0). Hence the lookup with find and not with operator[], which could not tell the
    // two apart.
    const auto group = [&](int n) -> std::optional<Span> {
      const auto found = captures.find(n);
      if (found == captures.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(group(1), c.group1);
    EXPECT_EQ(group(2), c.group2);
  }
}

// Group 1 takes the a at 0, then x fails against b. The second alternative starts again at 0 and
// wins without the group.
TEST_F(FENKRegularExpressionTest, ReportsNoGroupForAnAbandonedBranch) {
  fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F("(a)x|ab").c_str(), false);
  const CFENKString text = F("ab");
  ASSERT_TRUE(matcher.Search(text.data(), 2, 0, 2));
  EXPECT_EQ(matcher.GetGroupText(0), F("ab"));
  EXPECT_FALSE(matcher.GetCaptures().contains(1));
  // The text of an absent group is empty, just like that of a group that matched nothing. A caller
  // who needs the difference has to look at GetCaptures.
  EXPECT_EQ(matcher.GetGroupText(1), u"");
}

TEST_F(FENKRegularExpressionTest, FindsNothingInAnEmptyRangeOrWithoutAPattern) {
  const CFENKString text = F("aaa");
  fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F("a*").c_str(), false);
  // "a*" could match nothing at position 1, yet a range from 1 to 1 gives no match at all.
  EXPECT_FALSE(matcher.Search(text.data(), 3, 1, 1));
  EXPECT_TRUE(matcher.GetCaptures().empty());
  // "a|" does not compile. The matcher can still be constructed and searched, and it finds
  // nothing. A null pattern behaves the same way below.
  fenk::CFENKRegularExpressionMatcher broken(kEnglish, F("a|").c_str(), false);
  EXPECT_FALSE(broken.Search(text.data(), 3, 0, 3));
  fenk::CFENKRegularExpressionMatcher empty(kEnglish, nullptr, false);
  EXPECT_FALSE(empty.Search(text.data(), 3, 0, 3));
}

TEST_F(FENKRegularExpressionTest, FoldsCaseOnlyWhenAsked) {
  const CFENKString text = F("xaB");
  fenk::CFENKRegularExpressionMatcher exact(kEnglish, F("Ab").c_str(), false);
  EXPECT_FALSE(exact.Search(text.data(), 3, 0, 3));
  fenk::CFENKRegularExpressionMatcher folded(kEnglish, F("Ab").c_str(), true);
  // Folding works in both directions at once: the pattern's A meets a, and its b meets B.
  ASSERT_TRUE(folded.Search(text.data(), 3, 0, 3));
  EXPECT_EQ(folded.GetCaptures().at(0), Span(1, 3));
}

// In "aa b aaa b" the runs of a are at 0 to 2 and 5 to 8. Searching backward takes the second run,
// and the whole of it rather than the last a alone. For the same reason "a+b" on "aab" gives (0,
// 3) and not (1, 3).
TEST_F(FENKRegularExpressionTest, SearchesBackwardForTheMatchNearestTheEnd) {
  struct {
    const char* pattern;
    const char* text;
    std::optional<Span> match;
  } const cases[] = {
      {"a+", "aa b aaa b", Span(5, 8)},
      {"ab", "abxab", Span(3, 5)},
      {"a+b", "aab", Span(0, 3)},
      {"c", "ab", std::nullopt},
  };
  fenk::CFindCharTraits traits(kEnglish, false, false, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    const auto root = Compile(c.pattern);
    ASSERT_NE(root, nullptr);
    const CFENKString text = F(c.text);
    fenk::CBufferWithMemory buffer(text.data(), static_cast<uint32_t>(text.size()));
    // Starts with a stale group 7, so that the check below shows that a failed search empties the
    // map.
    fenk::FENKRegExCaptures captures{{7, {0, 0}}};
    // The last argument is the direction: false searches backward from the end, true in the other
    // tests searches forward.
    ASSERT_EQ(root->Search(buffer, nullptr, traits, 0, static_cast<uint32_t>(text.size()), captures,
                           false),
              c.match.has_value());
    if (c.match) {
      EXPECT_EQ(captures.at(0), *c.match);
    } else {
      EXPECT_TRUE(captures.empty());
    }
  }
}

// A presentation that hides the line break 0xFB72 and the paragraph end.
class CHidingLineEnds : public fenk::ITextPresentation {
 public:
  char16_t GetDisplayCode(char16_t code) override { return code; }
  // Hides the paragraph end as well, so that the test can show that matching does not pass over it
  // even when the presentation says it is invisible.
  bool IsVisible(char16_t code) override { return code != 0xFB72 && code != 0xFB68; }
  bool IsVisibleBackward(char16_t code) override { return IsVisible(code); }
  bool IsBlank(char16_t) override { return false; }
  void Reset() override {}
};

// A hidden line break between a and b is skipped but counted in the span: (0, 3) for "ab". For
// "a$" the break stands between a and the paragraph end, so "$" holds at 1 and the span stops
// before the break. Only a visible break makes a line head: "^b" finds b at 2 without hiding and
// nothing with it.
TEST_F(FENKRegularExpressionTest, PassesOverHiddenLineBreaksButNotParagraphEnds) {
  fenk::CFindCharTraits traits(kEnglish, false, false, false);
  const char16_t lineBreak = 0xFB72;
  struct {
    const char* pattern;
    CFENKString text;
    bool hiding;
    std::optional<Span> match;
  } const cases[] = {
      {"ab", F("a") + lineBreak + F("b"), true, Span(0, 3)},
      {"ab", F("a") + lineBreak + F("b"), false, std::nullopt},
      {"ab", F("a~b"), true, std::nullopt},
      {"a$", F("a") + lineBreak + F("~"), true, Span(0, 1)},
      {"^b", F("a") + lineBreak + F("b"), true, std::nullopt},
      {"^b", F("a") + lineBreak + F("b"), false, Span(2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " " << c.hiding);
    const auto root = Compile(c.pattern);
    ASSERT_NE(root, nullptr);
    CHidingLineEnds hiding;
    fenk::CBufferWithMemory buffer(c.text.data(), static_cast<uint32_t>(c.text.size()));
    fenk::FENKRegExCaptures captures;
    // A null presentation means that nothing is hidden, so the line break is then an ordinary
    // obstacle between two letters.
    ASSERT_EQ(root->Search(buffer, c.hiding ? &hiding : nullptr, traits, 0,
                           static_cast<uint32_t>(c.text.size()), captures, true),
              c.match.has_value());
    if (c.match) {
      EXPECT_EQ(captures.at(0), *c.match);
    }
  }
}

// In "xab b" the first match is ab at 1 to 3, but x stands directly before it, so it is no whole
// word. The b at 2 is inside the same word, which leaves the b at 4.
TEST_F(FENKRegularExpressionTest, MatchesWholeWordsWhenAsked) {
  const CFENKString pattern = F("ab|b");
  const CFENKString text = F("xab b");
  fenk::CFindCharTraits traits(kEnglish, false, false, false);
  for (const bool wholeWord : {false, true}) {
    SCOPED_TRACE(wholeWord);
    // The whole word choice is part of the compiled tree and cannot be changed at search time, so
    // each setting needs its own compilation.
    const auto root =
        compiler.Compile(pattern.data(), static_cast<uint32_t>(pattern.size()), wholeWord);
    ASSERT_NE(root, nullptr);
    fenk::CBufferWithMemory buffer(text.data(), static_cast<uint32_t>(text.size()));
    fenk::FENKRegExCaptures captures;
    ASSERT_TRUE(root->Search(buffer, nullptr, traits, 0, 5, captures, true));
    EXPECT_EQ(captures.at(0), wholeWord ? Span(4, 5) : Span(1, 3));
  }
}

// Replacement texts know "\\&" for the whole match and "\\1" for a group, and an absent group adds
// nothing: "(a)|b" with "<\\1>" turns "ab" into "<a><>". Other escapes and a final backslash are
// kept as written. "x*" matches nothing before a and before b, hence "-a-b", with no replacement
// at the end of the text.
TEST_F(FENKRegularExpressionTest, ReplacesEveryMatch) {
  struct {
    const char* pattern;
    const char* replacement;
    const char* text;
    const char* expected;
  } const cases[] = {
      {"a", "x", "aba", "xbx"},
      // A line head is one of the text, not wherever the last match ended.
      {"^a", "x", "aaa", "xaa"},
      {"^a", "x", "aa~a", "xa~x"},
      {"b", "\\&\\&", "abc", "abbc"},
      {"(a)(b)", "\\2\\1", "abab", "baba"},
      {"(a)|b", "<\\1>", "ab", "<a><>"},
      {"x*", "-", "ab", "-a-b"},
      {"a", "\\x\\", "a", "\\x\\"},
      {"a|", "x", "aaa", "aaa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement + " in " + c.text);
    CFENKString text = F(c.text);
    // The text is changed in place. The last case shows that a pattern that does not compile
    // leaves the text alone and still returns success, so the return value does not report syntax
    // errors.
    EXPECT_EQ(fenk::ReplaceFENKRegularExpression(kEnglish, text, F(c.pattern).c_str(),
                                                 F(c.replacement).c_str()),
              fenk::kFENKRegExSuccess);
    EXPECT_EQ(text, F(c.expected));
  }
}

// The matcher's stack grows with the pattern, never with the text; a
// pattern too large for the bounded stack does not compile. Without back
// references a search answers in time linear in the text, however its
// repetitions nest; with one, a search whose backtracking runs away gives
// up with an error that every caller sees.
TEST_F(FENKRegularExpressionTest, KeepsItsStackAndTimeBounded) {
  const CFENKString line(100000, F("a")[0]);
  const auto length = static_cast<uint32_t>(line.size());
  fenk::CFENKRegularExpressionMatcher all(kEnglish, F(".*").c_str(), false);
  ASSERT_TRUE(all.Search(line.data(), length, 0, length));
  EXPECT_EQ(all.GetCaptures().at(0), Span(0, length));
  fenk::CFENKRegularExpressionMatcher groups(kEnglish, F("(a)*").c_str(), false);
  // A repeated group keeps its last pass, here the final letter at 99999 to 100000.
  ASSERT_TRUE(groups.Search(line.data(), length, 0, length));
  EXPECT_EQ(groups.GetCaptures().at(1), Span(length - 1, length));

  // The line holds neither b nor x, so each of these has to fail after every start has been
  // considered. The error must stay at success: a search that gave up would also return false, but
  // for the wrong reason.
  for (const char* failing : {".*x", "(a*)*b", "(?:a|aa)*b", "a*a*a*a*a*a*a*a*a*a*b"}) {
    SCOPED_TRACE(failing);
    fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F(failing).c_str(), false);
    EXPECT_FALSE(matcher.Search(line.data(), length, 0, length));
    EXPECT_EQ(matcher.GetError(), fenk::kFENKRegExSuccess);
  }

  // Chained repetitions sharing a run before the match at the end.
  const CFENKString shared = F(std::string(40, 'a') + "c" + std::string(20, 'a') + "b");
  fenk::CFENKRegularExpressionMatcher chained(kEnglish, F("a*a*a*a*b").c_str(), false);
  ASSERT_TRUE(chained.Search(shared.data(), 62, 0, 62));
  EXPECT_EQ(chained.GetCaptures().at(0), Span(41, 62));
  CFENKString replaced = shared;
  EXPECT_EQ(fenk::ReplaceFENKRegularExpression(kEnglish, replaced, F("a*a*a*a*b").c_str(),
                                               F("x").c_str()),
            fenk::kFENKRegExSuccess);
  EXPECT_EQ(replaced, F(std::string(40, 'a') + "cx"));

  // Every length of the second repetition is tried for every length of the
  // group: quadratic in each try.
  fenk::CFENKRegularExpressionMatcher runaway(kEnglish, F("(.*).*\\1b").c_str(), false);
  // False has two meanings here, no match and giving up, so a caller has to read GetError to tell
  // them apart.
  EXPECT_FALSE(runaway.Search(line.data(), length, 0, length));
  EXPECT_EQ(runaway.GetError(), fenk::kFENKRegExStepBudgetExceeded);
  // The output still holds the earlier replacement. It is emptied so that the comparison below
  // shows what this call delivers: the whole input unchanged, together with the error.
  replaced.clear();
  EXPECT_EQ(runaway.Replace(line.data(), length, nullptr, 0, replaced),
            fenk::kFENKRegExStepBudgetExceeded);
  EXPECT_EQ(replaced, line);
  CFENKString text = line;
  EXPECT_EQ(
      fenk::ReplaceFENKRegularExpression(kEnglish, text, F("(.*).*\\1b").c_str(), F("x").c_str()),
      fenk::kFENKRegExStepBudgetExceeded);
  EXPECT_EQ(text, line);
  // Each try of one group and its reference is linear in the text: a
  // search over a short text tries every start without giving up.
  fenk::CFENKRegularExpressionMatcher tries(kEnglish, F("(.*)\\1b").c_str(), false);
  EXPECT_FALSE(tries.Search(line.data(), 500, 0, 500));
  EXPECT_EQ(tries.GetError(), fenk::kFENKRegExSuccess);

  // A text that repeats its first half is found, and one whose halves
  // differ in the last character is refused, in time linear in it, whether
  // its letters repeat or not: a back reference that reads more characters
  // than the text has left fails without comparing, and the references
  // from the group's start, which try every length, are answered from what
  // their comparisons learned (a uniform text agrees with itself for all
  // but its last character at every length).
  for (const bool uniform : {true, false}) {
    for (const size_t half : {size_t{8} * 1024, size_t{16} * 1024, size_t{512} * 1024}) {
      SCOPED_TRACE(testing::Message() << (uniform ? "uniform " : "mixed ") << half);
      std::string first(half, 'a');
      uint32_t seed = 7;
      for (char& letter : first) {
        if (uniform) break;
        // The fixed seed gives the same letters in each run. Unsigned arithmetic wraps by
        // definition, and the shift takes the upper bits, whose remainder by 26 picks a letter
        // from a to z.
        seed = seed * 1103515245u + 12345u;
        letter = static_cast<char>('a' + (seed >> 16) % 26);
      }
      const CFENKString doubled = F(first + first);
      const auto size = static_cast<uint32_t>(doubled.size());
      fenk::CFENKRegularExpressionMatcher repeated(kEnglish, F("^(.*)\\1$").c_str(), false);
      // With a half of 8192 the text has 16384 codes. The group has to stop at 8192, so that the
      // reference reads 8192 to 16384 and "$" holds at the end.
      ASSERT_TRUE(repeated.Search(doubled.data(), size, 0, size));
      EXPECT_EQ(repeated.GetError(), fenk::kFENKRegExSuccess);
      EXPECT_EQ(repeated.GetCaptures().at(1), Span(0, static_cast<uint32_t>(half)));
      CFENKString differs = doubled;
      // "%" is not among the letters a to z, so the last character of the second half cannot equal
      // its partner in the first.
      differs.back() = F("%")[0];
      EXPECT_FALSE(repeated.Search(differs.data(), size, 0, size));
      EXPECT_EQ(repeated.GetError(), fenk::kFENKRegExSuccess);
      // One letter more: no length splits the text in equal halves.
      if (!uniform) continue;
      const CFENKString odd = doubled + F("a");
      EXPECT_FALSE(repeated.Search(odd.data(), size + 1, 0, size + 1));
      EXPECT_EQ(repeated.GetError(), fenk::kFENKRegExSuccess);
    }
  }

  // The largest patterns that compile match within the stack.
  std::string nested;
  // Ninety-nine nested groups compile, while the 200 in the table below are too many. Likewise
  // 1000 letters in a row fit and 5000 do not.
  for (int i = 0; i < 99; ++i) nested += "(?:";
  nested += "a" + std::string(99, ')');
  for (const std::string& large : {std::string(1000, 'a'), nested}) {
    SCOPED_TRACE(large.size());
    const CFENKString pattern = F(large);
    ASSERT_NE(Compile(large), nullptr);
    fenk::CFENKRegularExpressionMatcher matcher(kEnglish, pattern.c_str(), false);
    EXPECT_TRUE(matcher.Search(line.data(), length, 0, length));
  }
  struct {
    std::string pattern;
  } const tooLarge[] = {
      {std::string(5000, 'a')},
      {[] {
        std::string nested;
        for (int i = 0; i < 200; ++i) nested += "(a";
        return nested + std::string(200, ')');
      }()},
      {std::string(3000, 'a') + "|b"},
      {"(?=" + std::string(3000, 'a') + ")"},
  };
  for (const auto& c : tooLarge) {
    SCOPED_TRACE(c.pattern.size());
    EXPECT_EQ(Compile(c.pattern), nullptr);
    // Null together with this code means that the pattern is valid but needs too much stack. The
    // table reaches the limit by length, by nesting, inside an alternative and inside a lookahead.
    EXPECT_EQ(compiler.GetLastError(), fenk::kFENKRegExTooComplex);
  }
}

// Ignoring attributes drops the prefixes on both sides, so bold italic a equals italic a. The code
// 0x0861 is not dropped, and it makes a difference on either side. Two empty characters are not
// equal.
TEST_F(FENKRegularExpressionTest, ComparesCharactersUnderTheTraitsFlags) {
  const char16_t a = 0x081A;
  const char16_t upperA = 0x0800;
  const char16_t bold = 0xFC41;
  const char16_t italic = 0xFC42;
  struct {
    bool caseInsensitive;
    bool attributeInsensitive;
    bool spaceInsensitive;
    std::u16string first;
    std::u16string second;
    bool equal;
  } const cases[] = {
      {false, false, false, {a}, {a}, true},
      {false, false, false, {a}, {upperA}, false},
      {true, false, false, {a}, {upperA}, true},
      {false, false, false, {bold, a}, {a}, false},
      {false, true, false, {bold, a}, {a}, true},
      {false, true, false, {bold, italic, a}, {italic, a}, true},
      {false, true, false, {bold, 0x0861, a}, {a}, false},
      {false, true, false, {a}, {0x0861, a}, false},
      {false, false, false, {0xFB62}, {0xFB61}, false},
      {false, false, true, {0xFB62}, {0xFB61}, true},
      {false, false, true, {0xFB5D}, {0xFB60}, true},
      {false, false, false, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.caseInsensitive << c.attributeInsensitive << c.spaceInsensitive << " "
                 << testing::PrintToString(std::vector<int>(c.first.begin(), c.first.end())));
    // The flags are fixed when the traits are constructed, so each case builds its own.
    const fenk::CFindCharTraits traits(kEnglish, c.caseInsensitive, c.attributeInsensitive,
                                       c.spaceInsensitive);
    EXPECT_EQ(traits.AreEqual(c.first.data(), static_cast<uint32_t>(c.first.size()),
                              c.second.data(), static_cast<uint32_t>(c.second.size())),
              c.equal);
  }
  const fenk::CFindCharTraits traits(kEnglish, false, false, false);
  EXPECT_TRUE(traits.IsWordCharacter(a));
  EXPECT_FALSE(traits.IsWordCharacter(0xFB61));
  EXPECT_TRUE(traits.IsIgnorable(0xFBBE));
  EXPECT_FALSE(traits.IsIgnorable(0xFB61));

  // Without a language the traits judge letters by language 0.
  const fenk::CFindCharTraits noLanguage(fenk::kNoLanguageIndex, true, false, false);
  EXPECT_TRUE(noLanguage.IsWordCharacter(a));
  EXPECT_TRUE(noLanguage.AreEqual(&a, 1, &upperA, 1));
  fenk::CFENKRegularExpressionMatcher words(fenk::kNoLanguageIndex, F("\\w+").c_str(), false);
  const CFENKString text = F("  ab ");
  ASSERT_TRUE(words.Search(text.data(), 5, 0, 5));
  EXPECT_EQ(words.GetCaptures().at(0), Span(2, 4));
}

// The matcher searches the whole text as the compiled tree does: found or
// not, without an error, with the tree's captures. Answers whether found.
bool AnswersAsTheTree(const fenk::CFENKRegularExpression& root, const fenk::CFindCharTraits& traits,
                      fenk::CFENKRegularExpressionMatcher& matcher, const CFENKString& text) {
  const auto length = static_cast<uint32_t>(text.size());
  fenk::CBufferWithMemory buffer(text.data(), length);
  fenk::FENKRegExCaptures expected;
  const bool found = root.Search(buffer, nullptr, traits, 0, length, expected, true);
  // EXPECT and not ASSERT, because googletest's fatal macros return without a value and do not
  // compile in a function that returns bool.
  EXPECT_EQ(matcher.Search(text.data(), length, 0, length), found);
  EXPECT_EQ(matcher.GetError(), fenk::kFENKRegExSuccess);
  // After a miss the tree's captures are empty, so this also checks that the matcher kept nothing
  // from its previous text.
  EXPECT_EQ(matcher.GetCaptures(), expected);
  return found;
}

// The searches run the tree as a program of their own; on random patterns
// and texts they answer exactly as the tree's own matcher does, groups
// included.
TEST_F(FENKRegularExpressionTest, AnswersAsTheTreesOwnMatcher) {
  // The seed is fixed, but the standard does not prescribe how uniform_int_distribution draws its
  // numbers, so another standard library may produce other patterns from it.
  std::mt19937 random(20261212);
  // Gives 0 to limit - 1. The limit must be at least 1, since 0 - 1 would wrap to the largest
  // uint32_t.
  const auto below = [&](uint32_t limit) {
    return std::uniform_int_distribution<uint32_t>(0, limit - 1)(random);
  };
  static const char* const kUnits[] = {"a", "b", ".", "[ab]", "\\w", "\\d", "1", "~", "_"};
  static const char* const kQuantifiers[] = {"*", "+", "?", "*?", "+?", "??", "{2}", "{1,2}"};
  static const char* const kAnchors[] = {"^", "$", "\\b", "\\B"};
  // A std::function and not auto, because the lambda calls itself for the inside of groups.
  std::function<std::string(int)> alternation = [&](int depth) {
    std::string pattern;
    for (;;) {
      for (uint32_t n = 1 + below(3); n > 0; --n) {
        // At depth 0 only cases 0 to 2 can come up, which are units and anchors, so the recursion
        // ends. The first call passes 2, which allows groups inside groups.
        switch (depth > 0 ? below(7) : below(3)) {
          case 0:
          case 1:
            pattern += kUnits[below(std::size(kUnits))];
            break;
          case 2:
            pattern += kAnchors[below(std::size(kAnchors))];
            // Goes on with the surrounding for loop and so skips the quantifier below. Anchors and
            // lookaheads are thus never repeated.
            continue;
          case 3:
          case 4:
            pattern += "(" + alternation(depth - 1) + ")";
            break;
          case 5:
            pattern += "(?:" + alternation(depth - 1) + ")";
            break;
          default:
            pattern += (below(2) == 0 ? "(?=" : "(?^") + alternation(depth - 1) + ")";
            continue;
        }
        if (below(2) == 0) pattern += kQuantifiers[below(std::size(kQuantifiers))];
      }
      // Ends here in two of three draws. Otherwise another branch follows, and as each branch has
      // at least one item, no pattern ends in "|".
      if (below(3) != 0) return pattern;
      pattern += "|";
    }
  };
  fenk::CFindCharTraits traits(kEnglish, false, false, false);
  int matches = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string pattern = alternation(2);
    // Names group 1, 2 or 3 whether or not the pattern has that many, so references to absent
    // groups are drawn too.
    if (below(4) == 0) pattern += "\\" + std::to_string(1 + below(3));
    const auto root = Compile(pattern);
    // Some random patterns are refused, for instance when two opening parentheses meet and are
    // read as a count. They are skipped.
    if (root == nullptr) continue;
    fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F(pattern).c_str(), false);
    for (int k = 0; k < 4; ++k) {
      std::string ascii(below(9), ' ');
      // The string has seven characters with a in it twice, which makes matches likelier. It also
      // supplies the paragraph end and the ignorable code.
      for (char& c : ascii) c = "aab1 ~_"[below(7)];
      SCOPED_TRACE(pattern + " in \"" + ascii + "\"");
      matches += AnswersAsTheTree(*root, traits, matcher, F(ascii));
    }
  }
  // Guards against a test that passes by comparing misses alone. At most 1500 rounds of 4 texts,
  // 6000 in all, can match.
  EXPECT_GT(matches, 1000);
}

// Back references that read from one group start again and again are
// answered from what the earlier ones compared; on texts that agree with
// themselves over long runs, in both cases, with characters of several
// codes and with ignorable codes (which references pass over), with and
// without case, they answer as the tree's own matcher does.
TEST_F(FENKRegularExpressionTest, BackReferencesAnswerAsTheTreesOwnMatcher) {
  std::mt19937 random(20261216);
  const auto below = [&](uint32_t limit) {
    return std::uniform_int_distribution<uint32_t>(0, limit - 1)(random);
  };
  static const char* const kPatterns[] = {
      "^(.*)\\1$", "(.+)\\1",      "(a.*)\\1b",     "^(.*)\\1\\1$",     "(.*?)\\1$",  "(a+)b?\\1+",
      "(.)\\1+",   "(.*)\\1.*\\1", "([ab]*)B?\\1$", "^(.*)(.*)\\2\\1$", "(a*)(?=\\1)"};
  const CFENKString bold = {0xFC41};
  int matches = 0;
  for (const char* pattern : kPatterns) {
    const auto root = Compile(pattern);
    ASSERT_NE(root, nullptr) << pattern;
    for (const bool caseInsensitive : {false, true}) {
      // The matcher takes the case setting at construction, the tree takes it from the traits at
      // each search. One compiled root therefore serves both settings, but the two flags have to
      // agree.
      fenk::CFENKRegularExpressionMatcher matcher(kEnglish, F(pattern).c_str(), caseInsensitive);
      const fenk::CFindCharTraits traits(kEnglish, caseInsensitive, false, false);
      for (int round = 0; round < 150; ++round) {
        // Mostly one letter, so that the text agrees with itself at length.
        CFENKString text;
        std::string shown;
        // About one text in four may hold ignorable codes. In the others a pick of 18 stays a
        // paragraph end.
        const bool ignorable = below(4) == 0;
        for (uint32_t n = below(40); n > 0; --n) {
          const uint32_t pick = below(20);
          const char* letter = pick < 12   ? "a"
                               : pick < 14 ? "A"
                               : pick < 16 ? "b"
                               : pick < 17 ? "B"
                               : pick < 18 ? " "
                                           : "~";
          if (pick == 18 && ignorable) letter = "_";
          if (pick == 19) {
            text += bold;
            shown += "*";
          }
          text += F(letter);
          shown += letter;
        }
        SCOPED_TRACE(std::string(pattern) + (caseInsensitive ? " (any case)" : "") + " in \"" +
                     shown + "\"");
        matches += AnswersAsTheTree(*root, traits, matcher, text);
      }
    }
  }
  // As above, a floor under the number of real matches, out of 11 patterns, 2 case settings and
  // 150 texts each, which makes 3300 searches.
  EXPECT_GT(matches, 1000);
}

}  // namespace fenkregularexpression_test
