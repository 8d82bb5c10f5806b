/*
 * Walks the children in order and stops at the first element, so a child of another type throws
 * only when it stands before that.
 */
#include "fenkbase/xml/fenkxmldocumentnodeutil.h"

#include "sgutil/core/exception.h"

namespace fenk::FENKXMLDocumentNodeUtil {

CFENKXMLNode* GetFirstElement(const CFENKXMLNode& node) {
  for (uint32_t i = 0; i < node.GetChildCount(); ++i) {
    CFENKXMLNode* child = node.GetChild(i);
    if (child->GetType() == CFENKXMLNode::kElementNode) return child;
    if (child->GetType() != CFENKXMLNode::kTextNode) SG_THROW(sgutil::CException);
  }
  return nullptr;
}

}  // namespace fenk::FENKXMLDocumentNodeUtil
