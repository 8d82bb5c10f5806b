/*
 * Keeps one process-wide mutex per player class, so neither class waits for the other's.
 */
#include "sgmmswin/internal/playerlock.h"

namespace sgmmswin::internal {

sgutil::CMutex& FileLinkPlayerMutex() {
  static sgutil::CMutex mutex(0);
  return mutex;
}

sgutil::CMutex& MemoryStreamPlayerMutex() {
  static sgutil::CMutex mutex(0);
  return mutex;
}

}  // namespace sgmmswin::internal
