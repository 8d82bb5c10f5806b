#pragma once
// Two presses of a button make a double click when the second comes within
// this time of the first and this many pixels of it either way; a control
// that counts a third press as a triple click uses the same limits.

#include <cstdint>

namespace platform {

inline constexpr uint32_t kDoubleClickTimeMs = 500;
inline constexpr int32_t kDoubleClickDistance = 4;

}  // namespace platform
