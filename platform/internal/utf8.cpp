#include "platform/internal/utf8.h"

#include <cstdint>

namespace platform::internal {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

Utf8Sequence DecodeUtf8(std::string_view text, std::size_t pos) {
  Utf8Sequence result;
  const auto lead = static_cast<uint8_t>(text[pos]);
  std::size_t length;
  char32_t minimum;
  char32_t c;
  if (lead < 0x80) {
    result.c = lead;
    result.wellFormed = true;
    return result;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, c = lead & 0x07;
  } else {
    return result;  // not a lead byte
  }
  for (result.length = 1; result.length < length; ++result.length) {
    if (text.size() - pos <= result.length) return result;  // cut off
    const auto next = static_cast<uint8_t>(text[pos + result.length]);
    if ((next & 0xC0) != 0x80) return result;
    c = (c << 6) | (next & 0x3F);
  }
  result.c = c;
  result.wellFormed = c >= minimum && c <= 0x10FFFF && !IsSurrogate(c);
  return result;
}

char32_t NextCodePoint(std::u16string_view text, std::size_t& pos) {
  const char16_t unit = text[pos++];
  if (unit >= 0xD800 && unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 &&
      text[pos] <= 0xDFFF) {
    return 0x10000 + ((unit - 0xD800) << 10) + (text[pos++] - 0xDC00);
  }
  return unit;
}

}  // namespace platform::internal
