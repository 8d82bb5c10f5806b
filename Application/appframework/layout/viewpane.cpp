/*
 * Makes a view on demand through its reference and shows or hides its control; the weak pointer to
 * the view never keeps it alive.
 */
#include "appframework/layout/viewpane.h"

#include "appframework/layout/ilayoutpage.h"

namespace appframework::internal {

CViewPane::CViewPane(IViewReference* reference)
    : CPartPane(reference), m_typedReference(reference) {}

void CViewPane::CreateControl() {
  if (m_partWeak.Lock().Get() != nullptr) return;
  m_partWeak = m_typedReference->GetView(true);
}

void CViewPane::SetVisible(bool visible) {
  sgutil::TMngPointer<IViewPart> view = m_partWeak.Lock();
  if (view.Get() == nullptr) {
    // Hiding passes false, so no view is requested just to be hidden, and a view found that way is
    // not remembered.
    view = m_typedReference->GetView(visible);
    if (visible) m_partWeak = view;
  }
  if (view.Get() != nullptr) {
    ShowControl(visible);
    if (visible) {
      if (ILayoutPage* page = LayoutPageOf(GetReference())) page->FirePartVisible(GetReference());
    }
  } else if (!visible) {
    ShowControl(false);
  }
  m_visible = visible;
}

}  // namespace appframework::internal
