/*
 * Checks a string class of 16-bit code units, and the free functions that classify, decode and
 * parse those codes, against values written out by hand. Most tests walk a table of cases, and a
 * scoped trace names the failing row. The class predicates are compared with explicit code sets
 * over the whole 16-bit range, so a code wrongly accepted fails just like one wrongly refused. The
 * tests share no state and can run in any order.
 */
#include "fenkbase/strings/fenkstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

using fenk::CFENKString;

// The code sets as the code tables list them, value by value.
std::set<uint32_t> Codes(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
  std::set<uint32_t> codes;
  for (const auto& [first, last] : ranges) {
    // Both bounds are included, so {0xFB53, 0xFB53} yields one code. Ranges may overlap, since the
    // set drops duplicates.
    for (uint32_t code = first; code <= last; ++code) codes.insert(code);
  }
  return codes;
}

TEST(FENKCodeClasses, AnswerForExactlyTheListedCodes) {
  const std::set<uint32_t> blanks = Codes({{0xFB57, 0xFB62}, {0xFB6B, 0xFB6C}});
  const std::set<uint32_t> groupFB = Codes({{0xFB53, 0xFB53}, {0xFB55, 0xFB56}, {0xFBD2, 0xFBDA}});
  // 0xFBD2 to 0xFBDA belongs to both groups, so the two predicates are not exclusive. The
  // attribute set below is the union of both groups.
  const std::set<uint32_t> groupFC = Codes({{0xFC40, 0xFC4F}, {0xFBD2, 0xFBDA}});
  const std::set<uint32_t> attributes =
      Codes({{0xFB53, 0xFB53}, {0xFB55, 0xFB56}, {0xFBD2, 0xFBDA}, {0xFC40, 0xFC4F}});
  // Within 0xFC40 to 0xFC4F the bold codes are exactly the odd ones.
  const std::set<uint32_t> bold = {0xFC41, 0xFC43, 0xFC45, 0xFC47, 0xFC49, 0xFC4B, 0xFC4D, 0xFC4F};
  // The counter is wider than char16_t because a 16-bit counter would wrap from 0xFFFF to 0 and
  // the loop would never end.
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    const char16_t code = static_cast<char16_t>(value);
    SCOPED_TRACE(testing::Message() << std::hex << value);
    // ASSERT ends the test at the first mismatch, which keeps one wrong range from reporting
    // thousands of failures.
    ASSERT_EQ(fenk::IsWhiteSpaceCode(code), blanks.contains(value));
    ASSERT_EQ(fenk::IsCodeGroupFB(code), groupFB.contains(value));
    ASSERT_EQ(fenk::IsCodeGroupFC(code), groupFC.contains(value));
    ASSERT_EQ(fenk::AllFenkAttributes(code), attributes.contains(value));
    ASSERT_EQ(fenk::IsBoldStyleCode(code), bold.contains(value));
  }
}

TEST(FENKCodeClasses, NamedCodesHaveTheirValues) {
  EXPECT_EQ(fenk::kRegularSpaceCode, 0xFB61);
  EXPECT_EQ(fenk::kTrimmedNonBlankCode, 0xFB6E);
  EXPECT_EQ(fenk::kMinusSignCode, 386);
  EXPECT_EQ(fenk::kPlusSignCode, 385);
  EXPECT_EQ(fenk::kFixedDigitOneCode, 0xFA34);
  EXPECT_EQ(fenk::kFixedDigitZeroCode, 0xFA3D);
  EXPECT_EQ(fenk::kAttributeFB53Code, 0xFB53);
  EXPECT_EQ(fenk::kSubscriptCode, 0xFB55);
  EXPECT_EQ(fenk::kSuperscriptCode, 0xFB56);
  EXPECT_EQ(fenk::kStrikeThroughCode, 0xFBD2);
  EXPECT_EQ(fenk::kDoubleUnderlineCode, 0xFBD3);
  EXPECT_EQ(fenk::kFirstStyleCode, 0xFC40);
  EXPECT_EQ(fenk::kLastStyleCode, 0xFC4F);
}

TEST(FENKStyleCode, DecodesEveryStyleCodeAsTheTableSays) {
  // Different codes can decode to the same flags: 0xFC40 and 0xFC44 are both plain, 0xFC46 and
  // 0xFC48 both underline only. The flags therefore can't be turned back into one particular code.
  const struct {
    char16_t code;
    bool bold, italic, underline;
  } cases[] = {
      {0xFC40, 0, 0, 0},
      {0xFC41, 1, 0, 0},
      {0xFC42, 0, 1, 0},
      {0xFC43, 1, 1, 0},
      {0xFC44, 0, 0, 0},
      {0xFC45, 1, 0, 0},
      {0xFC46, 0, 0, 1},
      {0xFC47, 1, 0, 1},
      {0xFC48, 0, 0, 1},
      {0xFC49, 1, 0, 1},
      {0xFC4A, 0, 1, 1},
      {0xFC4B, 1, 1, 1},
      {0xFC4C, 0, 1, 0},
      {0xFC4D, 1, 1, 0},
      {0xFC4E, 0, 1, 1},
      {0xFC4F, 1, 1, 1},
      // Not style codes: neighbours, a marker of the FC group, a plain code.
      {0xFC3F, 0, 0, 0},
      {0xFC50, 0, 0, 0},
      {0xFBD2, 0, 0, 0},
      {0x0801, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.code));
    // The extra parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ(fenk::DecodeStyleCode(c.code), (fenk::SStyleFlags{c.bold, c.italic, c.underline}));
  }
}

TEST(FENKString, TrimsCodesNotCharacters) {
  constexpr char16_t kBlank = 0xFB57;
  constexpr char16_t kSpace = 0xFB61;
  // IsWhiteSpaceCode answers false for this code, yet the blank trims remove it. Replacing their
  // test with that predicate alone would break the cases below.
  constexpr char16_t kFB6E = 0xFB6E;
  constexpr char16_t kNotBlank = 0xFB63;
  constexpr char16_t a = 0x081A;
  constexpr char16_t b = 0x081B;
  using Trim = void (CFENKString::*)();
  // Blank trims strip the whole blank set, while the Spaces variants strip only 0xFB61 and stop at
  // other blanks. TrimRightSpaces on {a, FB61, FB57, FB61} drops just the last code, because FB57
  // shields the space before it.
  const struct {
    const char* name;
    Trim trim;
    std::u16string input;
    std::u16string expected;
  } cases[] = {
      {"TrimLeft", &CFENKString::TrimLeft, {kBlank, kFB6E, kSpace, a, kBlank}, {a, kBlank}},
      {"TrimRight", &CFENKString::TrimRight, {kBlank, a, kSpace, kFB6E, 0xFB6C}, {kBlank, a}},
      {"TrimWhiteSpace",
       &CFENKString::TrimWhiteSpace,
       {kFB6E, a, kBlank, b, 0xFB62},
       {a, kBlank, b}},
      {"TrimWhiteSpace all blank",
       &CFENKString::TrimWhiteSpace,
       {kBlank, kFB6E, kSpace, 0xFB6B},
       {}},
      {"TrimWhiteSpace stops at FB63",
       &CFENKString::TrimWhiteSpace,
       {kNotBlank, kBlank},
       {kNotBlank}},
      {"TrimWhiteSpace empty", &CFENKString::TrimWhiteSpace, {}, {}},
      {"TrimLeftSpaces", &CFENKString::TrimLeftSpaces, {kSpace, kSpace, kBlank, a}, {kBlank, a}},
      {"TrimRightSpaces",
       &CFENKString::TrimRightSpaces,
       {a, kSpace, kBlank, kSpace},
       {a, kSpace, kBlank}},
      {"TrimSpaces", &CFENKString::TrimSpaces, {kSpace, a, kSpace, b, kSpace}, {a, kSpace, b}},
      {"TrimSpaces leaves other blanks",
       &CFENKString::TrimSpaces,
       {kBlank, kBlank},
       {kBlank, kBlank}},
      {"TrimSpaces all spaces", &CFENKString::TrimSpaces, {kSpace, kSpace}, {}},
      {"TrimSpaces empty", &CFENKString::TrimSpaces, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFENKString text(c.input);
    (text.*c.trim)();
    EXPECT_EQ(text, c.expected);
    // The trims work in place, so the terminator must sit at the new, shorter length, also when
    // nothing is left.
    EXPECT_EQ(text.c_str()[text.size()], 0);
  }
}

TEST(FENKString, IsAStandardStringOfCodeUnits) {
  const CFENKString empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.c_str()[0], 0);

  const std::u16string units = {0x0800, 0xFB61, 0xFC41, 0x0801};
  CFENKString text = units;
  EXPECT_EQ(static_cast<const std::u16string&>(text), units);
  text.append(2, 0xFB61);
  text.insert(0, 1, 0xFA34);
  // The code stood at index 2 in units; the insertion at the front moves it to 3.
  EXPECT_EQ(text.find(0xFC41), 3u);
  const std::u16string back = text;
  EXPECT_EQ(back.size(), 7u);
  // The length is 4 + 2 + 1 = 7. substr accepts a start equal to the length and returns an empty
  // string, so 8 is the first index that throws.
  EXPECT_THROW(text.substr(8), std::out_of_range);
}

TEST(FENKDigits, WriteAndReadFixedDigitCodes) {
  // Digits 1 to 9 are 0xFA34 to 0xFA3C and zero comes last at 0xFA3D, so code minus 0xFA34 is not
  // the digit. The most significant digit is written first: 10 becomes FA34, FA3D.
  const struct {
    uint32_t value;
    std::u16string codes;
  } cases[] = {
      {0, {0xFA3D}},
      {7, {0xFA3A}},
      {10, {0xFA34, 0xFA3D}},
      {1234567890,
       {0xFA34, 0xFA35, 0xFA36, 0xFA37, 0xFA38, 0xFA39, 0xFA3A, 0xFA3B, 0xFA3C, 0xFA3D}},
      {4294967295,
       {0xFA37, 0xFA35, 0xFA3C, 0xFA37, 0xFA3C, 0xFA39, 0xFA3A, 0xFA35, 0xFA3C, 0xFA38}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(fenk::UnsignedToFENKDigits(c.value), c.codes);
    // Starting from 99, a count that the parser failed to write would show up.
    std::size_t count = 99;
    EXPECT_EQ(fenk::ParseFENKDigitsAt(c.codes, 0, count), c.value);
    EXPECT_EQ(count, c.codes.size());
  }
}

TEST(FENKDigits, ParseReadsTheRunAtTheIndexOnly) {
  const std::u16string text = {0x0801, 0xFA34, 0xFA3D, 0xFB61, 0xFA35};
  // A value of 0 is ambiguous, and the count settles it: index 2 reads a real zero digit with
  // count 1, index 3 finds no digit with count 0. Index 2 also shows that parsing starts at the
  // index, not at the start of the run. In the eleven-digit row, 10000000000 - 2 * 4294967296 =
  // 1410065408.
  const struct {
    std::u16string text;
    std::size_t index;
    uint32_t value;
    std::size_t count;
  } cases[] = {
      {text, 1, 10, 2},
      {text, 2, 0, 1},
      {text, 0, 0, 0},  // a plain code
      {text, 3, 0, 0},  // a space
      {text, 4, 2, 1},  // the last code
      {text, 5, 0, 0},  // at the end
      {text, 9, 0, 0},  // past the end
      {{}, 0, 0, 0},
      {{0xFA33, 0xFA3E}, 0, 0, 0},  // just outside the digit codes
      // Eleven digits: the value wraps at 2^32, the count is right.
      {{0xFA34, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D, 0xFA3D},
       0,
       1410065408u,
       11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index);
    // Rows without digits expect 0 here, so the parser must reset the count even when it reads
    // nothing.
    std::size_t count = 99;
    EXPECT_EQ(fenk::ParseFENKDigitsAt(c.text, c.index, count), c.value);
    EXPECT_EQ(count, c.count);
  }
}

}  // namespace
