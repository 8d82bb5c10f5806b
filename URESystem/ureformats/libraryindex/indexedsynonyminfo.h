#pragma once
// CIndexedSynonymInfo: words of the word list related to other words, by up
// to five relation kinds, section 22 of the library index file (layout in
// docs/formats/wordsections.md). Each table covers a range of word numbers
// in groups; a group's data lists which words have related words and where
// their lists lie. The section is read whole; look-ups keep no state, so
// the decoder may be shared between threads.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedSynonymInfoDataFormatException, sgutil::CFormatException);

class IIndexedSynonymInfo {
 public:
  virtual ~IIndexedSynonymInfo() = default;
  // The words related to the word by the kinds of the mask (bit k for kind
  // k, 0 to 4), each once, in table order; empty when none.
  virtual std::vector<uint32_t> GetSynonyms(uint32_t mask, uint32_t word) const = 0;
  // True when a table's kind is in the mask.
  virtual bool HasKinds(uint32_t mask) const = 0;
};

class CIndexedSynonymInfo : public IIndexedSynonymInfo {
 public:
  // Reads the section at the file position; a length of 0 makes a decoder
  // without tables. Throws CIndexedSynonymInfoDataFormatException for
  // another version, no tables, a section cut short or outside the file,
  // and tables that do not lie inside it; group data and lists that do not
  // throw it from the look-ups.
  CIndexedSynonymInfo(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  std::vector<uint32_t> GetSynonyms(uint32_t mask, uint32_t word) const override;
  bool HasKinds(uint32_t mask) const override;

 private:
  struct STable {
    uint32_t mask = 0;
    uint32_t firstWord = 0;
    uint32_t wordCount = 0;
    uint32_t groupSize = 0;
    uint32_t baseWidth = 0;
    uint32_t skipWidth = 0;
    uint32_t groupWidth = 0;
    uint32_t countWidth = 0;
    uint32_t firstValueWidth = 0;
    uint32_t deltaWidthWidth = 0;
    uint64_t groupTable = 0;
    uint64_t groupData = 0;
    uint64_t lists = 0;
  };

  void AppendTable(const STable& table, uint32_t word, std::vector<uint32_t>& out) const;

  std::vector<uint8_t> m_section;
  std::vector<STable> m_tables;
};

}  // namespace ure
