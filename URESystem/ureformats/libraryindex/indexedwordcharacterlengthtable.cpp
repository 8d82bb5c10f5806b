/*
 * Answers how many characters a word has from a bit-packed section that the constructor copies
 * into memory and checks before any look-up. A look-up reads the word's fixed-width main value
 * first, and only a 0 there sends it to a halving search of the exception entries packed straight
 * after the main values. The last word and its answer are kept between calls, so even a look-up
 * changes the object.
 */
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kWordLengthsVersion = 1;
// Bytes 12 and 13 belong to the header but are not read here; the main table starts at byte 14.
constexpr uint32_t kWordLengthsHeaderSize = 14;

[[noreturn]] void WordLengthsThrowMalformed(const std::u16string& what) {
  throw CIndexedWordCharacterLengthDataFormatException(what, u"indexedwordcharacterlengthtable",
                                                       __LINE__);
}

}  // namespace

CIndexedWordCharacterLengthTable::CIndexedWordCharacterLengthTable(sgutil::IStreamBuffer& file,
                                                                   uint32_t position,
                                                                   uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &WordLengthsThrowMalformed)) {
  if (m_section.empty() || m_section[0] != kWordLengthsVersion) {
    WordLengthsThrowMalformed(
        u"Indexed word character length table decoder has encountered data of a different "
        u"version.");
  }
  if (m_section.size() < kWordLengthsHeaderSize)
    WordLengthsThrowMalformed(u"The length table's header is cut short.");
  m_wordCount = sgutil::LoadU32(&m_section[1]);
  m_exceptionCount = sgutil::LoadU32(&m_section[5]);
  m_valueWidth = m_section[9];
  m_exceptionWidth = m_section[10];
  m_keyWidth = m_section[11];
  // The value width stops at 31 because GetCharacterLength shifts a 32-bit 1 by it, and a shift by
  // 32 would be undefined.
  if (m_valueWidth > 31 || m_exceptionWidth > 32 || m_keyWidth > 32) {
    WordLengthsThrowMalformed(u"The length table's fields are wider than 32 bits.");
  }
  const uint64_t bits = uint64_t{m_section.size() - kWordLengthsHeaderSize} * 8;
  const uint64_t main = uint64_t{m_wordCount} * m_valueWidth;
  // Testing main first keeps bits - main from wrapping below zero. Ten words of 3 bits and two
  // exceptions of 4 + 5 bits take 30 + 18 = 48 bits, so 6 bytes after the header just suffice.
  if (main > bits || uint64_t{m_exceptionCount} * (m_keyWidth + m_exceptionWidth) > bits - main) {
    WordLengthsThrowMalformed(u"The length table of " + Decimal(m_wordCount) + u" words and " +
                              Decimal(m_exceptionCount) + u" exceptions does not fit the section.");
  }
}

uint32_t CIndexedWordCharacterLengthTable::GetCharacterLength(uint32_t word) {
  if (word >= m_wordCount) return 0;
  // The initial -1 is held in 64 bits, so it equals no word number.
  if (word == m_lastWord) return m_lastLength;
  const internal::CSectionBits bits(
      m_section.data() + kWordLengthsHeaderSize,
      static_cast<uint32_t>(m_section.size() - kWordLengthsHeaderSize), &WordLengthsThrowMalformed);
  uint32_t length = bits.ReadAt(uint64_t{word} * m_valueWidth, m_valueWidth);
  if (length == 0) {
    // The exceptions are sorted by word; the range is tested before any
    // entry is read, so an empty table reads nothing.
    const uint64_t table = uint64_t{m_wordCount} * m_valueWidth;
    const uint32_t entryWidth = m_keyWidth + m_exceptionWidth;
    uint32_t low = 0;
    uint32_t high = m_exceptionCount;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      const uint64_t at = table + uint64_t{middle} * entryWidth;
      const uint32_t key = bits.ReadAt(at, m_keyWidth);
      if (key < word) {
        low = middle + 1;
      } else if (key > word) {
        high = middle;
      } else {
        // Exceptions are stored less the first length the main field cannot hold: with 3-bit
        // values, a stored 4 means 4 + 8 = 12. A word without an entry keeps length 0.
        length = bits.ReadAt(at + m_keyWidth, m_exceptionWidth) + (uint32_t{1} << m_valueWidth);
        break;
      }
    }
  }
  m_lastWord = word;
  m_lastLength = length;
  return length;
}

}  // namespace ure
