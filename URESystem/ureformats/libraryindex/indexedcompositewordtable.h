#pragma once
// CIndexedCompositeWordTable: which words of the word list are composite,
// one bit per word, section 17 of the library index file (layout in
// docs/formats/wordsections.md). Read whole; immutable afterwards, so it
// may be shared between threads.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedCompositeWordDataFormatException, sgutil::CFormatException);

class IIndexedCompositeWordTable {
 public:
  virtual ~IIndexedCompositeWordTable() = default;
  virtual uint32_t GetWordCount() const = 0;
  // False for a word at or past the count.
  virtual bool IsComposite(uint32_t word) const = 0;
};

class CIndexedCompositeWordTable : public IIndexedCompositeWordTable {
 public:
  // Throws CIndexedCompositeWordDataFormatException for another version (a
  // missing section among them), a section outside the file, and a word
  // count the section has no bits for.
  CIndexedCompositeWordTable(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  uint32_t GetWordCount() const override { return m_wordCount; }
  bool IsComposite(uint32_t word) const override;

 private:
  std::vector<uint8_t> m_section;
  uint32_t m_wordCount = 0;
};

}  // namespace ure
