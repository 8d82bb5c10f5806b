#pragma once
// The two failures of the preference layer.

#include "sgutil/core/exception.h"

namespace appframework {

// An operation on a preference node that has been removed, or a node that
// cannot be made (a scope without a factory or without a store location, a
// registry node name that would alias another key).
SG_DECLARE_EXCEPTION(CIllegalStateException, sgutil::CException);

// A read or write of a node's persistent store failed.
SG_DECLARE_EXCEPTION(CBackingStoreException, sgutil::CException);

}  // namespace appframework
