#pragma once
// CWin32AbstractWindow: the sggui::IWindow face of a window that a viewer
// made itself. The viewer attaches it right after creating its window, so
// that code written against the window interface (the image players'
// layout and painting, scroll bars, listeners) works on that window.
//
// The adapter holds at most one window: a second Attach destroys the window
// held before. The attached window's messages pass through the adapter and
// then on to the viewer's own procedure, WM_DESTROY included (the adapter
// lets go of the window first). User-interface thread only.

#include <cstdint>

#include "sggui/iwindow.h"
#include "sggui/nativewindow/abstractwindow.h"

namespace urectls {

class CWin32AbstractWindow : public sggui::win32::TAbstractWindow<sggui::IWindow> {
 public:
  CWin32AbstractWindow() = default;
  ~CWin32AbstractWindow() override;

  // Destroys the window held before, then takes the window over: the style
  // bits are added to its own, it is invalidated, and the two scroll bars
  // are switched on or off. rightToLeft adds the right-to-left reading
  // styles.
  void Attach(platform::WindowHandle window, bool verticalBar, bool horizontalBar, uint32_t style,
              uint32_t exStyle, bool rightToLeft) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
};

}  // namespace urectls
