/*
 * Maps an errno to one Windows error number with a plain switch; several values may share a
 * result, so the errno cannot be recovered from it.
 */
#include "platform/internal/errnomapping.h"

#include <cerrno>

#include "platform/errors.h"

namespace platform::internal {

uint32_t WindowsErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kErrorSuccess;
    // POSIX gives ENOENT for a missing file and a missing folder alike; ErrorOfFailedCall looks at
    // the folder to tell them apart.
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EAGAIN:
      return kErrorNotEnoughMemory;
    case EEXIST:
    case EADDRINUSE:
      return kErrorAlreadyExists;
    case ENAMETOOLONG:
      return kErrorFilenameExcedRange;
    case ENOSPC:
      return kErrorDiskFull;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EMSGSIZE:
    case EINVAL:
      return kErrorInvalidParameter;
    case ETIMEDOUT:
      return kErrorTimeout;
    // An errno not listed above still gives a failure, never kErrorSuccess.
    default:
      return kErrorGenFailure;
  }
}

}  // namespace platform::internal
