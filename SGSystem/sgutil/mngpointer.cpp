/*
 * Raises a CLogicException when one object has too many references.
 */
#include "sgutil/mngpointer.h"

#include "sgutil/exception.h"

namespace sgutil::internal {

void ThrowReferenceLimitReached() {
  SG_THROW(CLogicException, u"Too many references to one object.");
}

}  // namespace sgutil::internal
