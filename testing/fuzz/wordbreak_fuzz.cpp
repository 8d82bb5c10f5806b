// Fuzzes the word-break query parser with untrusted query texts over a small
// index, in every combination of script (with and without separators),
// search mode, space operator and caching, and the split tree's byte form
// with untrusted bytes. Parse errors are the expected outcome of most
// inputs; crashes, sanitizer reports, hangs and any other exception count
// as findings. The same parser reads several queries, so its caches carry
// answers from one query to the next.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/parsing/parseexception.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "miniindex/miniindex.h"
#include "miniindex/miniwordbreakindex.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/standardbooleansearchoperatorset.h"
#include "uresearch/wordbreak/booleanwordbreakparser.h"
#include "uresearch/wordbreak/wordbreakpathtree.h"

namespace {

constexpr char16_t kSpace = 0xFB61;
constexpr size_t kMaxQuery = 1200;

class CNeverCancelled final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

// Every word is composite, so that splits are explored as far as they go.
miniindex::CMiniWordbreakIndex& Index() {
  static miniindex::CMiniWordbreakIndex index = [] {
    miniindex::CMiniIndexBuilder builder;
    builder.AddSentence(u"a b ab ba aab b a ab");
    builder.AddSentence(u"ba ab a a b");
    builder.BeginSentence();
    builder.AddWord(std::u16string(u"a") + kSpace + u"b");
    return miniindex::CMiniWordbreakIndex(builder.Build(), {}, true);
  }();
  return index;
}

std::unique_ptr<ure::CBooleanWordbreakParser> MakeParser(uint8_t setup) {
  miniindex::CMiniWordbreakIndex& index = Index();
  ure::CBooleanConditionClauseParser::SIndexParts parts;
  parts.words = &index.Mini();
  parts.characters = &index.Mini();
  parts.lengths = &index.Mini();
  auto parser = std::make_unique<ure::CBooleanWordbreakParser>(parts, index, (setup & 1) != 0,
                                                               (setup & 2) != 0);
  ure::CStandardBooleanSearchOperatorSet operators(
      {{false, false, {{23, u'('}, {24, u')'}, {22, u'*'}, {19, u'?'}, {12, u'&'}, {25, u'|'}}}});
  operators.AddOperator(u"+", ure::ISearchOperatorSet::kJoiner);
  parser->SetSearchMode((setup >> 2) & 3);
  parser->SetOperatorSet(operators);
  const int32_t spaces[] = {0, 1, 6, 0};
  parser->SetDefaultOperator(spaces[(setup >> 4) & 3]);
  return parser;
}

// Bytes become query codes of a small alphabet, so that most inputs are
// queries made of indexed letters, operators, quotes and word ids.
fenk::CFENKString Query(const uint8_t* data, size_t size) {
  static const char16_t kCodes[] = {u'a', u'b', kSpace, u'*', u'?', 0x0180, 0x0871, u'+',
                                    u'&', u'|', u'(',   u')', u'c', 0x0834, 0x0835, u'a'};
  fenk::CFENKString query;
  for (size_t i = 0; i < size && query.size() < kMaxQuery; ++i) {
    query += kCodes[data[i] & 15];
    // A high nibble repeats the code: long runs of one letter.
    for (int repeat = data[i] >> 6; repeat > 0 && query.size() < kMaxQuery; --repeat) {
      query += kCodes[data[i] & 15];
    }
  }
  return query;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* position = data + 1;
  ure::TExpressionPointer tree =
      ure::CWordbreakPathTree::Deserialize(position, data + size, Index().Mini());
  if (tree != nullptr && position > data + size) __builtin_trap();

  auto parser = MakeParser(data[0]);
  ure::CDefaultParserAssistant assistant((data[0] & 0x40) != 0);
  CNeverCancelled callback;
  // The input as one query, then its halves, through one parser.
  const size_t half = (size - 1) / 2;
  const std::pair<size_t, size_t> pieces[] = {
      {1, size - 1}, {1, half}, {1 + half, size - 1 - half}};
  for (const auto& [start, length] : pieces) {
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    try {
      parser->Parse(Query(data + start, length), callback, condition, assistant);
    } catch (const fenk::CParseException&) {
    }
  }
  return 0;
}
