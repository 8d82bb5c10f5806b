#include "sgapputil/invertedfilesearch.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "sgapputil/iquerytokenizer.h"
#include "sgutil/core/exception.h"
#include "sgutil/doublearray/memorydoublearray.h"

namespace sgapputil {

namespace {

constexpr uint32_t kHeaderSize = 12;

uint32_t ReadU32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

[[noreturn]] void ThrowBadPostings(const char* what, uint32_t offset, uint32_t value) {
  const std::string text = std::string("Bad postings file: ") + what + " at offset " +
                           std::to_string(offset) + ", value " + std::to_string(value);
  SG_THROW(sgutil::CFormatException, std::u16string(text.begin(), text.end()));
}

// A varint of the file: seven bits a byte, least significant first; a byte
// with bit 7 clear is followed by more, the last one has bit 7 set. At most
// five bytes, and the value fits 32 bits.
std::optional<uint32_t> ReadVarint(const uint8_t* bytes, uint32_t size, uint32_t& at) {
  uint32_t value = 0;
  for (uint32_t index = 0; index < 5; ++index) {
    if (at >= size) return std::nullopt;
    const uint8_t byte = bytes[at++];
    const uint32_t group = byte & 0x7F;
    if (index == 4 && group > 0x0F) return std::nullopt;
    value |= group << (7 * index);
    if (byte & 0x80) return value;
  }
  return std::nullopt;
}

}  // namespace

// One word's postings, checked to lie inside the posting area.
struct CWordPostings {
  uint32_t count = 0;
  const uint8_t* verses = nullptr;
  const uint8_t* counts = nullptr;
  const uint8_t* words = nullptr;
  const uint8_t* positions = nullptr;
  uint32_t positionsSize = 0;

  uint32_t Verse(uint32_t i) const { return ReadU32(verses + 4 * i); }
};

class CInvertedFileSearch::CImpl {
 public:
  CImpl(const void* data, uint32_t size) : m_data(static_cast<const uint8_t*>(data)) {
    if (data == nullptr || size < kHeaderSize) ThrowBadPostings("file too short", 0, size);
    m_base = ReadU32(m_data);
    m_wordCount = ReadU32(m_data + 8);
    m_trie = std::make_unique<sgutil::CMemoryDoubleArray>(m_data + kHeaderSize, size - kHeaderSize);
    const uint32_t trieSize = m_trie->GetStoredSize();
    if (trieSize > size - kHeaderSize) ThrowBadPostings("vocabulary past the end", kHeaderSize, trieSize);
    m_ends = m_data + kHeaderSize + trieSize;
    const uint32_t left = size - kHeaderSize - trieSize;
    if (m_wordCount > left / 4) ThrowBadPostings("word count past the end", 8, m_wordCount);
    m_area = m_ends + 4 * m_wordCount;
    m_areaSize = left - 4 * m_wordCount;
  }

  uint32_t Base() const { return m_base; }

  bool Find(const std::string& word, CWordPostings& postings) const {
    uint32_t value = 0;
    if (word.size() > std::numeric_limits<uint32_t>::max() ||
        !m_trie->Find(word.data(), static_cast<uint32_t>(word.size()), value) ||
        value >= m_wordCount) {
      return false;
    }
    const uint32_t start = value == 0 ? 0 : ReadU32(m_ends + 4 * (value - 1));
    const uint32_t end = ReadU32(m_ends + 4 * value);
    if (start > end || end > m_areaSize) return false;
    uint32_t at = start;
    const std::optional<uint32_t> count = ReadVarint(m_area, end, at);
    if (!count || *count > (end - at) / 12) return false;
    postings.count = *count;
    postings.verses = m_area + at;
    postings.counts = postings.verses + 4 * *count;
    postings.words = postings.counts + 4 * *count;
    postings.positions = postings.words + 4 * *count;
    postings.positionsSize = end - at - 12 * *count;
    return true;
  }

  bool Positions(uint32_t verse, const std::string& word, std::vector<CPosition>& out) const {
    CWordPostings postings;
    if (!Find(word, postings)) return false;
    uint32_t low = 0, high = postings.count;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (postings.Verse(middle) < verse) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (low == postings.count || postings.Verse(low) != verse) return false;
    const uint32_t count = ReadU32(postings.counts + 4 * low);
    const uint32_t word0 = ReadU32(postings.words + 4 * low);
    if (count <= 1) {
      out.push_back({word0, 1});
      return true;
    }
    // Each distance takes a byte at least.
    if (word0 > postings.positionsSize || count > postings.positionsSize - word0) return false;
    std::vector<CPosition> found;
    found.reserve(count);
    uint64_t sum = 0;
    uint32_t at = word0;
    for (uint32_t i = 0; i < count; ++i) {
      const std::optional<uint32_t> distance = ReadVarint(postings.positions, postings.positionsSize, at);
      if (!distance) return false;
      sum += *distance;
      if (sum > std::numeric_limits<uint32_t>::max()) return false;
      found.push_back({static_cast<uint32_t>(sum), 1});
    }
    out.insert(out.end(), found.begin(), found.end());
    return true;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_base = 0;
  uint32_t m_wordCount = 0;
  std::unique_ptr<sgutil::CMemoryDoubleArray> m_trie;
  const uint8_t* m_ends = nullptr;
  const uint8_t* m_area = nullptr;
  uint32_t m_areaSize = 0;
};

namespace {

using Node = CInvertedFileSearch::IBoolExpNode;
using NodePointer = CInvertedFileSearch::NodePointer;
using Position = CInvertedFileSearch::CPosition;

class CBoolExpWord : public Node {
 public:
  explicit CBoolExpWord(std::string word) : m_word(std::move(word)) {
    for (char& byte : m_word) {
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
  }
  bool Evaluate(const CInvertedFileSearch& search, std::vector<uint32_t>& verses) const override {
    return search.GetWordVerses(m_word, verses);
  }
  bool GetPositions(const CInvertedFileSearch& search, uint32_t verse,
                    std::vector<Position>& positions) const override;

 private:
  std::string m_word;
};

// All children in one verse; a condition may narrow the verses further.
class CBoolExpAnd : public Node {
 public:
  explicit CBoolExpAnd(std::vector<NodePointer> children) : m_children(std::move(children)) {}

  bool Evaluate(const CInvertedFileSearch& search, std::vector<uint32_t>& verses) const override {
    if (m_children.empty()) return false;
    std::vector<std::vector<uint32_t>> lists(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i) {
      if (!m_children[i]->Evaluate(search, lists[i])) return false;
    }
    const size_t shortest = static_cast<size_t>(
        std::min_element(lists.begin(), lists.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); }) -
        lists.begin());
    std::vector<uint32_t> result;
    for (uint32_t verse : lists[shortest]) {
      bool everywhere = true;
      for (size_t i = 0; i < lists.size() && everywhere; ++i) {
        everywhere = std::binary_search(lists[i].begin(), lists[i].end(), verse);
      }
      if (everywhere && (IsUnconditional() || Holds(search, verse))) result.push_back(verse);
    }
    verses.insert(verses.end(), result.begin(), result.end());
    return !result.empty();
  }

  bool GetPositions(const CInvertedFileSearch& search, uint32_t verse,
                    std::vector<Position>& positions) const override {
    std::vector<std::vector<Position>> lists;
    if (!Gather(search, verse, lists)) return false;
    return Matches(lists, &positions);
  }

 protected:
  virtual bool IsUnconditional() const = 0;
  // Whether the children's places in one verse satisfy the node; appends the
  // node's own places when asked for them.
  virtual bool Matches(const std::vector<std::vector<Position>>& lists,
                       std::vector<Position>* positions) const = 0;

  const std::vector<NodePointer>& Children() const { return m_children; }

 private:
  bool Gather(const CInvertedFileSearch& search, uint32_t verse,
              std::vector<std::vector<Position>>& lists) const {
    lists.assign(m_children.size(), {});
    for (size_t i = 0; i < m_children.size(); ++i) {
      if (!m_children[i]->GetPositions(search, verse, lists[i]) || lists[i].empty()) return false;
    }
    return true;
  }
  // A verse whose places cannot all be read stays: the words are in it.
  bool Holds(const CInvertedFileSearch& search, uint32_t verse) const {
    std::vector<std::vector<Position>> lists;
    return !Gather(search, verse, lists) || Matches(lists, nullptr);
  }

  std::vector<NodePointer> m_children;
};

// A phrase: child k stands k words after the first.
class CBoolExpAdjacent : public CBoolExpAnd {
 public:
  using CBoolExpAnd::CBoolExpAnd;

 protected:
  // A phrase of one word is that word wherever it stands.
  bool IsUnconditional() const override { return Children().size() <= 1; }
  bool Matches(const std::vector<std::vector<Position>>& lists,
               std::vector<Position>* positions) const override {
    bool any = false;
    for (const Position& first : lists[0]) {
      bool all = true;
      for (size_t k = 1; k < lists.size() && all; ++k) {
        const uint64_t expected = uint64_t(first.position) + k;
        all = std::any_of(lists[k].begin(), lists[k].end(),
                          [&](const Position& p) { return p.position == expected; });
      }
      if (!all) continue;
      any = true;
      if (positions == nullptr) return true;
      positions->push_back({first.position, static_cast<uint32_t>(lists.size())});
    }
    return any;
  }
};

// All children within chains of places no more than the distance apart.
class CBoolExpNear : public CBoolExpAnd {
 public:
  CBoolExpNear(std::vector<NodePointer> children, int32_t distance)
      : CBoolExpAnd(std::move(children)), m_distance(distance) {}

 protected:
  bool IsUnconditional() const override { return m_distance == -1; }
  bool Matches(const std::vector<std::vector<Position>>& lists,
               std::vector<Position>* positions) const override {
    struct Entry {
      Position place;
      size_t child;
    };
    std::vector<Entry> merged;
    for (size_t child = 0; child < lists.size(); ++child) {
      for (const Position& place : lists[child]) merged.push_back({place, child});
    }
    std::stable_sort(merged.begin(), merged.end(), [](const Entry& a, const Entry& b) {
      return a.place.position < b.place.position;
    });
    const uint64_t limit = m_distance < 0 ? std::numeric_limits<uint64_t>::max()
                                          : static_cast<uint64_t>(m_distance);
    bool any = false;
    size_t chainStart = 0;
    for (size_t i = 0; i <= merged.size(); ++i) {
      const bool ends = i == merged.size() ||
                        (i > chainStart && uint64_t(merged[i].place.position) -
                                                   merged[i - 1].place.position >
                                               limit);
      if (!ends) continue;
      std::vector<bool> seen(lists.size(), false);
      for (size_t j = chainStart; j < i; ++j) seen[merged[j].child] = true;
      if (std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }) && i > chainStart) {
        any = true;
        if (positions == nullptr) return true;
        for (size_t j = chainStart; j < i; ++j) positions->push_back(merged[j].place);
      }
      chainStart = i;
    }
    return any;
  }

 private:
  int32_t m_distance;
};

bool ParseTerm(IQueryTokenizer& tokenizer, NodePointer& term) {
  CQueryToken token;
  if (!tokenizer.NextToken(token)) return false;
  if (token.kind != CQueryToken::kQuote) {
    term = NodePointer(static_cast<Node*>(new CBoolExpWord(token.text)));
    return true;
  }
  std::vector<NodePointer> words;
  while (tokenizer.NextToken(token)) {
    if (token.kind == CQueryToken::kQuote) {
      term = NodePointer(static_cast<Node*>(new CBoolExpAdjacent(std::move(words))));
      return true;
    }
    words.push_back(NodePointer(static_cast<Node*>(new CBoolExpWord(token.text))));
  }
  return false;
}

}  // namespace

bool CBoolExpWord::GetPositions(const CInvertedFileSearch& search, uint32_t verse,
                                std::vector<Position>& positions) const {
  return search.GetWordPositions(verse, m_word, positions);
}

CInvertedFileSearch::CInvertedFileSearch(const void* data, uint32_t size)
    : m_impl(std::make_unique<CImpl>(data, size)) {}

CInvertedFileSearch::~CInvertedFileSearch() = default;

bool CInvertedFileSearch::Parse(IQueryTokenizer& tokenizer, bool /*expand*/, int32_t distance,
                                NodePointer& root) const {
  // Terms nest to the right: a, b, c give NEAR(a, NEAR(b, c)). A term that
  // fails to parse ends the query; the terms before it stand.
  std::vector<NodePointer> terms;
  NodePointer term;
  while (ParseTerm(tokenizer, term)) terms.push_back(term);
  if (terms.empty()) return false;
  NodePointer rest = terms.back();
  for (size_t i = terms.size() - 1; i-- > 0;) {
    rest = NodePointer(static_cast<Node*>(new CBoolExpNear({terms[i], rest}, distance)));
  }
  root = rest;
  return true;
}

bool CInvertedFileSearch::Evaluate(const NodePointer& root, std::vector<uint32_t>& verses) const {
  verses.clear();
  if (root.Get() == nullptr) return false;
  std::vector<uint32_t> relative;
  root->Evaluate(*this, relative);
  const uint32_t base = m_impl->Base();
  for (uint32_t verse : relative) {
    // A number the base would carry past 32 bits names no verse.
    if (verse <= std::numeric_limits<uint32_t>::max() - base) verses.push_back(verse + base);
  }
  return !verses.empty();
}

bool CInvertedFileSearch::GetWordVerses(const std::string& word,
                                        std::vector<uint32_t>& verses) const {
  CWordPostings postings;
  if (!m_impl->Find(word, postings)) return false;
  // The lists are intersected by halving: an out-of-order one is damaged.
  // (A place lookup in such a list merely misses.)
  for (uint32_t i = 1; i < postings.count; ++i) {
    if (postings.Verse(i - 1) >= postings.Verse(i)) return false;
  }
  for (uint32_t i = 0; i < postings.count; ++i) verses.push_back(postings.Verse(i));
  return true;
}

bool CInvertedFileSearch::GetWordPositions(uint32_t verse, const std::string& word,
                                           std::vector<CPosition>& positions) const {
  return m_impl->Positions(verse, word, positions);
}

}  // namespace sgapputil
