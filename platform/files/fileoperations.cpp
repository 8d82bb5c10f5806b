/*
 * Copies, moves, deletes and creates files by path, and reads their times, on top of POSIX calls
 * while answering with Windows error numbers. Paths go through ResolvePath before they reach the
 * system. Since unlink and rename know nothing of the share modes that File keeps, the moving and
 * deleting functions first probe a regular file by opening it for deletion. A move to another file
 * system falls back on a copy followed by a delete, built from the same public functions.
 */
#include "platform/files/fileoperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/filesystem.h"
#include "platform/internal/fileerrors.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

constexpr uint32_t kCopyChunk = 1u << 20;

// kErrorSharingViolation when another handle holds the file without
// sharing deletion; 0 otherwise, also when the file cannot be opened to ask
// (whatever stops the operation itself is reported by it).
uint32_t CheckDeletionShared(std::u16string_view path) {
  // The probe shares everything, so the one conflict it can meet is a handle that does not share
  // deletion. It is gone on return, so the answer holds for that moment and reserves nothing.
  FileOpenOptions options;
  options.access = kFileDelete;
  options.share = kFileRead | kFileWrite | kFileDelete;
  options.creation = FileCreation::kOpenExisting;
  File probe;
  return File::Open(path, options, probe) == kErrorSharingViolation ? kErrorSharingViolation
                                                                    : kErrorSuccess;
}

// Read comes up short only at the end of the file, so a count of 0 ends the loop: 2.5 MiB takes
// reads of 1, 1 and 0.5 MiB, then an empty one. An empty source succeeds with nothing written.
uint32_t CopyBytes(File& in, File& out) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    uint32_t read = 0;
    if (const uint32_t error = in.Read(buffer.data(), kCopyChunk, read)) return error;
    if (read == 0) return kErrorSuccess;
    uint32_t written = 0;
    // Write returns 0 only when every byte went out, so written needs no check.
    if (const uint32_t error = out.Write(buffer.data(), read, written)) return error;
  }
}

// A file's move to another file system: a copy that replaces nothing, then
// the removal of the source. Should the source stay, so does nothing else.
uint32_t MoveByCopy(std::u16string_view source, std::u16string_view destination) {
  if (const uint32_t error = CopyFile(source, destination, true)) {
    // The copy's error for an existing destination becomes the one MoveFile gives when its rename
    // finds one.
    return error == kErrorFileExists ? SetLastErrorFromErrno(EEXIST, kErrorAlreadyExists) : error;
  }
  if (const uint32_t error = DeleteFile(source)) {
    unlink(ResolvePath(destination).c_str());
    return error;
  }
  return kErrorSuccess;
}

}  // namespace

uint32_t CopyFile(std::u16string_view source, std::u16string_view destination, bool failIfExists) {
  FileOpenOptions readOptions;
  readOptions.access = kFileRead;
  // Writing is not shared, so no handle of this layer can change the source during the copy.
  // Copying a file onto itself is thereby refused when the destination is opened, before anything
  // is emptied.
  readOptions.share = kFileRead | kFileDelete;
  readOptions.creation = FileCreation::kOpenExisting;
  File in;
  if (const uint32_t error = File::Open(source, readOptions, in)) return error;

  FileOpenOptions writeOptions;
  writeOptions.access = kFileWrite;
  writeOptions.share = 0;
  writeOptions.creation = failIfExists ? FileCreation::kCreateNew : FileCreation::kCreateAlways;
  File out;
  if (const uint32_t error = File::Open(destination, writeOptions, out)) return error;
  const std::string nativeDestination = ResolvePath(destination);

  // A partial copy is not left behind. With failIfExists false this also removes a file that was
  // there before, whose old content went when it was opened.
  if (const uint32_t error = CopyBytes(in, out)) {
    out.Close();
    unlink(nativeDestination.c_str());
    return error;
  }
  out.Close();

  // Like Windows' copy, the destination takes the source's attributes and
  // last write time; a file system that keeps neither still has the bytes.
  struct stat info;
  if (stat(ResolvePath(source).c_str(), &info) == 0) {
    // Only the permission bits are taken; set-user-ID, set-group-ID and sticky bits are dropped.
    chmod(nativeDestination.c_str(), info.st_mode & 0777);
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the last
    // write time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    utimensat(AT_FDCWD, nativeDestination.c_str(), times, 0);
  }
  return kErrorSuccess;
}

uint32_t MoveFile(std::u16string_view source, std::u16string_view destination) {
  const std::string nativeSource = ResolvePath(source);
  const std::string nativeDestination = ResolvePath(destination);
  if (nativeSource.empty() || nativeDestination.empty()) return SetLastError(kErrorPathNotFound);
  struct stat info;
  // lstat looks at a link itself, as rename does, so a link whose target is missing can still be
  // moved.
  if (lstat(nativeSource.c_str(), &info) != 0) return internal::ErrorOfFailedCall(nativeSource);
  if (S_ISREG(info.st_mode)) {
    if (const uint32_t error = CheckDeletionShared(source)) return error;
  }

  // RENAME_NOREPLACE makes the look and the rename one step, so a destination that appears in the
  // meantime is not overwritten.
  if (renameat2(AT_FDCWD, nativeSource.c_str(), AT_FDCWD, nativeDestination.c_str(),
                RENAME_NOREPLACE) == 0) {
    return kErrorSuccess;
  }
  switch (errno) {
    case EEXIST:
      return SetLastErrorFromErrno(errno, kErrorAlreadyExists);
    case EXDEV:
      // The copying fallback handles a single file, not a tree, so a folder is refused here.
      if (S_ISDIR(info.st_mode)) return SetLastErrorFromErrno(errno, kErrorNotSameDevice);
      return MoveByCopy(source, destination);
    case EINVAL:
    case ENOSYS: {
      // A file system that cannot rename without replacing: look, then
      // rename. Moving a folder into itself fails here again.
      struct stat existing;
      if (lstat(nativeDestination.c_str(), &existing) == 0) {
        return SetLastErrorFromErrno(EEXIST, kErrorAlreadyExists);
      }
      if (rename(nativeSource.c_str(), nativeDestination.c_str()) == 0) return kErrorSuccess;
      return internal::ErrorOfFailedCall(nativeDestination);
    }
    default:
      return internal::ErrorOfFailedCall(nativeDestination);
  }
}

uint32_t MoveFileReplacing(std::u16string_view source, std::u16string_view destination) {
  const std::string nativeSource = ResolvePath(source);
  const std::string nativeDestination = ResolvePath(destination);
  if (nativeSource.empty() || nativeDestination.empty()) return SetLastError(kErrorPathNotFound);
  struct stat info;
  if (lstat(nativeSource.c_str(), &info) != 0) return internal::ErrorOfFailedCall(nativeSource);
  if (!S_ISREG(info.st_mode)) return SetLastError(kErrorAccessDenied);
  if (const uint32_t error = CheckDeletionShared(source)) return error;

  struct stat replaced;
  if (lstat(nativeDestination.c_str(), &replaced) == 0) {
    // A destination with no write bit at all counts as read-only: 0444 & 0222 is 0 and is refused,
    // 0644 & 0222 is 0200 and passes.
    if (S_ISDIR(replaced.st_mode) || (replaced.st_mode & 0222) == 0) {
      return SetLastError(kErrorAccessDenied);
    }
    if (S_ISREG(replaced.st_mode)) {
      if (const uint32_t error = CheckDeletionShared(destination)) return error;
      // Whoever could read the old file can read the new one; a file system
      // that keeps no permissions still takes the rename.
      chmod(nativeSource.c_str(), replaced.st_mode & 07777);
    }
  }
  // rename swaps the name in one step: whoever opens the destination finds either the old file or
  // the new one.
  if (rename(nativeSource.c_str(), nativeDestination.c_str()) == 0) return kErrorSuccess;
  if (errno == EXDEV) return SetLastErrorFromErrno(errno, kErrorNotSameDevice);
  return internal::ErrorOfFailedCall(nativeDestination);
}

uint32_t DeleteFile(std::u16string_view path) {
  const std::string native = ResolvePath(path);
  if (native.empty()) return SetLastError(kErrorPathNotFound);
  struct stat info;
  if (lstat(native.c_str(), &info) != 0) return internal::ErrorOfFailedCall(native);
  if (S_ISDIR(info.st_mode)) return SetLastError(kErrorAccessDenied);
  if (S_ISREG(info.st_mode)) {
    if (const uint32_t error = CheckDeletionShared(path)) return error;
  }
  if (unlink(native.c_str()) != 0) return internal::ErrorOfFailedCall(native);
  return kErrorSuccess;
}

uint32_t CreateUniqueFile(std::u16string_view folder, std::u16string_view prefix,
                          std::u16string& name) {
  name.clear();
  // The length is given because the set ends in a NUL, which would otherwise end the view early. A
  // separator in the prefix would put the file in another folder.
  if (prefix.find_first_of(std::u16string_view(u"/\\\0", 3)) != std::u16string_view::npos) {
    return SetLastError(kErrorInvalidName);
  }
  std::string path = ResolvePath(folder);
  if (path.empty()) return SetLastError(kErrorPathNotFound);
  if (path.back() != '/') path += '/';
  // For folder /tmp and prefix ab, nameStart is 5 and the template /tmp/abXXXXXX.tmp, so the name
  // returned is the 12 characters after the folder.
  const std::size_t nameStart = path.size();
  constexpr std::string_view kSuffix = ".tmp";
  path += ToUtf8(prefix);
  path += "XXXXXX";
  path += kSuffix;
  // mkstemps fills in the six X in place and creates the file, which stays behind empty to hold
  // the name.
  const int fd = mkstemps(path.data(), static_cast<int>(kSuffix.size()));
  if (fd < 0) {
    return errno == ENOENT ? SetLastErrorFromErrno(errno, kErrorPathNotFound)
                           : SetLastErrorFromErrno(errno);
  }
  close(fd);
  name = FromUtf8(std::string_view(path).substr(nameStart));
  return kErrorSuccess;
}

uint32_t GetFileTimes(std::u16string_view path, FileTimes& times) {
  times = FileTimes();
  const std::string native = ResolvePath(path);
  if (native.empty()) return SetLastError(kErrorPathNotFound);
  struct statx info;
  if (statx(AT_FDCWD, native.c_str(), AT_STATX_SYNC_AS_STAT,
            STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0) {
    return internal::ErrorOfFailedCall(native);
  }
  const auto fileTime = [](const struct statx_timestamp& t) {
    return FileTimeFromUnixTime(t.tv_sec, t.tv_nsec);
  };
  times.lastAccess = fileTime(info.stx_atime);
  times.lastWrite = fileTime(info.stx_mtime);
  // The mask tells which fields were really filled in; not every file system records a creation
  // time.
  if ((info.stx_mask & STATX_BTIME) != 0) {
    times.creation = fileTime(info.stx_btime);
  } else {
    // The earlier of the two stands in. Written at 100 and its mode changed at 200 gives 100; a
    // write time set ahead to 300 at 200 gives 200.
    const uint64_t changed = fileTime(info.stx_ctime);
    times.creation = changed < times.lastWrite ? changed : times.lastWrite;
  }
  return kErrorSuccess;
}

// An empty path, a missing file and a folder are answers, not errors: they return success with the
// stamp as reset. Links are followed, so the stamp is that of the target.
uint32_t GetFileStamp(std::u16string_view path, FileStamp& stamp) {
  stamp = FileStamp();
  const std::string native = ResolvePath(path);
  if (native.empty()) return kErrorSuccess;
  struct stat info;
  if (stat(native.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kErrorSuccess;
    return internal::ErrorOfFailedCall(native);
  }
  if (S_ISDIR(info.st_mode)) return kErrorSuccess;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.lastWrite =
      FileTimeFromUnixTime(info.st_mtim.tv_sec, static_cast<uint32_t>(info.st_mtim.tv_nsec));
  // File times count in units of 100 ns; this keeps the rest, so that two writes within one unit
  // still differ. For 123456789 ns it is 89.
  stamp.lastWriteNanoseconds = static_cast<uint32_t>(info.st_mtim.tv_nsec % 100);
  return kErrorSuccess;
}

}  // namespace platform
