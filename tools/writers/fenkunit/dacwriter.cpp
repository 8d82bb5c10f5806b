/*
 * Lays out a font metrics file in one growing byte string. The fixed headers come first,
 * zero-filled, and each variable table is appended at the end while its offset is patched into the
 * font record. Offsets count 16-bit words from the end of the 512-byte header, so each table has
 * to start at an even position.
 */
#include "fenkunit/dacwriter.h"

#include <algorithm>

namespace fenkunit {

namespace {

constexpr std::size_t kHeaderSize = 512;

// Writing at the current size appends, and writing past it fills the gap with zeros; the string
// never shrinks.
void PutU16(std::string& bytes, std::size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// The word offset of a byte position past the FENK header.
uint32_t Words(std::size_t at) { return static_cast<uint32_t>((at - kHeaderSize) / 2); }

}  // namespace

std::string DACFontFile(const SDACFont& font) {
  std::string bytes(kHeaderSize + 64 + 64, '\0');
  bytes[114] = static_cast<char>(font.headerKind);
  PutU32(bytes, 122, 0xD0ED629D);

  const std::size_t metrics = kHeaderSize;
  const std::size_t record = metrics + 64;
  PutU16(bytes, metrics + 0, font.magic);
  PutU16(bytes, metrics + 2, font.version);
  PutU16(bytes, metrics + 4, 16);  // kerning bit set: 2 bytes
  PutU16(bytes, metrics + 14, font.defaultAdvanceFlag);
  PutU16(bytes, metrics + 16, static_cast<uint16_t>(font.advances.size()));
  PutU16(bytes, metrics + 18, 1);
  PutU32(bytes, metrics + 20, Words(record));
  // At 40 bytes the name reaches exactly to the start of the font record, so the cut keeps it from
  // running over.
  std::copy_n(font.scriptName.begin(), std::min<std::size_t>(font.scriptName.size(), 40),
              bytes.begin() + static_cast<std::ptrdiff_t>(metrics + 24));

  PutU16(bytes, record + 2, font.bodySize);
  PutU16(bytes, record + 4, font.ascentPercent);
  PutU16(bytes, record + 6, font.defaultDescent);
  PutU16(bytes, record + 30, font.defaultAdvance);
  PutU16(bytes, record + 34, font.ascent);
  PutU16(bytes, record + 36, font.descent);

  PutU32(bytes, record + 22, Words(bytes.size()));
  for (const uint16_t advance : font.advances) PutU16(bytes, bytes.size(), advance);

  const std::size_t index = bytes.size();
  PutU32(bytes, record + 26, Words(index));
  // The whole index is reserved before the glyph records, which are appended behind it. With two
  // advances and one glyph the index lies at byte 644, offset 66, and the glyph record at 650,
  // offset 69.
  bytes.resize(index + 6 * font.glyphs.size(), '\0');
  for (std::size_t glyph = 0; glyph < font.glyphs.size(); ++glyph) {
    const SDACGlyph& entry = font.glyphs[glyph];
    const std::size_t at = bytes.size();
    PutU32(bytes, index + 6 * glyph, Words(at));
    // A glyph marked as not present still gets an offset and record bytes; only this word differs.
    PutU16(bytes, index + 6 * glyph + 4, entry.present ? 1 : 0);
    PutU16(bytes, at, entry.anchorKind);
    PutU16(bytes, at + 12, static_cast<uint16_t>(entry.firstX));
    PutU16(bytes, at + 14, static_cast<uint16_t>(entry.firstY));
    PutU16(bytes, at + 16, static_cast<uint16_t>(entry.secondX));
    PutU16(bytes, at + 18, static_cast<uint16_t>(entry.secondY));
    // Brings the record to its full 22 bytes, so that the next one starts behind it.
    PutU16(bytes, at + 20, 0);
  }

  if (!font.kerning.empty()) {
    PutU16(bytes, record + 10, 1);
    PutU16(bytes, record + 12, static_cast<uint16_t>(font.kerning.size()));
    PutU32(bytes, record + 14, Words(bytes.size()));
    PutU16(bytes, bytes.size(), 0xFFFF);
    PutU32(bytes, record + 18, Words(bytes.size()));
    // Stored by column, not by pair: (1, 2, 30) and (3, 4, 40) become 1, 3, 2, 4, 30, 40.
    for (std::size_t column = 0; column < 3; ++column) {
      for (const auto& pair : font.kerning) PutU16(bytes, bytes.size(), pair[column]);
    }
  }
  return bytes;
}

}  // namespace fenkunit
