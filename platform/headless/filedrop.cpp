// Drops without a display: a test plays the file manager and drops a file
// list on a window directly, through the same target a display's drop
// reaches.

#include "platform/filedroptarget.h"

namespace platform {

uint32_t SimulateFileDrop(WindowHandle topLevel, const std::vector<std::u16string>& files, Point screen,
                          uint32_t allowedEffects) {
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
