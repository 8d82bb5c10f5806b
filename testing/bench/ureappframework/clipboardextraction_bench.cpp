// Extract from Clipboard's work on copied text: 100 KB of English prose
// with a Bible citation in every sentence or so (goal under 300 ms),
// converted to FENK codes and walked for citations with the ELQ parser;
// beside PCRE2 (16-bit, compiled once) finding every citation-shaped match
// ("Book 3:16-18") in the same text. Sizes n and 2n show that the walk
// grows linearly.

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ureappframework/extraction/clipboardcitations.h"

namespace {

// English sentences with citations, repeated to the size in bytes (two
// per code).
std::u16string CopiedText(size_t bytes) {
  const std::u16string sentences =
      u"For God so loved the world (Joh 3:16), and while we were yet sinners Christ died for us; "
      u"see Ro 5:8, 9 and compare Ge 1:1-3. The reader who copied this page from a browser keeps "
      u"reading without any reference at all, then finds Ps 23:1; 1Co 13:4-7 near the end. ";
  std::u16string text;
  while (text.size() * 2 < bytes) text += sentences;
  text.resize(bytes / 2);
  return text;
}

void BM_ExtractCitationsFromCopiedText(benchmark::State& state) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const std::u16string copied = CopiedText(static_cast<size_t>(state.range(0)));
  const auto parser = fenk::CELQBibleCitationParser::Create(0);
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  fenk::ILanguageCharacterInfo& characters =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(0);
  size_t found = 0;
  for (auto _ : state) {
    const fenk::CFENKString text = fenk::WStringToFENK(copied, 0, 1);
    fenk::CBibleCitationCollection citations;
    ureappframework::CollectBibleCitations(text, *parser, scripts, characters, citations);
    found = citations.GetCitations().size();
    benchmark::DoNotOptimize(found);
  }
  if (found == 0) state.SkipWithError("no citations found");
  state.counters["citations"] = static_cast<double>(found);
}
BENCHMARK(BM_ExtractCitationsFromCopiedText)
    ->Arg(100 * 1024)
    ->Arg(200 * 1024)
    ->Unit(benchmark::kMillisecond);

void BM_Pcre2CitationShapesOnTheSameText(benchmark::State& state) {
  const std::u16string text = CopiedText(static_cast<size_t>(state.range(0)));
  const std::u16string pattern = u"\\b[1-3]?[A-Z][a-z]+ \\d+:\\d+(?:[-,] ?\\d+)*";
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF, &error, &offset, nullptr);
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    PCRE2_SIZE start = 0;
    while (start < text.size() && pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()),
                                              text.size(), start, 0, match, nullptr) > 0) {
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
      ++found;
      start = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
    }
    benchmark::DoNotOptimize(found);
  }
  if (found == 0) state.SkipWithError("no matches");
  state.counters["matches"] = static_cast<double>(found);
  pcre2_match_data_free(match);
  pcre2_code_free(code);
}
BENCHMARK(BM_Pcre2CitationShapesOnTheSameText)
    ->Arg(100 * 1024)
    ->Arg(200 * 1024)
    ->Unit(benchmark::kMillisecond);

}  // namespace
