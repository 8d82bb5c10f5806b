/*
 * Checks how a toolbar resource and a command number select one image of an image list, and what
 * happens when that resource is unusable. A descriptor reads the resource when it is constructed
 * and later creates images that refer to a list and an index. The tests draw those images on a
 * small surface and count coloured pixels, so they verify the picture as well as the index.
 */
#include "appframework/nativewindow/mfcimagedescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "appframework/nativewindow/mfcimagelistimage.h"
#include "platform/graphics/devicecontext.h"
#include "sgutil/core/exception.h"

namespace appframework::ext::win32 {
namespace descriptor_test {

constexpr uint16_t kTwoButtons = 100;  // commands 100, separator, 101
// The number under which a test registers its own malformed resources; it is removed again before
// that test ends.
constexpr uint16_t kShortToolBar = 7101;
constexpr uint32_t kRed = 0xC00000;
constexpr uint32_t kGreen = 0x00A000;

int32_t CountColour(const platform::Image& image, uint32_t rgb) {
  int32_t count = 0;
  for (const uint32_t pixel : image.pixels) count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
  return count;
}

// EXPECT is used because ASSERT cannot return from a function with a result. For a null image or
// another image type the surface comes back undrawn, so the colour counts of the caller fail too.
platform::Image DrawImage(const sgutil::TMngPointer<CImage>& image) {
  platform::DeviceContext context(16, 16);
  const auto* listImage = dynamic_cast<const CMFCImageListImage*>(image.Get());
  EXPECT_NE(listImage, nullptr);
  if (listImage != nullptr)
    listImage->GetImageList()->Draw(context, listImage->GetIndex(), {0, 0}, 0);
  return context.surface;
}

TEST(MFCImageDescriptorTest, ASeparatorTakesNoImage) {
  struct SCase {
    uint32_t command;
    int32_t index;
    uint32_t colour;
  };
  // The separator lies between the two buttons but uses up no picture, so 101 has index 1, not 2.
  // Command 102 is not in the resource and gets -1.
  for (const SCase& test : {SCase{100, 0, kRed}, SCase{101, 1, kGreen}, SCase{102, -1, 0}}) {
    SCOPED_TRACE(test.command);
    CMFCImageDescriptor descriptor(kTwoButtons, {}, test.command, false);
    EXPECT_FALSE(descriptor.IsHighColor()) << "no high-colour bitmap";
    const sgutil::TMngPointer<CImage> image = descriptor.CreateImage();
    const auto* listImage = dynamic_cast<const CMFCImageListImage*>(image.Get());
    ASSERT_NE(listImage, nullptr);
    EXPECT_EQ(listImage->GetIndex(), test.index);
    const platform::Image drawn = DrawImage(image);
    // For 102 the colour 0 matches neither constant, so both counts must be zero: an image with
    // index -1 draws neither button.
    EXPECT_EQ(CountColour(drawn, kRed), test.colour == kRed ? 100 : 0);
    EXPECT_EQ(CountColour(drawn, kGreen), test.colour == kGreen ? 100 : 0);
  }
}

TEST(MFCImageDescriptorTest, AToolBarResourceThatIsMissingOrTooShortThrows) {
  // Twelve bytes that declare fifty items.
  const std::vector<uint8_t> shortToolBar{1, 0, 16, 0, 16, 0, 50, 0, 100, 0, 101, 0};
  sgutil::AddApplicationResource(sgutil::kResourceToolBar, kShortToolBar, shortToolBar);
  // The exception must come from the constructor, before any image is asked for.
  EXPECT_THROW(CMFCImageDescriptor(kShortToolBar, {}, 100, false), sgutil::CResourceException);
  // The same items with a version nobody writes.
  const std::vector<uint8_t> version2{2, 0, 16, 0, 16, 0, 2, 0, 100, 0, 101, 0};
  sgutil::AddApplicationResource(sgutil::kResourceToolBar, kShortToolBar, version2);
  EXPECT_THROW(CMFCImageDescriptor(kShortToolBar, {}, 100, false), sgutil::CResourceException);
  // With the resource gone, the last check covers the missing case, and no malformed data stays
  // behind for other tests.
  sgutil::RemoveApplicationResource(sgutil::kResourceToolBar, kShortToolBar);
  EXPECT_THROW(CMFCImageDescriptor(kShortToolBar, {}, 100, false), sgutil::CResourceException);
}

TEST(MFCImageDescriptorTest, ImagesKeepTheirListAfterTheDescriptorGoes) {
  // Declared outside the block so that it outlives the descriptor; the image itself has to keep
  // the list alive.
  sgutil::TMngPointer<CImage> image;
  {
    CMFCImageDescriptor descriptor(kTwoButtons, {}, 101, false);
    image = descriptor.CreateImage();
  }
  EXPECT_EQ(CountColour(DrawImage(image), kGreen), 100);
  // Many descriptors made and dropped leave nothing behind.
  for (int i = 0; i < 1000; ++i) CMFCImageDescriptor(kTwoButtons, {}, 100, false).CreateImage();
}

TEST(MFCImageDescriptorTest, ConvertingWithoutAHighColourBitmapLoadsNothing) {
  CMFCImageDescriptor descriptor(kTwoButtons, {}, 100, true);
  // The same command shows 100 red pixels when the last argument is false. With true and no
  // high-colour bitmap to convert, it must not fall back to the ordinary one.
  EXPECT_EQ(CountColour(DrawImage(descriptor.CreateImage()), kRed), 0);
}

TEST(MFCImageListImageTest, AnOwnedImageHasAListOfItsOwn) {
  // The index is the one given to the constructor, even though the list starts without a picture.
  CMFCOwnedImageListImage image(0);
  EXPECT_TRUE(image.GetOwnImageList().IsEmpty());
  EXPECT_EQ(image.GetIndex(), 0);
}

}  // namespace descriptor_test
}  // namespace appframework::ext::win32
