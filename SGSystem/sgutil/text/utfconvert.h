#pragma once
// Strict UTF-8 to UTF-16 conversion for stored text (markup documents, text
// files with or without a byte-order mark). Only well-formed UTF-8 is
// accepted: overlong forms, encoded surrogates, code points above U+10FFFF,
// stray or missing continuation bytes and sequences cut off by the end of the
// input make the conversion fail as a whole, so that bad input can never
// come out as a plausible but wrong text.

#include <string>
#include <string_view>

namespace sgutil {

// Decodes the bytes before the first zero byte; a null pointer reads as an
// empty text. Throws CFormatException "Badly formatted UTF-8 string!" for
// input that is not well-formed UTF-8; nothing is returned then.
std::u16string Utf8ToUtf16(const char* text);

// Decodes all bytes, zero bytes included (each gives a zero unit). Throws as
// the form above.
std::u16string Utf8ToUtf16(std::string_view text);

// Encodes UTF-16 as UTF-8: one to three bytes a unit, four a surrogate pair.
// A high surrogate that ends the text is dropped (a query cut after it by a
// text box); any other lone surrogate throws CFormatException "Badly
// formatted UTF-16 string!".
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace sgutil
