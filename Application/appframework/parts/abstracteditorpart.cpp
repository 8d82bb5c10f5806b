#include "appframework/parts/abstracteditorpart.h"

#include "appframework/nativewindow/geometry.h"
#include "sggui/iwindow.h"

namespace appframework::ext {

void CAbstractEditorPart::CControlWatch::Closed() {
  const sggui::IWindow* control = m_part->GetControl();
  m_part->Disposed(control != nullptr && control->IsCreated() ? win32::GetWndFromWindow(*control)
                                                              : platform::kNoWindow);
}

// The editor hears the window first, the watch after it, so the editor's
// own Closed still comes before the part lets go.
void CAbstractEditorPart::SetControl(sggui::IWindow* control) {
  LetGoOfControl();
  m_control = control;
  if (control == nullptr) return;
  control->AddWindowListener(this);
  control->AddWindowListener(&m_watch);
}

void CAbstractEditorPart::LetGoOfControl() {
  sggui::IWindow* const control = m_control;
  m_control = nullptr;
  if (control == nullptr) return;
  control->RemoveWindowListener(this);
  control->RemoveWindowListener(&m_watch);
}

void CAbstractEditorPart::Disposed(platform::WindowHandle) { LetGoOfControl(); }

platform::WindowHandle CAbstractEditorPart::GetControlWnd() const {
  if (m_control == nullptr || !m_control->IsCreated()) return platform::kNoWindow;
  return win32::GetWndFromWindow(*m_control);
}

// Both listeners go before the window is forgotten: a window that outlives
// the editor must not call it.
void CAbstractEditorPart::Dispose() {
  LetGoOfControl();
  CEditorPart::Dispose();
}

}  // namespace appframework::ext
