#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/files/filesystem.h"
#include "platform/internal/fileerrors.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

// The share-mode locks: for each of read, write and delete one byte that a
// handle with that access holds and one that a handle refusing to share it
// holds, all far beyond any data a file of the system has.
constexpr off_t kShareLockBase = std::numeric_limits<off_t>::max() - 63;
constexpr int kShareKinds = 3;  // read, write, delete: bits 0, 1, 2

off_t AccessByte(int kind) { return kShareLockBase + kind; }
off_t RefusalByte(int kind) { return kShareLockBase + 8 + kind; }

struct flock OneByte(short type, off_t at) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return lock;
}

enum class ShareCheck { kGranted, kViolation, kUnsupported };

// Takes the locks that announce this handle's access and refusals, then
// looks for other handles whose locks conflict with them. Taking before
// looking means that of two conflicting opens at least the later one sees
// the other. Close releases them; the system drops them with the file
// description when the process ends.
ShareCheck CheckShareModes(int fd, uint32_t access, uint32_t share) {
  // Like Windows, a handle without data access neither checks nor counts.
  if ((access & (kFileRead | kFileWrite | kFileDelete)) == 0) return ShareCheck::kGranted;
  const uint32_t refused = ~share & (kFileRead | kFileWrite | kFileDelete);
  for (int kind = 0; kind < kShareKinds; ++kind) {
    for (const auto& [wanted, at] : {std::pair{(access >> kind) & 1, AccessByte(kind)},
                                     std::pair{(refused >> kind) & 1, RefusalByte(kind)}}) {
      if (wanted == 0) continue;
      struct flock lock = OneByte(F_RDLCK, at);
      if (fcntl(fd, F_OFD_SETLK, &lock) == 0) continue;
      // A foreign program's exclusive lock on these bytes refuses us as well.
      if (errno == EAGAIN || errno == EACCES) return ShareCheck::kViolation;
      return ShareCheck::kUnsupported;
    }
  }
  auto heldByOther = [fd](off_t at) {
    struct flock probe = OneByte(F_WRLCK, at);
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  };
  for (int kind = 0; kind < kShareKinds; ++kind) {
    if (((access >> kind) & 1) != 0 && heldByOther(RefusalByte(kind))) {
      return ShareCheck::kViolation;
    }
    if (((refused >> kind) & 1) != 0 && heldByOther(AccessByte(kind))) {
      return ShareCheck::kViolation;
    }
  }
  return ShareCheck::kGranted;
}

uint32_t LastError() { return SetLastErrorFromErrno(errno); }

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  std::string absolute = buffer;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

}  // namespace

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_access(std::exchange(other.m_access, 0)),
      m_position(std::exchange(other.m_position, 0)),
      m_deleteOnClose(std::exchange(other.m_deleteOnClose, false)),
      m_nativePath(std::move(other.m_nativePath)),
      m_device(other.m_device),
      m_inode(other.m_inode) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_access = std::exchange(other.m_access, 0);
    m_position = std::exchange(other.m_position, 0);
    m_deleteOnClose = std::exchange(other.m_deleteOnClose, false);
    m_nativePath = std::move(other.m_nativePath);
    m_device = other.m_device;
    m_inode = other.m_inode;
  }
  return *this;
}

File::~File() { Close(); }

uint32_t File::Open(std::u16string_view path, const FileOpenOptions& options, File& file) {
  file.Close();
  const std::string native = ResolvePath(path);
  if (native.empty()) return SetLastError(kErrorPathNotFound);

  const bool empties = options.creation == FileCreation::kCreateAlways ||
                       options.creation == FileCreation::kTruncateExisting;
  if (options.creation == FileCreation::kTruncateExisting && (options.access & kFileWrite) == 0) {
    return SetLastError(kErrorInvalidParameter);
  }
  // O_NONBLOCK keeps a pipe's open from waiting for a peer; the pipe is then
  // refused below.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (options.creation) {
    case FileCreation::kCreateNew:
      flags |= O_CREAT | O_EXCL;
      break;
    case FileCreation::kCreateAlways:
    case FileCreation::kOpenAlways:
      flags |= O_CREAT;
      break;
    default:
      break;
  }
  // The descriptor can read whenever the file lets it, as the share-mode
  // locks need a readable descriptor; the access rights are enforced here.
  const bool writes = (options.access & kFileWrite) != 0 || empties;
  int fd = open(native.c_str(), flags | (writes ? O_RDWR : O_RDONLY), 0666);
  bool readable = true;
  if (fd < 0 && errno == EACCES && writes && (options.access & kFileRead) == 0) {
    // A file this process may write but not read: opened without share modes.
    fd = open(native.c_str(), flags | O_WRONLY, 0666);
    readable = false;
  }
  // A socket refuses the open itself; Windows opens it no more than a pipe.
  if (fd < 0 && errno == ENXIO) return SetLastErrorFromErrno(ENXIO, kErrorAccessDenied);
  // Windows tells a missing file from a missing folder on its way.
  if (fd < 0) return internal::ErrorOfFailedCall(native);

  struct stat info;
  if (fstat(fd, &info) != 0) {
    const uint32_t error = LastError();
    close(fd);
    return error;
  }
  // Windows opens neither folders nor pipes as files.
  if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    close(fd);
    return SetLastError(kErrorAccessDenied);
  }
  const int statusFlags = fcntl(fd, F_GETFL);
  if (statusFlags >= 0) fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);

  const uint32_t access = options.access | (options.deleteOnClose ? kFileDelete : 0);
  if (readable && CheckShareModes(fd, access, options.share) == ShareCheck::kViolation) {
    close(fd);
    return SetLastError(kErrorSharingViolation);
  }
  if (empties && info.st_size != 0 && ftruncate(fd, 0) != 0) {
    const uint32_t error = LastError();
    close(fd);
    return error;
  }
  if (options.randomAccess) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

  file.m_fd = fd;
  file.m_access = access;
  file.m_position = 0;
  file.m_deleteOnClose = options.deleteOnClose;
  if (options.deleteOnClose) {
    file.m_nativePath = AbsolutePath(native);
    file.m_device = info.st_dev;
    file.m_inode = info.st_ino;
  }
  return kErrorSuccess;
}

void File::Close() {
  if (m_fd < 0) return;
  if (m_deleteOnClose) {
    // Only when the name still names this file: another may have taken it.
    struct stat info;
    if (stat(m_nativePath.c_str(), &info) == 0 && info.st_dev == m_device &&
        info.st_ino == m_inode) {
      unlink(m_nativePath.c_str());
    }
  }
  // The share-mode locks go with the handle, as Windows drops a handle's
  // share access when it is closed; left to the close, they would stay while
  // a file mapping made from the handle holds the file description.
  struct flock shareLocks = OneByte(F_UNLCK, kShareLockBase);
  shareLocks.l_len = 0;  // every byte from there on
  fcntl(m_fd, F_OFD_SETLK, &shareLocks);
  close(m_fd);
  m_fd = -1;
  m_access = 0;
  m_position = 0;
  m_deleteOnClose = false;
  m_nativePath.clear();
}

uint32_t File::Read(void* destination, uint32_t count, uint32_t& read) {
  read = 0;
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  if ((m_access & kFileRead) == 0) return SetLastError(kErrorAccessDenied);
  char* out = static_cast<char*>(destination);
  while (read < count) {
    ssize_t n = pread(m_fd, out + read, count - read, static_cast<off_t>(m_position));
    if (n < 0 && errno == ESPIPE) n = ::read(m_fd, out + read, count - read);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (n == 0) break;
    read += static_cast<uint32_t>(n);
    m_position += static_cast<uint64_t>(n);
  }
  return kErrorSuccess;
}

uint32_t File::Write(const void* source, uint32_t count, uint32_t& written) {
  written = 0;
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  if ((m_access & kFileWrite) == 0) return SetLastError(kErrorAccessDenied);
  const char* in = static_cast<const char*>(source);
  while (written < count) {
    ssize_t n = pwrite(m_fd, in + written, count - written, static_cast<off_t>(m_position));
    if (n < 0 && errno == ESPIPE) n = ::write(m_fd, in + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A write that takes nothing and reports nothing would loop for ever.
    if (n == 0) return SetLastError(kErrorWriteFault);
    written += static_cast<uint32_t>(n);
    m_position += static_cast<uint64_t>(n);
  }
  return kErrorSuccess;
}

uint32_t File::Seek(int64_t offset, FileSeekOrigin origin, uint64_t* newPosition) {
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  int64_t base = 0;
  switch (origin) {
    case FileSeekOrigin::kBegin:
      break;
    case FileSeekOrigin::kCurrent:
      base = static_cast<int64_t>(m_position);
      break;
    case FileSeekOrigin::kEnd: {
      struct stat info;
      if (fstat(m_fd, &info) != 0) return LastError();
      base = info.st_size;
      break;
    }
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) return SetLastError(kErrorInvalidParameter);
  if (target < 0) return SetLastError(kErrorNegativeSeek);
  m_position = static_cast<uint64_t>(target);
  if (newPosition != nullptr) *newPosition = m_position;
  return kErrorSuccess;
}

uint32_t File::GetSize(uint64_t& size) const {
  size = 0;
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  struct stat info;
  if (fstat(m_fd, &info) != 0) return LastError();
  size = static_cast<uint64_t>(info.st_size);
  return kErrorSuccess;
}

uint32_t File::SetEndOfFile() {
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  if ((m_access & kFileWrite) == 0) return SetLastError(kErrorAccessDenied);
  if (m_position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
    return SetLastError(kErrorInvalidParameter);
  }
  if (ftruncate(m_fd, static_cast<off_t>(m_position)) != 0) return LastError();
  return kErrorSuccess;
}

uint32_t File::Flush() {
  if (m_fd < 0) return SetLastError(kErrorInvalidHandle);
  if ((m_access & kFileWrite) == 0) return SetLastError(kErrorAccessDenied);
  if (fsync(m_fd) != 0) return LastError();
  return kErrorSuccess;
}

}  // namespace platform
