#pragma once
// Whole-file operations with Windows results: copy, move, delete, new
// uniquely named files and file times. Paths are Windows or POSIX paths,
// matched to the disk with ResolvePath. Failures are Windows error numbers
// (platform/errors.h), 0 on success; a missing file answers
// kErrorFileNotFound, a missing folder on its way kErrorPathNotFound.
//
// Share modes (platform/file.h) hold as on Windows: a file that another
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

}  // namespace platform
