/*
 * Checks the parser that splits a coded override rule into the alternatives of its two sides, each
 * with a parallel entry in a vector of conditions. The tests spell rules as code units and pass
 * them through a local helper, which preloads stale results and returns nothing for a refused
 * rule. They cover the accepted notations, the tie between a condition list and its alternative,
 * and the refusals.
 */
#include "fenkbase/conversion/overriderule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace overriderule_test {

using fenk::CFENKString;
using fenk::OverrideConditions;

// kOpen and kClose enclose a code given by number, decimal unless kHex stands before kClose.
// kSides parts the two sides of a rule and kOr the alternatives within a side.
constexpr char16_t kOpen = 0x0874;
constexpr char16_t kClose = 0x0875;
constexpr char16_t kHex = 0x0807;
constexpr char16_t kSides = 0x0185;
constexpr char16_t kOr = 0x0217;
constexpr char16_t kCondOpen = 0x087E;
constexpr char16_t kCondClose = 0x087F;
constexpr char16_t kCondNext = 0x0844;
constexpr char16_t kCondValue = 0x0841;
constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kCommentOpen = 0xFB50;
constexpr char16_t kCommentClose = 0xFB51;
constexpr char16_t kDigit1 = 0x0834;  // 0x0834-0x083C are 1-9, 0x083D is 0
constexpr char16_t kDigit4 = 0x0837;
constexpr char16_t kDigit0 = 0x083D;
// These are ordinary codes, but inside a hexadecimal number kA is the digit 10.
constexpr char16_t kA = 0x0800;
constexpr char16_t kB = 0x0801;
constexpr char16_t kC = 0x0802;

// Entry i of a side belongs with entry i of its conditions; Parse checks that the sizes agree.
struct SRule {
  std::vector<CFENKString> first;
  std::vector<OverrideConditions> firstConditions;
  std::vector<CFENKString> second;
  std::vector<OverrideConditions> secondConditions;
};

std::optional<SRule> Parse(const std::u16string& value) {
  SRule rule{{u"stale"}, {}, {u"stale"}, {}};
  if (!fenk::ParseOverrideRule(value, rule.first, rule.firstConditions, rule.second,
                               rule.secondConditions)) {
    EXPECT_TRUE(rule.first.empty() && rule.second.empty()) << "no result for an invalid rule";
    return std::nullopt;
  }
  EXPECT_EQ(rule.first.size(), rule.firstConditions.size());
  EXPECT_EQ(rule.second.size(), rule.secondConditions.size());
  return rule;
}

TEST(OverrideRule, ReadsCodesByNumberAndAsThemselves) {
  struct {
    const char* name;
    // In decimal 65, 0x0839 is 6 and 0x0838 is 5, which gives 0x41. With letter digits, kA is 10
    // and 0x081F is 15, so the result is 10 * 16 + 15 = 0xAF.
    std::u16string value;
    std::vector<CFENKString> first;
    std::vector<CFENKString> second;
  } const cases[] = {
      {"hexadecimal 41", {kOpen, kDigit4, kDigit1, kHex, kClose, kSides, kA}, {u"\x0041"}, {{kA}}},
      {"the acceptance rule",
       {0x0874, 0x0837, 0x0834, 0x0807, 0x0875, 0x0185, 0x0800},
       {u"\x0041"},
       {{kA}}},
      {"decimal 65", {kOpen, 0x0839, 0x0838, kClose, kSides, kA}, {u"\x0041"}, {{kA}}},
      {"letter digits in hexadecimal",
       {kOpen, kA, 0x081F, kHex, kClose, kSides, kB},
       {u"\x00AF"},
       {{kB}}},
      {"spaces inside the brackets",
       {kOpen, kSpace, kDigit1, kDigit0, kHex, kSpace, kClose, kSides, kA},
       {u"\x0010"},
       {{kA}}},
      {"sequences and alternatives",
       {kA, kB, kSpace, kSides, kB, kOr, kC, kA, kOr, kSpace, kA},
       {{kA, kB}},
       {{kB}, {kC, kA}, {kA}}},
      {"comments between tokens",
       {kA, kCommentOpen, kC, kCommentClose, kB, kSides, kCommentOpen, kCommentClose, kC},
       {{kA, kB}},
       {{kC}}},
      {"the end code ends the value", {kA, kSides, kB, 0xFB6A, kC}, {{kA}}, {{kB}}},
      {"code 0 ends the value", {kA, kSides, kB, 0, kC}, {{kA}}, {{kB}}},
      {"what follows the second side", {kA, kSides, kB, kSides, kC}, {{kA}}, {{kB}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SRule> rule = Parse(c.value);
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->first, c.first);
    EXPECT_EQ(rule->second, c.second);
  }
}

TEST(OverrideRule, KeepsConditionsWithTheirAlternative) {
  const std::u16string value = {kA, kSides,    kB,     kOr, kCondOpen,  kA,     kCondValue, kB,
                                kC, kCondNext, kSpace, kC,  kCondClose, kSpace, kC};
  const std::optional<SRule> rule = Parse(value);
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->second, (std::vector<CFENKString>{{kB}, {kC}}));
  // The list stands before kC, so kB, the alternative ahead of it, has no conditions.
  EXPECT_TRUE(rule->secondConditions[0].empty());
  // A condition holds the codes before kCondValue and those after it. The second one has no
  // kCondValue, so its code goes to the second part and the first stays empty.
  const OverrideConditions expected{{{kA}, {kB, kC}}, {{}, {kC}}};
  EXPECT_EQ(rule->secondConditions[1], expected);
}

TEST(OverrideRule, RefusesInvalidRules) {
  const struct {
    const char* name;
    // Spaces may pad a number at its brackets but not part its digits. In the row past 16 bits
    // 0x083A is 7, so the number is 70000, above 65535.
    std::u16string value;
  } cases[] = {
      {"no side separator", {kA, kB}},
      {"a side that starts with an alternative", {kOr, kA, kSides, kB}},
      {"an empty second side", {kA, kSides}},
      {"an alternative without code", {kA, kSides, kB, kOr}},
      {"an unclosed number", {kOpen, kDigit1, kSides, kA}},
      {"an empty number", {kOpen, kClose, kSides, kA}},
      {"a letter in a decimal number", {kOpen, kDigit1, kA, kClose, kSides, kB}},
      {"a space between digits", {kOpen, kDigit1, kSpace, kDigit1, kClose, kSides, kB}},
      {"a number past 16 bits",
       {kOpen, 0x083A, kDigit0, kDigit0, kDigit0, kDigit0, kClose, kSides, kA}},
      {"an unclosed condition list", {kCondOpen, kA, kSides, kB}},
      {"a condition list without a code", {kCondOpen, kA, kCondClose, kSides, kB}},
      {"a comment that does not close", {kA, kCommentOpen, kSides, kB}},
      {"an empty value", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Parse(c.value).has_value());
  }
}

}  // namespace overriderule_test
