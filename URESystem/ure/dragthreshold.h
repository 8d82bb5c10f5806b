#pragma once
// The distance in pixels that a pressed pointer must move, in x or in y,
// before the document browser's controllers take the move as a drag.

#include <cstdint>

namespace ure {

// The larger of the window system's horizontal and vertical drag distances.
int32_t GetDragThreshold();

}  // namespace ure
