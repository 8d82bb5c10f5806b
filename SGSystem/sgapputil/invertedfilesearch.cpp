#include "sgapputil/invertedfilesearch.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

  // Appends the verses (relative numbers); false when they do not ascend,
  // as the lists are intersected by halving.
  bool Verses(std::vector<uint32_t>& out) const {
    for (uint32_t i = 1; i < count; ++i) {
      if (Verse(i - 1) >= Verse(i)) return false;
    }
    out.reserve(out.size() + count);
    for (uint32_t i = 0; i < count; ++i) out.push_back(Verse(i));
    return true;
  }

  // Appends the word's places in one verse (relative number).
  bool Places(uint32_t relative, std::vector<CInvertedFileSearch::CPosition>& out) const {
    uint32_t low = 0, high = count;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (Verse(middle) < relative) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (low == count || Verse(low) != relative) return false;
    const uint32_t occurrences = ReadU32(counts + 4 * low);
    const uint32_t word0 = ReadU32(words + 4 * low);
    if (occurrences <= 1) {
      out.push_back({word0, 1});
      return true;
    }
    // Each distance takes a byte at least.
    if (word0 > positionsSize || occurrences > positionsSize - word0) return false;
    const size_t first = out.size();
    out.reserve(first + occurrences);
    uint64_t sum = 0;
    uint32_t at = word0;
    for (uint32_t i = 0; i < occurrences; ++i) {
      const std::optional<uint32_t> distance = ReadVarint(positions, positionsSize, at);
      sum += distance.value_or(0);
      if (!distance || sum > std::numeric_limits<uint32_t>::max()) {
        out.resize(first);
        return false;
      }
      out.push_back({static_cast<uint32_t>(sum), 1});
    }
    return true;
  }
};

class CInvertedFileSearch::CImpl {
 public:
  CImpl(const void* data, uint32_t size) : m_data(static_cast<const uint8_t*>(data)) {
    if (data == nullptr || size < kHeaderSize) ThrowBadPostings("file too short", 0, size);
    m_base = ReadU32(m_data);
    m_wordCount = ReadU32(m_data + 8);
    m_trie = std::make_unique<sgutil::CMemoryDoubleArray>(m_data + kHeaderSize, size - kHeaderSize);
    const uint32_t trieSize = m_trie->GetStoredSize();
    if (trieSize > size - kHeaderSize)
      ThrowBadPostings("vocabulary past the end", kHeaderSize, trieSize);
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

  std::optional<CWordPostings> Find(const std::string& word) const {
    CWordPostings postings;
    if (!Find(word, postings)) return std::nullopt;
    return postings;
  }

  // The vocabulary words that begin the word at `from`, as (value, length),
  // in the trie's order.
  void Prefixes(const std::string& word, size_t from,
                std::vector<sgutil::IDoubleArray::Match>& matches) const {
    matches.clear();
    m_trie->AllMatches(word.data() + from, static_cast<uint32_t>(word.size() - from), matches);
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

std::vector<CInvertedFileSearch::CPosition> CInvertedFileSearch::CPositionPool::Take() {
  if (m_spare.empty()) return {};
  std::vector<CPosition> list = std::move(m_spare.back());
  m_spare.pop_back();
  return list;
}

void CInvertedFileSearch::CPositionPool::Give(std::vector<CPosition>&& list) {
  list.clear();
  m_spare.push_back(std::move(list));
}

namespace {

using Node = CInvertedFileSearch::IBoolExpNode;
using NodePointer = CInvertedFileSearch::NodePointer;
using Position = CInvertedFileSearch::CPosition;
using Pool = CInvertedFileSearch::CPositionPool;

// A word; its postings are found once, when the tree is made.
class CBoolExpWord : public Node {
 public:
  CBoolExpWord(std::string word, std::optional<CWordPostings> postings, uint32_t base)
      : m_word(std::move(word)), m_postings(postings), m_base(base) {}
  uint32_t GetChildCount() const override { return 0; }
  NodePointer GetChild(uint32_t /*index*/) const override { return {}; }
  bool Evaluate(const CInvertedFileSearch& /*search*/, Pool& /*pool*/,
                std::vector<uint32_t>& verses) const override {
    return m_postings && m_postings->Verses(verses);
  }
  std::string GetText() const override { return m_word; }
  bool GetPositions(Pool& /*pool*/, uint32_t verse,
                    std::vector<Position>& positions) const override {
    // Unsigned: a verse the base carried past 32 bits comes back as it was.
    return m_postings && m_postings->Places(verse - m_base, positions);
  }

 private:
  std::string m_word;
  std::optional<CWordPostings> m_postings;
  uint32_t m_base;
};

class CBoolExpList : public Node {
 public:
  explicit CBoolExpList(std::vector<NodePointer> children) : m_children(std::move(children)) {}
  uint32_t GetChildCount() const override { return static_cast<uint32_t>(m_children.size()); }
  NodePointer GetChild(uint32_t index) const override { return m_children.at(index); }
  std::string GetText() const override { return {}; }

 protected:
  const std::vector<NodePointer>& Children() const { return m_children; }

 private:
  std::vector<NodePointer> m_children;
};

// Every child in one verse.
class CBoolExpAnd : public CBoolExpList {
 public:
  using CBoolExpList::CBoolExpList;

  bool Evaluate(const CInvertedFileSearch& search, Pool& pool,
                std::vector<uint32_t>& verses) const override {
    // Without children there is no shortest list to start from: no verses.
    if (Children().empty()) return false;
    std::vector<std::vector<uint32_t>> lists(Children().size());
    for (size_t i = 0; i < Children().size(); ++i) {
      if (!Children()[i]->Evaluate(search, pool, lists[i])) return false;
    }
    const size_t shortest = static_cast<size_t>(
        std::min_element(lists.begin(), lists.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); }) -
        lists.begin());
    std::vector<uint32_t> result;
    for (uint32_t verse : lists[shortest]) {
      bool everywhere = true;
      for (size_t i = 0; i < lists.size() && everywhere; ++i) {
        everywhere = i == shortest || std::binary_search(lists[i].begin(), lists[i].end(), verse);
      }
      if (everywhere) result.push_back(verse);
    }
    const bool answer = ApplyCondition(search, pool, result);
    verses.insert(verses.end(), result.begin(), result.end());
    return answer;
  }

  bool GetPositions(Pool& /*pool*/, uint32_t /*verse*/,
                    std::vector<Position>& /*positions*/) const override {
    SG_THROW(sgutil::CNotSupportedException, u"CBoolExpAnd::GetPositions");
  }

  virtual bool ApplyCondition(const CInvertedFileSearch& /*search*/, Pool& /*pool*/,
                              std::vector<uint32_t>& /*verses*/) const {
    return true;
  }
};

// An AND whose children must also stand in a certain way within a verse.
class CBoolExpAndWithCondition : public CBoolExpAnd {
 public:
  using CBoolExpAnd::CBoolExpAnd;

  bool ApplyCondition(const CInvertedFileSearch& search, Pool& pool,
                      std::vector<uint32_t>& verses) const override {
    if (IsUnconditional()) return true;
    const uint32_t base = search.GetBase();
    std::vector<std::vector<Position>> lists;
    size_t kept = 0;
    for (uint32_t verse : verses) {
      // A child whose places cannot be had leaves the verse in: its words
      // are there.
      const bool stays = !Gather(pool, verse + base, lists) || TestCondition(lists);
      for (std::vector<Position>& list : lists) pool.Give(std::move(list));
      lists.clear();
      if (stays) verses[kept++] = verse;
    }
    verses.resize(kept);
    return !verses.empty();
  }

  bool GetPositions(Pool& pool, uint32_t verse, std::vector<Position>& positions) const override {
    std::vector<std::vector<Position>> lists;
    const bool found = Gather(pool, verse, lists) && Match(lists, &positions);
    for (std::vector<Position>& list : lists) pool.Give(std::move(list));
    return found;
  }

  virtual bool TestCondition(const std::vector<std::vector<Position>>& lists) const {
    return Match(lists, nullptr);
  }
  virtual bool IsUnconditional() const = 0;

 protected:
  // Whether the children's places satisfy the node; appends the node's own
  // places when asked for them.
  virtual bool Match(const std::vector<std::vector<Position>>& lists,
                     std::vector<Position>* positions) const = 0;

 private:
  // The children's places in one verse; false when one of them has none.
  bool Gather(Pool& pool, uint32_t verse, std::vector<std::vector<Position>>& lists) const {
    bool all = !Children().empty();
    for (const NodePointer& child : Children()) {
      lists.push_back(pool.Take());
      if (!child->GetPositions(pool, verse, lists.back()) || lists.back().empty()) all = false;
      if (!all) break;
    }
    return all;
  }
};

// A phrase: child k stands k words after the first.
class CBoolExpAdjacent : public CBoolExpAndWithCondition {
 public:
  using CBoolExpAndWithCondition::CBoolExpAndWithCondition;

  bool IsUnconditional() const override { return false; }

 protected:
  bool Match(const std::vector<std::vector<Position>>& lists,
             std::vector<Position>* positions) const override {
    // The fewest places first: each of them is one candidate start.
    std::vector<size_t> order(lists.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lists[a].size() < lists[b].size(); });
    const size_t s = order[0];
    std::vector<size_t> cursors(lists.size(), 0);
    bool any = false;
    for (const Position& place : lists[s]) {
      // A place too early for its child to have a phrase start before it.
      if (place.position < s) continue;
      const uint64_t start = place.position - s;
      bool all = true;
      for (size_t i = 1; i < order.size() && all; ++i) {
        const size_t k = order[i];
        const uint64_t expected = start + k;
        const std::vector<Position>& list = lists[k];
        size_t& cursor = cursors[k];
        while (cursor < list.size() && list[cursor].position < expected) ++cursor;
        if (cursor == list.size()) return any;
        all = list[cursor].position == expected;
        if (all) ++cursor;
      }
      if (!all) continue;
      any = true;
      if (positions == nullptr) return true;
      positions->push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(lists.size())});
    }
    return any;
  }
};

// Every child within chains of places no more than the distance apart.
class CBoolExpNear : public CBoolExpAndWithCondition {
 public:
  CBoolExpNear(std::vector<NodePointer> children, int32_t distance)
      : CBoolExpAndWithCondition(std::move(children)), m_distance(distance) {}

  bool IsUnconditional() const override { return m_distance == -1; }

 protected:
  bool Match(const std::vector<std::vector<Position>>& lists,
             std::vector<Position>* positions) const override {
    // The children's places are merged as they are walked (on a tie the
    // earlier child first); a chain's places are appended as it grows and
    // taken back when it ends without a place of every child.
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    struct Cursor {
      size_t next = 0;
      size_t chain = kNone;  // the last chain that holds a place of the child
    };
    std::vector<Cursor> cursors(lists.size());
    const uint64_t limit =
        m_distance < 0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(m_distance);
    size_t chain = 0;
    size_t children = 0;
    size_t chainStart = positions == nullptr ? 0 : positions->size();
    bool started = false;
    uint32_t previous = 0;
    bool any = false;
    while (true) {
      size_t best = kNone;
      for (size_t k = 0; k < lists.size(); ++k) {
        if (cursors[k].next < lists[k].size() &&
            (best == kNone ||
             lists[k][cursors[k].next].position < lists[best][cursors[best].next].position)) {
          best = k;
        }
      }
      // Places out of order (damaged postings) break the chain too.
      if (started && (best == kNone || lists[best][cursors[best].next].position < previous ||
                      lists[best][cursors[best].next].position - previous > limit)) {
        if (children == lists.size()) {
          any = true;
          if (positions == nullptr) return true;
          chainStart = positions->size();
        } else if (positions != nullptr) {
          positions->resize(chainStart);
        }
        ++chain;
        children = 0;
      }
      if (best == kNone) break;
      const Position& place = lists[best][cursors[best].next++];
      if (cursors[best].chain != chain) {
        cursors[best].chain = chain;
        ++children;
      }
      if (positions != nullptr) positions->push_back(place);
      previous = place.position;
      started = true;
    }
    return any;
  }

 private:
  int32_t m_distance;
};

// Any child.
class CBoolExpOr : public CBoolExpList {
 public:
  using CBoolExpList::CBoolExpList;

  bool Evaluate(const CInvertedFileSearch& search, Pool& pool,
                std::vector<uint32_t>& verses) const override {
    std::vector<uint32_t> all;
    for (const NodePointer& child : Children()) {
      std::vector<uint32_t> list;
      if (child->Evaluate(search, pool, list)) all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    verses.insert(verses.end(), all.begin(), all.end());
    return !all.empty();
  }

  bool GetPositions(Pool& pool, uint32_t verse, std::vector<Position>& positions) const override {
    std::vector<Position> all = pool.Take();
    for (const NodePointer& child : Children()) {
      const size_t before = all.size();
      if (!child->GetPositions(pool, verse, all)) all.resize(before);
    }
    // One entry a position, the longest of those there.
    std::stable_sort(all.begin(), all.end(),
                     [](const Position& a, const Position& b) { return a.position < b.position; });
    const bool found = !all.empty();
    for (size_t i = 0; i < all.size();) {
      Position merged = all[i];
      for (++i; i < all.size() && all[i].position == merged.position; ++i) {
        merged.length = std::max(merged.length, all[i].length);
      }
      positions.push_back(merged);
    }
    pool.Give(std::move(all));
    return found;
  }
};

template <typename T, typename... Args>
NodePointer MakeNode(Args&&... args) {
  return NodePointer(static_cast<Node*>(new T(std::forward<Args>(args)...)));
}

bool IsSegmentable(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

class CInvertedFileSearch::CParser {
 public:
  explicit CParser(const CInvertedFileSearch& search) : m_search(search) {}

  bool ParseTerm(IQueryTokenizer& tokenizer, bool segment, NodePointer& term) const {
    CQueryToken token;
    if (!tokenizer.NextToken(token)) return false;
    if (token.kind != CQueryToken::kQuote) {
      std::vector<NodePointer> ways;
      if (segment && IsSegmentable(token.text)) ways = Segment(token.text);
      if (ways.empty()) ways.push_back(MakeWord(token.text));
      // The other words the token stands for, those the vocabulary holds.
      for (const std::string& word : token.alternatives) {
        if (m_search.m_impl->Find(word)) ways.push_back(MakeWord(word));
      }
      term = ways.size() == 1 ? ways.front() : MakeNode<CBoolExpOr>(std::move(ways));
      return true;
    }
    std::vector<NodePointer> words;
    while (tokenizer.NextToken(token)) {
      if (token.kind == CQueryToken::kQuote) {
        term = MakeNode<CBoolExpAdjacent>(std::move(words));
        return true;
      }
      words.push_back(MakeWord(token.text));
    }
    return false;
  }

  // The ways to write the word as vocabulary words, in the order of a depth
  // first walk that takes the prefixes at each place in the trie's order;
  // a way of one piece is a word, of several a phrase. The ways grow
  // exponentially with the word's length, so at most kMaxSegmentWays ways
  // of at most kMaxSegmentPieces pieces are kept. The fewest pieces that
  // finish the word from each place are counted first, and the walk never
  // takes a step after which the word cannot be finished within the bound:
  // every step it takes leads to a way, so the work stays linear in the
  // ways kept.
  std::vector<NodePointer> Segment(const std::string& word) const {
    constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();
    const size_t length = word.size();
    std::vector<std::vector<uint32_t>> steps(length + 1);
    std::vector<uint32_t> fewest(length + 1, kNever);
    fewest[length] = 0;
    std::vector<sgutil::IDoubleArray::Match> matches;
    for (size_t from = length; from-- > 0;) {
      m_search.m_impl->Prefixes(word, from, matches);
      for (const auto& [value, size] : matches) {
        if (size == 0 || size > length - from || fewest[from + size] >= kMaxSegmentPieces) continue;
        steps[from].push_back(size);
        fewest[from] = std::min(fewest[from], fewest[from + size] + 1);
      }
    }
    std::vector<NodePointer> ways;
    if (fewest[0] > kMaxSegmentPieces) return ways;
    // The walk: per piece, the place it starts at and the next step to try.
    struct Level {
      size_t from;
      size_t step;
    };
    std::vector<Level> path{{0, 0}};
    while (!path.empty() && ways.size() < kMaxSegmentWays) {
      Level& level = path.back();
      if (level.from == length) {
        std::vector<NodePointer> pieces;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
          pieces.push_back(MakeWord(word.substr(path[i].from, path[i + 1].from - path[i].from)));
        }
        ways.push_back(pieces.size() == 1 ? pieces.front()
                                          : MakeNode<CBoolExpAdjacent>(std::move(pieces)));
        path.pop_back();
        continue;
      }
      // The pieces taken so far, this one included, and those still needed.
      const size_t taken = path.size();
      const std::vector<uint32_t>& choices = steps[level.from];
      while (level.step < choices.size() &&
             taken + fewest[level.from + choices[level.step]] > kMaxSegmentPieces) {
        ++level.step;
      }
      if (level.step == choices.size()) {
        path.pop_back();
        continue;
      }
      const size_t next = level.from + choices[level.step++];
      path.push_back({next, 0});
    }
    return ways;
  }

 private:
  NodePointer MakeWord(std::string word) const {
    for (char& byte : word) {
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    std::optional<CWordPostings> postings = m_search.m_impl->Find(word);
    return MakeNode<CBoolExpWord>(std::move(word), postings, m_search.m_impl->Base());
  }

  const CInvertedFileSearch& m_search;
};

CInvertedFileSearch::CInvertedFileSearch(const void* data, uint32_t size)
    : m_impl(std::make_unique<CImpl>(data, size)) {}

CInvertedFileSearch::~CInvertedFileSearch() = default;

bool CInvertedFileSearch::Parse(IQueryTokenizer& tokenizer, bool segment, int32_t distance,
                                NodePointer& root) const {
  // Terms nest to the right: a, b, c give NEAR(a, NEAR(b, c)). They are
  // folded from the last one so that a long query takes no deep recursion.
  const CParser parser(*this);
  std::vector<NodePointer> terms;
  NodePointer term;
  while (parser.ParseTerm(tokenizer, segment, term)) {
    // Evaluating and releasing the tree recurse once per term.
    if (terms.size() == kMaxTerms) return false;
    terms.push_back(term);
  }
  if (terms.empty()) return false;
  NodePointer rest = terms.back();
  for (size_t i = terms.size() - 1; i-- > 0;) {
    rest = MakeNode<CBoolExpNear>(std::vector<NodePointer>{terms[i], rest}, distance);
  }
  root = rest;
  return true;
}

bool CInvertedFileSearch::Evaluate(const NodePointer& root, std::vector<uint32_t>& verses) const {
  verses.clear();
  if (root.Get() == nullptr) return false;
  CPositionPool pool;
  std::vector<uint32_t> relative;
  root->Evaluate(*this, pool, relative);
  const uint32_t base = m_impl->Base();
  for (uint32_t verse : relative) {
    // A number the base would carry past 32 bits names no verse.
    if (verse <= std::numeric_limits<uint32_t>::max() - base) verses.push_back(verse + base);
  }
  return !verses.empty();
}

uint32_t CInvertedFileSearch::GetBase() const { return m_impl->Base(); }

bool CInvertedFileSearch::GetWordVerses(const std::string& word,
                                        std::vector<uint32_t>& verses) const {
  const std::optional<CWordPostings> postings = m_impl->Find(word);
  return postings && postings->Verses(verses);
}

bool CInvertedFileSearch::GetWordPositions(uint32_t verse, const std::string& word,
                                           std::vector<CPosition>& positions) const {
  const std::optional<CWordPostings> postings = m_impl->Find(word);
  return postings && postings->Places(verse - m_impl->Base(), positions);
}

}  // namespace sgapputil
