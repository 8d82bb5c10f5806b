#include "platform/internal/utf8.h"

#include <cstdint>

namespace platform::internal {

namespace {

// Whether the byte can stand at index (1 to 3) of a sequence that lead
// starts. The second byte's range leaves out overlong forms (after E0 and
// F0), surrogates (after ED) and code points above U+10FFFF (after F4), so
// that a sequence whose bytes all fit is well formed.
bool Continues(uint8_t lead, std::size_t index, uint8_t byte) {
  if (index == 1) {
    if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
    if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
    if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
    if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  }
  return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

std::size_t EncodeUtf8(char32_t c, char (&bytes)[4]) {
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | (c >> 18));
  bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(c, bytes));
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
  char32_t c;
  if (lead < 0x80) {
    result.c = lead;
    result.wellFormed = true;
    return result;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
  } else {
    return result;  // not a lead byte
  }
  for (result.length = 1; result.length < length; ++result.length) {
    if (text.size() - pos <= result.length) return result;  // cut off
    const auto next = static_cast<uint8_t>(text[pos + result.length]);
    if (!Continues(lead, result.length, next)) return result;
    c = (c << 6) | (next & 0x3F);
  }
  result.c = c;
  result.wellFormed = true;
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
