#pragma once
// Thrown by holders that accept a limited number of listeners when one more
// is added. It carries no message, only the thrower's location.

#include "sgutil/core/exception.h"

namespace sgutil {

SG_DECLARE_EXCEPTION(CTooManyListenersException, CException);

}  // namespace sgutil
