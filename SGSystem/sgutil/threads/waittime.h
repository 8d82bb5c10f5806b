#pragma once
// Time-outs of the waiting operations (mutex locks, event waits), in
// milliseconds.

#include <cstdint>

namespace sgutil {

// Waits without a time-out.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

}  // namespace sgutil
