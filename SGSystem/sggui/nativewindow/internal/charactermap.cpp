/*
 * Reads a font's big-endian character map once into host-order words, then answers glyph lookups
 * from that copy. Read checks each offset and the segment count against the bytes given;
 * GetGlyphIndex relies on those checks when it indexes the four segment arrays, and bounds only
 * the glyph position that the data itself computes.
 */
#include "sggui/nativewindow/internal/charactermap.h"

namespace sggui::win32::internal {

namespace {

// A big-endian read inside the span, or nothing.
std::optional<uint16_t> Read16(std::span<const uint8_t> bytes, size_t offset) {
  // The size is compared before the subtraction, which would otherwise wrap for an offset past the
  // end.
  if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
  return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

std::optional<uint32_t> Read32(std::span<const uint8_t> bytes, size_t offset) {
  const std::optional<uint16_t> high = Read16(bytes, offset);
  const std::optional<uint16_t> low = Read16(bytes, offset + 2);
  if (!high || !low) return std::nullopt;
  return uint32_t{*high} << 16 | *low;
}

// Words before the end codes: format, length, language, doubled segment count and three search
// hints.
constexpr size_t kHeaderWords = 7;

}  // namespace

std::optional<CCharacterMap> CCharacterMap::Read(std::span<const uint8_t> cmapTable) {
  const std::optional<uint16_t> count = Read16(cmapTable, 2);
  if (!count) return std::nullopt;
  std::optional<uint32_t> chosen;
  for (uint32_t i = 0; i < *count; ++i) {
    const size_t record = 4 + 8 * size_t{i};
    const std::optional<uint16_t> platform = Read16(cmapTable, record);
    const std::optional<uint16_t> encoding = Read16(cmapTable, record + 2);
    const std::optional<uint32_t> offset = Read32(cmapTable, record + 4);
    if (!platform || !encoding || !offset) return std::nullopt;
    // No break here: a later matching record replaces an earlier one.
    if (*platform == 3 && (*encoding == 1 || *encoding == 0)) chosen = offset;
  }
  // An offset equal to the size passes, leaving an empty span whose reads then fail.
  if (!chosen || *chosen > cmapTable.size()) return std::nullopt;
  const std::span<const uint8_t> rest = cmapTable.subspan(*chosen);
  const std::optional<uint16_t> format = Read16(rest, 0);
  const std::optional<uint16_t> length = Read16(rest, 2);
  const std::optional<uint16_t> segmentsTimesTwo = Read16(rest, 6);
  if (!format || !length || !segmentsTimesTwo || *format != 4) return std::nullopt;
  const uint16_t segments = *segmentsTimesTwo / 2;
  // The header, the four arrays and the reserved word must fit the length,
  // and the length the table.
  if (*length < 16 || *length > rest.size() || *segmentsTimesTwo % 2 != 0 || segments == 0 ||
      16 + 8 * size_t{segments} > *length) {
    return std::nullopt;
  }
  CCharacterMap map;
  map.m_segments = segments;
  map.m_words.resize(*length / 2);
  for (size_t i = 0; i < map.m_words.size(); ++i) map.m_words[i] = *Read16(rest, 2 * i);
  return map;
}

uint16_t CCharacterMap::GetGlyphIndex(uint16_t character) const {
  const size_t ends = kHeaderWords;
  const size_t starts = ends + m_segments + 1;  // after the reserved word
  const size_t deltas = starts + m_segments;
  const size_t rangeOffsets = deltas + m_segments;
  for (size_t segment = 0; segment < m_segments; ++segment) {
    if (m_words[ends + segment] < character) continue;
    const uint16_t start = m_words[starts + segment];
    if (start > character) return 0;
    const uint16_t delta = m_words[deltas + segment];
    const uint16_t rangeOffset = m_words[rangeOffsets + segment];
    // The sum wraps at 65536, so a delta can act as negative: character 65 with delta 65507 gives
    // glyph 36.
    if (rangeOffset == 0) return static_cast<uint16_t>(character + delta);
    // The offset counts in bytes from its own entry.
    const size_t position =
        rangeOffsets + segment + rangeOffset / 2 + size_t{uint16_t(character - start)};
    // With two segments the range offsets start at word 14; segment 0 starting at 65 with offset 4
    // puts character 67 at 14 + 0 + 2 + 2 = 18.
    if (position >= m_words.size()) return 0;
    const uint16_t glyph = m_words[position];
    return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + delta);
  }
  return 0;
}

}  // namespace sggui::win32::internal
