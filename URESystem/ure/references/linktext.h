#pragma once
// Pieces shared by the text forms of research and multimedia links.

#include <cstdint>
#include <string>

namespace ure {

// The value percent-encoded for a link's query: letters, digits and "-._~"
// stay, every other character is written as the "%XX" escapes of its UTF-8
// bytes (a lone surrogate as those of U+FFFD), so that URL decoding gives
// the value back exactly.
std::u16string EncodeLinkValue(const std::u16string& value);

// Appends "&" (unless the query is still empty), the key and the value.
void AppendLinkParameter(std::u16string& query, const char16_t* key, const std::u16string& value);

// The value of a 32-bit number as a link writes it: unsigned decimal.
std::u16string LinkNumber(int32_t value);

// The symbol of a language index from the default session's languages;
// empty for an index the languages information does not define.
std::u16string LinkLanguageSymbol(uint16_t language);

}  // namespace ure
