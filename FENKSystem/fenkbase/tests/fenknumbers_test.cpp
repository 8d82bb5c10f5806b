/*
 * Writes integers as strings of FENK digit codes and reads them back. Both tests build the digits
 * with Latin and put signs and letters beside them as plain codes.
 */
#include "fenkbase/fenknumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sgutil/exception.h"

namespace {

using fenk::kNoLanguageIndex;

// ASCII digits as Latin digit codes: 1-9 are 0x0834-0x083C, 0 is 0x083D.
std::u16string Latin(const std::string& digits) {
  std::u16string codes;
  for (const char digit : digits) {
    // For example, '7' gives 0x0833 + 7 = 0x083A. Zero needs its own case because its code follows
    // that of 9.
    codes.push_back(digit == '0' ? u'\x083D' : static_cast<char16_t>(0x0833 + (digit - '0')));
  }
  return codes;
}

TEST(FENKNumbers, WritesLatinDigits) {
  EXPECT_EQ(fenk::LongToFENKString(-12, kNoLanguageIndex, 10), u"\x0182" + Latin("12"));
  EXPECT_EQ(fenk::LongToFENKString(0, kNoLanguageIndex, 10), Latin("0"));
  // The magnitude 2147483648 does not fit int32_t, so negating the value in that type would
  // overflow.
  EXPECT_EQ(fenk::LongToFENKString(INT32_MIN, kNoLanguageIndex, 10),
            u"\x0182" + Latin("2147483648"));
  EXPECT_EQ(fenk::ULongToFENKString(4294967295u, kNoLanguageIndex, 10), Latin("4294967295"));
  // Digits above 9 are lower-case letters.
  EXPECT_EQ(fenk::ULongToFENKString(255, kNoLanguageIndex, 16), u"\x081F\x081F");
  EXPECT_THROW(fenk::ULongToFENKString(1, 0, 10), sgutil::CNotSupportedException);
}

TEST(FENKNumbers, ReadsLatinDigits) {
  // Reading stops at the first code after the digits, so "5" followed by 0x0800 gives 5. Text
  // without a number at its start and a value above 2147483647 give 0, not an error.
  const struct {
    std::u16string text;
    int32_t value;
  } cases[] = {
      {Latin("2147483647"), 2147483647},
      {Latin("2147483648"), 0},
      {u"\x0182" + Latin("5"), -5},
      {u"\x0181" + Latin("5") + u"\x0800", 5},
      {u"\x0182", 0},
      {u"", 0},
      {u"\x0800" + Latin("1"), 0},
  };
  for (const auto& test : cases) EXPECT_EQ(fenk::FENKStringToLong(test.text), test.value);
}

}  // namespace
