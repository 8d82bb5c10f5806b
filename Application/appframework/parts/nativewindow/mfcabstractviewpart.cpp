/*
 * Checks that the control exists and is created before it asks for the native window, so callers
 * get kNoWindow in the other cases.
 */
#include "appframework/parts/nativewindow/mfcabstractviewpart.h"

#include "appframework/nativewindow/geometry.h"
#include "sggui/iwindow.h"

namespace appframework::ext::win32 {

platform::WindowHandle CMFCAbstractViewPart::GetControlWnd() const {
  const sggui::IWindow* control = GetControl();
  if (control == nullptr || !control->IsCreated()) return platform::kNoWindow;
  return GetWndFromWindow(*control);
}

}  // namespace appframework::ext::win32
