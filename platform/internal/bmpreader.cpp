/*
 * Turns the bytes of a BMP into opaque or alpha-carrying 32-bit pixels in two steps. ReadLayout
 * first checks the headers and reduces their variants to one SLayout of sizes, file offsets and
 * colour channels. One of two decoders, picked by the compression, then fills the image from that
 * layout. The decoders lean on what ReadLayout has established, namely a non-empty picture within
 * the pixel limit, a palette wholly inside the data and a pixel offset not past its end, so they
 * must not be given an unchecked layout.
 */
#include "platform/internal/bmpreader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

namespace platform::internal {

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Little-endian reads that fail, instead of reading past the data, when the
// value is not wholly inside it.
class CReader {
 public:
  explicit CReader(std::span<const uint8_t> data) : m_data(data) {}

  bool Has(size_t offset, size_t count) const {
    // Compares by subtraction because offset + count could wrap around for a huge count and seem
    // to fit.
    return offset <= m_data.size() && count <= m_data.size() - offset;
  }
  std::optional<uint32_t> U8(size_t offset) const { return Read(offset, 1); }
  std::optional<uint32_t> U16(size_t offset) const { return Read(offset, 2); }
  std::optional<uint32_t> U32(size_t offset) const { return Read(offset, 4); }
  std::optional<int32_t> I32(size_t offset) const {
    const std::optional<uint32_t> value = Read(offset, 4);
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
  }
  // Unchecked, unlike the reads above: the caller must already have shown that the bytes it takes
  // from here lie inside the data.
  const uint8_t* At(size_t offset) const { return m_data.data() + offset; }
  size_t Size() const { return m_data.size(); }

 private:
  std::optional<uint32_t> Read(size_t offset, size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= uint32_t{m_data[offset + i]} << (8 * i);
    return value;
  }

  std::span<const uint8_t> m_data;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
class CChannel {
 public:
  CChannel() = default;
  explicit CChannel(uint32_t mask) : m_mask(mask) {
    // An absent channel stops here: a zero mask has 32 trailing zeros, and shifting a 32-bit value
    // by 32 is undefined.
    if (mask == 0) return;
    m_shift = static_cast<unsigned>(std::countr_zero(mask));
    // The width runs from the lowest to the highest set bit: mask 0x03E0 gives shift 5 and width
    // 5.
    m_bits = 32 - static_cast<unsigned>(std::countl_zero(mask >> m_shift));
  }
  bool IsPresent() const { return m_mask != 0; }
  uint32_t Extract(uint32_t pixel) const {
    if (m_mask == 0) return 0;
    const uint64_t value = (pixel & m_mask) >> m_shift;
    // Wide channels keep their top eight bits, so 1023 of 10 bits gives 1023 >> 2 = 255. Narrower
    // ones are stretched so that their maximum reaches 255: in 5 bits, 31 gives 255 and 16 gives
    // 16 * 255 / 31 = 131.
    if (m_bits >= 8) return static_cast<uint32_t>(value >> (m_bits - 8));
    return static_cast<uint32_t>(value * 255 / ((uint64_t{1} << m_bits) - 1));
  }

 private:
  uint32_t m_mask = 0;
  unsigned m_shift = 0;
  unsigned m_bits = 0;
};

// The headers reduced to what the decoders need. Both offsets count from the start of the file,
// and paletteCount is the number of entries stored there, which may be fewer than the pixel
// indexes can address.
struct SLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bitsPerPixel = 0;
  uint32_t compression = kRgb;
  uint32_t paletteOffset = 0;
  uint32_t paletteEntrySize = 4;
  uint32_t paletteCount = 0;
  CChannel red, green, blue, alpha;
  uint32_t pixelOffset = 0;
};

std::optional<SLayout> ReadLayout(const CReader& in) {
  if (!in.Has(0, kFileHeaderSize) || *in.U8(0) != 'B' || *in.U8(1) != 'M') return std::nullopt;
  SLayout layout;
  layout.pixelOffset = *in.U32(10);
  const std::optional<uint32_t> headerSize = in.U32(kFileHeaderSize);
  // Requiring the whole declared header here is what lets the field reads below be dereferenced
  // untested: the core branch reads up to byte 26, exactly its end, and the info branch up to byte
  // 50 of at least 54.
  if (!headerSize || !in.Has(kFileHeaderSize, *headerSize)) return std::nullopt;
  uint32_t masksOffset = 0;
  uint32_t maskCount = 0;
  uint32_t colorsUsed = 0;
  if (*headerSize == kCoreHeaderSize) {
    layout.width = *in.U16(18);
    layout.height = *in.U16(20);
    layout.bitsPerPixel = *in.U16(24);
    layout.paletteEntrySize = 3;
    layout.paletteOffset = kFileHeaderSize + kCoreHeaderSize;
  } else if (*headerSize >= kInfoHeaderSize) {
    const int32_t width = *in.I32(18);
    const int32_t height = *in.I32(22);
    // The lowest 32-bit value is refused because negating it below would overflow. Other negative
    // heights mean rows stored top to bottom: -2 is two rows, top-down.
    if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) {
      return std::nullopt;
    }
    layout.width = static_cast<uint32_t>(width);
    layout.topDown = height < 0;
    layout.height = static_cast<uint32_t>(height < 0 ? -height : height);
    layout.bitsPerPixel = *in.U16(28);
    layout.compression = *in.U32(30);
    colorsUsed = *in.U32(46);
    layout.paletteOffset = kFileHeaderSize + *headerSize;
    if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
      // The masks follow a plain info header; later headers hold them.
      maskCount = layout.compression == kAlphaBitFields || *headerSize >= 56 ? 4 : 3;
      masksOffset = kFileHeaderSize + kInfoHeaderSize;
      // Masks behind a 40-byte header push the palette back: three of them fill bytes 54 to 65, so
      // it would start at 66.
      if (*headerSize == kInfoHeaderSize) layout.paletteOffset += maskCount * 4;
    }
  } else {
    return std::nullopt;
  }

  if (layout.width == 0 || layout.height == 0) return std::nullopt;
  // Multiplied in 64 bits, since 65536 × 65536 would wrap to 0 in 32 bits and pass.
  if (uint64_t{layout.width} * layout.height > kMaxImagePixels) return std::nullopt;
  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      break;
    case 16:
      // Default of five bits per channel, replaced further down when the file brings its own
      // masks.
      layout.red = CChannel(0x7C00);
      layout.green = CChannel(0x03E0);
      layout.blue = CChannel(0x001F);
      break;
    case 32:
      layout.red = CChannel(0xFF0000);
      layout.green = CChannel(0xFF00);
      layout.blue = CChannel(0xFF);
      break;
    default:
      return std::nullopt;
  }
  switch (layout.compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      // Run-length data is stored bottom-up only.
      if (layout.bitsPerPixel != (layout.compression == kRle8 ? 8u : 4u) || layout.topDown) {
        return std::nullopt;
      }
      break;
    case kBitFields:
    case kAlphaBitFields: {
      if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32) return std::nullopt;
      if (!in.Has(masksOffset, maskCount * 4)) return std::nullopt;
      layout.red = CChannel(*in.U32(masksOffset));
      layout.green = CChannel(*in.U32(masksOffset + 4));
      layout.blue = CChannel(*in.U32(masksOffset + 8));
      // With three masks alpha stays absent, and the decoder then makes each pixel opaque.
      if (maskCount == 4) layout.alpha = CChannel(*in.U32(masksOffset + 12));
      break;
    }
    default:
      return std::nullopt;
  }
  if (layout.bitsPerPixel <= 8) {
    const uint32_t full = 1u << layout.bitsPerPixel;
    // A count of 0 stands for the full palette, and a larger one than the indexes can reach is
    // cut: 300 colours at 8 bits become 256.
    layout.paletteCount = colorsUsed == 0 ? full : std::min(colorsUsed, full);
    if (!in.Has(layout.paletteOffset, size_t{layout.paletteCount} * layout.paletteEntrySize)) {
      return std::nullopt;
    }
  }
  // Keeps the decoders' subtraction of pixelOffset from the data size from wrapping below zero.
  if (layout.pixelOffset > in.Size()) return std::nullopt;
  return layout;
}

std::vector<uint32_t> ReadPalette(const CReader& in, const SLayout& layout) {
  // Sized for each index the pixel bits can form, not for the stored count, so a pixel that names
  // a missing entry gives opaque black instead of reading outside the table.
  std::vector<uint32_t> palette(size_t{1} << layout.bitsPerPixel, 0xFF000000u);
  for (uint32_t i = 0; i < layout.paletteCount; ++i) {
    const uint8_t* entry = in.At(layout.paletteOffset + size_t{i} * layout.paletteEntrySize);
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
    palette[i] = 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
  }
  return palette;
}

// The image row that file row r (in stored order) fills.
uint32_t ImageRow(const SLayout& layout, uint32_t storedRow) {
  return layout.topDown ? storedRow : layout.height - 1 - storedRow;
}

bool DecodeUncompressed(const CReader& in, const SLayout& layout, Image& image) {
  const uint64_t rowBits = uint64_t{layout.width} * layout.bitsPerPixel;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
  // bytes. Two such rows need 12 + 9 = 21 bytes.
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  // The last row may go without its padding.
  const uint64_t needed = stride * (layout.height - 1) + (rowBits + 7) / 8;
  // Tested before the pixels are allocated, so a short file with a large declared size costs no
  // memory; it also covers the unchecked row pointers below.
  if (needed > in.Size() - layout.pixelOffset) return false;
  image.pixels.resize(size_t{layout.width} * layout.height);
  std::vector<uint32_t> palette;
  if (layout.bitsPerPixel <= 8) palette = ReadPalette(in, layout);
  const bool hasAlpha = layout.alpha.IsPresent();
  for (uint32_t r = 0; r < layout.height; ++r) {
    const uint8_t* row = in.At(layout.pixelOffset + stride * r);
    uint32_t* out = image.pixels.data() + size_t{ImageRow(layout, r)} * layout.width;
    for (uint32_t x = 0; x < layout.width; ++x) {
      switch (layout.bitsPerPixel) {
        case 1:
          // The leftmost pixel sits in the highest bit, as it does in the high half of the byte at
          // 4 bits.
          out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          out[x] = palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
          break;
        case 8:
          out[x] = palette[row[x]];
          break;
        case 24: {
          const uint8_t* p = row + size_t{x} * 3;
          out[x] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
          break;
        }
        default: {
          const uint8_t* p = row + size_t{x} * (layout.bitsPerPixel / 8);
          uint32_t value = uint32_t{p[0]} | uint32_t{p[1]} << 8;
          if (layout.bitsPerPixel == 32) value |= uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
          const uint32_t alpha = hasAlpha ? layout.alpha.Extract(value) : 0xFF;
          out[x] = alpha << 24 | layout.red.Extract(value) << 16 |
                   layout.green.Extract(value) << 8 | layout.blue.Extract(value);
          break;
        }
      }
    }
  }
  return true;
}

// Run-length data: (count, index) runs, and escapes after a 0 count: 0 end of
// row, 1 end of picture, 2 a jump (dx, dy), n ≥ 3 that many literal indexes
// padded to a 16-bit boundary. Pixels never reached keep palette index 0;
// runs past the picture's edge are dropped; data that ends before the end
// code ends the picture there.
//
// A few codes can leave a whole picture to palette entry 0, but no encoder
// gets near 255 × 64 pixels a byte (a jump of 255 rows and columns takes
// four): a larger declared size is not a picture these bytes hold, and
// would have a few bytes allocate and fill hundreds of megabytes.
constexpr uint64_t kMaxPixelsPerRunLengthByte = 255 * 64;

bool DecodeRunLength(const CReader& in, const SLayout& layout, Image& image) {
  const uint64_t dataBytes = in.Size() - layout.pixelOffset;
  // The added 1 leaves room for a small picture with no data at all: up to 16320 pixels, all of
  // palette entry 0.
  if (uint64_t{layout.width} * layout.height > (dataBytes + 1) * kMaxPixelsPerRunLengthByte) {
    return false;
  }
  const std::vector<uint32_t> palette = ReadPalette(in, layout);
  image.pixels.assign(size_t{layout.width} * layout.height, palette[0]);
  const bool rle8 = layout.compression == kRle8;
  size_t position = layout.pixelOffset;
  const size_t end = in.Size();
  uint64_t x = 0;
  uint64_t y = 0;
  const auto put = [&](uint32_t index) {
    if (x < layout.width && y < layout.height) {
      image.pixels[size_t{ImageRow(layout, static_cast<uint32_t>(y))} * layout.width + x] =
          palette[index];
    }
    // Advances past the right edge too: a run does not wrap into the next row, which takes an
    // end-of-row code or a jump.
    ++x;
  };
  // position stays at or below end throughout, so the subtraction cannot wrap.
  while (y < layout.height && end - position >= 2) {
    const uint32_t count = *in.U8(position);
    const uint32_t value = *in.U8(position + 1);
    position += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        // A 4-bit run alternates the two halves of its byte: count 5 with 0x12 gives 1, 2, 1, 2,
        // 1.
        put(rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
      }
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (end - position < 2) break;
      // Jumps are relative to the current pixel and go right and towards later stored rows; one
      // that leaves the last row ends the loop.
      x += *in.U8(position);
      y += *in.U8(position + 1);
      position += 2;
    } else {
      const size_t bytes = rle8 ? value : (value + 1) / 2;
      // Five literals take 5 bytes at 8 bits, padded to 6, or 3 bytes at 4 bits, padded to 4.
      const size_t padded = (bytes + 1) / 2 * 2;
      if (end - position < bytes) break;
      for (uint32_t i = 0; i < value; ++i) {
        const uint32_t byte = *in.U8(position + (rle8 ? i : i / 2));
        put(rle8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
      }
      // The test above asks for the unpadded bytes alone, so a final run may lack its padding; the
      // minimum then stops position at end.
      position += std::min(padded, end - position);
    }
  }
  return true;
}

}  // namespace

std::optional<Image> DecodeBmp(std::span<const uint8_t> data) {
  const CReader in(data);
  const std::optional<SLayout> layout = ReadLayout(in);
  if (!layout) return std::nullopt;
  Image image;
  image.width = layout->width;
  image.height = layout->height;
  const bool decoded = layout->compression == kRle8 || layout->compression == kRle4
                           ? DecodeRunLength(in, *layout, image)
                           : DecodeUncompressed(in, *layout, image);
  // A failed decoder returns before any pixels are set, and the image with its size filled in is
  // discarded.
  if (!decoded) return std::nullopt;
  return image;
}

}  // namespace platform::internal
