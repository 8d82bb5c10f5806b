#include "sgutil/text/utfconvert.h"

#include <cstdint>
#include <cstring>

#include "sgutil/core/exception.h"
#include "sgutil/internal/utf8decoder.h"

namespace sgutil {

namespace internal {

namespace {

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view text) {
  // Every byte gives at most one unit (a four-byte sequence gives two), so
  // the output never needs more units than the input has bytes.
  std::u16string out(text.size(), u'\0');
  char16_t* o = out.data();
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    const uint8_t lead = *p;
    if (lead < 0x80) {
      *o++ = lead;
      ++p;
      continue;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (InRange(lead, 0xC2, 0xDF)) {
      // C0 and C1 could only start overlong forms of ASCII.
      if (left < 2 || !IsContinuation(p[1])) return std::nullopt;
      *o++ = static_cast<char16_t>((lead & 0x1F) << 6 | (p[1] & 0x3F));
      p += 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
      if (left < 3) return std::nullopt;
      // E0 needs A0 or above (no overlong forms), ED stays below A0 (no
      // surrogates encoded as characters).
      const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
      const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
      if (!InRange(p[1], low, high) || !IsContinuation(p[2])) return std::nullopt;
      *o++ = static_cast<char16_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      p += 3;
    } else if (InRange(lead, 0xF0, 0xF4)) {
      if (left < 4) return std::nullopt;
      // F0 needs 90 or above (no overlong forms), F4 stays below 90 (nothing
      // above U+10FFFF).
      const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
      const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
      if (!InRange(p[1], low, high) || !IsContinuation(p[2]) || !IsContinuation(p[3])) {
        return std::nullopt;
      }
      const uint32_t codePoint = static_cast<uint32_t>(lead & 0x07) << 18 |
                                 static_cast<uint32_t>(p[1] & 0x3F) << 12 |
                                 static_cast<uint32_t>(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
      const uint32_t offset = codePoint - 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (offset >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
      p += 4;
    } else {
      // A continuation byte without a lead, or a lead byte no well-formed
      // sequence starts with (C0, C1, F5 to FF).
      return std::nullopt;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace internal

namespace {

[[noreturn]] void ThrowBadUtf8() {
  throw CFormatException(u"Badly formatted UTF-8 string!", u"sgutil/utfconvert", 772);
}

[[noreturn]] void ThrowBadUtf16() {
  throw CFormatException(u"Badly formatted UTF-16 string!", u"sgutil/utfconvert", 772);
}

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

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) ThrowBadUtf16();
    if (unit < 0xD800 || unit > 0xDBFF) {
      AppendUtf8(out, unit);
      continue;
    }
    if (i + 1 == text.size()) break;
    const char16_t low = text[++i];
    if (low < 0xDC00 || low > 0xDFFF) ThrowBadUtf16();
    AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
  }
  return out;
}

std::u16string Utf8ToUtf16(const char* text) {
  if (text == nullptr) return std::u16string();
  return Utf8ToUtf16(std::string_view(text, std::strlen(text)));
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::optional<std::u16string> decoded = internal::DecodeUtf8(text);
  if (!decoded) ThrowBadUtf8();
  return std::move(*decoded);
}

}  // namespace sgutil
