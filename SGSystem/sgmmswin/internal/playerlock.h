#pragma once
// The locks that all players of a class share for Open and Close, made on
// first use.

#include "sgutil/threads/mutex.h"

namespace sgmmswin::internal {

sgutil::CMutex& FileLinkPlayerMutex();
sgutil::CMutex& MemoryStreamPlayerMutex();

}  // namespace sgmmswin::internal
