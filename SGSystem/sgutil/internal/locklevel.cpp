/*
 * Keeps one lock level per thread, 0 until set, so access needs no locking.
 */
#include "sgutil/internal/locklevel.h"

namespace sgutil::internal {

namespace {

thread_local uint32_t t_lockLevel = 0;

}  // namespace

uint32_t GetThreadLockLevel() { return t_lockLevel; }

void SetThreadLockLevel(uint32_t level) { t_lockLevel = level; }

}  // namespace sgutil::internal
