#pragma once
// Operations on paths in Windows form, as text: an optional root (a drive
// such as C: or a UNC host such as \\server), a directory part, a file title
// and an extension. Only the backslash separates directories where segments
// are counted or cut; splitting also accepts the forward slash. Comparisons
// are exact unless said otherwise. Nothing here touches the disk except
// IsNetworkPath. Every operation answers for any input and keeps no state;
// only ValidatePathLength and MakeLongPath throw.

#include <cstdint>
#include <string>
#include <string_view>

#include "sgutil/core/exception.h"

namespace sgutil {

// A path operation that failed; thrown with a text of its own.
SG_DECLARE_EXCEPTION(CPathLogicException, CLogicException);

// Carries the offending path, which callers read; its message is the path
// and " is too long.".
class CPathTooLongException : public CPathLogicException {
 public:
  CPathTooLongException(const std::u16string& path, const std::u16string& sourceFile, int32_t line);
  const std::u16string& GetPath() const { return m_path; }

 private:
  std::u16string m_path;
};

class CPath {
 public:
  CPath() = delete;

  // The characters no path may hold after its root: / : * ? " < > |
  static constexpr std::u16string_view s_invalidCharacters = u"/:*?\"<>|";

  // Drive (C: when the second character is a colon), directory (up to and
  // including the last slash or backslash), file title and extension (from
  // the last dot of the name, dot included). Null outputs are not written.
  static void SplitPath(const std::u16string& path, std::u16string* drive,
                        std::u16string* directory, std::u16string* fileTitle,
                        std::u16string* extension);
  // \\server of \\server\share\x (empty when no backslash follows the host);
  // otherwise the drive.
  static std::u16string GetRoot(const std::u16string& path);
  // The directory part without the root; a non-empty result ends with its
  // separator.
  static std::u16string GetDirectory(const std::u16string& path);
  static std::u16string GetFileTitle(const std::u16string& path);
  static std::u16string GetExtension(const std::u16string& path);
  static std::u16string GetFileName(const std::u16string& path);
  // Root and directory: the path without its file name.
  static std::u16string GetFolder(const std::u16string& path);
  static std::u16string GetPathWithoutRoot(const std::u16string& path);
  // The last backslash-separated segment, trailing backslashes ignored.
  static std::u16string GetLastSegment(const std::u16string& path);
  // The number of folder names in the directory part, and the n-th of them
  // counting from 1 (empty for 0 or beyond the count).
  static int GetDirectoryCount(const std::u16string& path);
  static std::u16string GetDirectoryAt(const std::u16string& path, unsigned n);

  // The folder, one backslash, and the name (without a leading backslash of
  // its own); the folder alone for an empty name, the name for an empty folder.
  static std::u16string Combine(const std::u16string& folder, const std::u16string& name);

  static bool IsRelative(const std::u16string& path);
  static bool IsUNC(const std::u16string& path);
  static bool IsRoot(const std::u16string& path);
  static bool HasTrailingBackslash(const std::u16string& path);
  static bool ContainsAnyOf(const std::u16string& text, std::u16string_view characters);
  // 1 to 260 characters, and no control or invalid character after the root.
  static bool IsValidPath(const std::u16string& path);
  // 1 to 260 characters, no root or directory, not dots alone, no control or
  // invalid file-name character.
  static bool IsValidFileName(const std::u16string& name);
  // Whether the path lies on a network file system: a UNC path always; a
  // relative one when the current directory does; a POSIX absolute path
  // (leading slash) or a drive path by the file system of the folder named.
  static bool IsNetworkPath(const std::u16string& path);
  // The universal forms of both are equal but for case.
  static bool IsSamePath(const std::u16string& first, const std::u16string& second);

  // Spaces of other widths become plain spaces, zero-width spaces go; a name
  // that is still not valid gets every invalid file-name character replaced.
  static std::u16string MakeValidFileName(const std::u16string& name,
                                          const std::u16string& replacement);
  // s_invalidCharacters followed by the backslash.
  static std::u16string GetInvalidFileNameChars();
  // The name under which a file manager shows the file: its whole file name;
  // empty when the path ends with a separator or the name is not valid.
  static std::u16string GetShellFileTitle(const std::u16string& path);
  // The path rebuilt from its root and the rest (there are no mapped network
  // drives to translate into UNC names here).
  static std::u16string GetUniversalPath(const std::u16string& path);
};

// Returns when the path is short enough for the file system: under 261
// characters, or under 32768 with the long-path prefix \\?\. Else throws
// CPathTooLongException for it.
void ValidatePathLength(const std::u16string& path);

// The path unchanged when under 261 characters or already prefixed; else
// with the prefix \\?\ in front. Throws CPathTooLongException for the
// prefixed path when that exceeds 32767 characters.
std::u16string MakeLongPath(const std::u16string& path);

}  // namespace sgutil
