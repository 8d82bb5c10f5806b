// The clipboard of the headless backend: the data live in this process.
// With a display open, a change is offered to the display's other programs
// when the clipboard is closed.

#include "platform/windows/clipboard.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/internal/atomtable.h"
#include "platform/internal/display.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

struct SEntry {
  uint32_t format = 0;
  std::optional<std::vector<uint8_t>> data;
};

struct SClipboard {
  std::mutex mutex;
  bool open = false;
  std::thread::id opener;
  WindowHandle openWindow = kNoWindow;
  WindowHandle owner = kNoWindow;
  std::vector<SEntry> entries;
  // The format whose late data the owner is rendering now.
  uint32_t rendering = 0;
  // Emptied or given data since it was opened.
  bool changed = false;
};

SClipboard& Clipboard() {
  static SClipboard clipboard;
  return clipboard;
}

// Caller holds the mutex.
bool OpenedHere(const SClipboard& clipboard) {
  return clipboard.open && clipboard.opener == std::this_thread::get_id();
}

SEntry* Find(SClipboard& clipboard, uint32_t format) {
  auto found = std::find_if(clipboard.entries.begin(), clipboard.entries.end(),
                            [format](const SEntry& entry) { return entry.format == format; });
  return found != clipboard.entries.end() ? &*found : nullptr;
}

}  // namespace

bool OpenClipboard(WindowHandle owner) {
  SClipboard& clipboard = Clipboard();
  std::lock_guard lock(clipboard.mutex);
  if (clipboard.open && clipboard.opener != std::this_thread::get_id()) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  clipboard.open = true;
  clipboard.opener = std::this_thread::get_id();
  clipboard.openWindow = owner;
  return true;
}

bool CloseClipboard() {
  SClipboard& clipboard = Clipboard();
  bool changed = false;
  {
    std::lock_guard lock(clipboard.mutex);
    if (!OpenedHere(clipboard)) {
      SetLastError(kErrorClipboardNotOpen);
      return false;
    }
    clipboard.open = false;
    clipboard.openWindow = kNoWindow;
    changed = std::exchange(clipboard.changed, false);
  }
  if (changed) {
    if (internal::DisplayBackend* display = internal::Display()) display->ClaimClipboard();
  }
  return true;
}

bool EmptyClipboard() {
  SClipboard& clipboard = Clipboard();
  WindowHandle previous = kNoWindow;
  {
    std::lock_guard lock(clipboard.mutex);
    if (!OpenedHere(clipboard)) {
      SetLastError(kErrorClipboardNotOpen);
      return false;
    }
    previous = clipboard.owner;
    clipboard.entries.clear();
    clipboard.changed = true;
    clipboard.owner = clipboard.openWindow;
  }
  if (previous != kNoWindow && IsWindow(previous)) SendMessage(previous, kWmDestroyClipboard, 0, 0);
  return true;
}

bool SetClipboardData(uint32_t format, std::optional<std::vector<uint8_t>> data) {
  if (format == 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  SClipboard& clipboard = Clipboard();
  std::lock_guard lock(clipboard.mutex);
  const bool rendering = clipboard.rendering == format;
  if (!OpenedHere(clipboard) && !rendering) {
    SetLastError(kErrorClipboardNotOpen);
    return false;
  }
  if (SEntry* entry = Find(clipboard, format)) {
    entry->data = std::move(data);
  } else {
    clipboard.entries.push_back({format, std::move(data)});
  }
  if (!rendering) clipboard.changed = true;
  return true;
}

std::optional<std::vector<uint8_t>> GetClipboardData(uint32_t format) {
  SClipboard& clipboard = Clipboard();
  WindowHandle owner = kNoWindow;
  {
    std::lock_guard lock(clipboard.mutex);
    if (!OpenedHere(clipboard)) {
      SetLastError(kErrorClipboardNotOpen);
      return std::nullopt;
    }
  }
  // Text that another program copied since this process last did.
  if (internal::DisplayBackend* display = internal::Display()) {
    if (std::optional<std::vector<uint8_t>> foreign = display->ReadForeignClipboard(format))
      return foreign;
  }
  {
    std::lock_guard lock(clipboard.mutex);
    const SEntry* entry = Find(clipboard, format);
    if (entry == nullptr) return std::nullopt;
    if (entry->data) return entry->data;
    if (clipboard.rendering != 0) return std::nullopt;  // no nested rendering
    owner = clipboard.owner;
    clipboard.rendering = format;
  }
  // The owner renders without the lock held: its procedure sets the data,
  // possibly on its own thread.
  if (owner != kNoWindow && IsWindow(owner)) SendMessage(owner, kWmRenderFormat, format, 0);
  std::lock_guard lock(clipboard.mutex);
  clipboard.rendering = 0;
  const SEntry* entry = Find(clipboard, format);
  return entry != nullptr ? entry->data : std::nullopt;
}

bool IsClipboardFormatAvailable(uint32_t format) {
  SClipboard& clipboard = Clipboard();
  std::lock_guard lock(clipboard.mutex);
  return Find(clipboard, format) != nullptr;
}

int32_t CountClipboardFormats() {
  SClipboard& clipboard = Clipboard();
  std::lock_guard lock(clipboard.mutex);
  return static_cast<int32_t>(clipboard.entries.size());
}

uint32_t EnumClipboardFormats(uint32_t format) {
  SClipboard& clipboard = Clipboard();
  std::lock_guard lock(clipboard.mutex);
  if (format == 0) return clipboard.entries.empty() ? 0 : clipboard.entries.front().format;
  for (size_t i = 0; i + 1 < clipboard.entries.size(); ++i) {
    if (clipboard.entries[i].format == format) return clipboard.entries[i + 1].format;
  }
  return 0;
}

namespace {

// The names registered by this process, as first spelt: the table of
// registered names keeps them in upper case, and other programs on a
// display find a format by the name it was registered under.
struct SFormatNames {
  std::mutex mutex;
  std::map<uint32_t, std::u16string> names;
};

SFormatNames& FormatNames() {
  static SFormatNames* const names = new SFormatNames;
  return *names;
}

}  // namespace

uint32_t RegisterClipboardFormat(std::u16string_view name) {
  const uint32_t format = internal::AddSessionAtom(name);
  if (format != 0) {
    SFormatNames& names = FormatNames();
    std::lock_guard lock(names.mutex);
    names.names.emplace(format, std::u16string(name));
  }
  return format;
}

bool GetClipboardFormatName(uint32_t format, std::u16string& name) {
  SFormatNames& names = FormatNames();
  std::lock_guard lock(names.mutex);
  const auto found = names.names.find(format);
  if (found == names.names.end()) return false;
  name = found->second;
  return true;
}

}  // namespace platform
