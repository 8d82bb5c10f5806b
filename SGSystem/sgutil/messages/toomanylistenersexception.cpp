/*
 * Defines, through a macro, the exception type for surplus listeners.
 */
#include "sgutil/messages/toomanylistenersexception.h"

namespace sgutil {

SG_DEFINE_EXCEPTION(CTooManyListenersException, CException)

}  // namespace sgutil
