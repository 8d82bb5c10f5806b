#pragma once
// CFENKPrintPreviewCtrl: the print preview's child window. A FENK canvas
// fills its client area (keys come to it through the navigation key
// mapper); from each SetDocument on it owns the printer the pages are laid
// out for (made from the application's printer, the one printing uses, with
// the paper and orientation asked for), that printer's graphics, the print
// handler and the page view on the canvas. A new document replaces all
// four, the old page view first. User-interface thread only.

#include <cstdint>
#include <memory>

#include "fenkappshare/printhandler.h"
#include "fenkappshare/printpreviewpageview.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/nativewindow/fenkkeymapper.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/printer.h"
#include "sgctls/controls/control.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare {

class CFENKPrintPreviewCtrl : public sgctls::controls::CControl {
 public:
  CFENKPrintPreviewCtrl() = default;
  ~CFENKPrintPreviewCtrl() override;

  // A child of parent (kWsChild is added to style) with the canvas over
  // its client area; false when either window cannot be made.
  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);

  // Shows the document's range (byte positions, in either order) as the print
  // engine would print it with these settings: margins in tenths of a
  // point, rows and columns of pages (fitted to the window unless zoomed),
  // the requested page (0: the one that holds the current position), text
  // columns and the line between them. The model and the style info (which
  // may be null) are kept while the document is shown. Throws
  // sgutil::CLogicException for a model without a document or a control
  // without its window.
  void SetDocument(const sgutil::TMngPointer<fenk::IBrowserModel>& model, uint32_t currentPosition,
                   uint32_t rangeStart, uint32_t rangeEnd,
                   const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                   const sgutil::TMngPointer<fenk::IFontScriptMap>& fontScriptMap,
                   const fenk::CFENKString& title, double footerBandHeight, double footerFontSize,
                   int32_t rows, int32_t pageColumns, bool fitWidth, double top, double left,
                   double bottom, double right, int16_t orientation, int16_t paperSize,
                   int32_t requestedPage, bool zoomed, uint32_t textColumns,
                   int32_t lineBetweenColumns);

  // The page view of the last document; null before the first.
  CPrintPreviewPageView* GetPageView() const { return m_pageView.get(); }
  fenk::win32::CWin32FENKScrollCanvas& GetCanvas() { return m_canvas; }

 protected:
  void OnSize(int32_t width, int32_t height) override;
  void OnSetFocus() override;
  // The canvas covers everything.
  void OnPaint(platform::DeviceContext&, const platform::Rect&) override {}

 private:
  // The mapper outlives the canvas that uses it; the page view goes before
  // the handler, graphics and printer it draws with.
  fenk::win32::CWin32FENKVirtualKeyMapper m_keyMapper;
  fenk::win32::CWin32FENKScrollCanvas m_canvas;
  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  std::unique_ptr<platform::Printer> m_printer;
  std::unique_ptr<sggui::IGraphics> m_printerGraphics;
  std::unique_ptr<CPrintHandler> m_handler;
  std::unique_ptr<CPrintPreviewPageView> m_pageView;
};

}  // namespace fenkappshare
