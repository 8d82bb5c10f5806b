#include "sgutil/core/platforminfo.h"

#include <atomic>

#include "platform/system/systeminfo.h"

namespace sgutil {

namespace {

// The platform this build runs on has no Windows version to report; it
// answers as an NT system later than every one the table names.
constexpr uint32_t kPlatformIdNT = 2;
constexpr uint32_t kReportedMajor = 10;
constexpr uint32_t kReportedMinor = 0;

// The cached thread code page; 0 means not read yet. Every writer computes
// the same value for its thread, so a race costs no more than a second query.
std::atomic<uint32_t> g_threadCodePage{0};

}  // namespace

int WindowsVersionCode(uint32_t platformId, uint32_t major, uint32_t minor) {
  struct Row {
    uint32_t platformId, major, minor;
    int code;
  };
  static constexpr Row kRows[] = {
      {1, 4, 0, kWindows95},     {1, 4, 10, kWindows98},   {1, 4, 90, kWindowsMe},
      {2, 3, 51, kWindowsNT351}, {2, 4, 0, kWindowsNT4},   {2, 5, 0, kWindows2000},
      {2, 5, 1, kWindowsXP},     {2, 6, 0, kWindowsVista},
  };
  for (const Row& row : kRows) {
    if (row.platformId == platformId && row.major == major && row.minor == minor) return row.code;
  }
  return kWindowsLater;
}

int GetWindowsVersion() {
  static const int code = WindowsVersionCode(kPlatformIdNT, kReportedMajor, kReportedMinor);
  return code;
}

bool IsWindowsNT() { return true; }

uint32_t GetThreadCodePage() {
  uint32_t codePage = g_threadCodePage.load(std::memory_order_relaxed);
  if (codePage == 0) {
    codePage = platform::ThreadAnsiCodePage();
    g_threadCodePage.store(codePage, std::memory_order_relaxed);
  }
  return codePage;
}

bool ChangeThreadLocale(uint32_t localeId) {
  const bool changed = platform::SetThreadLocale(localeId);
  g_threadCodePage.store(0, std::memory_order_relaxed);
  return changed;
}

void GetPlatformVersion(int& major, int& minor) {
  major = 2;
  minor = 4;
}

std::size_t GetAllocationGranularity() { return platform::AllocationGranularity(); }

std::size_t GetPageSize() { return platform::PageSize(); }

std::u16string GetCurrentUserName() { return platform::CurrentUserName(); }

}  // namespace sgutil
