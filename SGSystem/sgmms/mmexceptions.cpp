/*
 * Gives the exception for a missing session conductor its fixed text.
 */
#include "sgmms/mmexceptions.h"

namespace sgmms {

SG_DEFINE_EXCEPTION(CSGMMSSessionNotFoundException, sgutil::CResourceException,
                    u"Requested multimedia service session was not found.")

}  // namespace sgmms
