/*
 * Loads bitmaps into CSGBitmap from memory, as a resource holds them, and from a file, and checks
 * picture and palette. The helpers write a real BMP and cut off its file header, so each damaged
 * case starts from valid data and spoils one thing. A failed load must leave the earlier picture
 * in place.
 */
#include "sgappshare/sgbitmap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "mediawriters/bmpwriter.h"
#include "testenvironment/temporaryfolder.h"

namespace sgappshare {
namespace {

// The DIB of a resource: the file without its 14-byte file header.
std::vector<uint8_t> Dib(const mediawriters::SBmp& bmp) {
  const std::string file = mediawriters::WriteBmp(bmp);
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

mediawriters::SBmp EightBits() {
  mediawriters::SBmp bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.bitsPerPixel = 8;
  // The product is taken first and then masked to 24 bits. Only the last entry needs the mask: 255
  // times 0x010203 is 0x10100FD, kept as 0x0100FD.
  for (uint32_t i = 0; i < 256; ++i) bmp.palette.push_back(i * 0x010203 & 0xFFFFFF);
  // Palette indexes row by row from the top, so 255 is the pixel at (1, 1).
  bmp.values = {1, 2, 3, 255};
  return bmp;
}

TEST(SGBitmapTest, ResourcesGetTheirOwnPaletteOrTheColourCube) {
  CSGBitmap bitmap;
  EXPECT_EQ(bitmap.GetSize(), sggui::CSize(0, 0));
  const mediawriters::SBmp eight = EightBits();
  ASSERT_TRUE(bitmap.LoadFromResource(Dib(eight)));
  EXPECT_EQ(bitmap.GetSize(), sggui::CSize(2, 2));
  EXPECT_EQ(bitmap.GetPalette(), eight.palette);
  EXPECT_EQ(bitmap.GetImage().At(1, 1), 0xFF000000 | eight.palette[255]);

  mediawriters::SBmp true24;
  true24.width = 1;
  true24.height = 1;
  true24.values = {0x123456};
  ASSERT_TRUE(bitmap.LoadFromResource(Dib(true24)));
  // A picture without a palette gets a cube of 8 reds, 8 greens and 4 blues, at index red + 8 ×
  // green + 64 × blue. Entry 255 is 7 + 56 + 192, the top step of each: 0xE0, 0xE0 and 0xC0.
  ASSERT_EQ(bitmap.GetPalette().size(), 256u);
  EXPECT_EQ(bitmap.GetPalette()[0], 0x000000u);
  EXPECT_EQ(bitmap.GetPalette()[1], 0x200000u);  // red changes fastest
  EXPECT_EQ(bitmap.GetPalette()[8], 0x002000u);
  EXPECT_EQ(bitmap.GetPalette()[64], 0x000040u);
  EXPECT_EQ(bitmap.GetPalette()[255], 0xE0E0C0u);
  EXPECT_EQ(bitmap.GetImage().At(0, 0), 0xFF123456u);
}

TEST(SGBitmapTest, DamagedResourcesAnswerFalseAndKeepThePicture) {
  CSGBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromResource(Dib(EightBits())));
  std::vector<uint8_t> hugeTable = Dib(EightBits());
  // These four bytes are the header's count of colours used, lowest byte first, which now claims
  // 0x7FFFFFFF entries.
  hugeTable[32] = 0xFF, hugeTable[33] = 0xFF, hugeTable[34] = 0xFF, hugeTable[35] = 0x7F;
  std::vector<uint8_t> shortBits = Dib(EightBits());
  // Each row of two pixels is padded to four bytes, so the picture takes 8 bytes and 3 are left.
  shortBits.resize(shortBits.size() - 5);
  std::vector<uint8_t> shortTable = Dib(EightBits());
  // Leaves the 40-byte header and 25 of the 256 palette entries.
  shortTable.resize(40 + 100);
  for (const std::vector<uint8_t>& bad :
       {hugeTable, shortBits, shortTable, std::vector<uint8_t>{12, 0}, std::vector<uint8_t>{}}) {
    SCOPED_TRACE(bad.size());
    EXPECT_FALSE(bitmap.LoadFromResource(bad));
  }
  EXPECT_EQ(bitmap.GetSize(), sggui::CSize(2, 2));
}

TEST(SGBitmapTest, FilesKeepTheirColourTable) {
  testenvironment::CTemporaryFolder folder;
  mediawriters::SBmp four;
  four.width = 3;
  four.height = 1;
  four.bitsPerPixel = 4;
  // The palette keeps these three entries and is not filled up to the 16 that four bits allow.
  four.colorsUsed = 3;
  four.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  four.values = {2, 1, 0};
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(folder.Native("four.bmp"), std::ios::binary) << mediawriters::WriteBmp(four);
  CSGBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromFile(folder.Native("four.bmp").u16string()));
  EXPECT_EQ(bitmap.GetPalette(), four.palette);
  EXPECT_EQ(bitmap.GetImage().At(0, 0), 0xFF0000FFu);
  EXPECT_FALSE(bitmap.LoadFromFile(folder.Native("missing.bmp").u16string()));
}

}  // namespace
}  // namespace sgappshare
