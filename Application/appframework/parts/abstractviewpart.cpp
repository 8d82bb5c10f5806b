#include "appframework/parts/abstractviewpart.h"

#include "sggui/iwindow.h"

namespace appframework::ext {

// The view hears the window first, the watch after it, so the view's own
// Closed still comes before the part lets go.
void CAbstractViewPart::SetControl(sggui::IWindow* control) {
  LetGoOfControl();
  m_control = control;
  if (control == nullptr) return;
  control->AddWindowListener(this);
  control->AddWindowListener(&m_watch);
}

void CAbstractViewPart::LetGoOfControl() {
  sggui::IWindow* const control = m_control;
  m_control = nullptr;
  if (control == nullptr) return;
  control->RemoveWindowListener(this);
  control->RemoveWindowListener(&m_watch);
}

void CAbstractViewPart::Dispose() {
  LetGoOfControl();
  CViewPart::Dispose();
}

}  // namespace appframework::ext
