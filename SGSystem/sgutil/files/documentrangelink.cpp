/*
 * Holds the defaulted virtual destructor of CDocumentRangeLink, defined out of line.
 */
#include "sgutil/files/documentrangelink.h"

namespace sgutil {

CDocumentRangeLink::~CDocumentRangeLink() = default;

}  // namespace sgutil
