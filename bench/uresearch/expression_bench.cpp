// Walking expression trees at verse (sentence) scope over a corpus the size
// of a Bible: about 800 000 words in 31 000 verses of 1 189 chapters in 66
// books, over a vocabulary of 13 000 words drawn by Zipf's law, with a
// frequent word pair for phrases. Each run walks every document of the
// tree's hits with FindFirstDocument and FindNextDocument.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/or.h"
#include "uresearch/term.h"

namespace {

using ure::TExpressionPointer;

constexpr int kVocabulary = 13000;

std::u16string Word(int rank) {
  const std::string digits = std::to_string(rank);
  return u"w" + std::u16string(digits.begin(), digits.end());
}

const miniindex::CMiniIndex& Corpus() {
  static const std::unique_ptr<miniindex::CMiniIndex> index = [] {
    std::mt19937 random(1611);
    std::vector<double> weights(kVocabulary);
    for (int rank = 0; rank < kVocabulary; ++rank) weights[rank] = 1.0 / (rank + 1);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    std::uniform_int_distribution<int> verseLength(14, 38);
    miniindex::CMiniIndexBuilder builder;
    builder.BeginPublication();
    int verses = 0;
    for (int book = 0; book < 66; ++book) {
      builder.BeginDocument();
      for (int chapter = 0; chapter < 18; ++chapter) {
        builder.BeginSection();
        for (int verse = 0; verse < 26 && verses < 31100; ++verse, ++verses) {
          builder.BeginParagraph();
          builder.BeginSentence();
          int previous = -1;
          for (int k = verseLength(random); k > 0; --k) {
            // "w3 w0" is the corpus's frequent pair.
            const int rank = previous == 3 && random() % 3 == 0 ? 0 : zipf(random);
            builder.AddWord(Word(rank));
            previous = rank;
          }
        }
      }
    }
    return builder.Build();
  }();
  return *index;
}

TExpressionPointer Term(int rank) {
  auto& index = const_cast<miniindex::CMiniIndex&>(Corpus());
  return TExpressionPointer(new ure::CTerm(index.GetOccurrences(index.WordNumber(Word(rank)))));
}

// Walks the documents of the tree's hits; the total count is the result.
int64_t Walk(ure::IExpression& tree) {
  ure::COccurrence out;
  int32_t count = 0;
  int64_t total = 0;
  for (bool hit = tree.FindFirstDocument(ure::COccurrence{}, false, out, count); hit;
       hit = tree.FindNextDocument(out, count))
    total += count;
  return total;
}

// The number of occurrences of the word of the rank.
double Occurrences(int rank) {
  auto& index = const_cast<miniindex::CMiniIndex&>(Corpus());
  return index.GetCount(index.WordNumber(Word(rank)));
}

void Run(benchmark::State& state, const TExpressionPointer& tree) {
  tree->SetScope(ure::kSentenceScope);
  int64_t total = 0;
  for (auto _ : state) benchmark::DoNotOptimize(total = Walk(*tree));
  state.counters["matches"] = static_cast<double>(total);
}

// Two words of ranks 10 and 40, like "lord" and "heaven".
void TwoWordAnd(benchmark::State& state) {
  Corpus();
  TExpressionPointer tree(new ure::CAnd(ure::kSentenceScope));
  tree->AddExpression(Term(10));
  tree->AddExpression(Term(40));
  Run(state, tree);
  state.counters["first"] = Occurrences(10);
  state.counters["second"] = Occurrences(40);
}
BENCHMARK(TwoWordAnd)->Unit(benchmark::kMillisecond);

// The frequent pair as a phrase, like "of the".
void TwoWordPhrase(benchmark::State& state) {
  Corpus();
  TExpressionPointer tree(new ure::CAdjacent);
  tree->AddExpression(Term(3));
  tree->AddExpression(Term(0));
  Run(state, tree);
  state.counters["first"] = Occurrences(3);
  state.counters["second"] = Occurrences(0);
}
BENCHMARK(TwoWordPhrase)->Unit(benchmark::kMillisecond);

// An OR of the given number of rare words, as a wildcard expands to: each
// step costs the logarithm of the operand count, so doubling the operands
// (and their occurrences) about doubles the time.
void WildcardOr(benchmark::State& state) {
  Corpus();
  TExpressionPointer tree(new ure::COr(ure::kSentenceScope));
  auto& index = const_cast<miniindex::CMiniIndex&>(Corpus());
  int64_t added = 0;
  for (int rank = kVocabulary - 1; rank >= 0 && added < state.range(0); --rank) {
    uint32_t word = 0;
    if (!index.FindExactWord(Word(rank), word)) continue;
    tree->AddExpression(TExpressionPointer(new ure::CTerm(index.GetOccurrences(word))));
    ++added;
  }
  Run(state, tree);
}
BENCHMARK(WildcardOr)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
