#pragma once
// Keyword recognition of the regular-expression tokenizer: a trie over the
// code units of a table of keywords, answering the longest keyword that is a
// prefix of a text. Immutable once built.

#include <cstddef>
#include <cstdint>
#include <map>

#include "sgutil/core/mngpointer.h"

namespace sgutil {

template <class C>
class TRegExKeywordTrie {
 public:
  // A keyword table entry: the token code and the keyword, in ASCII.
  struct Keyword {
    int32_t code;
    const char* text;
  };

  TRegExKeywordTrie(const Keyword* table, size_t count);

  // The code of the longest keyword that text[0, available) begins with, and
  // its length in consumed; 0 (and consumed 0) when none does.
  int32_t Lookup(const C* text, uint32_t available, uint32_t& consumed) const;

 private:
  struct Node;
  using Children = std::map<C, TMngPointer<Node>>;
  struct Node {
    int32_t code = 0;
    TMngPointer<Children> children;  // made with the first child
  };

  TMngPointer<Node> m_root;
};

extern template class TRegExKeywordTrie<char>;
extern template class TRegExKeywordTrie<char16_t>;

}  // namespace sgutil
