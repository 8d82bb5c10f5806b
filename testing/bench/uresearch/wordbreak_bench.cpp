// Splitting a 20-character query of a script written without spaces into
// indexed words, over a corpus of such a script: 300 000 words in 12 000
// sentences, over a vocabulary of 8 000 words of one to four characters
// from 2 500 characters, drawn by Zipf's law. The query is a stretch of
// the corpus's text, so that its split stands in the index. Cold: a new
// builder (empty caches) per query; cached: the same query again.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "miniindex/miniwordbreakindex.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/null.h"
#include "uresearch/wordbreak/booleanwordbreak.h"

namespace wordbreak_bench {

constexpr int kVocabulary = 8000;
constexpr int kCharacters = 2500;
constexpr size_t kQueryLength = 20;

class CNeverCancelled final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

struct SCorpus {
  std::unique_ptr<miniindex::CMiniWordbreakIndex> index;
  std::u16string query;
};

SCorpus& Corpus() {
  static SCorpus corpus = [] {
    std::mt19937 random(2026);
    std::discrete_distribution<int> zipfCharacter = [] {
      std::vector<double> weights(kCharacters);
      for (int k = 0; k < kCharacters; ++k) weights[k] = 1.0 / (k + 1);
      return std::discrete_distribution<int>(weights.begin(), weights.end());
    }();
    std::uniform_int_distribution<int> wordLength(1, 4);
    std::set<std::u16string> seen;
    std::vector<std::u16string> vocabulary;
    while (static_cast<int>(vocabulary.size()) < kVocabulary) {
      std::u16string word;
      for (int k = wordLength(random); k > 0; --k) {
        word += static_cast<char16_t>(0x4E00 + zipfCharacter(random));
      }
      if (seen.insert(word).second) vocabulary.push_back(word);
    }
    std::vector<double> weights(kVocabulary);
    for (int rank = 0; rank < kVocabulary; ++rank) weights[rank] = 1.0 / (rank + 1);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    std::uniform_int_distribution<int> sentenceLength(15, 35);
    miniindex::CMiniIndexBuilder builder;
    SCorpus result;
    for (int sentence = 0; sentence < 12000; ++sentence) {
      builder.BeginSentence();
      std::u16string text;
      for (int k = sentenceLength(random); k > 0; --k) {
        const std::u16string& word = vocabulary[zipf(random)];
        builder.AddWord(word);
        if (text.size() < kQueryLength) text += word;
      }
      // The first sentence from 777 on whose first words fill the query.
      if (sentence >= 777 && result.query.empty() && text.size() == kQueryLength) {
        result.query = text;
      }
    }
    result.index = std::make_unique<miniindex::CMiniWordbreakIndex>(builder.Build());
    return result;
  }();
  return corpus;
}

std::vector<ure::SWordbreakRecord> Records(const std::u16string& query) {
  ure::SWordbreakRecord record;
  record.kind = ure::CBooleanWordbreak::kWordKind;
  record.length = static_cast<int32_t>(query.size());
  record.text = fenk::CFENKString(query);
  return {record};
}

bool BuildOnce(ure::CBooleanWordbreak& builder, const std::u16string& query,
               const std::vector<ure::SWordbreakRecord>& records) {
  CNeverCancelled callback;
  ure::CDefaultParserAssistant assistant;
  bool cancelled = false;
  ure::TExpressionPointer expression;
  builder.BuildExpression(callback, cancelled, fenk::CFENKString(query), 8 * 256, records,
                          expression, assistant);
  return expression != nullptr && dynamic_cast<ure::CNull*>(expression.Get()) == nullptr;
}

void BM_WordbreakCold(benchmark::State& state) {
  SCorpus& corpus = Corpus();
  const std::vector<ure::SWordbreakRecord> records = Records(corpus.query);
  if (corpus.query.empty()) state.SkipWithError("no query");
  for (auto _ : state) {
    state.PauseTiming();
    auto builder = std::make_unique<ure::CBooleanWordbreak>(0, *corpus.index, false, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(BuildOnce(*builder, corpus.query, records));
    state.PauseTiming();
    builder.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WordbreakCold)->Unit(benchmark::kMillisecond);

void BM_WordbreakCached(benchmark::State& state) {
  SCorpus& corpus = Corpus();
  const std::vector<ure::SWordbreakRecord> records = Records(corpus.query);
  ure::CBooleanWordbreak builder(0, *corpus.index, false, true);
  if (!BuildOnce(builder, corpus.query, records)) state.SkipWithError("no split");
  for (auto _ : state) benchmark::DoNotOptimize(BuildOnce(builder, corpus.query, records));
}
BENCHMARK(BM_WordbreakCached)->Unit(benchmark::kMicrosecond);

}  // namespace wordbreak_bench

namespace wordbreak_bench {

// The most frequent character 60 times: every span of it is a prefix of
// many words and some are words, so the splits are many and the walk runs
// into its bound.
void BM_WordbreakRepeatedCharacter(benchmark::State& state) {
  SCorpus& corpus = Corpus();
  const std::u16string query(60, char16_t{0x4E00});
  const std::vector<ure::SWordbreakRecord> records = Records(query);
  for (auto _ : state) {
    state.PauseTiming();
    auto builder = std::make_unique<ure::CBooleanWordbreak>(0, *corpus.index, false, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(BuildOnce(*builder, query, records));
    state.PauseTiming();
    builder.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WordbreakRepeatedCharacter)->Unit(benchmark::kMillisecond);

}  // namespace wordbreak_bench
