#pragma once
// Case-insensitive comparison of names the way Windows compares file and
// registry names: each character is mapped to its simple upper case and the
// results are compared exactly. No normalisation, no locale rules.

#include <string>
#include <string_view>

namespace platform::internal {

// The simple upper case of a code point (itself when it has none).
char32_t UpperCase(char32_t c);

// UTF-16 names: each code unit is mapped on its own, as Windows does, so a
// surrogate is left as it is.
char16_t UpperCaseUnit(char16_t unit);
std::u16string UpperCaseUnits(std::u16string_view text);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// UTF-8 names from the file system: decoded code point by code point; a byte
// that does not begin a well-formed sequence only matches the same byte.
bool EqualIgnoringCaseUtf8(std::string_view a, std::string_view b);

}  // namespace platform::internal
