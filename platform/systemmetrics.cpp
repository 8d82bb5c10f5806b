/*
 * Answers from constants without asking the desktop; an unlisted index gives 0, not an error.
 */
#include "platform/systemmetrics.h"

namespace platform {

int32_t GetSystemMetrics(int32_t index) {
  switch (index) {
    case kSmCxVScroll:
    case kSmCyHScroll:
      return 17;
    case kSmCxBorder:
    case kSmCyBorder:
      return 1;
    default:
      return 0;
  }
}

}  // namespace platform
