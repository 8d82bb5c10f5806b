// Sort keys of ten-letter words: the collation of a test unit's English
// alphabet (each letter's two cases on one line, keys taken with every
// character in upper case) beside ICU's sort keys of the same words in
// Unicode with the English collator at secondary strength, the closest
// equivalent. Both report words per second; the words cycle through 4096
// pseudo-random ones so that nothing is served from a warm single word.

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkboimp/stringcompare.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace {

constexpr std::size_t kWords = 4096;
constexpr std::size_t kLetters = 10;

// Ten letters each, mixed case, the same words in FENK codes and Unicode.
struct SWords {
  SWords() {
    uint32_t state = 12345;
    for (std::size_t w = 0; w < kWords; ++w) {
      std::string ascii;
      for (std::size_t i = 0; i < kLetters; ++i) {
        state = state * 1103515245 + 12345;
        const char base = (state >> 20) % 4 == 0 ? 'A' : 'a';
        ascii += static_cast<char>(base + (state >> 8) % 26);
      }
      fenk.push_back(fenkunit::LatinCodes(ascii));
      unicode.emplace_back(ascii.begin(), ascii.end());
    }
  }
  std::vector<std::u16string> fenk;
  std::vector<std::u16string> unicode;
};

const SWords& Words() {
  static const SWords words;
  return words;
}

void BM_GetSortKey(benchmark::State& state) {
  fenksystem::CStandardFENKSystem system;
  system.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
  fenkunit::SAlphabet alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) {
    alphabet.letters.push_back(
        fenkunit::ItemLine({fenkunit::LatinCodes(std::string(1, c)),
                            fenkunit::LatinCodes(std::string(1, static_cast<char>(c + 32)))}));
  }
  system.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                  fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
  fenk::CStringCompare collation(0);
  const auto& words = Words().fenk;
  uint8_t key[32];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& word = words[i++ % kWords];
    benchmark::DoNotOptimize(
        collation.GetSortKey(word.data(), static_cast<uint32_t>(word.size()), key, sizeof key));
  }
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetSortKey);

void BM_IcuGetSortKey(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open("en", &status), &ucol_close);
  if (U_FAILURE(status)) {
    state.SkipWithError("no ICU collator");
    return;
  }
  ucol_setStrength(collator.get(), UCOL_SECONDARY);
  const auto& words = Words().unicode;
  uint8_t key[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& word = words[i++ % kWords];
    benchmark::DoNotOptimize(ucol_getSortKey(collator.get(),
                                             reinterpret_cast<const UChar*>(word.data()),
                                             static_cast<int32_t>(word.size()), key, sizeof key));
  }
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IcuGetSortKey);

}  // namespace
