#pragma once
// CBrowserViewProxy: the one view that a browser window hands out for its
// whole life. It owns no view of its own and forwards every operation to a
// current view that the window exchanges (a new document, another column
// mode). The listeners that clients set through it are remembered and set
// on each new view, unless the window asks for them to be forgotten; the
// old view is not asked to remove them and keeps them until it goes.
//
// Listeners are not owned. A remembered listener that its client removes
// is forgotten at once, so no later view hears of it. Forwarded operations
// other than the listener operations need a current view: without one they
// throw sgutil::CLogicException (clients test HasView when a view
// may be missing). Exceptions of the view pass through unchanged.
// User-interface thread only.

#include <memory>
#include <vector>

#include "fenkbrowser/view/ibrowserview.h"
#include "sgutil/core/collection.h"

namespace fenk {

class CBrowserViewProxy : public IBrowserView {
 public:
  // Hands each remembered selection listener to a new view.
  class CSelectionChangedPropagator
      : public sgutil::TCollection<ISelectionChangedListener>::Functor {
   public:
    explicit CSelectionChangedPropagator(IBrowserView* view) : m_view(view) {}
    void operator()(ISelectionChangedListener* listener) const override;

   private:
    IBrowserView* m_view;
  };

  CBrowserViewProxy() = default;
  ~CBrowserViewProxy() override { *m_alive = false; }
  CBrowserViewProxy(const CBrowserViewProxy&) = delete;
  CBrowserViewProxy& operator=(const CBrowserViewProxy&) = delete;

  // Makes the view (which may be empty) the current one. forgetListeners
  // drops the remembered listeners first; otherwise they are set on the new
  // view: the selection listeners in order, then the context-menu,
  // drag-gesture, scroll and key listeners; the current view set again is
  // told nothing. An exception of the view while it is told leaves it
  // current with the rest untold.
  void SetView(const sgutil::TMngPointer<IBrowserView>& view, bool forgetListeners);
  bool HasView() const { return m_view.Get() != nullptr; }

  // Remembered, then forwarded when a view is set.
  void AddSelectionChangedListener(ISelectionChangedListener* listener) override;
  // Forgets the first equal entry, then forwards when a view is set.
  void RemoveSelectionChangedListener(ISelectionChangedListener* listener) override;
  // A second listener while one is remembered throws
  // sgutil::CTooManyListenersException and changes nothing.
  void SetContextMenuListener(IBrowserContextMenuListener* listener) override;
  void SetDragGestureListener(sggui::IDragGestureListener* listener) override;
  void SetScrollListener(sggui::IScrollListener* listener) override;
  void SetKeyListener(IFENKKeyListener* listener) override;
  // Only the remembered listener is removed (and the removal forwarded).
  void RemoveContextMenuListener(IBrowserContextMenuListener* listener) override;
  void RemoveDragGestureListener(sggui::IDragGestureListener* listener) override;
  void RemoveScrollListener(sggui::IScrollListener* listener) override;
  void RemoveKeyListener(IFENKKeyListener* listener) override;

  sggui::CRect GetMargins() override;
  void SetMargins(const sggui::CRect& margins) override;
  void SetRedraw(bool redraw) override;
  void SetSize(const sggui::CSize& size) override;
  sggui::CSize GetSize() override;
  void ScrollToTop(int32_t position) override;
  int32_t GetFirstVisiblePosition() override;
  void ScrollToBottom(int32_t position) override;
  int32_t GetLastVisiblePosition() override;
  int32_t GetTopPosition() override;
  void ShowPosition(int32_t position, int32_t mode, bool force) override;
  void ShowPosition(int32_t position, int32_t mode) override;
  void SetSelection(int32_t anchor, int32_t caret, bool show, bool snap) override;
  void GetSelection(int32_t& anchor, int32_t& caret) override;
  sggui::CRect GetCaretRect(int32_t position) override;
  sggui::CRect GetGraphicBounds(int32_t graphicId) override;
  bool GetPositionAt(const sggui::CPoint& point, int32_t& position) override;
  bool GetGraphicAt(const sggui::CPoint& point, int32_t& graphicId) override;
  void RebuildLayout() override;
  void GrowSelection() override;
  void EndSelectionGrowth() override;
  void ShrinkSelection() override;
  bool IsSelectionExtendMode() override;
  sgutil::TMngPointer<ISuggestedLineBreakInfo> GetCharacterInfo() override;
  void SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>& info) override;
  void SetBackgroundColor(const sggui::CColor& color) override;
  sgutil::TMngPointer<IDocumentStyleInfo> GetStyleSource() override;
  void SetHideInactiveSelection(bool hide) override;
  bool IsHideInactiveSelection() override;
  CFENKString GetObjectText(int32_t objectIndex) override;
  int32_t GetFirstVisibleObject() override;
  int32_t GetLastVisibleObject() override;
  int32_t GetObjectAt(int32_t position) override;
  void SetShowEndMark(bool show) override;
  bool IsShowEndMark() override;
  void SetEndMarkColor(const sggui::CColor& color) override;
  sggui::CColor GetEndMarkColor() override;
  sgutil::TMngPointer<IBrowserModel> GetModel() override;
  bool IsSelectionEmpty() override;
  int32_t GetSelectionAnchor() override;
  int32_t GetSelectionCaret() override;
  bool IsPositionVisible(int32_t position, bool adjustHidden) override;
  bool IsPositionVisible(int32_t position) override;

 private:
  // The current view; throws when there is none.
  IBrowserView& View();

  sgutil::TMngPointer<IBrowserView> m_view;
  std::vector<ISelectionChangedListener*> m_selectionListeners;
  IBrowserContextMenuListener* m_contextMenuListener = nullptr;
  sggui::IDragGestureListener* m_dragGestureListener = nullptr;
  sggui::IScrollListener* m_scrollListener = nullptr;
  IFENKKeyListener* m_keyListener = nullptr;
  // Shared with a SetView under way; false once the proxy is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace fenk
