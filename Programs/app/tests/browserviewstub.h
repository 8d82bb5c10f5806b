/*
 * Stands in for a browser view where code under test needs one but no document is laid out. A test
 * writes anchor and caret directly, and GetSelection hands them on; setters do nothing and the
 * remaining getters return default values. No call changes the stub's state, so the order of calls
 * does not matter and the selection stays as the test left it.
 */
#pragma once
// A document view that has nothing laid out and answers only its
// selection, which the test sets.

#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"

namespace apptest {

// The overrides are there so that the class can be instantiated; a new pure virtual method in the
// interface needs an override here as well.
class CStubBrowserView : public fenk::IBrowserView {
 public:
  using CFENKString = fenk::CFENKString;
  using IBrowserModel = fenk::IBrowserModel;
  using IBrowserContextMenuListener = fenk::IBrowserContextMenuListener;
  using IDocumentStyleInfo = fenk::IDocumentStyleInfo;
  using IFENKKeyListener = fenk::IFENKKeyListener;
  using ISelectionChangedListener = fenk::ISelectionChangedListener;
  using ISuggestedLineBreakInfo = fenk::ISuggestedLineBreakInfo;

  // Returning {} gives the default of the return type: 0 for a position, false for a question, a
  // default-constructed object for a rectangle or managed pointer.
  sggui::CRect GetMargins() override { return {}; }
  void SetMargins(const sggui::CRect&) override {}
  void SetRedraw(bool) override {}
  void SetSize(const sggui::CSize&) override {}
  sggui::CSize GetSize() override { return {}; }
  void ScrollToTop(int32_t) override {}
  int32_t GetFirstVisiblePosition() override { return {}; }
  void ScrollToBottom(int32_t) override {}
  int32_t GetLastVisiblePosition() override { return {}; }
  int32_t GetTopPosition() override { return {}; }
  void ShowPosition(int32_t, int32_t, bool) override {}
  void ShowPosition(int32_t, int32_t) override {}
  // Ignored, so code that sets a selection and reads it back still gets the values of the two
  // fields.
  void SetSelection(int32_t, int32_t, bool, bool) override {}
  // Passes both ends on unsorted: anchor 9 and caret 4 arrive as 9 and 4, which lets a test
  // present a selection made backwards.
  void GetSelection(int32_t& a, int32_t& c) override {
    a = anchor;
    c = caret;
  }
  sggui::CRect GetCaretRect(int32_t) override { return {}; }
  sggui::CRect GetGraphicBounds(int32_t) override { return {}; }
  // Reports no hit and leaves the position argument as the caller passed it.
  bool GetPositionAt(const sggui::CPoint&, int32_t&) override { return {}; }
  bool GetGraphicAt(const sggui::CPoint&, int32_t&) override { return {}; }
  // Listeners are not kept, so changing anchor or caret notifies nobody.
  void AddSelectionChangedListener(ISelectionChangedListener*) override {}
  void RemoveSelectionChangedListener(ISelectionChangedListener*) override {}
  void SetContextMenuListener(IBrowserContextMenuListener*) override {}
  void RemoveContextMenuListener(IBrowserContextMenuListener*) override {}
  void RebuildLayout() override {}
  void SetDragGestureListener(sggui::IDragGestureListener*) override {}
  void RemoveDragGestureListener(sggui::IDragGestureListener*) override {}
  void GrowSelection() override {}
  void EndSelectionGrowth() override {}
  void ShrinkSelection() override {}
  bool IsSelectionExtendMode() override { return {}; }
  sgutil::TMngPointer<ISuggestedLineBreakInfo> GetCharacterInfo() override { return {}; }
  void SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>&) override {}
  void SetBackgroundColor(const sggui::CColor&) override {}
  sgutil::TMngPointer<IDocumentStyleInfo> GetStyleSource() override { return {}; }
  void SetHideInactiveSelection(bool) override {}
  bool IsHideInactiveSelection() override { return {}; }
  void SetScrollListener(sggui::IScrollListener*) override {}
  void RemoveScrollListener(sggui::IScrollListener*) override {}
  void SetKeyListener(IFENKKeyListener*) override {}
  void RemoveKeyListener(IFENKKeyListener*) override {}
  CFENKString GetObjectText(int32_t) override { return {}; }
  int32_t GetFirstVisibleObject() override { return {}; }
  int32_t GetLastVisibleObject() override { return {}; }
  int32_t GetObjectAt(int32_t) override { return {}; }
  void SetShowEndMark(bool) override {}
  bool IsShowEndMark() override { return {}; }
  void SetEndMarkColor(const sggui::CColor&) override {}
  sggui::CColor GetEndMarkColor() override { return {}; }
  sgutil::TMngPointer<IBrowserModel> GetModel() override { return {}; }
  // This and the two getters below do not look at the fields: they return false, 0 and 0 whatever
  // anchor and caret hold. Code that is to see the test's selection has to go through
  // GetSelection.
  bool IsSelectionEmpty() override { return {}; }
  int32_t GetSelectionAnchor() override { return {}; }
  int32_t GetSelectionCaret() override { return {}; }
  bool IsPositionVisible(int32_t, bool) override { return {}; }
  bool IsPositionVisible(int32_t) override { return {}; }

  // Both ends start at -1, so until a test sets them GetSelection yields -1 and -1, unlike the 0
  // that the other position getters return.
  int32_t anchor = -1;
  int32_t caret = -1;
};

}  // namespace apptest
