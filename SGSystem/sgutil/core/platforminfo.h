#pragma once
// What the system runs on: the Windows version code the rest of the system
// tests against, the thread's ANSI code page, the platform version modules
// are checked against, the memory page size and the user name. None of these
// throws.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sgutil {

// Version codes of GetWindowsVersion.
enum : int {
  kWindows95 = 1,
  kWindows98 = 2,
  kWindowsMe = 3,
  kWindowsNT351 = 4,
  kWindowsNT4 = 5,
  kWindows2000 = 6,
  kWindowsXP = 7,
  kWindowsVista = 8,
  kWindowsLater = 1000,
};

// Maps a platform id and version to a version code; 1000 for any system the
// table does not name.
int WindowsVersionCode(uint32_t platformId, uint32_t major, uint32_t minor);

// The version code of the system the program runs on; computed once.
int GetWindowsVersion();
bool IsWindowsNT();

// The ANSI code page of the calling thread's locale, cached for the process
// until ChangeThreadLocale.
uint32_t GetThreadCodePage();
// Sets the calling thread's locale; false when the locale is unknown. Clears
// the cached code page so that the next GetThreadCodePage asks again.
bool ChangeThreadLocale(uint32_t localeId);

// The platform version modules are tested against: 2.4.
void GetPlatformVersion(int& major, int& minor);

std::size_t GetAllocationGranularity();
std::size_t GetPageSize();

// The user's login name; empty when it cannot be found.
std::u16string GetCurrentUserName();

}  // namespace sgutil
