#pragma once
// Citation texts for the tests of the Bible citation parser, written in
// ASCII and turned into FENK codes of the standard unit's Latin script:
// letters, digits, '-' and ' ' as fenkunit::LatinCodes writes them, ':' ';'
// and ',' as the Latin codes named 13, 14 and 16, '\t' as the blank 0xFB5A
// and '*' as the bold style code.

#include <string>
#include <string_view>

#include "fenkbase/fenkstring.h"
#include "fenkunit/systemfiles.h"

namespace citationtest {

// The Latin script's codes of the separators (code names 13, 14, 16, 26).
inline constexpr char16_t kColon = 0x0841;
inline constexpr char16_t kSemicolon = 0x0842;
inline constexpr char16_t kComma = 0x0844;
inline constexpr char16_t kHyphen = 0x084E;
inline constexpr char16_t kOtherBlank = 0xFB5A;
inline constexpr char16_t kBold = 0xFC41;

inline fenk::CFENKString CitationText(std::string_view ascii) {
  fenk::CFENKString codes;
  for (const char c : ascii) {
    switch (c) {
      case ':':
        codes.push_back(kColon);
        break;
      case ';':
        codes.push_back(kSemicolon);
        break;
      case ',':
        codes.push_back(kComma);
        break;
      case '\t':
        codes.push_back(kOtherBlank);
        break;
      case '*':
        codes.push_back(kBold);
        break;
      default:
        codes += fenkunit::LatinCodes(std::string(1, c));
    }
  }
  return codes;
}

}  // namespace citationtest
