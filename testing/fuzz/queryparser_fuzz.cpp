// The boolean query parser over any typed query, with a small word list.
// The first byte picks the search mode (bits 0-1), the space operator
// (bits 2-3), a right-to-left language (bit 4) and how the rest is read
// (bit 5): as bytes in the query notation of the tests (readable stand-ins
// for the operators and a small citation grammar,
// miniindex/querynotation.h), or as little-endian 16-bit codes as they
// stand.
//
// Whatever the query, a parse must end without a crash or hang, either
// with a condition or with a parse exception whose range lies at or inside
// the end of the query; the questions about query texts must answer too.
// Seeds in testing/fuzz/corpus/queryparser/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "miniindex/miniindex.h"
#include "miniindex/querynotation.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/dummysearchcancelledcallback.h"
#include "uresearch/booleanconditionclauseparser.h"

namespace {

constexpr uint16_t kLanguage = 5;

void Check(bool condition) {
  if (!condition) std::abort();
}

miniindex::CMiniIndex& Index() {
  static miniindex::CMiniIndex* index = [] {
    static fenksystem::CTestCharacterInfo characters(kLanguage);
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &characters);
    miniindex::CMiniIndexBuilder builder(kLanguage);
    for (const char16_t* word : {u"a", u"b", u"c", u"ab", u"abc", u"ba", u"cab", u"a-b", u"a&b"}) {
      builder.AddWord(word);
    }
    builder.AddWord(querynotation::QueryCodes(u"a b"));
    for (uint32_t chapter : {1u, 2u, 3u}) {
      builder.AddWord(u"c");
      builder.CiteVerse(19, chapter, chapter);
    }
    return builder.Build().release();
  }();
  return *index;
}

fenk::CFENKString Query(const uint8_t* data, std::size_t size, bool notation) {
  if (notation) return querynotation::QueryCodes(std::u16string(data, data + size));
  fenk::CFENKString text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  miniindex::CMiniIndex& index = Index();
  const uint8_t options = data[0];
  ure::CBooleanConditionClauseParser::SIndexParts parts;
  parts.language = kLanguage;
  parts.rightToLeft = (options & 16) != 0;
  parts.words = &index;
  parts.characters = &index;
  parts.lengths = &index;
  parts.citations = &index;
  parts.citationParser =
      sgutil::TMngPointer<fenk::IBibleCitationParser>(new querynotation::CTestCitationParser());
  parts.normalizerName.clear();
  ure::CBooleanConditionClauseParser parser(parts);
  const auto operators = querynotation::MakeTestOperators();
  static const int32_t kSpaces[] = {0, 1, 6, 3};
  parser.SetSearchMode(options & 3);
  parser.SetOperatorSet(*operators);
  parser.SetDefaultOperator(kSpaces[(options >> 2) & 3]);

  const fenk::CFENKString query = Query(data + 1, size - 1, (options & 32) == 0);
  const int32_t length = static_cast<int32_t>(query.size());
  ure::CDummySearchCancelledCallback callback;
  ure::CDefaultParserAssistant assistant;
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  int32_t position = -1;
  int32_t errorLength = -1;
  if (parser.TryParse(query, callback, condition, position, errorLength, assistant)) {
    Check(condition != nullptr);
    condition->GetText();
  } else {
    Check(position >= 0 && errorLength >= 0 && position <= length &&
          position + errorLength <= length + 1);
  }
  Check(parser.PrepareQueryText(query).size() == query.size());
  parser.IsInsidePhrase(query, length / 2);
  parser.RequiresQuotes(query);
  parser.ContainsWildcard(query);
  parser.ExpandWordIds(query);
  return 0;
}
