/*
 * Looks up the effective user's name and home directory with the reentrant password-database call,
 * turning its failures into the thread's last error.
 */
#include "platform/internal/userdatabase.h"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform::internal {

std::optional<SUserEntry> CurrentUserEntry() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to name.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
  if (error != 0) {
    SetLastErrorFromErrno(error);
    return std::nullopt;
  }
  if (!found) {
    SetLastErrorWithCause(kErrorFileNotFound, "no entry for user " + std::to_string(geteuid()) +
                                                  " in the user database");
    return std::nullopt;
  }
  // The passwd fields point into buffer, so they are copied into strings before it goes.
  return SUserEntry{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

}  // namespace platform::internal
