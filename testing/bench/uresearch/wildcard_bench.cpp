// Expanding a wildcard word of a query over a word list of 13 000 words of
// two to twelve letters: "t*" (a twentieth of the list matches), a word
// with a one-character wildcard inside, and one that starts with the
// any-characters wildcard. Each run parses the query into its OR of terms.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "miniindex/miniindex.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/dummysearchcancelledcallback.h"
#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace {

constexpr uint16_t kLanguage = 5;

const miniindex::CMiniIndex& WordList() {
  static const std::unique_ptr<miniindex::CMiniIndex> index = [] {
    static fenksystem::CTestCharacterInfo characters(kLanguage);
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &characters);
    std::mt19937 random(113);
    std::set<std::u16string> words;
    while (words.size() < 13000) {
      std::u16string word;
      const size_t length = 2 + random() % 11;
      while (word.size() < length) word += static_cast<char16_t>(u'a' + random() % 20);
      words.insert(word);
    }
    miniindex::CMiniIndexBuilder builder(kLanguage);
    for (const std::u16string& word : words) builder.AddWord(word);
    return builder.Build();
  }();
  return *index;
}

void Expand(benchmark::State& state, const char16_t* pattern) {
  auto& index = const_cast<miniindex::CMiniIndex&>(WordList());
  ure::CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kLanguage;
  parts.words = &index;
  parts.characters = &index;
  parts.lengths = &index;
  ure::CBooleanConditionClauseParser parser(parts);
  ure::CStandardBooleanSearchOperatorSet operators({{false, false, {{22, u'*'}, {19, u'?'}}}});
  parser.SetOperatorSet(operators);
  ure::CDummySearchCancelledCallback callback;
  ure::CDefaultParserAssistant assistant;
  for (auto _ : state) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    parser.Parse(pattern, callback, condition, assistant);
    benchmark::DoNotOptimize(condition.Get());
  }
}

void BM_WildcardPrefix(benchmark::State& state) { Expand(state, u"t*"); }
void BM_WildcardOneCharacter(benchmark::State& state) { Expand(state, u"a?c*"); }
void BM_WildcardSuffix(benchmark::State& state) { Expand(state, u"*st"); }

BENCHMARK(BM_WildcardPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WildcardOneCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WildcardSuffix)->Unit(benchmark::kMillisecond);

}  // namespace
