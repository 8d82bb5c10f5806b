/*
 * Small helpers over raw code arrays: parsing decimal numbers, comparing, measuring and copying,
 * plus a fixed value table.
 */
#include "fenkbase/strings/fenkcodes.h"

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

uint32_t ParseFENKNumber(const char16_t* codes, uint32_t count, uint32_t& value) {
  value = 0;
  uint32_t used = 0;
  for (; used < count; ++used) {
    const char16_t code = codes[used];
    if (code < kFixedDigitOneCode || code > kFixedDigitZeroCode) break;
    // Zero has the highest digit code, so it needs its own case; the digits four, zero give 4,
    // then 40.
    const uint32_t digit = code == kFixedDigitZeroCode ? 0 : code - kFixedDigitOneCode + 1;
    value = value * 10 + digit;
  }
  return used;
}

int GetSpecialCodeValue(uint32_t index) {
  static constexpr int kValues[] = {27, 45, 28, 42, 31, 38, 31, 33, 41, 43};
  return index < 10 ? kValues[index] : 0;
}

int CompareCodesN(const char16_t* a, const char16_t* b, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) {
    if (a[index] != b[index]) return a[index] < b[index] ? -1 : 1;
    // The codes are equal here, so a shared terminator ends the comparison; CompareCodes depends
    // on this to stop before its UINT32_MAX limit.
    if (a[index] == 0) return 0;
  }
  return 0;
}

int CompareCodes(const char16_t* a, const char16_t* b) { return CompareCodesN(a, b, UINT32_MAX); }

uint32_t GetCodesLength(const char16_t* codes) {
  uint32_t length = 0;
  while (codes[length] != 0) ++length;
  return length;
}

char16_t* CopyCodesTerminated(char16_t* target, const char16_t* source, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) target[index] = source[index];
  target[count] = 0;
  // Points at the terminator, so another copy can continue from there; target needs room for count
  // + 1 codes.
  return target + count;
}

}  // namespace fenk
