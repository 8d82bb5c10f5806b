#pragma once
// UTF-16 <-> UTF-8 for the operating-system boundary (file names, environment,
// terminal output). Lossy by design: an ill-formed sequence becomes U+FFFD, so
// that a bad name can still be shown. Parsers of stored data use the strict
// converters of the utility library instead.

#include <string>
#include <string_view>

namespace platform {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Whether the unit is a letter or a digit of any script, by the Unicode
// tables whatever the process locale (a surrogate is neither).
bool IsLetterOrDigit(char16_t unit);

}  // namespace platform
