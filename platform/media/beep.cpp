/*
 * Rings the bell through the display backend, answering false without a display.
 */
#include "platform/media/beep.h"

#include "platform/internal/display.h"

namespace platform {

bool Beep() {
  internal::DisplayBackend* display = internal::Display();
  return display != nullptr && display->Bell();
}

}  // namespace platform
