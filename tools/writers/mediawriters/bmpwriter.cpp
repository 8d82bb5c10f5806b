/*
 * Assembles a BMP in memory from an SBmp: info header with any masks, then palette, then pixel
 * rows, each part in its own string. The 14-byte file header is made last, because its size and
 * offset fields depend on the lengths of the other parts. Most fields are written as given, so the
 * caller must keep pixel size, palette and compression consistent.
 */
#include "mediawriters/bmpwriter.h"

#include <cstdlib>
#include <stdexcept>

namespace mediawriters {

namespace {

// Low byte first; bytes above the count are dropped, so the core palette colour 0x00112233 is
// stored in three bytes as 33 22 11.
void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string WriteBmp(const SBmp& bmp) {
  const bool core = bmp.headerSize == 12;
  const bool rle = bmp.compression == 1 || bmp.compression == 2;
  const bool fields = bmp.compression == 3 || bmp.compression == 6;
  const uint32_t rows = static_cast<uint32_t>(std::abs(bmp.height));
  const uint32_t width = static_cast<uint32_t>(bmp.width);

  std::string header;
  Put(header, bmp.headerSize, 4);
  if (core) {
    Put(header, width, 2);
    Put(header, rows, 2);
    Put(header, 1, 2);
    Put(header, bmp.bitsPerPixel, 2);
  } else {
    Put(header, width, 4);
    Put(header, static_cast<uint32_t>(bmp.height), 4);
    Put(header, 1, 2);
    Put(header, bmp.bitsPerPixel, 2);
    Put(header, bmp.compression, 4);
    Put(header, 0, 4);     // image size
    Put(header, 3780, 4);  // 96 dpi
    Put(header, 3780, 4);
    Put(header, bmp.colorsUsed, 4);
    Put(header, 0, 4);
    // Masks inside later headers, after a plain info header when bit fields.
    const int maskCount = bmp.headerSize >= 56 || bmp.compression == 6 ? 4 : 3;
    if (bmp.headerSize > 40 || fields) {
      for (int i = 0; i < maskCount; ++i) Put(header, bmp.masks[i], 4);
    }
    // A 40-byte header keeps its masks outside its declared size, so it is exempt. Four masks
    // bring the header to 56 bytes, so compression 6 with a 52-byte header throws.
    if (header.size() > bmp.headerSize && bmp.headerSize != 40) {
      throw std::invalid_argument("header too small for its masks");
    }
    if (bmp.headerSize > 40) header.resize(bmp.headerSize, '\0');
  }

  std::string palette;
  for (const uint32_t color : bmp.palette) Put(palette, color, core ? 3 : 4);

  std::string pixels;
  if (rle) {
    pixels = bmp.runLengthData;
  } else {
    const uint32_t rowBits = width * bmp.bitsPerPixel;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, stored in 16 bytes.
    const uint32_t stride = (rowBits + 31) / 32 * 4;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t y = bmp.height < 0 ? r : rows - 1 - r;
      std::string row(stride, '\0');
      for (uint32_t x = 0; x < width; ++x) {
        // Throws std::out_of_range when values holds too few pixels.
        const uint32_t v = bmp.values.at(size_t{y} * width + x);
        switch (bmp.bitsPerPixel) {
          case 1:
            // The leftmost pixel takes the highest bit.
            row[x / 8] = static_cast<char>(row[x / 8] | (v & 1) << (7 - x % 8));
            break;
          case 4:
            row[x / 2] = static_cast<char>(row[x / 2] | (v & 15) << (x % 2 == 0 ? 4 : 0));
            break;
          case 8:
            row[x] = static_cast<char>(v);
            break;
          default:
            for (uint32_t b = 0; b < bmp.bitsPerPixel / 8u; ++b) {
              row[x * (bmp.bitsPerPixel / 8) + b] = static_cast<char>(v >> (8 * b));
            }
            break;
        }
      }
      pixels += row;
    }
  }

  // header.size() also counts masks that follow a 40-byte header, which headerSize would miss.
  const uint32_t offset = static_cast<uint32_t>(14 + header.size() + palette.size());
  std::string file = "BM";
  Put(file, offset + static_cast<uint32_t>(pixels.size()), 4);
  Put(file, 0, 4);
  Put(file, offset, 4);
  return file + header + palette + pixels;
}

}  // namespace mediawriters
