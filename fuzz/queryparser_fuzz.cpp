// The boolean query parser over any typed query, with a small word list.
// The first byte picks the search mode (bits 0-1), the space operator
// (bits 2-3), a right-to-left language (bit 4) and how the rest is read
// (bit 5): as ASCII with stand-ins for the operators (a blank is the space
// code, '"' the symmetric quote, '<' '>' an open-only and a close-only
// quote, '\' the escape, '#' the word-id marker, '^' XOR, '0'-'9' the FENK
// digits; '(' ')' '*' '?' '~' '-' '&' '|' '+' are the test script's
// operators), or as little-endian 16-bit codes as they stand. Citations
// are 'G' and digits, optionally '-' and digits.
//
// Whatever the query, a parse must end without a crash or hang, either
// with a condition or with a parse exception whose range lies at or inside
// the end of the query; the questions about query texts must answer too.
// Seeds in fuzz/corpus/queryparser/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fenkboimp/biblecitation.h"
#include "fenkboimp/ibiblecitationparser.h"
#include "fenksystem/testcharacterinfo.h"
#include "fenksystem/testfenksystem.h"
#include "miniindex/miniindex.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace {

constexpr uint16_t kLanguage = 5;

void Check(bool condition) {
  if (!condition) std::abort();
}

class CCitations : public fenk::IBibleCitationParser {
 public:
  int Parse(const char16_t* begin, const char16_t* end, bool& failed, int&, int&, int& lastEnd,
            fenk::IBibleCitationParserHandler* handler) override {
    failed = false;
    lastEnd = 0;
    const char16_t* p = begin;
    if (p == end || *p != u'G') return 1;
    ++p;
    auto number = [&](int& value) {
      value = 0;
      const char16_t* start = p;
      while (p != end && *p >= 0x0834 && *p <= 0x083D && value < 1000) {
        value = value * 10 + (*p++ - 0x0834);
      }
      return p != start;
    };
    int first = 0;
    int last = 0;
    if (!number(first)) return 1;
    last = first;
    if (p != end && *p == u'-' && (++p, !number(last))) return 1;
    lastEnd = static_cast<int>(p - begin);
    failed = p != end;
    if (handler != nullptr)
      handler->AddCitation(first != last, 19, first % 256, 255, last % 256, 255);
    return 0;
  }
  int ParseString(const fenk::CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                  int& lastEnd, fenk::IBibleCitationParserHandler* handler) override {
    return Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd, lastEnd,
                 handler);
  }
};

class CNeverCancelled : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

miniindex::CMiniIndex& Index() {
  static miniindex::CMiniIndex* index = [] {
    static fenksystem::CTestCharacterInfo characters(kLanguage);
    fenksystem::CTestFENKSystem::Install().SetCharacterInfo(kLanguage, &characters);
    miniindex::CMiniIndexBuilder builder(kLanguage);
    for (const char16_t* word : {u"a", u"b", u"c", u"ab", u"abc", u"ba", u"cab", u"a-b", u"a&b"}) {
      builder.AddWord(word);
    }
    builder.AddWord(std::u16string(u"a") + char16_t{0xFB61} + u"b");
    for (uint32_t chapter : {1u, 2u, 3u}) {
      builder.AddWord(u"c");
      builder.CiteVerse(19, chapter, chapter);
    }
    return builder.Build().release();
  }();
  return *index;
}

fenk::CFENKString Query(const uint8_t* data, std::size_t size, bool ascii) {
  fenk::CFENKString text;
  if (!ascii) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    return text;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    switch (c) {
      case ' ':
        text += char16_t{0xFB61};
        break;
      case '"':
        text += char16_t{0x0871};
        break;
      case '<':
        text += char16_t{0x0776};
        break;
      case '>':
        text += char16_t{0x0777};
        break;
      case '\\':
        text += char16_t{0x0218};
        break;
      case '#':
        text += char16_t{0x0180};
        break;
      case '^':
        text += char16_t{0x0897};
        break;
      default:
        text += c >= '0' && c <= '9' ? static_cast<char16_t>(0x0834 + (c - '0'))
                                     : static_cast<char16_t>(static_cast<unsigned char>(c));
    }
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
  parts.citationParser = sgutil::TMngPointer<fenk::IBibleCitationParser>(new CCitations());
  ure::CBooleanConditionClauseParser parser(parts);
  ure::CStandardBooleanSearchOperatorSet operators({{false,
                                                     false,
                                                     {{23, u'('},
                                                      {24, u')'},
                                                      {22, u'*'},
                                                      {19, u'?'},
                                                      {20, u'~'},
                                                      {26, u'-'},
                                                      {12, u'&'},
                                                      {25, u'|'}}}});
  operators.AddOperator(u"+", ure::ISearchOperatorSet::kJoiner);
  static const int32_t kSpaces[] = {0, 1, 6, 3};
  parser.SetSearchMode(options & 3);
  parser.SetOperatorSet(operators);
  parser.SetDefaultOperator(kSpaces[(options >> 2) & 3]);

  const fenk::CFENKString query = Query(data + 1, size - 1, (options & 32) == 0);
  const int32_t length = static_cast<int32_t>(query.size());
  CNeverCancelled callback;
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
  return 0;
}
