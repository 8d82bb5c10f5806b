/*
 * Builds the bytes of a whole dictionary file in two halves, a packed code table and a bit stream.
 * The code table is laid out as bytes, nibble-interleaved, then wrapped in literal operations, and
 * an encoder built from the same levels supplies the bits for the text in the stream. Sorting the
 * levels has to come before building that encoder, because a symbol's bits depend on its place in
 * its level. Entries and contexts go to separate bit writers, since entries refer to contexts by
 * bit position, and are joined once both are complete.
 */
#include "fenkunit/collationdictionarywriter.h"

#include <algorithm>
#include <map>
#include <set>

#include "sgutil/text/hashbytes.h"

namespace fenkunit {

using codecwriters::CBitWriter;

namespace {

// Low byte first; bits above the sixteenth are dropped, so callers can pass wider counts directly.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

std::vector<uint8_t> BytesOf(const CBitWriter& bits) {
  const std::string bytes = bits.GetBytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The sort is stable, so symbols of equal length keep the order the caller gave them, and with it
// their bit patterns.
void SortByLength(std::vector<SCodeTableLevel>& levels) {
  for (SCodeTableLevel& level : levels) {
    std::stable_sort(level.symbols.begin(), level.symbols.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
  }
}

}  // namespace

// One level of 8 bits with three one-code symbols gives 08 00 for the width and its terminator, 03
// 00 for the symbol count, 03 00 for the group of length 1, then three codes: 12 bytes in all. The
// caller's levels stay sorted afterwards, which the encoder relies on.
std::vector<uint8_t> MakeCodeTableData(std::vector<SCodeTableLevel>& levels) {
  SortByLength(levels);
  std::vector<uint8_t> out;
  for (const SCodeTableLevel& level : levels) out.push_back(static_cast<uint8_t>(level.width));
  out.push_back(0);
  // The widths are single bytes and everything after them is 16-bit, so an odd prefix is padded to
  // keep the words on even offsets.
  if (out.size() % 2 != 0) out.push_back(0);
  for (const SCodeTableLevel& level : levels)
    PutU16(out, static_cast<uint32_t>(level.symbols.size()));
  for (const SCodeTableLevel& level : levels) {
    std::size_t longest = 0;
    for (const auto& symbol : level.symbols) longest = std::max(longest, symbol.size());
    // Lengths without symbols still get a zero count, because the position of a count is what
    // tells its length. A level with symbols of lengths 1 and 3 writes three counts, the middle
    // one 0.
    for (std::size_t l = 1; l <= longest; ++l) {
      PutU16(out,
             static_cast<uint32_t>(std::count_if(level.symbols.begin(), level.symbols.end(),
                                                 [l](const auto& s) { return s.size() == l; })));
    }
  }
  for (const SCodeTableLevel& level : levels) {
    for (const auto& symbol : level.symbols) {
      for (char16_t code : symbol) PutU16(out, code);
    }
  }
  return out;
}

// Spreads the nibbles of each group of four bytes over four planes of q bytes. The group 12 34 56
// 78 gives 37 in the first plane, 48 in the second, 26 in the third and 15 in the fourth. The one
// to three bytes after the last whole group keep their place: of 10 bytes, q is 2 and the last two
// stay as copied.
std::vector<uint8_t> InterleaveCodeTable(std::span<const uint8_t> data) {
  std::vector<uint8_t> out(data.begin(), data.end());
  const std::size_t q = data.size() / 4;
  for (std::size_t i = 0; i < q; ++i) {
    const uint8_t b0 = data[4 * i], b1 = data[4 * i + 1], b2 = data[4 * i + 2],
                  b3 = data[4 * i + 3];
    out[i] = static_cast<uint8_t>((b1 & 0xF0) | (b3 >> 4));
    out[q + i] = static_cast<uint8_t>(((b1 & 0x0F) << 4) | (b3 & 0x0F));
    out[2 * q + i] = static_cast<uint8_t>(((b0 & 0x0F) << 4) | (b2 & 0x0F));
    out[3 * q + i] = static_cast<uint8_t>((b0 & 0xF0) | (b2 >> 4));
  }
  return out;
}

// The operations go to a writer of their own because the header in front of them states their
// length in bits, which is known only at the end.
std::vector<uint8_t> PackCodeTable(std::span<const uint8_t> data, unsigned selector) {
  const std::vector<uint8_t> bytes = InterleaveCodeTable(data);
  // Literal runs: operation 5 (1 byte), 14 (3-18), 123 (19-82), 253 (83-2130).
  CBitWriter ops;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // The cap of 2130 is the longest run the 11-bit field can state: 2130 - 83 = 2047. Each field
    // holds the run less its range's minimum, so a run of 100 is written as 253 and then 17.
    const std::size_t run = std::min<std::size_t>(bytes.size() - i, 2130);
    if (run >= 83) {
      ops.Write(253, 8);
      ops.Write(run - 83, 11);
    } else if (run >= 19) {
      ops.Write(123, 7);
      ops.Write(run - 19, 6);
    } else if (run >= 3) {
      ops.Write(14, 5);
      ops.Write(run - 3, 4);
    } else {
      ops.Write(5, 4);
    }
    // The shortest operation carries one byte, so a rest of two bytes takes two passes of the
    // loop.
    const std::size_t take = run >= 3 ? run : 1;
    for (std::size_t k = 0; k < take; ++k) ops.Write(bytes[i + k], 8);
    i += take;
  }
  // Both length fields share this width, so the selector must leave room for the bit count, which
  // is the larger of the two. Selector 3 gives 10 bits, and 15 stands apart with 24.
  const unsigned width = selector == 15 ? 24 : selector + 7;
  CBitWriter header;
  header.Write(0, 32);
  header.Write(selector, 4);
  header.Write(ops.GetBitCount(), width);
  header.Write(bytes.size(), width);
  header.Append(ops);
  return BytesOf(header);
}

// Level widths 1 and 2 with one symbol in the first show the scheme. Level one has patterns 0 and
// 1; its symbol takes 0 with 1 bit, and 1 stays open. Level two then offers 1, 3, 5 and 7 with 3
// bits each, all having the open pattern in their lowest bit.
CCodeTableEncoder::CCodeTableEncoder(const std::vector<SCodeTableLevel>& levels) {
  // Level k's bit patterns in ascending order: the first n_k are its
  // symbols, the rest are extended by the next level's bits.
  std::vector<uint64_t> reaching = {0};
  unsigned below = 0;
  for (const SCodeTableLevel& level : levels) {
    std::vector<uint64_t> patterns;
    for (uint64_t j = 0; j < (uint64_t{1} << level.width); ++j) {
      // New bits go above those already read, and the outer loop runs over the new bits, so the
      // patterns come out in ascending order without a sort.
      for (uint64_t r : reaching) patterns.push_back(r + (j << below));
    }
    below += level.width;
    for (std::size_t s = 0; s < level.symbols.size(); ++s) {
      symbols_.push_back({level.symbols[s], patterns[s], below});
    }
    reaching.assign(patterns.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(level.symbols.size(), patterns.size())),
                    patterns.end());
  }
}

void CCodeTableEncoder::EncodeSymbol(std::size_t index, CBitWriter& out) const {
  out.Write(symbols_[index].pattern, symbols_[index].width);
}

// On failure the symbols matched so far have already been written to the output. Between equal
// symbols the earliest wins, since a later one must be strictly longer to replace it.
bool CCodeTableEncoder::Encode(std::u16string_view codes, CBitWriter& out) const {
  while (!codes.empty()) {
    std::size_t best = symbols_.size();
    for (std::size_t s = 0; s < symbols_.size(); ++s) {
      const auto& symbol = symbols_[s].codes;
      if (codes.starts_with(symbol) &&
          (best == symbols_.size() || symbol.size() > symbols_[best].codes.size())) {
        best = s;
      }
    }
    if (best == symbols_.size()) return false;
    EncodeSymbol(best, out);
    codes.remove_prefix(symbols_[best].codes.size());
  }
  return true;
}

namespace {

// A trie of context strings, children in code order, written depth first
// as the reader walks it.
struct STrieNode {
  // Set where a context string ends; the node can still have children when that string is the
  // start of a longer one.
  bool terminal = false;
  std::map<char16_t, STrieNode> children;
};

// Holds references only, so the dictionary and the code encoder must outlive it.
class CDictionaryEncoder {
 public:
  CDictionaryEncoder(const SDictionary& dictionary, const CCodeTableEncoder& codes)
      : d_(dictionary), codes_(codes) {}

  // Context codes are written one at a time, so each needs a symbol of exactly that one code;
  // longer symbols cannot match here.
  void Node(char16_t code, CBitWriter& out) const { codes_.Encode(std::u16string(1, code), out); }

  // For the strings "a" and "ab" the list reads 1, a, 1 0, 1, b, 1 1, 1 and the closing 1. A node
  // where no string ends needs no bits between its code and its children, because it always has
  // some.
  void Siblings(const std::map<char16_t, STrieNode>& nodes, CBitWriter& out) const {
    bool first = true;
    for (const auto& [code, node] : nodes) {
      if (!first) out.Write(0, 1);  // from ascending: another sibling
      first = false;
      out.Write(node.terminal ? 1 : 0, 1);
      Node(code, out);
      if (node.terminal && node.children.empty()) {
        out.Write(3, 2);  // "1", "1": ascending
        continue;
      }
      if (node.terminal) out.Write(1, 2);  // "1", "0": down to the children
      Siblings(node.children, out);
      out.Write(1, 1);  // up to this node's depth
    }
  }

  // Strings with a common start share nodes and duplicates collapse into one, so the order of the
  // input does not affect the output. An empty list leaves just the closing bit.
  void ContextList(const std::vector<ContextString>& strings, CBitWriter& out) const {
    STrieNode root;
    for (const auto& string : strings) {
      STrieNode* node = &root;
      for (char16_t code : string) node = &node->children[code];
      node->terminal = true;
    }
    Siblings(root.children, out);
    out.Write(1, 1);  // the list ends
  }

  // Writes a list: 1 for an empty one, else 0, the items each followed by
  // 0 (another follows) or 1 (the end).
  template <typename T, typename F>
  void List(const std::vector<T>& items, CBitWriter& out, F&& write) const {
    if (items.empty()) {
      out.Write(1, 1);
      return;
    }
    out.Write(0, 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
      write(items[i]);
      out.Write(i + 1 == items.size() ? 1 : 0, 1);
    }
  }

  std::vector<uint8_t> BitStream() const {
    CBitWriter contexts;
    // Yields the list's bit position within the context section rather than within the file, which
    // is why the contexts can be written before their final place is known.
    auto context = [&](const std::vector<ContextString>& strings) {
      const uint64_t position = contexts.GetBitCount();
      ContextList(strings, contexts);
      return position;
    };
    // Entry lists by bucket.
    std::map<uint32_t, std::vector<const SEntry*>> buckets;
    for (const SEntry& entry : d_.entries) {
      std::vector<uint8_t> bytes;
      for (char16_t code : entry.key) PutU16(bytes, code);
      // The hash runs over the key's codes as little-endian byte pairs. Taking at least 1 as
      // divisor lets a dictionary with a bucket count of 0 still be written, with all entries in
      // one bucket.
      buckets[sgutil::HashBytes(bytes.data(), bytes.size()) % std::max<uint32_t>(d_.bucketCount, 1)]
          .push_back(&entry);
    }
    CBitWriter entries;
    std::map<uint32_t, uint64_t> starts;
    for (const auto& [bucket, list] : buckets) {
      // The first list begins at bit 0 and is recorded as 1, which leaves 0 free to mean a bucket
      // without entries.
      starts[bucket] = entries.GetBitCount() + 1;
      List(list, entries, [&](const SEntry* entry) {
        entries.Write(entry->key.size(), d_.keyWidth);
        codes_.Encode(entry->key, entries);
        List(entry->variants, entries, [&](const SVariant& variant) {
          entries.Write(variant.codes.size(), d_.countWidth);
          codes_.Encode(variant.codes, entries);
          List(variant.attributes, entries, [&](const SAttribute& attribute) {
            // Bit 0 announces a left context and bit 1 a right one, so an attribute with only a
            // right context writes 2 and one position.
            entries.Write((attribute.hasLeft ? 1 : 0) | (attribute.hasRight ? 2 : 0), 2);
            if (attribute.hasLeft) entries.Write(context(attribute.left), d_.contextWidth);
            if (attribute.hasRight) entries.Write(context(attribute.right), d_.contextWidth);
          });
        });
      });
    }
    uint32_t longest = d_.longestKey;
    if (longest == 0) {
      for (const SEntry& entry : d_.entries)
        longest = std::max<uint32_t>(longest, static_cast<uint32_t>(entry.key.size()));
    }
    CBitWriter stream;
    // Only whole bytes are written: a range of 0x800 to 0x80F takes two, and code 0x809 sets bit 1
    // of the second.
    const uint32_t bitmapBytes = (uint32_t{d_.highest} - d_.lowest + 1) / 8;
    std::vector<uint8_t> bitmap(bitmapBytes);
    for (char16_t code : d_.marked) {
      // A code below the lowest one wraps to a huge bit number, so the size check below drops it
      // along with codes past the end.
      const uint32_t bit = static_cast<uint32_t>(code - d_.lowest);
      if (bit / 8 < bitmap.size()) bitmap[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    }
    for (uint8_t byte : bitmap) stream.Write(byte, 8);
    stream.Write(0, 32);
    stream.Write(d_.bucketCount, 32);
    // The contexts follow the entries directly, so this length also locates them.
    stream.Write(entries.GetBitCount(), 32);
    stream.Write(0, 32);
    stream.Write(d_.bucketWidth, 5);
    stream.Write(d_.keyWidth, 5);
    stream.Write(d_.countWidth, 5);
    stream.Write(d_.contextWidth, 5);
    stream.Write(longest, d_.keyWidth);
    stream.Write(0, d_.countWidth);
    // A bucket width of 0 leaves the whole array out.
    for (uint32_t b = 0; d_.bucketWidth != 0 && b < d_.bucketCount; ++b) {
      const auto found = starts.find(b);
      stream.Write(found == starts.end() ? 0 : found->second, d_.bucketWidth);
    }
    stream.Append(entries);
    stream.Append(contexts);
    return BytesOf(stream);
  }

 private:
  const SDictionary& d_;
  const CCodeTableEncoder& codes_;
};

}  // namespace

// Takes the dictionary by value because it may fill in the code table and then sorts its symbols.
std::vector<uint8_t> WriteCollationDictionary(SDictionary dictionary) {
  if (dictionary.codeTable.empty()) {
    // The set yields codes in ascending order, so the default table numbers them that way: for a,
    // b and c the 8-bit patterns are 0, 1 and 2.
    std::set<char16_t> used;
    for (const SEntry& entry : dictionary.entries) {
      used.insert(entry.key.begin(), entry.key.end());
      for (const SVariant& variant : entry.variants) {
        used.insert(variant.codes.begin(), variant.codes.end());
        for (const SAttribute& attribute : variant.attributes) {
          for (const auto& s : attribute.left) used.insert(s.begin(), s.end());
          for (const auto& s : attribute.right) used.insert(s.begin(), s.end());
        }
      }
    }
    SCodeTableLevel level{8, {}};
    for (char16_t code : used) level.symbols.emplace_back(1, code);
    dictionary.codeTable.push_back(level);
  }
  const std::vector<uint8_t> table = PackCodeTable(MakeCodeTableData(dictionary.codeTable));
  // Must follow MakeCodeTableData, which has just put the symbols in the order their patterns are
  // given out in.
  const CCodeTableEncoder codes(dictionary.codeTable);
  const std::vector<uint8_t> stream = CDictionaryEncoder(dictionary, codes).BitStream();
  std::vector<uint8_t> out;
  // The 18 bytes are the fixed header, two 32-bit fields and five 16-bit ones, so the total
  // includes this size field itself.
  PutU32(out, static_cast<uint32_t>(18 + table.size() + stream.size()));
  PutU16(out, dictionary.version);
  PutU16(out, dictionary.reserved);
  PutU16(out, 0);
  PutU16(out, dictionary.lowest);
  PutU16(out, dictionary.highest);
  PutU32(out, static_cast<uint32_t>(table.size()));
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

}  // namespace fenkunit
