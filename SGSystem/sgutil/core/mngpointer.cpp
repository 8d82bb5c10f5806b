/*
 * Holds the count-limit throw outside the templates, which need only its declaration.
 */
#include "sgutil/core/mngpointer.h"

#include "sgutil/core/exception.h"

namespace sgutil::internal {

void ThrowReferenceLimitReached() {
  SG_THROW(CLogicException, u"Too many references to one object.");
}

}  // namespace sgutil::internal
