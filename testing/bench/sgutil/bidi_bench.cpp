/*
 * Measures the bidirectional text routines and canonical ordering in bytes of UTF-16 text per
 * second. Each benchmark builds the same mixed-direction paragraph before its timing loop and
 * passes each result to DoNotOptimize, so that the compiler can't drop the work. Where a routine
 * edits its argument in place, the loop first takes a fresh copy, and that copy is part of the
 * measured time.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "sgutil/text/unicodeproperties.h"

namespace {

// A paragraph of about 16 KB mixing Latin, Hebrew with points, Arabic, and
// European and Arabic-Indic numbers with separators and terminators.
std::u16string MixedParagraph() {
  const std::u16string pieces[] = {
      u"In the beginning (chapter 1, verse 3) ",
      u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA ",
      u"\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0 \u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD ",
      u"12.5% of 3,400 ",
      u"\u0641\u064A \u0627\u0644\u0628\u062F\u0621 \u0661\u0662\u0663 ",
      u"\u0643\u0627\u0646 2024 ",
      u"\"quoted\" text; ",
  };
  std::u16string text;
  // Whole rounds of the pieces are appended, so the text ends on a complete round and slightly
  // exceeds 8192 units, which at two bytes each is 16 KB.
  while (text.size() < 8192) {
    for (const auto& piece : pieces) text += piece;
  }
  return text;
}

void BM_ReorderBidiText(benchmark::State& state) {
  const std::u16string text = MixedParagraph();
  // The benchmark argument selects the paragraph direction: 0 for left-to-right, 1 for
  // right-to-left. Both are registered below.
  const bool rightToLeft = state.range(0) != 0;
  for (auto _ : state) {
    std::u16string visual = sgutil::ReorderBidiText(text, false, rightToLeft);
    benchmark::DoNotOptimize(visual.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ReorderBidiText)->Arg(0)->Arg(1);

void BM_GetBidiVisualOrder(benchmark::State& state) {
  const std::u16string text = MixedParagraph();
  for (auto _ : state) {
    std::vector<int> order = sgutil::GetBidiVisualOrder(text, false, false);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_GetBidiVisualOrder);

// The whole preparation the text conversions run on a right-to-left text.
void BM_PrepareRightToLeftText(benchmark::State& state) {
  const std::u16string text = MixedParagraph();
  for (auto _ : state) {
    // Without a new copy, the second iteration would start from text whose clusters had already
    // been reversed. The steps below build on each other: the reordering reads work, and the marks
    // are added to its result.
    std::u16string work = text;
    sgutil::ReverseOppositeClusters(work, true);
    std::u16string visual = sgutil::ReorderBidiText(work, false, true);
    sgutil::AddRightToLeftMarks(visual, true);
    benchmark::DoNotOptimize(visual.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_PrepareRightToLeftText);

void BM_ApplyCanonicalOrdering(benchmark::State& state) {
  const std::u16string text = MixedParagraph();
  for (auto _ : state) {
    // Ordering text that is already in order could cost less, so each pass starts from the
    // unordered paragraph.
    std::u16string work = text;
    sgutil::ApplyCanonicalOrdering(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ApplyCanonicalOrdering);

}  // namespace
