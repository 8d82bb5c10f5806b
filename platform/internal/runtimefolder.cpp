#include "platform/internal/runtimefolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform::internal {

namespace {

uint32_t CheckFolder(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return SetLastErrorFromErrno(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 0022) != 0) {
    return SetLastError(kErrorAccessDenied);
  }
  return kErrorSuccess;
}

uint32_t EnsureFolder(const std::string& folder, bool create) {
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return SetLastErrorFromErrno(errno);
  }
  return CheckFolder(folder);
}

}  // namespace

uint32_t RuntimeFolder(bool create, std::string& folder) {
  return RuntimeFolderOf(std::getenv("XDG_RUNTIME_DIR"), "/run/user", create, folder);
}

uint32_t RuntimeFolderOf(const char* runtime, const std::string& sessionFolders, bool create,
                         std::string& folder) {
  // The runtime folder itself belongs to the session manager; only our own
  // folder below it is made here.
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::string(runtime) + "/quillan";
    return EnsureFolder(folder, create);
  }
  // A shell without the variable (one opened by su, a script started from
  // elsewhere) is still this user's: where the user's session has its
  // folder, the programs started from there meet those of the desktop.
  const std::string session = sessionFolders + "/" + std::to_string(geteuid());
  if (CheckFolder(session) == kErrorSuccess) {
    folder = session + "/quillan";
    return EnsureFolder(folder, create);
  }
  return UserFolder(create, folder);
}

uint32_t UserFolder(bool create, std::string& folder) {
  folder = "/tmp/quillan-" + std::to_string(geteuid());
  return EnsureFolder(folder, create);
}

std::string FileNameOf(std::u16string_view name, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : ToUtf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    }
  }
  if (escaped.size() <= maxBytes) return escaped;

  // FNV-1a over the escaped form, which is as unique as the name.
  uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : escaped) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  char suffix[18];
  std::snprintf(suffix, sizeof(suffix), "~%016llX", static_cast<unsigned long long>(hash));
  const std::size_t keep = maxBytes > 17 ? maxBytes - 17 : 0;
  return escaped.substr(0, keep) + suffix;
}

RuntimeFolderLock::~RuntimeFolderLock() {
  if (m_fd < 0) return;
  flock(m_fd, LOCK_UN);
  close(m_fd);
}

uint32_t RuntimeFolderLock::Take(const char* fileName) {
  std::string folder;
  const uint32_t error = RuntimeFolder(true, folder);
  if (error != kErrorSuccess) return error;
  return Take(folder, fileName);
}

uint32_t RuntimeFolderLock::Take(const std::string& folder, const char* fileName) {
  const std::string path = folder + "/" + fileName;
  m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_fd < 0) return SetLastErrorFromErrno(errno);
  while (flock(m_fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const uint32_t failure = SetLastErrorFromErrno(errno);
      close(m_fd);
      m_fd = -1;
      return failure;
    }
  }
  return kErrorSuccess;
}

}  // namespace platform::internal
