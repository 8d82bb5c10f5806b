/*
 * Turns a path into a read-only view in one pass: open, inspect the descriptor, map, close. Each
 * way out after a successful open closes the descriptor, and view is written only on success, so a
 * failed call leaves the caller's old values in it.
 */
#include "platform/mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/errors.h"
#include "platform/filesystem.h"

namespace platform {

namespace {

constexpr uint32_t kErrorFileInvalid = 1006;

}  // namespace

uint32_t MapFileForReading(std::u16string_view path, MappedView& view) {
  const std::string name = ResolvePath(path);
  const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return WindowsErrorFromErrno(errno);
  struct stat status {};
  if (::fstat(file, &status) != 0) {
    const int error = errno;
    ::close(file);
    return WindowsErrorFromErrno(error);
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(file);
    return kErrorAccessDenied;  // as CreateFile answers for a folder
  }
  if (!S_ISREG(status.st_mode) || status.st_size <= 0) {
    ::close(file);
    return kErrorFileInvalid;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  // Saved before close(), which may change errno; it counts only if mmap failed. The mapping does
  // not depend on the descriptor staying open.
  const int error = errno;
  ::close(file);
  if (data == MAP_FAILED) return WindowsErrorFromErrno(error);
  view.data = data;
  view.size = size;
  return kErrorSuccess;
}

void UnmapFile(const MappedView& view) {
  // The caller's view keeps its pointer and size afterwards, so each mapping is to be released
  // once.
  if (view.data != nullptr) ::munmap(const_cast<void*>(view.data), view.size);
}

}  // namespace platform
