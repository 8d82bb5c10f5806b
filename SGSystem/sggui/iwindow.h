#pragma once
// IWindow: a window of the toolkit, as every layer above the platform sees
// it. Points, rectangles and sizes are in window coordinates: the origin is
// the window's outer top-left corner, so a client-area point is moved by the
// left and top border widths. Most operations do nothing, or answer false or
// zero values, while no platform window is bound (IsCreated). The Fire…
// operations tell the matching listeners (listeners.h) through
// sgutil::TCollection, one sequence per kind; a window holds at most one
// context-menu listener (a second throws sgutil::CTooManyListenersException).

#include <cstdint>

#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {

class CKeyEvent;
class ICaret;
class ICursor;
class IContextMenuListener;
class IGraphics;
class IKeyListener;
class IMouseButtonListener;
class IMouseMotionListener;
class IPaintListener;
class IScrollBar;
class IWindowListener;

class IWindow {
 public:
  virtual ~IWindow() = default;

  virtual void SetFocus() = 0;
  // The outer top-left corner in the parent's client coordinates.
  virtual CPoint GetLocation() const = 0;
  virtual void SetLocation(const CPoint& location) = 0;
  // The outer rectangle's size.
  virtual CSize GetSize() const = 0;
  virtual void SetSize(int32_t width, int32_t height) = 0;
  virtual void SetSize(const CSize& size) = 0;
  // The outer rectangle in the window's own client coordinates.
  virtual CRect GetBounds() const = 0;
  virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void SetBounds(const CRect& bounds) = 0;
  // Borders plus the visible scroll bars.
  virtual CInsets GetInsets() const = 0;
  virtual bool HasCapture() const = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsCreated() const = 0;
  virtual void Invalidate() = 0;
  virtual void Invalidate(const CRect& rect) = 0;
  virtual int32_t Scroll(int32_t dx, int32_t dy, const CRect& scroll, const CRect& clip) = 0;
  // Paints the pending invalid parts now.
  virtual void Update() = 0;
  virtual void AddKeyListener(IKeyListener* listener) = 0;
  virtual void RemoveKeyListener(IKeyListener* listener) = 0;
  virtual void AddWindowListener(IWindowListener* listener) = 0;
  virtual void RemoveWindowListener(IWindowListener* listener) = 0;
  virtual void AddMouseButtonListener(IMouseButtonListener* listener) = 0;
  virtual void RemoveMouseButtonListener(IMouseButtonListener* listener) = 0;
  virtual void AddMouseMotionListener(IMouseMotionListener* listener) = 0;
  virtual void RemoveMouseMotionListener(IMouseMotionListener* listener) = 0;
  virtual void AddPaintListener(IPaintListener* listener) = 0;
  virtual void RemovePaintListener(IPaintListener* listener) = 0;
  virtual void SetContextMenuListener(IContextMenuListener* listener) = 0;
  virtual void RemoveContextMenuListener(IContextMenuListener* listener) = 0;
  virtual void EnableVerticalScrollBar(bool enable) = 0;
  virtual bool HasVerticalScrollBar() const = 0;
  // Throws CScrollBarNotAvailableException when the bar is absent.
  virtual IScrollBar& GetVerticalScrollBar() = 0;
  virtual void EnableHorizontalScrollBar(bool enable) = 0;
  virtual bool HasHorizontalScrollBar() const = 0;
  virtual IScrollBar& GetHorizontalScrollBar() = 0;
  virtual void SetCursor(const sgutil::TMngPointer<ICursor>& cursor) = 0;
  virtual sgutil::TMngPointer<ICursor> GetCursor() const = 0;
  virtual CPoint GetMousePosition() const = 0;
  virtual sgutil::TMngPointer<ICaret> CreateCaret(int32_t width, int32_t height, bool grey) = 0;
  virtual void PlaceCaret(const sgutil::TMngPointer<ICaret>& caret, int32_t x, int32_t y) = 0;
  virtual void ShowCaret(const sgutil::TMngPointer<ICaret>& caret) = 0;
  virtual void HideCaret(const sgutil::TMngPointer<ICaret>& caret) = 0;
  virtual bool HasFocus() const = 0;
  virtual void SetDoubleBuffered(bool doubleBuffered) = 0;
  virtual bool IsDoubleBuffered() const = 0;
  virtual void SetRightToLeftReading(bool rightToLeft) = 0;
  virtual bool IsRightToLeftReading() const = 0;
  virtual sgutil::TMngPointer<IGraphics> CreateGraphics() = 0;
  virtual void FireClosed() = 0;
  virtual void FireSize(const CSize& size) = 0;
  virtual void FireMove(const CPoint& location) = 0;
  virtual void FireGainedFocus() = 0;
  virtual void FireLostFocus() = 0;
  virtual void FireSelectButtonDblClick(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireSelectButtonDown(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireSelectButtonUp(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMenuButtonDblClick(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMenuButtonDown(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMenuButtonUp(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMouseMove(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMouseEntered(int32_t modifiers, const CPoint& point) = 0;
  virtual void FireMouseExited(int32_t modifiers) = 0;
  virtual void FirePaint(IGraphics& graphics) = 0;
  virtual void FireKeyTyped(const CKeyEvent& event) = 0;
  virtual void FireKeyPressed(const CKeyEvent& event) = 0;
  virtual void FireKeyReleased(const CKeyEvent& event) = 0;
  // (-1, -1) for a request from the keyboard.
  virtual void FireContextMenu(const CPoint& point) = 0;
  virtual void Destroy() = 0;

 protected:
  IWindow() = default;
};

}  // namespace sggui
