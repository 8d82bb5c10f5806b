/*
 * Defines the two preference exceptions, both based on sgutil::CException.
 */
#include "appframework/preferences/preferenceexceptions.h"

namespace appframework {

SG_DEFINE_EXCEPTION(CIllegalStateException, sgutil::CException)
SG_DEFINE_EXCEPTION(CBackingStoreException, sgutil::CException)

}  // namespace appframework
