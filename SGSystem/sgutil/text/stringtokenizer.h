#pragma once
// Splits a text into tokens at any character of a delimiter text, keeping
// or skipping the empty tokens between adjacent delimiters. The tokens are
// copied on construction and kept in their order.

#include <cstddef>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"

namespace sgutil {

template <class String>
class TStringTokenizer {
 public:
  using const_iterator = typename std::vector<String>::const_iterator;

  // The first token is the text up to the first delimiter: empty when the
  // text starts with one, and the whole text, empty or not, when it holds
  // none. Without keepEmpty the next token starts at the next character
  // that is not a delimiter (a run of delimiters separates like one, and
  // delimiters at the end make no token); with it, right after the
  // delimiter.
  TStringTokenizer(const String& text, const String& delimiters, bool keepEmpty) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find_first_of(delimiters, start);
      if (end == String::npos) {
        m_tokens.push_back(text.substr(start));
        return;
      }
      m_tokens.push_back(text.substr(start, end - start));
      start = keepEmpty ? end + 1 : text.find_first_not_of(delimiters, end);
      if (start == String::npos) return;
    }
  }

  std::size_t GetCount() const { return m_tokens.size(); }
  // Throws CLogicException "Out of bounds." past the last token.
  const String& GetAt(std::size_t index) const {
    if (index >= m_tokens.size()) SG_THROW(CLogicException, u"Out of bounds.");
    return m_tokens[index];
  }
  const_iterator begin() const { return m_tokens.begin(); }
  const_iterator end() const { return m_tokens.end(); }

 private:
  std::vector<String> m_tokens;
};

}  // namespace sgutil
