/*
 * Splits a delimited list into items and enters each into a prefix tree held in a node vector and
 * one shared edge map. The constructor does all the building; Child then follows single edges for
 * the header's matching code.
 */
#include "fenkboimp/internal/prefixmap.h"

namespace fenk::internal {

namespace {

// The node fills the bits from 16 up and the code the low 16, so no two pairs share a key: node 1
// with code 0x41 gives 0x10041.
uint64_t EdgeKey(uint32_t node, char16_t code) { return (uint64_t{node} << 16) | code; }

}  // namespace

CPrefixMap::CPrefixMap(std::u16string_view list) {
  if (list.empty()) return;
  const char16_t delimiter = list.front();
  for (std::size_t start = 1;;) {
    const std::size_t end = list.find(delimiter, start);
    m_items.emplace_back(list.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  m_nodes.emplace_back();
  for (std::size_t item = 0; item < m_items.size(); ++item) {
    const std::u16string& codes = m_items[item];
    if (codes.empty()) continue;
    uint32_t node = 0;
    for (const char16_t code : codes) {
      if (code == kWildcardCode) m_hasWildcards = true;
      // The size read here, before the node is appended, is exactly the index the new node gets.
      const auto [edge, added] =
          m_children.try_emplace(EdgeKey(node, code), static_cast<uint32_t>(m_nodes.size()));
      if (added) m_nodes.emplace_back();
      node = edge->second;
      // An item passing through does not stop the walk here.
      m_nodes[node].stop = false;
    }
    m_nodes[node].complete = true;
    m_nodes[node].stop = true;
    m_nodes[node].item = static_cast<uint32_t>(item);
  }
}

uint32_t CPrefixMap::Child(uint32_t node, char16_t code) const {
  const auto found = m_children.find(EdgeKey(node, code));
  return found == m_children.end() ? kNone : found->second;
}

}  // namespace fenk::internal
