/*
 * Builds a trie from a keyword table, one node per code unit, and walks it along a text to find
 * the longest keyword there.
 */
#include "sgutil/regex/regexkeywordtrie.h"

namespace sgutil {

template <class C>
TRegExKeywordTrie<C>::TRegExKeywordTrie(const Keyword* table, size_t count) : m_root(new Node()) {
  for (size_t entry = 0; entry < count; ++entry) {
    Node* node = m_root.Get();
    for (const char* unit = table[entry].text; *unit != '\0'; ++unit) {
      if (node->children == nullptr) node->children.Reset(new Children());
      TMngPointer<Node>& child = (*node->children)[static_cast<C>(*unit)];
      if (child == nullptr) child.Reset(new Node());
      node = child.Get();
    }
    node->code = table[entry].code;
  }
}

template <class C>
int32_t TRegExKeywordTrie<C>::Lookup(const C* text, uint32_t available, uint32_t& consumed) const {
  int32_t code = 0;
  consumed = 0;
  const Node* node = m_root.Get();
  for (uint32_t depth = 0; depth < available && node->children != nullptr; ++depth) {
    auto child = node->children->find(text[depth]);
    if (child == node->children->end()) break;
    node = child->second.Get();
    // Keep walking after a hit, since a longer keyword may follow. With keywords "(" and "(?:",
    // the text "(?x" records "(" with consumed 1, passes "?", stops at "x" and still returns "(".
    if (node->code != 0) {
      code = node->code;
      consumed = depth + 1;
    }
  }
  return code;
}

template class TRegExKeywordTrie<char>;
template class TRegExKeywordTrie<char16_t>;

}  // namespace sgutil
