#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(WindowsErrorFromErrno, MapsTheSystemErrors) {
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

}  // namespace
