/*
 * Nothing is cached here: each call asks the window system again.
 */
#include "ure/dragthreshold.h"

#include <algorithm>

#include "platform/systemmetrics.h"

namespace ure {

int32_t GetDragThreshold() {
  return std::max(platform::GetSystemMetrics(platform::kSmCxDrag),
                  platform::GetSystemMetrics(platform::kSmCyDrag));
}

}  // namespace ure
