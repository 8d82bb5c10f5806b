/*
 * Defines two stream exceptions, for seeking and for deleting out of bounds, each with
 * CLogicException and its own message text.
 */
#include "sgutil/streams/streamexceptions.h"

namespace sgutil {

SG_DEFINE_EXCEPTION(CStreamSeekOutOfBoundsException, CLogicException,
                    u"An attempt to seek beyond the available stream boundaries has occurred.")

SG_DEFINE_EXCEPTION(CStreamDeleteOutOfBoundsException, CLogicException,
                    u"An attempt to delete beyond the available stream boundary has occurred.")

}  // namespace sgutil
