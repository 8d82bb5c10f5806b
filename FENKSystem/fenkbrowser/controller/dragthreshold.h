#pragma once
// The distance in pixels that the pointer must travel, in x or in y, with a
// button down before the move counts as a drag: the larger of the system's
// horizontal and vertical drag distances.

#include <cstdint>

namespace fenk {

int32_t GetDragThreshold();

}  // namespace fenk
