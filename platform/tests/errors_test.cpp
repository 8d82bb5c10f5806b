/*
 * Checks how native failures become Windows error numbers, and what the calling thread's last
 * error holds afterwards. The first test maps errno values straight to numbers. The others go
 * through the setters, which return the number they store, and read number and cause back with
 * GetLastError and GetLastErrorCause. Both of these belong to one thread, so every check runs on
 * the thread that made the setting.
 */
#include "platform/system/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "platform/system/lasterror.h"
#include "testenvironment/errnocause.h"

namespace {

TEST(WindowsErrorFromErrno, MapsTheSystemErrors) {
  // Several errno values may share a number: EACCES, EPERM and EROFS all give access denied.
  // EHOSTDOWN has no counterpart and falls back to the general failure.
  const struct {
    int errnoValue;
    uint32_t expected;
  } cases[] = {
      {0, platform::kErrorSuccess},
      {ENOENT, platform::kErrorFileNotFound},
      {ENOTDIR, platform::kErrorPathNotFound},
      {EACCES, platform::kErrorAccessDenied},
      {EPERM, platform::kErrorAccessDenied},
      {EROFS, platform::kErrorAccessDenied},
      {EEXIST, platform::kErrorFileExists},
      {ENOSPC, platform::kErrorDiskFull},
      {ENOTEMPTY, platform::kErrorDirNotEmpty},
      {ENAMETOOLONG, platform::kErrorFilenameExcedRange},
      {EAGAIN, platform::kErrorLockViolation},
      {EINVAL, platform::kErrorInvalidParameter},
      {EHOSTDOWN, platform::kErrorGenFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    EXPECT_EQ(platform::WindowsErrorFromErrno(c.errnoValue), c.expected);
  }
}

TEST(LastError, KeepsTheNativeCauseBesideTheNumber) {
  using testenvironment::ErrnoCause;
  // A cause comes from an errno value or from given words, and is empty for a bare number. Words
  // are cut to 511 characters, so 600 come back as 511.
  const struct {
    const char* what;
    std::function<uint32_t()> set;
    uint32_t number;
    std::u16string cause;
  } cases[] = {
      {"errno with a counterpart", [] { return platform::SetLastErrorFromErrno(EMFILE); },
       platform::kErrorTooManyOpenFiles, ErrnoCause(EMFILE)},
      // No Windows number but 31: only the cause tells what happened.
      {"errno without a counterpart", [] { return platform::SetLastErrorFromErrno(EHOSTDOWN); },
       platform::kErrorGenFailure, ErrnoCause(EHOSTDOWN)},
      {"number chosen by the layer",
       [] { return platform::SetLastErrorFromErrno(ENOENT, platform::kErrorPathNotFound); },
       platform::kErrorPathNotFound, ErrnoCause(ENOENT)},
      {"a library's words",
       [] { return platform::SetLastErrorWithCause(platform::kErrorModNotFound, "lib.so: gone"); },
       platform::kErrorModNotFound, u"lib.so: gone"},
      {"long words are cut",
       [] { return platform::SetLastErrorWithCause(31, std::string(600, 'w')); },
       platform::kErrorGenFailure, std::u16string(511, u'w')},
      {"a broken rule", [] { return platform::SetLastError(platform::kErrorInvalidHandle); },
       platform::kErrorInvalidHandle, u""},
      {"cleared", [] { return platform::SetLastError(0); }, 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each setter replaces the whole of the last error, its cause included.
    platform::SetLastErrorWithCause(platform::kErrorGenFailure, "stale");
    // The setter has to run before the two getters below, which would otherwise still see the
    // stale error.
    EXPECT_EQ(c.set(), c.number);
    EXPECT_EQ(platform::GetLastError(), c.number);
    EXPECT_EQ(platform::GetLastErrorCause(), c.cause);
  }
}

TEST(LastError, BelongsToTheThread) {
  platform::SetLastErrorFromErrno(EACCES);
  // A new thread starts with no error, whatever its creator has set. Joining it before the checks
  // below ensures that its EIO was set by then and still left this thread's EACCES alone.
  std::thread([] {
    EXPECT_EQ(platform::GetLastError(), 0u);
    platform::SetLastErrorFromErrno(EIO);
  }).join();
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
  EXPECT_EQ(platform::GetLastErrorCause(), testenvironment::ErrnoCause(EACCES));
}

}  // namespace
