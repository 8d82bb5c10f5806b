/*
 * Turns a table description into big-endian bytes in one forward pass, with no field patched
 * later. WriteCmapTable counts segments and glyph ids first, because the length field comes before
 * the data it covers. The per-segment arrays follow one another whole, and the glyph ids come last
 * in segment order, which the range offsets rely on. An override changes just the number stored,
 * never the layout around it.
 */
#include "fontwriter/cmapwriter.h"

namespace testsupport {

namespace {

void CmapPut16(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void CmapPut32(std::string& out, uint32_t value) {
  CmapPut16(out, value >> 16);
  CmapPut16(out, value & 0xFFFF);
}

}  // namespace

std::string WriteCmapTable(const SCmapTable& table) {
  const size_t segments = table.segments.size();
  size_t glyphCount = 0;
  for (const SCmapSegment& segment : table.segments) glyphCount += segment.glyphs.size();
  // 14 bytes of header fields and 2 reserved, then four 16-bit values per segment: two segments
  // with three glyph ids in all take 16 + 16 + 6 = 38.
  const size_t length = 16 + 8 * segments + 2 * glyphCount;
  std::string out;
  CmapPut16(out, 0);  // version
  CmapPut16(out, 1);  // one encoding record
  CmapPut16(out, table.platform);
  CmapPut16(out, table.encoding);
  // 12 is where the subtable really starts: 4 bytes of header plus one 8-byte encoding record.
  CmapPut32(out, table.storedOffset.value_or(12));
  CmapPut16(out, table.format);
  CmapPut16(out, table.storedLength.value_or(static_cast<uint16_t>(length)));
  CmapPut16(out, 0);  // language
  CmapPut16(out, table.storedSegmentsTimesTwo.value_or(static_cast<uint16_t>(2 * segments)));
  // Finds the largest power of two not above the segment count: five segments give power 4 and
  // selector 2, stored as 8, 2 and 2.
  uint16_t power = 1;
  uint16_t selector = 0;
  while (power * 2 <= segments) {
    power = static_cast<uint16_t>(power * 2);
    ++selector;
  }
  CmapPut16(out, 2 * power);
  CmapPut16(out, selector);
  CmapPut16(out, static_cast<uint32_t>(2 * segments - 2 * power));
  for (const SCmapSegment& segment : table.segments) CmapPut16(out, segment.end);
  CmapPut16(out, 0);  // reserved
  for (const SCmapSegment& segment : table.segments) CmapPut16(out, segment.start);
  for (const SCmapSegment& segment : table.segments) CmapPut16(out, segment.delta);
  size_t glyphsBefore = 0;
  // With glyph counts 2, 0 and 1 the offsets are 6, 0 and 6: the last entry skips its own 2 bytes
  // and the 4 bytes of the first segment's ids.
  for (size_t i = 0; i < segments; ++i) {
    const SCmapSegment& segment = table.segments[i];
    // From this entry to the segment's first glyph id, in bytes.
    const size_t offset = segment.glyphs.empty() ? 0 : 2 * (segments - i) + 2 * glyphsBefore;
    CmapPut16(out, segment.storedRangeOffset.value_or(static_cast<uint16_t>(offset)));
    glyphsBefore += segment.glyphs.size();
  }
  for (const SCmapSegment& segment : table.segments) {
    for (const uint16_t glyph : segment.glyphs) CmapPut16(out, glyph);
  }
  return out;
}

}  // namespace testsupport
