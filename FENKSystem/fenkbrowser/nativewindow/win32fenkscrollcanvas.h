#pragma once
// CWin32FENKScrollCanvas: the child window a FENK view paints on, of the
// class "FENKCanvasWindowClass". It turns the platform's messages into the
// events of IFENKWindow, paints through a back buffer, scrolls its bars by
// the wheel and hands keys to the FENK key listeners as FENK codes through
// its key mapper: keys the mapper leaves, and every key while no mapper or
// no FENK key listener is set, get the default treatment (the generic key
// listeners hear nothing). The window's first extra word holds the canvas.
//
// A context-menu request reaches the context-menu listener with its point
// in window coordinates when it lies in the client area, or with (-1, -1)
// when it came from the keyboard. The listener may destroy the canvas (a
// command of its menu closes the window): the canvas then touches nothing
// of itself afterwards.
//
// The owner sets the mapper after Create or Attach and removes it before
// the mapper goes. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "fenkbrowser/nativewindow/abstractfenkwindow.h"
#include "fenkbrowser/nativewindow/fenkkeymapper.h"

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
  void Create(platform::WindowHandle parent, const sggui::CRect& bounds, bool verticalBar,
              bool horizontalBar, uint32_t style, uint32_t exStyle, uint32_t dialogCode,
              bool rightToLeft);
  // Takes over an existing window (left alive when the canvas goes): its
  // own bars leave its style, the reading direction follows rightToLeft,
  // and it is subclassed so that it behaves as a created canvas.
  void Attach(platform::WindowHandle window, bool verticalBar, bool horizontalBar, uint32_t style,
              uint32_t exStyle, uint32_t dialogCode, bool rightToLeft);
  void SetKeyMapper(IWin32FENKKeyMapper* mapper) { m_keyMapper = mapper; }
  void RemoveKeyMapper() { m_keyMapper = nullptr; }

  // The canvas's message switch.
  virtual platform::LResult WindowProc(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam);
  // What the window does with a message the canvas leaves: the procedure
  // an attached window had before, else the platform's default.
  virtual platform::LResult DefaultWindowProc(uint32_t message, platform::WParam wParam,
                                              platform::LParam lParam);
  // The messages of an attached window arrive here through the template's
  // subclassing and go to WindowProc.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  using TAbstractFENKWindow<IFENKWindow>::Create;
  using TAbstractFENKWindow<IFENKWindow>::Attach;

  static platform::LResult ClassProcedure(platform::WindowHandle window, uint32_t message,
                                          platform::WParam wParam, platform::LParam lParam);
  // True when the mapper turned the message into a FENK key event.
  bool MapKey(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  void OnContextMenuRequest(platform::LParam lParam);
  void OnWheel(int32_t delta);

  IWin32FENKKeyMapper* m_keyMapper = nullptr;
  uint32_t m_dialogCode = 0;
  bool m_attachedCanvas = false;
  // Shared with the messages under way; false once the canvas is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace fenk::win32
