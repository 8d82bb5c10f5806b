/*
 * Sets the stage for tests of the document view and offers ways to drive it and read it back.
 * SetUp makes the window and canvas; a test then calls Show or ShowCodes, before which there is no
 * view, and after that turns the wheel, lists the visible lines or captures the window. The view
 * works through plain pointers to the canvas, the strategy and the styles, so the fixture owns
 * these and drops the view before it replaces or destroys them.
 */
#pragma once
// What the document view tests share: the layout fixture's fonts and
// styles, a headless 400 x 300 canvas (vertical bar) in a top-level
// window, and a single-column view over a document of FENK paragraphs,
// driven by a strategy that scrolls as the bar and the wheel ask.

#include <memory>
#include <string>
#include <vector>

#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"
#include "layoutfixture.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/scrollingstrategy.h"

namespace fenk::viewtest {

using printfixture::CScrollingStrategy;

// Remembers the rectangles the view invalidates.
class CRecordingCanvas : public win32::CWin32FENKScrollCanvas {
 public:
  // Recording comes on top of the real work, so the window still repaints. The using declaration
  // below keeps the base's other overloads callable, which this override would otherwise hide.
  void Invalidate(const sggui::CRect& rect) override {
    invalidated.push_back(rect);
    CWin32FENKScrollCanvas::Invalidate(rect);
  }
  using CWin32FENKScrollCanvas::Invalidate;
  std::vector<sggui::CRect> invalidated;
};

class ViewFixture : public layouttest::LayoutFixture {
 protected:
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 300;

  void SetUp() override {
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, kWidth, kHeight, platform::kNoWindow, 0, 0, nullptr);
    canvas = std::make_unique<CRecordingCanvas>();
    canvas->Create(parent, sggui::CRect(0, 0, kWidth, kHeight), true, false, 0, 0, 0, false);
  }
  // The members would be destroyed after this body, when the window is already gone. Hence the
  // explicit order: the view, which points to the canvas, then the canvas, then its parent window.
  ~ViewFixture() override {
    view.reset();
    canvas.reset();
    platform::DestroyWindow(parent);
  }

  // 200 paragraphs: eight of one line, then paragraphs of one to five
  // lines (at 400 pixels).
  static std::u16string TwoHundredParagraphs() {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 200; ++i) {
      std::u16string text = u"Paragraph " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
      // From the ninth paragraph on the count runs through 0, 9, 18, 27 and 36 words; paragraph 8,
      // for example, gets 27.
      const int words = i < 8 ? 3 : (i % 5) * 9;
      for (int w = 0; w < words; ++w)
        text += u" word" + std::u16string(1, static_cast<char16_t>(u'a' + w % 26));
      texts.push_back(text);
    }
    return Paragraphs(texts);
  }

  void Show(sgutil::TMngPointer<IBrowserDocument> shown, int32_t position, int32_t mode,
            const sggui::CRect& margins = sggui::CRect(0, 4, 0, 4), bool redraw = true,
            sgutil::TMngPointer<ITextLinkProvider> links = printfixture::NoLinks(),
            sgutil::TMngPointer<ITextLinkStyleInfo> linkStyles =
                sgutil::TMngPointer<ITextLinkStyleInfo>()) {
    // A test may call Show again, so the old view goes before the document, model and strategy it
    // uses are replaced.
    view.reset();
    shownDocument = std::move(shown);
    browserModel =
        sgutil::TMngPointer<IBrowserModel>(new CBrowserModel(shownDocument, std::move(links)));
    strategy = std::make_shared<CScrollingStrategy>();
    // The pointers to the strategy and styles get deleters that do nothing, because the fixture
    // owns both objects.
    view = std::make_unique<CSingleColumnControllableBrowserView>(
        canvas.get(), canvas.get(), browserModel,
        sgutil::TMngPointer<IBrowserController>(new CBrowserController()),
        sgutil::TMngPointer<IBrowserControllerStrategy>(strategy.get(), [](void*) {}),
        sgutil::TMngPointer<IDocumentStyleInfo>(styles.get(), [](void*) {}), linkStyles,
        sggui::CColor(255, 255, 255), position, decider,
        sgutil::TMngPointer<ISuggestedLineBreakInfo>(), redraw, margins, -1, -1, mode,
        sgutil::TMngPointer<ITextPresentation>());
  }
  void ShowCodes(const std::u16string& codes, int32_t position, int32_t mode) {
    Show(sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(codes)),
         position, mode);
  }

  // The start of each visible line, first to last.
  std::vector<uint32_t> VisibleLines() {
    std::vector<uint32_t> starts;
    const CVisibleObjectList& list = view->GetVisibleObjects();
    const CVisibleRange& range = view->GetVisibleRange();
    // A negative index means that nothing is visible; the loop would use it to index the list.
    if (range.FirstLocation.objectIndex < 0) return starts;
    for (CLineLocation at = range.FirstLocation; at <= range.LastLocation;
         at = list.GetNextLocation(at)) {
      const CVisibleObject& object = list.GetAt(at.objectIndex);
      // An object without text has no line to ask, so its own start stands in.
      starts.push_back(object.HasText() ? object.GetLine(at.lineIndex).GetStartPosition()
                                        : object.GetStartPosition());
    }
    return starts;
  }
  // The first line whose top is inside the text area.
  uint32_t FirstWholeLine() {
    const std::vector<uint32_t> lines = VisibleLines();
    if (lines.empty()) return 0xFFFFFFFF;
    // A scrolled top means the first line is cut, so the second is the first whole one. A lone
    // line is returned even when cut.
    return view->GetTopScroll() > 0 && lines.size() > 1 ? lines[1] : lines[0];
  }
  void Wheel(int16_t delta) {
    // The message carries the turn in the high word. The cast to 16 bits keeps a negative delta
    // from spreading its sign: -120 becomes 0xFF880000.
    platform::SendMessage(canvas->GetHWND(), platform::kWmMouseWheel,
                          platform::WParam(uint16_t(delta)) << 16, 0);
  }
  platform::Image Shot() {
    // Pending painting is done now, so that the capture shows the latest state.
    platform::UpdateWindow(canvas->GetHWND());
    return platform::CaptureWindow(parent);
  }

  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CRecordingCanvas> canvas;
  sgutil::TMngPointer<IBrowserDocument> shownDocument;
  sgutil::TMngPointer<IBrowserModel> browserModel;
  std::shared_ptr<CScrollingStrategy> strategy;
  std::unique_ptr<CSingleColumnControllableBrowserView> view;
};

}  // namespace fenk::viewtest
