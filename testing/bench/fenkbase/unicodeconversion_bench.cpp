// FENK text to Unicode over the standard unit's conversion tables: 1 MiB
// of mixed Latin and Arabic codes (the counter gives codes per second),
// and the same with the font's substitute characters as output transform
// for 1 and 2 MiB, whose times should grow linearly. Beside them, ICU
// converting the same Unicode text from UTF-16 to windows-1252, as a
// floor for a table-driven conversion of this size.

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "fenkunit/unittables.h"

namespace {

constexpr std::size_t kCodesPerMiB = 512 * 1024;

// The system lives for the whole program: tables load on the first run.
fenksystem::CConversionFENKSystem& System() {
  static const auto tables = [] {
    auto unitTables = std::make_shared<fenkunit::CUnitTables>();
    unitTables->AddUnicodeSubstitute(u"\u0378", u"[?]", 1);
    fenkunit::ServeUnitTables(unitTables);
    return unitTables;
  }();
  static fenksystem::CConversionFENKSystem system;
  (void)tables;
  return system;
}

fenk::CFENKString MixedText(std::size_t mebibytes) {
  const fenk::CFENKString latin = fenkunit::LatinCodes("Abc ab cab ") + u"\x0848";
  const fenk::CFENKString arabic = std::u16string(u"\xFB61\xBA85\xBA82\xBA80\xBA82\xFB61");
  fenk::CFENKString text;
  const std::size_t codes = mebibytes * kCodesPerMiB;
  text.reserve(codes + latin.size() + arabic.size());
  while (text.size() < codes) {
    text += latin;
    text += arabic;
  }
  text.resize(codes);
  return text;
}

void BM_FENKToUnicode(benchmark::State& state) {
  System();
  const fenk::CFENKString text = MixedText(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fenk::FENKToUnicode(text, 0, 0));
  }
  state.counters["codes/s"] =
      benchmark::Counter(static_cast<double>(text.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FENKToUnicode)->Unit(benchmark::kMillisecond);

void BM_FENKToUnicodeWithSubstitute(benchmark::State& state) {
  System();
  const fenk::CFENKString text = MixedText(static_cast<std::size_t>(state.range(0)));
  fenk::CFontInfo font;
  font.SetFontByName(u"DEJAVU sans", 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fenk::FENKToUnicodeWithSubstitute(text, font, 0, 0));
  }
  state.counters["codes/s"] =
      benchmark::Counter(static_cast<double>(text.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FENKToUnicodeWithSubstitute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_IcuUtf16ToWindows1252(benchmark::State& state) {
  System();
  const std::u16string unicode = fenk::FENKToUnicode(MixedText(1), 0, 0);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-1252", &status);
  if (U_FAILURE(status)) {
    state.SkipWithError("no windows-1252 converter");
    return;
  }
  std::vector<char> output(unicode.size() * 2 + 16);
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_fromUChars(converter, output.data(),
                                             static_cast<int32_t>(output.size()), unicode.data(),
                                             static_cast<int32_t>(unicode.size()), &status));
  }
  ucnv_close(converter);
  state.counters["units/s"] = benchmark::Counter(
      static_cast<double>(unicode.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IcuUtf16ToWindows1252)->Unit(benchmark::kMillisecond);

}  // namespace
