/*
 * Every override ignores its arguments and the class has no fields, so no call affects a later one
 * and the object works the same before Attach, after it and after Detach.
 */
#pragma once
// CNullBrowserControllerStrategy: a controller strategy that takes every
// event and does nothing with it, for a view that shows a document without
// input (and for a view whose input strategy is not chosen yet).

#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"

namespace fenk {

class CNullBrowserControllerStrategy : public IBrowserControllerStrategy {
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
  void ScrollTrack(int32_t) override {}
  // The reference argument is left unwritten here and in the four block and line scroll handlers
  // below, so a caller that reads it afterwards gets back its own value; it must set the variable
  // before the call.
  void ScrollTo(int32_t, int32_t&) override {}
  void ScrollBlockIncrement(int32_t, int32_t&) override {}
  void ScrollBlockDecrement(int32_t, int32_t&) override {}
  void ScrollIncrement(int32_t, int32_t&) override {}
  void ScrollDecrement(int32_t, int32_t&) override {}
  void ContextMenu(const sggui::CPoint&) override {}
  void KeyTyped(const sggui::CKeyEvent&) override {}
  void SelectionChanged() override {}
  void Detach() override {}
  // None of the five pointers is stored, so this object never extends or depends on their
  // lifetime, and Detach has nothing to release.
  void Attach(IBrowserViewSite*, IBrowserRenderState*, IBrowserViewport*, IBrowserView*,
              IBrowserController*) override {}
  void LayoutChanged() override {}
  void UpdateCaretHit() override {}
  void ViewResized() override {}
  void FocusLost() override {}
  void FocusGained() override {}
  void GrowSelection() override {}
  void EndSelectionGrowth() override {}
  void ShrinkSelection() override {}
  // The answer stays false even after GrowSelection, since that call records nothing.
  bool IsSelectionExtendMode() override { return false; }
};

}  // namespace fenk
