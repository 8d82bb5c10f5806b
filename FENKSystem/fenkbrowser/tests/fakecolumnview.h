/*
 * Lets tests drive a browser controller strategy over real document codes without a real layout or
 * window. The view cuts the text into lines once, when it is built, then answers hit tests,
 * rectangles and visibility from that line table and the index of its top line. Scrolls that move
 * the text change the top line in one place, which then tells the strategy that the layout
 * changed; selection calls store the new ends first and notify the strategy and the listeners
 * afterwards. A sentence-aware document, a recording caret and a recording window supply what the
 * view and the strategy need around it. Positions count bytes and a code takes two, so the code at
 * position p has index p / 2.
 */
#pragma once
// A document view of fixed geometry for the controller and proxy tests: a
// browser model over FENK codes, laid out as lines of at most `columns`
// codes (a paragraph end closes its line), each code 8 pixels wide (the
// zero-width codes 0 pixels), each line 16 pixels high, in a window of
// `visibleLines` lines (the last one cut by `cutPixels`) with a left margin
// of kMargin pixels and no insets. It implements the four
// view interfaces, attaches the strategy it is given and detaches it when
// it goes, and records the scrolls, listener calls and render states the
// tests look at. Positions are byte offsets, -1 for none.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserrenderstate.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"
#include "guiwindow/nullwindow.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"

namespace fenk::controllertest {

constexpr int32_t kAdvance = 8;
constexpr int32_t kLineHeight = 16;
constexpr int32_t kMargin = 4;
constexpr char16_t kParagraphEnd = 0xFB68;

inline std::u16string Codes(const std::u16string& text) { return WStringToFENK(text, 0, 0); }

// Paragraphs of text, each ended by a paragraph end.
inline std::u16string Paragraphs(const std::vector<std::u16string>& texts) {
  // Each text is converted on its own and the mark is appended as a raw code, so it does not pass
  // through the conversion. An empty text still gives a paragraph holding just its mark, and an
  // empty list gives an empty string.
  std::u16string codes;
  for (const std::u16string& text : texts) codes += Codes(text) + kParagraphEnd;
  return codes;
}

// A text document whose sentences end after a full stop and the blanks
// that follow it (or at the paragraph's end).
class CSentenceDocument : public IBrowserDocument {
 public:
  // The codes are kept twice: the wrapped document answers lengths, reads, blocks and paragraphs,
  // while m_codes serves the character and sentence walks by index. Both come from the same string
  // and must stay equal.
  CSentenceDocument(const std::u16string& codes, uint16_t language)
      : m_text(printfixture::CTextDocument::FromCodes(codes, {}, language)), m_codes(codes) {}
  IDocumentProperties* GetProperties() override { return m_text->GetProperties(); }
  void SetProperties(const IDocumentProperties& properties) override {
    m_text->SetProperties(properties);
  }
  uint32_t GetTextLength() override { return m_text->GetTextLength(); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    // Counts the calls made through this method, whatever their length; ReadBytes and the walks
    // over m_codes leave the count alone.
    ++reads;
    return m_text->ReadText(buffer, count, position);
  }
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    return m_text->ReadBytes(buffer, count, position);
  }
  // Characters as the scripts information ends them: the word searches
  // walk the text by them.
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& code) override {
    // Nothing precedes position 0, and a position past the text is refused; the outputs stay
    // untouched in both cases. A position equal to the text's end is valid.
    if (position == 0 || position > 2 * m_codes.size()) return false;
    end = position;
    code = m_codes[position / 2 - 1];
    // Steps back until the code before start ends a character, or the text begins. If codes 0 and
    // 2 end characters and code 1 does not, position 6 gives start 2 and end 6, with code 2 as the
    // reported code.
    start = position - 2;
    while (start > 0 && !EndsCharacter(m_codes[start / 2 - 1])) start -= 2;
    return true;
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& code) override {
    // Looks from the position for the first code that ends a character and reports that code, not
    // the one at the position. With code 1 not ending a character and code 2 ending one, position
    // 2 gives end 6. When no code up to the text's end does so, the result is false and the
    // outputs are untouched.
    size_t at = position / 2;
    while (at < m_codes.size() && !EndsCharacter(m_codes[at])) ++at;
    if (at >= m_codes.size()) return false;
    start = position;
    end = static_cast<uint32_t>(2 * (at + 1));
    code = m_codes[at];
    return true;
  }
  int GetParagraphStyle(uint32_t p) override { return m_text->GetParagraphStyle(p); }
  uint32_t GetBlockStart(uint32_t p) override { return m_text->GetBlockStart(p); }
  uint32_t GetBlockEnd(uint32_t p) override { return m_text->GetBlockEnd(p); }
  uint32_t GetParagraphStart(uint32_t p) override { return m_text->GetParagraphStart(p); }
  uint32_t GetParagraphEnd(uint32_t p) override { return m_text->GetParagraphEnd(p); }
  uint32_t GetSentenceStart(uint32_t p) override {
    uint32_t start = GetParagraphStart(p);
    // Hops from sentence to sentence, from the paragraph's start, until one ends after p. For the
    // codes letter, stop, blank, letter, stop the first sentence ends at 6: p = 4, the blank,
    // gives 0 and p = 6 gives 6.
    for (uint32_t at = start; at <= p && at < 2 * m_codes.size(); at += 2) {
      const uint32_t end = SentenceEndFrom(at);
      if (end > p) break;
      start = end;
      // The loop adds 2 before its next pass, so this makes that pass begin exactly at end.
      at = end - 2;
    }
    return start;
  }
  uint32_t GetSentenceEnd(uint32_t p) override { return SentenceEndFrom(p); }
  // The whole text counts as a single page, whatever position is asked for.
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }
  uint32_t GetStartPosition() override { return 0; }
  uint32_t GetEndPosition() override { return GetTextLength(); }

  int reads = 0;

 private:
  uint32_t SentenceEndFrom(uint32_t p) {
    // The stop and the blank are converted like the text itself, because m_codes holds FENK codes
    // and not Unicode characters.
    const char16_t stop = Codes(u".")[0];
    const char16_t blank = Codes(u" ")[0];
    const uint32_t paragraphEnd = GetParagraphEnd(p);
    // The search stays inside the paragraph of p, so a paragraph without a stop ends its sentence
    // at the paragraph's end. Blanks right after the stop belong to the sentence it closes: a stop
    // at 2 with a blank at 4 gives 6.
    for (uint32_t at = p; at < paragraphEnd; at += 2) {
      if (m_codes[at / 2] != stop) continue;
      uint32_t end = at + 2;
      while (end < paragraphEnd && m_codes[end / 2] == blank) end += 2;
      return end;
    }
    return paragraphEnd;
  }

  static bool EndsCharacter(char16_t code) {
    return CFENKSystemObjectsProvider::GetScriptsInfo()->IsCharacterEnd(code);
  }

  std::unique_ptr<printfixture::CTextDocument> m_text;
  std::u16string m_codes;
};

// The caret calls of the window, as the platform caret would see them.
class CFakeCaret : public sggui::ICaret {
 public:
  CFakeCaret(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  void SetPosition(sggui::IWindow&, int32_t x, int32_t y) override { m_x = x, m_y = y; }
  void Show(sggui::IWindow&) override { m_visible = true; }
  void Hide(sggui::IWindow&) override { m_visible = false; }
  void Destroy() override { m_visible = false; }
  void Paint(sggui::IGraphics&) override {}
  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  int32_t GetX() const override { return m_x; }
  int32_t GetY() const override { return m_y; }
  bool IsVisible() const override { return m_visible; }

 private:
  int32_t m_width;
  int32_t m_height;
  int32_t m_x = 0;
  int32_t m_y = 0;
  bool m_visible = false;
};

// A window with the focus and the caret it made last.
class CFakeColumnWindow : public testsupport::CNullWindow {
 public:
  CFakeColumnWindow(int32_t width, int32_t height) : m_size(width, height) {}
  void SetFocus() override { focus = true; }
  bool HasFocus() const override { return focus; }
  sggui::CSize GetSize() const override { return m_size; }
  sgutil::TMngPointer<sggui::ICaret> CreateCaret(int32_t width, int32_t height, bool) override {
    // A new caret takes the place of the remembered one, and ShownCaret reports on this latest
    // caret alone. Placing, showing and hiding act on the caret passed in, which may be an earlier
    // one.
    caret = sgutil::TMngPointer<sggui::ICaret>(new CFakeCaret(width, height));
    return caret;
  }
  void PlaceCaret(const sgutil::TMngPointer<sggui::ICaret>& placed, int32_t x, int32_t y) override {
    placed->SetPosition(*this, x, y);
  }
  void ShowCaret(const sgutil::TMngPointer<sggui::ICaret>& shown) override { shown->Show(*this); }
  void HideCaret(const sgutil::TMngPointer<sggui::ICaret>& hidden) override { hidden->Hide(*this); }
  void FireContextMenu(const sggui::CPoint& point) override { contextMenus.push_back(point); }

  // The caret as shown: {x, y, width, height}, all 0 when hidden.
  sggui::CRect ShownCaret() const {
    if (caret.Get() == nullptr || !caret->IsVisible()) return {};
    return {caret->GetX(), caret->GetY(), caret->GetWidth(), caret->GetHeight()};
  }

  bool focus = true;
  sgutil::TMngPointer<sggui::ICaret> caret;
  std::vector<sggui::CPoint> contextMenus;

 private:
  sggui::CSize m_size;
};

// One object plays four roles towards the strategy: view, site, render state and viewport. Lines
// are fixed after construction; what changes later is the top line, the selection, the hover
// state, the listeners and the records. Much of this is public so that tests can set or read it
// directly.
class CFakeColumnView : public IBrowserView,
                        public IBrowserViewSite,
                        public IBrowserRenderState,
                        public IBrowserViewport {
 public:
  struct CGraphicBox {
    int32_t id;
    sggui::CRect bounds;
  };

  // The strategy, when given, is attached now and detached when the view
  // goes; *destroyed counts the views gone.
  CFakeColumnView(const sgutil::TMngPointer<IBrowserModel>& model, int32_t columns,
                  int32_t visibleLines, IBrowserControllerStrategy* strategy = nullptr,
                  IBrowserController* controller = nullptr, int* destroyed = nullptr,
                  int32_t cutPixels = 0)
      : window(kMargin + columns * kAdvance, visibleLines * kLineHeight - cutPixels),
        m_model(model),
        m_columns(columns),
        m_visibleLines(visibleLines),
        m_strategy(strategy),
        m_destroyed(destroyed) {
    // The lines must exist before Attach, since the strategy may ask for geometry as soon as it
    // holds the view. The same object is passed four times, once for each interface.
    Wrap();
    if (m_strategy != nullptr) m_strategy->Attach(this, this, this, this, controller);
  }
  ~CFakeColumnView() override {
    // The strategy is held by a plain pointer and must outlive the view. Detach runs in the
    // destructor body, while the window, the lines and the listener fields still exist, so the
    // strategy can still remove its listeners here.
    if (m_strategy != nullptr) m_strategy->Detach();
    if (m_destroyed != nullptr) ++*m_destroyed;
  }

  IBrowserDocument& Document() { return *m_model->GetBrowserDocument(); }
  int32_t DocumentEnd() { return static_cast<int32_t>(Document().GetEndPosition()); }
  char16_t Code(int32_t position) {
    // Stays 0 when the read delivers nothing, as for a position at the text's end.
    char16_t code = 0;
    Document().ReadText(&code, 1, static_cast<uint32_t>(position));
    return code;
  }
  int32_t CodeWidth(int32_t position) {
    return zeroWidth.count(Code(position)) != 0 ? 0 : kAdvance;
  }
  int32_t LineCount() const { return static_cast<int32_t>(m_lines.size()); }
  std::pair<int32_t, int32_t> Line(int32_t index) const {
    return m_lines[static_cast<size_t>(index)];
  }
  int32_t Top() const { return m_top; }
  // A line cut at the window's bottom still counts as shown. With the top at 2, 3 visible lines
  // and 4 lines in all, the last shown is 3.
  int32_t LastShown() const { return std::min(m_top + m_visibleLines, LineCount()) - 1; }
  int32_t VisibleLines() const { return m_visibleLines; }
  // The line that holds the position; the end of the text is on the last.
  int32_t LineOf(int32_t position) const {
    for (int32_t i = 0; i < LineCount(); ++i) {
      if (m_lines[static_cast<size_t>(i)].first <= position &&
          position < m_lines[static_cast<size_t>(i)].second) {
        return i;
      }
    }
    return !m_lines.empty() && position == m_lines.back().second ? LineCount() - 1 : -1;
  }
  int32_t XOf(int32_t position) {
    // The position must lie on a line, since the index found here is used without a check. The x
    // is the difference of two running sums: with codes 8 wide and a line starting at 8, position
    // 12 gives 4 + 48 - 32 = 20.
    const int32_t line = LineOf(position);
    return kMargin + m_left[static_cast<size_t>(position / 2)] -
           m_left[static_cast<size_t>(Line(line).first / 2)];
  }
  // A point in the near half of the code at the position.
  sggui::CPoint PointOf(int32_t position) {
    return {XOf(position) + 1, (LineOf(position) - m_top) * kLineHeight + kLineHeight / 2};
  }
  int32_t Normalize(int32_t position) {
    CFENKCaretPositionIterator iterator(nullptr, &Document(), static_cast<uint32_t>(position));
    const uint32_t stop = iterator.Normalize();
    // Where the iterator finds no stop, the position is kept as it was.
    return stop == CFENKCaretPositionIterator::kNoPosition ? position : static_cast<int32_t>(stop);
  }
  void Scrolled() {
    // Any line may become the top one, even the last, which then stands alone in the window. The
    // strategy is told after the clamp, so it sees a valid top, and it is told even when the top
    // did not move.
    m_top = std::clamp(m_top, 0, std::max(0, LineCount() - 1));
    if (m_strategy != nullptr) m_strategy->LayoutChanged();
  }
  void TopTo(int32_t line) {
    m_top = line;
    Scrolled();
  }

  // --- IBrowserView
  // {top, left, bottom, right}.
  sggui::CRect GetMargins() override { return {0, kMargin, 0, 0}; }
  void SetMargins(const sggui::CRect&) override {}
  void SetRedraw(bool) override {}
  void SetSize(const sggui::CSize&) override {}
  sggui::CSize GetSize() override { return window.GetSize(); }
  void ScrollToTop(int32_t position) override {
    if (LineOf(position) != -1) TopTo(LineOf(position));
  }
  int32_t GetFirstVisiblePosition() override { return m_lines.empty() ? -1 : Line(m_top).first; }
  void ScrollToBottom(int32_t position) override {
    if (LineOf(position) != -1) TopTo(std::max(0, LineOf(position) - m_visibleLines + 1));
  }
  int32_t GetLastVisiblePosition() override {
    // This is the end of the last shown line, so it equals the start of the next line where there
    // is one.
    return m_lines.empty() ? -1 : Line(LastShown()).second;
  }
  int32_t GetTopPosition() override { return GetFirstVisiblePosition(); }
  void ShowPosition(int32_t position, int32_t mode, bool force) override {
    const int32_t line = LineOf(position);
    // Without force a position already in the window causes no scroll, and so no LayoutChanged.
    if (line == -1 || (!force && IsPositionVisible(position))) return;
    if (mode == 3 || line > LastShown()) {
      TopTo(std::max(0, line - m_visibleLines + 1));
    } else {
      TopTo(line);
    }
  }
  void ShowPosition(int32_t position, int32_t mode) override {
    ShowPosition(position, mode, false);
  }
  void SetSelection(int32_t anchor, int32_t caret, bool show, bool snap) override {
    if (snap) {
      anchor = Normalize(anchor);
      caret = Normalize(caret);
    }
    // The ends are stored before the scroll and the notices, so whoever is called from here reads
    // the new selection. A scroll reaches the strategy as LayoutChanged before its
    // SelectionChanged.
    m_anchor = anchor;
    m_caret = caret;
    ++selections;
    if (show) ShowPosition(caret, 0);
    if (m_strategy != nullptr) m_strategy->SelectionChanged();
    // Runs over a copy, because a listener may add or remove listeners during its call and that
    // would invalidate iterators of the member vector. A listener removed meanwhile is still
    // called in this round.
    for (ISelectionChangedListener* listener :
         std::vector<ISelectionChangedListener*>(m_selectionListeners)) {
      listener->SelectionChanged();
    }
  }
  void GetSelection(int32_t& anchor, int32_t& caret) override {
    anchor = m_anchor;
    caret = m_caret;
  }
  sggui::CRect GetCaretRect(int32_t position) override {
    const int32_t line = LineOf(position);
    // A position on no line has line -1, which is below any top and so gives the empty rectangle
    // too. The text's end has no code to measure and is excluded as well.
    if (line < m_top || line > LastShown() || position >= DocumentEnd()) return {};
    return {XOf(position), (line - m_top) * kLineHeight, CodeWidth(position), kLineHeight};
  }
  sggui::CRect GetGraphicBounds(int32_t id) override {
    for (const CGraphicBox& box : graphics) {
      if (box.id == id) return box.bounds;
    }
    return {};
  }
  bool GetPositionAt(const sggui::CPoint& point, int32_t& position) override {
    int32_t caret = -1, start = -1, length = -1, x = -1;
    CLineLocation location;
    if (HitTestText(point, caret, start, length, x, location) != EHitKind::kInside) return false;
    // Takes the code under the point, which HitTestText left in m_under, and not the caret, which
    // may lie after that code. For a code from x 4 to 12, x 10 gives a caret behind the code but
    // still this code's position.
    position = m_under;
    return true;
  }
  bool GetGraphicAt(const sggui::CPoint& point, int32_t& id) override {
    for (const CGraphicBox& box : graphics) {
      if (box.bounds.Contains(point)) {
        id = box.id;
        return true;
      }
    }
    return false;
  }
  void AddSelectionChangedListener(ISelectionChangedListener* listener) override {
    m_selectionListeners.push_back(listener);
    Note("add selection");
  }
  void RemoveSelectionChangedListener(ISelectionChangedListener* listener) override {
    const auto found =
        std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
    // Removes one entry, so a listener added twice stays registered once. The call is noted even
    // when the listener was not found.
    if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
    Note("remove selection");
  }
  void SetContextMenuListener(IBrowserContextMenuListener* listener) override {
    contextMenuListener = listener;
    Note("set context menu");
  }
  void RemoveContextMenuListener(IBrowserContextMenuListener*) override {
    // Clears the slot whichever listener is passed; the drag, scroll and key removals below do the
    // same.
    contextMenuListener = nullptr;
    Note("remove context menu");
  }
  void RebuildLayout() override {}
  void SetDragGestureListener(sggui::IDragGestureListener* listener) override {
    dragListener = listener;
    Note("set drag");
  }
  void RemoveDragGestureListener(sggui::IDragGestureListener*) override {
    dragListener = nullptr;
    Note("remove drag");
  }
  // This and the next three calls go straight to the strategy, so they need a view that was built
  // with one.
  void GrowSelection() override { m_strategy->GrowSelection(); }
  void EndSelectionGrowth() override { m_strategy->EndSelectionGrowth(); }
  void ShrinkSelection() override { m_strategy->ShrinkSelection(); }
  bool IsSelectionExtendMode() override { return m_strategy->IsSelectionExtendMode(); }
  sgutil::TMngPointer<ISuggestedLineBreakInfo> GetCharacterInfo() override { return {}; }
  void SetCharacterInfo(const sgutil::TMngPointer<ISuggestedLineBreakInfo>&) override {}
  void SetBackgroundColor(const sggui::CColor&) override {}
  sgutil::TMngPointer<IDocumentStyleInfo> GetStyleSource() override { return {}; }
  void SetHideInactiveSelection(bool) override {}
  bool IsHideInactiveSelection() override { return false; }
  void SetScrollListener(sggui::IScrollListener* listener) override {
    scrollListener = listener;
    Note("set scroll");
  }
  void RemoveScrollListener(sggui::IScrollListener*) override {
    scrollListener = nullptr;
    Note("remove scroll");
  }
  void SetKeyListener(IFENKKeyListener* listener) override {
    keyListener = listener;
    Note("set key");
  }
  void RemoveKeyListener(IFENKKeyListener*) override {
    keyListener = nullptr;
    Note("remove key");
  }
  CFENKString GetObjectText(int32_t) override { return {}; }
  // Lines stand in for layout objects: object indexes here, in the hit test's location and in the
  // visible range are line indexes.
  int32_t GetFirstVisibleObject() override { return m_top; }
  int32_t GetLastVisibleObject() override { return LastShown(); }
  int32_t GetObjectAt(int32_t) override { return -1; }
  void SetShowEndMark(bool) override {}
  bool IsShowEndMark() override { return false; }
  void SetEndMarkColor(const sggui::CColor&) override {}
  sggui::CColor GetEndMarkColor() override { return {}; }
  sgutil::TMngPointer<IBrowserModel> GetModel() override { return m_model; }
  bool IsSelectionEmpty() override { return m_anchor == m_caret; }
  int32_t GetSelectionAnchor() override { return m_anchor; }
  int32_t GetSelectionCaret() override { return m_caret; }
  bool IsPositionVisible(int32_t position, bool adjustHidden) override {
    // Judges the code before the position, so a position at a line's start counts with the line
    // above. With a line boundary at 8, position 8 is tested as 6.
    if (adjustHidden && position > 0) position -= 2;
    const int32_t line = LineOf(position);
    return line != -1 && line >= m_top && line <= LastShown();
  }
  bool IsPositionVisible(int32_t position) override { return IsPositionVisible(position, false); }

  // --- IBrowserViewSite
  sggui::IWindow* GetWindow() override { return &window; }
  IFENKWindow* GetFENKWindow() override { return nullptr; }
  sggui::IDragGestureListener* GetDragGestureListener() override { return dragListener; }
  sggui::IContextMenuListener* GetContextMenuListener() override { return contextMenuListener; }
  sggui::IScrollListener* GetScrollListener() override { return scrollListener; }
  IFENKKeyListener* GetKeyListener() override { return keyListener; }

  // --- IBrowserRenderState
  bool IsLinkHighlighted(const CTextLink& link) override {
    // Only the link set last can be highlighted or pressed; setting another one replaces it
    // together with both flags. Graphics follow the same rule with their id, where -1 stands for
    // none.
    return link == hoveredLink && linkHighlighted;
  }
  bool IsGraphicHighlighted(int32_t id, const sgutil::TMngPointer<IGraphicAdornment>&) override {
    return id == hoveredGraphic && graphicHighlighted;
  }
  bool IsLinkPressed(const CTextLink& link) override { return link == hoveredLink && linkPressed; }
  bool IsGraphicPressed(int32_t id, const sgutil::TMngPointer<IGraphicAdornment>&) override {
    return id == hoveredGraphic && graphicPressed;
  }
  void SetHoveredGraphic(int32_t id, const sgutil::TMngPointer<IGraphicAdornment>&,
                         bool highlighted, bool pressed) override {
    hoveredGraphic = id;
    graphicHighlighted = highlighted;
    graphicPressed = pressed;
  }
  void SetHoveredLink(const CTextLink& link, bool highlighted, bool pressed) override {
    hoveredLink = link;
    linkHighlighted = highlighted;
    linkPressed = pressed;
  }

  // --- IBrowserViewport
  bool IsInVisibleRange(int32_t position) override { return IsPositionVisible(position); }
  // Scrolling moves by whole lines and there are no insets, so the offsets and overflows are all
  // zero.
  double GetTopOffset() override { return 0; }
  double GetTopScroll() override { return 0; }
  double GetBottomOverflow() override { return 0; }
  int32_t GetHorizontalOffset() override { return 0; }
  void ShiftColumnsBack() override {}
  void ShiftColumnsForward() override {}
  sggui::CSize GetClientSize() override { return window.GetSize(); }
  sggui::CRect GetClientRect() override { return {0, 0, window.GetSize().cx, window.GetSize().cy}; }
  sggui::CSize GetTextAreaSize() override {
    return {window.GetSize().cx - kMargin, window.GetSize().cy};
  }
  void ScrollLineUp() override {
    // Counts the request even when the top line is already the first and nothing scrolls;
    // ScrollLineDown does the same at the end of the text.
    ++linesUp;
    if (m_top > 0) TopTo(m_top - 1);
  }
  void ScrollLineDown() override {
    ++linesDown;
    if (LastShown() < LineCount() - 1) TopTo(m_top + 1);
  }
  // A page is one line less than the window shows, so one line stays in sight, but it is at least
  // one line. With 5 visible lines, top 10 becomes 6.
  void ScrollPageUp() override { TopTo(std::max(0, m_top - std::max(1, m_visibleLines - 1))); }
  void ScrollPageDown() override {
    // The limit keeps the last page full: with 12 lines, 5 of them visible, and the top at 6, the
    // step would give 10 but the result is 7.
    TopTo(std::min(std::max(0, LineCount() - m_visibleLines),
                   m_top + std::max(1, m_visibleLines - 1)));
  }
  void ScrollTo(int32_t position) override {
    // Records the request before checking it, so positions that lie on no line are listed too.
    scrolledTo.push_back(position);
    if (LineOf(position) != -1) TopTo(LineOf(position));
  }
  EHitKind HitTestText(const sggui::CPoint& point, int32_t& caret, int32_t& lineStart,
                       int32_t& lineLength, int32_t& x, CLineLocation& location) override {
    location = {};
    // Above and below the text the line at its edge answers.
    const int32_t line = m_top + std::clamp(point.y, 0, window.GetSize().cy - 1) / kLineHeight;
    // A text shorter than the window leaves rows without a line. Such a point returns with the
    // default location and leaves the other outputs as the caller set them, which is why the
    // callers here start them at -1.
    if (m_lines.empty() || line > LastShown()) return EHitKind::kBefore;
    const auto [start, end] = Line(line);
    location = {line, 0};
    lineStart = start;
    lineLength = (end - start) / 2;
    x = point.x;
    if (point.x < kMargin) {
      caret = m_under = start;
      return EHitKind::kBefore;
    }
    int32_t left = kMargin;
    // Walks the codes by their widths. A zero-width code has equal left and right edges, so a
    // point never falls inside it and the next code with a width is taken.
    for (int32_t p = start; p < end; p += 2) {
      const int32_t right = left + CodeWidth(p);
      if (point.x < right) {
        m_under = p;
        // The caret goes to the nearer side of the code, the exact middle counting as the far
        // half. For a code from x 4 to 12, x 7 gives 14 < 16 and stays at p, while x 8 gives 16
        // and moves to p + 2.
        caret = 2 * point.x >= left + right ? p + 2 : p;
        return EHitKind::kInside;
      }
      left = right;
    }
    // Right of the last code the caret is the line's end, which LineOf assigns to the next line if
    // there is one.
    caret = m_under = end;
    return EHitKind::kAfter;
  }
  int32_t GetCaretStopAt(const sggui::CPoint& point) override {
    int32_t caret = -1, start = -1, length = -1, x = -1;
    CLineLocation location;
    HitTestText(point, caret, start, length, x, location);
    // The location still has its default index when no line was hit, and then there is no caret to
    // normalize.
    if (location.objectIndex == -1) return -1;
    // Unlike GetCaretPositionAt, the result is moved to a caret stop and kept from passing the
    // closing paragraph end.
    return std::min(Normalize(caret), GetLastCaretPosition());
  }
  int32_t GetCaretPositionAt(const sggui::CPoint& point) override {
    int32_t caret = -1, start = -1, length = -1, x = -1;
    CLineLocation location;
    HitTestText(point, caret, start, length, x, location);
    return caret;
  }
  // The real view's rules, with the caret stop of a backward mode-0 end
  // standing for its visible character.
  void ResolveSelectionEnds(CSelectionEndsRequest& request) override {
    const CSelectionEndRequest& s = request.start;
    const CSelectionEndRequest& e = request.end;
    // Equal positions are ordered by their counts, and equal counts are taken as forward.
    const bool forward =
        s.position < e.position || (s.position == e.position && e.count >= s.count);
    if (s.mode == 1) {
      request.resolvedStart = s.value;
    } else {
      // In mode 0 the later end includes its count and the earlier one does not, so the codes at
      // both ends are covered in either direction. With counts of 1, start 4 and end 10 give 4 and
      // 12; start 10 and end 4 give 12 and 4.
      request.resolvedStart = s.mode == 2 || !forward ? s.position + 2 * s.count : s.position;
    }
    if (e.mode == 1) {
      request.resolvedEnd = e.value;
    } else if (e.mode == 2) {
      const int32_t p = e.position + 2 * e.count;
      // A mode-2 end drops one closing break: position 10 with count 3 reaches 16, and becomes 14
      // if the code at 14 is a break.
      request.resolvedEnd = EndsWithBreak(p) ? p - 2 : p;
    } else {
      request.resolvedEnd = forward ? e.position + 2 * e.count : e.position;
    }
  }
  int32_t GetLastCaretPosition() override {
    const int32_t end = DocumentEnd();
    // Without a closing paragraph end the caret may stand at the text's very end. Otherwise the
    // last place is the stop before that mark, or 0 if the iterator finds none.
    if (end == 0 || Code(end - 2) != 0xFB68) return end;
    CFENKCaretPositionIterator iterator(nullptr, &Document(), static_cast<uint32_t>(end));
    const uint32_t stop = iterator.Previous();
    return stop == CFENKCaretPositionIterator::kNoPosition ? 0 : static_cast<int32_t>(stop);
  }
  bool EndsWithBreak(int32_t position) override {
    // Position 0 has no code before it to look at.
    if (position <= 0) return false;
    const char16_t code = Code(position - 2);
    return code == 0xFB68 || code == 0xFB6A || code == 0xFB93;
  }
  const CVisibleRange& GetVisibleRange() override {
    // The last shown line comes first and the top line second. The result is a reference to a
    // member that the next call overwrites.
    m_range = m_lines.empty() ? CVisibleRange{} : CVisibleRange{{LastShown(), 0}, {m_top, 0}};
    return m_range;
  }
  const CVisibleObjectList& GetVisibleObjects() override { return m_objects; }

  // Out of line: GCC 12 warns falsely about strings built inline here.
  [[gnu::noinline]] void Note(const char* call) { calls.emplace_back(call); }

  CFakeColumnWindow window;
  // Wrap reads this set once, in the constructor, for the running sums in m_left; CodeWidth reads
  // it at each call.
  std::set<char16_t> zeroWidth{0xFB72};
  std::vector<CGraphicBox> graphics;
  // The listener calls in the order they came, adding and removing alike, as Note writes them.
  std::vector<std::string> calls;
  std::vector<int32_t> scrolledTo;
  int linesUp = 0;
  int linesDown = 0;
  // Counts SetSelection calls, including those that leave the ends as they were.
  int selections = 0;
  CTextLink hoveredLink;
  bool linkHighlighted = false;
  bool linkPressed = false;
  int32_t hoveredGraphic = -1;
  bool graphicHighlighted = false;
  bool graphicPressed = false;
  IBrowserContextMenuListener* contextMenuListener = nullptr;
  sggui::IDragGestureListener* dragListener = nullptr;
  sggui::IScrollListener* scrollListener = nullptr;
  IFENKKeyListener* keyListener = nullptr;

 private:
  void Wrap() {
    const int32_t end = DocumentEnd();
    // The x of each code from the text's start, for XOf.
    m_left.assign(static_cast<size_t>(end / 2 + 1), 0);
    for (int32_t p = 0; p < end; p += 2)
      m_left[static_cast<size_t>(p / 2 + 1)] = m_left[static_cast<size_t>(p / 2)] + CodeWidth(p);
    int32_t start = 0;
    for (int32_t p = 0; p < end; p += 2) {
      const bool full = (p + 2 - start) / 2 >= m_columns;
      if (Code(p) == 0xFB68 || full) {
        // A paragraph end in the last column closes its line once, and no empty line follows.
        // Lines are only appended, so Wrap relies on m_lines being empty when it starts.
        m_lines.emplace_back(start, p + 2);
        start = p + 2;
      }
    }
    // Adds the rest after the last closed line. A text that ends with a paragraph end gets no
    // extra line, while an empty text gets one line from 0 to 0, so there is always at least one.
    if (start < end || m_lines.empty()) m_lines.emplace_back(start, end);
  }

  sgutil::TMngPointer<IBrowserModel> m_model;
  int32_t m_columns;
  int32_t m_visibleLines;
  IBrowserControllerStrategy* m_strategy;
  int* m_destroyed;
  std::vector<std::pair<int32_t, int32_t>> m_lines;
  // Running sum of code widths over the whole text, not reset at line starts; XOf subtracts the
  // sum at the line's start.
  std::vector<int32_t> m_left;
  int32_t m_top = 0;
  int32_t m_anchor = 0;
  int32_t m_caret = 0;
  // The position under the point of the latest hit test that found a line; it is the code itself,
  // where the caret output may be the place after it.
  int32_t m_under = -1;
  std::vector<ISelectionChangedListener*> m_selectionListeners;
  CVisibleRange m_range;
  CVisibleObjectList m_objects;
};

}  // namespace fenk::controllertest
