#pragma once
// The lock level of the calling thread: the level of the most recent lock
// that it took on mutexes with a non-zero level. It is recorded only; no
// decision reads it.

#include <cstdint>

namespace sgutil::internal {

uint32_t GetThreadLockLevel();
void SetThreadLockLevel(uint32_t level);

}  // namespace sgutil::internal
