#pragma once
// CQueryTokenizer: a user's query cut into lower-case UTF-8 words and quote
// marks (each a token of its own), for the inverted-file search. A `"` is
// always a quote mark. An apostrophe (') is one when it stands alone, or
// when one at a word's start pairs with a later one at a word's end (or
// alone), as in 'in the beginning'; any other apostrophe is a letter of its
// word, as the Bible text index keeps it ("Cæsar's", "'tis", "o'"). The
// marks U+00B4, U+00B7, U+2027 and U+2032 are removed from words. The whole query is cut by the
// constructor, which throws sgutil::CFormatException "Badly formatted UTF-16 string!" for a lone
// surrogate; the tokens are then read once, in order.

#include <string>
#include <vector>

#include "sgapputil/iquerytokenizer.h"

namespace fenkapputil {

class CQueryTokenizer : public sgapputil::IQueryTokenizer {
 public:
  explicit CQueryTokenizer(const std::u16string& query);

  bool NextToken(sgapputil::CQueryToken& token) override;

 private:
  std::vector<sgapputil::CQueryToken> m_tokens;
  size_t m_next = 0;
};

}  // namespace fenkapputil
