#include "fenkbase/document/tokenizerlanguagecontext.h"

#include <algorithm>

namespace fenk {

namespace {

bool IsDigitCode(char16_t code) { return code >= 0xFA34 && code <= 0xFA3D; }

// Codes that start a number as a digit does: signs, separators and the
// number marks of the scripts.
bool StartsNumber(char16_t code) {
  switch (code) {
    case 0xFA3E:
    case 0xFA3F:
    case 0xFB9E:
    case 0xFB9F:
    case 0xFBA2:
    case 0xFBBB:
    case 0xFBBC:
    case 0xFBBD:
    case 0xFBCC:
    case 0xFBD1:
    case 0xFBE2:
    case 0xFBF3:
    case 0xFBF4:
      return true;
    default:
      return IsDigitCode(code) || (code >= 0xFBE6 && code <= 0xFBED);
  }
}

}  // namespace

void CTokenizerLanguageContext::SplitLeadingNumber(const char16_t* textEnd, const char16_t* start,
                                                   const char16_t*& end) {
  // The number never reaches past the word as found, nor past the text.
  const char16_t* limit = std::min(end, textEnd);
  if (start >= limit || !StartsNumber(*start)) return;
  const char16_t* cursor = start + 1;
  while (cursor < limit && IsDigitCode(*cursor)) ++cursor;
  end = cursor;
}

}  // namespace fenk
