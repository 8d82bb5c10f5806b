#pragma once
// Whole-file operations with Windows results: copy, move, delete, new
// uniquely named files and file times. Paths are Windows or POSIX paths,
// matched to the disk with ResolvePath. Failures are Windows error numbers
// (platform/system/errors.h), 0 on success; a missing file answers
// kErrorFileNotFound, a missing folder on its way kErrorPathNotFound.
//
// Share modes (platform/files/file.h) hold as on Windows: a file that another
// handle holds without sharing deletion can be neither deleted nor moved
// (kErrorSharingViolation), and copying reads the source as a handle that
// shares only reading and deletion.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Copies a file's bytes, permissions and last write time (CopyFile). With
// failIfExists an existing destination is left alone and kErrorFileExists
// returned; otherwise it is replaced. A folder as source or destination
// gives kErrorAccessDenied; a file copied onto itself kErrorSharingViolation.
// When the copy fails part way, the incomplete destination is removed.
uint32_t CopyFile(std::u16string_view source, std::u16string_view destination, bool failIfExists);

// Renames a file or folder (MoveFile). An existing destination is never
// replaced: kErrorAlreadyExists. A file moves to another file system by copy
// and delete; a folder cannot (kErrorNotSameDevice).
uint32_t MoveFile(std::u16string_view source, std::u16string_view destination);

// Renames a file over another in one step (MoveFileEx replacing an existing
// file), so that whoever opens the destination finds either the old file or
// the new one whole. The replaced file's permission bits carry over. Both
// files must allow deletion to every handle (else kErrorSharingViolation);
// a read-only destination (no write bit at all) or a folder on either side
// gives kErrorAccessDenied; both must lie on one file system
// (kErrorNotSameDevice).
uint32_t MoveFileReplacing(std::u16string_view source, std::u16string_view destination);

// Removes a file (DeleteFile); a folder gives kErrorAccessDenied.
uint32_t DeleteFile(std::u16string_view path);

// Creates a new, empty file, readable and writable by this user only, in the
// folder under a name no file there has: the prefix, six letters or digits
// and ".tmp". name receives the new file's name (without the folder).
// kErrorInvalidName for a prefix holding a separator or a NUL.
uint32_t CreateUniqueFile(std::u16string_view folder, std::u16string_view prefix,
                          std::u16string& name);

// Times of a file or folder as Windows file times (100-ns units since
// 1601-01-01 UTC). Where the file system keeps no creation time, the earlier
// of the last write and the last status change stands for it.
struct FileTimes {
  uint64_t creation = 0;
  uint64_t lastAccess = 0;
  uint64_t lastWrite = 0;
};
uint32_t GetFileTimes(std::u16string_view path, FileTimes& times);

// What tells one state of a file from another without reading it: its
// identity (another file renamed over the name has another), its size and
// its last write time to the nanosecond, as the file system keeps them. A
// file system's clock moves in ticks (a few milliseconds, on some file
// systems two seconds), so two writes within one tick can leave equal stamps.
struct FileStamp {
  bool exists = false;  // a file, not a folder, is found under the path
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  uint64_t lastWrite = 0;             // a file time, as in FileTimes
  uint32_t lastWriteNanoseconds = 0;  // below the file time's 100 ns
  bool operator==(const FileStamp&) const = default;
};
// A missing file or folder on the way, and a folder, give a stamp with
// exists false and kErrorSuccess; other failures their error.
uint32_t GetFileStamp(std::u16string_view path, FileStamp& stamp);

}  // namespace platform
