// The single-column controller's keys through a 4,000-code paragraph
// (goal: under 0.2 ms a step): Ctrl+Right word by word, and F8 growing the
// selection from a word to the whole text and back; beside ICU's word
// break iterator stepping through the same text in UTF-16.

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "FENKSystem/fenkbrowser/tests/fakecolumnview.h"
#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"
#include "fenksystem/sessionunit.h"

namespace columncontroller_bench {

using fenk::controllertest::CFakeColumnView;
using fenk::controllertest::CSentenceDocument;

constexpr char16_t kSentence[] = u"Abc def ghijk lm. ";
constexpr std::size_t kParagraphCodes = 4000;

std::u16string ParagraphText() {
  std::u16string text;
  while (text.size() + std::size(kSentence) - 1 <= kParagraphCodes) text += kSentence;
  text.resize(kParagraphCodes, u'x');
  return text;
}

// The paragraph shown on one line of the view, the controller attached.
struct SColumnSetup {
  SColumnSetup() : session(fenksystem::kTestSessionName) {
    const std::u16string codes = fenk::controllertest::Codes(ParagraphText()) + char16_t{0xFB68};
    model = sgutil::TMngPointer<fenk::IBrowserModel>(new fenk::CBrowserModel(
        sgutil::TMngPointer<fenk::IBrowserDocument>(new CSentenceDocument(codes, 0)),
        printfixture::NoLinks()));
    view = std::make_unique<CFakeColumnView>(model, static_cast<int32_t>(codes.size()), 1,
                                             &controller, &browser);
  }
  ~SColumnSetup() { view.reset(); }
  void Key(char16_t code) { controller.KeyTyped(sggui::CKeyEvent(0, code, 0)); }

  printfixture::CPrintSession session;
  fenk::CBrowserController browser;
  fenk::CScrollGestureBrowserController controller{false, 96, 48};
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  std::unique_ptr<CFakeColumnView> view;
};

SColumnSetup& Setup() {
  static SColumnSetup setup;
  return setup;
}

// One Ctrl+Right an iteration; at the paragraph's end the caret goes back
// to its start (outside the timing).
void BM_CtrlRightWordStep(benchmark::State& state) {
  SColumnSetup& setup = Setup();
  setup.view->SetSelection(0, 0, false, false);
  int64_t steps = 0;
  for (auto _ : state) {
    const int32_t before = setup.view->GetSelectionCaret();
    setup.Key(0xFFAC);
    ++steps;
    if (setup.view->GetSelectionCaret() == before) {
      state.PauseTiming();
      setup.view->SetSelection(0, 0, false, false);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_CtrlRightWordStep)->Unit(benchmark::kMicrosecond);

// One F8 an iteration from a caret in the middle of the paragraph: word,
// sentence, paragraph, whole text, back to the caret, round and round.
void BM_F8Growth(benchmark::State& state) {
  SColumnSetup& setup = Setup();
  const int32_t middle = 2 * static_cast<int32_t>(kParagraphCodes / 2);
  setup.view->SetSelection(middle, middle, false, false);
  int64_t steps = 0;
  for (auto _ : state) {
    setup.Key(0xFFB6);
    ++steps;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_F8Growth)->Unit(benchmark::kMicrosecond);

// ICU's word boundaries through the same text: one walk an iteration, the
// boundaries counted as steps.
void BM_IcuWordBreakSteps(benchmark::State& state) {
  const std::u16string paragraph = ParagraphText();
  const icu::UnicodeString text(paragraph.data(), static_cast<int32_t>(paragraph.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createWordInstance(icu::Locale::getEnglish(), status));
  if (U_FAILURE(status)) {
    state.SkipWithError("no word iterator");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    breaks->setText(text);
    for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) ++steps;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_IcuWordBreakSteps)->Unit(benchmark::kMicrosecond);

}  // namespace columncontroller_bench
