#pragma once
// Folders and the Windows view of their entries: file attributes, folder
// creation and directory searches with Windows wildcard patterns. Paths are
// Windows or POSIX paths, matched to the disk with ResolvePath. Failures are
// Windows error numbers (platform/system/errors.h), 0 on success.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Windows file attribute bits. A Linux file shows:
// - kAttributeDirectory for a folder (a symbolic link counts as what it
//   points to);
// - kAttributeReadOnly for a file that not even its owner may write;
// - kAttributeHidden for a name that starts with a dot ("." and ".."
//   excepted);
// - kAttributeArchive for everything that is not a folder, as Windows marks
//   files it has written;
// - kAttributeNormal when no other bit is set.
// System and temporary files do not exist here.
inline constexpr uint32_t kAttributeReadOnly = 0x1;
inline constexpr uint32_t kAttributeHidden = 0x2;
inline constexpr uint32_t kAttributeSystem = 0x4;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;
inline constexpr uint32_t kAttributeNormal = 0x80;
inline constexpr uint32_t kAttributeTemporary = 0x100;
// What a failed attribute query gives (INVALID_FILE_ATTRIBUTES).
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// The attributes of the file or folder the path names; kInvalidFileAttributes
// and the error (kErrorFileNotFound, kErrorPathNotFound when a folder on the
// way is missing) when it cannot be asked.
uint32_t GetFileAttributes(std::u16string_view path, uint32_t& attributes);

// Makes one folder (its parent must exist). kErrorAlreadyExists when the name
// is taken, by a folder or a file; kErrorPathNotFound for a missing parent or
// an empty path.
uint32_t CreateDirectory(std::u16string_view path);

// One entry found by a directory search (WIN32_FIND_DATA without the times).
struct FindData {
  uint32_t attributes = 0;
  uint64_t size = 0;  // 0 for a folder
  std::u16string name;
  // The 8.3 name; always empty, as Linux file systems keep none.
  std::u16string alternateName;
};

// A search of one folder for the entries whose names match a pattern, the
// FindFirstFile / FindNextFile pair. The entries are read when the search
// starts and come in Windows' NTFS order: "." and ".." first (a folder's own
// entries; the root has none), then by upper-case name. A search is used by
// one thread at a time.
class DirectorySearch {
 public:
  DirectorySearch() = default;
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Starts a search for a path ending in a pattern ("C:\Lib\*.pub"): the
  // folder before the last separator (the current folder when there is
  // none) and the pattern after it, whose names are compared ignoring case
  // with the Windows wildcards: "*" any run of characters, "?" one character
  // other than a dot (none at the end of the name or before a dot), a dot
  // before a wildcard also matching the end of the name, and "*.*" every
  // name, with or without a dot. On
  // success data holds the first entry. Errors: kErrorFileNotFound when
  // nothing matches (an empty pattern included), kErrorPathNotFound when the
  // folder is missing or is a file, kErrorAccessDenied when it cannot be
  // read, kErrorInvalidName for a pattern holding a control character, "|"
  // or ":". A search started before is dropped first.
  uint32_t Start(std::u16string_view searchPath, FindData& data);

  // The next entry into data; kErrorNoMoreFiles after the last one.
  uint32_t Next(FindData& data);

  // Drops the entries; Next then answers kErrorNoMoreFiles.
  void Close();

 private:
  std::vector<FindData> m_entries;
  std::size_t m_next = 0;
};

// Whether a file name matches a search pattern, with the wildcards and the
// case rule of DirectorySearch::Start.
bool MatchesSearchPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace platform
