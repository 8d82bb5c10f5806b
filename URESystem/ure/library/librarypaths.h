#pragma once
// The path helpers of library files: a configured file name is resolved
// against the folder it belongs to, then split into the data-access
// association under whose root it lies and the path below that root.
#include <string>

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

}  // namespace ure
