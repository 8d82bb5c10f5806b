#include "fenkapputil/querytokenizer.h"

#include <cwctype>

#include "sgutil/text/utfconvert.h"

namespace fenkapputil {

namespace {

constexpr char16_t kApostrophe = u'\'';

bool IsSpace(char16_t unit) { return std::iswspace(static_cast<wint_t>(unit)) != 0; }
bool IsDroppedMark(char16_t unit) {
  return unit == 0x00B4 || unit == 0x00B7 || unit == 0x2027 || unit == 0x2032;
}

// An apostrophe that may be a quote mark: one at a word's start may open a
// phrase, one at its end may close it, one standing alone may do either; a
// double quote does either.
struct SApostrophe {
  size_t at;
  bool opens;
  bool closes;
};

// The apostrophes of the query that mark phrases. The Bible text index keeps
// an apostrophe as a letter of its word ("Cæsar's", "'Tis", "Augustus'"), so
// one inside a word is a letter, and one at a word's edge is a quote mark
// only when it pairs with another quote mark (as in 'in the beginning', or
// closing a phrase that '"' opened); else it is a letter too. One standing
// alone stays a quote mark.
std::vector<bool> QuoteApostrophes(const std::u16string& query) {
  std::vector<SApostrophe> edges;
  for (size_t p = 0; p < query.size();) {
    if (query[p] == u'"') edges.push_back({p, true, true});
    if (IsSpace(query[p]) || query[p] == u'"') {
      ++p;
      continue;
    }
    size_t end = p;
    while (end < query.size() && !IsSpace(query[end]) && query[end] != u'"') ++end;
    size_t first = p;
    while (first < end && query[first] == kApostrophe) ++first;
    if (first == end) {
      for (size_t k = p; k < end; ++k) edges.push_back({k, true, true});
    } else {
      size_t last = end;
      while (query[last - 1] == kApostrophe) --last;
      for (size_t k = p; k < first; ++k) edges.push_back({k, true, false});
      for (size_t k = last; k < end; ++k) edges.push_back({k, false, true});
    }
    p = end;
  }
  std::vector<bool> quotes(query.size(), false);
  // The search's phrases do not nest, so at most one is open at a time.
  const SApostrophe* open = nullptr;
  for (const SApostrophe& edge : edges) {
    if (open != nullptr && edge.closes) {
      quotes[open->at] = true;
      quotes[edge.at] = true;
      open = nullptr;
    } else if (open == nullptr && edge.opens) {
      open = &edge;
    }
  }
  for (const SApostrophe& edge : edges) {
    if (edge.opens && edge.closes) quotes[edge.at] = true;
  }
  // The double quotes are quote marks whatever pairs with them.
  for (size_t p = 0; p < query.size(); ++p) {
    if (query[p] == u'"') quotes[p] = false;
  }
  return quotes;
}

}  // namespace

CQueryTokenizer::CQueryTokenizer(const std::u16string& query) {
  const std::vector<bool> quotes = QuoteApostrophes(query);
  const auto isQuote = [&](size_t p) { return query[p] == u'"' || quotes[p]; };
  size_t p = 0;
  while (true) {
    while (p < query.size() && IsSpace(query[p])) ++p;
    if (p == query.size()) break;
    if (isQuote(p)) {
      m_tokens.push_back(
          {sgutil::Utf16ToUtf8(query.substr(p, 1)), sgapputil::CQueryToken::kQuote, {}});
      ++p;
      continue;
    }
    std::u16string word;
    for (; p < query.size() && !IsSpace(query[p]) && !isQuote(p); ++p) {
      if (!IsDroppedMark(query[p])) {
        word += static_cast<char16_t>(std::towlower(static_cast<wint_t>(query[p])));
      }
    }
    // A word of marks alone still makes a (empty) token, as its run was not
    // empty; it finds nothing.
    m_tokens.push_back({sgutil::Utf16ToUtf8(word), sgapputil::CQueryToken::kWord, {}});
  }
}

bool CQueryTokenizer::NextToken(sgapputil::CQueryToken& token) {
  if (m_next == m_tokens.size()) return false;
  token = m_tokens[m_next++];
  return true;
}

}  // namespace fenkapputil
