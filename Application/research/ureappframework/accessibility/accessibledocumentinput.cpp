/*
 * Compares inputs by type alone and hands out the interfaces of the input by runtime type.
 */
#include "ureappframework/accessibility/accessibledocumentinput.h"

namespace ureappframework::accessibility {

bool CAccessibleDocumentInput::Equals(appframework::IEditorInput* other) {
  return other == this || dynamic_cast<CAccessibleDocumentInput*>(other) != nullptr;
}

void* CAccessibleDocumentInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(CAccessibleDocumentInput)) return this;
  // The pointer leaves as void, so the cast to the base must come first: the two bases can lie at
  // different addresses.
  if (type == typeid(appframework::IEditorInput))
    return static_cast<appframework::IEditorInput*>(this);
  if (type == typeid(IAccessibleDocumentInput)) return static_cast<IAccessibleDocumentInput*>(this);
  return nullptr;
}

}  // namespace ureappframework::accessibility
