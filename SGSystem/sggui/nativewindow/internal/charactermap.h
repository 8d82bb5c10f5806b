#pragma once
// The character map of a font: the Windows Unicode (3, 1) or symbol (3, 0)
// subtable of format 4 in the font's "cmap" table (docs/formats/cmap.md),
// read from untrusted bytes. The subtable is kept as 16-bit values in host
// order; a lookup never reads outside it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sggui::win32::internal {

class CCharacterMap {
 public:
  // The last (3, 1) or (3, 0) encoding record's subtable when it is of
  // format 4 and whole: nothing for a table without one, or one whose
  // subtable lies outside the table, is shorter than 16 bytes, has an odd
  // or zero segment count × 2, or arrays that run past its length.
  static std::optional<CCharacterMap> Read(std::span<const uint8_t> cmapTable);

  // The glyph of the character, 0 when the map has none: the first segment
  // whose end code is at least the character, by the format's rule; a glyph
  // id position outside the subtable answers 0.
  uint16_t GetGlyphIndex(uint16_t character) const;

  uint16_t GetSegmentCount() const { return m_segments; }

 private:
  CCharacterMap() = default;

  std::vector<uint16_t> m_words;
  uint16_t m_segments = 0;
};

}  // namespace sggui::win32::internal
