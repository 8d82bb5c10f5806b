#pragma once
// CWordbreakPathTree: the splits of one run of query characters into
// indexed words, merged into one tree of word, OR and adjacency nodes. A
// split (a path of word choices) that shares its first or last words with
// a split already in the tree shares those nodes, so the expression made
// from the tree holds each shared word once and an OR only where splits
// differ: A B C D and A X Y D become A, OR (B C, X Y), D.
//
// Nodes are cut from 64 KiB blocks and released together by Clear (which
// keeps one block) or the destructor. The tree also writes itself into a
// compact byte form (the phrase cache keeps runs in it) and reads it back:
//   word       4 bytes: number × 32, bits 3-4 the word kind (0 or 3)
//   OR         3 bytes: 1 + child count × 8, then the children
//   adjacency  2 bytes: 2 + child count × 8, then the children
// little-endian, in prefix order. Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uresearch/iexpression.h"
#include "uresearch/wordbreak/wordbreakchoice.h"

namespace ure {

class IIndexedWordInfoSet;
class ISearchCancelledCallback;

class CWordbreakPathTree {
 public:
  // A word of this kind becomes the word's term with its equivalent
  // variations; a plain word (phrase mode) the word's term alone.
  static constexpr uint8_t kVariantWord = 0;
  static constexpr uint8_t kPlainWord = 3;
  // GetSerializedSize of a tree that has no byte form: a word number of
  // 2^27 or more, or a list longer than its header can count.
  static constexpr std::size_t kNotSerializable = SIZE_MAX;

  struct SNode;

  // The word list gives the words' terms; not owned.
  explicit CWordbreakPathTree(IIndexedWordInfoSet& words);
  ~CWordbreakPathTree();
  CWordbreakPathTree(const CWordbreakPathTree&) = delete;
  CWordbreakPathTree& operator=(const CWordbreakPathTree&) = delete;

  // Empties the tree, keeping one block for the next build.
  void Clear();
  bool IsEmpty() const { return m_root == nullptr; }
  // The nodes made since the tree was last cleared.
  std::size_t GetNodeCount() const { return m_nodes; }
  // The words of the tree: the terms MakeExpression makes (a word with
  // variations makes one for each variation the list holds besides).
  std::size_t GetWordCount() const;
  // Merges the path of choices [0, count). In phrase mode the words of
  // plain choices are plain words; a candidate set's words never are.
  void AddPath(const SWordbreakChoice* choices, uint32_t count, bool phraseMode);
  // The tree as an expression (null for an empty tree). Asks the callback
  // before the first and every 100th child of an operator; a cancellation
  // sets cancelled and gives null.
  TExpressionPointer MakeExpression(ISearchCancelledCallback& callback, bool& cancelled) const;

  std::size_t GetSerializedSize() const;
  // Writes the byte form into out, which has GetSerializedSize bytes.
  void Serialize(uint8_t* out) const;
  // Reads one node and its children from [position, end), moving position
  // past them. Null for bytes that are no complete tree (cut short, a
  // word outside the list, nesting deeper than any run can give).
  static TExpressionPointer Deserialize(const uint8_t*& position, const uint8_t* end,
                                        IIndexedWordInfoSet& words);

  // The tree as text, for tests: a word is its number (with ' for a plain
  // word), an OR "(a|b)", an adjacency "[a b]".
  std::string Describe() const;

 private:
  SNode* NewNode(uint8_t kind);
  SNode* NewWord(uint32_t word, uint8_t wordKind);
  SNode* NewCell(SNode* element, SNode* next = nullptr);
  SNode* NewList(uint8_t kind, SNode* firstCell);
  SNode* Element(const SWordbreakChoice& choice, bool phraseMode);
  void AddSingle(SNode* element, const SWordbreakChoice& choice);
  void MergeIntoOr(SNode* orNode, SNode* path);
  SNode* Factor(SNode* list, SNode* other, uint32_t prefix, uint32_t suffix);

  IIndexedWordInfoSet& m_words;
  SNode* m_root = nullptr;
  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::size_t m_used = 0;
  std::size_t m_nodes = 0;
};

}  // namespace ure
