/*
 * Compresses UTF-16 text with a dictionary of strings, each given a prefix-free bit code. The
 * CMtec3Dictionary constructor hands out codes group by group, one code width to a group, and
 * builds a trie of the strings; EncodeBits walks that trie for the longest match at each place.
 * Blob writes the dictionary out. FitTo makes one for a given text: it picks strings, counts their
 * use with a provisional dictionary and turns Huffman code lengths into groups. m_strings and
 * m_codes share one index, the symbol number.
 */
#include "codecwriters/mtec3encoder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <stdexcept>
#include <unordered_map>

#include "codecwriters/codeditem.h"
#include "codecwriters/nibbleencoder.h"

namespace codecwriters {

namespace {

constexpr uint32_t kMarkerLength = 12;
constexpr uint32_t kLongestCode = 25;
constexpr size_t kMaxGroups = 24;
constexpr size_t kLongestString = 32;

void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// Code lengths of a Huffman code over the weights, none above limit: while
// the code is too deep the weights are halved (none below 1) and the code
// built again.
std::vector<uint32_t> CodeLengths(std::vector<uint64_t> weights, uint32_t limit) {
  const size_t count = weights.size();
  if (count == 0) return {};
  // A lone symbol would be the root with depth 0, and a code needs at least one bit.
  if (count == 1) return {1};
  for (;;) {
    std::vector<int64_t> parent(2 * count, -1);
    using Entry = std::pair<uint64_t, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (size_t i = 0; i < count; ++i) queue.emplace(weights[i], i);
    size_t next = count;
    while (queue.size() > 1) {
      const Entry a = queue.top();
      queue.pop();
      const Entry b = queue.top();
      queue.pop();
      parent[a.second] = static_cast<int64_t>(next);
      parent[b.second] = static_cast<int64_t>(next);
      queue.emplace(a.first + b.first, next++);
    }
    std::vector<uint32_t> depth(next, 0);
    // A joined node is numbered after both its children, so going down from the root, the last
    // node, finds each parent's depth already set.
    for (size_t node = next - 1; node-- > 0;) {
      depth[node] = depth[static_cast<size_t>(parent[node])] + 1;
    }
    std::vector<uint32_t> lengths(depth.begin(), depth.begin() + static_cast<ptrdiff_t>(count));
    if (*std::max_element(lengths.begin(), lengths.end()) <= limit) return lengths;
    // Flatter weights give a flatter tree: 1, 1, 2, 4 yields the lengths 3, 3, 2, 1, and under a
    // limit of 2 the halved 1, 1, 1, 2 yields 2 for each. The limit must leave room for all
    // symbols, as the loop ends only when a tree fits.
    for (uint64_t& weight : weights) weight = std::max<uint64_t>(1, weight / 2);
  }
}

}  // namespace

std::string Mtec3Blob(const SMtec3BlobFields& fields) {
  std::string blob(fields.increments.begin(), fields.increments.end());
  // The zero ends the increments, which is why none may be 0; the padding then starts the 16-bit
  // values at an even offset. Two increments need it, three do not.
  blob.push_back('\0');
  if (blob.size() % 2 != 0) blob.push_back('\0');
  for (const uint16_t count : fields.counts) Put16(blob, count);
  for (const uint16_t value : fields.runValues) Put16(blob, value);
  blob += Utf16Bytes(fields.strings);
  return blob;
}

std::string Mtec3Context(std::string_view blob) {
  return CodecNumberBytes(2000) + NibbleContext(blob);
}

std::string Utf16Bytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) Put16(bytes, unit);
  return bytes;
}

CMtec3Dictionary::CMtec3Dictionary(std::vector<uint8_t> increments,
                                   const std::vector<std::vector<std::u16string>>& groups)
    : m_increments(std::move(increments)) {
  if (m_increments.size() != groups.size() || groups.size() > kMaxGroups) {
    throw std::invalid_argument("one increment per group, at most 24 groups");
  }
  // Codes of one width, in the order in which they are handed out: the
  // unassigned ones of the narrower width first, then each of them with 1,
  // 2, ... added above the old width.
  std::vector<uint32_t> unassigned;
  uint32_t width = 0;
  bool marker = false;
  for (size_t g = 0; g < groups.size(); ++g) {
    const uint32_t increment = m_increments[g];
    if (increment == 0) throw std::invalid_argument("increments are not 0");
    // Group widths must stop at exactly 12 before they go on bit by bit: 10, 12, 13 passes, while
    // 10, 13 throws.
    if (width == kMarkerLength) marker = true;
    if (marker && increment != 1) throw std::invalid_argument("past 12 bits, increments are 1");
    if (!marker && width + increment > kMarkerLength) {
      throw std::invalid_argument("codes longer than 12 bits need a group of exactly 12");
    }
    if (width == 0) {
      unassigned.resize(size_t{1} << increment);
      for (uint32_t code = 0; code < unassigned.size(); ++code) unassigned[code] = code;
    } else {
      const size_t oldCount = unassigned.size();
      for (uint32_t j = 1; j < (1u << increment); ++j) {
        // The new bits go above the old code and codes are written lowest bit first, so each
        // longer code begins with a shorter one that no symbol took. With increments 1, 1 and
        // groups of one and two strings, the first string gets 0, which leaves 1; the others get 1
        // and 3. Written out these are "0", "10" and "11".
        for (size_t i = 0; i < oldCount; ++i) unassigned.push_back(unassigned[i] + (j << width));
      }
    }
    width += increment;

    std::vector<std::u16string> strings = groups[g];
    // Blob stores only how many strings each length has, so a group's strings must stand by
    // length. The stable sort keeps the given order among equals, and FitTo repeats it.
    std::stable_sort(strings.begin(), strings.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    if (strings.size() > unassigned.size()) {
      throw std::invalid_argument("a group has more symbols than codes are left");
    }
    if (!strings.empty() && width > kLongestCode) {
      throw std::invalid_argument("codes are at most 25 bits long");
    }
    for (size_t i = 0; i < strings.size(); ++i) {
      if (strings[i].empty() || strings[i].size() > kLongestString) {
        throw std::invalid_argument("a symbol's string holds 1 to 32 code units");
      }
      m_strings.push_back(strings[i]);
      m_codes.push_back({unassigned[i], width});
    }
    unassigned.erase(unassigned.begin(),
                     unassigned.begin() + static_cast<ptrdiff_t>(strings.size()));
    m_counts.push_back(static_cast<uint16_t>(strings.size()));
  }

  m_trie.emplace_back();
  for (size_t symbol = 0; symbol < m_strings.size(); ++symbol) {
    int32_t node = 0;
    for (const char16_t unit : m_strings[symbol]) {
      int32_t child = Child(node, unit);
      if (child < 0) {
        child = static_cast<int32_t>(m_trie.size());
        auto& children = m_trie[static_cast<size_t>(node)].children;
        children.insert(
            std::upper_bound(children.begin(), children.end(), std::make_pair(unit, int32_t{-1})),
            {unit, child});
        // Must follow the insertion: growing m_trie may move its nodes and leave the children
        // reference dangling.
        m_trie.emplace_back();
      }
      node = child;
    }
    // The first of equal strings wins.
    if (m_trie[static_cast<size_t>(node)].symbol < 0) {
      m_trie[static_cast<size_t>(node)].symbol = static_cast<int32_t>(symbol);
    }
  }
}

int32_t CMtec3Dictionary::Child(int32_t node, char16_t unit) const {
  const auto& children = m_trie[static_cast<size_t>(node)].children;
  const auto found =
      std::lower_bound(children.begin(), children.end(), std::make_pair(unit, 0),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  return found != children.end() && found->first == unit ? found->second : -1;
}

std::string CMtec3Dictionary::Blob() const {
  SMtec3BlobFields fields;
  fields.increments = m_increments;
  fields.counts = m_counts;
  size_t symbol = 0;
  for (const uint16_t count : m_counts) {
    std::vector<uint16_t> perLength;
    for (size_t i = 0; i < count; ++i, ++symbol) {
      const size_t length = m_strings[symbol].size();
      // A group of two 1-unit strings and one 3-unit string gives the run values 2, 0, 1; an empty
      // group gives none.
      if (perLength.size() < length) perLength.resize(length, 0);
      ++perLength[length - 1];
      fields.strings += m_strings[symbol];
    }
    fields.runValues.insert(fields.runValues.end(), perLength.begin(), perLength.end());
  }
  return Mtec3Blob(fields);
}

CBitWriter CMtec3Dictionary::EncodeBits(std::u16string_view text) const {
  CBitWriter out;
  size_t position = 0;
  while (position < text.size()) {
    int32_t node = 0;
    int32_t symbol = -1;
    size_t length = 0;
    for (size_t i = position; i < text.size(); ++i) {
      node = Child(node, text[i]);
      if (node < 0) break;
      // Walks on past a match in case a longer string follows: with "a", "ab" and "abcd", the text
      // "abce" leads as far as "abc" and falls back to "ab".
      if (m_trie[static_cast<size_t>(node)].symbol >= 0) {
        symbol = m_trie[static_cast<size_t>(node)].symbol;
        length = i - position + 1;
      }
    }
    if (symbol < 0) throw std::invalid_argument("a code unit of the text has no symbol");
    const SMtec3Code& code = m_codes[static_cast<size_t>(symbol)];
    out.Write(code.value, code.length);
    position += length;
  }
  return out;
}

std::string CMtec3Dictionary::Encode(std::u16string_view text) const {
  return MakeCodedItem(EncodeBits(text), uint64_t{text.size()} * 2);
}

CMtec3Dictionary CMtec3Dictionary::FitTo(std::u16string_view text, size_t maxWords) {
  std::map<char16_t, uint64_t> units;
  // Each code unit of the text becomes a symbol of its own, so a parse of this text always finds a
  // match.
  for (const char16_t unit : text) ++units[unit];

  std::unordered_map<std::u16string_view, uint64_t> words;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && text[end] != u' ') ++end;
    if (end < text.size()) ++end;  // the space after the word
    if (end - start >= 2 && end - start <= kLongestString) ++words[text.substr(start, end - start)];
    start = end;
  }
  std::vector<std::pair<uint64_t, std::u16string_view>> ranked;
  for (const auto& [word, count] : words) {
    // Each use of a word saves its length less one symbols: "the " with its space, used 10 times,
    // scores 30.
    if (count >= 2) ranked.emplace_back(count * (word.size() - 1), word);
  }
  // Equal scores are ordered by the word itself, so the result does not hang on the hash map's
  // order.
  std::sort(ranked.begin(), ranked.end(), std::greater<>());
  if (ranked.size() > maxWords) ranked.resize(maxWords);

  std::vector<std::u16string> strings;
  for (const auto& entry : units) strings.emplace_back(1, entry.first);
  for (const auto& entry : ranked) strings.emplace_back(entry.second);

  // Weigh the symbols by a parse with a provisional dictionary whose codes do
  // not matter yet: all symbols in one group that has room for them.
  uint32_t bits = 1;
  while ((size_t{1} << bits) < strings.size()) ++bits;
  std::vector<uint64_t> weights(strings.size(), 1);
  if (!strings.empty()) {
    std::vector<uint8_t> flatIncrements;
    std::vector<std::vector<std::u16string>> flatGroups;
    if (bits <= kMarkerLength) {
      flatIncrements = {static_cast<uint8_t>(bits)};
      flatGroups = {strings};
    } else {
      // 5000 strings need 13 bits: an empty group of width 12, then one increment of 1 whose group
      // takes them all. The constructor demands the stop at 12.
      flatIncrements = {static_cast<uint8_t>(kMarkerLength)};
      flatGroups = {{}};
      for (uint32_t width = kMarkerLength; width < bits; ++width) {
        flatIncrements.push_back(1);
        flatGroups.emplace_back();
      }
      flatGroups.back() = strings;
    }
    const CMtec3Dictionary flat(flatIncrements, flatGroups);
    // The provisional dictionary numbers the symbols in the same order: all
    // lie in one group, ordered by length, and the units come first.
    std::vector<size_t> order(strings.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return strings[a].size() < strings[b].size(); });
    std::vector<uint64_t> counts(strings.size(), 0);
    for (size_t position = 0; position < text.size();) {
      int32_t node = 0;
      int32_t symbol = -1;
      size_t length = 0;
      for (size_t i = position; i < text.size(); ++i) {
        node = flat.Child(node, text[i]);
        if (node < 0) break;
        if (flat.m_trie[static_cast<size_t>(node)].symbol >= 0) {
          symbol = flat.m_trie[static_cast<size_t>(node)].symbol;
          length = i - position + 1;
        }
      }
      ++counts[static_cast<size_t>(symbol)];
      position += length;
    }
    // Symbol i of the provisional dictionary is strings[order[i]]. Unused strings keep weight 1,
    // since they still get a code.
    for (size_t i = 0; i < order.size(); ++i) weights[order[i]] = std::max<uint64_t>(1, counts[i]);
  }

  // Each length makes one group, so a limit of 24 stays within the 24 groups the constructor
  // takes. An empty text gives no lengths and a dictionary without groups.
  const std::vector<uint32_t> lengths = CodeLengths(weights, 24);
  uint32_t longest = 0;
  for (const uint32_t length : lengths) longest = std::max(longest, length);
  std::vector<bool> used(longest + 1, false);
  for (const uint32_t length : lengths) used[length] = true;
  if (longest > kMarkerLength) {
    // Each length from 12 up needs a group, even an empty one, to satisfy the constructor.
    for (uint32_t length = kMarkerLength; length <= longest; ++length) used[length] = true;
  }
  std::vector<uint8_t> increments;
  std::vector<std::vector<std::u16string>> groups;
  std::vector<uint32_t> groupOf(longest + 1, 0);
  uint32_t previous = 0;
  for (uint32_t length = 1; length <= longest; ++length) {
    if (!used[length]) continue;
    groupOf[length] = static_cast<uint32_t>(groups.size());
    increments.push_back(static_cast<uint8_t>(length - previous));
    groups.emplace_back();
    previous = length;
  }
  // Huffman lengths leave enough unassigned codes for each following group, so the constructor
  // does not run out.
  for (size_t i = 0; i < strings.size(); ++i) groups[groupOf[lengths[i]]].push_back(strings[i]);
  return CMtec3Dictionary(std::move(increments), groups);
}

}  // namespace codecwriters
