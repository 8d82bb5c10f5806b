#pragma once
// CInvertedFileSearch: a word search over an inverted file of verses held in
// memory (docs/formats/postings.md). A query's tokens are parsed into an
// expression: words anywhere in a verse, phrases between quote marks, the
// terms joined under NEAR nodes of one distance (-1: anywhere in the verse).
// Evaluate gives the matching verse numbers in ascending order.
//
// The file is untrusted: a header that does not fit throws
// sgutil::CFormatException at construction; damaged postings of a word make
// that word find nothing. The bytes must outlive the search; a search never
// changes and may be used from several threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace sgapputil {

class IQueryTokenizer;

class CInvertedFileSearch {
 public:
  // A word's place in a verse: its position and its length in words.
  struct CPosition {
    uint32_t position;
    uint32_t length;
  };

  class IBoolExpNode {
   public:
    virtual ~IBoolExpNode() = default;
    // The matching verses, relative to the file's base number, ascending.
    virtual bool Evaluate(const CInvertedFileSearch& search, std::vector<uint32_t>& verses) const = 0;
    // The node's places in one verse (relative number), by position.
    virtual bool GetPositions(const CInvertedFileSearch& search, uint32_t verse,
                              std::vector<CPosition>& positions) const = 0;
  };
  using NodePointer = sgutil::TMngPointer<IBoolExpNode>;

  CInvertedFileSearch(const void* data, uint32_t size);
  ~CInvertedFileSearch();
  CInvertedFileSearch(const CInvertedFileSearch&) = delete;
  CInvertedFileSearch& operator=(const CInvertedFileSearch&) = delete;

  // False when the tokens hold no term. `expand` would let a word of ASCII
  // letters and digits stand for the vocabulary words it can be cut into;
  // no such cutting is made yet, so such a word stands for itself.
  bool Parse(IQueryTokenizer& tokenizer, bool expand, int32_t distance, NodePointer& root) const;
  // Appends nothing and answers false for an empty root.
  bool Evaluate(const NodePointer& root, std::vector<uint32_t>& verses) const;

  // The postings of one word, verse numbers relative to the file's base;
  // false for a word not in the vocabulary or whose postings are damaged.
  bool GetWordVerses(const std::string& word, std::vector<uint32_t>& verses) const;
  bool GetWordPositions(uint32_t verse, const std::string& word,
                        std::vector<CPosition>& positions) const;

 private:
  class CImpl;
  std::unique_ptr<CImpl> m_impl;
};

}  // namespace sgapputil
