/*
 * Keeps a section made of a version byte, a 32-bit word count and one flag bit per word, and
 * answers look-ups straight from its bytes. The constructor checks the count against the section's
 * size, so a look-up only has to compare the word with the count.
 */
#include "ureformats/libraryindex/indexedcompositewordtable.h"

#include <string>

#include "sgutil/streams/littleendian.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kCompositeWordsVersion = 1;
constexpr uint32_t kFirstFlag = 40;

[[noreturn]] void CompositeWordsThrowMalformed(const std::u16string& what) {
  throw CIndexedCompositeWordDataFormatException(what, u"indexedcompositewordtable", __LINE__);
}

}  // namespace

CIndexedCompositeWordTable::CIndexedCompositeWordTable(sgutil::IStreamBuffer& file,
                                                       uint32_t position, uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &CompositeWordsThrowMalformed)) {
  if (m_section.empty() || m_section[0] != kCompositeWordsVersion) {
    CompositeWordsThrowMalformed(
        u"Composite word table decoder has encountered data of a different version.");
  }
  if (m_section.size() < kFirstFlag / 8)
    CompositeWordsThrowMalformed(u"The composite word table is cut short.");
  m_wordCount = sgutil::LoadU32(&m_section[1]);
  // The size check above keeps this subtraction from going below zero. A section of 7 bytes has 56
  // - 40 = 16 flags, so a count of 17 throws.
  if (m_wordCount > uint64_t{m_section.size()} * 8 - kFirstFlag) {
    CompositeWordsThrowMalformed(u"The composite word table of " + Decimal(m_wordCount) +
                                 u" words does not fit the section.");
  }
}

bool CIndexedCompositeWordTable::IsComposite(uint32_t word) const {
  if (word >= m_wordCount) return false;
  // Flags start at each byte's lowest bit: word 3 has bit 43, bit 3 of byte 5.
  const uint64_t bit = kFirstFlag + uint64_t{word};
  return ((m_section[bit / 8] >> (bit % 8)) & 1) != 0;
}

}  // namespace ure
