/*
 * Gives the link class's destructor its one out-of-line definition.
 */
#include "sgutil/documentrangelink.h"

namespace sgutil {

CDocumentRangeLink::~CDocumentRangeLink() = default;

}  // namespace sgutil
