#pragma once
// A BMP writer for tests: every header version the reader knows, every pixel
// size, palettes, bit fields and raw run-length data.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mediawriters {

struct SBmp {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint16_t bitsPerPixel = 24;
  uint32_t headerSize = 40;         // 12 (core), 40, 52, 56, 108 or 124
  uint32_t compression = 0;         // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 with alpha
  uint32_t colorsUsed = 0;          // 0: a full palette for the pixel size
  std::vector<uint32_t> palette;    // 0x00RRGGBB
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha for bit fields
  // The pixels in image order, top row first: palette indexes (1-8 bits),
  // 0xRRGGBB (24 bits) or the raw 16- or 32-bit value. Not used with RLE.
  std::vector<uint32_t> values;
  std::string runLengthData;  // RLE8 or RLE4 data as stored
};

std::string WriteBmp(const SBmp& bmp);

}  // namespace mediawriters
