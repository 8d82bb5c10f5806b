#include "fenkbase/document/tokenizerlanguagecontext.h"

#include <algorithm>

#include "fenkboimp/languageutilities.h"

namespace fenk {

namespace {

bool IsDigitCode(char16_t code) { return code >= 0xFA34 && code <= 0xFA3D; }

// A number starts with a digit or a number sign; the signs 0xFBF9 to
// 0xFBFD only close a number and start none.
bool StartsNumber(char16_t code) {
  return IsDigitCode(code) || (IsNumberSignCode(code) && !(code >= 0xFBF9 && code <= 0xFBFD));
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
