#pragma once
// printf-style formatting of wide (UTF-16) format texts, with the meaning
// the Windows wide formatters give the conversions: %s and %c take a wide
// string (const char16_t*) and a wide character, %S, %hs and %hc a narrow
// one (const char*, in the thread's ANSI code page); %ls and %ws are wide
// too. Numbers take the C types of this platform (%ld a long, %lld and %I64d
// a long long, %zu and %Iu a size_t). %n writes nothing (its pointer is
// skipped); an unknown conversion is copied as it stands and ends the use of
// arguments. A null string prints "(null)".

#include <cstdarg>
#include <cstddef>
#include <string>

namespace sgutil::internal {

// Formats at most maxUnits UTF-16 units; longer output is cut there.
std::u16string FormatWide(const char16_t* format, va_list arguments, std::size_t maxUnits);

}  // namespace sgutil::internal
