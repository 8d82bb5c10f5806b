// The icon lists of the research editor inputs: the pictures in their
// order and sizes, the 16-colour lists of a low-colour screen, and the
// index of a publication category's picture. The lists are saved as one
// contact sheet (surfaces/ureappshare_iconlists.png) to be looked at.

#include "ureappshare/publicationiconlists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sgctls/sgimagelist.h"
#include "sgutil/resources/applicationresources.h"
#include "surfacecheck/surfacecheck.h"

// Declared here directly. IconResourcePixels calls it before its lookups, so it runs again for
// each icon that is compared and has to bear repeated calls.
void RegisterUreAppShareResources();

namespace ureappshare_iconlists_test {

// The pixels of icon `id` as its resource stores them: width and height,
// then 32-bit pixels, all little-endian.
std::vector<uint32_t> IconResourcePixels(uint16_t id, bool large) {
  RegisterUreAppShareResources();
  // A large picture is found under a text name, the letter L and the decimal id, so 12010 becomes
  // "L12010". The small one is found under the number itself. The digits are ASCII, so widening
  // each char gives the right UTF-16 unit.
  std::u16string name = u"L";
  for (const char c : std::to_string(id)) name += static_cast<char16_t>(c);
  const auto bytes = large ? sgutil::FindApplicationResource(3, sgutil::CResourceName(name))
                           : sgutil::FindApplicationResource(3, sgutil::CResourceName(id));
  std::vector<uint32_t> pixels;
  // An icon that is not found gives an empty vector. The comparison with a list's picture then
  // fails for that icon and the loop goes on to the next one.
  if (!bytes) return pixels;
  // Starts at 4 to step over the width and height. The test on at + 4 leaves out an incomplete
  // pixel at the end. A 16 by 16 picture has 4 + 1024 bytes and gives 256 pixels.
  for (size_t at = 4; at + 4 <= bytes->size(); at += 4) {
    // Each byte is widened to 32 bits before its shift, since a byte promoted to int could reach
    // the sign bit when shifted by 24. The bytes 11 22 33 44 (hex) become 0x44332211, with the
    // alpha in the top byte.
    pixels.push_back(uint32_t{(*bytes)[at]} | uint32_t{(*bytes)[at + 1]} << 8 |
                     uint32_t{(*bytes)[at + 2]} << 16 | uint32_t{(*bytes)[at + 3]} << 24);
  }
  return pixels;
}

using ureappshare::GetPublicationIconIndex;

// Two categories may share a pair: 4 and 5 both give 8, and 11 and 12 both give 18. The order is
// not quite that of the categories, as 10 gives 20. An unknown category returns false but still
// sets the index, to 0 or, with the flag, to 1.
TEST(PublicationIconIndexTest, EachCategoryHasItsPairAndOthersTheFirstTwo) {
  struct SCase {
    int32_t category;
    int32_t index;
    bool known;
  };
  const SCase cases[] = {{1, 2, true},  {2, 4, true},   {3, 6, true},   {4, 8, true},
                         {5, 8, true},  {6, 10, true},  {7, 12, true},  {8, 14, true},
                         {9, 16, true}, {10, 20, true}, {11, 18, true}, {12, 18, true},
                         {0, 0, false}, {13, 0, false}, {-1, 0, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.category);
    // No case expects -7, so a call that leaves the index unwritten is noticed. The second call
    // starts from the first result and must raise it by one, which shows the same.
    int32_t index = -7;
    EXPECT_EQ(GetPublicationIconIndex(c.category, false, index), c.known);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(GetPublicationIconIndex(c.category, true, index), c.known);
    EXPECT_EQ(index, c.index + 1);
  }
}

// White under the pictures, one row per list and size.
platform::Image ContactSheet(const std::vector<const sgctls::CSGImageList*>& lists) {
  // The first pass measures the sheet: the widest row and the sum of the row heights, with 4
  // pixels after each picture and below each row. The 22 large document pictures need 22 * (32 +
  // 4) = 792 pixels across.
  uint32_t width = 0;
  uint32_t height = 0;
  for (const auto* list : lists) {
    width = std::max<uint32_t>(
        width, static_cast<uint32_t>(list->GetImageCount() * (list->GetImageSize().x + 4)));
    height += static_cast<uint32_t>(list->GetImageSize().y + 4);
  }
  // The product is formed in size_t so that it cannot wrap in 32 bits. The gaps are never drawn on
  // and keep this opaque white.
  platform::Image sheet{width, height, std::vector<uint32_t>(size_t{width} * height, 0xFFFFFFFF)};
  uint32_t top = 0;
  for (const auto* list : lists) {
    for (int32_t i = 0; i < list->GetImageCount(); ++i) {
      const platform::Image& picture = list->GetImage(i);
      const uint32_t left = static_cast<uint32_t>(i * (list->GetImageSize().x + 4));
      for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
          const uint32_t p = picture.At(x, y);
          const uint32_t alpha = p >> 24;
          // Each colour channel is blended over white and the result is made opaque. Alpha 0 gives
          // 255, alpha 255 gives the channel itself, and a black pixel of alpha 128 gives 255 *
          // 127 / 255 = 127.
          uint32_t out = 0xFF000000;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFF;
            out |= ((c * alpha + 255 * (255 - alpha)) / 255) << shift;
          }
          sheet.pixels[size_t{top + y} * width + left + x] = out;
        }
      }
    }
    // The step has to match the one used to add up the height, or the last row would run past the
    // end of the pixels.
    top += static_cast<uint32_t>(list->GetImageSize().y + 4);
  }
  return sheet;
}

TEST(IconListTest, TheListsHoldTheirIconsInOrderAtTheChosenSize) {
  sgctls::CSGImageList documents;
  sgctls::CSGImageList documentsLarge;
  sgctls::CSGImageList multimedia;
  sgctls::CSGImageList multimediaLarge;
  ASSERT_TRUE(ureappshare::CreateDocumentImageList(documents, false));
  ASSERT_TRUE(ureappshare::CreateDocumentImageList(documentsLarge, true));
  ASSERT_TRUE(ureappshare::CreateMultimediaImageList(multimedia, false));
  ASSERT_TRUE(ureappshare::CreateMultimediaImageList(multimediaLarge, true));
  EXPECT_EQ(documents.GetImageCount(), 22);
  EXPECT_EQ(multimedia.GetImageCount(), 19);
  EXPECT_EQ(documents.GetImageSize(), (platform::Point{16, 16}));
  EXPECT_EQ(documentsLarge.GetImageSize(), (platform::Point{32, 32}));
  EXPECT_EQ(documents.GetBitsPerPixel(), 32);
  // The multimedia list shows the first document pictures (12010, 12021)
  // at 8 and 9.
  EXPECT_EQ(multimedia.GetImage(8).pixels, documents.GetImage(0).pixels);
  EXPECT_EQ(multimedia.GetImage(9).pixels, documents.GetImage(1).pixels);
  // A category's two pictures differ; every picture has clear and drawn
  // pixels.
  for (int32_t i = 2; i < 22; i += 2)
    EXPECT_NE(documents.GetImage(i).pixels, documents.GetImage(i + 1).pixels) << i;
  for (const auto* list : {&documents, &documentsLarge, &multimedia, &multimediaLarge}) {
    for (int32_t i = 0; i < list->GetImageCount(); ++i) {
      const auto& pixels = list->GetImage(i).pixels;
      EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) {
        return p >> 24 == 0;
      })) << i;
      EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) {
        return p >> 24 == 0xFF;
      })) << i;
    }
  }
  // Each place holds its own icon.
  const std::array<uint16_t, 22> documentIcons = {
      12010, 12021, 12027, 12028, 12033, 12034, 12035, 12036, 12039, 12040, 12031,
      12032, 12043, 12044, 12045, 12046, 12029, 12030, 12041, 12042, 12037, 12038};
  const std::array<uint16_t, 19> multimediaIcons = {12014, 12019, 12018, 12025, 12023, 12016, 12026,
                                                    12022, 12010, 12021, 12012, 12009, 12011, 12013,
                                                    12047, 12024, 12015, 12017, 12020};
  // Comparing with the stored pixels checks the order as well as the contents. The places are the
  // ones GetPublicationIconIndex returns: index 18 is the pair 12041 and 12042, index 20 the pair
  // 12037 and 12038.
  for (size_t i = 0; i < documentIcons.size(); ++i) {
    SCOPED_TRACE(documentIcons[i]);
    EXPECT_EQ(documents.GetImage(static_cast<int32_t>(i)).pixels,
              IconResourcePixels(documentIcons[i], false));
    EXPECT_EQ(documentsLarge.GetImage(static_cast<int32_t>(i)).pixels,
              IconResourcePixels(documentIcons[i], true));
  }
  for (size_t i = 0; i < multimediaIcons.size(); ++i) {
    SCOPED_TRACE(multimediaIcons[i]);
    EXPECT_EQ(multimedia.GetImage(static_cast<int32_t>(i)).pixels,
              IconResourcePixels(multimediaIcons[i], false));
    EXPECT_EQ(multimediaLarge.GetImage(static_cast<int32_t>(i)).pixels,
              IconResourcePixels(multimediaIcons[i], true));
  }
  // A failed EXPECT does not leave the test, so the sheet is still saved when pictures differ and
  // can be used to see what is wrong.
  testsupport::SaveSurface(
      "ureappshare_iconlists",
      ContactSheet({&documents, &multimedia, &documentsLarge, &multimediaLarge}));
}

TEST(IconListTest, ALowColourScreenGetsSixteenColoursAndAMask) {
  sgctls::CSGImageList list;
  // The last argument asks for 4 bits per pixel, which is 16 colours.
  ASSERT_TRUE(ureappshare::CreateMultimediaImageList(list, false, 4));
  EXPECT_EQ(list.GetBitsPerPixel(), 4);
  ASSERT_EQ(list.GetImageCount(), 19);
  for (int32_t i = 0; i < list.GetImageCount(); ++i) {
    // A mask holds one bit per pixel, so a pixel is either clear or fully drawn. Partial alpha
    // from the 32-bit pictures must not remain.
    for (const uint32_t p : list.GetImage(i).pixels) EXPECT_TRUE(p >> 24 == 0 || p >> 24 == 0xFF);
  }
}

}  // namespace ureappshare_iconlists_test
