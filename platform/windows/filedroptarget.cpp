/*
 * Records which object answers file drags over each top-level window, and turns a dragged
 * "text/uri-list" block into local paths. Registering and revoking change one process-wide table
 * under its mutex, then tell the display, when one is open, to start or stop accepting drops on
 * that window. Lookups go through the same mutex and clear out entries whose window is gone. The
 * parser shares no state with this: it cuts the block into lines, and each URI passes a scheme and
 * host check, percent decoding and a UTF-8 check before it becomes a path.
 */
#include "platform/windows/filedroptarget.h"

#include <map>
#include <mutex>

#include "platform/files/filesystem.h"
#include "platform/internal/display.h"
#include "platform/internal/utf8.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

std::mutex& TargetsLock() {
  static std::mutex lock;
  return lock;
}
std::map<WindowHandle, IFileDropTarget*>& Targets() {
  static std::map<WindowHandle, IFileDropTarget*> targets;
  return targets;
}

bool IsTopLevel(WindowHandle window) {
  return IsWindow(window) &&
         (static_cast<uint32_t>(GetWindowLongPtr(window, kGwlStyle)) & kWsChild) == 0;
}

// Gives -1 for a character that is no hex digit, which the caller tests before it combines two
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text is folded to lower case, and only A to Z, so the prefix must be passed in lower
// case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The local path a file URI names; empty for another URI, another host, a
// bad escape, a zero byte or a path that is not UTF-8.
std::u16string LocalPathOf(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file:")) return {};
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !StartsWithNoCase(host, "localhost")) return {};
    // The check before this compares only a prefix; the length of 9 makes it exact, so
    // "localhost.example" is refused.
    if (!host.empty() && host.size() != 9) return {};
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return {};
  // A query or a fragment is not part of a file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path.push_back(rest[i]);
      continue;
    }
    // An escape needs the percent sign and two digits, so a text ending in "%4" is refused before
    // the digits are read.
    if (rest.size() - i < 3) return {};
    const int high = HexValue(rest[i + 1]);
    const int low = HexValue(rest[i + 2]);
    if (high < 0 || low < 0) return {};
    // For "%41" this is 4 * 16 + 1 = 65, the letter A.
    path.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // Checked after decoding, because escapes such as "%00" or "%FF" only become a zero or malformed
  // byte there.
  for (size_t at = 0; at < path.size();) {
    const internal::Utf8Sequence sequence = internal::DecodeUtf8(path, at);
    if (!sequence.wellFormed || sequence.c == 0) return {};
    at += sequence.length;
  }
  return FromNativePath(path);
}

}  // namespace

bool RegisterFileDropTarget(WindowHandle topLevel, IFileDropTarget* target) {
  if (target == nullptr || !IsTopLevel(topLevel)) return false;
  {
    std::lock_guard<std::mutex> guard(TargetsLock());
    Targets()[topLevel] = target;
  }
  // Called after the guard's block has ended, so the table's mutex is not held while the display
  // works.
  if (internal::DisplayBackend* display = internal::Display())
    display->AcceptFileDrops(topLevel, true);
  return true;
}

void RevokeFileDropTarget(WindowHandle topLevel) {
  bool had = false;
  {
    std::lock_guard<std::mutex> guard(TargetsLock());
    had = Targets().erase(topLevel) != 0;
  }
  // A window that had no target leaves the display untouched.
  if (!had) return;
  if (internal::DisplayBackend* display = internal::Display())
    display->AcceptFileDrops(topLevel, false);
}

IFileDropTarget* GetFileDropTarget(WindowHandle topLevel) {
  std::lock_guard<std::mutex> guard(TargetsLock());
  const auto found = Targets().find(topLevel);
  if (found == Targets().end()) return nullptr;
  // A window that is gone left its target behind: forget it.
  if (!IsWindow(topLevel)) {
    Targets().erase(found);
    return nullptr;
  }
  return found->second;
}

std::vector<std::u16string> ParseUriList(std::string_view bytes) {
  std::vector<std::u16string> entries;
  size_t at = 0;
  while (at < bytes.size() && entries.size() < kMaxUriListEntries) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    // When the last line has no LF this lands past the end, which ends the loop.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // A URI that gives no path is still added, as an empty string, so the target can tell that the
    // drag held something other than local files.
    entries.push_back(LocalPathOf(line));
  }
  return entries;
}

}  // namespace platform
