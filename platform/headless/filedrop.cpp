// Drops without a display: a test plays the file manager and drops a file
// list on a window directly, through the same target a display's drop
// reaches.

#include <atomic>

#include "platform/windows/filedroptarget.h"

namespace platform {
namespace {

std::atomic<int64_t> g_fileListWait{5000};

}  // namespace

std::chrono::milliseconds SetFileListWait(std::chrono::milliseconds wait) {
  return std::chrono::milliseconds(g_fileListWait.exchange(wait.count()));
}

std::chrono::milliseconds GetFileListWait() {
  return std::chrono::milliseconds(g_fileListWait.load());
}

uint32_t SimulateFileDrop(WindowHandle topLevel, const std::vector<std::u16string>& files,
                          Point screen, uint32_t allowedEffects) {
  IFileDropTarget* target = GetFileDropTarget(topLevel);
  if (target == nullptr) return kDropEffectNone;
  const uint32_t effect = target->FileDragOver(files, screen, allowedEffects) & allowedEffects;
  if (effect == kDropEffectNone) {
    target->FileDragLeave();
    return kDropEffectNone;
  }
  return target->FileDrop(files, screen, effect) ? effect : kDropEffectNone;
}

}  // namespace platform
