// Find in a research document: a pattern that stands only at the end of
// 500,000 codes of English text (goal under 100 ms), through the FENK
// search with the research browser's character traits, beside PCRE2 (its
// 16-bit library, literal and caseless, compiled once) on the same text as
// UTF-16.

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <string>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/regex/findindocument.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/findindocumentbrowser.h"

namespace {

constexpr size_t kCodes = 500000;
const std::u16string kPattern = u"zebra crossing";

// English words to the length, the pattern at the very end.
std::u16string Text() {
  const std::u16string words =
      u"In the beginning God created the heaven and the earth, and the earth was without form. ";
  std::u16string text;
  while (text.size() + words.size() + kPattern.size() < kCodes) text += words;
  text += kPattern;
  return text;
}

void BM_FindInResearchDocument(benchmark::State& state) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const std::u16string text = Text();
  compositefixtures::CMemoryDocument document(fenk::UnicodeToFENK(text, 0, 1));
  const fenk::CFENKString pattern = fenk::UnicodeToFENK(kPattern, 0, 1);
  const sgutil::TMngPointer<fenk::ITextPresentation> presentation(
      new fenk::CFENKPreviewTextPresentation());
  const ureappframework::CFindCharTraits traits(0, presentation);
  const uint32_t codes = document.GetTextLength() / 2;
  for (auto _ : state) {
    uint32_t position = 0;
    int32_t length = 0;
    presentation->Reset();
    const bool found = fenk::FindInDocument(pattern, document, 0, codes, presentation, traits,
                                            position, length, true);
    if (!found || length != static_cast<int32_t>(kPattern.size())) state.SkipWithError("not found");
    benchmark::DoNotOptimize(position);
  }
  state.counters["codes"] = static_cast<double>(codes);
}
BENCHMARK(BM_FindInResearchDocument)->Unit(benchmark::kMillisecond);

void BM_Pcre2OnTheSameText(benchmark::State& state) {
  const std::u16string text = Text();
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern.data()), kPattern.size(),
                    PCRE2_LITERAL | PCRE2_CASELESS | PCRE2_UTF, &error, &offset, nullptr);
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  for (auto _ : state) {
    const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                   0, match, nullptr);
    if (result < 1) state.SkipWithError("not found");
    benchmark::DoNotOptimize(pcre2_get_ovector_pointer(match)[0]);
  }
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  state.counters["codes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Pcre2OnTheSameText)->Unit(benchmark::kMillisecond);

}  // namespace
