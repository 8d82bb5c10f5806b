/*
 * Turns stored Windows names into paths Linux can open and tells where such paths lie.
 * ToNativePath rewrites text alone; ResolvePath starts from its result and goes to the disk to
 * correct case, component by component. CanCreateIn and IsOnNetworkFileSystem take native paths
 * and climb towards the root or the current directory until an existing entry answers. Nothing is
 * cached, so an answer holds for the disk as it was during the call.
 */
#include "platform/files/filesystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/internal/casefold.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

// lstat does not follow a link, so a dangling symbolic link counts as existing. On false, errno
// still holds the cause, which ResolvePath reads straight afterwards.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out = folder;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// The entry of the folder whose name equals the wanted one but for case.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view wanted) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                          &closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (!internal::EqualIgnoringCaseUtf8(name, wanted)) continue;
    // readdir promises no order, so the whole folder is read and the smallest name kept: of Readme
    // and README it is README, whichever comes first.
    if (!best || name < *best) best = std::string(name);
  }
  return best;
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace

std::string ToNativePath(std::u16string_view path) {
  path = path.substr(0, path.find(u'\0'));
  std::u16string text;
  // The longer prefix is tested first because the shorter one matches it too: \\?\UNC\srv\x would
  // otherwise become the relative path UNC\srv\x.
  if (StartsWith(path, u"\\\\?\\UNC\\")) {
    text = u"\\\\" + std::u16string(path.substr(8));
  } else if (StartsWith(path, u"\\\\?\\")) {
    text = std::u16string(path.substr(4));
  } else {
    text = std::u16string(path);
  }
  const bool hasDrive =
      text.size() >= 2 && text[1] == u':' &&
      ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
  if (hasDrive) text.erase(0, 2);
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return ToUtf8(text);
}

std::u16string ToNativePathText(std::u16string_view path) { return FromUtf8(ToNativePath(path)); }

bool CanCreateIn(const std::string& nativeFolder) {
  std::string folder = nativeFolder.empty() ? std::string(".") : nativeFolder;
  for (;;) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
      // The nearest existing entry decides, and a plain file there means false. Making an entry
      // needs the right to write to the folder and to search it.
      return S_ISDIR(status.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    if (folder == "/" || folder == ".") return false;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
      folder = ".";
    } else {
      folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
  }
}

std::u16string FromNativePath(std::string_view nativePath) {
  std::u16string path = FromUtf8(nativePath);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

std::string ResolvePath(std::u16string_view path) {
  const std::string native = ToNativePath(path);
  if (native.empty() || Exists(native)) return native;

  const std::vector<std::string_view> components = SplitComponents(native);
  std::string resolved = native.front() == '/' ? "/" : "";
  std::size_t index = 0;
  for (; index < components.size(); ++index) {
    const std::string_view component = components[index];
    std::string candidate = Join(resolved, component);
    if (component == "." || component == ".." || Exists(candidate)) {
      resolved = std::move(candidate);
      continue;
    }
    // errno comes from the lstat in Exists, so no other call may come between. Only a missing name
    // leads to a search: with /data/Song.mp3 on disk, /Data/SONG.MP3 first finds data, then
    // Song.mp3 inside it.
    if (errno != ENOENT) break;
    const std::optional<std::string> onDisk = FindIgnoringCase(resolved, component);
    if (!onDisk) break;
    resolved = Join(resolved, *onDisk);
  }
  for (; index < components.size(); ++index) resolved = Join(resolved, components[index]);
  // Splitting dropped the trailing slash. resolved is not empty here, since a non-empty native
  // path starts with a slash or has a component.
  if (native.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

bool FileNamesEqual(std::u16string_view a, std::u16string_view b) {
  return internal::EqualIgnoringCase(a, b);
}

std::u16string FileNameKey(std::u16string_view name) { return internal::UpperCaseUnits(name); }

bool IsOnNetworkFileSystem(const std::string& nativePath) {
  // Magic numbers of the network file systems (linux/magic.h and the
  // file systems' own sources).
  constexpr int64_t kNetworkMagics[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x01021997,  // 9P
      0x00C36400,  // Ceph
  };
  std::string path = nativePath.empty() ? "." : nativePath;
  struct statfs info;
  while (statfs(path.c_str(), &info) != 0) {
    // ENOTDIR climbs as well: for a path below a plain file, the file itself is asked in the end.
    if ((errno != ENOENT && errno != ENOTDIR) || path == "." || path == "/") return false;
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
      path = ".";
    } else if (slash == 0) {
      path = "/";
    } else {
      path.erase(slash);
    }
  }
  // Where f_type is a signed 32-bit type, 0xFF534D42 would be negative and miss its table entry;
  // the step through uint32_t keeps it positive.
  const int64_t magic = static_cast<int64_t>(static_cast<uint32_t>(info.f_type));
  for (int64_t network : kNetworkMagics) {
    if (magic == network) return true;
  }
  return false;
}

}  // namespace platform
