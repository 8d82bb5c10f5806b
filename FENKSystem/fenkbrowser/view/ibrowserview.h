#pragma once
// IBrowserView: a document view that shows one browser document in a FENK
// canvas window and lets a controller strategy drive it. Positions are even
// byte offsets into the document's text, -1 for none; points and
// rectangles are in window coordinates; insets and margins are CRect
// records read as {top, left, bottom, right}.
//
// Listeners are not owned. The four single-listener slots (context menu,
// drag gesture, scroll, key) take one listener each: setting one while one
// is set throws sgutil::CTooManyListenersException; removing clears the
// slot only when the given listener is the current one.
// User-interface thread only.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sggui/color.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IDragGestureListener;
class IScrollListener;
}  // namespace sggui

namespace fenk {

class IBrowserContextMenuListener;
class IBrowserModel;
class IDocumentStyleInfo;
class IFENKKeyListener;
class ISelectionChangedListener;
class ISuggestedLineBreakInfo;

class IBrowserView {
 public:
  virtual ~IBrowserView() = default;

  virtual sggui::CRect GetMargins() = 0;
  virtual void SetMargins(const sggui::CRect& margins) = 0;
  // While off, the view lays out but leaves the window untouched.
  virtual void SetRedraw(bool redraw) = 0;
  virtual void SetSize(const sggui::CSize& size) = 0;
  virtual sggui::CSize GetSize() = 0;
  // Lays out from the position down, or up to it from the bottom.
  virtual void ScrollToTop(int32_t position) = 0;
  virtual int32_t GetFirstVisiblePosition() = 0;
  virtual void ScrollToBottom(int32_t position) = 0;
  virtual int32_t GetLastVisiblePosition() = 0;
  virtual int32_t GetTopPosition() = 0;
  // Brings the position into the window; force does so even when visible.
  virtual void ShowPosition(int32_t position, int32_t mode, bool force) = 0;
  virtual void ShowPosition(int32_t position, int32_t mode) = 0;
  virtual void SetSelection(int32_t anchor, int32_t caret, bool show, bool snap) = 0;
  virtual void GetSelection(int32_t& anchor, int32_t& caret) = 0;
  // Empty when the position is not laid out.
  virtual sggui::CRect GetCaretRect(int32_t position) = 0;
  virtual sggui::CRect GetGraphicBounds(int32_t graphicId) = 0;
  virtual bool GetPositionAt(const sggui::CPoint& point, int32_t& position) = 0;
  virtual bool GetGraphicAt(const sggui::CPoint& point, int32_t& graphicId) = 0;
  virtual void AddSelectionChangedListener(ISelectionChangedListener* listener) = 0;
  virtual void RemoveSelectionChangedListener(ISelectionChangedListener* listener) = 0;
  virtual void SetContextMenuListener(IBrowserContextMenuListener* listener) = 0;
  virtual void RemoveContextMenuListener(IBrowserContextMenuListener* listener) = 0;
  virtual void RebuildLayout() = 0;
  virtual void SetDragGestureListener(sggui::IDragGestureListener* listener) = 0;
  virtual void RemoveDragGestureListener(sggui::IDragGestureListener* listener) = 0;
  // The controller strategy's selection growth, passed on.
  virtual void GrowSelection() = 0;
  virtual void EndSelectionGrowth() = 0;
  virtual void ShrinkSelection() = 0;
  virtual bool IsSelectionExtendMode() = 0;
  virtual sgutil::TMngPointer<ISuggestedLineBreakInfo> GetCharacterInfo() = 0;
  virtual void SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>& info) = 0;
  virtual void SetBackgroundColor(const sggui::CColor& color) = 0;
  virtual sgutil::TMngPointer<IDocumentStyleInfo> GetStyleSource() = 0;
  virtual void SetHideInactiveSelection(bool hide) = 0;
  virtual bool IsHideInactiveSelection() = 0;
  virtual void SetScrollListener(sggui::IScrollListener* listener) = 0;
  virtual void RemoveScrollListener(sggui::IScrollListener* listener) = 0;
  virtual void SetKeyListener(IFENKKeyListener* listener) = 0;
  virtual void RemoveKeyListener(IFENKKeyListener* listener) = 0;
  // The text of a visible object by its index in the visible-object list.
  virtual CFENKString GetObjectText(int32_t objectIndex) = 0;
  virtual int32_t GetFirstVisibleObject() = 0;
  virtual int32_t GetLastVisibleObject() = 0;
  // The visible object that holds the position, -1 when none does.
  virtual int32_t GetObjectAt(int32_t position) = 0;
  virtual void SetShowEndMark(bool show) = 0;
  virtual bool IsShowEndMark() = 0;
  virtual void SetEndMarkColor(const sggui::CColor& color) = 0;
  virtual sggui::CColor GetEndMarkColor() = 0;
  virtual sgutil::TMngPointer<IBrowserModel> GetModel() = 0;
  virtual bool IsSelectionEmpty() = 0;
  virtual int32_t GetSelectionAnchor() = 0;
  virtual int32_t GetSelectionCaret() = 0;
  // adjustHidden: a caret at the end of a line counts as on that line.
  virtual bool IsPositionVisible(int32_t position, bool adjustHidden) = 0;
  virtual bool IsPositionVisible(int32_t position) = 0;

 protected:
  IBrowserView() = default;
};

}  // namespace fenk
