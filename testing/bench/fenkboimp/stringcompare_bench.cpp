// Sort keys of ten-letter words: the collation of a test unit's English
// alphabet (each letter's two cases on one line, keys taken with every
// character in upper case) beside ICU's sort keys of the same words in
// Unicode with the English collator at secondary strength, the closest
// equivalent. Both report words per second; the words cycle through 4096
// pseudo-random ones so that nothing is served from a warm single word.
//
// Then the same comparison on a whole sort: 100,000 such words sorted by
// Compare beside ICU's ucol_strcoll (tertiary strength, so that case
// decides ties as Compare's second pass does), and sorted by sort keys
// (keys taken, then ordered by their bytes) beside ICU's keys.

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fenkboimp/text/stringcompare.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace {

constexpr std::size_t kWords = 4096;
constexpr std::size_t kLetters = 10;
constexpr std::size_t kSortedWords = 100000;

// Ten letters each, mixed case, the same words in FENK codes and Unicode.
struct SWords {
  explicit SWords(std::size_t count = kWords) {
    uint32_t state = 12345;
    for (std::size_t w = 0; w < count; ++w) {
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

const SWords& SortedWords() {
  static const SWords words(kSortedWords);
  return words;
}

// A test unit whose English alphabet has each letter's two cases on one
// line.
struct SCaseUnit {
  SCaseUnit() {
    system.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    fenkunit::SAlphabet alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) {
      alphabet.letters.push_back(
          fenkunit::ItemLine({fenkunit::LatinCodes(std::string(1, c)),
                              fenkunit::LatinCodes(std::string(1, static_cast<char>(c + 32)))}));
    }
    system.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                    fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
  }
  fenksystem::CStandardFENKSystem system;
};

using IcuCollator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// The English collator at the strength; none, the benchmark skipped, when
// ICU has none.
IcuCollator OpenIcu(benchmark::State& state, UColAttributeValue strength) {
  UErrorCode status = U_ZERO_ERROR;
  IcuCollator collator(ucol_open("en", &status), &ucol_close);
  if (U_FAILURE(status)) {
    state.SkipWithError("no ICU collator");
    return IcuCollator(nullptr, &ucol_close);
  }
  ucol_setStrength(collator.get(), strength);
  return collator;
}

void SetWordRate(benchmark::State& state, std::size_t perIteration) {
  state.counters["words/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * perIteration), benchmark::Counter::kIsRate);
}

void BM_GetSortKey(benchmark::State& state) {
  SCaseUnit unit;
  fenk::CStringCompare collation(0);
  const auto& words = Words().fenk;
  uint8_t key[32];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& word = words[i++ % kWords];
    benchmark::DoNotOptimize(
        collation.GetSortKey(word.data(), static_cast<uint32_t>(word.size()), key, sizeof key));
  }
  SetWordRate(state, 1);
}
BENCHMARK(BM_GetSortKey);

void BM_IcuGetSortKey(benchmark::State& state) {
  const IcuCollator collator = OpenIcu(state, UCOL_SECONDARY);
  if (!collator) return;
  const auto& words = Words().unicode;
  uint8_t key[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& word = words[i++ % kWords];
    benchmark::DoNotOptimize(ucol_getSortKey(collator.get(),
                                             reinterpret_cast<const UChar*>(word.data()),
                                             static_cast<int32_t>(word.size()), key, sizeof key));
  }
  SetWordRate(state, 1);
}
BENCHMARK(BM_IcuGetSortKey);

void BM_SortByCompare(benchmark::State& state) {
  SCaseUnit unit;
  fenk::CStringCompare collation(0);
  for (auto _ : state) {
    std::vector<std::u16string> words = SortedWords().fenk;
    std::sort(words.begin(), words.end(), [&](const std::u16string& a, const std::u16string& b) {
      return collation.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                               static_cast<uint32_t>(b.size())) == 1;
    });
    benchmark::DoNotOptimize(words.data());
  }
  SetWordRate(state, kSortedWords);
}
BENCHMARK(BM_SortByCompare)->Unit(benchmark::kMillisecond);

void BM_IcuSortByStrcoll(benchmark::State& state) {
  const IcuCollator collator = OpenIcu(state, UCOL_TERTIARY);
  if (!collator) return;
  for (auto _ : state) {
    std::vector<std::u16string> words = SortedWords().unicode;
    std::sort(words.begin(), words.end(), [&](const std::u16string& a, const std::u16string& b) {
      return ucol_strcoll(collator.get(), reinterpret_cast<const UChar*>(a.data()),
                          static_cast<int32_t>(a.size()), reinterpret_cast<const UChar*>(b.data()),
                          static_cast<int32_t>(b.size())) == UCOL_LESS;
    });
    benchmark::DoNotOptimize(words.data());
  }
  SetWordRate(state, kSortedWords);
}
BENCHMARK(BM_IcuSortByStrcoll)->Unit(benchmark::kMillisecond);

// Keys of at most 32 bytes, kept beside the word's number, sorted by bytes.
struct SKeyed {
  std::array<uint8_t, 32> key;
  uint32_t length;
  uint32_t word;
  bool operator<(const SKeyed& other) const {
    const int order = std::memcmp(key.data(), other.key.data(), std::min(length, other.length));
    return order != 0 ? order < 0 : length < other.length;
  }
};

template <typename MakeKey>
void SortByKeys(benchmark::State& state, const std::vector<std::u16string>& words,
                MakeKey&& makeKey) {
  std::vector<SKeyed> keyed(words.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      keyed[i].length = makeKey(words[i], keyed[i].key.data());
      keyed[i].word = static_cast<uint32_t>(i);
    }
    std::sort(keyed.begin(), keyed.end());
    benchmark::DoNotOptimize(keyed.data());
  }
  SetWordRate(state, words.size());
}

void BM_SortByKeys(benchmark::State& state) {
  SCaseUnit unit;
  fenk::CStringCompare collation(0);
  SortByKeys(state, SortedWords().fenk, [&](const std::u16string& word, uint8_t* key) {
    return collation.GetSortKey(word.data(), static_cast<uint32_t>(word.size()), key, 32);
  });
}
BENCHMARK(BM_SortByKeys)->Unit(benchmark::kMillisecond);

void BM_IcuSortByKeys(benchmark::State& state) {
  const IcuCollator collator = OpenIcu(state, UCOL_SECONDARY);
  if (!collator) return;
  SortByKeys(state, SortedWords().unicode, [&](const std::u16string& word, uint8_t* key) {
    const int32_t length =
        ucol_getSortKey(collator.get(), reinterpret_cast<const UChar*>(word.data()),
                        static_cast<int32_t>(word.size()), key, 32);
    return static_cast<uint32_t>(std::min(length, 32));
  });
}
BENCHMARK(BM_IcuSortByKeys)->Unit(benchmark::kMillisecond);

}  // namespace
