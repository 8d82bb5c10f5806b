/*
 * Packs a document's index into one run of bits: a properties block with its length, the width of
 * the area tags, then the areas, closed by tag 0. The setters only store values; Build lays them
 * out and changes nothing, so it can be called again after more is added.
 */
#include "librarywriter/documentindexwriter.h"

#include <algorithm>
#include <stdexcept>

#include "librarywriter/btecencoder.h"
#include "librarywriter/indexsegment/textareawriters.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

unsigned Widest(const std::vector<uint32_t>& values) {
  // Stays 0 for an empty column, so a table without records has fields of width 0.
  unsigned width = 0;
  for (const uint32_t v : values) width = std::max(width, BitWidth(v));
  return width;
}

// A table: the count, the field widths (each in its width field), then the
// records: a flag bit (unless flagless) and the fields.
CBitWriter Table(const std::vector<std::vector<uint32_t>>& records,
                 const std::vector<unsigned>& widthBits, bool flagless = false) {
  std::vector<unsigned> widths(widthBits.size(), 0);
  for (size_t f = 0; f < widthBits.size(); ++f) {
    std::vector<uint32_t> column;
    // Each record needs at least as many fields as widthBits has entries.
    for (const auto& r : records) column.push_back(r[f]);
    widths[f] = Widest(column);
    // A width field of 4 bits can state widths up to 15, so 16 is refused.
    if (widths[f] >= (1u << widthBits[f])) throw std::invalid_argument("a field too wide");
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(records.size()));
  for (size_t f = 0; f < widths.size(); ++f) bits.Write(widths[f], widthBits[f]);
  for (const auto& r : records) {
    if (!flagless) bits.Write(0, 1);
    for (size_t f = 0; f < widths.size(); ++f) bits.Write(r[f], widths[f]);
  }
  return bits;
}

}  // namespace

void CDocumentIndexWriter::SetProperty(unsigned number, uint32_t value) {
  // Numbers 9 and 10 are the slots that SetPages fills.
  if (number < 1 || number > 12 || number == 9 || number == 10) {
    throw std::invalid_argument("properties 1 to 8, 11 and 12");
  }
  // The added one tells a property set to 0 (stored as 1) from one never set (stored as 0).
  m_stored[number - 1] = number <= 8 ? value + 1 : value;
}

void CDocumentIndexWriter::SetPages(uint32_t first, uint32_t last) {
  m_stored[8] = first + 1;
  // Pages 5 to 9 are stored as 6 and 4; last must not be below first.
  m_stored[9] = last - first;
}

std::string CDocumentIndexWriter::Build() const {
  CBitWriter segment;
  CBitWriter properties;
  for (const uint32_t value : m_stored) WriteBTEC1(properties, value);
  // The bit count goes into the 8-bit field written next.
  if (properties.GetBitCount() > 255) throw std::invalid_argument("a properties block of 255 bits");
  segment.Write(properties.GetBitCount(), 8);
  segment.Append(properties);
  // Three bits hold widths up to 7; the chapter tag 8 needs at least 4.
  segment.Write(m_tagWidth, 3);

  std::vector<std::pair<uint32_t, CBitWriter>> areas;
  if (!m_chapters.empty()) {
    indexsegment::SChapterAreas chapters = indexsegment::WriteChapterAreas(m_chapters, m_verseEnds);
    areas.emplace_back(8, chapters.chapters);
    if (chapters.verses) areas.emplace_back(7, *chapters.verses);
  }
  if (!m_pages.empty()) areas.emplace_back(2, Table(m_pages, {4, 5, 5}, true));
  for (const auto& raw : m_rawAreas) areas.push_back(raw);
  for (const auto& [tag, bits] : areas) {
    segment.Write(tag, m_tagWidth);
    // The length is counted in bits, not bytes, as areas are appended without padding.
    WriteBTEC1(segment, static_cast<uint32_t>(bits.GetBitCount()));
    segment.Append(bits);
  }
  segment.Write(0, m_tagWidth);
  return segment.GetBytes();
}

}  // namespace librarywriter
