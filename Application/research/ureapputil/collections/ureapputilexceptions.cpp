/*
 * Supplies the definition behind the exception declared in the header.
 */
#include "ureapputil/collections/ureapputilexceptions.h"

namespace ureapputil {

SG_DEFINE_EXCEPTION(CInvalidFavoriteFileException, sgutil::CFormatException, u"");

}  // namespace ureapputil
