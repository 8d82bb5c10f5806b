/*
 * Chooses between the file-not-found and path-not-found errors by looking at the parent folder
 * once a call has failed with ENOENT.
 */
#include "platform/internal/fileerrors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform::internal {

uint32_t ErrorOfFailedCall(const std::string& nativePath) {
  // Saved first, as the stat below may overwrite errno.
  const int error = errno;
  if (error != ENOENT) return SetLastErrorFromErrno(error);
  std::string folder = nativePath;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.find_last_of('/');
  // Without a slash the current folder holds it.
  if (slash == std::string::npos) return SetLastErrorFromErrno(error, kErrorFileNotFound);
  // "/a/b" becomes "/a"; for "/a" the slash at 0 is kept, leaving "/" rather than an empty path.
  folder.erase(slash == 0 ? 1 : slash);
  struct stat info;
  const bool folderExists = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return SetLastErrorFromErrno(error, folderExists ? kErrorFileNotFound : kErrorPathNotFound);
}

}  // namespace platform::internal
