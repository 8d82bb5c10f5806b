// Code-page conversion of a 1 MB text, unit by unit through the converters as
// their callers feed them, and as a whole text through NarrowToWide beside
// the C library's iconv on the same whole buffer; throughput in code-page
// bytes per second.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "sgutil/text/stringutil.h"
#include "sgutil/text/unicodecodepageconvert.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;

// Characters typical of text in the page, drawn in a fixed pseudo-random
// order so that every run converts the same text.
std::u16string Repertoire(uint32_t codePage) {
  // Each character here is a single UTF-16 unit, which lets MakeText pick by index without
  // splitting a surrogate pair.
  if (codePage == 932) {
    return u"\u3042\u3044\u3046\u3048\u304A\u304B\u306E\u306B\u306F\u3092\u30A2\u30AB\u65E5"
           u"\u672C\u8A9E\u6587\u5B57\u3001\u3002 ABC123";
  }
  return u"etaoinshrdlu ETAOIN,.\u00E9\u00E8\u00E0\u00FC\u00F6\u00DF\u20AC\u201C\u201D"
         u"\u00E7";
}

std::u16string MakeText(uint32_t codePage) {
  const std::u16string repertoire = Repertoire(codePage);
  std::u16string text;
  std::size_t bytes = 0;
  uint32_t state = 12345;
  while (bytes < kTextBytes) {
    // A linear congruential generator that wraps at 32 bits. Its low bits repeat after short
    // periods, so the index is taken from the upper half.
    state = state * 1103515245u + 12345u;
    const char16_t unit = repertoire[(state >> 16) % repertoire.size()];
    text += unit;
    // For this repertoire, units from U+3000 up take two bytes in page 932 and the rest take one.
    // A half-width katakana letter would break the rule, being above U+3000 yet one byte long. The
    // text can pass kTextBytes by one byte when the last character takes two.
    bytes += (codePage == 932 && unit >= 0x3000) ? 2 : 1;
  }
  return text;
}

// Prepares the input of the benchmarks that convert to Unicode. A result is fetched only after Put
// or Flush returns true, and the final Flush collects whatever the converter still holds.
std::string Encode(uint32_t codePage, const std::u16string& text) {
  sgutil::CUnicodeToCodePageConverter converter(codePage);
  std::string out;
  for (char16_t unit : text) {
    if (converter.Put(unit)) out += converter.GetResult();
  }
  if (converter.Flush()) out += converter.GetResult();
  return out;
}

void BM_UnicodeToCodePage(benchmark::State& state) {
  const auto codePage = static_cast<uint32_t>(state.range(0));
  const std::u16string text = MakeText(codePage);
  std::size_t bytes = 0;
  for (auto _ : state) {
    sgutil::CUnicodeToCodePageConverter converter(codePage);
    // Reset in each pass, so after the loop it holds the output size of one pass, which is then
    // multiplied by the iteration count.
    bytes = 0;
    for (char16_t unit : text) {
      if (converter.Put(unit)) {
        // Results are null-terminated, and walking them unit by unit makes reading the output part
        // of the measured work.
        for (const char* p = converter.GetResult(); *p != '\0'; ++p) ++bytes;
      }
    }
    if (converter.Flush()) bytes += std::char_traits<char>::length(converter.GetResult());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_CodePageToUnicode(benchmark::State& state) {
  const auto codePage = static_cast<uint32_t>(state.range(0));
  const std::string bytes = Encode(codePage, MakeText(codePage));
  for (auto _ : state) {
    sgutil::CCodePageToUnicodeConverter converter(codePage);
    std::size_t units = 0;
    for (char byte : bytes) {
      if (converter.Put(static_cast<uint8_t>(byte))) {
        for (const char16_t* p = converter.GetResult(); *p != u'\0'; ++p) ++units;
      }
    }
    if (converter.Flush()) ++units;
    benchmark::DoNotOptimize(units);
  }
  // The rate counts the code-page bytes consumed, not the units produced, so it can be compared
  // with the whole-buffer benchmarks below.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_NarrowToWide(benchmark::State& state) {
  const auto codePage = static_cast<uint32_t>(state.range(0));
  const std::string bytes = Encode(codePage, MakeText(codePage));
  for (auto _ : state) benchmark::DoNotOptimize(sgutil::NarrowToWide(bytes, codePage));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The yardstick: iconv from the page to UTF-16 over the whole buffer, into
// an output allocated per run as NarrowToWide allocates its result.
void BM_IconvToUnicode(benchmark::State& state) {
  const auto codePage = static_cast<uint32_t>(state.range(0));
  const std::string bytes = Encode(codePage, MakeText(codePage));
  const std::string name = "CP" + std::to_string(codePage);
  const iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  // iconv_open reports failure as -1 cast to the handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  for (auto _ : state) {
    // A call with null buffers puts the descriptor back into its initial state, since the same one
    // serves every pass.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One unit per input byte is enough: a byte of page 1252 gives one unit, and a two-byte
    // character of page 932 also gives one.
    std::u16string out(bytes.size(), u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    // iconv advances both pointers and lowers both counts as it goes, which is why they are set up
    // again in each pass.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      state.SkipWithError("iconv failed");
      // After SkipWithError the loop has to be left explicitly. A break rather than a return still
      // reaches iconv_close.
      break;
    }
    // outLeft is in bytes. Three bytes of page 932 holding one double-byte and one single-byte
    // character leave 2 of the 6 output bytes, so the length becomes 3 - 1 = 2 units.
    out.resize(out.size() - outLeft / sizeof(char16_t));
    benchmark::DoNotOptimize(out);
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Page 1252 uses one byte per character, while page 932 mixes one and two, so the pair covers both
// kinds of decoding.
BENCHMARK(BM_UnicodeToCodePage)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodePageToUnicode)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowToWide)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvToUnicode)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);

}  // namespace
