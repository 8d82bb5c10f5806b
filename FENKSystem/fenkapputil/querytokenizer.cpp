#include "fenkapputil/querytokenizer.h"

#include <cwctype>

#include "sgutil/text/utfconvert.h"

namespace fenkapputil {

namespace {

bool IsQuote(char16_t unit) { return unit == u'"' || unit == u'\''; }
bool IsSpace(char16_t unit) { return std::iswspace(static_cast<wint_t>(unit)) != 0; }
bool IsDroppedMark(char16_t unit) {
  return unit == 0x00B4 || unit == 0x00B7 || unit == 0x2027 || unit == 0x2032;
}

}  // namespace

CQueryTokenizer::CQueryTokenizer(const std::u16string& query) {
  size_t p = 0;
  while (true) {
    while (p < query.size() && IsSpace(query[p])) ++p;
    if (p == query.size()) break;
    if (IsQuote(query[p])) {
      m_tokens.push_back({sgutil::Utf16ToUtf8(query.substr(p, 1)), sgapputil::CQueryToken::kQuote});
      ++p;
      continue;
    }
    std::u16string word;
    for (; p < query.size() && !IsSpace(query[p]) && !IsQuote(query[p]); ++p) {
      if (!IsDroppedMark(query[p])) {
        word += static_cast<char16_t>(std::towlower(static_cast<wint_t>(query[p])));
      }
    }
    // A word of marks alone still makes a (empty) token, as its run was not
    // empty; it finds nothing.
    m_tokens.push_back({sgutil::Utf16ToUtf8(word), sgapputil::CQueryToken::kWord});
  }
}

bool CQueryTokenizer::NextToken(sgapputil::CQueryToken& token) {
  if (m_next == m_tokens.size()) return false;
  token = m_tokens[m_next++];
  return true;
}

}  // namespace fenkapputil
