#pragma once
// CInvertedFileSearch: a word search over an inverted file of verses held in
// memory (docs/formats/postings.md). A query's tokens are parsed into a tree
// of expression nodes: words anywhere in a verse, phrases between quote
// marks, the terms joined under NEAR nodes of one distance (-1: anywhere in
// the verse); with segmentation on, a word of ASCII letters and digits also
// stands for the ways it can be cut into vocabulary words. Evaluate gives the
// matching verse numbers in ascending order.
//
// The file is untrusted: a header that does not fit throws
// sgutil::CFormatException at construction; damaged postings of a word make
// that word find nothing. The bytes must outlive the search and every tree
// it parsed; a search never changes and may be used from several threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace sgapputil {

class IQueryTokenizer;

class CInvertedFileSearch {
 public:
  // A place in a verse: its position and its length in words (1 for a word,
  // the number of its words for a phrase).
  struct CPosition {
    uint32_t position;
    uint32_t length;
  };

  // Spare position lists, reused through one evaluation so that the
  // verses' places are decoded without an allocation each.
  class CPositionPool {
   public:
    std::vector<CPosition> Take();
    // Keeps the list's memory for a later Take.
    void Give(std::vector<CPosition>&& list);

   private:
    std::vector<std::vector<CPosition>> m_spare;
  };

  class IBoolExpNode;
  using NodePointer = sgutil::TMngPointer<IBoolExpNode>;

  // A node of a parsed query; it owns its children.
  class IBoolExpNode {
   public:
    virtual ~IBoolExpNode() = default;
    virtual uint32_t GetChildCount() const = 0;
    // Empty for a word; std::out_of_range for an index past the children.
    virtual NodePointer GetChild(uint32_t index) const = 0;
    // Appends the matching verses, relative to the file's base, ascending.
    virtual bool Evaluate(const CInvertedFileSearch& search, CPositionPool& pool,
                          std::vector<uint32_t>& verses) const = 0;
    // The word of a word node, empty for the others.
    virtual std::string GetText() const = 0;
    // Appends the node's places in one verse (absolute number), by position.
    // A plain AND has no places: sgutil::CNotSupportedException.
    virtual bool GetPositions(CPositionPool& pool, uint32_t verse,
                              std::vector<CPosition>& positions) const = 0;
  };

  // At most this many ways of cutting one word into vocabulary words are
  // kept (the first found, in the vocabulary's order).
  static constexpr uint32_t kMaxSegmentWays = 64;
  static constexpr uint32_t kMaxSegmentPieces = 64;
  // A query of more terms finds nothing: no verse holds so many words.
  static constexpr uint32_t kMaxTerms = 256;

  CInvertedFileSearch(const void* data, uint32_t size);
  ~CInvertedFileSearch();
  CInvertedFileSearch(const CInvertedFileSearch&) = delete;
  CInvertedFileSearch& operator=(const CInvertedFileSearch&) = delete;

  // False when the tokens hold no term, more than kMaxTerms terms, or the
  // first term is a quote that is never closed. Terms nest to the right under NEAR nodes of the
  // distance; a term that fails after the first ends the query there.
  bool Parse(IQueryTokenizer& tokenizer, bool segment, int32_t distance, NodePointer& root) const;
  // Replaces verses with the root's verses (absolute numbers); false when
  // there are none or the root is empty.
  bool Evaluate(const NodePointer& root, std::vector<uint32_t>& verses) const;

  // The postings of one word: appends its verses relative to the file's
  // base; false for a word not in the vocabulary or whose postings are
  // damaged.
  bool GetWordVerses(const std::string& word, std::vector<uint32_t>& verses) const;
  // Appends the word's places in one verse (absolute number); false when the
  // word is not in that verse.
  bool GetWordPositions(uint32_t verse, const std::string& word,
                        std::vector<CPosition>& positions) const;
  // The number added to every verse number of the file.
  uint32_t GetBase() const;

 private:
  class CImpl;
  class CParser;
  std::unique_ptr<CImpl> m_impl;
};

}  // namespace sgapputil
