#pragma once
// CIndexedWordCharacterLengthTable: the length in characters of each word
// of the word list (a FENK character may take several code units), section
// 15 of the library index file (layout in docs/formats/wordsections.md): a
// main table of small values, and a table of exceptions, sorted by word,
// for the words whose main value is 0. The section is read whole; the last
// answer is cached, so a table is used by one thread at a time.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedWordCharacterLengthDataFormatException, sgutil::CFormatException);

class IIndexedWordCharacterLengthTable {
 public:
  virtual ~IIndexedWordCharacterLengthTable() = default;
  virtual uint32_t GetWordCount() const = 0;
  // 0 for a word number at or past the count and for a word without a
  // length.
  virtual uint32_t GetCharacterLength(uint32_t word) = 0;
};

class CIndexedWordCharacterLengthTable : public IIndexedWordCharacterLengthTable {
 public:
  // Reads the section at the file position. Throws
  // CIndexedWordCharacterLengthDataFormatException for another version (a
  // missing section among them), a section cut short or outside the file,
  // and tables that do not fit it or have fields wider than 32 bits.
  CIndexedWordCharacterLengthTable(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length);

  uint32_t GetWordCount() const override { return m_wordCount; }
  uint32_t GetCharacterLength(uint32_t word) override;

 private:
  std::vector<uint8_t> m_section;
  uint32_t m_wordCount = 0;
  uint32_t m_exceptionCount = 0;
  uint32_t m_valueWidth = 0;
  uint32_t m_exceptionWidth = 0;
  uint32_t m_keyWidth = 0;
  int64_t m_lastWord = -1;
  uint32_t m_lastLength = 0;
};

}  // namespace ure
