/*
 * Releases raw memory without running a destructor; null is harmless.
 */
#include "sgutil/internal/callgate.h"

namespace sgutil::internal {

void FreeDestroyedObject(void* memory) noexcept { ::operator delete(memory); }

}  // namespace sgutil::internal
