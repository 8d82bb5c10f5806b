#pragma once
// The one UTF-8 codec of this layer: encoding a code point, decoding one
// sequence with every well-formedness check, and walking UTF-16 text by
// code points. The lossy boundary conversions (utf.h), the code-page
// conversions of UTF-8 (codepage.h), the case-insensitive comparison of file
// names and the registry's store text are built on it.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::internal {

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Writes the UTF-8 form of a code point up to U+10FFFF into bytes and
// returns its length, 1 to 4.
std::size_t EncodeUtf8(char32_t c, char (&bytes)[4]);

// Appends the UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(std::string& out, char32_t c);

// Appends a code point as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t c);

// One UTF-8 sequence read at a position.
struct Utf8Sequence {
  char32_t c = 0;  // the code point, when well formed
  // The bytes it takes, at least 1. For an ill-formed sequence: its first
  // byte and the continuation bytes that followed it as far as they could
  // belong to a well-formed sequence (its maximal subpart, which a lossy
  // conversion replaces by one U+FFFD): E0 80 takes 1 byte, and the 80 is
  // a piece of its own.
  std::size_t length = 1;
  // The shortest form of a code point up to U+10FFFF that is not a
  // surrogate.
  bool wellFormed = false;
};

// Decodes the sequence that starts at text[pos]; pos < text.size().
Utf8Sequence DecodeUtf8(std::string_view text, std::size_t pos);

// The code point of the UTF-16 text at pos (pos < text.size()), advancing
// pos past it: a surrogate pair gives the character it encodes, an unpaired
// surrogate itself (IsSurrogate tells the caller).
char32_t NextCodePoint(std::u16string_view text, std::size_t& pos);

}  // namespace platform::internal
