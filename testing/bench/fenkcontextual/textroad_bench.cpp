// The text road through the program's own session on the sample unit (the
// contextual configuration module's encoding conversion over the unit's
// mapped tables): 1 MiB of mixed German, Greek, Hebrew and Spanish text,
// FENK to Unicode and Unicode to FENK (the counters give the input's FENK
// codes or Unicode units per second); then 1 MiB of each of the unit's
// languages alone, both ways, each in its own language (goal: 50 M codes a
// second for every one). The languages' counters count FENK codes in both
// directions, so that the two read against one goal: the input's codes from
// FENK to Unicode, the output's codes from Unicode to FENK, which may be
// more or fewer than the Unicode units read. Beside them, ICU's
// windows-1253 converter over the same Unicode text both ways, as the
// yardstick of a table-driven conversion.

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"

namespace {

constexpr std::size_t kUnitsPerMiB = 512 * 1024;
constexpr uint16_t kGerman = 1;

// The session stays open for the whole program; its tables load on the
// first run.
fenk::CFENKSystemSession& SampleSession() {
  static fenkunit::CFENKUnit unit;
  static fenk::CFENKSystemSession holder;
  static const bool opened = [] {
    fenkunit::InstallSampleUnit(unit, fenkunit::kSampleSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenkunit::kSampleSessionName);
    holder.VerifyCoreFiles();
    return true;
  }();
  (void)opened;
  return holder;
}

std::u16string MixedUnicode() {
  const std::u16string sentences =
      u"Grüße aus Köln, „schön“ – Übermaß. Ώρα ο λόγος· ἐν ἀρχῇ ἦν ὁ λόγος. "
      u"בראשית ברא אלהים את השמים. ¿Dónde está el niño? ¡Aquí, señor! "
      u"The quick brown fox, 1234! ";
  std::u16string text;
  while (text.size() < kUnitsPerMiB) text += sentences;
  return text;
}

void SetRate(benchmark::State& state, std::size_t size, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(size) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_SampleFENKToUnicode(benchmark::State& state) {
  SampleSession();
  const fenk::CFENKString codes = fenk::UnicodeToFENK(MixedUnicode(), kGerman, 0);
  for (auto _ : state) benchmark::DoNotOptimize(fenk::FENKToUnicode(codes, kGerman, 0));
  SetRate(state, codes.size(), "codes/s");
}
BENCHMARK(BM_SampleFENKToUnicode)->Unit(benchmark::kMillisecond);

void BM_SampleUnicodeToFENK(benchmark::State& state) {
  SampleSession();
  const std::u16string text = MixedUnicode();
  for (auto _ : state) benchmark::DoNotOptimize(fenk::UnicodeToFENK(text, kGerman, 0));
  SetRate(state, text.size(), "units/s");
}
BENCHMARK(BM_SampleUnicodeToFENK)->Unit(benchmark::kMillisecond);

// A page's worth of plain text of each of the unit's languages, Greek
// polytonic and Hebrew pointed as their Bibles are.
struct SLanguageText {
  const char* name;
  uint16_t language;
  const char16_t* sentences;
};
constexpr SLanguageText kLanguageTexts[] = {
    {"English", 0,
     u"In the beginning God created the heaven and the earth. And the earth was without form, "
     u"12. "},
    {"Spanish", 1,
     u"En el principio creó Dios los cielos y la tierra. ¿Dónde está el niño? ¡Aquí, señor! 12. "},
    {"German", 2, u"Am Anfang schuf Gott Himmel und Erde. Grüße aus Köln, „schön“ – Übermaß, 12. "},
    {"Greek", 72,
     u"Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος. Ώρα ο λόγος· 12. "},
    {"Hebrew", 82, u"בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ. בראשית ברא אלהים 12. "},
};

std::u16string LanguageUnicode(std::size_t index) {
  std::u16string text;
  while (text.size() < kUnitsPerMiB) text += kLanguageTexts[index].sentences;
  return text;
}

void BM_LanguageFENKToUnicode(benchmark::State& state) {
  SampleSession();
  const SLanguageText& entry = kLanguageTexts[static_cast<std::size_t>(state.range(0))];
  const fenk::CFENKString codes = fenk::UnicodeToFENK(
      LanguageUnicode(static_cast<std::size_t>(state.range(0))), entry.language, 0);
  for (auto _ : state) benchmark::DoNotOptimize(fenk::FENKToUnicode(codes, entry.language, 0));
  SetRate(state, codes.size(), "codes/s");
  state.SetLabel(entry.name);
}
BENCHMARK(BM_LanguageFENKToUnicode)
    ->DenseRange(0, 4)
    ->ArgName("language")
    ->Unit(benchmark::kMillisecond);

void BM_LanguageUnicodeToFENK(benchmark::State& state) {
  SampleSession();
  const SLanguageText& entry = kLanguageTexts[static_cast<std::size_t>(state.range(0))];
  const std::u16string text = LanguageUnicode(static_cast<std::size_t>(state.range(0)));
  const std::size_t codes = fenk::UnicodeToFENK(text, entry.language, 0).size();
  for (auto _ : state) benchmark::DoNotOptimize(fenk::UnicodeToFENK(text, entry.language, 0));
  SetRate(state, codes, "codes/s");
  state.SetLabel(entry.name);
}
BENCHMARK(BM_LanguageUnicodeToFENK)
    ->DenseRange(0, 4)
    ->ArgName("language")
    ->Unit(benchmark::kMillisecond);

// ICU both ways over the same text (Hebrew takes the substitute byte).
void BM_IcuWindows1253(benchmark::State& state) {
  const bool toUnicode = state.range(0) != 0;
  const std::u16string text = MixedUnicode();
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-1253", &status);
  if (U_FAILURE(status)) {
    state.SkipWithError("no windows-1253 converter");
    return;
  }
  std::vector<char> bytes(text.size() * 2 + 16);
  const int32_t byteCount =
      ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                      static_cast<int32_t>(text.size()), &status);
  std::u16string units(text.size() + 16, u'\0');
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    if (toUnicode) {
      benchmark::DoNotOptimize(ucnv_toUChars(converter, units.data(),
                                             static_cast<int32_t>(units.size()), bytes.data(),
                                             byteCount, &status));
    } else {
      benchmark::DoNotOptimize(ucnv_fromUChars(converter, bytes.data(),
                                               static_cast<int32_t>(bytes.size()), text.data(),
                                               static_cast<int32_t>(text.size()), &status));
    }
  }
  ucnv_close(converter);
  SetRate(state, text.size(), "units/s");
}
BENCHMARK(BM_IcuWindows1253)->Arg(0)->Arg(1)->ArgName("toUnicode")->Unit(benchmark::kMillisecond);

}  // namespace
