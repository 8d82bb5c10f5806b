/*
 * Asks the environment and the kernel for three paths and converts each native answer with
 * FromNativePath. The functions share no state; the two that can fail clear their result first, so
 * after an error the caller holds an empty string beside the number.
 */
#include "platform/locations.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/filesystem.h"

namespace platform {

std::u16string TempFolder() {
  const char* variable = std::getenv("TMPDIR");
  std::string folder = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
  // The string is never empty here, being /tmp or a value that starts with a slash, so back() has
  // a character to read.
  if (folder.back() != '/') folder += '/';
  return FromNativePath(folder);
}

uint32_t CurrentFolder(std::u16string& folder) {
  folder.clear();
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A folder deeper than any buffer tried so far: try a larger one, up to
    // the longest path the system's paths may have.
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return WindowsErrorFromErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  folder = FromNativePath(buffer.data());
  return kErrorSuccess;
}

uint32_t ProgramPath(std::u16string& path) {
  path.clear();
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return WindowsErrorFromErrno(errno);
    // readlink cuts a long path without an error, so a length equal to the buffer's, such as 4096
    // of 4096, may be a cut one; only a shorter answer is accepted.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      path = FromNativePath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
      return kErrorSuccess;
    }
    if (buffer.size() >= (1u << 20)) return kErrorInsufficientBuffer;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
