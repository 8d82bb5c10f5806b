#include "platform/internal/casefold.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace platform::internal {

namespace {

// The C library's Unicode case tables, reached through a UTF-8 locale made
// once for the process; the process locale is never changed for this.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

// Decodes one well-formed UTF-8 sequence at text[pos]; on an ill-formed byte
// returns false and leaves the caller to compare that byte alone.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& out) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  std::size_t length;
  char32_t c;
  if (lead < 0x80) {
    out = lead;
    ++pos;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - pos < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  out = c;
  pos += length;
  return true;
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
    char32_t ca = 0;
    char32_t cb = 0;
    const std::size_t startA = i;
    const std::size_t startB = j;
    const bool wellFormedA = DecodeUtf8(a, i, ca);
    const bool wellFormedB = DecodeUtf8(b, j, cb);
    if (!wellFormedA || !wellFormedB) {
      if (wellFormedA != wellFormedB || a[startA] != b[startB]) return false;
      i = startA + 1;
      j = startB + 1;
      continue;
    }
    if (ca != cb && UpperCase(ca) != UpperCase(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace platform::internal
