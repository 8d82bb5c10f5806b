/*
 * Defines the codec exceptions that have a fixed text; a throw may still give its own, as the
 * context factory does.
 */
#include "sgcodec/codecexceptions.h"

namespace sgcodec {

SG_DEFINE_EXCEPTION(CSGCODECSessionNotFoundException, sgutil::CResourceException,
                    u"Requested codec supplier session was not found.")
SG_DEFINE_EXCEPTION(CCODECInvalidDataException, sgutil::CResourceException,
                    u"The codec data is invalid.")
SG_DEFINE_EXCEPTION(CCODECInvalidContextException, sgutil::CResourceException,
                    u"The codec context is invalid.")

}  // namespace sgcodec
