/*
 * Finds folders and the program's file from environment variables, the user database and the
 * kernel. Paths are put together and checked in native form and pass through FromNativePath last.
 * CurrentFolder and ProgramPath empty their result first and retry with a doubled buffer, from
 * 4096 bytes up to 1 MiB. ShellFolder picks a variable and a fallback below the home folder, then
 * tests the disk and makes the folder if asked.
 */
#include "platform/files/locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/internal/userdatabase.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

std::u16string TempFolder() {
  const char* variable = std::getenv("TMPDIR");
  // An empty or relative TMPDIR counts as unset. Either way folder starts with a slash, so back()
  // has a character to read.
  std::string folder = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
  if (folder.back() != '/') folder += '/';
  return FromNativePath(folder);
}

uint32_t CurrentFolder(std::u16string& folder) {
  folder.clear();
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A folder deeper than any buffer tried so far: try a larger one, up to
    // the longest path the system's paths may have.
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return SetLastErrorFromErrno(errno);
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
    if (length < 0) return SetLastErrorFromErrno(errno);
    // readlink adds no NUL and does not tell when it cuts the path off, so a full buffer may hold
    // only part of it: 4096 bytes in a 4096-byte buffer lead to another try with 8192.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      path = FromNativePath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
      return kErrorSuccess;
    }
    if (buffer.size() >= (1u << 20)) return SetLastError(kErrorInsufficientBuffer);
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// An environment variable that holds an absolute path; empty otherwise, as
// the XDG rules ignore relative ones.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

// $HOME, else the home folder of the user database.
std::string HomeFolder() {
  if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
  const std::optional<internal::SUserEntry> user = internal::CurrentUserEntry();
  return user && user->home.starts_with('/') ? user->home : std::string();
}

}  // namespace

uint32_t ShellFolder(int folderNumber, std::u16string& folder) {
  const bool create = (folderNumber & kFolderFlagCreate) != 0;
  const char* variable = nullptr;
  const char* fallback = nullptr;
  // The create flag is masked out before the choice: 0x801A selects kFolderAppData (0x001A) with
  // create set.
  switch (folderNumber & ~kFolderFlagCreate) {
    case kFolderAppData:
      variable = "XDG_DATA_HOME";
      fallback = ".local/share";
      break;
    case kFolderLocalAppData:
      variable = "XDG_STATE_HOME";
      fallback = ".local/state";
      break;
    case kFolderPersonal:
      variable = "XDG_DOCUMENTS_DIR";
      fallback = "Documents";
      break;
    case kFolderMyMusic:
      variable = "XDG_MUSIC_DIR";
      fallback = "Music";
      break;
    default:
      return SetLastError(kErrorInvalidParameter);
  }
  std::string path = AbsoluteVariable(variable);
  if (path.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return SetLastError(kErrorPathNotFound);
    path = home + '/' + fallback;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();

  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // Only ENOENT means the folder is missing. Other causes, such as a plain file in the middle of
    // the path or a denied search, are returned even when the caller asked to create.
    if (errno != ENOENT) return SetLastErrorFromErrno(errno);
    if (!create) return SetLastErrorFromErrno(errno, kErrorFileNotFound);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return SetLastErrorFromErrno(error.value());
    // Made with the process's umask; the user's data stays the user's.
    chmod(path.c_str(), 0700);
  } else if (!S_ISDIR(info.st_mode)) {
    return SetLastError(kErrorDirectory);
  }
  // Assigned only after every check has passed, which keeps the caller's string unchanged on
  // failure.
  folder = FromNativePath(path);
  return kErrorSuccess;
}

}  // namespace platform
