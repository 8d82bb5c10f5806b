/*
 * Hosts a document view inside a scroll canvas and carries it through opening, closing and
 * switching between one and several columns. OpenDocument builds model, controller and view in
 * that order and then hands the view to the proxy; CloseDocument tells the listeners first and
 * takes the parts down afterwards. A document counts as open exactly while m_view is set, and the
 * background painter is registered on the canvas while none is shown. Listeners may call back in
 * while they are told, so m_tellingClosed, m_openings and m_dispatching guard the close and the
 * release of a replaced view. Create must run before OpenDocument, because the canvas window,
 * cursors and margins come from it.
 */
#include "fenkctls/browserwnd.h"

#include <algorithm>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "sggui/icursor.h"
#include "sggui/igraphics.h"
#include "sggui/nativewindow/win32cursor.h"

namespace fenkctls {
namespace browserwnd {

constexpr uint32_t kWmSysColorChange = 0x0015;
constexpr uint32_t kWmSettingChange = 0x001A;

}  // namespace browserwnd

CBrowserWnd::CBrowserWnd(bool controllerOption) : CBrowserWnd(controllerOption, nullptr) {}

// Both strategies are made here and live as long as the window, so a setting such as selection
// dragging survives a change of document or column mode. A null keyMapper selects the built-in
// one.
CBrowserWnd::CBrowserWnd(bool controllerOption, fenk::win32::IWin32FENKKeyMapper* keyMapper)
    : m_keyMapper(keyMapper != nullptr ? keyMapper : &m_builtInKeyMapper),
      m_singleColumnController(new fenk::CScrollGestureBrowserController(controllerOption, 0, 0)),
      m_multiColumnController(new fenk::CMultipleColumnBrowserController(controllerOption)) {
  m_background = WindowColor();
  // No document is open yet, so the painter starts out registered. OpenDocument removes it, and a
  // failed opening or a close adds it again.
  m_canvas.AddPaintListener(&m_backgroundPainter);
  AttachMouseMotionListener();
}

CBrowserWnd::~CBrowserWnd() {
  // The view unregisters from the canvas when it goes: it goes first.
  if (IsDocumentOpen()) CloseDocument();
  m_proxy.SetView(sgutil::TMngPointer<fenk::IBrowserView>(), true);
  // Views hold a pointer to m_canvas, so the retired ones are dropped here too, while the canvas
  // still exists.
  m_retired.clear();
  m_canvas.RemoveMouseMotionListener(&m_mouseMotion);
  m_canvas.RemovePaintListener(&m_backgroundPainter);
  HookWindow(platform::kNoWindow);
}

// The lowest byte is red, so 0x00F0C8A0 gives red 0xA0, green 0xC8 and blue 0xF0.
sggui::CColor CBrowserWnd::WindowColor() const {
  // System colours come as 0x00BBGGRR.
  const uint32_t value = platform::GetSysColor(platform::kColorWindow);
  return sggui::CColor(static_cast<uint8_t>(value & 0xFF),
                       static_cast<uint8_t>((value >> 8) & 0xFF),
                       static_cast<uint8_t>((value >> 16) & 0xFF));
}

bool CBrowserWnd::Create(uint32_t style, uint32_t exStyle, const sggui::CRect& bounds,
                         platform::WindowHandle parent, int32_t id, const sggui::CRect& margins) {
  m_canvas.Create(parent, bounds, false, false, style, exStyle, 1, false);
  // The canvas call is not given the control id, so it is set on the finished window.
  platform::SetWindowLongPtr(m_canvas.GetHWND(), platform::kGwlpId, id);
  m_canvas.SetKeyMapper(m_keyMapper);
  // Hooking needs the handle, so WindowProc does not see the messages sent while the canvas window
  // is being created.
  HookWindow(m_canvas.GetHWND());
  // The shared system cursors: not ours to free.
  m_arrow = sgutil::TMngPointer<sggui::ICursor>(
      new sggui::win32::CWin32Cursor(platform::LoadCursor(0, platform::kIdcArrow), false));
  m_beam = sgutil::TMngPointer<sggui::ICursor>(
      new sggui::win32::CWin32Cursor(platform::LoadCursor(0, platform::kIdcIBeam), false));
  // MakeView passes these to each new view; a view that already exists would not pick up a later
  // change.
  m_margins = margins;
  return true;
}

// Compares before switching, so a bar already in the wanted state is not touched.
void CBrowserWnd::ShowScrollBars(bool vertical, bool horizontal) {
  // Before Create there are no bars to switch.
  if (!m_canvas.IsCreated()) return;
  if (m_canvas.HasVerticalScrollBar() != vertical) m_canvas.EnableVerticalScrollBar(vertical);
  if (m_canvas.HasHorizontalScrollBar() != horizontal)
    m_canvas.EnableHorizontalScrollBar(horizontal);
}

// Builds a model without storing it, so a model can be made beside the open one. CreateModel is
// the one that replaces m_model.
sgutil::TMngPointer<fenk::IBrowserModel> CBrowserWnd::MakeModel(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end) {
  const sgutil::TMngPointer<fenk::IBrowserDocument> shown(
      new fenk::CBrowserDocument(document, start, end));
  return sgutil::TMngPointer<fenk::IBrowserModel>(new fenk::CBrowserModel(shown, links));
}

sgutil::TMngPointer<fenk::IBrowserModel> CBrowserWnd::CreateModel(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end) {
  m_model = MakeModel(document, links, start, end);
  return m_model;
}

// Builds from the stored style sources, formatting inputs and model, which is how SetMultiColumn
// can make a second view without being given them again. The scroll bars are switched before the
// view is constructed, since a bar takes room from the client area the view is laid out in. The
// caller stores the result and sets the proxy.
sgutil::TMngPointer<fenk::IBrowserView> CBrowserWnd::MakeView(int32_t initialPosition,
                                                              int32_t anchor, int32_t caret,
                                                              int32_t showMode) {
  if (m_multiColumn) {
    ShowScrollBars(false, true);
    return sgutil::TMngPointer<fenk::IBrowserView>(new fenk::CMultipleColumnControllableBrowserView(
        &m_canvas, &m_canvas, m_model, m_browserController, m_multiColumnController, m_styleSource,
        m_linkStyleSource, m_background, initialPosition, m_formattingInputA, m_characterInfo, true,
        m_margins, anchor, caret, showMode, m_formattingInputB, kColumnWidth, kColumnGap));
  }
  ShowScrollBars(true, false);
  return sgutil::TMngPointer<fenk::IBrowserView>(new fenk::CSingleColumnControllableBrowserView(
      &m_canvas, &m_canvas, m_model, m_browserController, m_singleColumnController, m_styleSource,
      m_linkStyleSource, m_background, initialPosition, m_formattingInputA, m_characterInfo, true,
      m_margins, anchor, caret, showMode, m_formattingInputB));
}

void CBrowserWnd::ReleaseView() {
  // m_view is emptied before anything else happens, so IsDocumentOpen already answers false while
  // the old view is being detached.
  const sgutil::TMngPointer<fenk::IBrowserView> view = std::move(m_view);
  m_view = sgutil::TMngPointer<fenk::IBrowserView>();
  if (view.Get() == nullptr) return;
  // The strategy leaves the view now: the next view takes it.
  if (auto* columns = dynamic_cast<fenk::CAbstractControllableBrowserViewImpl*>(view.Get())) {
    columns->SetController(sgutil::TMngPointer<fenk::IBrowserControllerStrategy>());
  }
  // A view whose event is under way (a listener that opens a document on
  // Enter) goes when the event has returned.
  if (m_dispatching > 0) m_retired.push_back(view);
}

void CBrowserWnd::OpenDocument(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyleSource,
    const sgutil::TMngPointer<fenk::IFontInfoDecider>& formattingInputA,
    const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>& characterInfo,
    int32_t initialPosition, uint32_t start, uint32_t end, bool multiColumn, int32_t showMode,
    const sgutil::TMngPointer<fenk::ITextPresentation>& formattingInputB) {
  // This comes before the new sources are stored, because closing tells the listeners, who still
  // see the old document.
  if (IsDocumentOpen()) CloseDocument();
  m_formattingInputA = formattingInputA;
  m_characterInfo = characterInfo;
  m_multiColumn = multiColumn;
  m_styleSource = styleSource;
  m_linkStyleSource = linkStyleSource;
  m_formattingInputB = formattingInputB;
  m_canvas.RemovePaintListener(&m_backgroundPainter);
  try {
    // A model made earlier through CreateModel is kept, and document, links, start and end then go
    // unused here. The call's result is ignored: an override has to reach the base version, which
    // stores m_model, or the lines below find no model.
    if (m_model.Get() == nullptr) CreateModel(document, links, start, end);
    m_browserController =
        sgutil::TMngPointer<fenk::IBrowserController>(new fenk::CBrowserController());
    m_background = WindowColor();
    bool rightToLeft = false;
    // A document without properties is read left to right. The canvas gets the direction before
    // the view is constructed on it.
    if (fenk::IDocumentProperties* properties = m_model->GetBrowserDocument()->GetProperties()) {
      rightToLeft = fenk::IsRightToLeftLanguage(properties->GetLanguage());
    }
    m_canvas.SetRightToLeftReading(rightToLeft);
    m_proxy.SetView(sgutil::TMngPointer<fenk::IBrowserView>(), true);
    m_view = MakeView(initialPosition, 0, 0, showMode);
  } catch (...) {
    // A document that cannot be shown leaves the window empty and usable.
    m_view = sgutil::TMngPointer<fenk::IBrowserView>();
    m_browserController = sgutil::TMngPointer<fenk::IBrowserController>();
    ReleaseModel();
    m_canvas.AddPaintListener(&m_backgroundPainter);
    ShowScrollBars(false, false);
    m_canvas.Invalidate();
    throw;
  }
  // Counts only openings that succeeded. CloseDocument and SetMultiColumn compare it to learn
  // whether a listener has opened another document meanwhile.
  ++m_openings;
  m_proxy.SetView(m_view, true);
}

// If a listener calls this again while being told, the inner call skips the telling and releases
// the document; the outer call then finds none open and returns, so the release happens once. If
// the listener opens another document instead, m_openings goes from, say, 4 to 5, and the outer
// call leaves the new one alone.
void CBrowserWnd::CloseDocument() {
  if (!IsDocumentOpen()) return;
  if (!m_tellingClosed) {
    const uint64_t closing = m_openings;
    TellDocumentClosed();
    // Closed by a listener, perhaps with another document open now.
    if (!IsDocumentOpen() || m_openings != closing) return;
  }
  ReleaseClosedDocument();
}

void CBrowserWnd::TellDocumentClosed() {
  // A listener that closes the document while told (or opens another one,
  // which closes it) does not hear of it again: the close it starts goes
  // on without telling.
  if (m_tellingClosed) return;
  m_tellingClosed = true;
  // The destructor clears the flag even when a listener throws; otherwise later closes would pass
  // in silence.
  struct Told {
    bool& telling;
    ~Told() { telling = false; }
  } told{m_tellingClosed};
  // Over a copy; a listener that another one removed meanwhile (and may
  // have deleted) is not told.
  const std::vector<IDocumentClosedListener*> listeners = m_closedListeners;
  // A listener added during the telling is not in the copy and waits for the next close. One
  // registered twice is told twice.
  for (IDocumentClosedListener* listener : listeners) {
    if (std::find(m_closedListeners.begin(), m_closedListeners.end(), listener) ==
        m_closedListeners.end()) {
      continue;
    }
    listener->DocumentClosed();
  }
}

// Takes the parts down from the outside in: proxy, view, controller, model. During WM_DESTROY the
// proxy is left as it is, and the destructor empties it later.
void CBrowserWnd::ReleaseClosedDocument() {
  if (!m_destroying) m_proxy.SetView(sgutil::TMngPointer<fenk::IBrowserView>(), true);
  ReleaseView();
  m_browserController = sgutil::TMngPointer<fenk::IBrowserController>();
  ReleaseModel();
  m_canvas.AddPaintListener(&m_backgroundPainter);
  if (m_canvas.IsCreated()) m_canvas.Invalidate();
  ShowScrollBars(false, false);
}

// Without a document only the flag changes, and the next OpenDocument overwrites it with its own
// argument.
void CBrowserWnd::SetMultiColumn(bool multiColumn) {
  if (multiColumn == m_multiColumn) return;
  m_multiColumn = multiColumn;
  if (!IsDocumentOpen()) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  // The selection has to be read before ReleaseView, which empties m_view.
  m_view->GetSelection(anchor, caret);
  ReleaseView();
  // False keeps the listeners that clients set through the proxy, where opening and closing pass
  // true.
  m_proxy.SetView(sgutil::TMngPointer<fenk::IBrowserView>(), false);
  const int32_t end = static_cast<int32_t>(m_model->GetBrowserDocument()->GetEndPosition());
  try {
    // The caret doubles as the initial position. With the document ending at 200, a caret at 200
    // gives mode 3 (bottom) and one at 150 gives mode 2 (centred).
    m_view = MakeView(caret, anchor, caret, caret >= end ? 3 : 2);
  } catch (...) {
    // The document is gone with the view, and closed as any other: its
    // listeners (a derived window's readers among them) hear of it. The
    // window stays usable.
    m_view = sgutil::TMngPointer<fenk::IBrowserView>();
    const uint64_t closing = m_openings;
    TellDocumentClosed();
    // A listener that opened another document keeps it.
    if (m_openings == closing) ReleaseClosedDocument();
    throw;
  }
  m_proxy.SetView(m_view, false);
}

void CBrowserWnd::SetSelectionDragEnabled(bool enabled) {
  m_singleColumnController->SetSelectionDragEnabled(enabled);
  m_multiColumnController->SetSelectionDragEnabled(enabled);
}

// Asking one strategy is enough, because SetSelectionDragEnabled sets both alike.
bool CBrowserWnd::IsSelectionDragEnabled() const {
  return m_singleColumnController->IsSelectionDragEnabled();
}

sgutil::TMngPointer<fenk::IBrowserControllerStrategy> CBrowserWnd::GetControllerStrategy() {
  if (m_multiColumn) return m_multiColumnController;
  return m_singleColumnController;
}

// Null without a document, and also when the view does not offer this interface.
fenk::IBrowserRenderState* CBrowserWnd::GetRenderState() {
  return dynamic_cast<fenk::IBrowserRenderState*>(m_view.Get());
}

void CBrowserWnd::RemoveDocumentClosedListener(IDocumentClosedListener* listener) {
  const auto found = std::find(m_closedListeners.begin(), m_closedListeners.end(), listener);
  if (found != m_closedListeners.end()) m_closedListeners.erase(found);
}

// With a document open the outputs are filled even when the result is false, both then holding the
// caret position. The anchor may lie after the caret.
bool CBrowserWnd::GetSelection(int32_t& anchor, int32_t& caret) {
  if (!IsDocumentOpen()) return false;
  m_view->GetSelection(anchor, caret);
  return anchor != caret;
}

bool CBrowserWnd::HasSelection() {
  int32_t anchor = 0;
  int32_t caret = 0;
  return GetSelection(anchor, caret);
}

namespace browserwnd {

// Positions advance by two for each UTF-16 code: 10 to 16 is three codes, read from position 10.
// The ends may come in either order, and after the swap one test of from catches a negative value
// in either.
fenk::CFENKString ReadRange(fenk::IBrowserModel& model, int32_t from, int32_t to) {
  if (to < from) std::swap(from, to);
  if (from < 0 || to == from) return fenk::CFENKString();
  std::u16string codes(static_cast<size_t>((to - from) / 2), u'\0');
  const uint32_t read = model.GetBrowserDocument()->ReadText(
      codes.data(), static_cast<uint32_t>(codes.size()), static_cast<uint32_t>(from));
  // A selection past the document's end gets what the document has.
  codes.resize(std::min<size_t>(read, codes.size()));
  return fenk::CFENKString(codes);
}

}  // namespace browserwnd

fenk::CFENKString CBrowserWnd::GetSelectedText() {
  int32_t anchor = 0;
  int32_t caret = 0;
  if (!GetSelection(anchor, caret)) return fenk::CFENKString();
  return browserwnd::ReadRange(*m_model, anchor, caret);
}

// Does not check for an open document itself; GetWordText does so before calling.
std::pair<int32_t, int32_t> CBrowserWnd::GetWordRange() {
  const sgutil::TMngPointer<fenk::IBrowserControllerStrategy> strategy = GetControllerStrategy();
  return static_cast<fenk::CAbstractColumnBrowserControllerImpl*>(strategy.Get())
      ->GetWordRangeAtCaret();
}

fenk::CFENKString CBrowserWnd::GetWordText() {
  if (!IsDocumentOpen()) return fenk::CFENKString();
  const std::pair<int32_t, int32_t> range = GetWordRange();
  return browserwnd::ReadRange(*m_model, range.first, range.second);
}

// Leaves room for two scroll bar arrows each way plus 4 pixels: a metric of 17 gives 38.
sggui::CSize CBrowserWnd::GetMinimumSize() const {
  return {2 * platform::GetSystemMetrics(platform::kSmCxVScroll) + 4,
          2 * platform::GetSystemMetrics(platform::kSmCyVScroll) + 4};
}

// --- Cursor ---

void CBrowserWnd::ChooseCursor(const sggui::CPoint& point) {
  // The count starts at 1, so a single EnableCursorUpdates(false) stops the changes until it is
  // matched. The arrow is null until Create has run.
  if (m_cursorUpdates < 1 || m_arrow.Get() == nullptr) return;
  sgutil::TMngPointer<sggui::ICursor> cursor = m_arrow;
  int32_t position = -1;
  if (IsDocumentOpen() && m_view->GetPositionAt(point, position)) {
    const sggui::CRect rect = m_view->GetCaretRect(position);
    // A point left of the caret place for its position keeps the arrow.
    if (point.x >= rect.x) {
      cursor = m_beam;
      int32_t anchor = 0;
      int32_t caret = 0;
      m_view->GetSelection(anchor, caret);
      const sgutil::TMngPointer<fenk::IBrowserControllerStrategy> strategy =
          GetControllerStrategy();
      const bool pressed = static_cast<fenk::CAbstractColumnBrowserControllerImpl*>(strategy.Get())
                               ->IsSelectButtonDown();
      // The selection is half open: for 10 to 20, position 10 shows the arrow and 20 the I-beam.
      // While the select button is down the I-beam stays, even over selected text.
      if (m_arrowOverSelection && !pressed && anchor != caret &&
          std::min(anchor, caret) <= position && position < std::max(anchor, caret)) {
        cursor = m_arrow;
      }
    }
  }
  m_canvas.SetCursor(cursor);
}

void CBrowserWnd::CMouseMotionListener::MouseMove(int32_t, const sggui::CPoint& point) {
  m_window.ChooseCursor(point);
}

void CBrowserWnd::CMouseMotionListener::MouseExited(int32_t) {
  if (m_window.m_arrow.Get() != nullptr) m_window.m_canvas.SetCursor(m_window.m_arrow);
}

void CBrowserWnd::CBackgroundPainter::Paint(sggui::IGraphics& graphics) {
  const sggui::CRect bounds = m_canvas.GetBounds();
  const sggui::CInsets insets = m_canvas.GetInsets();
  // The rectangle starts at the insets, not at zero: bounds of 200 by 100 with insets of 2 give
  // (2, 2, 196, 96).
  const sggui::CRect client(insets.left, insets.top, bounds.width - insets.left - insets.right,
                            bounds.height - insets.top - insets.bottom);
  graphics.SetClip(client);
  // The colour is read at each paint, so a new system colour shows without being stored here.
  const uint32_t value = platform::GetSysColor(platform::kColorWindow);
  graphics.FillSolidRectangle(client, sggui::CColor(static_cast<uint8_t>(value & 0xFF),
                                                    static_cast<uint8_t>((value >> 8) & 0xFF),
                                                    static_cast<uint8_t>((value >> 16) & 0xFF)));
}

// --- Accessibility ---

sgctls::accessibility::HRESULT CBrowserWnd::CAccessibleName::GetName(int32_t childId,
                                                                     std::u16string& name) {
  name.clear();
  // Child 0 is the window itself; it has no children to name.
  if (childId != 0) return sgctls::accessibility::E_INVALIDARG;
  name = m_window.m_accessibleName;
  return sgctls::accessibility::S_OK;
}
sgctls::accessibility::HRESULT CBrowserWnd::CAccessibleName::GetDescription(int32_t,
                                                                            std::u16string& text) {
  // This and the three methods below empty their output and return S_FALSE, meaning no answer of
  // their own; only the name is supplied.
  text.clear();
  return sgctls::accessibility::S_FALSE;
}
sgctls::accessibility::HRESULT CBrowserWnd::CAccessibleName::GetRole(int32_t, int32_t& role) {
  role = 0;
  return sgctls::accessibility::S_FALSE;
}
sgctls::accessibility::HRESULT CBrowserWnd::CAccessibleName::GetState(int32_t, uint32_t& state) {
  state = 0;
  return sgctls::accessibility::S_FALSE;
}
sgctls::accessibility::HRESULT CBrowserWnd::CAccessibleName::GetKeyboardShortcut(
    int32_t, std::u16string& text) {
  text.clear();
  return sgctls::accessibility::S_FALSE;
}

// --- Messages ---

platform::LResult CBrowserWnd::WindowProc(uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) {
  if (message == sgctls::accessibility::kWmGetObject &&
      static_cast<int32_t>(lParam) == platform::kObjIdClient) {
    return reinterpret_cast<platform::LResult>(
        static_cast<sgctls::accessibility::IAccessibleObject*>(&m_accessibleObject));
  }
  if (message == browserwnd::kWmSysColorChange && IsDocumentOpen())
    m_view->SetBackgroundColor(WindowColor());
  // The desktop's fonts or resolution changed: the text is measured anew
  // in the fonts the faces now get, as it is drawn in them.
  if (message == browserwnd::kWmSettingChange && IsDocumentOpen()) m_view->RebuildLayout();
  // The document is closed before the base class sees the message, while the canvas window still
  // exists. This runs before m_dispatching is raised, so outside any other message the view goes
  // at once.
  if (message == platform::kWmDestroy) {
    m_destroying = true;
    if (IsDocumentOpen()) CloseDocument();
    m_canvas.RemoveKeyMapper();
    m_destroying = false;
  }
  // Messages nest, since handling one may send another. Only the return of the outermost, when the
  // count is back to 0, frees the retired views, and the destructor does this on an exception too.
  ++m_dispatching;
  struct Leave {
    CBrowserWnd& window;
    ~Leave() {
      if (--window.m_dispatching == 0) window.m_retired.clear();
    }
  } leave{*this};
  return CSubclassWnd::WindowProc(message, wParam, lParam);
}

}  // namespace fenkctls
