/*
 * Cuts Windows-form path text into parts, joins it again and tests it. SplitPath does the basic
 * cut and knows only drives; GetRoot and GetDirectory take the host off a UNC path themselves, so
 * later code should get roots and directories through them. Combine is the joining counterpart,
 * and GetFolder, GetPathWithoutRoot and GetUniversalPath are built from these pieces. The validity
 * tests judge what is left after the root, while the two free functions at the end deal only with
 * length and the long-path prefix.
 */
#include "sgutil/files/path.h"

#include <algorithm>
#include <optional>

#include "platform/files/filesystem.h"

namespace sgutil {

namespace {

constexpr std::u16string_view kLongPathPrefix = u"\\\\?\\";
constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxLongPath = 32767;

bool IsControl(char16_t c) { return c >= 0x0001 && c <= 0x001F; }

bool HoldsControlOrAnyOf(std::u16string_view text, std::u16string_view characters) {
  return std::any_of(text.begin(), text.end(), [&](char16_t c) {
    return IsControl(c) || characters.find(c) != std::u16string_view::npos;
  });
}

// The position of the backslash that ends the host of a UNC path, or npos.
std::size_t UncHostEnd(const std::u16string& path) { return path.find(u'\\', 2); }

// The directory part after the root, without the trailing separator and a
// leading backslash: the text whose backslashes separate the folder names.
// Null when the directory part has no folder name.
std::optional<std::u16string> FolderNames(const std::u16string& path) {
  // For C:\a\b\f.txt GetDirectory gives \a\b\, which is cut down to a\b.
  std::u16string directory = CPath::GetDirectory(path);
  // A lone backslash, as from C:\f.txt, must stop here: cut down to an empty text it would still
  // count as one folder in GetDirectoryCount.
  if (directory.empty() || directory == u"\\") return std::nullopt;
  if (directory.front() == u'\\') directory.erase(0, 1);
  if (!directory.empty() && directory.back() == u'\\') directory.pop_back();
  return directory;
}

}  // namespace

CPathTooLongException::CPathTooLongException(const std::u16string& path,
                                             const std::u16string& sourceFile, int32_t line)
    : CPathLogicException(path + u" is too long.", sourceFile, line), m_path(path) {}

// The four parts put together give the path back. No output may be the path string itself, since
// the path is still read after the first output is written.
void CPath::SplitPath(const std::u16string& path, std::u16string* drive, std::u16string* directory,
                      std::u16string* fileTitle, std::u16string* extension) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == u':') start = 2;
  std::size_t nameStart = start;
  std::size_t lastDot = std::u16string::npos;
  for (std::size_t i = start; i < path.size(); ++i) {
    if (path[i] == u'\\' || path[i] == u'/') nameStart = i + 1;
    if (path[i] == u'.') lastDot = i;
  }
  // A dot before the name belongs to a folder: in C:\dir.d\name the last dot is at 6 and the name
  // starts at 9, so there is no extension. A name such as .txt is all extension with an empty
  // title.
  const bool hasExtension = lastDot != std::u16string::npos && lastDot >= nameStart;
  const std::size_t titleEnd = hasExtension ? lastDot : path.size();
  if (drive) *drive = path.substr(0, start);
  if (directory) *directory = path.substr(start, nameStart - start);
  if (fileTitle) *fileTitle = path.substr(nameStart, titleEnd - nameStart);
  if (extension) *extension = path.substr(titleEnd);
}

std::u16string CPath::GetRoot(const std::u16string& path) {
  if (IsUNC(path)) {
    const std::size_t hostEnd = UncHostEnd(path);
    // The host ends before the backslash, so \\server\share\x has the root \\server, and the share
    // counts as the first folder.
    return hostEnd == std::u16string::npos ? std::u16string() : path.substr(0, hostEnd);
  }
  std::u16string drive;
  SplitPath(path, &drive, nullptr, nullptr, nullptr);
  return drive;
}

std::u16string CPath::GetDirectory(const std::u16string& path) {
  std::u16string directory;
  if (IsUNC(path)) {
    const std::size_t hostEnd = UncHostEnd(path);
    if (hostEnd == std::u16string::npos) return directory;
    // The text handed on keeps the backslash after the host: \share\x gives the directory \share\.
    SplitPath(path.substr(hostEnd), nullptr, &directory, nullptr, nullptr);
  } else {
    SplitPath(path, nullptr, &directory, nullptr, nullptr);
  }
  return directory;
}

std::u16string CPath::GetFileTitle(const std::u16string& path) {
  std::u16string title;
  SplitPath(path, nullptr, nullptr, &title, nullptr);
  return title;
}

std::u16string CPath::GetExtension(const std::u16string& path) {
  std::u16string extension;
  SplitPath(path, nullptr, nullptr, nullptr, &extension);
  return extension;
}

std::u16string CPath::GetFileName(const std::u16string& path) {
  std::u16string title;
  std::u16string extension;
  SplitPath(path, nullptr, nullptr, &title, &extension);
  return title + extension;
}

std::u16string CPath::GetFolder(const std::u16string& path) {
  return Combine(GetRoot(path), GetDirectory(path));
}

std::u16string CPath::GetPathWithoutRoot(const std::u16string& path) {
  return Combine(GetDirectory(path), GetFileName(path));
}

std::u16string CPath::GetLastSegment(const std::u16string& path) {
  const std::size_t end = path.find_last_not_of(u'\\');
  if (end == std::u16string::npos) return std::u16string();
  const std::size_t slash = path.rfind(u'\\', end);
  const std::size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  return path.substr(start, end + 1 - start);
}

int CPath::GetDirectoryCount(const std::u16string& path) {
  const std::optional<std::u16string> names = FolderNames(path);
  if (!names) return 0;
  return 1 + static_cast<int>(std::count(names->begin(), names->end(), u'\\'));
}

std::u16string CPath::GetDirectoryAt(const std::u16string& path, unsigned n) {
  const std::optional<std::u16string> names = FolderNames(path);
  // Without the test for 0 the loop below would not run and the first folder would be returned.
  if (!names || n == 0) return std::u16string();
  std::size_t start = 0;
  for (unsigned i = 1; i < n; ++i) {
    // Each round moves start past one more backslash: for a\b and n = 2 it goes from 0 to 2.
    // Running out of backslashes means n is beyond the count.
    start = names->find(u'\\', start);
    if (start == std::u16string::npos) return std::u16string();
    ++start;
  }
  const std::size_t end = names->find(u'\\', start);
  return names->substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

std::u16string CPath::Combine(const std::u16string& folder, const std::u16string& name) {
  if (name.empty()) return folder;
  if (folder.empty()) return name;
  std::u16string result = folder;
  if (result.back() != u'\\') result += u'\\';
  // Just one leading backslash is dropped, so C: joined with \a or with a gives C:\a.
  result.append(name, name.front() == u'\\' ? 1 : 0);
  return result;
}

bool CPath::IsRelative(const std::u16string& path) {
  if (path.size() < 2) return true;
  return path[0] != u'\\' && path[1] != u':';
}

bool CPath::IsUNC(const std::u16string& path) {
  return path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\';
}

bool CPath::IsRoot(const std::u16string& path) {
  if (path == u"\\") return true;
  if (path.size() == 3 && path[1] == u':' && path[2] == u'\\') return true;
  if (path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\') {
    return path.find(u'\\', 2) == path.size() - 1;
  }
  return false;
}

bool CPath::HasTrailingBackslash(const std::u16string& path) {
  return !path.empty() && path.back() == u'\\';
}

bool CPath::ContainsAnyOf(const std::u16string& text, std::u16string_view characters) {
  return text.find_first_of(characters) != std::u16string::npos;
}

bool CPath::IsValidPath(const std::u16string& path) {
  if (path.empty() || path.size() > kMaxPath) return false;
  // The root has to come off first, because the colon of a drive is itself an invalid character.
  const std::u16string_view rest = std::u16string_view(path).substr(GetRoot(path).size());
  return !HoldsControlOrAnyOf(rest, s_invalidCharacters);
}

bool CPath::IsValidFileName(const std::u16string& name) {
  if (name.empty() || name.size() > kMaxPath) return false;
  if (!GetRoot(name).empty() || !GetDirectory(name).empty()) return false;
  if (name.find_first_not_of(u'.') == std::u16string::npos) return false;
  // The returned string lives until the end of this statement, as the view made of it needs; a
  // view stored beforehand would dangle.
  return !HoldsControlOrAnyOf(name, GetInvalidFileNameChars());
}

bool CPath::IsNetworkPath(const std::u16string& path) {
  if (path.empty()) return false;
  if (IsUNC(path)) return true;
  // A POSIX absolute path names a folder of its own, though the Windows
  // rules call it relative.
  if (path.front() == u'/') return platform::IsOnNetworkFileSystem(platform::ToNativePath(path));
  if (IsRelative(path)) return platform::IsOnNetworkFileSystem(std::string());
  const std::u16string root = GetRoot(path);
  // A path such as \a gets this far without a drive or host, and is answered without asking the
  // file system.
  if (root.empty()) return false;
  return platform::IsOnNetworkFileSystem(platform::ToNativePath(root + u"\\"));
}

bool CPath::IsSamePath(const std::u16string& first, const std::u16string& second) {
  // The comparison is of text: GetUniversalPath does not resolve ".." segments.
  return platform::FileNamesEqual(GetUniversalPath(first), GetUniversalPath(second));
}

std::u16string CPath::MakeValidFileName(const std::u16string& name,
                                        const std::u16string& replacement) {
  std::u16string result;
  result.reserve(name.size());
  for (char16_t c : name) {
    if (c == 0x200B) continue;  // zero-width space
    result += (c == 0x00A0 || (c >= 0x2000 && c <= 0x200A)) ? u' ' : c;
  }
  // A name that needed only its spaces changed returns here, so the replacement is not used.
  if (IsValidFileName(result)) return result;
  for (char16_t invalid : GetInvalidFileNameChars()) {
    // The search goes on after the inserted replacement, so that one holding
    // the character itself cannot make the loop run forever.
    for (std::size_t pos = result.find(invalid); pos != std::u16string::npos;
         pos = result.find(invalid, pos + replacement.size())) {
      // With an empty replacement the character is deleted and the search resumes at the same
      // position, so a//b becomes ab.
      result.replace(pos, 1, replacement);
    }
  }
  return result;
}

std::u16string CPath::GetInvalidFileNameChars() {
  return std::u16string(s_invalidCharacters) + u'\\';
}

std::u16string CPath::GetShellFileTitle(const std::u16string& path) {
  // The colon separates too, so C:f.txt gives f.txt.
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::u16string name = separator == std::u16string::npos ? path : path.substr(separator + 1);
  return IsValidFileName(name) ? name : std::u16string();
}

std::u16string CPath::GetUniversalPath(const std::u16string& path) {
  return Combine(GetRoot(path), GetPathWithoutRoot(path));
}

void ValidatePathLength(const std::u16string& path) {
  const bool prefixed = path.starts_with(kLongPathPrefix);
  if (path.size() <= kMaxPath || (prefixed && path.size() <= kMaxLongPath)) return;
  SG_THROW(CPathTooLongException, path);
}

std::u16string MakeLongPath(const std::u16string& path) {
  // A path that already has the prefix is returned whatever its length; ValidatePathLength is the
  // one that checks it.
  if (path.size() <= kMaxPath || path.starts_with(kLongPathPrefix)) return path;
  std::u16string prefixed = std::u16string(kLongPathPrefix) + path;
  // The four characters of the prefix count, so the longest path that can still be prefixed has
  // 32763 characters.
  if (prefixed.size() > kMaxLongPath) SG_THROW(CPathTooLongException, prefixed);
  return prefixed;
}

}  // namespace sgutil
