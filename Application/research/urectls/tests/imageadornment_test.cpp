#include "urectls/imageadornment.h"

#include <gtest/gtest.h>

#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/system/utf.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"

namespace urectls {
namespace {

using tests::CFakeMultimediaData;
using tests::MapBlock;
using tests::MapEntry;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0000FF;

// A 60 × 60 JPEG whose map holds a rectangle (0, 0, 20, 20) and a circle
// (40, 40, 10), then entries too short for their shapes, and a rectangle of
// four zeros.
class ImageAdornmentTest : public testing::Test {
 protected:
  void SetUp() override {
    m_jpeg = tests::MakeJpeg(60, 60);
    m_data.items.push_back(
        {1,
         1,
         2,
         m_jpeg.bytes,
         MapBlock({MapEntry(u"Square", u"Square tip", 0 + CImageAdornment::kRectangle,
                            {0, 0, 20, 20}, 1),
                   MapEntry(u"Round", u"Round tip", CImageAdornment::kCircle, {40, 40, 10}, 2),
                   MapEntry(u"Short circle", u"", CImageAdornment::kCircle, {40, 40}, 3),
                   MapEntry(u"Short polygon", u"", CImageAdornment::kPolygon, {1, 2, 3, 4}, 3),
                   MapEntry(u"Whole", u"", CImageAdornment::kRectangle, {0, 0, 0, 0}, 4)}),
         {}});
  }

  tests::SJpeg m_jpeg;
  CFakeMultimediaData m_data;
};

TEST_F(ImageAdornmentTest, DrawsThePictureAsDjpegDecodesItAndFramesTheCurrentLinkTwoPixelsThick) {
  CImageAdornment picture(&m_data, 0, false, {}, true);
  ASSERT_TRUE(picture.IsLoaded());
  ASSERT_TRUE(picture.HasLinkMap());
  EXPECT_EQ(picture.GetLinkCount(), 5);

  platform::DeviceContext context(80, 80);
  sggui::win32::CWin32Graphics graphics(&context);
  fenk::CAdornmentExtent extent;
  picture.GetExtent(extent, graphics);
  const sggui::CRect rect(5, 5, graphics.PointsToPixelsX(extent.width),
                          graphics.PointsToPixelsY(extent.height));
  EXPECT_EQ(rect.width, 62);
  EXPECT_EQ(rect.height, 62);

  picture.Draw(graphics, rect, fenk::kDrawNormal, 0);
  EXPECT_EQ(graphics.GetOriginX(), 0);
  testsupport::SaveSurface("imageadornment-plain", context.surface);
  // Inside the one-pixel border, the picture as djpeg decodes it.
  for (uint32_t y = 0; y < 60; ++y) {
    for (uint32_t x = 0; x < 60; ++x) {
      ASSERT_EQ(context.surface.At(6 + x, 6 + y), m_jpeg.decoded.At(x, y)) << x << "," << y;
    }
  }

  // The circle as the current link: its frame in colour 1 (blue without a
  // style), 2 pixels thick, at the picture's origin.
  ureapputil::CMultimediaMapLinkInfo round;
  ASSERT_TRUE(picture.GetLink(1, round));
  picture.SetCurrentLink(round, false);
  picture.Draw(graphics, rect, fenk::kDrawNormal, 0);
  testsupport::SaveSurface("imageadornment-current-link", context.surface);
  const auto expectFramed = [&](int32_t index) {
    const platform::Region frame = picture.GetLinkRegion(index)->Frame(2, 2);
    for (uint32_t y = 1; y < 60; ++y) {
      for (uint32_t x = 1; x < 60; ++x) {
        const uint32_t expected =
            frame.Contains(int32_t(x), int32_t(y)) ? kBlue : m_jpeg.decoded.At(x - 1, y - 1);
        ASSERT_EQ(context.surface.At(5 + x, 5 + y), expected) << index << ":" << x << "," << y;
      }
    }
  };
  expectFramed(1);
  // Another current link: its own frame, the last one's gone.
  ureapputil::CMultimediaMapLinkInfo square;
  ASSERT_TRUE(picture.GetLink(0, square));
  picture.SetCurrentLink(square, false);
  picture.Draw(graphics, rect, fenk::kDrawNormal, 0);
  expectFramed(0);
}

TEST_F(ImageAdornmentTest, RegionsFollowTheirShapesAndShortEntriesHaveNone) {
  CImageAdornment picture(&m_data, 0, false, {}, true);
  EXPECT_EQ(*picture.GetLinkRegion(0), platform::Region(platform::Rect{0, 0, 20, 20}));
  EXPECT_EQ(*picture.GetLinkRegion(1), platform::Region::Ellipse({30, 30, 50, 50}));
  EXPECT_FALSE(picture.GetLinkRegion(2).has_value());
  EXPECT_FALSE(picture.GetLinkRegion(3).has_value());
  // Four zeros: the whole picture as the player measures it.
  EXPECT_EQ(*picture.GetLinkRegion(4), platform::Region(platform::Rect{0, 0, 60, 60}));
  EXPECT_FALSE(picture.GetLinkRegion(5).has_value());
  sggui::CRect bounds;
  ASSERT_TRUE(picture.GetLinkBounds(0, bounds));
  EXPECT_EQ(bounds, sggui::CRect(-2, -2, 24, 24));
  EXPECT_FALSE(picture.GetLinkBounds(2, bounds));
  fenk::CFENKString text;
  picture.GetLinkToolTip(text, 1);
  EXPECT_EQ(text, u"Round tip");
  picture.GetLinkText(text, 3);
  EXPECT_EQ(text, u"Short polygon");
  int32_t item = 0;
  ureapputil::CMultimediaMapLinkInfo link;
  ASSERT_TRUE(picture.GetLink(1, link));
  EXPECT_EQ(link.GetMapValue(), 1);
  ASSERT_TRUE(link.GetItemNumber(item));
  EXPECT_EQ(item, 2);

  // A short entry as the current link is drawn without a frame and without
  // an error.
  ASSERT_TRUE(picture.GetLink(2, link));
  picture.SetCurrentLink(link, true);
  platform::DeviceContext context(70, 70);
  sggui::win32::CWin32Graphics graphics(&context);
  EXPECT_NO_THROW(picture.Draw(graphics, sggui::CRect(0, 0, 62, 62), fenk::kDrawPressed, 0));
}

// Map values run to 65535: a circle of that radius spans 131,071 rows, and
// a map may hold thousands of them. Its region covers the picture's rows
// only.
TEST_F(ImageAdornmentTest, AHugeCircleIsRasterisedOverThePictureOnly) {
  CFakeMultimediaData data;
  data.items.push_back(
      {1,
       1,
       2,
       m_jpeg.bytes,
       MapBlock({MapEntry(u"Huge", u"", CImageAdornment::kCircle, {30, 30, 65535}, 1),
                 MapEntry(u"Far", u"", CImageAdornment::kCircle, {65535, 65535, 65535}, 1)}),
       {}});
  CImageAdornment picture(&data, 0, false, {}, true);
  EXPECT_EQ(*picture.GetLinkRegion(0), platform::Region(platform::Rect{0, 0, 60, 60}));
  EXPECT_LE(picture.GetLinkRegion(1)->GetRects().size(), 60u);
}

TEST_F(ImageAdornmentTest, ScaledToItsRectangleTheFrameStaysTwoDevicePixelsAtAZoomOfATenth) {
  CImageAdornment picture(&m_data, 0, true, {}, true);
  ureapputil::CMultimediaMapLinkInfo whole;
  ASSERT_TRUE(picture.GetLink(4, whole));
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  picture.FrameRegion(*picture.GetLinkRegion(4), 0xFF0000, graphics, sggui::CRect(2, 2, 6, 6));
  testsupport::SaveSurface("imageadornment-zoom-tenth", context.surface);
  EXPECT_TRUE(testsupport::SurfaceMatches("imageadornment-zoom-tenth", context.surface,
                                          [](uint32_t x, uint32_t y) {
                                            const bool outer = x >= 2 && x < 8 && y >= 2 && y < 8;
                                            const bool inner = x >= 4 && x < 6 && y >= 4 && y < 6;
                                            return outer && !inner ? kBlue : kWhite;
                                          }));
  EXPECT_DOUBLE_EQ(graphics.GetScaleX(), 1.0);
  EXPECT_DOUBLE_EQ(graphics.GetScaleY(), 1.0);
  EXPECT_EQ(graphics.GetOriginX(), 0);

  // A collapsed rectangle frames nothing and leaves the scale alone.
  picture.FrameRegion(*picture.GetLinkRegion(4), 0x00FF00, graphics, sggui::CRect(2, 2, 0, 6));
  EXPECT_DOUBLE_EQ(graphics.GetScaleX(), 1.0);
  EXPECT_EQ(context.surface.At(2, 2), kBlue);
}

// Data that is not a picture opens as a picture of size 0 (the player's
// way); an item that cannot be read, or a kind that is not stored so,
// leaves no picture at all.
TEST(ImageAdornment, DataThatCannotBeLoadedLeavesAPictureOfSizeZeroWithAPlainFrame) {
  CFakeMultimediaData data;
  data.items.push_back({0, 1, 0, "not a bitmap", {}, {}});
  data.items.push_back({1, 1, 1, "jpeg of kind 1", {}, {}});
  data.items.push_back({1, 1, 2, "", std::string(3, '\x01'), {}});
  data.items.push_back({2, 1, 1, "", {}, u"file:///nowhere/picture.jpg?size=2"});
  for (uint32_t item : {0u, 1u, 2u, 3u, 999u}) {
    SCOPED_TRACE(item);
    CImageAdornment picture(&data, item, false, {}, false);
    platform::DeviceContext context(12, 12);
    sggui::win32::CWin32Graphics graphics(&context);
    fenk::CAdornmentExtent extent;
    picture.GetExtent(extent, graphics);
    const bool opened = item == 0 || item == 2;
    EXPECT_EQ(picture.IsLoaded(), opened);
    EXPECT_EQ(extent.width, opened ? graphics.PixelsToPointsX(2) : 0.0);
    EXPECT_EQ(picture.GetLinkCount(), 0);
    EXPECT_NO_THROW(picture.Draw(graphics, sggui::CRect(1, 1, 10, 10), fenk::kDrawNormal, 0));
    // At rest a plain picture is framed in colour 2, black; a picture with
    // a map has no frame of its own.
    EXPECT_EQ(context.surface.At(1, 1), item == 2 ? kWhite : 0xFF000000u);
  }
}

// A picture kept as a file: the data names it by a location in FENK text,
// which the adornment reads as the URL it spells, with or without a query.
TEST(ImageAdornment, APictureKeptAsAFileOpensFromItsFenkLocation) {
  tests::OpenFenkSession();
  testenvironment::CTemporaryFolder folder;
  const tests::SJpeg jpeg = tests::MakeJpeg(30, 20);
  folder.Put("picture.jpg", jpeg.bytes);
  const std::u16string url = u"file://" + platform::FromUtf8(folder.Native("picture.jpg").string());
  CFakeMultimediaData data;
  for (const std::u16string& location : {url, url + u"?size=2"}) {
    data.items.push_back({2, 1, 1, "", {}, fenk::WStringToFENK(location, 0xFFFF, 0)});
  }
  for (uint32_t item : {0u, 1u}) {
    SCOPED_TRACE(item);
    CImageAdornment picture(&data, item, false, {}, false);
    EXPECT_TRUE(picture.IsLoaded());
    platform::DeviceContext context(40, 40);
    sggui::win32::CWin32Graphics graphics(&context);
    fenk::CAdornmentExtent extent;
    picture.GetExtent(extent, graphics);
    EXPECT_EQ(graphics.PointsToPixelsX(extent.width), 32);
    EXPECT_EQ(graphics.PointsToPixelsY(extent.height), 22);
  }
}

}  // namespace
}  // namespace urectls
