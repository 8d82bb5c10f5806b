#pragma once
// A controller strategy for tests that show a document view: it scrolls the
// view as a controller would for the scroll bar and the wheel, ignores the
// rest, and counts line requests, layout and selection changes.

#include <cstdint>

#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"
#include "fenkbrowser/view/ibrowserviewport.h"

namespace printfixture {

// Scrolls the view as a controller would for the bar and the wheel, and
// counts what it hears.
class CScrollingStrategy : public fenk::IBrowserControllerStrategy {
 public:
  void SelectButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void SelectButtonDown(int32_t, const sggui::CPoint&) override {}
  void SelectButtonUp(int32_t, const sggui::CPoint&) override {}
  void MenuButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MenuButtonDown(int32_t, const sggui::CPoint&) override {}
  void MenuButtonUp(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonDown(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonUp(int32_t, const sggui::CPoint&) override {}
  void MouseMove(int32_t, const sggui::CPoint&) override {}
  void MouseEntered(int32_t, const sggui::CPoint&) override {}
  void MouseExited(int32_t) override {}
  void ScrollTrack(int32_t position) override { viewport->ScrollTo(position); }
  void ScrollTo(int32_t position, int32_t&) override { viewport->ScrollTo(position); }
  void ScrollBlockIncrement(int32_t, int32_t&) override { viewport->ScrollPageDown(); }
  void ScrollBlockDecrement(int32_t, int32_t&) override { viewport->ScrollPageUp(); }
  void ScrollIncrement(int32_t, int32_t&) override {
    ++lineRequests;
    viewport->ScrollLineDown();
  }
  void ScrollDecrement(int32_t, int32_t&) override {
    ++lineRequests;
    viewport->ScrollLineUp();
  }
  void ContextMenu(const sggui::CPoint&) override {}
  void KeyTyped(const sggui::CKeyEvent&) override {}
  void SelectionChanged() override { ++selectionChanges; }
  void Detach() override { viewport = nullptr; }
  void Attach(fenk::IBrowserViewSite*, fenk::IBrowserRenderState*, fenk::IBrowserViewport* port,
              fenk::IBrowserView*, fenk::IBrowserController*) override {
    viewport = port;
  }
  void LayoutChanged() override { ++layoutChanges; }
  void UpdateCaretHit() override {}
  void ViewResized() override {}
  void FocusLost() override {}
  void FocusGained() override {}
  void GrowSelection() override {}
  void EndSelectionGrowth() override {}
  void ShrinkSelection() override {}
  bool IsSelectionExtendMode() override { return false; }

  fenk::IBrowserViewport* viewport = nullptr;
  int lineRequests = 0;
  int layoutChanges = 0;
  int selectionChanges = 0;
};

}  // namespace printfixture
