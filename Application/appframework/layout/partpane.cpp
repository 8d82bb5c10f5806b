/*
 * Makes one composite window on demand, then places, shows and destroys it. An empty m_control
 * means there is no window: the other operations then do nothing, and GetControl makes a new one,
 * also after DisposeControl.
 */
#include "appframework/layout/partpane.h"

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace appframework::internal {

namespace {

// A child with a group start whose children take part in dialog navigation.
constexpr uint32_t kPartPaneStyle = 0x40020000;
constexpr uint32_t kPartPaneExStyle = 0x10000;

}  // namespace

CPartPane::CPartPane(IWorkbenchPartReference* reference) : m_reference(reference) {}

CPartPane::~CPartPane() = default;

sgutil::TMngPointer<ext::win32::CWin32Composite> CPartPane::GetControl(
    platform::WindowHandle parent) {
  if (m_control.Get() == nullptr) {
    sgutil::TMngPointer<ext::win32::CWin32Composite> control(new ext::win32::CWin32Composite);
    control->Create(parent, sggui::CRect{}, false, false, kPartPaneStyle, kPartPaneExStyle, 0,
                    false);
    // Stored only after Create has returned, so an exception from a refused window leaves the pane
    // empty and a later call can try again.
    m_control = control;
  }
  return m_control;
}

void CPartPane::SetBounds(const sggui::CRect& bounds) {
  if (m_control.Get() != nullptr) m_control->SetBounds(bounds);
}

sgutil::TMngPointer<ext::win32::CWin32Composite> CPartPane::GetExistingControl() {
  return m_control;
}

void CPartPane::DisposeControl() {
  if (m_control.Get() == nullptr) return;
  const platform::WindowHandle window = m_control->GetHWND();
  // Destroying a parent window destroys its children too, so the handle may already be dead by
  // now.
  if (window != platform::kNoWindow && platform::IsWindow(window)) platform::DestroyWindow(window);
  m_control.Release();
}

void CPartPane::ShowControl(bool visible) {
  if (m_control.Get() == nullptr) return;
  m_control->SetVisible(visible);
  if (visible) m_control->Raise(platform::kNoWindow);
}

}  // namespace appframework::internal
