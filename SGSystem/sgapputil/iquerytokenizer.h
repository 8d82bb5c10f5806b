#pragma once
// IQueryTokenizer: a query as a stream of tokens for the inverted-file search.

#include <cstdint>
#include <string>
#include <vector>

namespace sgapputil {

struct CQueryToken {
  static constexpr int32_t kWord = 1;
  static constexpr int32_t kQuote = 2;

  std::string text;  // UTF-8
  int32_t kind = kWord;
  // Other words (UTF-8) that a word outside quote marks stands for as
  // well, as a possessive form stands for its word: each that the
  // vocabulary holds is found too. A phrase's words stand for themselves.
  std::vector<std::string> alternatives;
};

class IQueryTokenizer {
 public:
  virtual ~IQueryTokenizer() = default;
  // False when no token is left; else copies the next token and advances.
  virtual bool NextToken(CQueryToken& token) = 0;
};

}  // namespace sgapputil
