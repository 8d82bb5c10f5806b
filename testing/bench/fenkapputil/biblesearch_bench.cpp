// The Bible index search over about 31,000 verses: a query of two words and
// a quoted word, the first 25 matches in rank order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bibleindexwriter/bibleindexwriter.h"
#include "bibleindexwriter/smallbible.h"
#include "fenkapputil/bibleindexsearch.h"
#include "fenkapputil/bibleversetable.h"
#include "testenvironment/temporaryfolder.h"

namespace {

// 31 books of 40 chapters of 25 verses, each verse 25 words drawn with a
// skewed frequency from 3,000, the common words "in", "the", "beginning"
// among the most frequent.
struct CIndex {
  CIndex()
      : bible(std::vector<std::vector<uint32_t>>(31, std::vector<uint32_t>(40, 25)), 0, {}),
        table(bible) {
    std::mt19937 random(62);
    std::vector<std::string> vocabulary{"the", "and", "in", "of", "beginning"};
    for (int i = static_cast<int>(vocabulary.size()); i < 3000; ++i) {
      vocabulary.push_back(std::string(1, 'w').append(std::to_string(i)));
    }
    std::vector<double> weights;
    for (size_t i = 0; i < vocabulary.size(); ++i) weights.push_back(1.0 / double(i + 1));
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::vector<std::string> verses(table.GetTotalVerseCount());
    for (std::string& verse : verses) {
      for (int w = 0; w < 25; ++w) verse += vocabulary[pick(random)] + " ";
    }
    std::vector<uint32_t> rank(verses.size());
    for (uint32_t i = 0; i < rank.size(); ++i) rank[i] = i;
    std::shuffle(rank.begin(), rank.end(), random);
    bibleindexwriter::WriteFile(
        folder.Native("postings"),
        bibleindexwriter::WritePostings(bibleindexwriter::PostingsOfVerses(verses)));
    bibleindexwriter::WriteFile(folder.Native("rank"), bibleindexwriter::WriteRank(rank));
    search = std::make_unique<fenkapputil::CBibleIndexSearch>(folder.Root().u16string(), 0, table);
  }

  bibleindexwriter::CSmallBible bible;
  fenkapputil::CBibleVerseTable table;
  testenvironment::CTemporaryFolder folder;
  std::unique_ptr<fenkapputil::CBibleIndexSearch> search;
};

void BM_BibleSearch25(benchmark::State& state) {
  static CIndex index;
  for (auto _ : state) {
    std::vector<uint32_t> verses;
    sgapputil::CInvertedFileSearch::NodePointer expression;
    index.search->Search(u"In the \"beginning\"", false, 25, verses, expression);
    if (verses.size() != 25) state.SkipWithError("fewer than 25 verses found");
    benchmark::DoNotOptimize(verses);
  }
}
BENCHMARK(BM_BibleSearch25)->Unit(benchmark::kMillisecond);

}  // namespace
