#pragma once
// CAbstractControllableBrowserViewImpl: everything of a document view but
// its geometry. It wraps the given model in the additional-style adaptor,
// owns the line formatter, the visible-object list and the paragraph
// layout cache, keeps the selection, the hovered link and graphic and the
// listeners, and hands every window event to its controller strategy. The
// subclasses lay out, scroll, hit-test and paint.
//
// Lifecycle: the constructor registers the view with the window (paint,
// window, mouse button and motion listener), the FENK window (FENK keys)
// and the model (text adornments); the subclass constructor attaches the
// strategy and lays out. The destructor undoes the registrations and
// detaches the strategy. The window, the model and the listeners must
// outlive the view; listeners are not owned.
//
// Layout state: the first and last visible positions (start of the first
// and end of the last visible object), the requested top or bottom
// position for the next layout (only one is set), the top offset (height
// of the first visible object's lines above the first visible line, plus
// the top scroll), the top scroll (part of the first visible line above the
// text area) and the bottom overflow (what the visible lines reach below
// the text area), all in tenths of a point. The margins are a CRect read
// as {top, left, bottom, right}, in pixels.
//
// Painting and invalidation happen only while redraw is on. Failures: a
// second single listener throws sgutil::CTooManyListenersException; the
// layout's exceptions pass through. User-interface thread only.

#include <cstdint>
#include <memory>

#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"
#include "fenkbrowser/ifenkkeylistener.h"
#include "fenkbrowser/ifenkwindow.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browserlisteners.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/view/ibrowserrenderstate.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"
#include "sggui/color.h"
#include "sggui/iscrollbar.h"
#include "sggui/listeners.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

class CAbstractControllableBrowserViewImpl : public IBrowserView,
                                             public sggui::IPaintListener,
                                             public sggui::IMouseButtonListener,
                                             public sggui::IMouseMotionListener,
                                             public sggui::IScrollListener,
                                             public sggui::IWindowListener,
                                             public IFENKKeyListener,
                                             public ITextAdornmentChangedListener,
                                             public sggui::IContextMenuListener,
                                             public IBrowserViewSite,
                                             public IBrowserRenderState,
                                             public IBrowserViewport {
 public:
  using SelectionListeners = sgutil::TCollection<ISelectionChangedListener>;
  class SelectionChangedFirer : public SelectionListeners::Functor {
   public:
    void operator()(ISelectionChangedListener* listener) const override {
      listener->SelectionChanged();
    }
  };

  CAbstractControllableBrowserViewImpl(
      sggui::IWindow* window, IFENKWindow* fenkWindow,
      const sgutil::TMngPointer<IBrowserModel>& model,
      const sgutil::TMngPointer<IBrowserController>& browserController,
      const sgutil::TMngPointer<IBrowserControllerStrategy>& controller,
      const sgutil::TMngPointer<IDocumentStyleInfo>& styleSource,
      const sgutil::TMngPointer<ITextLinkStyleInfo>& linkStyleSource,
      const sggui::CColor& background, int32_t initialPosition, bool redraw,
      const sggui::CRect& margins, int32_t anchor, int32_t caret,
      const sgutil::TMngPointer<IFontInfoDecider>& formattingInputA,
      const sgutil::TMngPointer<ISuggestedLineBreakInfo>& characterInfo,
      const sgutil::TMngPointer<ITextPresentation>& formattingInputB);
  CAbstractControllableBrowserViewImpl(const CAbstractControllableBrowserViewImpl&) = delete;
  CAbstractControllableBrowserViewImpl& operator=(const CAbstractControllableBrowserViewImpl&) =
      delete;
  ~CAbstractControllableBrowserViewImpl() override;

  // --- IBrowserView ---
  sggui::CRect GetMargins() override { return m_margins; }
  void SetMargins(const sggui::CRect& margins) override;
  void SetRedraw(bool redraw) override;
  void SetSize(const sggui::CSize& size) override;
  sggui::CSize GetSize() override { return m_windowSize; }
  void ScrollToTop(int32_t position) override;
  int32_t GetFirstVisiblePosition() override { return m_firstVisiblePosition; }
  void ScrollToBottom(int32_t position) override;
  int32_t GetLastVisiblePosition() override { return m_lastVisiblePosition; }
  int32_t GetTopPosition() override;
  void ShowPosition(int32_t position, int32_t mode) override {
    ShowPosition(position, mode, false);
  }
  using IBrowserView::ShowPosition;
  void SetSelection(int32_t anchor, int32_t caret, bool show, bool snap) override;
  void GetSelection(int32_t& anchor, int32_t& caret) override {
    anchor = m_anchor;
    caret = m_caret;
  }
  bool GetGraphicAt(const sggui::CPoint& point, int32_t& graphicId) override;
  void AddSelectionChangedListener(ISelectionChangedListener* listener) override {
    m_selectionListeners.Add(listener);
  }
  void RemoveSelectionChangedListener(ISelectionChangedListener* listener) override {
    m_selectionListeners.Remove(listener);
  }
  void SetContextMenuListener(IBrowserContextMenuListener* listener) override;
  void RemoveContextMenuListener(IBrowserContextMenuListener* listener) override;
  void RebuildLayout() override;
  void SetDragGestureListener(sggui::IDragGestureListener* listener) override;
  void RemoveDragGestureListener(sggui::IDragGestureListener* listener) override;
  void GrowSelection() override;
  void EndSelectionGrowth() override;
  void ShrinkSelection() override;
  bool IsSelectionExtendMode() override;
  sgutil::TMngPointer<ISuggestedLineBreakInfo> GetCharacterInfo() override {
    return m_characterInfo;
  }
  void SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>& info) override;
  void SetBackgroundColor(const sggui::CColor& color) override;
  sgutil::TMngPointer<IDocumentStyleInfo> GetStyleSource() override { return m_styleSource; }
  void SetHideInactiveSelection(bool hide) override;
  bool IsHideInactiveSelection() override { return m_hideInactiveSelection; }
  void SetScrollListener(sggui::IScrollListener* listener) override;
  void RemoveScrollListener(sggui::IScrollListener* listener) override;
  void SetKeyListener(IFENKKeyListener* listener) override;
  void RemoveKeyListener(IFENKKeyListener* listener) override;
  CFENKString GetObjectText(int32_t objectIndex) override;
  int32_t GetFirstVisibleObject() override { return m_visibleRange.FirstLocation.objectIndex; }
  int32_t GetLastVisibleObject() override { return m_visibleRange.LastLocation.objectIndex; }
  int32_t GetObjectAt(int32_t position) override;
  void SetShowEndMark(bool show) override;
  bool IsShowEndMark() override { return m_showEndMark; }
  void SetEndMarkColor(const sggui::CColor& color) override;
  sggui::CColor GetEndMarkColor() override { return m_endMarkColor; }
  sgutil::TMngPointer<IBrowserModel> GetModel() override { return m_model; }
  bool IsSelectionEmpty() override { return m_anchor == m_caret; }
  int32_t GetSelectionAnchor() override { return m_anchor; }
  int32_t GetSelectionCaret() override { return m_caret; }
  bool IsPositionVisible(int32_t position) override { return IsPositionVisible(position, false); }
  using IBrowserView::IsPositionVisible;

  // --- Base operations ---
  // Detaches the current strategy and attaches this one (nothing when it is
  // the current one); a focused window tells it FocusGained.
  virtual void SetController(const sgutil::TMngPointer<IBrowserControllerStrategy>& strategy);
  virtual sgutil::TMngPointer<IBrowserControllerStrategy> GetController() { return m_controller; }
  virtual void LayOutFromTop(sggui::IGraphics& graphics, const CRealPoint& area) = 0;
  virtual void LayOutToBottom(sggui::IGraphics& graphics, const CRealPoint& area) = 0;
  // Keeps the whole paragraphs around the visible lines and drops the rest.
  virtual void DiscardHiddenObjects();
  virtual void InvalidateRange(int32_t start, int32_t end) = 0;
  virtual void RepaintRange(int32_t start, int32_t end);
  virtual void InvalidateGraphic(int32_t graphicId) = 0;
  virtual void PrepareLayout(sggui::IGraphics& graphics) = 0;

  // --- IBrowserViewSite ---
  sggui::IWindow* GetWindow() override { return m_window; }
  IFENKWindow* GetFENKWindow() override { return m_fenkWindow; }
  sggui::IDragGestureListener* GetDragGestureListener() override { return m_dragGestureListener; }
  sggui::IContextMenuListener* GetContextMenuListener() override { return m_contextMenuListener; }
  sggui::IScrollListener* GetScrollListener() override { return m_scrollListener; }
  IFENKKeyListener* GetKeyListener() override { return m_keyListener; }

  // --- IBrowserRenderState ---
  bool IsLinkHighlighted(const CTextLink& link) override {
    return m_linkHighlighted && link == m_hoveredLink;
  }
  bool IsGraphicHighlighted(int32_t graphicId,
                            const sgutil::TMngPointer<IGraphicAdornment>& adornment) override {
    return m_linkHighlighted && IsHoveredGraphic(graphicId, adornment);
  }
  bool IsLinkPressed(const CTextLink& link) override {
    return m_linkPressed && link == m_hoveredLink;
  }
  bool IsGraphicPressed(int32_t graphicId,
                        const sgutil::TMngPointer<IGraphicAdornment>& adornment) override {
    return m_linkPressed && IsHoveredGraphic(graphicId, adornment);
  }
  void SetHoveredGraphic(int32_t graphicId, const sgutil::TMngPointer<IGraphicAdornment>& adornment,
                         bool highlighted, bool pressed) override;
  void SetHoveredLink(const CTextLink& link, bool highlighted, bool pressed) override;

  // --- IBrowserViewport (the rest is the subclasses') ---
  bool IsInVisibleRange(int32_t position) override;
  double GetTopOffset() override { return m_topOffset; }
  double GetTopScroll() override { return m_topScroll; }
  double GetBottomOverflow() override { return m_bottomOverflow; }
  int32_t GetHorizontalOffset() override { return m_horizontalOffset; }
  sggui::CSize GetClientSize() override;
  sggui::CRect GetClientRect() override;
  sggui::CSize GetTextAreaSize() override;
  int32_t GetCaretPositionAt(const sggui::CPoint& point) override;
  void ResolveSelectionEnds(CSelectionEndsRequest& request) override;
  int32_t GetLastCaretPosition() override;
  bool EndsWithBreak(int32_t position) override;
  const CVisibleRange& GetVisibleRange() override { return m_visibleRange; }
  const CVisibleObjectList& GetVisibleObjects() override { return m_objects; }

  // --- Listener faces: passed on to the strategy ---
  void SelectButtonDblClick(int32_t modifiers, const sggui::CPoint& point) override;
  void SelectButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void SelectButtonUp(int32_t modifiers, const sggui::CPoint& point) override;
  void MenuButtonDblClick(int32_t modifiers, const sggui::CPoint& point) override;
  void MenuButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void MenuButtonUp(int32_t modifiers, const sggui::CPoint& point) override;
  void MiddleButtonDblClick(int32_t modifiers, const sggui::CPoint& point) override;
  void MiddleButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void MiddleButtonUp(int32_t modifiers, const sggui::CPoint& point) override;
  void MouseMove(int32_t modifiers, const sggui::CPoint& point) override;
  void MouseEntered(int32_t modifiers, const sggui::CPoint& point) override;
  void MouseExited(int32_t modifiers) override;
  void ScrollTrack(int32_t position) override;
  void ScrollTo(int32_t position, int32_t& newPosition) override;
  void ScrollBlockIncrement(int32_t position, int32_t& newPosition) override;
  void ScrollBlockDecrement(int32_t position, int32_t& newPosition) override;
  void ScrollIncrement(int32_t position, int32_t& newPosition) override;
  void ScrollDecrement(int32_t position, int32_t& newPosition) override;
  void KeyTyped(const sggui::CKeyEvent& event) override;
  void ContextMenu(const sggui::CPoint& point) override;
  void LostFocus() override;
  void GainedFocus() override;
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}
  void TextAdornmentsChanged() override { Invalidate(); }

 protected:
  // Keeps a view among the listeners of its scroll bar for the view's
  // life: the registration goes with the view even when the bar is hidden
  // by then (the other column mode took the window) or when the view's
  // construction fails after it.
  class CScrollBarRegistration {
   public:
    CScrollBarRegistration() = default;
    ~CScrollBarRegistration() {
      if (m_bar != nullptr) m_bar->RemoveScrollListener(m_listener);
    }
    CScrollBarRegistration(const CScrollBarRegistration&) = delete;
    CScrollBarRegistration& operator=(const CScrollBarRegistration&) = delete;
    void Register(sggui::IScrollBar& bar, sggui::IScrollListener* listener) {
      bar.AddScrollListener(listener);
      m_bar = &bar;
      m_listener = listener;
    }

   private:
    sggui::IScrollBar* m_bar = nullptr;
    sggui::IScrollListener* m_listener = nullptr;
  };

  // The margins of the {top, left, bottom, right} record.
  int32_t TopMargin() const { return m_margins.x; }
  int32_t LeftMargin() const { return m_margins.y; }
  int32_t BottomMargin() const { return m_margins.width; }
  int32_t RightMargin() const { return m_margins.height; }
  IBrowserDocument& Document() { return *m_model->GetBrowserDocument(); }
  int32_t DocumentStart() { return static_cast<int32_t>(Document().GetStartPosition()); }
  int32_t DocumentEnd() { return static_cast<int32_t>(Document().GetEndPosition()); }
  // The window's Invalidate, while redraw is on.
  void Invalidate();
  void Update();
  // Forgets the layout and lays out again from the first visible position.
  void Relayout();
  void LayOut(sggui::IGraphics& graphics, bool repaint);
  // The text area in tenths of a point.
  CRealPoint GetTextArea(const sggui::IGraphics& graphics);
  void UpdateScrollThumb(int32_t position);
  // Moves the pixels of the text column by the amount (down when positive);
  // the margin strips move along when asked.
  void ScrollPixels(const sggui::IGraphics& graphics, int32_t pixels, bool includeTopMargin,
                    bool includeBottomMargin);
  void NewFormatter();
  void SetRequestedTop(int32_t position) {
    m_requestedTop = position;
    m_requestedBottom = -1;
  }
  void SetRequestedBottom(int32_t position) {
    m_requestedBottom = position;
    m_requestedTop = -1;
  }
  // The visible positions from the visible range.
  void UpdateVisiblePositions();
  bool HasLayout() const { return m_visibleRange.FirstLocation.objectIndex >= 0; }
  void TellLayoutChanged();
  sgutil::TMngPointer<IBrowserControllerStrategy> Strategy() { return m_controller; }
  bool IsHoveredGraphic(int32_t graphicId,
                        const sgutil::TMngPointer<IGraphicAdornment>& adornment) const {
    return graphicId == m_hoveredGraphicId && adornment.Get() == m_hoveredGraphic.Get();
  }

  sggui::IWindow* m_window;
  IFENKWindow* m_fenkWindow;
  sgutil::TMngPointer<IBrowserModel> m_model;
  // The model the view listens to: listeners live in the innermost model.
  sgutil::TMngPointer<IBrowserModel> m_givenModel;
  sgutil::TMngPointer<IBrowserController> m_browserController;
  sgutil::TMngPointer<IDocumentStyleInfo> m_styleSource;
  sggui::CSize m_windowSize;
  sggui::CRect m_margins;
  sggui::CColor m_background;
  bool m_redraw;
  int32_t m_firstVisiblePosition = -1;
  int32_t m_lastVisiblePosition = -1;
  int32_t m_requestedTop = -1;
  int32_t m_requestedBottom = -1;
  double m_topOffset = 0;
  double m_topScroll = 0;
  double m_bottomOverflow = 0;
  int32_t m_horizontalOffset = 0;
  SelectionListeners m_selectionListeners;
  std::unique_ptr<CLineFormatter> m_formatter;
  CVisibleObjectList m_objects;
  CVisibleRange m_visibleRange;
  CTextLink m_hoveredLink;
  int32_t m_hoveredGraphicId = -1;
  sgutil::TMngPointer<IGraphicAdornment> m_hoveredGraphic;
  int32_t m_anchor;
  int32_t m_caret;
  bool m_linkPressed = false;
  bool m_linkHighlighted = false;
  sgutil::TMngPointer<ITextLinkStyleInfo> m_linkStyleSource;
  IBrowserContextMenuListener* m_contextMenuListener = nullptr;
  sgutil::TMngPointer<IFontInfoDecider> m_formattingInputA;
  sgutil::TMngPointer<ISuggestedLineBreakInfo> m_characterInfo;
  sggui::IDragGestureListener* m_dragGestureListener = nullptr;
  sggui::IScrollListener* m_scrollListener = nullptr;
  IFENKKeyListener* m_keyListener = nullptr;
  bool m_hideInactiveSelection = false;
  sgutil::TMngPointer<ITextPresentation> m_formattingInputB;
  CParagraphLayoutCache m_cache;
  bool m_prepared = false;
  int32_t m_lastCaretPosition = -1;
  bool m_rightToLeft = false;
  bool m_showEndMark = true;
  sggui::CColor m_endMarkColor;
  sgutil::TMngPointer<IBrowserControllerStrategy> m_controller;
  // Set while the selection listeners are told.
  bool m_notifyingSelection = false;
  // False once the view is destroyed; held by the firings under way.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace fenk
