/*
 * Shows files and folders on disk as Windows would: attributes derived from their status, folder
 * creation and pattern searches. DirectorySearch::Start does all the disk work of a search,
 * reading, filtering and sorting the folder into m_entries. Next only hands out copies by m_next,
 * so later changes on disk do not appear in a running search.
 */
#include "platform/files/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/files/filesystem.h"
#include "platform/internal/casefold.h"
#include "platform/internal/fileerrors.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

uint32_t AttributesOf(const struct stat& info, std::string_view name) {
  uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kAttributeDirectory;
  } else {
    attributes |= kAttributeArchive;
    // One write bit of owner, group or others is enough to avoid read-only: mode 0444 sets it,
    // 0464 does not. Folders never get it.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
  }
  if (!name.empty() && name.front() == '.' && !IsDotEntry(name)) attributes |= kAttributeHidden;
  return attributes == 0 ? kAttributeNormal : attributes;
}

// The status of a directory entry as Windows sees it: a symbolic link as
// what it points to, a dangling one as the link itself.
bool StatEntry(int folder, const char* name, struct stat& info) {
  return fstatat(folder, name, &info, 0) == 0 ||
         fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Trailing slashes are dropped first, so "/a/.b/" gives ".b" and is still seen as hidden. The root
// gives an empty name, which AttributesOf allows for.
std::string_view LastComponent(std::string_view nativePath) {
  while (nativePath.size() > 1 && nativePath.back() == '/') nativePath.remove_suffix(1);
  const std::size_t slash = nativePath.find_last_of('/');
  return slash == std::string_view::npos ? nativePath : nativePath.substr(slash + 1);
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsInvalidPatternCharacter(char16_t c) { return c < 0x20 || c == u'|' || c == u':'; }

// Sorts like NTFS: the dot entries first, then by upper-case name; names
// equal but for case keep a fixed order by their own units.
bool ComesBefore(const FindData& a, const FindData& b) {
  const bool aDot = a.name == u"." || a.name == u"..";
  const bool bDot = b.name == u"." || b.name == u"..";
  if (aDot != bDot) return aDot;
  const std::u16string aUpper = internal::UpperCaseUnits(a.name);
  const std::u16string bUpper = internal::UpperCaseUnits(b.name);
  if (aUpper != bUpper) return aUpper < bUpper;
  return a.name < b.name;
}

}  // namespace

uint32_t GetFileAttributes(std::u16string_view path, uint32_t& attributes) {
  attributes = kInvalidFileAttributes;
  const std::string native = ResolvePath(path);
  if (native.empty()) return SetLastError(kErrorPathNotFound);
  struct stat info;
  // lstat is asked only after stat fails, so that a dangling link still gets attributes, those of
  // the link itself.
  if (stat(native.c_str(), &info) != 0 && lstat(native.c_str(), &info) != 0) {
    return internal::ErrorOfFailedCall(native);
  }
  attributes = AttributesOf(info, LastComponent(native));
  return kErrorSuccess;
}

uint32_t CreateDirectory(std::u16string_view path) {
  const std::string native = ResolvePath(path);
  if (native.empty()) return SetLastError(kErrorPathNotFound);
  // The process's umask takes its bits away from this mode.
  if (mkdir(native.c_str(), 0777) == 0) return kErrorSuccess;
  if (errno == EEXIST) return SetLastErrorFromErrno(errno, kErrorAlreadyExists);
  return internal::ErrorOfFailedCall(native);
}

bool MatchesSearchPattern(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*" || pattern == u"*") return true;
  // reachable[j]: the pattern from the current position on matches the name
  // from j on. Filled from the end of the pattern backwards; quadratic in
  // the worst case, which names of at most a few hundred units allow.
  const std::size_t n = name.size();
  std::vector<char> reachable(n + 1, 0);
  // An exhausted pattern matches only at the end of the name.
  reachable[n] = 1;
  std::vector<char> previous(n + 1);
  for (std::size_t i = pattern.size(); i-- > 0;) {
    // previous now holds the row for i + 1; the stale values in reachable are overwritten below.
    previous.swap(reachable);
    const char16_t p = pattern[i];
    const bool dotBeforeWildcard =
        p == u'.' && i + 1 < pattern.size() && (pattern[i + 1] == u'*' || pattern[i + 1] == u'?');
    // j has to run downwards, because "*" reads reachable[j + 1] of this same row.
    for (std::size_t j = n + 1; j-- > 0;) {
      const bool atEnd = j == n;
      bool match = false;
      if (p == u'*') {
        // The star either takes nothing more, or takes this character and stays in force.
        match = previous[j] || (!atEnd && reachable[j + 1]);
      } else if (p == u'?') {
        // At a dot or the end "?" takes no character, so "a?.txt" matches "a.txt".
        if (atEnd || name[j] == u'.') {
          match = previous[j];
        } else {
          match = previous[j + 1];
        }
      } else if (dotBeforeWildcard) {
        // With "a.*" and the name "a", the dot matches at the end without taking a character, and
        // the star then matches nothing.
        match = atEnd ? previous[j] : (name[j] == u'.' && previous[j + 1]);
      } else if (!atEnd) {
        match = internal::UpperCaseUnit(p) == internal::UpperCaseUnit(name[j]) && previous[j + 1];
      }
      reachable[j] = match ? 1 : 0;
    }
  }
  return reachable[0] != 0;
}

uint32_t DirectorySearch::Start(std::u16string_view searchPath, FindData& data) {
  // Dropping the old entries first means that Next after a failed Start answers kErrorNoMoreFiles,
  // not results of the earlier search.
  Close();
  searchPath = searchPath.substr(0, searchPath.find(u'\0'));
  std::size_t split = searchPath.size();
  while (split > 0 && !IsSeparator(searchPath[split - 1])) --split;
  // "C:*.pub" searches the drive's current folder, which is ours.
  if (split == 0 && searchPath.size() >= 2 && searchPath[1] == u':') split = 2;
  // The folder keeps its separator: "C:\Lib\*.pub" splits into "C:\Lib\" and "*.pub", and "\*.pub"
  // still names a root, not an empty path.
  const std::u16string_view folder = searchPath.substr(0, split);
  const std::u16string_view pattern = searchPath.substr(split);
  if (std::any_of(pattern.begin(), pattern.end(), IsInvalidPatternCharacter)) {
    return SetLastError(kErrorInvalidName);
  }

  std::string nativeFolder = ResolvePath(folder);
  if (nativeFolder.empty()) nativeFolder = ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(nativeFolder.c_str()), &closedir);
  if (!dir) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return missing ? SetLastErrorFromErrno(errno, kErrorPathNotFound)
                   : SetLastErrorFromErrno(errno);
  }
  // Tested only after the folder was opened, so that a missing folder is reported as such even
  // with an empty pattern.
  if (pattern.empty()) return SetLastError(kErrorFileNotFound);

  const bool isRoot = nativeFolder.find_first_not_of('/') == std::string::npos;
  std::vector<FindData> entries;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each pass because calls in the loop body may set it.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return SetLastErrorFromErrno(errno);
      break;
    }
    // This view points into the entry and must not be used after the next readdir.
    const std::string_view nativeName = entry->d_name;
    if (isRoot && IsDotEntry(nativeName)) continue;
    std::u16string name = FromUtf8(nativeName);
    if (!MatchesSearchPattern(pattern, name)) continue;
    struct stat info;
    if (!StatEntry(dirfd(dir.get()), entry->d_name, info)) continue;  // gone meanwhile
    FindData found;
    found.attributes = AttributesOf(info, nativeName);
    found.size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    found.name = std::move(name);
    entries.push_back(std::move(found));
  }
  if (entries.empty()) return SetLastError(kErrorFileNotFound);

  // m_entries is filled only once the whole folder was read, so an error midway leaves no partial
  // list.
  std::sort(entries.begin(), entries.end(), ComesBefore);
  m_entries = std::move(entries);
  m_next = 0;
  return Next(data);
}

uint32_t DirectorySearch::Next(FindData& data) {
  if (m_next >= m_entries.size()) return SetLastError(kErrorNoMoreFiles);
  data = m_entries[m_next++];
  return kErrorSuccess;
}

void DirectorySearch::Close() {
  m_entries.clear();
  m_next = 0;
}

}  // namespace platform
