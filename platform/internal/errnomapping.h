#pragma once
// errno values of POSIX calls turned into the Windows error numbers that the
// rest of the system reports.

#include <cstdint>

namespace platform::internal {

uint32_t WindowsErrorFromErrno(int error);

}  // namespace platform::internal
