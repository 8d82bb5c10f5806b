/*
 * Converts between integers and decimal text in Latin FENK codes, without conversion tables.
 */
#include "fenkbase/internal/latinnumbers.h"

#include <algorithm>

#include "fenkbase/internal/latincodes.h"

namespace fenk::internal {

CFENKString FormatLatinDecimal(uint32_t value) {
  CFENKString digits;
  // Runs at least once, so 0 gives one digit; digits arrive lowest first.
  do {
    digits.push_back(*LatinCodeOfAscii(static_cast<char16_t>(u'0' + value % 10)));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

int32_t ParseLatinDecimal(std::u16string_view text) {
  std::size_t index = 0;
  int32_t sign = 1;
  if (!text.empty() && (text[0] == kMinusSignCode || text[0] == kPlusSignCode)) {
    sign = text[0] == kMinusSignCode ? -1 : 1;
    index = 1;
  }
  int32_t value = 0;
  for (; index < text.size(); ++index) {
    const auto digit = LatinDigitValue(text[index], 10);
    if (!digit) break;
    // Checked before multiplying: 2147483647 is the largest magnitude accepted, anything above
    // gives 0.
    if (value > 214748364 || (value == 214748364 && *digit > 7)) return 0;
    value = value * 10 + *digit;
  }
  return sign * value;
}

}  // namespace fenk::internal
