/*
 * Runs the print preview as a modal dialog and turns its commands and keys into changes of page
 * setup, view or font scale. Run starts the modal loop; OnInitDialog makes the bars and the
 * preview control, lays them out and calls Refresh. A change is first put in a member and then
 * shown by Refresh, which fetches the print context anew and hands it to the preview control.
 * Prints go through m_printing with the dialog itself as provider, so the preview and the prints
 * both take their styles from GetPrintContext. The page view reports its page back through
 * PageChanged.
 */
#include "fenkappshare/printpreviewdlg.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fenkappframework/fenklocale.h"
#include "fenkappshare/columndlg.h"
#include "fenkappshare/internal/previewresources.h"
#include "fenkbase/styles/adjustabledocumentstyleinfo.h"
#include "fenkbase/styles/fontscalingstyleadjustment.h"
#include "fenkctls/fenkwndadapter.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/multiplepagesselection.h"
#include "sgappshare/printprogressdlg.h"
#include "sgctls/sgnoncommandupdatingtoolbar.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/text/stringutil.h"

namespace fenkappshare {
namespace {

namespace controls = sgctls::controls;

constexpr uint32_t kCbrsTooltips = 0x0010;
constexpr int32_t kReBarHeight = 27;
constexpr int32_t kStatusBarHeight = 20;
constexpr int32_t kPagePaneWidth = 100;
constexpr char16_t kEnglishPageFormat[] = u"Page %d of %d";

// Virtual keys of the preview.
constexpr int32_t kVkAdd = 0x6B;
constexpr int32_t kVkSubtract = 0x6D;
constexpr int32_t kVkF12 = 0x7B;

// The dialog's template: no controls of its own; about the size of 186 by
// 90 dialog units.
controls::SDialogTemplate PreviewTemplate() {
  controls::SDialogTemplate result;
  result.title = u"Print Preview";
  result.width = 279;
  result.height = 146;
  return result;
}

// Windows sets the high bit of the 16-bit key state while the key is down, which makes the value
// negative; the toggle bit alone leaves it positive.
bool IsDown(int32_t key) { return platform::GetKeyState(key) < 0; }

// Whether the window is the dialog or lies inside it.
bool IsInside(platform::WindowHandle window, platform::WindowHandle dialog) {
  // The dialog itself matches at the first step; a chain that ends without meeting it belongs to
  // another window.
  for (; window != platform::kNoWindow; window = platform::GetParent(window)) {
    if (window == dialog) return true;
  }
  return false;
}

// The units of the text that fit the limit, never ending inside a
// surrogate pair.
size_t FittingUnits(std::u16string_view text, size_t limit) {
  // Example: two letters and one surrogate pair are 4 units. With a limit of 3 the last unit kept
  // would be the pair's first half, so 2 are returned. A limit that takes in the whole text cuts
  // nothing.
  size_t units = std::min(text.size(), limit);
  if (units > 0 && units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] < 0xDC00)
    --units;
  return units;
}

// An end of the selection in a text of that length: -1 is the text's end,
// and so is a position beyond it.
uint32_t SelectionByte(int32_t position, uint32_t length) {
  // The negative case is sorted out before the cast, which would otherwise turn -1 into a huge
  // position. In a text of 100, both -1 and 120 give 100, and 40 stays 40.
  return position < 0 ? length : std::min(static_cast<uint32_t>(position), length);
}

// Moves the window to the bounds, which may come from stored settings:
// they are brought into the display's 16-bit coordinates, and reversed
// edges give no extent.
void PlaceWindow(platform::WindowHandle window, const platform::Rect& bounds) {
  constexpr int64_t kLow = -32768;
  const auto within = [](int64_t value, int64_t low) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, 32767));
  };
  // The extents are subtracted in 64 bits, as the difference of two extreme 32-bit edges would
  // overflow. A left edge of 40000 becomes 32767; left 100 with right 40 gives -60 and so a width
  // of 0.
  platform::MoveWindow(window, within(bounds.left, kLow), within(bounds.top, kLow),
                       within(int64_t{bounds.right} - bounds.left, 0),
                       within(int64_t{bounds.bottom} - bounds.top, 0), false);
}

// Changes one bit and keeps the others. The bit is widened before it is inverted: the complement
// of a 32-bit value would clear the upper half of a 64-bit style.
void SetExtendedStyleBit(platform::WindowHandle window, uint32_t bit, bool on) {
  if (window == platform::kNoWindow) return;
  const intptr_t style = platform::GetWindowLongPtr(window, platform::kGwlExStyle);
  platform::SetWindowLongPtr(window, platform::kGwlExStyle,
                             on ? (style | intptr_t{bit}) : (style & ~intptr_t{bit}));
}

}  // namespace

// Keeps a reference to the provider, which must outlive the dialog, but its own copies of setup
// and texts: the caller's setup changes only when Run returns true.
CFENKPrintPreviewDlg::CFENKPrintPreviewDlg(int32_t language,
                                           IFENKDocumentPrinting::IContextProvider& provider,
                                           const CPrintPageSetup& setup, const CPrintTexts& texts,
                                           uint32_t currentPosition, int32_t selectionStart,
                                           int32_t selectionEnd, int32_t rows, int32_t columns,
                                           bool fitWidth, bool zoomed, const platform::Rect& bounds,
                                           platform::WindowHandle parent)
    : CDialog(PreviewTemplate()),
      m_language(language),
      m_provider(provider),
      m_setup(setup),
      m_texts(texts),
      m_currentPosition(currentPosition),
      m_selectionStart(selectionStart),
      m_selectionEnd(selectionEnd),
      m_rows(rows),
      m_pageColumns(columns),
      m_fitWidth(fitWidth),
      m_zoomed(zoomed),
      m_bounds(bounds),
      m_parent(parent) {}

CFENKPrintPreviewDlg::~CFENKPrintPreviewDlg() {
  // The page view goes with the control; the dialog stops listening first.
  m_preview.DestroyControl();
  // Done here and not left to the base class, whose destructor runs after the bars and the preview
  // are gone: a message sent while the window closes can still reach this class's handlers, and
  // they use those members.
  DestroyControl();
}

// Leaves the caller's setup untouched unless a change was confirmed. A failure while opening is
// thrown here, after the modal loop has ended, and comes before the test for -1, so that the
// caller gets the original exception.
bool CFENKPrintPreviewDlg::Run(CPrintPageSetup& setup) {
  m_openingFailure = nullptr;
  const intptr_t result = DoModal(m_parent);
  if (m_openingFailure) std::rethrow_exception(m_openingFailure);
  // Its window or bars could not be made: the caller must not take that
  // for a preview the user closed.
  if (result == -1) {
    throw sgutil::CException(u"The print preview could not be opened.", u"printpreviewdlg",
                             __LINE__);
  }
  if (!m_changed) return false;
  setup = m_setup;
  return true;
}

// Called by Refresh for the preview and, as the dialog passes itself to m_printing, for prints
// too. The caller's provider fills the values first; then its style info is wrapped in one that
// applies m_fontScale, read at the time of the call.
void CFENKPrintPreviewDlg::GetPrintContext(const CPrintPageSetup& setup,
                                           sgutil::TMngPointer<fenk::IBrowserModel>& model,
                                           sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                                           sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                                           fenk::CFENKString& title, double& footerBandHeight,
                                           double& footerFontSize) {
  m_provider.GetPrintContext(setup, model, styleInfo, map, title, footerBandHeight, footerFontSize);
  // Without styles of its own the document prints in the engine's default
  // style, which nothing scales.
  if (styleInfo.Get() == nullptr) return;
  const std::vector<sgutil::TMngPointer<fenk::IDocumentStyleAdjustment>> scaling{
      sgutil::TMngPointer<fenk::IDocumentStyleAdjustment>(
          new fenk::CFontScalingStyleAdjustment(m_fontScale))};
  styleInfo = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(
      new fenk::CAdjustableDocumentStyleInfo(styleInfo, scaling));
}

// Reached from the page view's notifications and directly from Refresh. Without a page view the
// count shown is 0.
void CFENKPrintPreviewDlg::PageChanged(int32_t page) {
  const CPrintPreviewPageView* view = m_preview.GetPageView();
  const int32_t count = view != nullptr ? view->GetPageCount() : 0;
  m_statusBar.SetPaneText(1, sgappshare::CPrintProgressDlg::FormatPageOfPages(
                                 m_texts.pageIndicatorFormat, kEnglishPageFormat, page, count));
}

// Builds from the outside in: the resources come before the tool bar that loads from them, and the
// strip before the tool bar, whose parent it is. The first step that fails returns false, which
// OnInitDialog turns into the result -1.
bool CFENKPrintPreviewDlg::CreateBars() {
  RegisterFenkAppShareResources();
  const platform::WindowHandle self = GetHandle();
  if (!m_reBar.Create(self,
                      platform::kWsVisible | platform::kWsClipSiblings | platform::kWsClipChildren,
                      controls::kCbrsBorderBottom, kReBarId)) {
    return false;
  }
  if (!m_toolBar.Create(m_reBar.GetHandle(), kToolBarId,
                        sgctls::kCbrsSizeDynamic | kCbrsTooltips) ||
      !m_toolBar.LoadToolBar(kToolBarResource, kToolBarImages)) {
    return false;
  }
  // The pop-up of several pages side by side is not offered: without its
  // button the buttons keep their images.
  std::vector<sgctls::TbButton> kept;
  std::vector<uint32_t> commands;
  for (int32_t i = 0; i < m_toolBar.GetButtonCount(); ++i) {
    const sgctls::TbButton button = m_toolBar.GetButton(i);
    if (button.command == kMultiplePages) continue;
    kept.push_back(button);
    commands.push_back(button.command);
  }
  if (!m_toolBar.SetButtons(commands)) return false;
  // SetButtons takes only the commands, so the button records saved before it are put back one by
  // one. The index is the place after the gap has closed: with the second of three buttons
  // dropped, the third goes to index 1.
  for (size_t i = 0; i < kept.size(); ++i) m_toolBar.SetButton(static_cast<int32_t>(i), kept[i]);
  if (!m_reBar.AddBar(m_toolBar.GetHandle())) return false;

  if (!m_statusBar.Create(self, platform::kWsVisible, fenkctls::kCbrsBorderTop, kStatusBarId))
    return false;
  if (!m_statusBar.InsertPane(0, kTitlePane) || !m_statusBar.InsertPane(1, kPagePane)) return false;
  m_statusBar.SetPaneInfo(0, kTitlePane, fenkctls::kSbpsNoBorders | fenkctls::kSbpsStretch, 0);
  m_statusBar.SetPaneInfo(1, kPagePane, fenkctls::kSbpsNoBorders, kPagePaneWidth);

  // Needs the dialog's window as its owner and so cannot be made in the constructor. Print and
  // PageSetup use it without a test; they rely on this function having got this far.
  m_printing = std::make_unique<CFENKDocumentPrinting>(self);
  // Made with an empty rectangle, since LayOut gives it its place. It comes last, and LayOut does
  // nothing until it exists, so size messages during the creation of the bars are ignored.
  return m_preview.Create(
      platform::kWsVisible | platform::kWsClipSiblings | platform::kWsClipChildren, {0, 0, 0, 0},
      self, 0);
}

bool CFENKPrintPreviewDlg::OnInitDialog() {
  if (!CreateBars()) {
    // Run tells this result from a closing by the user and throws for it.
    EndDialog(-1);
    return false;
  }
  // An empty text keeps the title of the template.
  if (!m_texts.previewTitle.empty()) platform::SetWindowText(GetHandle(), m_texts.previewTitle);
  PlaceWindow(GetHandle(), m_bounds);
  LayOut();
  // The exception is kept here for Run instead of passing through the window code that called this
  // function. Ending the dialog makes DoModal return, and Run then rethrows it.
  try {
    Refresh(0);
  } catch (...) {
    m_openingFailure = std::current_exception();
    EndDialog(controls::kIdCancel);
  }
  // False tells the dialog manager to leave the focus alone; Refresh has already given it to the
  // preview.
  return false;
}

// Stacks strip, preview and status bar over the full client width. For a client height of 300 and
// a strip of 27 the preview gets 300 - 20 - 27 = 253; at a height of 40 the result would be -7 and
// becomes 0.
void CFENKPrintPreviewDlg::LayOut() {
  if (m_preview.GetHandle() == platform::kNoWindow) return;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  platform::MoveWindow(m_reBar.GetHandle(), 0, 0, client.right, kReBarHeight, true);
  platform::MoveWindow(m_statusBar.GetHandle(), 0, client.bottom - kStatusBarHeight, client.right,
                       kStatusBarHeight, true);
  platform::Rect bar;
  // The strip's inner height is read back after the move, since its border may leave less than
  // kReBarHeight; the preview starts right there.
  platform::GetClientRect(m_reBar.GetHandle(), bar);
  const int32_t height = std::max(client.bottom - kStatusBarHeight - bar.bottom, 0);
  platform::MoveWindow(m_preview.GetHandle(), 0, bar.bottom, client.right, height, true);
}

void CFENKPrintPreviewDlg::OnSize(int32_t /*width*/, int32_t /*height*/) { LayOut(); }

// Passes the focus on to the preview, where the scrolling keys work. OnCommand relies on this when
// it sets the focus to the dialog after a print or a page setup.
void CFENKPrintPreviewDlg::OnSetFocus() {
  if (m_preview.GetHandle() != platform::kNoWindow) platform::SetFocus(m_preview.GetHandle());
}

// The one way by which a changed member reaches the screen. It fetches the context, fills the
// title, works out the shown range, sets the reading direction and then gives the preview control
// the document and all view settings.
void CFENKPrintPreviewDlg::Refresh(int32_t page) {
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleInfo;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
  fenk::CFENKString title;
  double footerBandHeight = 0;
  double footerFontSize = 0;
  GetPrintContext(m_setup, model, styleInfo, map, title, footerBandHeight, footerFontSize);
  fenk::IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr) throw sgutil::CLogicException(u"printpreviewdlg", __LINE__);
  // Replaced only after the provider has delivered a document: if it throws, Print still finds the
  // former model.
  m_model = model;
  m_styleInfo = styleInfo;
  m_map = map;

  const int32_t documentLanguage =
      document->GetProperties() != nullptr ? document->GetProperties()->GetLanguage() : 0xFFFF;
  m_statusBar.SetPaneText(
      0, fenkctls::CFENKWndAdapter(m_statusBar.GetHandle(), documentLanguage).ToWString(title));

  const uint32_t length = document->GetTextLength();
  const uint32_t start = SelectionByte(m_selectionStart, length);
  const uint32_t end = SelectionByte(m_selectionEnd, length);
  // The ends may come in either order: 500 and 200 give the range 200 to 500. Equal ends, also two
  // that became equal by the limit such as 120 and -1 in a text of 100, widen to the whole
  // document.
  uint32_t low = std::min(start, end);
  uint32_t high = std::max(start, end);
  if (low == high) {
    low = 0;
    high = length;
  }

  // The direction follows the dialog's language, not the document's. The bit is cleared as well as
  // set, so that repeated calls give the same result.
  const bool rightToLeft = fenkappframework::CFENKLocale(m_language).IsRightToLeft();
  for (const platform::WindowHandle window :
       {GetHandle(), m_reBar.GetHandle(), m_toolBar.GetHandle(), m_statusBar.GetHandle()}) {
    SetExtendedStyleBit(window, platform::kWsExLayoutRtl, rightToLeft);
  }

  // The column count is raised to at least 1 before the cast, as a negative one would become a
  // huge unsigned number.
  m_preview.SetDocument(
      model, m_currentPosition, low, high, styleInfo, map, title, footerBandHeight, footerFontSize,
      m_rows, m_pageColumns, m_fitWidth, m_setup.topMargin, m_setup.leftMargin,
      m_setup.bottomMargin, m_setup.rightMargin, static_cast<int16_t>(m_setup.orientation),
      static_cast<int16_t>(m_setup.paperSize), page, m_zoomed,
      static_cast<uint32_t>(std::max(m_setup.columns, 1)), m_setup.lineBetweenColumns);
  // Fetched after SetDocument, so that the listener goes to the view that shows this document. The
  // indicator is filled directly because the view reports a page only when it paints or the
  // pointer moves.
  CPrintPreviewPageView* view = m_preview.GetPageView();
  if (view != nullptr) {
    view->AddPageChangeListener(this);
    PageChanged(view->GetFirstPage());
  }
  platform::SetFocus(m_preview.GetHandle());
}

// Gives 0 without a page view, which Refresh takes as the page of the current position.
int32_t CFENKPrintPreviewDlg::FirstPageShown() const {
  const CPrintPreviewPageView* view = m_preview.GetPageView();
  return view != nullptr ? view->GetFirstPage() : 0;
}

// A step out of the range is refused whole, not cut to the limit: at 4 percent a step of -4 would
// give 0, so the scale stays 4. The scale is no part of the page setup, so m_changed is left
// alone.
void CFENKPrintPreviewDlg::ChangeFontScale(int32_t delta) {
  const int32_t scale = m_fontScale + delta;
  // Below 2 percent the text vanishes; far above the page holds a few
  // letters and the layout's lengths grow without bound.
  if (scale < kMinimumFontScale || scale > kMaximumFontScale) return;
  m_fontScale = scale;
  Refresh(FirstPageShown());
}

void CFENKPrintPreviewDlg::SetTextColumns(int32_t columns) {
  m_setup.columns = columns;
  // Set before Refresh, which may throw: the new column count then still reaches the caller of
  // Run.
  m_changed = true;
  // The pages are cut anew: the preview goes back to the current position.
  Refresh(0);
}

void CFENKPrintPreviewDlg::ShowFailure(const std::u16string& message) {
  platform::MessageBox(GetHandle(), message, platform::GetWindowText(GetHandle()),
                       platform::kMbIconError);
}

// Hands over the dialog as provider, so that m_printing asks GetPrintContext and gets the scaled
// styles. The selection is limited to the text's present length; without a model that length is 0
// and both ends become 0.
void CFENKPrintPreviewDlg::Print(bool withDialog) {
  const uint32_t length = m_model.Get() != nullptr && m_model->GetBrowserDocument() != nullptr
                              ? m_model->GetBrowserDocument()->GetTextLength()
                              : 0;
  const uint32_t start = SelectionByte(m_selectionStart, length);
  const uint32_t end = SelectionByte(m_selectionEnd, length);
  if (withDialog) {
    m_printing->Print(*this, m_setup, m_texts, start, end);
  } else {
    m_printing->PrintDirect(*this, m_setup, m_texts, start, end);
  }
}

// A false result leaves m_setup and the preview as they are. Otherwise the preview stays at the
// first page it was showing.
void CFENKPrintPreviewDlg::PageSetup() {
  if (!m_printing->PageSetup(m_setup, m_texts)) return;
  // Confirmed: the caller gets the setup even when the preview cannot show it.
  m_changed = true;
  Refresh(FirstPageShown());
}

std::optional<platform::Rect> CFENKPrintPreviewDlg::ButtonRect(uint32_t command) const {
  const int32_t index = m_toolBar.CommandToIndex(command);
  // The case of kMultiplePages, whose button CreateBars takes out; its pop-up then opens without a
  // rectangle to go by.
  if (index < 0) return std::nullopt;
  const platform::Rect item = m_toolBar.GetItemRect(index);
  platform::Point corners[2] = {{item.left, item.top}, {item.right, item.bottom}};
  // Both corners go in one call: Windows treats two points as a rectangle and keeps left and right
  // in order when the tool bar is mirrored for a right-to-left language.
  platform::MapWindowPoints(m_toolBar.GetHandle(), platform::kNoWindow, corners, 2);
  return platform::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A command handled here returns true even if it fails or its pop-up is cancelled. An
// sgutil::CException ends in a message and leaves the preview open; other exceptions pass through.
// Unknown commands go to the base class.
bool CFENKPrintPreviewDlg::OnCommand(int32_t id, uint32_t code) {
  const uint32_t command = static_cast<uint32_t>(id);
  try {
    switch (command) {
      case kPrint:
        Print(false);
        platform::SetFocus(GetHandle());
        return true;
      case kPageSetup:
        PageSetup();
        platform::SetFocus(GetHandle());
        return true;
      case kZoomPageWidth:
        m_rows = m_pageColumns = 1;
        m_fitWidth = true;
        // Keeps the page in view, since only its size changes. The one-page and several-page
        // commands pass 0 instead and return to the current position.
        Refresh(FirstPageShown());
        return true;
      case kOnePage:
        m_rows = m_pageColumns = 1;
        m_fitWidth = false;
        Refresh(0);
        return true;
      case kMultiplePages: {
        sgappshare::CEnglishMultiplePagesSelection selection(ButtonRect(kMultiplePages));
        if (selection.DoModal(GetHandle()) != controls::kIdOk) return true;
        m_rows = selection.GetRows();
        m_pageColumns = selection.GetColumns();
        m_fitWidth = false;
        Refresh(0);
        return true;
      }
      case kChangeColumns: {
        CColumnDlg columns(ButtonRect(kChangeColumns));
        // Besides a cancelled pop-up, a confirmed one without a choice, which gives 0 columns,
        // changes nothing.
        if (columns.DoModal(GetHandle()) != controls::kIdOk || columns.GetColumns() == 0)
          return true;
        SetTextColumns(columns.GetColumns());
        return true;
      }
      case kLargerFont:
        ChangeFontScale(4);
        return true;
      case kSmallerFont:
        ChangeFontScale(-4);
        return true;
      default:
        break;
    }
  } catch (const sgutil::CException& failure) {
    ShowFailure(failure.GetMessage());
    return true;
  }
  return CDialog::OnCommand(id, code);
}

// Looks at key presses inside the dialog before they are dispatched. True uses the key up: that is
// so for Escape, for the page setup and after a failure. The print, font and column keys act here
// and still go on to the window with the focus.
bool CFENKPrintPreviewDlg::PreTranslateMessage(const platform::Message& message) {
  if (message.message != platform::kWmKeyDown || !IsInside(message.window, GetHandle()))
    return false;
  const int32_t key = static_cast<int32_t>(message.wParam);
  const bool control = IsDown(platform::kVkControl);
  const bool shift = IsDown(platform::kVkShift);
  // The keys go to the preview's canvas, which has no use for Escape: it
  // closes the dialog, as in any dialog.
  if (key == controls::kVkEscape && !control && !shift) {
    OnCancel();
    return true;
  }
  try {
    // Letter and digit keys have their upper-case ASCII codes as virtual keys, so a plain
    // character can be compared.
    if (control && shift && key == 'P') {
      PageSetup();
      return true;
    }
    if ((control && !shift && key == 'P') || (control && shift && key == kVkF12)) {
      Print(true);
      return false;
    }
    if (key == kVkAdd || key == kVkSubtract) {
      // Shift wins over Ctrl when both are down. From 100 percent the plus key gives 104, with
      // Ctrl 102 and with Shift 112.
      const int32_t step = shift ? 12 : control ? 2 : 4;
      ChangeFontScale(key == kVkAdd ? step : -step);
      return false;
    }
    // The digits the Change Columns pop-up offers; the page setup holds no
    // more columns than that.
    if (key >= '1' && key < '1' + kMaximumColumns) SetTextColumns(key - '0');
  } catch (const sgutil::CException& failure) {
    ShowFailure(failure.GetMessage());
    return true;
  }
  return false;
}

// Picks the caller's text for the command. If that is empty, or the command is not one of these,
// the string resource with the command's number is used, and an empty text if there is none.
std::u16string CFENKPrintPreviewDlg::GetToolTipText(uint32_t command) const {
  const std::u16string* own = nullptr;
  switch (command) {
    case kPrint:
      own = &m_texts.printTooltip;
      break;
    case kPageSetup:
      own = &m_texts.pageSetupTooltip;
      break;
    case kZoomPageWidth:
      own = &m_texts.pageWidthTooltip;
      break;
    case kOnePage:
      own = &m_texts.onePageTooltip;
      break;
    case kMultiplePages:
      own = &m_texts.multiplePagesTooltip;
      break;
    case kChangeColumns:
      own = &m_texts.columnsTooltip;
      break;
    case kLargerFont:
      own = &m_texts.largerFontTooltip;
      break;
    case kSmallerFont:
      own = &m_texts.smallerFontTooltip;
      break;
    default:
      break;
  }
  if (own != nullptr && !own->empty()) return *own;
  RegisterFenkAppShareResources();
  // String resources have 16-bit numbers; a larger command would be cut by the cast and find a
  // foreign string.
  return command <= 0xFFFF
             ? sgutil::LoadApplicationString(static_cast<uint16_t>(command)).value_or(u"")
             : u"";
}

// Answers the tool tip's request for text in its wide or narrow form; idFrom holds the command.
// Anything else returns 0 as not handled.
platform::LResult CFENKPrintPreviewDlg::OnNotify(controls::NmHdr& header) {
  if ((header.code != sgctls::kTtnNeedTextW && header.code != sgctls::kTtnNeedTextA) ||
      header.idFrom == 0)
    return 0;
  const std::u16string text = GetToolTipText(static_cast<uint32_t>(header.idFrom));
  // The buffer keeps a unit (or byte) for its terminating zero.
  constexpr size_t kRoom = sgctls::kToolTipBufferSize - 1;
  if (header.code == sgctls::kTtnNeedTextW) {
    auto& info = reinterpret_cast<sgctls::NmTtDispInfoW&>(header);
    const size_t units = FittingUnits(text, kRoom);
    std::copy_n(text.begin(), units, info.buffer);
    info.buffer[units] = u'\0';
    // Points into the notification's own buffer, which outlives this call; the local string does
    // not.
    info.text = info.buffer;
  } else {
    auto& info = reinterpret_cast<sgctls::NmTtDispInfoA&>(header);
    size_t units = FittingUnits(text, kRoom);
    std::string narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
    // A character may take two bytes: cut whole characters until it fits.
    while (narrow.size() > kRoom && units > 0) {
      // Example: if the room were 79 bytes, 50 characters of two bytes would take 100, and the
      // loop would stop at 39 characters with 78 bytes. Going through FittingUnits drops a
      // surrogate pair as a whole.
      units = FittingUnits(text, units - 1);
      narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
    }
    std::copy(narrow.begin(), narrow.end(), info.buffer);
    info.buffer[narrow.size()] = '\0';
    info.text = info.buffer;
  }
  return 1;
}

}  // namespace fenkappshare
