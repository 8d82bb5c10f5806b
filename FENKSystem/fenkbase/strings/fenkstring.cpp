/*
 * Trims FENK text and converts numbers and style codes by looking at single code units. The trim
 * methods share two erase helpers and differ only in the predicate they pass. Digit writing and
 * reading use the same ten fixed codes, so a written value reads back unchanged.
 */
#include "fenkbase/strings/fenkstring.h"

#include <algorithm>

namespace fenk {

namespace {

bool IsTrimmedBlank(char16_t code) {
  return IsWhiteSpaceCode(code) || code == kTrimmedNonBlankCode;
}
bool IsRegularSpace(char16_t code) { return code == kRegularSpaceCode; }

template <class Predicate>
void EraseLeading(std::u16string& text, Predicate predicate) {
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), predicate));
}

template <class Predicate>
void EraseTrailing(std::u16string& text, Predicate predicate) {
  // base() is the position just after the last unit kept; when every unit matches it is begin(),
  // and the text becomes empty.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), predicate).base(), text.end());
}

}  // namespace

void CFENKString::TrimLeft() { EraseLeading(*this, IsTrimmedBlank); }
void CFENKString::TrimRight() { EraseTrailing(*this, IsTrimmedBlank); }

void CFENKString::TrimWhiteSpace() {
  TrimRight();
  TrimLeft();
}

void CFENKString::TrimLeftSpaces() { EraseLeading(*this, IsRegularSpace); }
void CFENKString::TrimRightSpaces() { EraseTrailing(*this, IsRegularSpace); }

void CFENKString::TrimSpaces() {
  TrimRightSpaces();
  TrimLeftSpaces();
}

CFENKString UnsignedToFENKDigits(uint32_t value) {
  CFENKString digits;
  // Runs at least once, so 0 still yields a digit; digits arrive lowest first, hence the reversal
  // below.
  do {
    const uint32_t digit = value % 10;
    digits.push_back(digit == 0 ? kFixedDigitZeroCode
                                : static_cast<char16_t>(kFixedDigitOneCode - 1 + digit));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

uint32_t ParseFENKDigitsAt(const std::u16string& text, std::size_t index, std::size_t& count) {
  count = 0;
  uint32_t value = 0;
  for (std::size_t position = index; position < text.size(); ++position) {
    const char16_t code = text[position];
    // Zero's code follows nine's, so this one range covers all ten digits.
    if (code < kFixedDigitOneCode || code > kFixedDigitZeroCode) break;
    const uint32_t digit = code == kFixedDigitZeroCode ? 0 : code - (kFixedDigitOneCode - 1);
    value = value * 10 + digit;
    ++count;
  }
  return value;
}

SStyleFlags DecodeStyleCode(char16_t code) {
  if (code < kFirstStyleCode || code > kLastStyleCode) return {};
  const bool bit1 = (code & 0x2) != 0;
  const bool bit3 = (code & 0x8) != 0;
  // With bit 2 set, bits 1 and 3 exchange their roles.
  const bool exchanged = (code & 0x4) != 0;
  // FC42 gives italic, but FC46 has bit 2 set as well, so its bit 1 gives underline.
  return {.bold = (code & 0x1) != 0,
          .italic = exchanged ? bit3 : bit1,
          .underline = exchanged ? bit1 : bit3};
}

}  // namespace fenk
