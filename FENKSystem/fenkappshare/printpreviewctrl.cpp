/*
 * Builds the print preview in a child window: one canvas over the client area, and a chain of
 * printer, graphics, print handler and page view drawn on it. Create makes the windows and must
 * succeed before SetDocument, which throws without a canvas. SetDocument then replaces the whole
 * chain. Each link refers to the one before it, so the chain is built from the printer up and torn
 * down from the page view back.
 */
#include "fenkappshare/printpreviewctrl.h"

#include <algorithm>
#include <utility>

#include "fenkappshare/printhandler.h"
#include "fenkbase/styles/documentstyle.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "platform/windows/window.h"
#include "sgappshare/applicationprinter.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/core/exception.h"

namespace fenkappshare {

// The page view goes while the canvas it draws on still exists, and the canvas goes before the
// control window that is its parent.
CFENKPrintPreviewCtrl::~CFENKPrintPreviewCtrl() {
  m_pageView.reset();
  m_canvas.RemoveKeyMapper();
  m_canvas.Destroy();
  DestroyControl();
}

bool CFENKPrintPreviewCtrl::Create(uint32_t style, const platform::Rect& rect,
                                   platform::WindowHandle parent, int32_t id) {
  if (!CreateControl(0, style | platform::kWsChild, rect, parent, id)) return false;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  try {
    m_canvas.Create(GetHandle(), sggui::CRect(0, 0, client.right, client.bottom), false, false, 0,
                    0, 0, false);
  } catch (const sgutil::CException&) {
    // Without a canvas the control is of no use, so its window goes too and the caller sees one
    // plain failure.
    DestroyControl();
    return false;
  }
  m_canvas.SetKeyMapper(&m_keyMapper);
  return true;
}

void CFENKPrintPreviewCtrl::OnSize(int32_t width, int32_t height) {
  // A size message can come while the control's own window is being made, before there is a canvas
  // to resize.
  if (m_canvas.IsCreated()) m_canvas.SetSize(width, height);
}

void CFENKPrintPreviewCtrl::OnSetFocus() { m_canvas.SetFocus(); }

void CFENKPrintPreviewCtrl::SetDocument(
    const sgutil::TMngPointer<fenk::IBrowserModel>& model, uint32_t currentPosition,
    uint32_t rangeStart, uint32_t rangeEnd,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
    const sgutil::TMngPointer<fenk::IFontScriptMap>& fontScriptMap, const fenk::CFENKString& title,
    double footerBandHeight, double footerFontSize, int32_t rows, int32_t pageColumns,
    bool fitWidth, double top, double left, double bottom, double right, int16_t orientation,
    int16_t paperSize, int32_t requestedPage, bool zoomed, uint32_t textColumns,
    int32_t lineBetweenColumns) {
  // Both checks come before anything is released, so a call they reject leaves the preview already
  // shown intact.
  fenk::IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr) {
    throw sgutil::CLogicException(u"The preview's model has no document.", u"printpreviewctrl",
                                  __LINE__);
  }
  if (!m_canvas.IsCreated()) {
    throw sgutil::CLogicException(u"The preview has no window.", u"printpreviewctrl", __LINE__);
  }
  const uint16_t language =
      document->GetProperties() != nullptr ? document->GetProperties()->GetLanguage() : 0;

  // The old view draws with the old handler and printer: it goes first.
  m_pageView.reset();
  m_handler.reset();
  m_printerGraphics.reset();

  // The printer a print from here would go to, so that the preview shows
  // what it will print (its two-sided mode among the rest); with no printer
  // at all the page is laid out on the platform's defaults.
  platform::PrinterSettings settings;
  sgappshare::CApplicationPrinter::GetSettings(settings);
  settings.paperSize = paperSize;
  settings.orientation = orientation;
  // Both flags are taken here because settings is moved into the printer below.
  const bool twoSided =
      settings.duplex == platform::kDuplexLongEdge || settings.duplex == platform::kDuplexShortEdge;
  const bool shortEdge = settings.duplex == platform::kDuplexShortEdge;
  m_printer = std::make_unique<platform::Printer>(std::move(settings));
  m_printerGraphics = std::make_unique<sggui::win32::CWin32Graphics>(&m_printer->GetContext());

  // The old handler held plain pointers to the previous model and styles, so these are replaced
  // only now that it is gone.
  m_model = model;
  m_styleInfo = styleInfo;
  const uint32_t start = std::min(rangeStart, rangeEnd);
  const uint32_t end = std::max(rangeStart, rangeEnd);
  const sgutil::TMngPointer<fenk::IFontInfoDecider> decider(
      new fenk::CPrimaryLanguageFontInfoDecider(language, fontScriptMap, false));
  // The handler takes a count of codes, two bytes each: positions 40 and 10 give start 10 and
  // count 15. Equal positions give 0, which prints the whole document.
  m_handler = std::make_unique<CPrintHandler>(
      m_model.Get(), *document, start, (end - start) / 2, currentPosition, m_styleInfo.Get(),
      decider, fontScriptMap, sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), textColumns,
      BodyTextFontSize(m_styleInfo.Get()), true, title, lineBetweenColumns, footerBandHeight,
      footerFontSize);
  m_pageView = std::make_unique<CPrintPreviewPageView>(
      m_canvas, *m_printerGraphics, *m_handler, top, left, bottom, right, twoSided, shortEdge, 0.0,
      rows, pageColumns, fitWidth, zoomed, requestedPage);
  m_canvas.SetFocus();
}

}  // namespace fenkappshare
