#pragma once
// A writer of "cmap" tables (docs/formats/cmap.md) for tests: the header,
// one encoding record and a format 4 subtable of the segments given, each
// mapped by its delta alone or through glyph ids of its own. The stored
// fields can be overridden, so that a test can write damaged tables on
// purpose; nothing is checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct SCmapSegment {
  uint16_t start = 0;
  uint16_t end = 0;
  uint16_t delta = 0;
  // One glyph id per code of the segment; empty: the delta maps the codes.
  std::vector<uint16_t> glyphs{};
  // The id range offset stored, instead of the one the glyphs take.
  std::optional<uint16_t> storedRangeOffset{};
};

struct SCmapTable {
  std::vector<SCmapSegment> segments;
  uint16_t platform = 3;
  uint16_t encoding = 1;
  uint16_t format = 4;
  std::optional<uint16_t> storedLength{};
  std::optional<uint16_t> storedSegmentsTimesTwo{};
  // The subtable's offset stored in the encoding record.
  std::optional<uint32_t> storedOffset{};
};

std::string WriteCmapTable(const SCmapTable& table);

}  // namespace testsupport
