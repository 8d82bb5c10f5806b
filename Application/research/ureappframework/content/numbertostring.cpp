/*
 * Writes the number in decimal, then for language 14 adds 0x0630 to each digit, so '5' (0x35)
 * becomes 0x0665; a minus sign stays.
 */
#include "ureappframework/content/numbertostring.h"

namespace ureappframework {

std::u16string NumberToString(uint16_t language, int32_t number) {
  constexpr uint16_t kArabic = 14;
  const std::string decimal = std::to_string(number);
  std::u16string text(decimal.begin(), decimal.end());
  if (language == kArabic) {
    for (char16_t& c : text) {
      if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(c + 0x0630);
    }
  }
  return text;
}

}  // namespace ureappframework
