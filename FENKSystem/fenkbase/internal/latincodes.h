#pragma once
// The FENK codes of the Latin script (script 9, the script of code page
// 1252) for the ASCII characters that identifiers and numbers are written
// with. These codes are fixed in every FENK system, so texts made only of
// them need no conversion tables.
//
//   digits 1-9, 0         0x0834-0x083C, 0x083D
//   letters A-Z           0x0800-0x0819
//   letters a-z           0x081A-0x0833
//   { } -                 0x021A, 0x021B, 0x084E

#include <optional>

namespace fenk::internal {

inline constexpr char16_t kLatinFirstUpperCode = 0x0800;
inline constexpr char16_t kLatinFirstLowerCode = 0x081A;
inline constexpr char16_t kLatinDigitOneCode = 0x0834;
inline constexpr char16_t kLatinDigitZeroCode = 0x083D;
inline constexpr char16_t kLatinLeftBraceCode = 0x021A;
inline constexpr char16_t kLatinRightBraceCode = 0x021B;
inline constexpr char16_t kLatinHyphenCode = 0x084E;

// The Latin code of an ASCII digit, letter, brace or hyphen; nothing for
// any other character.
constexpr std::optional<char16_t> LatinCodeOfAscii(char16_t ascii) {
  if (ascii == u'0') return kLatinDigitZeroCode;
  if (ascii >= u'1' && ascii <= u'9') {
    return static_cast<char16_t>(kLatinDigitOneCode + ascii - u'1');
  }
  if (ascii >= u'A' && ascii <= u'Z') {
    return static_cast<char16_t>(kLatinFirstUpperCode + ascii - u'A');
  }
  if (ascii >= u'a' && ascii <= u'z') {
    return static_cast<char16_t>(kLatinFirstLowerCode + ascii - u'a');
  }
  if (ascii == u'{') return kLatinLeftBraceCode;
  if (ascii == u'}') return kLatinRightBraceCode;
  if (ascii == u'-') return kLatinHyphenCode;
  return std::nullopt;
}

// The value of a Latin digit code (0-9) or, for a radix above 10, of a
// letter code of either case (10-35); nothing for any other code.
constexpr std::optional<int> LatinDigitValue(char16_t code, int radix) {
  int value = -1;
  if (code == kLatinDigitZeroCode) {
    value = 0;
  } else if (code >= kLatinDigitOneCode && code < kLatinDigitZeroCode) {
    value = code - kLatinDigitOneCode + 1;
  } else if (code >= kLatinFirstUpperCode && code < kLatinFirstLowerCode) {
    value = code - kLatinFirstUpperCode + 10;
  } else if (code >= kLatinFirstLowerCode && code < kLatinFirstLowerCode + 26) {
    value = code - kLatinFirstLowerCode + 10;
  }
  if (value < 0 || value >= radix) return std::nullopt;
  return value;
}

}  // namespace fenk::internal
