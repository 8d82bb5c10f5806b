#pragma once
// The path helpers of library files: a configured file name is resolved
// against the folder it belongs to, then split into the data-access
// association under whose root it lies and the path below that root.
#include <string>

namespace sgutil {
class CSession;
}

namespace ure {

// The base for an empty path, base\path for a relative one, the path itself
// for an absolute one.
std::u16string ResolvePath(const std::u16string& base, const std::u16string& path);

// "RESEARCH" and the path unchanged for an empty or relative path; for an
// absolute one, the association of the default session's redirector that
// holds it and the rest of the path ("FILE_SYSTEM" and the path when none
// does).
void MakeAssociationPath(const std::u16string& path, std::u16string& key,
                         std::u16string& relativePath);

// The file under the association as the user finds it on disk: its full
// native path; the path as given where the data access cannot serve it. For
// what is told to the user only; never throws.
std::u16string NativeFileName(sgutil::CSession* session, const std::u16string& key,
                              const std::u16string& path);

// A file the data access cannot serve, as it names the file and why
// ("<native path> is missing", "… cannot be read: it is a folder"), without
// a closing period; "<path> is missing" where its text does not name the
// file. Never throws.
std::u16string MissingFileText(sgutil::CSession* session, const std::u16string& key,
                               const std::u16string& path);

}  // namespace ure
