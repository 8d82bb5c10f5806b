#pragma once
// The workbench's own failure: a page asked for a perspective that is not
// registered, a part that cannot be made.

#include "sgutil/core/exception.h"

namespace appframework {

SG_DECLARE_EXCEPTION(CWorkbenchException, sgutil::CException);

}  // namespace appframework
