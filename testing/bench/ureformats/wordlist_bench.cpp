// FindWord over a word list of 1 million words (goal: at most 50 us per
// look-up in a release build), beside the floor of a lower bound over a
// sorted std::vector of the same words' sort keys, which costs the same
// number of probes without decoding a word or building its key.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fenkboimp/text/istringcompare.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/streams.h"
#include "librarywriter/wordlistwriter.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"

namespace {

constexpr uint32_t kWords = 1'000'000;
constexpr uint32_t kQueries = 1024;

// Both benchmarks search the same words with the same queries, so their times can be set side by
// side. The fixed seed makes words and queries repeat from run to run.
struct SWordListFixture {
  SWordListFixture() {
    std::mt19937 random(1);
    std::set<std::string> texts;
    // The set drops duplicates, so the loop counts distinct words and may draw more than kWords
    // texts. Lengths run from 3 to 12 letters.
    while (texts.size() < kWords) {
      std::string text;
      const size_t length = 3 + random() % 10;
      for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + random() % 26);
      texts.insert(text);
    }
    std::vector<librarywriter::SIndexedWord> words;
    for (const std::string& text : texts) words.push_back({fenkunit::LatinCodes(text), 1, {}});
    librarywriter::SWordListOptions options;
    options.groupSize = 16;
    const auto sections =
        librarywriter::WordListSections(std::move(words), system.English(), options);
    // The 16 filler bytes put section 1 at offset 16, the number passed to the list below, so the
    // two must change together.
    buffer =
        librarywriter::BufferOver(std::string(16, 'h') + sections.section1 + sections.section2);
    list = std::make_unique<ure::CIndexedWordInfoSet>(
        buffer, 16, static_cast<uint32_t>(sections.section1.size()), 0, kWords,
        static_cast<uint32_t>(sections.section1.size()),
        static_cast<uint32_t>(sections.section2.size()));
    // The words were moved into the writer, so the keys come from the words it hands back. Nothing
    // here sorts the keys, and the lower bound needs them ascending, so they rely on that order.
    for (const auto& word : sections.words) {
      uint8_t key[32];
      const uint32_t length = system.English().GetSortKey(
          word.text.data(), static_cast<uint32_t>(word.text.size()), key, 32);
      keys.emplace_back(reinterpret_cast<const char*>(key), length);
    }
    // Half the queries are words of the list, half are not.
    for (uint32_t q = 0; q < kQueries; ++q) {
      std::u16string text = sections.words[random() % kWords].text;
      // For odd q the first letter is added at the end: abc becomes abca.
      if (q % 2 == 1) text.push_back(text.front());
      queries.push_back(fenk::CFENKString(text));
    }
  }

  librarywriter::CCollationSystem system;
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
  std::unique_ptr<ure::CIndexedWordInfoSet> list;
  std::vector<std::string> keys;
  std::vector<fenk::CFENKString> queries;
};

SWordListFixture& Fixture() {
  // Built on the first call, which both benchmarks make before their timed loop, and never
  // deleted.
  static auto* fixture = new SWordListFixture;
  return *fixture;
}

void BM_FindWord(benchmark::State& state) {
  SWordListFixture& f = Fixture();
  uint32_t q = 0;
  for (auto _ : state) {
    bool exact = false;
    // The queries repeat after 1024 look-ups. That number divides 2^32, so the cycle stays
    // unbroken when q wraps.
    benchmark::DoNotOptimize(f.list->FindWord(f.queries[q++ % kQueries], exact));
  }
}
BENCHMARK(BM_FindWord)->Unit(benchmark::kMicrosecond);

void BM_SortedKeyVector(benchmark::State& state) {
  SWordListFixture& f = Fixture();
  fenk::IStringCompare& collation = f.system.English();
  uint32_t q = 0;
  for (auto _ : state) {
    const fenk::CFENKString& text = f.queries[q++ % kQueries];
    uint8_t key[32];
    const uint32_t length =
        collation.GetSortKey(text.data(), static_cast<uint32_t>(text.size()), key, 32);
    // A million keys take about 20 comparisons, as 2^20 is 1,048,576. The query's own key and its
    // string are built within the timed loop.
    benchmark::DoNotOptimize(std::lower_bound(
        f.keys.begin(), f.keys.end(), std::string(reinterpret_cast<const char*>(key), length)));
  }
}
BENCHMARK(BM_SortedKeyVector)->Unit(benchmark::kMicrosecond);

}  // namespace
