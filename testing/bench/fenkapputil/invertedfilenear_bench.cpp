// A three-word NEAR over an inverted file the size of a Bible: 31,100 verses
// of 14 to 38 words (about 800,000 words) drawn by Zipf's law from 13,000
// words, as the search operators' benchmark draws them. The words are among
// the most frequent, so the verse lists are long and most surviving verses'
// places are decoded.
//
// The yardstick is Xapian's NEAR over the same verses: with the environment
// variable SG_NEAR_VERSES set to a path, the verses are written there one a
// line, and testing/bench/yardsticks/xapiansearch.py times the queries of
// testing/bench/fenkapputil/invertedfilenear.queries over that file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bibleindexwriter/bibleindexwriter.h"
#include "sgapputil/invertedfilesearch.h"
#include "sgapputil/iquerytokenizer.h"

namespace {

constexpr int kVocabulary = 13000;
constexpr int kVerses = 31100;

struct CCorpus {
  CCorpus() {
    std::mt19937 random(1611);
    std::vector<double> weights(kVocabulary);
    for (int rank = 0; rank < kVocabulary; ++rank) weights[rank] = 1.0 / (rank + 1);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    std::uniform_int_distribution<int> verseLength(14, 38);
    std::vector<std::string> verses(kVerses);
    for (std::string& verse : verses) {
      for (int k = verseLength(random); k > 0; --k) {
        verse += 'w';
        verse += std::to_string(zipf(random));
        verse += ' ';
      }
    }
    if (const char* path = std::getenv("SG_NEAR_VERSES")) {
      std::ofstream out(path);
      for (const std::string& verse : verses) out << verse << '\n';
    }
    postings = bibleindexwriter::WritePostings(bibleindexwriter::PostingsOfVerses(verses));
    search = std::make_unique<sgapputil::CInvertedFileSearch>(
        postings.data(), static_cast<uint32_t>(postings.size()));
  }

  std::string postings;
  std::unique_ptr<sgapputil::CInvertedFileSearch> search;
};

class CWords : public sgapputil::IQueryTokenizer {
 public:
  explicit CWords(std::vector<std::string> words) : m_words(std::move(words)) {}
  bool NextToken(sgapputil::CQueryToken& token) override {
    if (m_next == m_words.size()) return false;
    token.text = m_words[m_next++];
    token.kind = sgapputil::CQueryToken::kWord;
    return true;
  }

 private:
  std::vector<std::string> m_words;
  size_t m_next = 0;
};

// Parses and evaluates w<a> w<b> w<c> with the words at most `distance`
// apart (a chain of places, each within the distance of the one before).
void Near(benchmark::State& state, std::vector<std::string> words, int32_t distance) {
  static const CCorpus corpus;
  size_t found = 0;
  for (auto _ : state) {
    CWords tokens(words);
    sgapputil::CInvertedFileSearch::NodePointer root;
    std::vector<uint32_t> verses;
    corpus.search->Parse(tokens, false, distance, root);
    corpus.search->Evaluate(root, verses);
    found = verses.size();
    benchmark::DoNotOptimize(verses);
  }
  state.counters["verses"] = static_cast<double>(found);
}

BENCHMARK_CAPTURE(Near, frequent_words_within_5, {"w1", "w2", "w5"}, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Near, most_frequent_words_within_5, {"w0", "w1", "w2"}, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Near, rarer_words_within_5, {"w10", "w20", "w30"}, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Near, frequent_words_anywhere, {"w1", "w2", "w5"}, -1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
