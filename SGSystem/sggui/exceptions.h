#pragma once
// The toolkit's own exceptions.

#include "sgutil/core/exception.h"

namespace sggui {

// A scroll bar was asked for that the window does not show; no message.
SG_DECLARE_EXCEPTION(CScrollBarNotAvailableException, sgutil::CLogicException);

// An image handed to a graphics context comes from another implementation:
// "The image class could not supply a win32 graphics class."
SG_DECLARE_EXCEPTION(CGraphicsMismatchedImageClassException, sgutil::CLogicException);

}  // namespace sggui
