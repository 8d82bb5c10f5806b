#pragma once
// CWin32FENKScrollCanvas: the child window a FENK view paints on, of the
// class "FENKCanvasWindowClass". It turns the platform's messages into the
// events of IFENKWindow, paints through a back buffer, scrolls its bars by
// the wheel and hands keys to the FENK key listeners as FENK codes through
// its key mapper: keys the mapper leaves, and every key while no mapper or
// no FENK key listener is set, get the default treatment (the generic key
// listeners hear nothing). The window's first extra word holds the canvas.
//
// The owner sets the mapper after Create and removes it before the mapper
// goes. User-interface thread only.

#include <cstdint>
#include <string_view>

#include "fenkbrowser/win32/abstractfenkwindow.h"
#include "fenkbrowser/win32/fenkkeymapper.h"

namespace fenk::win32 {

inline constexpr std::u16string_view kFENKCanvasWindowClassName = u"FENKCanvasWindowClass";

class CWin32FENKScrollCanvas : public TAbstractFENKWindow<IFENKWindow> {
 public:
  CWin32FENKScrollCanvas();
  // Destroys the window while the canvas still exists.
  ~CWin32FENKScrollCanvas() override;

  // Registers the class on first use (sgutil::CException when refused) and
  // creates the window with the bars asked for (sgutil::CException when
  // refused); bounds in the parent's client coordinates.
  void Create(platform::WindowHandle parent, const sggui::CRect& bounds, bool verticalBar, bool horizontalBar,
              uint32_t style, uint32_t exStyle, uint32_t dialogCode, bool rightToLeft);
  void SetKeyMapper(IWin32FENKKeyMapper* mapper) { m_keyMapper = mapper; }
  void RemoveKeyMapper() { m_keyMapper = nullptr; }

  // The canvas's message switch.
  virtual platform::LResult WindowProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam);

 private:
  using TAbstractFENKWindow<IFENKWindow>::Create;
  using TAbstractFENKWindow<IFENKWindow>::WindowProc;

  static platform::LResult ClassProcedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam);
  // True when the mapper turned the message into a FENK key event.
  bool MapKey(uint32_t message, platform::WParam wParam, platform::LParam lParam);

  IWin32FENKKeyMapper* m_keyMapper = nullptr;
  uint32_t m_dialogCode = 0;
};

}  // namespace fenk::win32
