/*
 * Relays calls to an exchangeable document view and keeps a record of listeners that is replayed
 * when another view takes over. Listener calls change the record first and reach the view only if
 * there is one; the plain operations go through View() instead, which insists on a view. SetView
 * does the replay and is written for re-entry: a call it makes into the view may change the
 * record, exchange the view again or end the proxy.
 */
#include "fenkbrowser/view/browserviewproxy.h"

#include <algorithm>

#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sgutil/messages/toomanylistenersexception.h"

namespace fenk {

namespace {

constexpr char16_t kProxySource[] = u"browserviewproxy";

// Remembers a single listener; a second one while one is set throws.
template <class Listener>
void RememberSingleProxyListener(Listener*& slot, Listener* listener, int32_t line) {
  // Only the slot is tested, so setting the same listener twice is refused as well. The throw
  // comes before the assignment here and before the forwarding in the setters, so neither record
  // nor view changes. The line is the caller's, which makes the exception point at the setter.
  if (slot != nullptr) throw sgutil::CTooManyListenersException(kProxySource, line);
  // A null listener leaves the slot free, so it does not block a later one.
  slot = listener;
}

}  // namespace

void CBrowserViewProxy::CSelectionChangedPropagator::operator()(
    ISelectionChangedListener* listener) const {
  // Goes straight to the view; adding through the proxy would record the listener a second time.
  m_view->AddSelectionChangedListener(listener);
}

IBrowserView& CBrowserViewProxy::View() {
  // The reference returned below takes no hold on the view, so callers use it for one immediate
  // call and do not store it.
  if (m_view.Get() == nullptr) {
    throw sgutil::CLogicException(u"The view proxy has no view.", kProxySource, __LINE__);
  }
  return *m_view;
}

void CBrowserViewProxy::SetView(const sgutil::TMngPointer<IBrowserView>& view,
                                bool forgetListeners) {
  // This runs before the comparison of the views, so the record is emptied even when the view is
  // empty or unchanged. The view itself is not told.
  if (forgetListeners) {
    m_selectionListeners.clear();
    m_contextMenuListener = nullptr;
    m_dragGestureListener = nullptr;
    m_scrollListener = nullptr;
    m_keyListener = nullptr;
  }
  // The current view holds the remembered listeners already: handing them
  // on again would tell each selection listener twice and make the view
  // refuse its single listeners.
  const bool same = view.Get() == m_view.Get();
  // The comparison has to come before this assignment: afterwards both pointers would be equal and
  // no new view would get its listeners.
  m_view = view;
  // An empty view leaves the record waiting. With A and B recorded, setting an empty view and then
  // another one hands both A and B to the latter.
  if (view.Get() == nullptr || same) return;
  // The view is held for the calls below even when one of them exchanges
  // it again; a listener removed meanwhile (and perhaps destroyed by its
  // remover) is no longer handed on, and the proxy may go meanwhile.
  const sgutil::TMngPointer<IBrowserView> target = view;
  // This copy of the pointer keeps the flag readable after the proxy is gone; the destructor
  // writes false into the same bool.
  const std::shared_ptr<bool> alive = m_alive;
  const CSelectionChangedPropagator propagate(target.Get());
  // Iterates over a copy because a call into the view may add or remove entries, which would
  // invalidate iterators of the member. A listener added meanwhile need not be in the copy: m_view
  // is already set, so adding it forwards it at once.
  const std::vector<ISelectionChangedListener*> listeners = m_selectionListeners;
  for (ISelectionChangedListener* listener : listeners) {
    // Must precede the search below, since the member vector goes with the proxy.
    if (!*alive) return;
    // If handing on A leads to B being removed, B is still in the copy but no longer in the
    // member, and is skipped.
    if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) !=
        m_selectionListeners.end()) {
      propagate(listener);
    }
  }
  // The flag is tested first in each condition, and again before each listener, because the
  // preceding call may have ended the proxy and its members could then not be read.
  if (*alive && m_contextMenuListener != nullptr)
    target->SetContextMenuListener(m_contextMenuListener);
  if (*alive && m_dragGestureListener != nullptr)
    target->SetDragGestureListener(m_dragGestureListener);
  if (*alive && m_scrollListener != nullptr) target->SetScrollListener(m_scrollListener);
  if (*alive && m_keyListener != nullptr) target->SetKeyListener(m_keyListener);
}

void CBrowserViewProxy::AddSelectionChangedListener(ISelectionChangedListener* listener) {
  // Duplicates are kept: a listener added twice has two entries and takes two removals. Recording
  // comes first, so an exception from the view leaves the listener remembered.
  m_selectionListeners.push_back(listener);
  if (HasView()) m_view->AddSelectionChangedListener(listener);
}

void CBrowserViewProxy::RemoveSelectionChangedListener(ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
  // Forwarded even when no entry was found, unlike the removal of the single listeners.
  if (HasView()) m_view->RemoveSelectionChangedListener(listener);
}

void CBrowserViewProxy::SetContextMenuListener(IBrowserContextMenuListener* listener) {
  RememberSingleProxyListener(m_contextMenuListener, listener, __LINE__);
  if (HasView()) m_view->SetContextMenuListener(listener);
}

void CBrowserViewProxy::SetDragGestureListener(sggui::IDragGestureListener* listener) {
  RememberSingleProxyListener(m_dragGestureListener, listener, __LINE__);
  if (HasView()) m_view->SetDragGestureListener(listener);
}

void CBrowserViewProxy::SetScrollListener(sggui::IScrollListener* listener) {
  RememberSingleProxyListener(m_scrollListener, listener, __LINE__);
  if (HasView()) m_view->SetScrollListener(listener);
}

void CBrowserViewProxy::SetKeyListener(IFENKKeyListener* listener) {
  RememberSingleProxyListener(m_keyListener, listener, __LINE__);
  if (HasView()) m_view->SetKeyListener(listener);
}

void CBrowserViewProxy::RemoveContextMenuListener(IBrowserContextMenuListener* listener) {
  // A client holding a different listener cannot displace the remembered one, and the view is not
  // asked. Null matches an empty slot and is passed on.
  if (listener != m_contextMenuListener) return;
  // Cleared before forwarding, so the slot is free even if the view throws.
  m_contextMenuListener = nullptr;
  if (HasView()) m_view->RemoveContextMenuListener(listener);
}

void CBrowserViewProxy::RemoveDragGestureListener(sggui::IDragGestureListener* listener) {
  if (listener != m_dragGestureListener) return;
  m_dragGestureListener = nullptr;
  if (HasView()) m_view->RemoveDragGestureListener(listener);
}

void CBrowserViewProxy::RemoveScrollListener(sggui::IScrollListener* listener) {
  if (listener != m_scrollListener) return;
  m_scrollListener = nullptr;
  if (HasView()) m_view->RemoveScrollListener(listener);
}

void CBrowserViewProxy::RemoveKeyListener(IFENKKeyListener* listener) {
  if (listener != m_keyListener) return;
  m_keyListener = nullptr;
  if (HasView()) m_view->RemoveKeyListener(listener);
}

// From here on View() is evaluated anew in each call, so a caller that keeps the proxy reaches
// whichever view is current at that moment.
sggui::CRect CBrowserViewProxy::GetMargins() { return View().GetMargins(); }
void CBrowserViewProxy::SetMargins(const sggui::CRect& margins) { View().SetMargins(margins); }
void CBrowserViewProxy::SetRedraw(bool redraw) { View().SetRedraw(redraw); }
void CBrowserViewProxy::SetSize(const sggui::CSize& size) { View().SetSize(size); }
sggui::CSize CBrowserViewProxy::GetSize() { return View().GetSize(); }
void CBrowserViewProxy::ScrollToTop(int32_t position) { View().ScrollToTop(position); }
int32_t CBrowserViewProxy::GetFirstVisiblePosition() { return View().GetFirstVisiblePosition(); }
void CBrowserViewProxy::ScrollToBottom(int32_t position) { View().ScrollToBottom(position); }
int32_t CBrowserViewProxy::GetLastVisiblePosition() { return View().GetLastVisiblePosition(); }
int32_t CBrowserViewProxy::GetTopPosition() { return View().GetTopPosition(); }
void CBrowserViewProxy::ShowPosition(int32_t position, int32_t mode, bool force) {
  View().ShowPosition(position, mode, force);
}
// Forwarded to the view's own short overload, which leaves the choice of force to the view.
void CBrowserViewProxy::ShowPosition(int32_t position, int32_t mode) {
  View().ShowPosition(position, mode);
}
void CBrowserViewProxy::SetSelection(int32_t anchor, int32_t caret, bool show, bool snap) {
  View().SetSelection(anchor, caret, show, snap);
}
void CBrowserViewProxy::GetSelection(int32_t& anchor, int32_t& caret) {
  View().GetSelection(anchor, caret);
}
sggui::CRect CBrowserViewProxy::GetCaretRect(int32_t position) {
  return View().GetCaretRect(position);
}
sggui::CRect CBrowserViewProxy::GetGraphicBounds(int32_t graphicId) {
  return View().GetGraphicBounds(graphicId);
}
// The view writes the position; if there is no view, the throw leaves the caller's variable
// untouched.
bool CBrowserViewProxy::GetPositionAt(const sggui::CPoint& point, int32_t& position) {
  return View().GetPositionAt(point, position);
}
bool CBrowserViewProxy::GetGraphicAt(const sggui::CPoint& point, int32_t& graphicId) {
  return View().GetGraphicAt(point, graphicId);
}
void CBrowserViewProxy::RebuildLayout() { View().RebuildLayout(); }
void CBrowserViewProxy::GrowSelection() { View().GrowSelection(); }
void CBrowserViewProxy::EndSelectionGrowth() { View().EndSelectionGrowth(); }
void CBrowserViewProxy::ShrinkSelection() { View().ShrinkSelection(); }
bool CBrowserViewProxy::IsSelectionExtendMode() { return View().IsSelectionExtendMode(); }
sgutil::TMngPointer<ISuggestedLineBreakInfo> CBrowserViewProxy::GetCharacterInfo() {
  return View().GetCharacterInfo();
}
void CBrowserViewProxy::SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>& info) {
  View().SetCharacterInfo(info);
}
void CBrowserViewProxy::SetBackgroundColor(const sggui::CColor& color) {
  View().SetBackgroundColor(color);
}
sgutil::TMngPointer<IDocumentStyleInfo> CBrowserViewProxy::GetStyleSource() {
  return View().GetStyleSource();
}
void CBrowserViewProxy::SetHideInactiveSelection(bool hide) {
  View().SetHideInactiveSelection(hide);
}
bool CBrowserViewProxy::IsHideInactiveSelection() { return View().IsHideInactiveSelection(); }
CFENKString CBrowserViewProxy::GetObjectText(int32_t objectIndex) {
  return View().GetObjectText(objectIndex);
}
int32_t CBrowserViewProxy::GetFirstVisibleObject() { return View().GetFirstVisibleObject(); }
int32_t CBrowserViewProxy::GetLastVisibleObject() { return View().GetLastVisibleObject(); }
int32_t CBrowserViewProxy::GetObjectAt(int32_t position) { return View().GetObjectAt(position); }
void CBrowserViewProxy::SetShowEndMark(bool show) { View().SetShowEndMark(show); }
bool CBrowserViewProxy::IsShowEndMark() { return View().IsShowEndMark(); }
void CBrowserViewProxy::SetEndMarkColor(const sggui::CColor& color) {
  View().SetEndMarkColor(color);
}
sggui::CColor CBrowserViewProxy::GetEndMarkColor() { return View().GetEndMarkColor(); }
sgutil::TMngPointer<IBrowserModel> CBrowserViewProxy::GetModel() { return View().GetModel(); }
bool CBrowserViewProxy::IsSelectionEmpty() { return View().IsSelectionEmpty(); }
int32_t CBrowserViewProxy::GetSelectionAnchor() { return View().GetSelectionAnchor(); }
int32_t CBrowserViewProxy::GetSelectionCaret() { return View().GetSelectionCaret(); }
bool CBrowserViewProxy::IsPositionVisible(int32_t position, bool adjustHidden) {
  return View().IsPositionVisible(position, adjustHidden);
}
bool CBrowserViewProxy::IsPositionVisible(int32_t position) {
  return View().IsPositionVisible(position);
}

}  // namespace fenk
