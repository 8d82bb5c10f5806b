/*
 * Turns bitmaps made with WriteBmp into CSGImageList objects and hand-made bytes into tool bar
 * descriptions, then checks what comes out. The image tests pass a strip and a look and read back
 * count, size and pixels; silver, 0xC0C0C0, must have alpha 0 in the three looks and the other
 * colours alpha 0xFF. Refused input must be reported as false. Some tests load resources by
 * number, so the test program has to carry the bitmaps 100 and 101 and the tool bar 100.
 */
#include "sgctls/sgimagelist.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mediawriters/bmpwriter.h"
#include "sgctls/toolbarresource.h"

namespace sgctls {
namespace {

std::vector<uint8_t> Bytes(const std::string& data) { return {data.begin(), data.end()}; }

// A strip of the size and depth, every pixel of colour (palette index 1 in
// the paletted depths).
std::vector<uint8_t> Strip(int32_t width, int32_t height, uint16_t bits,
                           uint32_t color = 0x204080) {
  mediawriters::SBmp bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitsPerPixel = bits;
  if (bits <= 8) bmp.palette = {0, color};
  // Depths up to 8 bits store palette indexes, so the pixels carry 1 and the colour sits in the
  // second palette entry. At 16 bits color goes unused and the pixels are 0x1234.
  const uint32_t value = bits <= 8 ? 1 : bits == 16 ? 0x1234 : color;
  bmp.values.assign(static_cast<size_t>(width) * std::abs(height), value);
  return Bytes(mediawriters::WriteBmp(bmp));
}

TEST(SGImageList, CutsAStripIntoSquareImagesOfSupportedDepths) {
  // The height decides the count: 96 / 16 gives 6 images of 96 / 6 = 16 pixels, while 40 / 16
  // rounds down to 2 images, which share the whole strip and become 40 / 2 = 20 wide instead of
  // square.
  struct Case {
    int32_t width, height;
    uint16_t bits;
    bool loads;
    int32_t count, imageWidth;
  } cases[] = {
      {96, 16, 24, true, 6, 16},
      {96, 16, 4, true, 6, 16},
      {96, 16, 8, true, 6, 16},
      {96, 16, 16, true, 6, 16},
      {96, 16, 32, true, 6, 16},
      {40, 16, 24, true, 2, 20},
      {16, 16, 24, true, 1, 16},
      {96, 16, 1, false, 0, 0},
      // Taller than wide: no square image fits (and no division by a
      // count of zero).
      {16, 32, 24, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    CSGImageList list;
    EXPECT_EQ(list.CreateFromBmpData(Strip(c.width, c.height, c.bits), CSGImageList::kLookNormal),
              c.loads);
    EXPECT_EQ(list.GetImageCount(), c.count);
    EXPECT_EQ(list.GetImageSize().x, c.imageWidth);
    EXPECT_EQ(list.GetImageSize().y, c.loads ? c.height : 0);
  }
}

TEST(SGImageList, RefusesWhatIsNoUsableBitmap) {
  CSGImageList list;
  // Images are loaded first, so that the emptiness checked after the damaged load is the work of
  // that load and not the state of a new list.
  ASSERT_TRUE(list.CreateFromBmpData(Strip(32, 16, 24), CSGImageList::kLookNormal));
  std::vector<uint8_t> damaged = Strip(32, 16, 24);
  // 30 bytes cannot hold the pixels, which alone need 32 * 3 * 16 = 1536.
  damaged.resize(30);
  EXPECT_FALSE(list.CreateFromBmpData(damaged, CSGImageList::kLookNormal));
  EXPECT_TRUE(list.IsEmpty()) << "a failed load leaves no images";
  EXPECT_FALSE(list.CreateFromBmpData({}, CSGImageList::kLookNormal));
  EXPECT_FALSE(list.CreateFromBitmap(u"NoSuchBitmap", CSGImageList::kLookNormal));
  EXPECT_FALSE(list.CreateFromBmpData(Strip(32, 16, 24), 3)) << "no fourth look";
}

TEST(SGImageList, DisabledAndHotLooksChangeEveryPixelButSilver) {
  // Pixels: black, white, a grey whose disabled value would be 192, a
  // colour of channels 255, 128 and 64, and silver.
  mediawriters::SBmp bmp;
  bmp.width = 5;
  bmp.height = 1;
  bmp.values = {0x000000, 0xFFFFFF, 0x919191, 0xFF8040, 0xC0C0C0};
  const std::vector<uint8_t> bytes = Bytes(mediawriters::WriteBmp(bmp));
  // Wider than high: five images of one pixel.
  struct Case {
    // Disabled colours become greys: 0xFF8040 turns into 0xC9C9C9. The hot look lowers the middle
    // channel values and leaves 0 and 255 alone. The grey 0x919191 is expected at 0xC1, one step
    // off the 0xC0 that would make it look like silver.
    int32_t look;
    uint32_t expected[5];
  } cases[] = {
      {CSGImageList::kLookNormal, {0xFF000000, 0xFFFFFFFF, 0xFF919191, 0xFFFF8040, 0x00C0C0C0}},
      {CSGImageList::kLookDisabled, {0xFFACACAC, 0xFFFFFFFF, 0xFFC1C1C1, 0xFFC9C9C9, 0x00C0C0C0}},
      {CSGImageList::kLookHot, {0xFF000000, 0xFFFFFFFF, 0xFF737373, 0xFFFF6124, 0x00C0C0C0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    CSGImageList list;
    ASSERT_TRUE(list.CreateFromBmpData(bytes, c.look));
    ASSERT_EQ(list.GetImageCount(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list.GetImage(i).pixels[0], c.expected[i]) << i;
  }
}

TEST(SGImageList, SilverIsClearInSixteenBitBitmapsToo) {
  // Silver and the grey one step above it, in 5-5-5 and in 5-6-5 bit fields.
  struct Case {
    const char* name;
    uint32_t compression;
    std::array<uint32_t, 4> masks;
    // 24 shifted up by 3 bits is 192, and so is the 6-bit green 48 shifted by 2, so both forms of
    // silver mean 0xC0C0C0. The lighter value raises three channels by one step in 5-5-5, but just
    // the green in 5-6-5.
    uint32_t silver, lighter;
  } cases[] = {
      {"5-5-5", 0, {}, 24u << 10 | 24u << 5 | 24u, 25u << 10 | 25u << 5 | 25u},
      {"5-6-5",
       3,
       {0xF800, 0x07E0, 0x001F, 0},
       24u << 11 | 48u << 5 | 24u,
       24u << 11 | 49u << 5 | 24u},
  };
  for (const Case& c : cases) {
    mediawriters::SBmp bmp;
    bmp.width = 2;
    bmp.height = 1;
    bmp.bitsPerPixel = 16;
    bmp.compression = c.compression;
    bmp.masks = c.masks;
    bmp.values = {c.silver, c.lighter};
    const std::vector<uint8_t> bytes = Bytes(mediawriters::WriteBmp(bmp));
    for (int32_t look :
         {CSGImageList::kLookNormal, CSGImageList::kLookDisabled, CSGImageList::kLookHot}) {
      SCOPED_TRACE(std::string(c.name) + " look " + std::to_string(look));
      CSGImageList list;
      ASSERT_TRUE(list.CreateFromBmpData(bytes, look));
      EXPECT_EQ(list.GetImage(0).pixels[0], 0x00C0C0C0u) << "silver";
      EXPECT_EQ(list.GetImage(1).pixels[0] >> 24, 0xFFu) << "a grey that is not silver";
    }
  }
}

TEST(SGImageList, LoadsTheProgramsCompiledBitmaps) {
  CSGImageList classic;
  ASSERT_TRUE(classic.CreateFromBitmap(100, CSGImageList::kLookNormal));
  CSGImageList highColour;
  ASSERT_TRUE(highColour.CreateFromBitmap(101, CSGImageList::kLookNormal));
  for (const CSGImageList* list : {&classic, &highColour}) {
    ASSERT_EQ(list->GetImageCount(), 3);
    EXPECT_EQ(list->GetImage(0).At(8, 8), 0xFFC00000u);
    EXPECT_EQ(list->GetImage(1).At(8, 8), 0xFF00A000u);
    // The third image has an edge between columns 2 and 3 of this row, so the pair of pixels also
    // shows that its columns are not shifted.
    EXPECT_EQ(list->GetImage(2).At(3, 3), 0xFF0000C0u);
    EXPECT_EQ(list->GetImage(2).At(2, 3), 0x00C0C0C0u) << "silver is clear";
  }
}

TEST(ToolBarResource, ReadsItsWordsAndRefusesACountBeyondItsSize) {
  // Little-endian 16-bit words: version 1, width 16, height 15, count 3, then three commands, 0
  // being a separator. That makes 8 + 3 * 2 = 14 bytes, so each shorter prefix tried below must be
  // refused.
  const std::vector<uint8_t> valid{1, 0, 16, 0, 15, 0, 3, 0, 0x03, 0x80, 0, 0, 0x05, 0x80};
  const auto read = ReadToolBarResource(valid);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->version, 1);
  EXPECT_EQ(read->imageWidth, 16);
  EXPECT_EQ(read->imageHeight, 15);
  EXPECT_EQ(read->commands, (std::vector<uint32_t>{0x8003, 0, 0x8005}));
  for (size_t size = 0; size < valid.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(ReadToolBarResource({valid.data(), size}));
  }
  // A count of 1000 in 20 bytes.
  std::vector<uint8_t> lying(20, 0);
  lying[6] = 0xE8;
  lying[7] = 0x03;
  EXPECT_FALSE(ReadToolBarResource(lying));
  // Image sizes of 0 or beyond 4096 pixels.
  for (const auto& [at, value] :
       std::vector<std::pair<size_t, uint16_t>>{{2, 0}, {4, 0}, {2, 4097}, {4, 0xFFFF}}) {
    SCOPED_TRACE(std::to_string(at) + ": " + std::to_string(value));
    std::vector<uint8_t> sized = valid;
    // Offset 2 holds the width and 4 the height, low byte first: 4097 is 0x1001 and goes in as
    // 0x01, 0x10.
    sized[at] = static_cast<uint8_t>(value);
    sized[at + 1] = static_cast<uint8_t>(value >> 8);
    EXPECT_FALSE(ReadToolBarResource(sized));
  }
  const auto compiled = LoadToolBarResource(100);
  ASSERT_TRUE(compiled);
  EXPECT_EQ(compiled->commands, (std::vector<uint32_t>{32771, 32772, 0, 32773}));
  EXPECT_FALSE(LoadToolBarResource(u"missing"));
}

}  // namespace
}  // namespace sgctls
