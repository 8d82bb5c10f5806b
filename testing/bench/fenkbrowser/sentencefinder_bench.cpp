// Finding the sentence of a position and the extent of a sentence in a
// 4,000-code paragraph (goal: each under 0.5 ms), beside ICU's sentence
// break iterator walking the same text in UTF-16.

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkdocument/textdocument.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace sentencefinder_bench {

constexpr char kSentence[] = "Abc def ghijk lm. ";
constexpr std::size_t kParagraphCodes = 4000;

std::string ParagraphText() {
  std::string text;
  while (text.size() + sizeof(kSentence) - 1 <= kParagraphCodes) text += kSentence;
  text.resize(kParagraphCodes, 'x');
  return text;
}

// English with its period flagged as a sentence end, over the standard unit.
struct SSentenceSystem {
  SSentenceSystem() {
    fenkunit::SCharDefinition definition = fenkunit::LatinCharDefinition();
    definition.entries[23] = std::u16string{fenkunit::kLatinPeriod};
    system.Unit().WriteLanguageFile(u"ENG", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
    system.Reload();
  }
  fenksystem::CStandardFENKSystem system;
};

SSentenceSystem& System() {
  static SSentenceSystem system;
  return system;
}

void BM_FindSentenceIndex(benchmark::State& state) {
  System();
  fenkdocument::CTextDocument document(fenkunit::LatinCodes(ParagraphText()));
  // The last position: the whole paragraph is walked.
  const auto last = static_cast<int32_t>(document.GetTextLength()) - 2;
  for (auto _ : state) benchmark::DoNotOptimize(fenk::FindSentenceIndex(document, last));
}
BENCHMARK(BM_FindSentenceIndex)->Unit(benchmark::kMicrosecond);

void BM_GetSentenceExtent(benchmark::State& state) {
  System();
  fenkdocument::CTextDocument document(fenkunit::LatinCodes(ParagraphText()));
  // The last sentence, past the wanted number: the whole paragraph, twice.
  for (auto _ : state) {
    uint32_t length = 0;
    benchmark::DoNotOptimize(fenk::GetSentenceExtent(document, 0, 10000, true, length));
  }
}
BENCHMARK(BM_GetSentenceExtent)->Unit(benchmark::kMicrosecond);

void BM_IcuSentenceBreaks(benchmark::State& state) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(ParagraphText());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createSentenceInstance(icu::Locale::getEnglish(), status));
  if (U_FAILURE(status)) {
    state.SkipWithError("no sentence iterator");
    return;
  }
  for (auto _ : state) {
    breaks->setText(text);
    int32_t count = 0;
    for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) ++count;
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_IcuSentenceBreaks)->Unit(benchmark::kMicrosecond);

}  // namespace sentencefinder_bench
