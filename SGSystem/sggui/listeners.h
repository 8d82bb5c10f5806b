#pragma once
// The listener interfaces of windows, scroll bars and accessibility. A window
// never owns its listeners (listenercollection.h gives the rule by which it
// tells them); points are in window coordinates, modifier words as in
// inputevent.h.

#include <cstdint>
#include <string>

#include "sggui/inputevent.h"
#include "sggui/rect.h"

namespace sggui {

class IGraphics;

class IWindowListener {
 public:
  virtual ~IWindowListener() = default;
  virtual void LostFocus() = 0;
  virtual void GainedFocus() = 0;
  virtual void Size(const CSize& size) = 0;
  virtual void Move(const CPoint& location) = 0;
  virtual void Closed() = 0;

 protected:
  IWindowListener() = default;
};

class IPaintListener {
 public:
  virtual ~IPaintListener() = default;
  virtual void Paint(IGraphics& graphics) = 0;

 protected:
  IPaintListener() = default;
};

class IMouseButtonListener {
 public:
  virtual ~IMouseButtonListener() = default;
  virtual void SelectButtonDblClick(int32_t modifiers, const CPoint& point) = 0;
  virtual void SelectButtonDown(int32_t modifiers, const CPoint& point) = 0;
  virtual void SelectButtonUp(int32_t modifiers, const CPoint& point) = 0;
  virtual void MenuButtonDblClick(int32_t modifiers, const CPoint& point) = 0;
  virtual void MenuButtonDown(int32_t modifiers, const CPoint& point) = 0;
  virtual void MenuButtonUp(int32_t modifiers, const CPoint& point) = 0;
  virtual void MiddleButtonDblClick(int32_t modifiers, const CPoint& point) = 0;
  virtual void MiddleButtonDown(int32_t modifiers, const CPoint& point) = 0;
  virtual void MiddleButtonUp(int32_t modifiers, const CPoint& point) = 0;

 protected:
  IMouseButtonListener() = default;
};

class IMouseMotionListener {
 public:
  virtual ~IMouseMotionListener() = default;
  virtual void MouseMove(int32_t modifiers, const CPoint& point) = 0;
  virtual void MouseEntered(int32_t modifiers, const CPoint& point) = 0;
  virtual void MouseExited(int32_t modifiers) = 0;

 protected:
  IMouseMotionListener() = default;
};

class IKeyListener {
 public:
  virtual ~IKeyListener() = default;
  virtual void KeyTyped(const CKeyEvent& event) = 0;
  virtual void KeyPressed(const CKeyEvent& event) = 0;
  virtual void KeyReleased(const CKeyEvent& event) = 0;

 protected:
  IKeyListener() = default;
};

// `position` is the bar's position when the event came; `newPosition` is
// one integer shared by all listeners of the event, preset to the same
// value, where a listener that scrolled writes the position it reached.
class IScrollListener {
 public:
  virtual ~IScrollListener() = default;
  virtual void ScrollTrack(int32_t position) = 0;
  virtual void ScrollTo(int32_t position, int32_t& newPosition) = 0;
  virtual void ScrollBlockIncrement(int32_t position, int32_t& newPosition) = 0;
  virtual void ScrollBlockDecrement(int32_t position, int32_t& newPosition) = 0;
  virtual void ScrollIncrement(int32_t position, int32_t& newPosition) = 0;
  virtual void ScrollDecrement(int32_t position, int32_t& newPosition) = 0;

 protected:
  IScrollListener() = default;
};

class IContextMenuListener {
 public:
  virtual ~IContextMenuListener() = default;
  // (-1, -1) for a request from the keyboard.
  virtual void ContextMenu(const CPoint& point) = 0;

 protected:
  IContextMenuListener() = default;
};

class IAccessibleListener {
 public:
  virtual ~IAccessibleListener() = default;
  // Fills the spoken description of the control's child and answers whether
  // it did.
  virtual bool GetAccessibleText(int32_t childId, std::u16string& text) = 0;

 protected:
  IAccessibleListener() = default;
};

class IDragGestureListener {
 public:
  virtual ~IDragGestureListener() = default;
  virtual void DragGestureRecognized() = 0;

 protected:
  IDragGestureListener() = default;
};

}  // namespace sggui
