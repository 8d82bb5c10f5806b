/*
 * Turns 32-bit integers into digit codes and reads them back. Both writers go through
 * FormatMagnitude, which sees an unsigned magnitude, so the signed writer only has to put the sign
 * in front. The reader is decimal whatever radix wrote the text, and stops at the first code that
 * is no decimal digit.
 */
#include "fenkbase/fenknumbers.h"

#include <algorithm>

#include "fenkbase/internal/latincodes.h"
#include "sgutil/exception.h"

namespace fenk {

namespace {

constexpr char16_t kMinusCode = 0x0182;
constexpr char16_t kPlusCode = 0x0181;
// Lower-case ASCII letters become their value plus this, the Latin
// lower-case letter codes.
constexpr char16_t kLetterDigitShift = 1977;

CFENKString FormatMagnitude(uint32_t magnitude, uint16_t languageIndex, int radix,
                            const char16_t* operation) {
  if (languageIndex != kNoLanguageIndex) SG_THROW(sgutil::CNotSupportedException, operation);
  if (radix < 2 || radix > 36) radix = 10;
  CFENKString digits;
  // The body runs before the test, so 0 still gives one digit. Digits come out lowest first: 26 in
  // radix 16 yields a, then 1, and the reversal below makes 1a.
  do {
    const auto digit = static_cast<int>(magnitude % static_cast<uint32_t>(radix));
    if (digit >= 10) {
      digits.push_back(static_cast<char16_t>(u'a' + digit - 10 + kLetterDigitShift));
    } else {
      digits.push_back(*internal::LatinCodeOfAscii(static_cast<char16_t>(u'0' + digit)));
    }
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

CFENKString LongToFENKString(int32_t value, uint16_t languageIndex, int radix) {
  // Negating as unsigned keeps -2147483648 defined; its magnitude 2147483648 does not fit int32_t.
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  CFENKString text = FormatMagnitude(magnitude, languageIndex, radix, u"LongToFENKString");
  if (value < 0) text.insert(text.begin(), kMinusCode);
  return text;
}

CFENKString ULongToFENKString(uint32_t value, uint16_t languageIndex, int radix) {
  return FormatMagnitude(value, languageIndex, radix, u"ULongToFENKString");
}

int32_t FENKStringToLong(std::u16string_view text) {
  std::size_t index = 0;
  int32_t sign = 1;
  if (!text.empty() && (text[0] == kMinusCode || text[0] == kPlusCode)) {
    sign = text[0] == kMinusCode ? -1 : 1;
    index = 1;
  }
  int32_t value = 0;
  for (; index < text.size(); ++index) {
    const auto digit = internal::LatinDigitValue(text[index], 10);
    if (!digit) break;
    // Tested before multiplying, so value cannot overflow: 214748364 * 10 + 7 is exactly
    // 2147483647.
    if (value > 214748364 || (value == 214748364 && *digit > 7)) return 0;
    value = value * 10 + *digit;
  }
  return sign * value;
}

}  // namespace fenk
