#pragma once
// Conversion between UTF-16 and the Windows code pages, with the Windows
// mappings: library data and the program's narrow texts were written with
// them, and the system's converters must give the same bytes.
//
// Supported: the single-byte pages 874 and 1250-1258, the double-byte pages
// 932, 936, 949 and 950, and UTF-8 (65001). Code page 0 means the thread's
// ANSI code page (see systeminfo.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

inline constexpr uint32_t kCodePageThreadAnsi = 0;
inline constexpr uint32_t kCodePageUtf8 = 65001;

// Outcome of a conversion: the number of units written (or needed, when the
// output span is empty) and a Windows error number, 0 on success.
struct ConversionResult {
  std::size_t count = 0;
  uint32_t error = 0;
};

// Whether the code page is one this layer converts. False for 0, which is a
// placeholder for the thread's page rather than a page of its own.
bool IsValidCodePage(uint32_t codePage);

// Whether the code page has one byte per character (874, 1250-1258), so that
// every byte converts to one UTF-16 unit. False for 0, as above.
bool IsSingleByteCodePage(uint32_t codePage);

// Whether the byte starts a two-byte character in a double-byte code page.
// False for every byte of a single-byte page, UTF-8 and invalid pages.
bool IsDbcsLeadByte(uint32_t codePage, uint8_t byte);

// UTF-16 to code-page bytes. A character the page cannot represent becomes
// the page's default character ('?'); a surrogate pair counts as one such
// character. In UTF-8 a lone surrogate becomes U+FFFD. With an empty output
// span only the needed count is returned; empty input gives count 0 and no
// error.
// Errors: 87 (ERROR_INVALID_PARAMETER) for an unknown code page,
// 122 (ERROR_INSUFFICIENT_BUFFER) when the output is too small (count 0).
ConversionResult WideCharToMultiByte(uint32_t codePage, std::u16string_view input,
                                     std::span<char> output);
// The same, telling whether a character became the default character (set
// also when the output was too small). Never in UTF-8, whose lone
// surrogates become U+FFFD.
ConversionResult WideCharToMultiByte(uint32_t codePage, std::u16string_view input,
                                     std::span<char> output, bool& usedDefaultChar);

// Code-page bytes to UTF-16. With failOnInvalid an invalid or incomplete
// sequence fails the whole call with 1113 (ERROR_NO_UNICODE_TRANSLATION) and
// count 0; without it, each such byte becomes '?' (U+003F), and in UTF-8 each
// maximal invalid piece becomes U+FFFD. A lead byte whose pair is undefined is
// one invalid byte; the byte after it is read as a character of its own. With
// an empty output span only the needed count is returned. Errors as above.
ConversionResult MultiByteToWideChar(uint32_t codePage, std::string_view input,
                                     std::span<char16_t> output, bool failOnInvalid);

}  // namespace platform
