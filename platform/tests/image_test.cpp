#include "platform/graphics/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "mediawriters/bmpwriter.h"
#include "platform/graphics/devicecontext.h"
#include "platform/internal/bmpreader.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {
namespace {

using mediawriters::SBmp;
using mediawriters::WriteBmp;

std::optional<Image> Decode(const std::string& bytes) {
  return DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

constexpr uint32_t kOpaque = 0xFF000000;

struct SCase {
  const char* name;
  SBmp bmp;
  std::vector<uint32_t> expected;  // 0xAARRGGBB, top row first
};

std::vector<SCase> Cases() {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                         0x123456, 0xABCDEF, 0x808080, 0xFFFFFF};
  std::vector<SCase> cases;
  // 3 × 2 at 24 bits: rows of 9 bytes padded to 12, stored bottom-up.
  cases.push_back({"24 bits",
                   {3,
                    2,
                    24,
                    40,
                    0,
                    0,
                    {},
                    {},
                    {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112},
                    {}},
                   {kOpaque | 0x010203, kOpaque | 0x040506, kOpaque | 0x070809, kOpaque | 0x0A0B0C,
                    kOpaque | 0x0D0E0F, kOpaque | 0x101112}});
  cases.push_back({"24 bits top-down",
                   {2, -2, 24, 40, 0, 0, {}, {}, {1, 2, 3, 4}, {}},
                   {kOpaque | 1, kOpaque | 2, kOpaque | 3, kOpaque | 4}});
  // 10 pixels of 1 bit: two bytes of a row used, padded to 4.
  {
    SCase c{"1 bit", {10, 1, 1, 40, 0, 0, {0x000000, 0xFFFFFF}, {}, {}, {}}, {}};
    for (int x = 0; x < 10; ++x) {
      c.bmp.values.push_back(x % 3 == 0 ? 1 : 0);
      c.expected.push_back(kOpaque | (x % 3 == 0 ? 0xFFFFFF : 0));
    }
    cases.push_back(c);
  }
  // A palette of 3 of 16 entries; an index past it is black.
  cases.push_back(
      {"4 bits, short palette",
       {5, 1, 4, 40, 0, 3, {0x112233, 0x445566, 0x778899}, {}, {0, 1, 2, 15, 1}, {}},
       {kOpaque | 0x112233, kOpaque | 0x445566, kOpaque | 0x778899, kOpaque, kOpaque | 0x445566}});
  cases.push_back(
      {"8 bits",
       {2, 2, 8, 40, 0, 8, palette, {}, {7, 6, 5, 4}, {}},
       {kOpaque | 0xFFFFFF, kOpaque | 0x808080, kOpaque | 0xABCDEF, kOpaque | 0x123456}});
  cases.push_back({"core header",
                   {2, 1, 8, 12, 0, 0, std::vector<uint32_t>(256, 0x102030), {}, {0, 255}, {}},
                   {kOpaque | 0x102030, kOpaque | 0x102030}});
  // 5-5-5: 31 → 255, 16 → 131.
  cases.push_back({"16 bits",
                   {2, 1, 16, 40, 0, 0, {}, {}, {0x7C00, 0x0210}, {}},
                   {kOpaque | 0xFF0000, kOpaque | 0x008383}});
  cases.push_back({"16 bits 5-6-5",
                   {2, 1, 16, 40, 3, 0, {}, {0xF800, 0x07E0, 0x001F, 0}, {0xF800, 0x07FF}, {}},
                   {kOpaque | 0xFF0000, kOpaque | 0x00FFFF}});
  // The fourth byte of a plain 32-bit pixel is not alpha.
  cases.push_back(
      {"32 bits", {1, 1, 32, 40, 0, 0, {}, {}, {0x00A1B2C3}, {}}, {kOpaque | 0xA1B2C3}});
  cases.push_back({"32 bits with alpha",
                   {2,
                    1,
                    32,
                    124,
                    3,
                    0,
                    {},
                    {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                    {0x80102030, 0x00FFFFFF},
                    {}},
                   {0x80102030, 0x00FFFFFF}});
  cases.push_back({"alpha bit fields",
                   {1, 1, 32, 40, 6, 0, {}, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x40302010}, {}},
                   {0x40102030}});
  // RLE8 on 4 × 3, bottom-up: row 0 (the bottom) a run of 3 then end of row;
  // row 1 literal 2, 3, 4 padded, end of row; row 2 a jump of (1, 0), a run
  // of 1; end.
  cases.push_back({"RLE8",
                   {4,
                    3,
                    8,
                    40,
                    1,
                    8,
                    palette,
                    {},
                    {},
                    std::string("\x03\x01\x00\x00"
                                "\x00\x03\x02\x03\x04\x00"
                                "\x00\x00"
                                "\x00\x02\x01\x00"
                                "\x01\x07"
                                "\x00\x01",
                                20)},
                   {kOpaque, kOpaque | 0xFFFFFF, kOpaque, kOpaque, kOpaque | 0x00FF00,
                    kOpaque | 0x0000FF, kOpaque | 0x123456, kOpaque, kOpaque | 0xFF0000,
                    kOpaque | 0xFF0000, kOpaque | 0xFF0000, kOpaque}});
  // RLE4: a run of 5 alternating 1, 2; literal 3, 4, 5 (two bytes, padded).
  cases.push_back(
      {"RLE4",
       {8,
        1,
        4,
        40,
        2,
        8,
        palette,
        {},
        {},
        std::string("\x05\x12"
                    "\x00\x03\x34\x50"
                    "\x00\x01",
                    8)},
       {kOpaque | 0xFF0000, kOpaque | 0x00FF00, kOpaque | 0xFF0000, kOpaque | 0x00FF00,
        kOpaque | 0xFF0000, kOpaque | 0x0000FF, kOpaque | 0x123456, kOpaque | 0xABCDEF}});
  return cases;
}

TEST(ImageTest, DecodesEveryBmpVariant) {
  for (const SCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::optional<Image> image = Decode(WriteBmp(c.bmp));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, static_cast<uint32_t>(c.bmp.width));
    EXPECT_EQ(image->height, static_cast<uint32_t>(std::abs(c.bmp.height)));
    EXPECT_EQ(image->pixels, c.expected);
  }
}

// A pixel is read only inside the picture: a place past an edge, in an
// empty picture, or in one whose pixels fall short of its size throws
// rather than reading past the pixels.
TEST(ImageTest, APixelOutsideThePictureIsRefused) {
  const Image picture{3, 2, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(picture.At(0, 0), 1u);
  EXPECT_EQ(picture.At(2, 1), 6u);
  const Image empty;
  const Image shortOfItsSize{3, 2, {1, 2, 3}};
  const struct {
    const Image* image;
    uint32_t x;
    uint32_t y;
  } outside[] = {{&picture, 3, 0},          {&picture, 0, 2},          {&picture, 2, 2},
                 {&picture, UINT32_MAX, 0}, {&picture, 0, UINT32_MAX}, {&empty, 0, 0},
                 {&empty, 20, 15},          {&shortOfItsSize, 0, 1}};
  for (const auto& each : outside) {
    SCOPED_TRACE(std::to_string(each.x) + ", " + std::to_string(each.y));
    EXPECT_THROW(each.image->At(each.x, each.y), std::out_of_range);
  }
}

// Every proper prefix of a picture fails to decode, except those that lack
// only the last row's padding.
TEST(ImageTest, RefusesTruncatedBmps) {
  const std::string whole = WriteBmp(Cases().front().bmp);
  const size_t needed = whole.size() - 3;  // 9 bytes of the last 12-byte row
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Decode(whole.substr(0, size)).has_value(), size >= needed);
  }
}

TEST(ImageTest, RefusesDamagedBmps) {
  const SBmp good = Cases().front().bmp;
  const auto patched = [](std::string bytes, size_t offset, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const std::string base = WriteBmp(good);
  SBmp paletted = Cases()[4].bmp;
  const std::string eightBits = WriteBmp(paletted);
  SBmp rleTopDown = Cases()[11].bmp;
  rleTopDown.height = -rleTopDown.height;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not a picture", "GIF89a......................................."},
      {"width 0", patched(base, 18, 0, 4)},
      {"negative width", patched(base, 18, 0xFFFFFFFF, 4)},
      {"height 0", patched(base, 22, 0, 4)},
      {"smallest height", patched(base, 22, 0x80000000, 4)},
      {"7 bits", patched(base, 28, 7, 2)},
      {"JPEG inside", patched(base, 30, 4, 4)},
      {"RLE8 at 24 bits", patched(base, 30, 1, 4)},
      {"header size 20", patched(base, 14, 20, 4)},
      {"header past the end", patched(base, 14, 4000, 4)},
      {"pixels past the end", patched(base, 10, 4000, 4)},
      {"too many pixels", patched(patched(base, 18, 65536, 4), 22, 65536, 4)},
      {"palette past the end", patched(eightBits, 46, 200, 4).substr(0, 70)},
      {"top-down RLE", WriteBmp(rleTopDown)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Decode(bytes).has_value());
  }
}

// A grey progressive JPEG whose scans all repeat the first pass over the DC
// values, without data: the decoder takes each as a pass over every block,
// and fills what is missing with grey.
std::string ProgressiveGreyJpeg(int width, int height, int scans) {
  std::string jpeg;
  const auto put = [&](std::initializer_list<int> bytes) {
    for (const int byte : bytes) jpeg.push_back(static_cast<char>(byte));
  };
  put({0xFF, 0xD8});
  put({0xFF, 0xDB, 0, 67, 0});  // quantisation table 0, all 1
  jpeg.append(64, '\x01');
  put({0xFF, 0xC2, 0, 11, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0});
  put({0xFF, 0xC4, 0, 20, 0, 1});  // DC table 0: one 1-bit code, for 0
  jpeg.append(15, '\0');
  put({0});
  for (int i = 0; i < scans; ++i) put({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0});
  put({0xFF, 0xD9});
  return jpeg;
}

// Each scan costs a pass over the whole picture, so a small file of
// repeated scans could keep the decoder busy for minutes: past 100 scans a
// JPEG is refused.
TEST(ImageTest, RefusesJpegsWithTooManyScans) {
  const std::optional<Image> image = Decode(ProgressiveGreyJpeg(16, 8, 100));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 16u);
  EXPECT_EQ(image->height, 8u);
  EXPECT_EQ(image->At(12, 5), kOpaque | 0x808080);
  EXPECT_FALSE(Decode(ProgressiveGreyJpeg(16, 8, 101)).has_value());
}

// A refused picture leaves "invalid data" in the last error; only where the
// JPEG library refused it does a cause, the library's message, come with it.
TEST(ImageTest, LeavesWhyAPictureWasRefused) {
  // The frame header's width lies after the start (2 bytes), the
  // quantisation table (69) and the frame header's first 7 bytes.
  std::string zeroWidth = ProgressiveGreyJpeg(16, 8, 1);
  zeroWidth.replace(78, 2, 2, '\0');
  const std::vector<std::pair<const char*, std::pair<std::string, std::u16string>>> cases = {
      {"not a picture", {"GIF89a.........", u""}},
      {"damaged BMP", {WriteBmp(Cases().front().bmp).substr(0, 30), u""}},
      {"too many scans", {ProgressiveGreyJpeg(16, 8, 101), u""}},
      {"JPEG without a frame", {"\xFF\xD8\xFF\xD9", u"JPEG datastream contains no image"}},
      {"JPEG of width 0", {zeroWidth, u"Empty JPEG image (DNL not supported)"}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    SetLastErrorWithCause(kErrorGenFailure, "stale");
    EXPECT_FALSE(Decode(c.first).has_value());
    EXPECT_EQ(GetLastError(), kErrorInvalidData);
    EXPECT_EQ(GetLastErrorCause(), c.second);
  }
}

// Run-length data that ends early, or runs and jumps past the edges, decode
// what lies inside; the pixels never reached keep palette entry 0.
TEST(ImageTest, DecodesRunLengthDataThatStopsEarlyOrOverruns) {
  SBmp bmp = Cases()[11].bmp;
  bmp.palette[0] = 0x336699;
  bmp.runLengthData = std::string(
      "\xFF\x01"
      "\x00\x02\xFF\xFF"
      "\x00\x05\x01",
      9);
  const std::optional<Image> image = Decode(WriteBmp(bmp));
  ASSERT_TRUE(image.has_value());
  // Row 0 (the bottom) filled by the run, clipped at the edge; the jump
  // leaves the picture, which ends it before the literal that would be cut
  // short.
  const std::vector<uint32_t> expected = {
      kOpaque | 0x336699, kOpaque | 0x336699, kOpaque | 0x336699, kOpaque | 0x336699,
      kOpaque | 0x336699, kOpaque | 0x336699, kOpaque | 0x336699, kOpaque | 0x336699,
      kOpaque | 0xFF0000, kOpaque | 0xFF0000, kOpaque | 0xFF0000, kOpaque | 0xFF0000};
  EXPECT_EQ(image->pixels, expected);
}

// Run-length data is refused when its picture is far larger than its bytes
// could describe: a 64-byte file declaring 8192 × 8192 would otherwise fill
// 256 MB before its first run.
TEST(ImageTest, BoundsARunLengthPictureByItsData) {
  struct SSize {
    int32_t width, height;
    std::string data;
    bool decodes;
  };
  const std::string endOfPicture("\x00\x01", 2);
  const std::vector<SSize> sizes = {
      {8192, 8192, endOfPicture, false},
      {65536, 1024, std::string("\x02\x01\x00\x00\x00\x01", 6), false},
      {100, 100, endOfPicture, true},
      {8192, 2, std::string("\xFF\x01", 2) + endOfPicture, true},
  };
  for (const SSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    SBmp bmp{size.width, size.height, 8, 40, 1, 1, {0x112233}, {}, {}, size.data};
    const std::string bytes = WriteBmp(bmp);
    EXPECT_LE(bytes.size(), 64u);
    const std::optional<Image> image = Decode(bytes);
    EXPECT_EQ(image.has_value(), size.decodes);
    EXPECT_EQ(image.value_or(Image{}).pixels.size(),
              size.decodes ? size_t(size.width) * size_t(size.height) : 0u);
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A 2 × 2 picture scaled to 4 × 4 at (1, 1) of a 4 × 4 surface: clipped at
// the surface's edge, each surface pixel taking the picture pixel under its
// centre, half-transparent pixels blended, parts outside the picture left.
TEST(DrawImageTest, ScalesClipsAndBlends) {
  const Image picture{2, 2, {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00FFFFFFu}};
  DeviceContext context;
  context.surface = {4, 4, std::vector<uint32_t>(16, 0xFF000000u)};
  DrawImage(context, picture, {0, 0, 2, 2}, {1, 1, 4, 4});
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, black = 0xFF000000u;
  const uint32_t halfBlue = 0xFF000080u;
  EXPECT_EQ(context.surface.pixels, (std::vector<uint32_t>{
                                        black, black, black, black,        //
                                        black, red, red, green,            //
                                        black, red, red, green,            //
                                        black, halfBlue, halfBlue, black,  //
                                    }));
  // A source partly outside the picture draws only what lies inside it.
  context.surface.pixels.assign(16, black);
  DrawImage(context, picture, {-2, 0, 4, 2}, {0, 0, 4, 2});
  EXPECT_EQ(context.surface.At(0, 0), black);
  EXPECT_EQ(context.surface.At(2, 0), red);
  EXPECT_EQ(context.surface.At(3, 0), green);
  // Empty rectangles draw nothing.
  context.surface.pixels.assign(16, black);
  DrawImage(context, picture, {0, 0, 0, 2}, {0, 0, 4, 4});
  DrawImage(context, picture, {0, 0, 2, 2}, {0, 0, 4, -1});
  EXPECT_EQ(context.surface.pixels, std::vector<uint32_t>(16, black));
}

}  // namespace
}  // namespace platform
