// The preview page view on a window: white pages with the document's text
// on grey, the zoom to actual size and back, scrolling and keys at the
// ends, and a window too small for any page.

#include "fenkappshare/printpreviewpageview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkappshare/printhandler.h"
#include "fenkbrowser/nativewindow/abstractfenkwindow.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/graphics/printer.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkappshare {
namespace printpreviewpageview_test {

constexpr double kInch = 723;

// A FENK window that paints its listeners, as the document browser's
// canvas does.
class Window : public fenk::win32::TAbstractFENKWindow<fenk::IFENKWindow> {
 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmPaint) {
      OnPaint();
      return 0;
    }
    return TAbstractFENKWindow::WindowProc(message, wParam, lParam);
  }
};

struct PageRecorder : CPrintPreviewPageView::IPageChangeListener {
  void PageChanged(int32_t page) override { pages.push_back(page); }
  std::vector<int32_t> pages;
};

void Pump() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

class PreviewPageView : public ::testing::Test {
 protected:
  PreviewPageView() {
    settings.outputFile = "/nonexistent/unused.pdf";
    printer = std::make_unique<platform::Printer>(settings);
    printerGraphics = std::make_unique<sggui::win32::CWin32Graphics>(&printer->GetContext());
    handler = std::make_unique<CPrintHandler>(nullptr, document, 0, document.GetTextLength() / 2, 0,
                                              nullptr, session.Decider(0), session.Map(),
                                              sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), 1,
                                              120.0, true, fenk::CFENKString(), 0, 300.0, 100.0);
  }
  ~PreviewPageView() override {
    view.reset();
    if (parent != platform::kNoWindow) {
      window.Destroy();
      platform::DestroyWindow(parent);
    }
    Pump();
  }
  void Open(int32_t rows, int32_t columns, bool twoSided = false, double left = kInch,
            double right = kInch) {
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      40, 30, 420, 560, platform::kNoWindow, 0, 0, nullptr);
    window.Create(u"Static", parent, sggui::CRect(0, 0, 420, 560), false, false,
                  platform::kWsChild | platform::kWsVisible, 0, 1, false);
    view = std::make_unique<CPrintPreviewPageView>(window, *printerGraphics, *handler, kInch, left,
                                                   kInch, right, twoSided, false, 0.0, rows,
                                                   columns, false, false, 0);
    view->AddPageChangeListener(&recorder);
    Pump();
  }

  // Closed last, after the windows on it.
  testsupport::CTestDisplay display;
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  printfixture::CTextDocument document{std::vector<std::u16string>(100, u"Text of a line")};
  platform::PrinterSettings settings;
  std::unique_ptr<platform::Printer> printer;
  std::unique_ptr<sggui::win32::CWin32Graphics> printerGraphics;
  std::unique_ptr<CPrintHandler> handler;
  platform::WindowHandle parent = platform::kNoWindow;
  Window window;
  std::unique_ptr<CPrintPreviewPageView> view;
  PageRecorder recorder;
};

// Two pages side by side, white with their text, outline and footer, on
// the grey of the window.
void ExpectPagesOnGrey(const platform::Image& shown) {
  ASSERT_GT(shown.width, 0u);
  EXPECT_NE(shown.At(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  size_t white = 0;
  size_t dark = 0;
  for (const uint32_t pixel : shown.pixels) {
    if ((pixel & 0xFFFFFF) == 0xFFFFFF) ++white;
    if ((pixel & 0xFF) < 0x60) ++dark;
  }
  EXPECT_GT(white, shown.pixels.size() / 5);
  EXPECT_GT(dark, 200u);
}

TEST_F(PreviewPageView, ShowsWhitePagesWithTheTextOnGrey) {
  Open(1, 2);
  EXPECT_EQ(view->GetPageCount(), 3);
  const platform::Image shown = platform::CaptureWindow(parent);
  testsupport::SaveSurface("print-preview", shown);
  ExpectPagesOnGrey(shown);
  ASSERT_FALSE(recorder.pages.empty());
  EXPECT_EQ(recorder.pages.front(), 1);
}

// On the X server that SG_TEST_DISPLAY names; skipped without one.
TEST_F(PreviewPageView, ShowsThePagesOnTheDisplay) {
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Open(1, 2);
  platform::SyncDisplay();
  testsupport::PumpUntil([] {
    platform::Message message;
    return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  });
  const platform::Image shown = platform::ReadDisplayedWindow(parent);
  testsupport::SaveSurface("print-preview-display", shown);
  ExpectPagesOnGrey(shown);
}

TEST_F(PreviewPageView, EvenPagesOfATwoSidedPrintShowTheirMarginsMirrored) {
  Open(1, 2, true, 2 * kInch, kInch / 2);
  const platform::Image shown = platform::CaptureWindow(parent);
  ASSERT_GT(shown.width, 0u);
  const uint32_t middle = shown.height / 2;
  const uint32_t grey = shown.At(2, 2) & 0xFFFFFF;
  // Each page's left edge, and how far right of it its dotted margin line
  // stands.
  std::vector<uint32_t> margins;
  for (uint32_t x = 1; x < shown.width; ++x) {
    // A page begins with its black outline on the grey.
    if ((shown.At(x - 1, middle) & 0xFFFFFF) != grey || (shown.At(x, middle) & 0xFFFFFF) != 0)
      continue;
    uint32_t nearest = shown.width;
    for (uint32_t y = middle - 8; y < middle + 8; ++y) {
      for (uint32_t at = x + 1; at < shown.width && at - x < nearest; ++at) {
        if ((shown.At(at, y) & 0xFFFFFF) == 0xC0C0C0) nearest = at - x;
      }
    }
    margins.push_back(nearest);
  }
  ASSERT_EQ(margins.size(), 2u);
  const double zoom = view->GetZoomFactor();
  EXPECT_NEAR(margins[0], window.PointsToPixelsX(2 * kInch * zoom),
              2);  // page 1: the left margin at the left
  EXPECT_NEAR(margins[1], window.PointsToPixelsX(kInch / 2 * zoom),
              2);  // page 2: the right margin there
}

TEST_F(PreviewPageView, AClickZoomsToActualSizeAndTheNextGoesBack) {
  Open(1, 2);
  const double fitted = view->GetZoomFactor();
  EXPECT_GT(fitted, 0.0);
  EXPECT_LT(fitted, 1.0);
  // The right-hand page: page 2 becomes the target at actual size.
  view->SelectButtonDown(0, sggui::CPoint(300, 250));
  Pump();
  EXPECT_TRUE(view->IsZoomed());
  EXPECT_DOUBLE_EQ(view->GetZoomFactor(), 1.0);
  EXPECT_EQ(view->GetFirstPage(), 2);
  EXPECT_TRUE(window.HasHorizontalScrollBar());  // a page at actual size is wider than the window
  view->MouseMove(0, sggui::CPoint(200, 250));
  view->SelectButtonDown(0, sggui::CPoint(200, 250));
  Pump();
  EXPECT_FALSE(view->IsZoomed());
  EXPECT_DOUBLE_EQ(view->GetZoomFactor(), fitted);
  EXPECT_EQ(view->GetFirstPage(), 1);  // the screen that holds page 2
  EXPECT_FALSE(window.HasHorizontalScrollBar());
}

TEST_F(PreviewPageView, ScrollingStopsAtTheFirstAndLastScreens) {
  Open(1, 1);
  view->KeyTyped(sggui::CKeyEvent(0, 65463, 0));  // page up on the first screen
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 1);
  view->KeyTyped(sggui::CKeyEvent(0, 65464, 0));
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 2);
  view->KeyTyped(sggui::CKeyEvent(0, 64828, 0));  // End
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 3);
  view->KeyTyped(sggui::CKeyEvent(0, 65464, 0));
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 3);
  view->KeyTyped(sggui::CKeyEvent(0, 64821, 0));  // Home
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 1);
}

TEST_F(PreviewPageView, AWindowTooSmallForAPageStaysGreyAndScrollsNowhere) {
  Open(2, 2);
  window.SetSize(1, 1);
  view->Size(sggui::CSize(1, 1));
  Pump();
  EXPECT_EQ(view->GetZoomFactor(), 0.0);
  for (const int32_t key : {65464, 65463, 64823, 64822, 64828, 64821})
    view->KeyTyped(sggui::CKeyEvent(0, key, 0));
  view->ScrollVerticallyTo(500);
  view->SelectButtonDown(0, sggui::CPoint(0, 0));
  window.Invalidate();
  Pump();
  EXPECT_EQ(view->GetFirstPage(), 1);

  // A printer whose context could not be made has no paper: no pages.
  view.reset();
  sggui::win32::CWin32Graphics noPrinter(static_cast<platform::DeviceContext*>(nullptr));
  view = std::make_unique<CPrintPreviewPageView>(window, noPrinter, *handler, kInch, kInch, kInch,
                                                 kInch, false, false, 0.0, 1, 1, false, false, 0);
  window.SetSize(420, 560);
  view->Size(sggui::CSize(420, 560));
  Pump();
  EXPECT_EQ(view->GetPageCount(), 0);
  EXPECT_EQ(view->GetZoomFactor(), 0.0);
  view.reset();
}

}  // namespace printpreviewpageview_test
}  // namespace fenkappshare
