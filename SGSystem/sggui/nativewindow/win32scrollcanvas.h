#pragma once
// CWin32ScrollCanvas: the toolkit's concrete window, a child of the class
// "SGCanvasWindowClass" that turns the platform's messages into the events
// of IWindow. It paints through a back buffer unless told otherwise. The
// window's first extra word holds the canvas, so that other components find
// it behind a handle of that class. Windows that derive from it override
// WindowProc and call it for what they leave alone.

#include <cstdint>
#include <string_view>

#include "sggui/nativewindow/abstractwindow.h"

namespace sggui::win32 {

inline constexpr std::u16string_view kCanvasWindowClassName = u"SGCanvasWindowClass";

class CWin32ScrollCanvas : public TAbstractWindow<IWindow> {
 public:
  CWin32ScrollCanvas();
  // Destroys the window while the canvas still exists.
  ~CWin32ScrollCanvas() override;

  // Registers the class on first use (sgutil::CException when refused) and
  // creates the window with its bars (sgutil::CException when refused).
  // The bars are laid out by the size message that the creation posts.
  void Create(platform::WindowHandle parent, const CRect& bounds, bool verticalBar,
              bool horizontalBar, uint32_t style, uint32_t exStyle, uint32_t dialogCode,
              bool rightToLeft);

  // The canvas's message switch.
  virtual platform::LResult WindowProc(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam);

  // The canvas behind a window of its class, or null.
  static CWin32ScrollCanvas* FromWindow(platform::WindowHandle window);

 private:
  using TAbstractWindow<IWindow>::Create;
  using TAbstractWindow<IWindow>::WindowProc;

  static platform::LResult ClassProcedure(platform::WindowHandle window, uint32_t message,
                                          platform::WParam wParam, platform::LParam lParam);
  void OnWheel(int32_t delta);
  void OnContextMenu(platform::LParam lParam);

  uint32_t m_dialogCode = 0;
  platform::WindowHandle m_parent = platform::kNoWindow;
};

}  // namespace sggui::win32
