#pragma once
// File names. The system's data name files in Windows form (backslashes, a
// drive, the long-path prefix), written on case-insensitive file systems;
// the program runs on Linux paths. Every file the system opens goes through
// ResolvePath, the one place where a stored name is matched to the disk.

#include <string>
#include <string_view>

namespace platform {

// The native (UTF-8, slash-separated) form of a Windows or POSIX path,
// without touching the disk:
// - the text ends at its first NUL, as a Windows path does;
// - the long-path prefix \\?\ is dropped, and \\?\UNC\server\... becomes
//   \\server\...;
// - a drive ("C:") is dropped, as the file system has a single root: C:\a
//   names /a and the drive-relative C:a names a;
// - every backslash becomes a slash (so \\server\share\x becomes
//   //server/share/x, which Linux reads as /server/share/x).
// A POSIX path comes back unchanged.
std::string ToNativePath(std::u16string_view path);
// The same as a text shown to the user: a path in a dialog or a message
// reads as the desktop's own programs write it.
std::u16string ToNativePathText(std::u16string_view path);

// The Windows form of a native path that the system hands up (a folder it
// found, the program's own path): UTF-16, every slash a backslash, so that
// the path operations above, which split folders at backslashes, see its
// folders; ToNativePath gives the native path back. A native name that holds
// a backslash cannot be told apart from a folder separator in this form.
std::u16string FromNativePath(std::string_view nativePath);

// Whether files can be made in the native folder or, while it does not
// exist yet, in the nearest folder above it that exists (which would hold
// it): false on a read-only file system or without write rights.
bool CanCreateIn(const std::string& nativeFolder);

// ToNativePath, then, when nothing exists under that exact name, each
// component is looked up in its folder ignoring case (Windows rules, see
// internal/casefold.h) and the name on disk is taken; among several entries
// that differ only in case the first in byte order wins. From the first
// component that is not found on, the rest is kept as given, so that a file
// about to be created gets the folder's name from disk and its own name as
// given. Never fails: an unreadable folder ends the lookup the same way.
std::string ResolvePath(std::u16string_view path);

// Whether two names are equal on a case-insensitive file system: equal but
// for case, with the Windows rule of internal/casefold.h.
bool FileNamesEqual(std::u16string_view a, std::u16string_view b);
// A key that is equal for two names exactly when FileNamesEqual is true, for
// finding a name among many without comparing it with each.
std::u16string FileNameKey(std::u16string_view name);

// Whether the file system that holds the native path is a network file
// system (NFS, SMB/CIFS, AFS, Coda, 9P, Ceph). A path that does not exist is
// answered for its nearest existing folder; an empty path for the current
// directory. False when nothing can be asked.
bool IsOnNetworkFileSystem(const std::string& nativePath);

}  // namespace platform
