/*
 * Collects properties and areas through the setters and lays them out as one bit stream in Build.
 * Each area is first encoded on its own, since its length in bits is written before its content.
 */
#include "librarywriter/documentindexwriter.h"

#include <algorithm>
#include <stdexcept>

#include "librarywriter/btecencoder.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/indexsegment/textareawriters.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

}  // namespace

// Slots 9 and 10 belong to SetPages. Adding one keeps a given 0 (stored as 1) apart from a
// property never set (stored as 0).
void CDocumentIndexWriter::SetProperty(unsigned number, uint32_t value) {
  if (number < 1 || number > 12 || number == 9 || number == 10) {
    throw std::invalid_argument("properties 1 to 8, 11 and 12");
  }
  m_stored[number - 1] = number <= 8 ? value + 1 : value;
}

void CDocumentIndexWriter::SetPages(uint32_t first, uint32_t last) {
  m_stored[8] = first + 1;
  m_stored[9] = last - first;
}

std::string CDocumentIndexWriter::Build() const {
  CBitWriter segment;
  CBitWriter properties;
  for (const uint32_t value : m_stored) WriteBTEC1(properties, value);
  // The block's length goes into an 8-bit field, while twelve codes of up to 37 bits could reach
  // 444.
  if (properties.GetBitCount() > 255) throw std::invalid_argument("a properties block of 255 bits");
  segment.Write(properties.GetBitCount(), 8);
  segment.Append(properties);
  segment.Write(m_tagWidth, 3);

  std::vector<std::pair<uint32_t, CBitWriter>> areas;
  if (!m_chapters.empty()) {
    indexsegment::SChapterAreas chapters = indexsegment::WriteChapterAreas(m_chapters, m_verseEnds);
    areas.emplace_back(8, chapters.chapters);
    if (chapters.verses) areas.emplace_back(7, *chapters.verses);
  }
  if (!m_pages.empty()) areas.emplace_back(2, indexsegment::WriteRecordTable(4, m_pages));
  if (m_paragraphs) areas.emplace_back(1, m_paragraphs->Build());
  if (!m_footnotes.empty()) areas.emplace_back(5, indexsegment::WriteFootnotes(m_footnotes));
  for (const auto& raw : m_rawAreas) areas.push_back(raw);
  for (const auto& [tag, bits] : areas) {
    // The tag width must hold the largest tag used: tag 8 needs the default of 4 bits.
    segment.Write(tag, m_tagWidth);
    WriteBTEC1(segment, static_cast<uint32_t>(bits.GetBitCount()));
    segment.Append(bits);
  }
  // A zero tag, without a length, ends the areas.
  segment.Write(0, m_tagWidth);
  return segment.GetBytes();
}

}  // namespace librarywriter
