/*
 * These are string helpers for slash-separated paths, plus a climb from a node to its root, and
 * they keep no state between calls.
 */
#include "appframework/preferences/preferencepaths.h"

#include "appframework/preferences/ipreferences.h"

namespace appframework::internal {

std::u16string JoinPath(const std::u16string& parentPath, const std::u16string& name) {
  if (parentPath == u"/") return u"/" + name;
  return parentPath + u"/" + name;
}

std::u16string LastSegment(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::vector<std::u16string> SplitPath(const std::u16string& path) {
  std::vector<std::u16string> segments;
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = path.find(u'/', start);
    if (slash == std::u16string::npos) {
      segments.push_back(path.substr(start));
      break;
    }
    segments.push_back(path.substr(start, slash - start));
    // For "/a//b/" the segments are "", "a", "" and "b"; start then equals the size and the loop
    // ends without a last empty segment.
    start = slash + 1;
  }
  return segments;
}

std::optional<std::pair<std::u16string, std::u16string>> SplitKey(const std::u16string& key) {
  const size_t slash = key.rfind(u'/');
  if (slash == std::u16string::npos) return std::nullopt;
  // "a/b/c" gives ("a/b", "c"), and "/x" gives an empty path with "x".
  return std::make_pair(key.substr(0, slash), key.substr(slash + 1));
}

IEclipsePreferences* FindRoot(IEclipsePreferences* node) {
  while (IEclipsePreferences* parent = node->Parent()) node = parent;
  return node;
}

std::optional<std::u16string> RelativeBelow(const std::u16string& nodePath,
                                            const std::u16string& path) {
  // The closing slash keeps "/ab" from counting as below "/a". The path "/a" itself is shorter
  // than "/a/", so it gives none.
  const std::u16string prefix = nodePath == u"/" ? nodePath : nodePath + u"/";
  if (path.size() < prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  return path.substr(prefix.size());
}

}  // namespace appframework::internal
