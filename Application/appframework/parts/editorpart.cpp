/*
 * Keeps an editor's input and caches its site, once there is one, as an IEditorSite.
 */
#include "appframework/parts/editorpart.h"

namespace appframework {

void* CEditorPart::GetAdapter(const std::type_info& type) {
  // The caller gets a bare void pointer, so it must hold the address of the IEditorPart base
  // exactly.
  if (type == typeid(IEditorPart)) return static_cast<IEditorPart*>(this);
  return CWorkbenchPart::GetAdapter(type);
}

sgutil::TMngPointer<IEditorSite> CEditorPart::GetEditorSite() {
  if (m_editorSite.Get() == nullptr) {
    const sgutil::TMngPointer<IWorkbenchPartSite> site = GetSite();
    if (site.Get() != nullptr) m_editorSite = site.DynamicCast<IEditorSite>();
  }
  return m_editorSite;
}

void CEditorPart::SetInputWithNotify(const sgutil::TMngPointer<IEditorInput>& input) {
  if (input.Get() == m_editorInput.Get()) return;
  // Stored before the event, so a listener calling GetEditorInput sees the new input.
  m_editorInput = input;
  FirePropertyChange(kPropertyIdInput);
}

}  // namespace appframework
