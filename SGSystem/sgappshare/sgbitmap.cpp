/*
 * Turns a DIB, taken from a resource or from a .bmp file without its 14-byte file header, into a
 * decoded image and a palette. Both loaders end in Load, which works out the header and colour
 * table itself, puts a file header back for the platform's decoder and reads the palette from the
 * given bytes. The members are assigned after the last check, so a failed load keeps the earlier
 * picture.
 */
#include "sgappshare/sgbitmap.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/files/filesystem.h"

namespace sgappshare {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kMaxColours = 256;

// Little-endian: the bytes 28 00 00 00 give 40. There is no bounds check here, so callers must
// have checked the size first.
uint32_t Read(std::span<const uint8_t> bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size; i-- > 0;) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

std::vector<uint32_t> ColourCube() {
  std::vector<uint32_t> cube;
  for (uint32_t i = 0; i < 256; ++i) {
    // The index holds red in bits 0-2, green in bits 3-5 and blue in bits 6-7, so entry 255 is
    // 0xE0E0C0, not full white.
    const uint32_t red = (i & 7) * 32, green = ((i >> 3) & 7) * 32, blue = ((i >> 6) & 3) * 64;
    cube.push_back(red << 16 | green << 8 | blue);
  }
  return cube;
}

}  // namespace

bool CSGBitmap::LoadFromResource(std::span<const uint8_t> dib) { return Load(dib, true); }

bool CSGBitmap::LoadFromFile(const std::u16string& path) {
  std::ifstream file(platform::ResolvePath(path), std::ios::binary);
  if (!file) return false;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
  return Load(std::span<const uint8_t>(bytes).subspan(kFileHeaderSize), false);
}

bool CSGBitmap::Load(std::span<const uint8_t> dib, bool cubeFor24Bits) {
  if (dib.size() < 4) return false;
  const uint32_t headerSize = Read(dib, 0, 4);
  const bool core = headerSize == kCoreHeaderSize;
  // This also covers the fixed reads below, which end at byte 12 of a core header and byte 36 of
  // an info header.
  if ((!core && headerSize < kInfoHeaderSize) || headerSize > dib.size()) return false;
  const uint32_t bitsPerPixel = core ? Read(dib, 10, 2) : Read(dib, 14, 2);
  const uint32_t compression = core ? 0 : Read(dib, 16, 4);
  const uint32_t used = core ? 0 : Read(dib, 32, 4);
  // A count of 0 means a full table up to 8 bits (4 bits: 16 entries) and no table above that.
  const uint32_t colours = used != 0 ? used : bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
  if (colours > kMaxColours) return false;
  const uint32_t entrySize = core ? 3 : 4;
  const uint32_t masks = headerSize == kInfoHeaderSize && compression == kBitFields ? 12 : 0;
  // Summed in 64 bits so that a huge header size cannot wrap. A 40-byte header with 256 colours
  // gives 40 + 1024 = 1064.
  const uint64_t bitsOffset = uint64_t{headerSize} + masks + uint64_t{colours} * entrySize;
  if (bitsOffset > dib.size()) return false;

  // The picture decoder takes whole files: put the file header before it,
  // pointing at the bits; it checks the bit area against what is left.
  std::vector<uint8_t> file{'B', 'M'};
  const uint64_t fileSize = kFileHeaderSize + uint64_t{dib.size()};
  if (fileSize > UINT32_MAX) return false;
  for (uint64_t value : {fileSize, uint64_t{0}, kFileHeaderSize + bitsOffset}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  file.insert(file.end(), dib.begin(), dib.end());
  std::optional<platform::Image> image = platform::DecodeImage(file);
  if (!image) return false;

  std::vector<uint32_t> palette;
  const size_t table = headerSize + masks;
  for (uint32_t i = 0; i < colours; ++i) {
    const size_t at = table + size_t{i} * entrySize;
    // Table entries are stored blue, green, red.
    palette.push_back(uint32_t{dib[at + 2]} << 16 | uint32_t{dib[at + 1]} << 8 | dib[at]);
  }
  if (colours == 0 && bitsPerPixel == 24 && cubeFor24Bits) palette = ColourCube();
  m_image = std::move(*image);
  m_palette = std::move(palette);
  return true;
}

sggui::CSize CSGBitmap::GetSize() const {
  return sggui::CSize(static_cast<int32_t>(m_image.width), static_cast<int32_t>(m_image.height));
}

}  // namespace sgappshare
