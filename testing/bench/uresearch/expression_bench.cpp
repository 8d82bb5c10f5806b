// Walking expression trees at verse (sentence) scope over a corpus the size
// of a Bible (biblecorpus.h) held in memory. Each run walks every document
// of the tree's hits with FindFirstDocument and FindNextDocument.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "biblecorpus.h"
#include "miniindex/miniindex.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/or.h"
#include "uresearch/term.h"
#include "uresearch/xor.h"

namespace {

using ure::TExpressionPointer;

std::u16string Word(int rank) {
  const std::string text = biblecorpus::WordText(rank);
  return std::u16string(text.begin(), text.end());
}

const miniindex::CMiniIndex& Corpus() {
  static const std::unique_ptr<miniindex::CMiniIndex> index = biblecorpus::Build(
      [](const std::string& text) { return std::u16string(text.begin(), text.end()); });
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
  for (int rank = biblecorpus::kVocabulary - 1; rank >= 0 && added < state.range(0); --rank) {
    uint32_t word = 0;
    if (!index.FindExactWord(Word(rank), word)) continue;
    tree->AddExpression(TExpressionPointer(new ure::CTerm(index.GetOccurrences(word))));
    ++added;
  }
  Run(state, tree);
}
BENCHMARK(WildcardOr)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// The text of an OR of the given number of words, as a query's wildcards
// expand to: built in place, so doubling the operands doubles the time.
void WideOrText(benchmark::State& state) {
  Corpus();
  TExpressionPointer tree(new ure::COr(ure::kSentenceScope));
  for (int64_t k = 0; k < state.range(0); ++k) tree->AddExpression(Term(static_cast<int>(k % 50)));
  size_t length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(length = tree->GetText().size());
  state.counters["codes"] = static_cast<double>(length);
}
BENCHMARK(WideOrText)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Operators nested in one another at document scope, each over a frequent
// word and the one inside it (a ^ (a ^ (… b))): the walk grows with a
// power of the depth, not exponentially.
void NestedXor(benchmark::State& state) {
  Corpus();
  TExpressionPointer tree(new ure::CXor(ure::kDocumentScope));
  tree->AddExpression(Term(10));
  tree->AddExpression(Term(40));
  for (int64_t level = 1; level < state.range(0); ++level) {
    TExpressionPointer outer(new ure::CXor(ure::kDocumentScope));
    outer->AddExpression(Term(10));
    outer->AddExpression(tree);
    tree = outer;
  }
  tree->SetScope(ure::kDocumentScope);
  int64_t total = 0;
  for (auto _ : state) benchmark::DoNotOptimize(total = Walk(*tree));
  state.counters["matches"] = static_cast<double>(total);
}
BENCHMARK(NestedXor)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
