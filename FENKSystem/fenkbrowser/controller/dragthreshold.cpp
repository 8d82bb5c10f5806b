/*
 * Reads both system metrics on each call and keeps no copy between calls.
 */
#include "fenkbrowser/controller/dragthreshold.h"

#include <algorithm>

#include "platform/systemmetrics.h"

namespace fenk {

int32_t GetDragThreshold() {
  return std::max(platform::GetSystemMetrics(platform::kSmCxDrag), platform::GetSystemMetrics(platform::kSmCyDrag));
}

}  // namespace fenk
