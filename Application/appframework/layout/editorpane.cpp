/*
 * Makes an editor only when it is needed and holds it weakly, so the pane never keeps it alive.
 */
#include "appframework/layout/editorpane.h"

#include "appframework/layout/ilayoutpage.h"

namespace appframework::internal {

CEditorPane::CEditorPane(IEditorReference* reference)
    : CPartPane(reference), m_typedReference(reference) {}

void CEditorPane::CreateControl() {
  if (m_partWeak.Lock().Get() != nullptr) return;
  m_partWeak = m_typedReference->GetEditor(true);
}

void CEditorPane::SetVisible(bool visible) {
  ILayoutPage* page = LayoutPageOf(GetReference());
  // A reference without a layout page counts as not deferring.
  const bool direct = page == nullptr || !page->IsDeferringUpdates();
  sgutil::TMngPointer<IEditorPart> editor = m_partWeak.Lock();
  if (editor.Get() == nullptr) {
    editor = m_typedReference->GetEditor(visible);
    if (visible) {
      m_partWeak = editor;
      if (direct) ShowControl(true);
    } else {
      ShowControl(false);
    }
  } else if (direct || !visible) {
    ShowControl(visible);
  }
  // Records the request, even when the window was not shown.
  m_visible = visible;
}

}  // namespace appframework::internal
