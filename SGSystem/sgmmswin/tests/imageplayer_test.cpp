#include "sgmmswin/imageplayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mediawriters/bmpwriter.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmmswin/tests/testwindow.h"
#include "sgutil/streams/memstream.h"
#include "testenvironment/errnocause.h"

namespace sgmmswin {
namespace {

using tests::CMediaSamples;
using tests::CTestWindow;

// Bytes of a picture inside a larger block, as a library data file holds
// them, opened through the stream interface.
class CPictureInMemory {
 public:
  explicit CPictureInMemory(const std::string& picture)
      : m_block("header bytes" + picture + "trailer"),
        m_length(static_cast<uint32_t>(picture.size())) {
    m_stream.Attach(m_block.data(), static_cast<uint32_t>(m_block.size()),
                    static_cast<uint32_t>(m_block.size()));
  }
  bool OpenIn(CImagePlayer& player) {
    return player.Open(&m_stream, 12, m_length, 1.0f, 0, 0, false);
  }

 private:
  std::string m_block;
  uint32_t m_length;
  sgutil::TMemStream<char> m_stream;
};

std::string Bmp(int32_t width, int32_t height) {
  mediawriters::SBmp bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitsPerPixel = 1;
  bmp.palette = {0x000000, 0xFFFFFF};
  bmp.values.assign(size_t(width) * height, 1);
  return mediawriters::WriteBmp(bmp);
}

// Draws the whole picture into a surface two pixels larger than it, which
// the border insets back to the picture's own size.
platform::Image DrawWhole(CImagePlayer& player, int32_t width, int32_t height) {
  platform::DeviceContext context;
  context.surface = {uint32_t(width + 2), uint32_t(height + 2),
                     std::vector<uint32_t>(size_t(width + 2) * (height + 2), 0)};
  sggui::win32::CWin32Graphics graphics(&context);
  player.Draw(&graphics, {0, 0, width + 2, height + 2}, true);
  return context.surface;
}

TEST(ImagePlayerTest, DecodesJpegAndBmpFromMemory) {
  const std::u16string path = CMediaSamples::Get().Jpeg();
  std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
  CPictureInMemory jpeg{std::string(std::istreambuf_iterator<char>(in), {})};
  CImagePlayer player(u"jpg", 1);
  ASSERT_TRUE(jpeg.OpenIn(player));
  // The test source's colour goes through a video colour space on its way
  // into the JPEG, which moves it by a few steps.
  EXPECT_EQ(player.GetImageSize(), (sgmms::SImageSize{40, 30}));
  const uint32_t pixel = DrawWhole(player, 40, 30).At(20, 15);
  EXPECT_NEAR((pixel >> 16) & 0xFF, 0xC0, 16);
  EXPECT_NEAR((pixel >> 8) & 0xFF, 0x40, 16);
  EXPECT_NEAR(pixel & 0xFF, 0x20, 16);

  mediawriters::SBmp bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.values = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x0A0B0C};
  CPictureInMemory picture{mediawriters::WriteBmp(bmp)};
  CImagePlayer bmpPlayer(u"bmp", 1);
  ASSERT_TRUE(picture.OpenIn(bmpPlayer));
  EXPECT_EQ(bmpPlayer.GetImageSize(), (sgmms::SImageSize{3, 2}));
  EXPECT_DOUBLE_EQ(bmpPlayer.GetImageSizeInPoints().width, 3 * 723 / 96.0);
  const platform::Image drawn = DrawWhole(bmpPlayer, 3, 2);
  EXPECT_EQ(drawn.At(1, 1), 0xFF102030u);
  EXPECT_EQ(drawn.At(3, 2), 0xFF0A0B0Cu);
  EXPECT_EQ(drawn.At(0, 0), 0u) << "the border stays clear";
}

// Data that is not a picture loads with the sizes 0 and draws nothing, and
// leaves "invalid data" in the last error; a file or range that cannot be
// read does not load.
TEST(ImagePlayerTest, TakesDamagedPicturesWithoutFailing) {
  const std::string bmp = Bmp(8, 8);
  for (const std::string& bytes : {bmp.substr(0, bmp.size() / 2), std::string("BM\xFF\xFF junk", 9),
                                   std::string(300, '\xFF')}) {
    CPictureInMemory picture{bytes};
    CImagePlayer player(u"bmp", 1);
    platform::SetLastError(0);
    EXPECT_TRUE(picture.OpenIn(player));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidData);
    EXPECT_TRUE(player.IsLoaded());
    EXPECT_EQ(player.GetImageSize(), (sgmms::SImageSize{0, 0}));
    const platform::Image drawn = DrawWhole(player, 8, 8);
    EXPECT_EQ(drawn.At(4, 4), 0u);
  }
  // Every prefix of a JPEG loads, whole or as nothing decodable.
  const std::u16string jpegPath = CMediaSamples::Get().Jpeg();
  std::ifstream in(std::string(jpegPath.begin(), jpegPath.end()), std::ios::binary);
  const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
  for (size_t size = 1; size < jpeg.size(); ++size) {
    SCOPED_TRACE(size);
    CPictureInMemory prefix{jpeg.substr(0, size)};
    CImagePlayer player(u"jpg", 1);
    EXPECT_TRUE(prefix.OpenIn(player));
    const sgmms::SImageSize imageSize = player.GetImageSize();
    EXPECT_TRUE(imageSize == (sgmms::SImageSize{0, 0}) || imageSize == (sgmms::SImageSize{40, 30}));
  }

  CImagePlayer player(u"jpg", 1);
  EXPECT_FALSE(player.Open(CMediaSamples::Get().Jpeg() + u".missing", 1.0f, 0, 0, false));
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  EXPECT_EQ(platform::GetLastErrorCause(), testenvironment::ErrnoCause(ENOENT));
  const std::filesystem::path empty = CMediaSamples::Get().Folder() / "empty.jpg";
  std::ofstream(empty, std::ios::binary).close();
  EXPECT_FALSE(player.Open(CMediaSamples::Wide(empty), 1.0f, 0, 0, false));
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidData)
      << "not the number of the missing file before";
  std::string tiny = "abc";
  sgutil::TMemStream<char> stream;
  stream.Attach(tiny.data(), 3, 3);
  EXPECT_FALSE(player.Open(&stream, 10, 100, 1.0f, 0, 0, false));
  EXPECT_TRUE(player.Open(CMediaSamples::Get().Jpeg(), 1.0f, 0, 0, false));
  player.Close();
  EXPECT_FALSE(player.IsLoaded());
}

TEST(ImagePlayerTest, ZoomsOutToOneInchAlongTheLongerSide) {
  CPictureInMemory picture{Bmp(2000, 1000)};
  CImagePlayer player(u"bmp", 1);
  CTestWindow window({0, 0, 500, 500});
  player.SetWindow(&window);
  ASSERT_TRUE(picture.OpenIn(player));
  for (int i = 0; i < 10; ++i) player.Zoom(false);
  EXPECT_FLOAT_EQ(player.GetScale(), 0.048f);
  EXPECT_FLOAT_EQ(player.GetZoomStep(), 0.15f);
  player.Zoom(true);
  EXPECT_FLOAT_EQ(player.GetScale(), 0.198f);
  player.ResetZoom();
  EXPECT_FLOAT_EQ(player.GetScale(), 1.0f);
  EXPECT_FALSE(player.IsFitToWindow());
}

TEST(ImagePlayerTest, FitsTheLargestAreaByTheTighterSide) {
  struct SCase {
    int32_t width, height;
    sggui::CRect client;
    bool verticalBar;
    float scale;
  };
  const SCase cases[] = {
      {1000, 500, {0, 0, 500, 500}, false, 0.5f},
      {500, 1000, {0, 0, 500, 500}, false, 0.5f},
      // A visible vertical bar's room counts: 483 + 17 = 500.
      {1000, 500, {0, 0, 483, 500}, true, 0.5f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    CPictureInMemory picture{Bmp(c.width, c.height)};
    CImagePlayer player(u"bmp", 1);
    CTestWindow window(c.client);
    window.m_verticalBar = c.verticalBar;
    player.SetWindow(&window);
    ASSERT_TRUE(picture.OpenIn(player));
    player.SetFitToWindow(true);
    EXPECT_TRUE(player.IsFitToWindow());
    EXPECT_FLOAT_EQ(player.GetScale(), c.scale);
  }
}

// A picture smaller than the area is centred: negative offsets of half the
// difference, rounded toward zero; a larger one keeps its offsets inside it.
TEST(ImagePlayerTest, CentresSmallPicturesAndKeepsLargeOnesInView) {
  CPictureInMemory small{Bmp(101, 50)};
  CImagePlayer player(u"bmp", 1);
  CTestWindow window({0, 0, 500, 500});
  player.SetWindow(&window);
  ASSERT_TRUE(small.OpenIn(player));
  player.SetFitToWindow(false);
  int32_t x = 0, y = 0;
  player.GetScrollPosition(x, y);
  EXPECT_EQ(x, -199);
  EXPECT_EQ(y, -225);

  CPictureInMemory large{Bmp(1000, 800)};
  ASSERT_TRUE(large.OpenIn(player));
  player.SetScrollPosition(900, -40);
  player.ResetZoom();
  player.GetScrollPosition(x, y);
  // Both bars are needed: 483 × 483 shows; the offsets stay inside.
  EXPECT_EQ(x, 1000 - 483);
  EXPECT_EQ(y, 0);

  // Without a window the offsets return to 0.
  player.SetWindow(nullptr);
  player.Zoom(true);
  player.GetScrollPosition(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace sgmmswin
