/*
 * Checks the video viewer against a real clip: text formatting, opening by path and by library
 * item, playing a range, seeking by percent, and the life of the player after its window is gone.
 * The clip is encoded once and shared, while the fixture gives each of its tests a fresh parent
 * window with a viewer inside. Playback times are counted in units of 100 nanoseconds, so
 * 10,000,000 is one second. Tests that wait for playback pump the message queue, because the
 * player reports to the window's thread.
 */
#include "urectls/videoviewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fenkbase/conversion/unicodeconversion.h"
#include "guiwindow/testdisplay.h"
#include "platform/media/mediapipeline.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgmms/ivideoplayer.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"

namespace urectls {
namespace videoviewer_test {

// A 3-second test pattern, 25 frames a second, made once for the program.
class CClip {
 public:
  // The clip is built on the first call, so a run that needs no video encodes nothing; later calls
  // return the same files.
  static const CClip& Get() {
    static const CClip clip;
    return clip;
  }
  std::u16string Path() const { return Wide(m_folder.Native("clip.mp4")); }
  std::u16string UpperCasePath() const { return Wide(m_folder.Native("CLIP2.MP4")); }
  std::u16string Folder() const { return Wide(m_folder.Root()); }
  // Each char becomes one UTF-16 unit with no decoding, which is right for ASCII paths.
  static std::u16string Wide(const std::filesystem::path& path) {
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
  }

 private:
  CClip() {
    setenv("SG_WAVE_OUT", "null", 1);
    // 75 frames at 25 a second give the 3 seconds that the tests expect as "0:03".
    const std::string description =
        "videotestsrc num-buffers=75 pattern=smpte ! "
        "video/x-raw,width=160,height=120,framerate=25/1 ! "
        "x264enc ! mp4mux ! filesink location=" +
        m_folder.Native("clip.mp4").string();
    // A constructor cannot use the ASSERT macros, so a failed encoding is recorded and execution
    // goes on to the copy, which throws if there is no source file.
    if (!platform::RunMediaPipeline(description)) {
      ADD_FAILURE() << description << ": " << platform::ToUtf8(platform::GetLastErrorCause());
    }
    // The copy differs in name as well as in case, so opening it after the first clip is a change
    // of file.
    std::filesystem::copy_file(m_folder.Native("clip.mp4"), m_folder.Native("CLIP2.MP4"));
  }
  testenvironment::CTemporaryFolder m_folder;
};

// Counts the finish calls and keeps the thread of the latest one. The fields have no lock, since
// the test expects the call on the very thread that reads them.
class CFinished : public sgmms::IVideoPlayerListener {
 public:
  void OnPlaybackFinished() override {
    ++count;
    thread = std::this_thread::get_id();
  }
  int count = 0;
  std::thread::id thread;
};

class VideoViewerTest : public testing::Test {
 protected:
  // The parent is declared before the viewer, so the viewer is destroyed first. Its window gets
  // the clip's own size, 160 by 120.
  VideoViewerTest() {
    m_parent.CreateControl(0, platform::kWsPopup, {0, 0, 200, 160}, platform::kNoWindow, 0);
    EXPECT_TRUE(m_viewer.Create(platform::kWsVisible, m_parent.GetHandle(), 5));
    platform::MoveWindow(m_viewer.GetHandle(), 0, 0, 160, 120, true);
  }
  sgctls::controls::CControl m_parent;
  CVideoViewer m_viewer;
};

// Negative times are held at 0:00 and part seconds are cut, not rounded: 3599.9999999 seconds
// stays 59:59. A rate of exactly 1 has no prefix; others show two decimals.
TEST(VideoViewerFormat, MinutesSecondsAndRatePrefix) {
  const struct {
    int64_t time;
    const char16_t* text;
  } times[] = {{75 * 10'000'000LL, u"1:15"},
               {5 * 10'000'000LL, u"0:05"},
               {0, u"0:00"},
               {-3, u"0:00"},
               {3599 * 10'000'000LL + 9'999'999, u"59:59"}};
  for (const auto& row : times)
    EXPECT_EQ(CVideoViewer::FormatMinutesSeconds(row.time), row.text) << row.time;
  const struct {
    double rate;
    const char16_t* prefix;
  } rates[] = {
      {1.5, u"(1.50x) "}, {2.0, u"(2.00x) "}, {1.0, u""}, {0.75, u"(0.75x) "}, {1.05, u"(1.05x) "}};
  for (const auto& row : rates)
    EXPECT_EQ(CVideoViewer::FormatRatePrefix(row.rate), row.prefix) << row.rate;
}

TEST_F(VideoViewerTest, WithoutAPlayerEveryQueryAnswersNothing) {
  EXPECT_EQ(m_viewer.FormatDuration(), u"");
  EXPECT_EQ(m_viewer.FormatPosition(), u"");
  EXPECT_EQ(m_viewer.GetProgressPercent(), 0);
  EXPECT_FALSE(m_viewer.IsPlaying());
  int64_t minutes = 0, seconds = 0;
  EXPECT_FALSE(m_viewer.GetDurationMinutesSeconds(minutes, seconds));
  // These two return nothing to compare; the test is that they come back without a player.
  m_viewer.PlayFromPercent(50, true);
  m_viewer.TogglePause();
  EXPECT_FALSE(m_viewer.OpenFile(CClip::Get().Folder() + u"/missing.mp4"));
}

TEST_F(VideoViewerTest, OpensFilesByLowerCasedExtensionAndOnlyOnce) {
  ASSERT_TRUE(m_viewer.OpenFile(CClip::Get().Path()));
  const sgmms::IVideoPlayer* first = m_viewer.GetPlayer().Get();
  EXPECT_EQ(m_viewer.FormatDuration(), u"0:03");
  EXPECT_TRUE(m_viewer.OpenFile(CClip::Get().Path()));
  EXPECT_EQ(m_viewer.GetPlayer().Get(), first) << "the open file is not opened again";
  ASSERT_TRUE(m_viewer.OpenFile(CClip::Get().UpperCasePath()));
  EXPECT_NE(m_viewer.GetPlayer().Get(), first);
  EXPECT_EQ(m_viewer.GetProgressPercent(), 0);
}

TEST_F(VideoViewerTest, AnItemKeptAsAFileOpensFromItsFenkLocation) {
  tests::OpenFenkSession();
  // The data file holds the location as FENK text, a query after the file.
  tests::CFakeMultimediaData data;
  const auto item = [](const std::u16string& url) {
    tests::SFakeItem each;
    each.storageKind = 2;
    each.majorType = 2;
    each.location = fenk::WStringToFENK(url, 0xFFFF, 0);
    return each;
  };
  // The first location needs its query cut off before the path exists on disk. The second is a
  // well-formed URL to an absent file, and the third has no scheme.
  data.items = {item(u"file://" + CClip::Get().Path() + u"?SegmentFormat=time"),
                item(u"file://" + CClip::Get().Folder() + u"/missing.mp4"), item(u"clip.mp4")};
  ASSERT_TRUE(m_viewer.LoadItem(&data, 0, u""));
  EXPECT_EQ(m_viewer.FormatDuration(), u"0:03");
  EXPECT_FALSE(m_viewer.LoadItem(&data, 1, u""));
  EXPECT_FALSE(m_viewer.LoadItem(&data, 2, u"")) << "a location that is no file URL";
}

TEST_F(VideoViewerTest, ARangeOfOneSecondPlaysToItsEndOnTheWindowThread) {
  // The arguments are a start and a length, so this plays from second 1 to second 2 of 3: 33 to 67
  // percent at the bounds checked below.
  ASSERT_TRUE(m_viewer.OpenFileAndPlay(CClip::Get().Path(), 10'000'000, 10'000'000));
  CFinished finished;
  m_viewer.GetPlayer()->AddListener(&finished);
  EXPECT_TRUE(m_viewer.IsPlaying());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished.count > 0; }));
  EXPECT_EQ(finished.thread, std::this_thread::get_id());
  const int64_t position = m_viewer.GetPosition();
  EXPECT_GE(position, 10'000'000);
  EXPECT_LE(position, 20'000'000);
  EXPECT_GE(m_viewer.GetProgressPercent(), 33);
  EXPECT_LE(m_viewer.GetProgressPercent(), 67);
  // The player outlives this local listener, so it must be taken off before the function returns.
  m_viewer.GetPlayer()->RemoveListener(&finished);
}

TEST_F(VideoViewerTest, RatesShowInThePositionAndPercentsOutOfRangeAreHeld) {
  ASSERT_TRUE(m_viewer.OpenFile(CClip::Get().Path()));
  m_viewer.GetPlayer()->SetRate(1.5);
  // The prefix is exactly 8 characters with its trailing space; the time after it is left out of
  // the comparison.
  EXPECT_EQ(m_viewer.FormatPosition().substr(0, 8), u"(1.50x) ");
  for (const int32_t percent : {0, -5, 150, 50}) {
    SCOPED_TRACE(percent);
    m_viewer.PlayFromPercent(percent, false);
    EXPECT_GE(m_viewer.GetProgressPercent(), 0);
    EXPECT_LE(m_viewer.GetProgressPercent(), 100);
  }
}

TEST_F(VideoViewerTest, APausedPlayerHeldElsewhereLetsGoOfTheDestroyedWindow) {
  // Declared outside the block so that this reference keeps the player alive after the viewer is
  // destroyed.
  sgutil::TMngPointer<sgmms::IVideoPlayer> kept;
  {
    sgctls::controls::CControl parent;
    parent.CreateControl(0, platform::kWsPopup, {0, 0, 200, 160}, platform::kNoWindow, 0);
    CVideoViewer viewer;
    ASSERT_TRUE(viewer.Create(platform::kWsVisible, parent.GetHandle(), 6));
    ASSERT_TRUE(viewer.OpenFileAndPlay(CClip::Get().Path(), 0, 5'000'000));
    viewer.TogglePause();
    kept = viewer.GetPlayer();
    platform::DestroyWindow(viewer.GetHandle());
  }
  // The viewer and its adapter are gone: the player must not reach them.
  kept->UpdateVideoPosition();
  kept->PlayPause();
  platform::Message message;
  // Messages still queued are dispatched here, while the player is held, so a late one for the
  // dead window would show up in this test.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  kept.Reset();
}

TEST(VideoViewerDisplay, AFrameOfTheClipOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  sgctls::controls::CControl frame;
  // The rectangle is given by its edges: 380 - 60 and 280 - 40 make the window 320 by 240.
  frame.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {60, 40, 380, 280},
                      platform::kNoWindow, 0);
  CVideoViewer viewer;
  ASSERT_TRUE(viewer.Create(platform::kWsVisible, frame.GetHandle(), 7));
  platform::MoveWindow(viewer.GetHandle(), 0, 0, 320, 240, true);
  ASSERT_TRUE(viewer.OpenFileAndPlay(CClip::Get().Path(), 0, 10'000'000));
  // Half a second of playback lets frames arrive; the pause then holds the picture still while it
  // is read.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return viewer.GetPosition() >= 5'000'000; }));
  viewer.TogglePause();
  platform::InvalidateRect(viewer.GetHandle(), nullptr, false);
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame.GetHandle());
  testsupport::SaveSurface("videoviewer-display", shown);
  ASSERT_EQ(shown.width, 320u);
  // The test pattern's bars: the first is light grey, the third cyan-ish
  // (no red), across the top two thirds.
  const uint32_t first = shown.At(20, 60);
  EXPECT_GT((first >> 16) & 0xFF, 0x80u);
  EXPECT_GT(first & 0xFF, 0x80u);
  // Seven bars share 320 pixels, about 45 each. 20 + 640 / 7 gives x = 111, inside the third bar,
  // which spans about 91 to 137. The limits are loose because encoding shifts the colours.
  const uint32_t third = shown.At(20 + 2 * 320 / 7, 60);
  EXPECT_LT((third >> 16) & 0xFF, 0x60u);
  EXPECT_GT((third >> 8) & 0xFF, 0x80u);
  viewer.Close();
}

}  // namespace videoviewer_test
}  // namespace urectls
