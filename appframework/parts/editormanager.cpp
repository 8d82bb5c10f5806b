/*
 * Keeps the open editors as an ordered list of counted references, compared by object identity.
 * Adding drops an empty reference, so the search may call through each entry without a null check.
 */
#include "appframework/parts/editormanager.h"

#include <algorithm>

namespace appframework::internal {

void CEditorManager::AddEditor(const sgutil::TMngPointer<IEditorReference>& reference) {
  if (reference.Get() != nullptr) m_editors.push_back(reference);
}

void CEditorManager::RemoveEditor(const IEditorReference* reference) {
  const auto found = std::find_if(m_editors.begin(), m_editors.end(),
                                  [reference](const auto& each) { return each.Get() == reference; });
  if (found != m_editors.end()) m_editors.erase(found);
}

sgutil::TMngPointer<IEditorReference> CEditorManager::FindEditorReference(const IWorkbenchPart* part) const {
  if (part == nullptr) return {};
  for (const auto& reference : m_editors) {
    const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
    // Both sides are compared as IWorkbenchPart pointers, because an editor's base may lie at
    // another address than the editor.
    if (editor.Get() != nullptr && static_cast<const IWorkbenchPart*>(editor.Get()) == part) return reference;
  }
  return {};
}

}  // namespace appframework::internal
