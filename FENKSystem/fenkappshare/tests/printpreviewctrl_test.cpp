// The preview control: its canvas fills it, each document brings a new page
// view, keys and the mouse reach the view through the canvas, the cursor
// tells what a click does, and on a display it shows white pages with the
// document's text.

#include "fenkappshare/printpreviewctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgappshare/applicationprinter.h"
#include "sggui/nativewindow/win32cursor.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkappshare {
namespace printpreviewctrl_test {

// Puts the control on a parent window and drives it as a program and its user would: SetDocument
// gives it a model, a byte range and page settings, and messages sent to its canvas stand in for
// keys and mouse. Open has to come before Show, which sets the document and then empties the
// message queue, so that the checks see the view after its pending messages. Results are read from
// the page view, the canvas's cursor and size, the focus, and pictures of the parent window.
constexpr double kInch = 723;
constexpr int32_t kWidth = 420;
constexpr int32_t kHeight = 560;

void Pump() {
  platform::Message message;
  // Runs until the queue is empty. Without kPmRemove the same message would be found again and the
  // loop wouldn't end.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// The range runs to the end of the fixture's text unless given.
struct SDocument {
  uint32_t start = 0;
  // Two bytes a code, 100 paragraphs, 15 codes in each with its end: 3000 bytes. The first test
  // checks this against the document itself.
  uint32_t end = 2 * 100 * 15;
  int32_t rows = 1;
  int32_t pageColumns = 1;
  uint32_t textColumns = 1;
  double left = kInch;
  double right = kInch;
};

class PreviewCtrl : public ::testing::Test {
 protected:
  ~PreviewCtrl() override {
    // The control goes first because its window is a child of the parent's, and the queue is
    // emptied last to deliver what destroying them has posted. The members, the display among
    // them, are destroyed after this body.
    control.reset();
    if (parent != platform::kNoWindow) platform::DestroyWindow(parent);
    Pump();
  }
  void Open() {
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      40, 30, kWidth, kHeight, platform::kNoWindow, 0, 0, nullptr);
    control = std::make_unique<CFENKPrintPreviewCtrl>();
    ASSERT_TRUE(control->Create(platform::kWsVisible, {0, 0, kWidth, kHeight}, parent, 7));
  }
  void Show(const SDocument& shown) {
    control->SetDocument(model, 0, shown.start, shown.end,
                         sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), session.Map(),
                         fenk::CFENKString(), 300.0, 100.0, shown.rows, shown.pageColumns, false,
                         kInch, shown.left, kInch, shown.right, platform::kOrientationPortrait,
                         platform::kPaperLetter, 0, false, shown.textColumns, 0);
    Pump();
  }
  platform::WindowHandle Canvas() const { return control->GetCanvas().GetHWND(); }
  void Send(uint32_t message, platform::WParam wParam, int32_t x, int32_t y) {
    // Packs the point as mouse messages carry it, y in the upper 16 bits and x in the lower: (210,
    // 280) becomes 0x011800D2. The 16-bit cast keeps a negative x from spilling into y.
    platform::SendMessage(
        Canvas(), message, wParam,
        static_cast<platform::LParam>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x)));
  }
  platform::CursorHandle ShownCursor() const {
    auto* cursor =
        dynamic_cast<sggui::win32::CWin32Cursor*>(control->GetCanvas().GetCursor().Get());
    return cursor != nullptr ? cursor->GetHandle() : platform::kNoCursor;
  }

  // Closed last, after the windows on it.
  testsupport::CTestDisplay display;
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  sgutil::TMngPointer<printfixture::CTextDocument> document{
      new printfixture::CTextDocument(std::vector<std::u16string>(100, u"Text of a line"))};
  sgutil::TMngPointer<fenk::IBrowserModel> model{new fenk::CBrowserModel(
      sgutil::TMngPointer<fenk::IBrowserDocument>(document), printfixture::NoLinks())};
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CFENKPrintPreviewCtrl> control;
};

TEST_F(PreviewCtrl, EachDocumentBringsANewViewOnACanvasThatFillsTheControl) {
  Open();
  EXPECT_EQ(control->GetPageView(), nullptr);
  EXPECT_EQ(control->GetCanvas().GetSize(), sggui::CSize(kWidth, kHeight));
  Show({});
  const CPrintPreviewPageView* first = control->GetPageView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPageCount(), 3);
  EXPECT_EQ(platform::GetFocus(), Canvas());

  ASSERT_EQ(document->GetTextLength(), SDocument().end);
  // Two text columns a page; the range given end first is the same range.
  Show({document->GetTextLength(), 0, 1, 1, 2});
  // The text that takes three pages in one column makes three columns here, two on the first page
  // and one on the second.
  ASSERT_NE(control->GetPageView(), nullptr);
  EXPECT_EQ(control->GetPageView()->GetPageCount(), 2);
  // Half the document, in either order.
  Show({0, document->GetTextLength() / 2});
  const int32_t half = control->GetPageView()->GetPageCount();
  Show({document->GetTextLength() / 2, 0});
  EXPECT_EQ(control->GetPageView()->GetPageCount(), half);
  EXPECT_LT(half, 3);

  platform::MoveWindow(control->GetHandle(), 0, 0, 300, 200, true);
  Pump();
  EXPECT_EQ(control->GetCanvas().GetSize(), sggui::CSize(300, 200));
  // The focus is first moved to the parent, so that the canvas can have it afterwards only because
  // the control passed it on.
  platform::SetFocus(parent);
  platform::SetFocus(control->GetHandle());
  EXPECT_EQ(platform::GetFocus(), Canvas());

  const sgutil::TMngPointer<fenk::IBrowserModel> empty(new fenk::CBrowserModel(
      sgutil::TMngPointer<fenk::IBrowserDocument>(), printfixture::NoLinks()));
  EXPECT_THROW(
      control->SetDocument(empty, 0, 0, 0, {}, session.Map(), fenk::CFENKString(), 300.0, 100.0, 1,
                           1, false, kInch, kInch, kInch, kInch, 1, 1, 0, false, 1, 0),
      sgutil::CLogicException);
}

TEST_F(PreviewCtrl, KeysOnTheCanvasTurnThePages) {
  Open();
  Show({});
  // The steps run one after another on the same view, starting at page 1. 0x22 goes forward and
  // stays on the last page, 3; 0x21 goes back and stays on page 1; 0x24 jumps to the first page
  // and 0x23 to the last.
  const struct {
    uint32_t key;
    int32_t page;
  } steps[] = {{0x22, 2}, {0x22, 3}, {0x22, 3}, {0x24, 1}, {0x21, 1}, {0x23, 3}, {0x21, 2}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    platform::SendMessage(Canvas(), platform::kWmKeyDown, step.key, 1);
    Pump();
    EXPECT_EQ(control->GetPageView()->GetFirstPage(), step.page);
  }
}

TEST_F(PreviewCtrl, TheCursorOverAPageTellsWhatAClickDoes) {
  Open();
  Show({});
  const platform::CursorHandle arrow = platform::LoadCursor(0, platform::kIdcArrow);
  Send(platform::kWmMouseMove, 0, kWidth / 2, kHeight / 2);
  const platform::CursorHandle zoomIn = ShownCursor();
  EXPECT_NE(zoomIn, arrow);
  EXPECT_NE(zoomIn, platform::kNoCursor);
  Send(platform::kWmMouseMove, 0, 2, 2);  // the grey around the page
  EXPECT_EQ(ShownCursor(), arrow);

  Send(platform::kWmLButtonDown, 1, kWidth / 2, kHeight / 2);
  Send(platform::kWmLButtonUp, 0, kWidth / 2, kHeight / 2);
  Pump();
  ASSERT_TRUE(control->GetPageView()->IsZoomed());
  Send(platform::kWmMouseMove, 0, kWidth / 2 + 1, kHeight / 2);
  const platform::CursorHandle zoomOut = ShownCursor();
  EXPECT_NE(zoomOut, arrow);
  EXPECT_NE(zoomOut, zoomIn);
  Send(platform::kWmLButtonDown, 1, kWidth / 2, kHeight / 2);
  Send(platform::kWmLButtonUp, 0, kWidth / 2, kHeight / 2);
  Pump();
  EXPECT_FALSE(control->GetPageView()->IsZoomed());
}

// The pages are laid out for the printer that printing uses: after the user
// chose a two-sided one, the even pages show their margins mirrored as they
// will print.
TEST_F(PreviewCtrl, PagesAreLaidOutForTheApplicationsPrinter) {
  platform::PrinterSettings before;
  const bool hadPrinter = sgappshare::CApplicationPrinter::GetSettings(before);
  Open();
  const auto shownWith = [&](int16_t duplex) {
    platform::PrinterSettings chosen = before;
    chosen.duplex = duplex;
    sgappshare::CApplicationPrinter::SetSettings(chosen);
    SDocument shown;
    shown.pageColumns = 2;
    // Two inches at the left against half an inch at the right: with equal margins a mirrored page
    // would look like an unmirrored one.
    shown.left = 2 * kInch;
    shown.right = kInch / 2;
    Show(shown);
    return platform::CaptureWindow(parent);
  };
  const platform::Image oneSided = shownWith(platform::kDuplexSimplex);
  const platform::Image twoSided = shownWith(platform::kDuplexLongEdge);
  // The settings are shared through static functions, so those found at the start are put back,
  // and before the fatal assertions below, which would leave the test early.
  if (hadPrinter) sgappshare::CApplicationPrinter::SetSettings(before);
  ASSERT_GE(control->GetPageView()->GetPageCount(), 2);
  ASSERT_EQ(oneSided.width, twoSided.width);
  ASSERT_EQ(oneSided.height, twoSided.height);
  // Page 1 fills the left half and page 2 the right one.
  const auto differs = [&](uint32_t from, uint32_t to) {
    for (uint32_t y = 0; y < oneSided.height; ++y) {
      for (uint32_t x = from; x < to; ++x) {
        if (oneSided.At(x, y) != twoSided.At(x, y)) return true;
      }
    }
    return false;
  };
  // Page 1 is odd and keeps its margins, so its half must match pixel for pixel; page 2 swaps them
  // for the two-sided printer and must differ.
  EXPECT_FALSE(differs(0, oneSided.width / 2));
  EXPECT_TRUE(differs(oneSided.width / 2, oneSided.width));
}

// A white page on the grey of the window, with dark text inside it.
::testing::AssertionResult ShowsAWhitePageWithText(const platform::Image& shown) {
  if (shown.width != uint32_t(kWidth) || shown.height != uint32_t(kHeight)) {
    return ::testing::AssertionFailure() << "size " << shown.width << "x" << shown.height;
  }
  const uint32_t grey = sggui::win32::GetSystemColor(1).ToPlatformColor();
  const auto rgb = [](uint32_t pixel) { return pixel & 0xFFFFFF; };
  const auto asPlatform = [](uint32_t pixel) {  // 0xRRGGBB to 0x00BBGGRR
    // Swaps the outer bytes and keeps the middle one, 0x123456 becoming 0x563412, because the
    // system colour and the picture store red and blue in opposite order.
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
  };
  if (asPlatform(rgb(shown.At(2, 2))) != grey)
    return ::testing::AssertionFailure() << "no grey in the corner";
  const uint32_t middle = shown.height / 2;
  uint32_t left = shown.width;
  uint32_t right = 0;
  for (uint32_t x = 0; x < shown.width; ++x) {
    if (rgb(shown.At(x, middle)) != 0xFFFFFF) continue;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  // left keeps its starting value, the width, when the middle row has no white pixel. Otherwise at
  // least ten columns must remain on both sides, so a window that is white from edge to edge
  // doesn't pass for a page.
  if (left == shown.width || left < 10 || right + 10 > shown.width) {
    return ::testing::AssertionFailure() << "the page's white spans " << left << " to " << right;
  }
  size_t dark = 0;
  for (uint32_t y = 0; y < shown.height; ++y) {
    for (uint32_t x = left; x <= right; ++x) dark += (shown.At(x, y) & 0xFF) < 0x60 ? 1 : 0;
  }
  if (dark < 200)
    return ::testing::AssertionFailure() << "only " << dark << " dark pixels on the page";
  return ::testing::AssertionSuccess();
}

// On the X server that SG_TEST_DISPLAY names; skipped without one.
TEST_F(PreviewCtrl, ShowsAWhitePageWithTheTextOnTheDisplay) {
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  // The test display has to be open before Open creates the windows, as they are meant to appear
  // on it.
  ASSERT_TRUE(display.Open()) << display.GetName();
  Open();
  Show({});
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(parent);
  // Compares what the display really shows with the window's own captured surface, so a picture
  // drawn but not brought to the display fails here.
  EXPECT_TRUE(
      testsupport::SurfacesEqual("print-preview-control", shown, platform::CaptureWindow(parent)));
  EXPECT_TRUE(ShowsAWhitePageWithText(shown));
  if (HasFailure()) testsupport::SaveSurface("print-preview-control-shown", shown);
}

}  // namespace printpreviewctrl_test
}  // namespace fenkappshare
