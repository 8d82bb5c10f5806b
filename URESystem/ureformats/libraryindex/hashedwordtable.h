#pragma once
// CHashedWordTable: one of the word tables of the library information file
// (layout in docs/formats/libraryinformation.md), an on-disk hash table from
// a word (FENK text) to entry numbers of the library's catalogue, each with
// two attribute bits that look-ups filter on. The table is copied into
// memory whole when its chunk is read and searched there.
//
// Look-ups read the image without changing anything, so a loaded table may
// be searched from any thread; Load must not run at the same time.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/istream.h"

namespace ure {

class CHashedWordTable {
 public:
  // Filter values: 0 accepts every value; 1 and 2 test an attribute bit (see
  // docs/formats/libraryinformation.md); any other accepts nothing.
  // An empty table of 2003 buckets, which finds nothing.
  CHashedWordTable();

  // Replaces the image with the table of the chunk whose payload starts at
  // the stream's byte position and is length bytes long. Throws
  // CLibraryFileFormatException (ureformats/library/libraryinformationexceptions.h)
  // when the table's header does not fit the chunk or its bucket array does
  // not fit the table; the table is then left as it was. Errors of the
  // stream propagate.
  void Load(sgutil::TIRStream<char>& stream, uint32_t position, uint32_t length);

  // The entry numbers stored with the word that the filters accept, in
  // stored order; empty when the word is not in the table. The comparison of
  // words is exact. Throws CLibraryFileFormatException for a chain that
  // runs past the table.
  std::vector<uint32_t> FindAll(const fenk::CFENKString& word, uint32_t filterA,
                                uint32_t filterB) const;
  // Whether the filters accept a value stored with the word; ambiguous tells
  // that they accept more than one (with both filters 0: that the word has
  // more than one value). Throws as FindAll.
  bool Contains(const fenk::CFENKString& word, uint32_t filterA, uint32_t filterB,
                bool& ambiguous) const;

 private:
  class CChainReader;

  bool Accepts(uint8_t attributes, uint32_t filterA, uint32_t filterB) const;
  // The position in the image of the chain of the word's bucket; false for
  // an empty bucket.
  bool FindChain(const fenk::CFENKString& word, uint32_t& position) const;

  std::vector<uint8_t> m_image;
  uint32_t m_attributeFormat = 1;
  uint32_t m_bucketCount = 0;
  uint32_t m_dataArea = 0;
};

}  // namespace ure
