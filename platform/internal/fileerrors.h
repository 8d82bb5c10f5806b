#pragma once
// The Windows error number of a failed file-system call on a native path.

#include <cstdint>
#include <string>

namespace platform::internal {

// WindowsErrorFromErrno of the current errno, except that a missing entry
// is told apart as Windows does: kErrorFileNotFound when the folder that
// should hold it exists, kErrorPathNotFound when that folder is missing too.
// Recorded as the thread's last error, with errno as its cause.
uint32_t ErrorOfFailedCall(const std::string& nativePath);

}  // namespace platform::internal
