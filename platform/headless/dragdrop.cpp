/*
 * Answers a drag with the process-wide drop target when one is set, else with the display, else
 * with no effect, and masks the answer with the allowed effects.
 */
#include "platform/windows/dragdrop.h"

#include <mutex>
#include <utility>

#include "platform/internal/display.h"

namespace platform {
namespace {

std::mutex& TargetMutex() {
  static std::mutex mutex;
  return mutex;
}

DropTarget& Target() {
  static DropTarget target;
  return target;
}

}  // namespace

uint32_t DoDragDrop(IDragSource& source, uint32_t allowedEffects) {
  DropTarget target;
  {
    // Copied out so that the target runs without the lock held and may itself call
    // SetProcessDropTarget.
    const std::lock_guard<std::mutex> lock(TargetMutex());
    target = Target();
  }
  if (!target) {
    internal::DisplayBackend* display = internal::Display();
    return display != nullptr ? display->DragDrop(source, allowedEffects) & allowedEffects
                              : kDropEffectNone;
  }
  return target(source, allowedEffects) & allowedEffects;
}

void SetProcessDropTarget(DropTarget target) {
  const std::lock_guard<std::mutex> lock(TargetMutex());
  Target() = std::move(target);
}

}  // namespace platform
