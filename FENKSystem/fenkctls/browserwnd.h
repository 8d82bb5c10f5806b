#pragma once
// CBrowserWnd: the window that hosts a FENK document view. It owns the
// scroll canvas and its key mapper, the browser model of the open document,
// the browser controller, a controller strategy for each column mode, the
// current view (one column, or columns of 300 pixels with gaps of 25) and
// the view proxy that clients keep for the window's whole life. It opens
// and closes documents, switches between one and several columns keeping
// the selection and the listeners clients set through the proxy, picks the
// arrow or the I-beam while the pointer moves, and tells its listeners when
// a document closes.
//
// The window is the canvas's own window, hooked (sgctls::CSubclassWnd) to
// answer the system-colour change, the window's destruction and the screen
// reader's request for its name.
//
// Lifecycle: constructed (no window) -> Create (canvas window, cursors,
// margins) -> OpenDocument <-> CloseDocument -> the window is destroyed or
// the object deleted; either closes an open document first (its listeners
// hear DocumentClosed once). A view replaced while one of its events is
// under way (a listener opening another document on Enter) is released when
// that event has returned. Failures: the canvas's exception from Create;
// the exceptions of a view under construction from OpenDocument and
// SetMultiColumn, which leave the window without a document, usable.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/controller/multiplecolumnbrowsercontroller.h"
#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/nativewindow/fenkkeymapper.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "fenkbrowser/view/browserviewproxy.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/subclasswnd.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class ICursor;
}

namespace fenkctls {

class IDocumentClosedListener {
 public:
  virtual ~IDocumentClosedListener() = default;
  virtual void DocumentClosed() = 0;
};

class CBrowserWnd : public sgctls::CSubclassWnd, public sggui::IScrollListener {
 public:
  static constexpr int32_t kColumnWidth = 300;
  static constexpr int32_t kColumnGap = 25;

  // controllerOption goes unchanged to both strategies (word-wise
  // selection). The second form uses the given key mapper, not owned.
  explicit CBrowserWnd(bool controllerOption);
  CBrowserWnd(bool controllerOption, fenk::win32::IWin32FENKKeyMapper* keyMapper);
  // Closes an open document first (its listeners hear of it), then lets
  // the view go before the canvas.
  ~CBrowserWnd() override;
  CBrowserWnd(const CBrowserWnd&) = delete;
  CBrowserWnd& operator=(const CBrowserWnd&) = delete;

  // The canvas window, a child of parent at bounds (parent's client
  // coordinates), hooked by this object. Throws the canvas's exception.
  virtual bool Create(uint32_t style, uint32_t exStyle, const sggui::CRect& bounds,
                      platform::WindowHandle parent, int32_t id, const sggui::CRect& margins);
  bool IsDocumentOpen() const { return m_view.Get() != nullptr; }
  virtual void CloseDocument();
  // Shows [start, end) of the document (end 0: to the document's end).
  // Exceptions of the new view pass on; the window is then left without a
  // document.
  void OpenDocument(const sgutil::TMngPointer<fenk::IDocument>& document,
                    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
                    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
                    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
                    const sgutil::TMngPointer<fenk::IFontInfoDecider>& formattingInputA,
                    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
                    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn,
                    int32_t showMode,
                    const sgutil::TMngPointer<fenk::ITextPresentation>& formattingInputB);
  // The proxy, the same object for the window's whole life.
  fenk::IBrowserView* GetView() { return &m_proxy; }
  virtual fenk::IBrowserModel* GetModel() { return m_model.Get(); }
  fenk::IBrowserController* GetController() { return m_browserController.Get(); }
  sgutil::TMngPointer<fenk::IBrowserControllerStrategy> GetControllerStrategy();
  fenk::IBrowserRenderState* GetRenderState();
  bool IsMultiColumn() const { return m_multiColumn; }
  // Rebuilds the view in the other mode keeping anchor, caret and the
  // listeners set through the proxy; the caret shows centred, or at the
  // bottom when it is at the document's end.
  void SetMultiColumn(bool multiColumn);
  fenk::CFENKString GetSelectedText();
  // Duplicates allowed; removal takes the first equal entry.
  void AddDocumentClosedListener(IDocumentClosedListener* listener) {
    m_closedListeners.push_back(listener);
  }
  void RemoveDocumentClosedListener(IDocumentClosedListener* listener);
  // False without a document (outputs untouched) or an empty selection.
  bool GetSelection(int32_t& anchor, int32_t& caret);
  fenk::IFENKWindow* GetCanvas() { return &m_canvas; }
  bool HasSelection();
  fenk::CFENKString GetWordText();
  // The word around the caret; throws sgutil::CException as the strategy
  // does.
  std::pair<int32_t, int32_t> GetWordRange();
  sggui::CSize GetMinimumSize() const;
  void SetArrowOverSelection(bool arrow) { m_arrowOverSelection = arrow; }
  // Whether a press inside the selection may drag the selected text, in
  // both column modes (true at construction).
  void SetSelectionDragEnabled(bool enabled);
  bool IsSelectionDragEnabled() const;
  // The key mapper of the canvas: the one given at construction, else the
  // window's own.
  fenk::win32::IWin32FENKKeyMapper* GetKeyMapper() const { return m_keyMapper; }
  // Calls nest: the cursor changes while more true than false calls came.
  void EnableCursorUpdates(bool enable) { m_cursorUpdates += enable ? 1 : -1; }
  std::u16string GetAccessibleName() const { return m_accessibleName; }

  virtual sgutil::TMngPointer<fenk::IBrowserModel> CreateModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end);
  virtual sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end);
  void ReleaseModel() { m_model = sgutil::TMngPointer<fenk::IBrowserModel>(); }
  virtual void ShowScrollBars(bool vertical, bool horizontal);
  virtual void OnScrolled() {}
  void AttachMouseMotionListener() { m_canvas.AddMouseMotionListener(&m_mouseMotion); }

  // --- sggui::IScrollListener: each calls OnScrolled ---
  void ScrollTrack(int32_t) override { OnScrolled(); }
  void ScrollTo(int32_t, int32_t&) override { OnScrolled(); }
  void ScrollBlockIncrement(int32_t, int32_t&) override { OnScrolled(); }
  void ScrollBlockDecrement(int32_t, int32_t&) override { OnScrolled(); }
  void ScrollIncrement(int32_t, int32_t&) override { OnScrolled(); }
  void ScrollDecrement(int32_t, int32_t&) override { OnScrolled(); }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void SetAccessibleName(const std::u16string& name) { m_accessibleName = name; }

 private:
  // Fills the empty window with the window colour.
  class CBackgroundPainter : public sggui::IPaintListener {
   public:
    explicit CBackgroundPainter(fenk::IFENKWindow& canvas) : m_canvas(canvas) {}
    void Paint(sggui::IGraphics& graphics) override;

   private:
    fenk::IFENKWindow& m_canvas;
  };
  // Chooses the cursor as the pointer moves.
  class CMouseMotionListener : public sggui::IMouseMotionListener {
   public:
    explicit CMouseMotionListener(CBrowserWnd& window) : m_window(window) {}
    void MouseMove(int32_t modifiers, const sggui::CPoint& point) override;
    void MouseEntered(int32_t, const sggui::CPoint&) override {}
    void MouseExited(int32_t modifiers) override;

   private:
    CBrowserWnd& m_window;
  };
  // The window's name for a screen reader.
  class CAccessibleName : public sgctls::accessibility::IAccessibleObject {
   public:
    explicit CAccessibleName(CBrowserWnd& window) : m_window(window) {}
    sgctls::accessibility::HRESULT GetName(int32_t childId, std::u16string& name) override;
    sgctls::accessibility::HRESULT GetDescription(int32_t, std::u16string&) override;
    sgctls::accessibility::HRESULT GetRole(int32_t, int32_t&) override;
    sgctls::accessibility::HRESULT GetState(int32_t, uint32_t&) override;
    sgctls::accessibility::HRESULT GetKeyboardShortcut(int32_t, std::u16string&) override;

   private:
    CBrowserWnd& m_window;
  };

  // A new view of the kind the flag asks for.
  sgutil::TMngPointer<fenk::IBrowserView> MakeView(int32_t initialPosition, int32_t anchor,
                                                   int32_t caret, int32_t showMode);
  // Lets the current view go: at once, or after the event under way.
  void ReleaseView();
  // Tells the closed listeners, unless they are being told already; a
  // listener may close the document itself or open another one.
  void TellDocumentClosed();
  // Lets the closed document go: the proxy's listeners, the view, the
  // model and the scroll bars; the background shows.
  void ReleaseClosedDocument();
  void ChooseCursor(const sggui::CPoint& point);
  sggui::CColor WindowColor() const;

  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  sgutil::TMngPointer<fenk::IBrowserView> m_view;
  sgutil::TMngPointer<fenk::IBrowserController> m_browserController;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleSource;
  bool m_multiColumn = false;
  sggui::CColor m_background;
  sgutil::TMngPointer<sggui::ICursor> m_arrow;
  sgutil::TMngPointer<sggui::ICursor> m_beam;
  fenk::win32::CWin32FENKScrollCanvas m_canvas;
  fenk::win32::CWin32FENKVirtualKeyMapper m_builtInKeyMapper;
  fenk::win32::IWin32FENKKeyMapper* m_keyMapper;
  CBackgroundPainter m_backgroundPainter{m_canvas};
  std::vector<IDocumentClosedListener*> m_closedListeners;
  sggui::CRect m_margins{0, 0, 0, 0};
  sgutil::TMngPointer<fenk::IFontInfoDecider> m_formattingInputA;
  sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> m_characterInfo;
  sgutil::TMngPointer<fenk::ITextLinkStyleInfo> m_linkStyleSource;
  fenk::CBrowserViewProxy m_proxy;
  sgutil::TMngPointer<fenk::ITextPresentation> m_formattingInputB;
  bool m_destroying = false;
  // DocumentClosed is being told; documents opened so far.
  bool m_tellingClosed = false;
  uint64_t m_openings = 0;
  CMouseMotionListener m_mouseMotion{*this};
  bool m_arrowOverSelection = false;
  int32_t m_cursorUpdates = 1;
  std::u16string m_accessibleName;
  CAccessibleName m_accessibleObject{*this};
  sgutil::TMngPointer<fenk::CScrollGestureBrowserController> m_singleColumnController;
  sgutil::TMngPointer<fenk::CMultipleColumnBrowserController> m_multiColumnController;
  // Messages of the window under way, and the views replaced meanwhile.
  int32_t m_dispatching = 0;
  std::vector<sgutil::TMngPointer<fenk::IBrowserView>> m_retired;
};

}  // namespace fenkctls
