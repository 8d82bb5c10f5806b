/*
 * Plays sample media through the file-link player and checks positions, painting, end-of-media
 * reports, settings and failures. The first test gets its player from a session's conductor, the
 * others construct it directly. Tests that paint or wait for events set the window before Open, as
 * a pipeline is tied to its window when it is attached. Painting goes into a surface in memory,
 * whose pixels are then read.
 */
#include "sgmmswin/directshowfilelinkplayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "mediawriters/atecencoder.h"
#include "platform/graphics/image.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgmmswin/tests/testwindow.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/errnocause.h"

namespace sgmmswin {
namespace {

using tests::CMediaSamples;
using tests::CTestWindow;
using tests::PumpUntil;

// Counts the reports rather than setting a flag, so that a second report can be told from the
// first.
class CFinishListener : public sgmms::IVideoPlayerListener {
 public:
  void OnPlaybackFinished() override { ++finished; }
  int finished = 0;
};

// Through the session's conductor, a 2-second MP4 clip: its duration, a
// seek to 1 s, one frame on, and the frame painted into the window's client
// area, which has the clip's size.
TEST(DirectShowFileLinkPlayerTest, SeeksStepsAndPaintsAVideoClip) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"link player");
  ASSERT_TRUE(sgmms::InitializeMultimediaServices(u"", session));
  const sgutil::TMngPointer<sgmms::IVideoLinkPlayer> made =
      sgmms::GetMMConductor(session)->CreateVideoLinkPlayer(u"mp4");
  sgmms::IVideoLinkPlayer& player = *made;
  CTestWindow window;
  player.SetWindow(&window);
  ASSERT_TRUE(player.Open(CMediaSamples::Get().Clip()));
  // Media time counts units of 100 nanoseconds, so 2 s is 20,000,000; 50 frames over 2 s make 25 a
  // second.
  EXPECT_EQ(player.GetDuration(sgmms::kUnitMediaTime), 20'000'000);
  EXPECT_EQ(player.GetDuration(sgmms::kUnitFrames), 50);
  EXPECT_EQ(player.GetDuration(7), 0);
  EXPECT_EQ(player.GetPosition(sgmms::kUnitMediaTime), 0) << "not started yet";
  EXPECT_TRUE(player.CanSeek(sgmms::kCanSeekBackwards));
  EXPECT_TRUE(player.CanSeek(sgmms::kCanGetDuration));

  ASSERT_TRUE(player.SetPositions(10'000'000, -1, sgmms::kUnitMediaTime, false));
  player.PlayPause();
  player.PlayPause();
  EXPECT_TRUE(player.HasStarted());
  // At 25 frames a second, frame 25 is the same place as the 10,000,000 above; the steps of 1 and
  // -1 lead to 26 and back.
  ASSERT_TRUE(player.SetPositions(25, -1, sgmms::kUnitFrames, false));
  EXPECT_EQ(player.GetPosition(sgmms::kUnitFrames), 25);
  ASSERT_TRUE(player.StepFrames(1));
  EXPECT_EQ(player.GetPosition(sgmms::kUnitFrames), 26);
  ASSERT_TRUE(player.StepFrames(-1));
  EXPECT_EQ(player.GetPosition(sgmms::kUnitFrames), 25);
  EXPECT_FALSE(player.SetPositions(0, -1, 2, false)) << "unknown unit";

  platform::DeviceContext context;
  context.surface = {160, 120, std::vector<uint32_t>(160 * 120, 0)};
  sggui::win32::CWin32Graphics graphics(&context);
  player.Repaint(&graphics);
  // The surface has the clip's size, so no bars are expected: the centre and two points near
  // opposite corners must all show the colour 0x2060A0. The tolerance of 12 leaves room for small
  // colour changes in video coding.
  for (const auto& [x, y] : {std::pair{80u, 60u}, std::pair{2u, 2u}, std::pair{157u, 117u}}) {
    const uint32_t pixel = context.surface.At(x, y);
    EXPECT_NEAR((pixel >> 16) & 0xFF, 0x20, 12) << x << "," << y;
    EXPECT_NEAR((pixel >> 8) & 0xFF, 0x60, 12) << x << "," << y;
    EXPECT_NEAR(pixel & 0xFF, 0xA0, 12) << x << "," << y;
  }
  player.Close();
  EXPECT_TRUE(sgmms::ReleaseMultimediaServices(session));
}

// A wider window letter-boxes the frame on black.
TEST(DirectShowFileLinkPlayerTest, LetterBoxesTheVideo) {
  CTestWindow window({0, 0, 320, 120});
  CDirectShowFileLinkPlayer player(u"mp4");
  player.SetWindow(&window);
  ASSERT_TRUE(player.Open(CMediaSamples::Get().Clip()));
  player.UpdateVideoPosition();
  platform::DeviceContext context;
  // Starts white, so black at the sides proves that the bars were painted. The 160x120 clip fits
  // at full height and begins at x = (320 - 160) / 2 = 80, ending before 240; 10 and 310 lie in
  // the bars, 160 in the picture.
  context.surface = {320, 120, std::vector<uint32_t>(320 * 120, 0x00FFFFFF)};
  sggui::win32::CWin32Graphics graphics(&context);
  player.Repaint(&graphics);
  EXPECT_EQ(context.surface.At(10, 60), 0xFF000000u);
  EXPECT_EQ(context.surface.At(310, 60), 0xFF000000u);
  EXPECT_NEAR(context.surface.At(160, 60) & 0xFF, 0xA0, 12);
}

// The end of the media reaches the listener through the window's
// notification; after Close and a new Open the first PlayPause plays again.
TEST(DirectShowFileLinkPlayerTest, ReportsTheEndAndPlaysAgainAfterReopening) {
  CTestWindow window;
  CDirectShowFileLinkPlayer player(u"wav");
  CFinishListener listener;
  window.player = &player;
  player.SetWindow(&window);
  player.AddListener(&listener);
  // The count is not reset, so round 2 waits for a second report, from the reopened player.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(player.Open(CMediaSamples::Get().Tone()));
    player.PlayPause();
    // The pipeline's event comes as a posted message, so the listener hears nothing unless this
    // thread pumps its queue.
    PumpUntil([&] { return listener.finished == round; });
    player.Close();
  }
  // With the player closed, neither the notification message 0x400 nor its neighbour 0x401 counts
  // as handled.
  EXPECT_FALSE(player.HandleEvent(0x400));
  EXPECT_FALSE(player.HandleEvent(0x401));
}

TEST(DirectShowFileLinkPlayerTest, KeepsRateVolumeAndListenerRules) {
  CDirectShowFileLinkPlayer player(u"mp4");
  player.SetVolume(-500);
  EXPECT_EQ(player.GetVolume(), 0) << "no volume without media";
  ASSERT_TRUE(player.Open(CMediaSamples::Get().Clip()));

  std::vector<double> rates;
  // Eight steps for seven different rates: the last one repeats 32, the upper limit.
  for (int i = 0; i < 8; ++i) {
    player.ChangeRate(true);
    rates.push_back(player.GetRate());
  }
  EXPECT_EQ(rates, (std::vector<double>{1.5, 2, 3, 4, 8, 16, 32, 32}));
  player.SetRate(1.0);
  rates.clear();
  // Going down, each step multiplies by 0.75, so 0.75 is followed by 0.5625; the fifth result,
  // 0.2373046875, is the lowest, and the sixth call changes nothing.
  for (int i = 0; i < 6; ++i) {
    player.ChangeRate(false);
    rates.push_back(player.GetRate());
  }
  EXPECT_EQ(rates,
            (std::vector<double>{0.75, 0.5625, 0.421875, 0.31640625, 0.2373046875, 0.2373046875}));
  player.SetRate(0.0);
  EXPECT_EQ(player.GetRate(), 1.0) << "a rate the media refuses falls back to 1";

  // Values outside -10000..0 move to the nearer end: 500 gives 0, -20000 gives -10000.
  player.SetVolume(500);
  EXPECT_EQ(player.GetVolume(), 0);
  player.SetVolume(-20000);
  EXPECT_EQ(player.GetVolume(), -10000);
  player.SetMute(true);
  EXPECT_TRUE(player.IsMuted());

  CFinishListener first, second;
  player.AddListener(&first);
  EXPECT_THROW(player.AddListener(&second), sgutil::CTooManyListenersException);
  // Removing second frees the one place although first was the listener added, so the next
  // AddListener must not throw.
  player.RemoveListener(&second);
  player.AddListener(&second);

  EXPECT_EQ(player.GetPosition(sgmms::kUnitMediaTime), 0) << "before the first PlayPause";
  // With true as its last argument SetPositions counts as a start, so HasStarted holds without any
  // PlayPause.
  ASSERT_TRUE(player.SetPositions(0, -1, sgmms::kUnitMediaTime, true));
  EXPECT_TRUE(player.HasStarted());
  bool flag = false;
  EXPECT_TRUE(player.Open(CMediaSamples::Get().Clip(), 0, 0, flag));
  EXPECT_TRUE(flag);
}

// What the pipeline cannot play makes Open false, never an exception, with
// why in the last error: a missing file, and ATEC sound, which only the
// audio decoder reads.
TEST(DirectShowFileLinkPlayerTest, RefusesWhatItCannotPlayAndSaysWhy) {
  const std::filesystem::path atc = CMediaSamples::Get().Folder() / "speech.atc";
  // The temporary stream closes the file at the end of this statement, before the player opens it.
  std::ofstream(atc, std::ios::binary)
      << mediawriters::EncodeATEC(std::vector<int16_t>(4000, 1000), 1, 0).bytes;
  const struct {
    std::u16string path;
    uint32_t number;
    std::u16string cause;
  } cases[] = {
      {CMediaSamples::Wide(atc), platform::kErrorInvalidData,
       u"Could not determine type of stream."},
      {CMediaSamples::Wide(atc) + u".missing", platform::kErrorFileNotFound,
       testenvironment::ErrnoCause(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    CDirectShowFileLinkPlayer player(u"atc");
    // Plants another error first, so that the checks below pass only if Open sets number and cause
    // itself.
    platform::SetLastErrorWithCause(platform::kErrorGenFailure, "stale");
    EXPECT_FALSE(player.Open(c.path));
    EXPECT_EQ(platform::GetLastError(), c.number);
    EXPECT_EQ(platform::GetLastErrorCause(), c.cause);
    // After a failed Open the player still takes calls: queries answer 0 or false, and PlayPause
    // starts nothing.
    EXPECT_EQ(player.GetDuration(sgmms::kUnitMediaTime), 0);
    EXPECT_FALSE(player.StepFrames(1));
    player.PlayPause();
    EXPECT_FALSE(player.HasStarted());
    player.Close();
  }
  // An Open that fails leaves nothing of the media opened before.
  CDirectShowFileLinkPlayer player(u"mp4");
  ASSERT_TRUE(player.Open(CMediaSamples::Get().Clip()));
  EXPECT_FALSE(player.Open(CMediaSamples::Get().Clip() + u".missing"));
  EXPECT_EQ(player.GetDuration(sgmms::kUnitMediaTime), 0);
  EXPECT_FALSE(player.CanSeek(sgmms::kCanGetDuration));
}

}  // namespace
}  // namespace sgmmswin
