// The single-column view over the 1 MB document (5,000 paragraphs of 99
// codes) in an 800 x 600 headless canvas: one ScrollLineDown with redraw
// off, so without moving pixels (goal: under 2 ms), and a full repaint of
// the window with 1,000 text adornments and 500 links over the visible text
// (goal: under 10 ms). The yardstick draws the same visible lines directly:
// each line's text shaped by HarfBuzz and drawn by cairo through the
// platform's device context (ExtTextOut), on a surface of the same size.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "fenkbrowser/view/nullbrowsercontrollerstrategy.h"
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

// Measures scrolling and painting of one single-column view, and drawing its visible lines without
// the view. All three benchmarks share a fixture with the document, a model carrying links and
// adornments, a canvas and the view itself. Because the view keeps its scroll position and redraw
// state between them, each benchmark first scrolls to the top, and the one that turns redraw off
// turns it on again. The direct drawing asks the view which lines are visible, so it depends on
// the view's layout but not on its painting.
constexpr int kViewParagraphs = 5000;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

const std::u16string kViewWords[] = {u"quick",  u"brown",   u"fox",  u"jumps",  u"over",
                                     u"the",    u"lazy",    u"dog",  u"and",    u"five",
                                     u"boxing", u"wizards", u"jump", u"quickly"};

// Links every 10 codes of the first 20,000 bytes, 4 codes long.
class CEveryTenCodes : public fenk::ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    links.clear();
    // Rounds down to the link that starts at or before the range, which may still reach into it.
    // From 25 the first candidate is 20 to 28 and is kept; from 30 the same link ends too early
    // and is skipped, so 40 comes first.
    for (uint32_t p = start / 20 * 20; p < end && p < 20000; p += 20) {
      if (p + 8 > start) links.emplace_back(p, p + 8, 1, 0);
    }
  }
  void MarkLink(const fenk::CTextLink&) override {}
};

class CLinkColours : public fenk::ITextLinkStyleInfo {
 public:
  // Every link gets the same colours. The reference points into this object and is valid only as
  // long as it lives.
  const sggui::CLinkColors& GetLinkColors(int32_t) override { return m_colors; }

 private:
  sggui::CLinkColors m_colors{sggui::CColorPair(sggui::CColor(200, 0, 0), false),
                              sggui::CColorPair(sggui::CColor(0, 0, 200), false),
                              sggui::CColorPair(sggui::CColor(0, 0, 120), false),
                              sggui::CColorPair(sggui::CColor(120, 0, 120), false)};
};

struct SViewFixture {
  SViewFixture() : session(u"VIEWBENCH") {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    styles = std::make_unique<printfixture::CStyleSource>(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)});
    decider = session.Decider(0);
    std::mt19937 random(7);
    for (int p = 0; p < kViewParagraphs; ++p) {
      std::u16string text;
      while (text.size() < 99) text += kViewWords[random() % std::size(kViewWords)] + u" ";
      text.resize(99);
      // A blank left by the cut is replaced, so that each paragraph's text ends in a visible
      // letter.
      if (text.back() == u' ') text.back() = u'x';
      paragraphs.push_back(text);
    }
    document =
        sgutil::TMngPointer<fenk::IBrowserDocument>(new printfixture::CTextDocument(paragraphs));
    // The plain pointer is kept because the adornments are added through the concrete class; the
    // managed pointer made from it owns the model.
    auto* made = new fenk::CBrowserModel(
        document, sgutil::TMngPointer<fenk::ITextLinkProvider>(new CEveryTenCodes()));
    model = sgutil::TMngPointer<fenk::IBrowserModel>(made);
    // 1,000 one-code adornments, every other code from the start.
    for (uint32_t i = 0; i < 1000; ++i) {
      // Each adornment covers 2 bytes, one code, and the next starts 4 bytes on. The last starts
      // at byte 3,996, so together they span the first 20 paragraphs of 200 bytes.
      made->AddTextAdornment(sggui::CColorPair(sggui::CColor(255, 255, 0), true), 4 * i, 2);
    }
    parent =
        platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0,
                                 kViewWidth, kViewHeight, platform::kNoWindow, 0, 0, nullptr);
    canvas.Create(parent, sggui::CRect(0, 0, kViewWidth, kViewHeight), true, false, 0, 0, 0, false);
    // Made last, since it takes the canvas, model, styles and decider prepared above. The styles
    // again stay with the fixture, through a deleter that does nothing.
    view = std::make_unique<fenk::CSingleColumnControllableBrowserView>(
        &canvas, &canvas, model,
        sgutil::TMngPointer<fenk::IBrowserController>(new fenk::CBrowserController()),
        sgutil::TMngPointer<fenk::IBrowserControllerStrategy>(
            new fenk::CNullBrowserControllerStrategy()),
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(styles.get(), [](void*) {}),
        sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(new CLinkColours()),
        sggui::CColor(255, 255, 255), 0, decider,
        sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), true, sggui::CRect(4, 8, 4, 8), -1,
        -1, 1, sgutil::TMngPointer<fenk::ITextPresentation>());
  }

  printfixture::CPrintSession session;
  std::unique_ptr<printfixture::CStyleSource> styles;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  std::vector<std::u16string> paragraphs;
  sgutil::TMngPointer<fenk::IBrowserDocument> document;
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  platform::WindowHandle parent = platform::kNoWindow;
  fenk::win32::CWin32FENKScrollCanvas canvas;
  std::unique_ptr<fenk::CSingleColumnControllableBrowserView> view;
};

SViewFixture& ViewFixture() {
  // One view serves all the benchmarks here and is never destroyed, so what one of them changes in
  // it the next one finds.
  static auto* fixture = new SViewFixture();
  return *fixture;
}

void BM_ScrollLineDownWithoutTheBlit(benchmark::State& state) {
  SViewFixture& f = ViewFixture();
  f.view->ScrollToTop(0);
  f.view->SetRedraw(false);
  const int32_t end = static_cast<int32_t>(f.document->GetEndPosition());
  int64_t travelled = 0;
  for (auto _ : state) {
    const int32_t before = f.view->GetFirstVisiblePosition();
    f.view->ScrollLineDown();
    // Only the scroll itself is counted. The jump back to the top comes after this line, and the
    // next pass reads its starting position afresh, so the sum never goes backwards because of it.
    travelled += f.view->GetFirstVisiblePosition() - before;
    // At the end of the text further scrolls would have nothing to do and would lower the average,
    // so the view returns to the top with the clock stopped.
    if (f.view->GetLastVisiblePosition() >= end) {
      state.PauseTiming();
      f.view->ScrollToTop(0);
      state.ResumeTiming();
    }
  }
  // The view is shared, so redraw must be on again for whatever uses it next.
  f.view->SetRedraw(true);
  // Bytes the top moved a scroll: a paragraph (200 bytes) per line or two.
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(travelled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollLineDownWithoutTheBlit)->Unit(benchmark::kMicrosecond);

void BM_RepaintWithAdornmentsAndLinks(benchmark::State& state) {
  SViewFixture& f = ViewFixture();
  f.view->ScrollToTop(0);
  // Painting goes to a surface of its own, the size of the view, and not to the canvas window.
  platform::DeviceContext surface{kViewWidth, kViewHeight};
  sggui::win32::CWin32Graphics graphics{&surface};
  for (auto _ : state) {
    // Each pass starts unclipped, so a clip set during one paint can't reduce the work of the
    // next.
    graphics.ResetClip();
    f.view->Paint(graphics);
  }
}
BENCHMARK(BM_RepaintWithAdornmentsAndLinks)->Unit(benchmark::kMillisecond);

// The yardstick: the visible lines' text, shaped and drawn line by line.
void BM_DrawTheVisibleLinesDirectly(benchmark::State& state) {
  SViewFixture& f = ViewFixture();
  f.view->ScrollToTop(0);
  platform::LogFont request;
  // A negative height asks for the character height, without internal leading, as in Win32; 13
  // pixels is about 10 points at 96 dpi.
  request.height = -13;
  request.faceName = u"DejaVu Sans";
  const std::shared_ptr<const platform::Font> font = platform::Font::Create(request);
  if (font == nullptr) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  // Each visible line as Unicode: the paragraphs' text sliced by the
  // line's codes (one code a character in these paragraphs).
  std::vector<std::u16string> lines;
  const fenk::CVisibleObjectList& objects = f.view->GetVisibleObjects();
  const fenk::CVisibleRange& range = f.view->GetVisibleRange();
  const uint32_t paragraphBytes = 200;
  // The last location is part of the range, hence the comparison with <=.
  for (fenk::CLineLocation at = range.FirstLocation; at <= range.LastLocation;
       at = objects.GetNextLocation(at)) {
    const fenk::CFormattedLine& line = objects.GetAt(at.objectIndex).GetLine(at.lineIndex);
    const uint32_t p = line.GetStartPosition() / paragraphBytes;
    // Turns a byte position into a paragraph and a code within it: a line starting at byte 1,050
    // lies in paragraph 5, at code 25.
    const uint32_t from = (line.GetStartPosition() % paragraphBytes) / 2;
    // A paragraph's last line also counts the end code, which the stored text of 99 characters
    // lacks. From code 60 with 40 codes, 39 are taken; from 99, none.
    lines.push_back(f.paragraphs[p].substr(
        from, std::min<size_t>(line.GetCodeCount(), 99 - std::min(from, 99u))));
  }
  platform::DeviceContext surface{kViewWidth, kViewHeight};
  surface.SelectFont(font);
  const int32_t lineHeight = font->GetMetrics().height;
  for (auto _ : state) {
    const platform::Rect all{0, 0, kViewWidth, kViewHeight};
    // An opaque call with empty text only fills the rectangle, clearing the surface before each
    // pass.
    surface.ExtTextOut(0, 0, platform::kEtoOpaque, &all, u"");
    // The text starts 4 pixels down and 8 across, the same figures as the view's margins.
    int32_t y = 4;
    for (const std::u16string& text : lines) {
      surface.ExtTextOut(8, y, 0, nullptr, text);
      y += lineHeight;
    }
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_DrawTheVisibleLinesDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
