/*
 * Defines the toolkit's exception classes; only the one for mismatched images supplies a message
 * text.
 */
#include "sggui/exceptions.h"

namespace sggui {

SG_DEFINE_EXCEPTION(CScrollBarNotAvailableException, sgutil::CLogicException)
SG_DEFINE_EXCEPTION(CGraphicsMismatchedImageClassException, sgutil::CLogicException,
                    u"The image class could not supply a win32 graphics class.")

}  // namespace sggui
