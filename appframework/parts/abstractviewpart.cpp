/*
 * Stores the view's window and subscribes the part to it; a null control is stored without
 * subscribing.
 */
#include "appframework/parts/abstractviewpart.h"

#include "sggui/iwindow.h"

namespace appframework::ext {

void CAbstractViewPart::SetControl(sggui::IWindow* control) {
  m_control = control;
  if (control != nullptr) control->AddWindowListener(this);
}

void CAbstractViewPart::Dispose() {
  m_control = nullptr;
  CViewPart::Dispose();
}

}  // namespace appframework::ext
