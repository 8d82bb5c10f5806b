// What switching a browser window to several columns costs: a new
// multi-column view (columns of 300 pixels, gaps of 25: three full columns
// and a cut-off fourth) over the 1 MB document (5,000 paragraphs of 99
// codes) in a 1,200 x 800 headless canvas, centred at the caret in the
// middle of the text, as the switch builds it (goal: under 30 ms). Beside
// it the single-column view built the same way, which the switch back
// builds.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"
#include "fenkbrowser/view/nullbrowsercontrollerstrategy.h"
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"

namespace multicolumnbench {

// Times the construction of a browser view, with several columns or with one, over a document and
// canvas that are made once and reused. The fixture prepares everything a view is given, and its
// Build method makes either kind with the same shared arguments, so the two figures differ only by
// the view. Each benchmark pass builds one view and destroys it with the clock stopped. A view
// must be gone before the next is built on the same canvas, and the loops keep to that.
constexpr int kParagraphs = 5000;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// The fixture owns what the views use by address or through a pointer that does not own, namely
// the canvas and the styles, so it has to outlive every view that Build returns.
struct SColumnsFixture {
  SColumnsFixture() : session(u"COLUMNSBENCH") {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    styles = std::make_unique<printfixture::CStyleSource>(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)});
    decider = session.Decider(0);
    const std::u16string words[] = {u"quick", u"brown", u"fox",  u"jumps",
                                    u"over",  u"the",   u"lazy", u"dog"};
    std::mt19937 random(7);
    std::vector<std::u16string> paragraphs;
    for (int p = 0; p < kParagraphs; ++p) {
      std::u16string text;
      while (text.size() < 99) text += words[random() % std::size(words)] + u" ";
      // The last word is cut where it crosses 99 codes: "quick " added at 98 makes 104, and only
      // its first letter stays.
      text.resize(99);
      paragraphs.push_back(text);
    }
    document =
        sgutil::TMngPointer<fenk::IBrowserDocument>(new printfixture::CTextDocument(paragraphs));
    model = sgutil::TMngPointer<fenk::IBrowserModel>(
        new fenk::CBrowserModel(document, printfixture::NoLinks()));
    // The canvas needs a parent window; both have the same size, so the canvas fills it.
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, kWidth, kHeight, platform::kNoWindow, 0, 0, nullptr);
    canvas.Create(parent, sggui::CRect(0, 0, kWidth, kHeight), false, true, 0, 0, 0, false);
  }

  std::unique_ptr<fenk::IBrowserView> Build(bool columns) {
    // Dividing by 4 before doubling keeps the middle on an even byte, the start of a two-byte
    // code. An end of 999,998 gives 499,998, where plain halving would give the odd 499,999.
    const int32_t middle = static_cast<int32_t>(document->GetEndPosition() / 4 * 2);
    const sgutil::TMngPointer<fenk::IBrowserController> controller(new fenk::CBrowserController());
    const sgutil::TMngPointer<fenk::IBrowserControllerStrategy> strategy(
        new fenk::CNullBrowserControllerStrategy());
    // The deleter does nothing because the styles belong to the fixture's unique_ptr. With an
    // ordinary deleter the first view's end would free them under the next one.
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo> style(styles.get(), [](void*) {});
    if (columns) {
      // Apart from the closing 300 and 25 for column width and gap, the arguments match those of
      // the single-column view; keep them alike or the comparison loses its meaning. Four columns
      // with three gaps need 1,275 pixels, more than the 1,200 there are, hence the cut-off
      // fourth.
      return std::make_unique<fenk::CMultipleColumnControllableBrowserView>(
          &canvas, &canvas, model, controller, strategy, style,
          sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(), sggui::CColor(255, 255, 255), middle,
          decider, sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), true,
          sggui::CRect(4, 8, 4, 8), middle, middle, 2,
          sgutil::TMngPointer<fenk::ITextPresentation>(), 300, 25);
    }
    return std::make_unique<fenk::CSingleColumnControllableBrowserView>(
        &canvas, &canvas, model, controller, strategy, style,
        sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(), sggui::CColor(255, 255, 255), middle,
        decider, sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), true,
        sggui::CRect(4, 8, 4, 8), middle, middle, 2,
        sgutil::TMngPointer<fenk::ITextPresentation>());
  }

  printfixture::CPrintSession session;
  std::unique_ptr<printfixture::CStyleSource> styles;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  sgutil::TMngPointer<fenk::IBrowserDocument> document;
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  platform::WindowHandle parent = platform::kNoWindow;
  fenk::win32::CWin32FENKScrollCanvas canvas;
};

SColumnsFixture& ColumnsFixture() {
  static auto* fixture = new SColumnsFixture();
  return *fixture;
}

void BM_SwitchToColumnsCentred(benchmark::State& state) {
  SColumnsFixture& f = ColumnsFixture();
  int64_t columns = 0;
  for (auto _ : state) {
    std::unique_ptr<fenk::IBrowserView> view = f.Build(true);
    // The cast to a reference throws if Build returned another kind of view, so a wrong view can't
    // be measured unnoticed.
    columns = dynamic_cast<fenk::CMultipleColumnControllableBrowserView&>(*view).GetColumnCount();
    state.PauseTiming();
    // Destroyed here, while the clock is stopped; left to the end of the scope, the teardown would
    // count as part of the switch.
    view.reset();
    state.ResumeTiming();
  }
  // The count from the last pass, not a sum, so it needs no averaging.
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_SwitchToColumnsCentred)->Unit(benchmark::kMillisecond);

void BM_SwitchToOneColumnCentred(benchmark::State& state) {
  SColumnsFixture& f = ColumnsFixture();
  for (auto _ : state) {
    std::unique_ptr<fenk::IBrowserView> view = f.Build(false);
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SwitchToOneColumnCentred)->Unit(benchmark::kMillisecond);

}  // namespace multicolumnbench
