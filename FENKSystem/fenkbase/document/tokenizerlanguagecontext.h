#pragma once
// CTokenizerLanguageContext: the language-dependent rules by which words
// are stepped over in a FENK text. A word that starts with a number code
// ends after that code and the digits that follow it, so that a number
// glued to a word is a word of its own.

#include <cstdint>

namespace fenk {

class CTokenizerLanguageContext {
 public:
  // When the word at start begins with a digit code (0xFA34 to 0xFA3D) or
  // one of the number signs, end becomes the position after that code and
  // the digit codes that follow it, never past the word's end nor textEnd;
  // otherwise end is left as it is.
  static void SplitLeadingNumber(const char16_t* textEnd, const char16_t* start,
                                 const char16_t*& end);
};

}  // namespace fenk
