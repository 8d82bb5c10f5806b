#pragma once
// The messages every canvas window turns into the same events of its
// window template: moving, sizing, focus, the cursor, the bars, the mouse
// and the wheel. Painting, keys and anything else stay with the canvas.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/wheelscroll.h"
#include "sggui/rect.h"
#include "sgutil/core/exception.h"

namespace sggui::win32 {

// Registers the canvas class on first use (its atom kept in atom; double
// clicks, the parent's context, the object in the first extra word) and
// makes a child canvas window: visible, clipping siblings and children, the
// platform's own bars taken out of the style. Throws sgutil::CException of
// the source file with the line given when either is refused.
inline platform::WindowHandle CreateCanvasWindow(uint16_t& atom, std::u16string_view className,
                                                 platform::WindowProcedure procedure,
                                                 platform::WindowHandle parent, const CRect& bounds,
                                                 uint32_t style, uint32_t exStyle, bool rightToLeft,
                                                 const std::u16string& sourceFile,
                                                 int32_t registerLine, int32_t createLine) {
  constexpr uint32_t kClassStyle = 0x88;
  constexpr uint32_t kCanvasStyle = 0x56000000;
  if (atom == 0) {
    platform::WindowClass windowClass;
    windowClass.style = kClassStyle;
    windowClass.procedure = procedure;
    windowClass.windowExtraBytes = sizeof(void*);
    windowClass.className = std::u16string(className);
    atom = platform::RegisterClass(windowClass);
    if (atom == 0) throw sgutil::CException(sourceFile, registerLine);
  }
  if (rightToLeft) exStyle |= platform::kWsExRtlReading;
  const platform::WindowHandle made = platform::CreateWindowEx(
      exStyle, className, u"",
      (style & ~(platform::kWsVScroll | platform::kWsHScroll)) | kCanvasStyle, bounds.x, bounds.y,
      bounds.width, bounds.height, parent, 0, 0, nullptr);
  if (made == platform::kNoWindow) throw sgutil::CException(sourceFile, createLine);
  return made;
}

// The class procedure of a canvas class: the canvas in the window's first
// word handles the message; before it is there (while the window is made)
// the arrow shows and the rest gets the default treatment.
template <class Canvas>
platform::LResult CanvasClassProcedure(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam) {
  auto* canvas = reinterpret_cast<Canvas*>(platform::GetWindowLongPtr(window, 0));
  if (canvas != nullptr) return canvas->WindowProc(window, message, wParam, lParam);
  if (message == platform::kWmSetCursor) {
    platform::SetCursor(platform::LoadCursor(0, platform::kIdcArrow));
    return 1;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// Canvas is an instance of TAbstractWindow. True when the message was one
// of these, with its result; a destroyed window no longer names the object
// (its first extra word is cleared).
template <class Canvas>
bool DispatchCanvasMessage(Canvas& canvas, platform::WindowHandle window, uint32_t message,
                           platform::WParam wParam, platform::LParam lParam, uint32_t dialogCode,
                           platform::LResult& result) {
  const int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
  const int32_t y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  const auto code = static_cast<int32_t>(wParam & 0xFFFF);
  const auto position = static_cast<int32_t>((wParam >> 16) & 0xFFFF);
  result = 0;
  switch (message) {
    case platform::kWmDestroy:
      canvas.OnDestroy();
      platform::SetWindowLongPtr(window, 0, 0);
      return true;
    case platform::kWmMove:
      canvas.FireMove(CPoint(x, y));
      return true;
    case platform::kWmSize:
      canvas.OnSize(static_cast<uint32_t>(wParam), x & 0xFFFF, y & 0xFFFF);
      return true;
    case platform::kWmSetFocus:
      canvas.OnSetFocus();
      return true;
    case platform::kWmKillFocus:
      canvas.OnKillFocus();
      return true;
    case platform::kWmEraseBkgnd:
      result = 1;
      return true;
    case platform::kWmSetCursor:
      platform::SetCursor(canvas.GetCursorHandle());
      result = 1;
      return true;
    case platform::kWmGetDlgCode:
      result = dialogCode;
      return true;
    case platform::kWmHScroll:
      canvas.OnHScroll(code, position, static_cast<platform::WindowHandle>(lParam));
      return true;
    case platform::kWmVScroll:
      canvas.OnVScroll(code, position, static_cast<platform::WindowHandle>(lParam));
      return true;
    case platform::kWmMouseMove:
      canvas.OnMouseMove(wParam, x, y);
      return true;
    case platform::kWmLButtonDown:
      canvas.OnSelectButtonDown(wParam, x, y);
      return true;
    case platform::kWmLButtonUp:
      canvas.OnSelectButtonUp(wParam, x, y);
      return true;
    case platform::kWmLButtonDblClk:
      canvas.OnSelectButtonDblClk(wParam, x, y);
      return true;
    case platform::kWmRButtonDown:
      canvas.OnMenuButtonDown(wParam, x, y);
      return true;
    case platform::kWmRButtonUp:
      canvas.OnMenuButtonUp(wParam, x, y);
      return true;
    case platform::kWmRButtonDblClk:
      canvas.OnMenuButtonDblClk(wParam, x, y);
      return true;
    case platform::kWmMButtonDown:
      canvas.OnMiddleButtonDown(wParam, x, y);
      return true;
    case platform::kWmMButtonUp:
      canvas.OnMiddleButtonUp(wParam, x, y);
      return true;
    case platform::kWmMButtonDblClk:
      canvas.OnMiddleButtonDblClk(wParam, x, y);
      return true;
    case platform::kWmMouseWheel:
      ScrollByWheel(canvas, static_cast<int16_t>((wParam >> 16) & 0xFFFF));
      return true;
    case platform::kWmMouseLeave:
      canvas.OnMouseLeave();
      return true;
    default:
      return false;
  }
}

}  // namespace sggui::win32
