#include "platform/internal/casefold.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "platform/internal/utf8.h"
#include "platform/system/utf.h"

namespace platform::internal {

namespace {

// The C library's Unicode case tables, reached through a UTF-8 locale made
// once for the process; the process locale is never changed for this.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

}  // namespace

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
  const locale_t locale = UnicodeLocale();
  if (locale == locale_t{}) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

char16_t UpperCaseUnit(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const char32_t upper = UpperCase(unit);
  // A BMP character whose upper case lies outside the BMP keeps its case, so
  // that a name keeps its number of units.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

std::u16string UpperCaseUnits(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& unit : out) unit = UpperCaseUnit(unit);
  return out;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpperCaseUnit(a[i]) != UpperCaseUnit(b[i])) return false;
  }
  return true;
}

bool EqualIgnoringCaseUtf8(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const Utf8Sequence ca = DecodeUtf8(a, i);
    const Utf8Sequence cb = DecodeUtf8(b, j);
    if (!ca.wellFormed || !cb.wellFormed) {
      // An ill-formed byte only matches the same byte.
      if (ca.wellFormed != cb.wellFormed || a[i] != b[j]) return false;
      ++i;
      ++j;
      continue;
    }
    if (ca.c != cb.c && UpperCase(ca.c) != UpperCase(cb.c)) return false;
    i += ca.length;
    j += cb.length;
  }
  return i == a.size() && j == b.size();
}

}  // namespace platform::internal

namespace platform {

bool IsLetterOrDigit(char16_t unit) {
  if (unit < 0x80) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9');
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  const locale_t locale = internal::UnicodeLocale();
  return locale != locale_t{} && iswalnum_l(static_cast<wint_t>(unit), locale) != 0;
}

}  // namespace platform
