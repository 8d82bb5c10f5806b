#pragma once
// The data of the style areas of a FENK document, built from plain values
// as docs/formats/fenk-document.md describes them: editor styles (area 11)
// and their extension (area 13), composition styles (area 16), composition
// typefaces (area 17) and page-layout settings (area 18). Nothing is
// checked; tests that need malformed data give odd values or change bytes
// of a valid result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fenkdocument {

// A 110-byte style record: the style number at 0 and 16-bit fields by byte
// offset; every other byte is 0.
struct SStyleRecord {
  uint16_t styleNumber = 0;
  std::vector<std::pair<uint32_t, uint16_t>> fields{};
};
std::string StyleRecord(const SStyleRecord& record);

// Area 11 or area 16: a count (the number of records unless given), the
// version and the records.
std::string StyleArea(const std::vector<SStyleRecord>& records, uint16_t version = 1,
                      std::optional<uint16_t> count = std::nullopt);

// One record of area 13: a colour and typeface indices by (script,
// attribute); the others are 0.
struct SStyleExtension {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint16_t>> typefaces{};
};
// Area 13: version, count (the number of records unless given), 200
// unread bytes, then a 408-byte record per style.
std::string EditorStyleExtension(const std::vector<SStyleExtension>& records, uint32_t version = 1,
                                 std::optional<uint32_t> count = std::nullopt);

// Area 18: version, two reserved words, the four settings, two reserved
// words.
std::string PageLayoutSettings(uint16_t cutOffLength, uint16_t cutOffThickness, uint16_t spaceAbove,
                               uint16_t spaceBelow, uint16_t version = 2);

// One font set record of area 17 and its typeface values (N × 4, slot by
// slot). Names are written as their bytes; a flag is stored as 0 when set.
struct SFontSetRecord {
  uint8_t styleNumber = 0;
  std::string name{};
  bool nameFlag = false;
  std::array<std::string, 4> typefaceNames{};
  std::array<bool, 4> typefaceFlags{};
  std::vector<int16_t> values{};
};

// Area 17. The order bytes 44-49 are written as 44-49; `slots` gives
// (script, slot) pairs, every other script's slot byte being 0xFF.
struct SCompositionTypefaces {
  std::array<uint8_t, 44> order{};
  std::vector<std::pair<uint8_t, uint8_t>> slots{};
  uint8_t scriptNumber = 0;
  uint8_t fontAttribute = 0;
  uint8_t slotCount = 0;
  std::vector<SFontSetRecord> fontSets{};
  uint16_t version = 3;
};
std::string CompositionTypefaces(const SCompositionTypefaces& typefaces);

}  // namespace fenkdocument
