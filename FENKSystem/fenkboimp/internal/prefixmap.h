#pragma once
// CPrefixMap: the items of a delimited list of a language's character data
// (special case sequences, substitutions, equivalent spellings), kept as a
// tree of their prefixes so that the longest item matching a text is found
// by one walk that stops early. Each prefix node says whether an item ends
// there (and which: the last item entered that ends there) and whether the
// last item to pass through the node ended there (the walk stops after
// such a node).
//
// The tree has one node per distinct prefix, so its size is linear in the
// list's length, whatever the items hold. Read-only after construction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fenk::internal {

// The code that stands for any code ending a character, inside items.
inline constexpr char16_t kWildcardCode = 537;

class CPrefixMap {
 public:
  // The list: its first code is the delimiter, every item follows one
  // delimiter. An empty list gives an empty map.
  explicit CPrefixMap(std::u16string_view list);

  bool IsEmpty() const { return m_items.empty(); }
  bool HasWildcards() const { return m_hasWildcards; }
  // Items by number, empty ones (after two delimiters in a row, or a
  // trailing delimiter) included.
  std::size_t GetItemCount() const { return m_items.size(); }
  std::u16string_view GetItem(std::size_t item) const { return m_items[item]; }

  struct SMatch {
    std::size_t length;  // codes of the text walked, skipped codes included
    std::size_t item;
  };
  // The longest item that matches the text from its start. Attribute and
  // style codes are passed over; with wildcard items, every code for which
  // isCharacterEnd holds also matches the wildcard.
  // Whether some item may match a text that starts with this code, which
  // is not one that matching passes over.
  bool MayMatchFrom(char16_t code, bool isCharacterEnd) const {
    if (IsEmpty()) return false;
    return Child(0, code) != kNone ||
           (m_hasWildcards && Child(0, isCharacterEnd ? kWildcardCode : code) != kNone);
  }
  template <class IsCharacterEnd>
  std::optional<SMatch> FindLongestMatch(std::u16string_view text,
                                         IsCharacterEnd isCharacterEnd) const;

 private:
  struct SNode {
    bool complete = false;
    bool stop = false;
    uint32_t item = 0;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t Child(uint32_t node, char16_t code) const;

  std::vector<std::u16string> m_items;
  std::vector<SNode> m_nodes;  // node 0 is the empty prefix
  std::unordered_map<uint64_t, uint32_t> m_children;
  bool m_hasWildcards = false;
};

// Codes that the matching passes over: style codes and attribute markers.
constexpr bool IsSkippedInMatching(char16_t code) {
  return (code >= 0xFC40 && code <= 0xFC4F) || (code >= 0xFBD2 && code <= 0xFBDA) ||
         code == 0xFB53 || code == 0xFB55 || code == 0xFB56;
}

template <class IsCharacterEnd>
std::optional<CPrefixMap::SMatch> CPrefixMap::FindLongestMatch(
    std::u16string_view text, IsCharacterEnd isCharacterEnd) const {
  std::optional<SMatch> match;
  if (IsEmpty()) return match;
  uint32_t exact = 0;
  uint32_t wild = m_hasWildcards ? 0 : kNone;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t code = text[i];
    if (IsSkippedInMatching(code)) continue;
    if (exact != kNone) exact = Child(exact, code);
    if (wild != kNone) wild = Child(wild, isCharacterEnd(code) ? kWildcardCode : code);
    const uint32_t node = exact != kNone ? exact : wild;
    if (node == kNone) break;
    if (m_nodes[node].complete) match = SMatch{i + 1, m_nodes[node].item};
    if (m_nodes[node].stop) break;
  }
  return match;
}

}  // namespace fenk::internal
