/*
 * Converts text one code point at a time in both directions, writing U+FFFD for whatever cannot be
 * decoded, so neither conversion reports a failure.
 */
#include "platform/system/utf.h"

#include "platform/internal/utf8.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = internal::NextCodePoint(text, i);
    // NextCodePoint advances i itself; a surrogate coming back from it had no partner, and UTF-8
    // has no form for one.
    internal::AppendUtf8(out, internal::IsSurrogate(c) ? kReplacement : c);
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const internal::Utf8Sequence sequence = internal::DecodeUtf8(text, i);
    internal::AppendUtf16(out, sequence.wellFormed ? sequence.c : kReplacement);
    i += sequence.length;
  }
  return out;
}

}  // namespace platform
