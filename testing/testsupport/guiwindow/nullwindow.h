/*
 * Implements the full window interface without a data member, so no call changes what a later one
 * answers and calls may come in any order. No method here calls another, so an override in a
 * derived class affects just the method it replaces. Events go nowhere: listeners are not stored,
 * and the Fire methods have no one to tell. The scroll bar getters are the exception to the quiet
 * answers, as they throw.
 */
#pragma once
// CNullWindow: an sggui::IWindow that is no window: every operation does
// nothing or answers zero, false or empty, and the scroll bars are absent.
// Tests derive from it and override what they look at.

#include <cstdint>

#include "sggui/exceptions.h"
#include "sggui/icaret.h"
#include "sggui/icursor.h"
#include "sggui/igraphics.h"
#include "sggui/iscrollbar.h"
#include "sggui/iwindow.h"

namespace testsupport {

class CNullWindow : public sggui::IWindow {
 public:
  // HasFocus still answers false after this; a test of focus handling has to override both.
  void SetFocus() override {}
  // Location, size and bounds are default-constructed values on each call and do not follow the
  // setters.
  sggui::CPoint GetLocation() const override { return {}; }
  void SetLocation(const sggui::CPoint&) override {}
  sggui::CSize GetSize() const override { return {}; }
  void SetSize(int32_t, int32_t) override {}
  void SetSize(const sggui::CSize&) override {}
  sggui::CRect GetBounds() const override { return {}; }
  void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
  void SetBounds(const sggui::CRect&) override {}
  sggui::CInsets GetInsets() const override { return {}; }
  // False even between SetCapture and ReleaseCapture, so code that acts only while it holds the
  // mouse takes its other branch.
  bool HasCapture() const override { return false; }
  void SetCapture() override {}
  void ReleaseCapture() override {}
  void SetEnabled(bool) override {}
  // Stays false after SetEnabled(true), as IsVisible does after SetVisible(true). Code that
  // returns early for a disabled or hidden window does so here unless the test overrides these.
  bool IsEnabled() const override { return false; }
  void SetVisible(bool) override {}
  bool IsVisible() const override { return false; }
  bool IsCreated() const override { return false; }
  // Requests no paint: neither this nor Update leads to FirePaint, so a test that counts repaints
  // overrides the overload its code calls.
  void Invalidate() override {}
  void Invalidate(const sggui::CRect&) override {}
  int32_t Scroll(int32_t, int32_t, const sggui::CRect&, const sggui::CRect&) override { return 0; }
  void Update() override {}
  // The pointer is dropped, not kept, so the listener may be destroyed without being removed
  // first. The same holds for the other listener methods below.
  void AddKeyListener(sggui::IKeyListener*) override {}
  void RemoveKeyListener(sggui::IKeyListener*) override {}
  void AddWindowListener(sggui::IWindowListener*) override {}
  void RemoveWindowListener(sggui::IWindowListener*) override {}
  void AddMouseButtonListener(sggui::IMouseButtonListener*) override {}
  void RemoveMouseButtonListener(sggui::IMouseButtonListener*) override {}
  void AddMouseMotionListener(sggui::IMouseMotionListener*) override {}
  void RemoveMouseMotionListener(sggui::IMouseMotionListener*) override {}
  void AddPaintListener(sggui::IPaintListener*) override {}
  void RemovePaintListener(sggui::IPaintListener*) override {}
  void SetContextMenuListener(sggui::IContextMenuListener*) override {}
  void RemoveContextMenuListener(sggui::IContextMenuListener*) override {}
  // Enabling has no effect: HasVerticalScrollBar keeps answering false and the getter keeps
  // throwing.
  void EnableVerticalScrollBar(bool) override {}
  bool HasVerticalScrollBar() const override { return false; }
  // A reference cannot be empty, so an absent scroll bar has to be an exception. Callers ask
  // HasVerticalScrollBar first; a test that needs a scroll bar overrides both.
  sggui::IScrollBar& GetVerticalScrollBar() override {
    throw sggui::CScrollBarNotAvailableException(u"nullwindow", __LINE__);
  }
  void EnableHorizontalScrollBar(bool) override {}
  bool HasHorizontalScrollBar() const override { return false; }
  sggui::IScrollBar& GetHorizontalScrollBar() override {
    // Both getters pass the same source name, so the line number is what tells the two throws
    // apart.
    throw sggui::CScrollBarNotAvailableException(u"nullwindow", __LINE__);
  }
  void SetCursor(const sgutil::TMngPointer<sggui::ICursor>&) override {}
  sgutil::TMngPointer<sggui::ICursor> GetCursor() const override { return {}; }
  sggui::CPoint GetMousePosition() const override { return {}; }
  // Empty, so a caller that keeps the caret holds an empty pointer. PlaceCaret, ShowCaret and
  // HideCaret accept it, since they ignore their arguments.
  sgutil::TMngPointer<sggui::ICaret> CreateCaret(int32_t, int32_t, bool) override { return {}; }
  void PlaceCaret(const sgutil::TMngPointer<sggui::ICaret>&, int32_t, int32_t) override {}
  void ShowCaret(const sgutil::TMngPointer<sggui::ICaret>&) override {}
  void HideCaret(const sgutil::TMngPointer<sggui::ICaret>&) override {}
  bool HasFocus() const override { return false; }
  void SetDoubleBuffered(bool) override {}
  bool IsDoubleBuffered() const override { return false; }
  void SetRightToLeftReading(bool) override {}
  bool IsRightToLeftReading() const override { return false; }
  // Empty as well: code that draws outside a paint event needs an override that returns real or
  // null graphics.
  sgutil::TMngPointer<sggui::IGraphics> CreateGraphics() override { return {}; }
  // From here on the Fire methods swallow their events. A derived class that wants them delivered
  // must store the listeners itself and override the matching Fire method.
  void FireClosed() override {}
  void FireSize(const sggui::CSize&) override {}
  void FireMove(const sggui::CPoint&) override {}
  void FireGainedFocus() override {}
  void FireLostFocus() override {}
  void FireSelectButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void FireSelectButtonDown(int32_t, const sggui::CPoint&) override {}
  void FireSelectButtonUp(int32_t, const sggui::CPoint&) override {}
  void FireMenuButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void FireMenuButtonDown(int32_t, const sggui::CPoint&) override {}
  void FireMenuButtonUp(int32_t, const sggui::CPoint&) override {}
  void FireMouseMove(int32_t, const sggui::CPoint&) override {}
  void FireMouseEntered(int32_t, const sggui::CPoint&) override {}
  void FireMouseExited(int32_t) override {}
  void FirePaint(sggui::IGraphics&) override {}
  void FireKeyTyped(const sggui::CKeyEvent&) override {}
  void FireKeyPressed(const sggui::CKeyEvent&) override {}
  void FireKeyReleased(const sggui::CKeyEvent&) override {}
  void FireContextMenu(const sggui::CPoint&) override {}
  // There is nothing to release and FireClosed is not called, so repeated calls do no harm and
  // window listeners hear nothing.
  void Destroy() override {}
};

}  // namespace testsupport
