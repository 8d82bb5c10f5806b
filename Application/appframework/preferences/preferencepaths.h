#pragma once
// Slash-separated preference paths.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace appframework {
class IEclipsePreferences;
}

namespace appframework::internal {

// The parent's path, a slash and the name; a slash and the name under "/".
std::u16string JoinPath(const std::u16string& parentPath, const std::u16string& name);
// The text after the last slash; empty for an empty path or one ending in a slash.
std::u16string LastSegment(const std::u16string& path);
// Cuts at every slash: a leading slash gives an empty first segment, a
// trailing slash no empty last one, the empty path no segment.
std::vector<std::u16string> SplitPath(const std::u16string& path);
// A key holding a slash split at its last slash into (node path, inner key).
std::optional<std::pair<std::u16string, std::u16string>> SplitKey(const std::u16string& key);
// Follows Parent until a node without parent.
IEclipsePreferences* FindRoot(IEclipsePreferences* node);
// For an absolute path below nodePath, the part after nodePath and its slash;
// none when the path is not below.
std::optional<std::u16string> RelativeBelow(const std::u16string& nodePath,
                                            const std::u16string& path);

}  // namespace appframework::internal
