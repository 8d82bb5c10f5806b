/*
 * Gathers the alternative splits of a run into one compact tree of words, ORs and adjacencies, and
 * turns that tree into a search expression or into bytes. AddPath folds in one split at a time:
 * FindCommonEnds finds the words it shares with a split already there, and Factor keeps those once
 * and makes alternatives of the middles. Lists are chains of cells that are relinked in place, so
 * a chain handed to Factor or MergeIntoOr must not be used on its own afterwards. Nodes belong to
 * the tree's blocks until Clear or destruction. Deserialize builds expressions straight from the
 * bytes, without making nodes.
 */
#include "uresearch/wordbreak/wordbreakpathtree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ure/search/isearchcancelledcallback.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/adjacent.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/or.h"
#include "uresearch/term.h"

namespace ure {

namespace {

// The first three values are also written into the low 3 bits of the byte form, so Write and Read
// must agree on them. A cell exists only in memory.
constexpr uint8_t kWordNode = 0;
constexpr uint8_t kOrNode = 1;
constexpr uint8_t kAdjacencyNode = 2;
constexpr uint8_t kCellNode = 3;

constexpr std::size_t kBlockSize = 65536;
// What the byte form has left beside the 3 bits of the kind: a word also gives 2 bits to its word
// kind and keeps 27 of 32, an OR's count has 21 of 24, an adjacency's 13 of 16.
constexpr uint32_t kMaxSerializedWord = (1u << 27) - 1;
constexpr uint32_t kMaxOrChildren = (1u << 21) - 1;
constexpr uint32_t kMaxAdjacencyChildren = (1u << 13) - 1;
// A run has at most a few thousand characters; deeper byte forms are damage.
constexpr int kMaxDeserializeDepth = 4096;
constexpr int kCancelInterval = 100;

}  // namespace

// Plain data with no destructor to run, which lets the tree drop whole blocks at once. The order
// of a list is held by its cells, not by the elements.
struct CWordbreakPathTree::SNode {
  uint8_t kind;
  uint8_t wordKind;
  uint32_t word;
  // An OR's or adjacency's first cell; a cell's element.
  SNode* first;
  // A cell's next cell.
  SNode* next;
};

namespace {

using SNode = CWordbreakPathTree::SNode;

// Gives access by index, which comparing from the back needs. The pointers stay valid while the
// chain itself is relinked.
std::vector<SNode*> Cells(SNode* list) {
  std::vector<SNode*> cells;
  for (SNode* cell = list; cell != nullptr; cell = cell->next) cells.push_back(cell);
  return cells;
}

// Compares content rather than addresses, since each path is made of new nodes. Order counts:
// (1|2) and (2|1) are not equal.
bool Equal(const SNode* a, const SNode* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
  if (a->kind == kWordNode) return a->word == b->word && a->wordKind == b->wordKind;
  const SNode* x = a->first;
  const SNode* y = b->first;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (!Equal(x->first, y->first)) return false;
  }
  return x == nullptr && y == nullptr;
}

// The leading and trailing cells two lists share. The middles left between
// them are never empty on either side unless the lists are the same.
struct SCommonEnds {
  uint32_t prefix = 0;
  uint32_t suffix = 0;
  bool same = false;
};

// For [1 2 3 4] and [1 5 4] the prefix is 1 and the suffix 1, which leaves the middles [2 3] and
// [5].
SCommonEnds FindCommonEnds(const std::vector<SNode*>& a, const std::vector<SNode*>& b) {
  SCommonEnds ends;
  const std::size_t shorter = std::min(a.size(), b.size());
  while (ends.prefix < shorter && Equal(a[ends.prefix]->first, b[ends.prefix]->first)) {
    ++ends.prefix;
  }
  if (a.size() == b.size() && ends.prefix == a.size()) {
    ends.same = true;
    return ends;
  }
  while (ends.prefix + ends.suffix < shorter &&
         Equal(a[a.size() - 1 - ends.suffix]->first, b[b.size() - 1 - ends.suffix]->first)) {
    ++ends.suffix;
  }
  // Splits of one run cover the same characters, so their middles differ
  // on both sides; keep that true for any input, so that Factor always has
  // two middles.
  while (ends.prefix + ends.suffix >= shorter && ends.prefix + ends.suffix > 0) {
    // With [1 2] and [1 5 2], prefix and suffix are both 1 and use up the shorter list. The suffix
    // is given back first, which leaves [2] and [5 2] as middles.
    if (ends.suffix > 0) {
      --ends.suffix;
    } else {
      --ends.prefix;
    }
  }
  return ends;
}

// Lowest byte first, whatever the machine's own byte order; Read puts the bytes together the same
// way.
void PutLe(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Counts the bytes Write will produce: [1 (2|3)] takes 2 + 4 + (3 + 4 + 4) = 17. A single word
// number or child count too large for its field makes the whole tree unserializable.
std::size_t SizeOf(const SNode* node) {
  constexpr std::size_t kNone = CWordbreakPathTree::kNotSerializable;
  if (node->kind == kWordNode) return node->word > kMaxSerializedWord ? kNone : 4;
  std::size_t size = node->kind == kOrNode ? 3 : 2;
  const uint32_t limit = node->kind == kOrNode ? kMaxOrChildren : kMaxAdjacencyChildren;
  uint32_t count = 0;
  for (const SNode* cell = node->first; cell != nullptr; cell = cell->next) {
    if (++count > limit) return kNone;
    const std::size_t child = SizeOf(cell->first);
    if (child == kNone) return kNone;
    size += child;
  }
  return size;
}

// Checks no limits, so SizeOf has to be asked first. Word 5 with word kind 1 is written as 5 * 32
// + 8 = 168, and the header of an OR with three children as 1 + 3 * 8 = 25.
uint8_t* Write(const SNode* node, uint8_t* out) {
  if (node->kind == kWordNode) {
    PutLe(out, node->word * 32 + (uint32_t{node->wordKind} << 3), 4);
    return out + 4;
  }
  uint32_t count = 0;
  for (const SNode* cell = node->first; cell != nullptr; cell = cell->next) ++count;
  const int header = node->kind == kOrNode ? 3 : 2;
  PutLe(out, node->kind + count * 8, header);
  out += header;
  for (const SNode* cell = node->first; cell != nullptr; cell = cell->next) {
    out = Write(cell->first, out);
  }
  return out;
}

TExpressionPointer PlainTerm(IIndexedWordInfoSet& words, uint32_t word) {
  return TExpressionPointer(new CTerm(words.GetOccurrences(word), words.GetWord(word)));
}

TExpressionPointer WordExpression(IIndexedWordInfoSet& words, uint32_t word, uint8_t wordKind) {
  return wordKind == CWordbreakPathTree::kPlainWord ? PlainTerm(words, word)
                                                    : MakeWordTerm(words, word);
}

TExpressionPointer Build(const SNode* node, IIndexedWordInfoSet& words,
                         ISearchCancelledCallback& callback, bool& cancelled) {
  if (node->kind == kWordNode) return WordExpression(words, node->word, node->wordKind);
  // An OR needs to know when it is created whether one of its children is more than a single word,
  // so the cells are walked once beforehand.
  bool splits = false;
  for (const SNode* cell = node->first; cell != nullptr && !splits; cell = cell->next) {
    splits = cell->first->kind != kWordNode;
  }
  TExpressionPointer result(node->kind == kOrNode
                                ? static_cast<IExpression*>(new COr(kParagraphScope, splits))
                                : static_cast<IExpression*>(new CAdjacent()));
  int index = 0;
  for (const SNode* cell = node->first; cell != nullptr; cell = cell->next, ++index) {
    // Index 0 passes this test too, so each list with children asks at least once, and a long one
    // again at every hundredth child.
    if (index % kCancelInterval == 0 && callback.IsCancelled()) {
      cancelled = true;
      return {};
    }
    TExpressionPointer child = Build(cell->first, words, callback, cancelled);
    // A null child ends the whole build, so that a cancelled or failed part does not leave a
    // shorter expression that would match something else.
    if (child == nullptr) return {};
    result->AddExpression(child);
  }
  return result;
}

// Moves position past what it reads; after a null result it may stand anywhere inside the bytes.
// Lengths are checked before each access.
TExpressionPointer Read(const uint8_t*& position, const uint8_t* end, IIndexedWordInfoSet& words,
                        int depth) {
  if (depth > kMaxDeserializeDepth || end - position < 2) return {};
  const uint8_t kind = position[0] & 7;
  if (kind == kWordNode) {
    if (end - position < 4) return {};
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{position[i]} << (8 * i);
    const uint32_t word = value >> 5;
    const uint8_t wordKind = (value >> 3) & 3;
    // A number outside the word list is refused before the list is asked for its occurrences.
    if (word >= words.GetWordCount()) return {};
    position += 4;
    return WordExpression(words, word, wordKind);
  }
  uint32_t count = 0;
  TExpressionPointer result;
  if (kind == kOrNode) {
    if (end - position < 3) return {};
    count = (position[0] | uint32_t{position[1]} << 8 | uint32_t{position[2]} << 16) >> 3;
    position += 3;
    result.Reset(new COr(kParagraphScope));
  } else if (kind == kAdjacencyNode) {
    count = (position[0] | uint32_t{position[1]} << 8) >> 3;
    position += 2;
    result.Reset(new CAdjacent());
  } else {
    return {};
  }
  // The children are held back, because an OR's second argument depends on their kinds and is
  // fixed when the OR is created.
  std::vector<TExpressionPointer> children;
  bool splits = false;
  // The count needs no check of its own: each child takes at least 2 bytes, so a count too large
  // for the data runs into the end and gives null.
  for (uint32_t i = 0; i < count; ++i) {
    // The child's kind has to be looked at before Read moves position past it.
    if (end - position >= 1) splits = splits || (position[0] & 7) != kWordNode;
    TExpressionPointer child = Read(position, end, words, depth + 1);
    if (child == nullptr) return {};
    children.push_back(child);
  }
  // An OR of splits counts each place once, as the tree's own does.
  if (kind == kOrNode && splits) result.Reset(new COr(kParagraphScope, true));
  for (const TExpressionPointer& child : children) result->AddExpression(child);
  return result;
}

// Writes words as their numbers, plain ones with an apostrophe behind them, ORs as (2|3) and
// adjacencies as [2 3].
void Describe(const SNode* node, std::string& out) {
  if (node->kind == kWordNode) {
    out += std::to_string(node->word);
    if (node->wordKind == CWordbreakPathTree::kPlainWord) out += '\'';
    return;
  }
  out += node->kind == kOrNode ? '(' : '[';
  for (const SNode* cell = node->first; cell != nullptr; cell = cell->next) {
    if (cell != node->first) out += node->kind == kOrNode ? '|' : ' ';
    Describe(cell->first, out);
  }
  out += node->kind == kOrNode ? ')' : ']';
}

}  // namespace

// NewNode takes its memory from the last block, so there must be one from the start; Clear keeps
// the first block for the same reason.
CWordbreakPathTree::CWordbreakPathTree(IIndexedWordInfoSet& words) : m_words(words) {
  m_blocks.emplace_back(new std::byte[kBlockSize]);
}

CWordbreakPathTree::~CWordbreakPathTree() = default;

// Every node made before is gone after this, and the next one is placed at the start of the first
// block again.
void CWordbreakPathTree::Clear() {
  m_blocks.resize(1);
  m_used = 0;
  m_nodes = 0;
  m_root = nullptr;
}

// Cuts nodes one after another from the last block; a remainder too small for a node is left
// unused. Nodes that relinking drops from the tree also stay in their block until Clear.
SNode* CWordbreakPathTree::NewNode(uint8_t kind) {
  if (kBlockSize - m_used < sizeof(SNode)) {
    m_blocks.emplace_back(new std::byte[kBlockSize]);
    m_used = 0;
  }
  auto* node = new (m_blocks.back().get() + m_used) SNode{kind, 0, 0, nullptr, nullptr};
  m_used += sizeof(SNode);
  ++m_nodes;
  return node;
}

SNode* CWordbreakPathTree::NewWord(uint32_t word, uint8_t wordKind) {
  SNode* node = NewNode(kWordNode);
  node->word = word;
  node->wordKind = wordKind;
  return node;
}

SNode* CWordbreakPathTree::NewCell(SNode* element, SNode* next) {
  SNode* cell = NewNode(kCellNode);
  cell->first = element;
  cell->next = next;
  return cell;
}

SNode* CWordbreakPathTree::NewList(uint8_t kind, SNode* firstCell) {
  SNode* node = NewNode(kind);
  node->first = firstCell;
  return node;
}

// A choice with no candidates or just one becomes a single word, plain in phrase mode. Two or more
// become an OR of variant words in either mode. The chain is built from the back, which keeps the
// candidates in their order.
SNode* CWordbreakPathTree::Element(const SWordbreakChoice& choice, bool phraseMode) {
  const uint8_t plainKind = phraseMode ? kPlainWord : kVariantWord;
  const uint32_t count = choice.candidates.GetCount();
  if (count == 0) return NewWord(choice.word, plainKind);
  if (count == 1) return NewWord(choice.candidates.GetAt(0), plainKind);
  SNode* head = nullptr;
  for (uint32_t i = count; i-- > 0;)
    head = NewCell(NewWord(choice.candidates.GetAt(i), kVariantWord), head);
  return NewList(kOrNode, head);
}

// Adds a split that consists of one element. A set's words are taken from the choice and added one
// by one, so they join the root's OR instead of forming an OR inside it: root 7 as a variant word
// with the candidates 5, 7 and 9 gives (7|5|9).
void CWordbreakPathTree::AddSingle(SNode* element, const SWordbreakChoice& choice) {
  const bool isSet = element->kind == kOrNode;
  if (m_root == nullptr) {
    m_root = element;
  } else if (m_root->kind == kWordNode) {
    if (!isSet) {
      if (!Equal(element, m_root)) m_root = NewList(kOrNode, NewCell(element, NewCell(m_root)));
      return;
    }
    SNode* head = NewCell(m_root);
    SNode* tail = head;
    for (uint32_t i = 0; i < choice.candidates.GetCount(); ++i) {
      const uint32_t word = choice.candidates.GetAt(i);
      if (word == m_root->word && m_root->wordKind == kVariantWord) continue;
      tail = tail->next = NewCell(NewWord(word, kVariantWord));
    }
    m_root = NewList(kOrNode, head);
  } else if (m_root->kind == kOrNode) {
    if (!isSet) {
      for (SNode* cell = m_root->first; cell != nullptr; cell = cell->next) {
        if (Equal(cell->first, element)) return;
      }
      m_root->first = NewCell(element, m_root->first);
      return;
    }
    SNode* tail = m_root->first;
    while (tail->next != nullptr) tail = tail->next;
    for (uint32_t i = 0; i < choice.candidates.GetCount(); ++i) {
      const uint32_t word = choice.candidates.GetAt(i);
      bool present = false;
      // The search covers the cells appended in this loop as well, so a word is not added twice.
      for (SNode* cell = m_root->first; cell != nullptr && !present; cell = cell->next) {
        present = cell->first->kind == kWordNode && cell->first->word == word &&
                  cell->first->wordKind == kVariantWord;
      }
      if (!present) tail = tail->next = NewCell(NewWord(word, kVariantWord));
    }
  } else {
    // The root is an adjacency here and has nothing to merge with a single element, so the two
    // become alternatives. A set goes in as an OR of its own.
    m_root = NewList(kOrNode, NewCell(element, NewCell(m_root)));
  }
}

// Folds a split of count words into the root; an empty one changes nothing. What happens depends
// on the root's kind and on whether the split holds candidates: a split with candidates is not
// compared with the tree but becomes an alternative of its own.
void CWordbreakPathTree::AddPath(const SWordbreakChoice* choices, uint32_t count, bool phraseMode) {
  if (count == 0) return;
  if (count == 1) {
    AddSingle(Element(choices[0], phraseMode), choices[0]);
    return;
  }
  bool hasSet = false;
  SNode* path = nullptr;
  for (uint32_t i = count; i-- > 0;) {
    hasSet = hasSet || choices[i].candidates.GetCount() > 0;
    path = NewCell(Element(choices[i], phraseMode), path);
  }
  if (m_root == nullptr) {
    m_root = NewList(kAdjacencyNode, path);
  } else if (m_root->kind == kWordNode || (hasSet && m_root->kind == kAdjacencyNode)) {
    m_root = NewList(kOrNode, NewCell(NewList(kAdjacencyNode, path), NewCell(m_root)));
  } else if (m_root->kind == kAdjacencyNode) {
    // Both are plain sequences, so shared ends are kept once: root [1 2 3 4] and path 1 5 4 become
    // [1 ([2 3]|5) 4].
    const SCommonEnds ends = FindCommonEnds(Cells(m_root->first), Cells(path));
    if (ends.same) return;
    if (ends.prefix + ends.suffix == 0) {
      m_root = NewList(kOrNode, NewCell(m_root, NewCell(NewList(kAdjacencyNode, path))));
    } else {
      // Factor may return a different first cell, so its result has to be stored back.
      m_root->first = Factor(m_root->first, path, ends.prefix, ends.suffix);
    }
  } else if (hasSet) {
    m_root->first = NewCell(NewList(kAdjacencyNode, path), m_root->first);
  } else {
    MergeIntoOr(m_root, path);
  }
}

// Looks for the alternative that shares the most leading and trailing words with the path and
// factors the path into that one; on a tie the earlier one wins. A path that is already there as
// it stands is dropped.
void CWordbreakPathTree::MergeIntoOr(SNode* orNode, SNode* path) {
  const std::vector<SNode*> pathCells = Cells(path);
  SNode* best = nullptr;
  SCommonEnds bestEnds;
  for (SNode* cell = orNode->first; cell != nullptr; cell = cell->next) {
    SNode* alternative = cell->first;
    if (alternative->kind != kAdjacencyNode) {
      // A one-word path that is already an alternative adds nothing.
      if (pathCells.size() == 1 && Equal(alternative, path->first)) return;
      continue;
    }
    const SCommonEnds ends = FindCommonEnds(Cells(alternative->first), pathCells);
    if (ends.same) return;
    if (ends.prefix + ends.suffix > bestEnds.prefix + bestEnds.suffix) {
      best = alternative;
      bestEnds = ends;
    }
  }
  if (best != nullptr) {
    best->first = Factor(best->first, path, bestEnds.prefix, bestEnds.suffix);
    return;
  }
  // Nothing is shared, so the path becomes the last alternative. A one-word path, which can come
  // from Factor as a middle, goes in as the bare word.
  SNode* element = pathCells.size() == 1 ? path->first : NewList(kAdjacencyNode, path);
  SNode* tail = orNode->first;
  while (tail->next != nullptr) tail = tail->next;
  tail->next = NewCell(element);
}

// Joins two lists whose first prefix and last suffix elements are equal, and returns the first
// cell of the joined list. Both middles must hold at least one cell, which FindCommonEnds sees to.
// The shared ends are kept from list, and those of other are dropped.
SNode* CWordbreakPathTree::Factor(SNode* list, SNode* other, uint32_t prefix, uint32_t suffix) {
  const std::vector<SNode*> a = Cells(list);
  const std::vector<SNode*> b = Cells(other);
  // The middles [prefix, size - suffix) of both lists, cut out as lists of
  // their own.
  SNode* aMiddle = a[prefix];
  SNode* bMiddle = b[prefix];
  SNode* aEnd = a[a.size() - suffix - 1];
  SNode* bEnd = b[b.size() - suffix - 1];
  // The shared suffix has to be remembered before the chain is cut, or it would be lost.
  SNode* rest = aEnd->next;
  const bool aSingle = aMiddle == aEnd;
  const bool bSingle = bMiddle == bEnd;
  aEnd->next = nullptr;
  bEnd->next = nullptr;
  SNode* middle;
  // The middle is already a set of alternatives, so the new one joins it: [1 (2|3) 4] with 1 5 4
  // becomes [1 (2|3|5) 4], with no OR nested in an OR.
  if (aSingle && aMiddle->first->kind == kOrNode) {
    MergeIntoOr(aMiddle->first, bMiddle);
    middle = aMiddle;
  } else {
    SNode* left = aSingle ? aMiddle->first : NewList(kAdjacencyNode, aMiddle);
    SNode* right = bSingle ? bMiddle->first : NewList(kAdjacencyNode, bMiddle);
    middle = NewCell(NewList(kOrNode, NewCell(left, NewCell(right))));
  }
  middle->next = rest;
  // Without a shared prefix the joined middle is itself the start of the list.
  if (prefix == 0) return middle;
  a[prefix - 1]->next = middle;
  return list;
}

// An empty tree gives null and leaves cancelled untouched, so the caller can tell this from a
// cancelled build.
TExpressionPointer CWordbreakPathTree::MakeExpression(ISearchCancelledCallback& callback,
                                                      bool& cancelled) const {
  if (m_root == nullptr) return {};
  return Build(m_root, m_words, callback, cancelled);
}

// Counts a word once for each place it has in the tree, so shared ends count once: [1 ([2 3]|5) 4]
// has 5 words, while its two splits have 7 together.
std::size_t CWordbreakPathTree::GetWordCount() const {
  std::size_t words = 0;
  std::vector<const SNode*> pending;
  if (m_root != nullptr) pending.push_back(m_root);
  while (!pending.empty()) {
    const SNode* node = pending.back();
    pending.pop_back();
    if (node->kind == kWordNode) {
      ++words;
      continue;
    }
    for (const SNode* cell = node->first; cell != nullptr; cell = cell->next) {
      pending.push_back(cell->first);
    }
  }
  return words;
}

std::size_t CWordbreakPathTree::GetSerializedSize() const {
  return m_root == nullptr ? 0 : SizeOf(m_root);
}

// out must have room for GetSerializedSize() bytes, and that size must be asked first, as it is
// what reveals a tree that does not fit the byte form.
void CWordbreakPathTree::Serialize(uint8_t* out) const {
  if (m_root != nullptr) Write(m_root, out);
}

// Leaves position behind the tree it read, so that the caller can tell whether bytes are left
// over.
TExpressionPointer CWordbreakPathTree::Deserialize(const uint8_t*& position, const uint8_t* end,
                                                   IIndexedWordInfoSet& words) {
  return Read(position, end, words, 0);
}

std::string CWordbreakPathTree::Describe() const {
  std::string out;
  if (m_root != nullptr) ure::Describe(m_root, out);
  return out;
}

}  // namespace ure
