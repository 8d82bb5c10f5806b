#pragma once
// Facts about the machine and the user the program runs for.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Environment variable that sets the ANSI code page of threads that have not
// chosen a locale of their own. Without it (or with an invalid page) the
// code page is 1252.
inline constexpr const char* kAnsiCodePageVariable = "SG_ANSI_CODEPAGE";

// The ANSI code page of the calling thread: the code page of the locale that
// SetThreadLocale chose on this thread, otherwise the process setting above.
uint32_t ThreadAnsiCodePage();

// The ANSI code page of a Windows locale id (for example 0x0411 gives 932),
// 0 for an unknown locale.
uint32_t AnsiCodePageOfLocale(uint32_t localeId);

// Sets the calling thread's locale; false (kErrorInvalidParameter) for a
// locale id this layer does not know, which leaves the thread unchanged.
bool SetThreadLocale(uint32_t localeId);

// The calling thread's locale id: the one set by SetThreadLocale, or the
// locale of the process code page (1252 gives 0x0409).
uint32_t GetThreadLocale();

// The Windows language id of the desktop's language for messages: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, read as
// "language[_TERRITORY][.codeset][@modifier]" (de_CH.UTF-8 gives 0x0807,
// en gives 0x0409). 0 when that names no language known here ("C",
// "POSIX", none set).
uint16_t DesktopLanguageId();

std::size_t PageSize();
std::size_t AllocationGranularity();

// The login name of the user, from the system's user database; empty when
// it cannot be found (the reason in the thread's last error).
std::u16string CurrentUserName();

}  // namespace platform
