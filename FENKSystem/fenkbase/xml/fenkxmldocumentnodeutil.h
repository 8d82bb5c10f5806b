#pragma once
// Finding the root element of a fenk-xml tree (fenkbase/xml/fenkxmlnode.h).

#include "fenkbase/xml/fenkxmlnode.h"

namespace fenk::FENKXMLDocumentNodeUtil {

// The node's first element child, passing over texts; null when there is
// none. A child of another type throws sgutil::CException.
CFENKXMLNode* GetFirstElement(const CFENKXMLNode& node);

}  // namespace fenk::FENKXMLDocumentNodeUtil
