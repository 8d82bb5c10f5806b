/*
 * Makes short samples with GStreamer pipelines, then opens them through MediaPipeline to check
 * seeking, stepping, the end of the media, durations, refusals, rates and volumes. The samples are
 * made once for the suite and shared by the tests through a temporary folder. Media times count
 * units of 100 ns, so 10'000'000 is one second. A call that fails leaves an error number and a
 * cause text, and the tests read that text back for their failure messages.
 */
#include "platform/media/mediapipeline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "testenvironment/errnocause.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Samples made once for the suite with GStreamer's test sources: a 2-second
// clip of 160 × 120 at 25 frames per second in one colour, and half a second
// of a tone as WAV.
class MediaPipelineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the first pipeline of the suite is made; the last argument replaces a value
    // already in the environment.
    setenv("SG_WAVE_OUT", "null", 1);
    s_folder = std::make_unique<testenvironment::CTemporaryFolder>();
    // 50 frames at 25 per second make the 2 seconds, and the colour is the one the pixel check of
    // the first test looks for.
    ASSERT_TRUE(RunMediaPipeline(
        "videotestsrc num-buffers=50 pattern=solid-color foreground-color=0xFF2060A0 ! "
        "video/x-raw,width=160,height=120,framerate=25/1 ! x264enc ! mp4mux "
        " ! filesink location=" +
        Clip()))
        << Cause();
    // 4 buffers of 1000 samples at 8000 per second give 0.5 s, the 5'000'000 units expected of the
    // byte source.
    ASSERT_TRUE(RunMediaPipeline(
        "audiotestsrc num-buffers=4 samplesperbuffer=1000 ! "
        "audio/x-raw,format=S16LE,rate=8000,channels=1 ! wavenc ! filesink location=" +
        Tone()))
        << Cause();
    // Two seconds of constant bit rate MP3, whose frames carry no count.
    ASSERT_TRUE(RunMediaPipeline(
        "audiotestsrc num-buffers=20 samplesperbuffer=4410 ! "
        "audio/x-raw,format=S16LE,rate=44100,channels=1 ! lamemp3enc target=bitrate cbr=true "
        "bitrate=64 ! filesink location=" +
        Song()))
        << Cause();
  }
  // The path helpers below dereference s_folder, so they work only between the set-up of the suite
  // and this reset.
  static void TearDownTestSuite() { s_folder.reset(); }

  static std::string Clip() { return s_folder->Native("clip.mp4").string(); }
  static std::string Tone() { return s_folder->Native("tone.wav").string(); }
  static std::string Song() { return s_folder->Native("song.mp3").string(); }
  // Widens byte by byte, which is right for ASCII paths; a character of several UTF-8 bytes would
  // turn into several wrong units.
  static std::u16string Wide(const std::string& path) {
    return std::u16string(path.begin(), path.end());
  }
  // Why the last call failed, for the failure message.
  static std::string Cause() { return ToUtf8(GetLastErrorCause()); }

  // Runs the pipeline until it reports an end, as a player's loop would.
  static int32_t PlayToEnd(MediaPipeline& pipeline) {
    EXPECT_TRUE(pipeline.Run());
    int32_t code = 0;
    // 0 means that no end has been reported yet. The loop has no limit of its own, so a pipeline
    // that reports none keeps the test here.
    while ((code = pipeline.WaitForCompletion(10)) == 0) {
    }
    return code;
  }

  static std::unique_ptr<testenvironment::CTemporaryFolder> s_folder;
};

std::unique_ptr<testenvironment::CTemporaryFolder> MediaPipelineTest::s_folder;

TEST_F(MediaPipelineTest, SeeksStepsAndKeepsTheLatestVideoFrame) {
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Clip()));
  ASSERT_NE(pipeline, nullptr) << Cause();
  EXPECT_TRUE(pipeline->HasVideo());
  EXPECT_TRUE(pipeline->IsFormatSupported(MediaTimeFormat::kFrame));
  int64_t duration = 0;
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kMediaTime, duration));
  EXPECT_EQ(duration, 20'000'000);
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kFrame, duration));
  EXPECT_EQ(duration, 50);
  double frameTime = 0;
  ASSERT_TRUE(pipeline->GetAverageTimePerFrame(frameTime));
  // 1 second / 25 frames = 0.04 s; this call answers in seconds, not in media time units.
  EXPECT_DOUBLE_EQ(frameTime, 0.04);
  EXPECT_TRUE(pipeline->CheckCapabilities(kMediaCanSeekForwards | kMediaCanSeekBackwards |
                                          kMediaCanGetCurrentPos | kMediaCanGetDuration));

  ASSERT_TRUE(pipeline->SetPositions(MediaTimeFormat::kMediaTime, 10'000'000, std::nullopt));
  int64_t position = 0;
  // The seek was given in media time and the position is read back in frames: 1 s at 25 frames per
  // second is frame 25.
  ASSERT_TRUE(pipeline->GetCurrentPosition(MediaTimeFormat::kFrame, position));
  EXPECT_EQ(position, 25);
  ASSERT_TRUE(pipeline->Step(1));
  int32_t code = 0;
  // Nothing waits between the step and this read, so the completion event has to be queued by the
  // time Step returns.
  ASSERT_TRUE(pipeline->GetEvent(code));
  EXPECT_EQ(code, kMediaEventStepComplete);

  const std::optional<Image> frame = pipeline->GetLatestFrame();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->width, 160u);
  EXPECT_EQ(frame->height, 120u);
  const uint32_t pixel = frame->At(80, 60);
  // The pixel is laid out as 0xAARRGGBB, so the shifts by 16, 8 and 0 pick red, green and blue.
  // The clip went through a lossy encoder, hence the tolerance of 12 a channel; the alpha below
  // has to be exact.
  EXPECT_NEAR((pixel >> 16) & 0xFF, 0x20, 12);
  EXPECT_NEAR((pixel >> 8) & 0xFF, 0x60, 12);
  EXPECT_NEAR(pixel & 0xFF, 0xA0, 12);
  EXPECT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(MediaPipelineTest, ReportsTheEndOfTheMedia) {
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Tone()));
  ASSERT_NE(pipeline, nullptr) << Cause();
  EXPECT_FALSE(pipeline->HasVideo());
  EXPECT_FALSE(pipeline->IsFormatSupported(MediaTimeFormat::kFrame));
  EXPECT_FALSE(pipeline->CanStep(1));
  int notices = 0;
  std::mutex mutex;
  // The lock lets the callback run on another thread while the test reads the counter.
  pipeline->SetEventNotify([&] {
    std::lock_guard lock(mutex);
    ++notices;
  });
  EXPECT_EQ(PlayToEnd(*pipeline), kMediaEventComplete);
  int32_t code = 0;
  // Waiting for the end did not take the event out of the queue: it can still be read here, once,
  // and the next read finds nothing.
  ASSERT_TRUE(pipeline->GetEvent(code));
  EXPECT_EQ(code, kMediaEventComplete);
  EXPECT_FALSE(pipeline->GetEvent(code));
  std::lock_guard lock(mutex);
  EXPECT_EQ(notices, 1);
}

// A byte range of a larger block, read through the byte source.
TEST_F(MediaPipelineTest, PlaysFromAByteSource) {
  std::ifstream in(Tone(), std::ios::binary);
  const std::string wav{std::istreambuf_iterator<char>(in), {}};
  // The bytes around the WAV data are no valid header or sound, so a reader that ignores the
  // bounds of the range gets wrong data.
  const std::string block = std::string(1000, 'x') + wav + std::string(500, 'y');

  class CRange : public MediaByteSource {
   public:
    explicit CRange(std::string_view bytes) : m_bytes(bytes) {}
    uint64_t Size() override { return m_bytes.size(); }
    bool SetPointer(uint64_t position) override {
      // A position equal to the size is accepted and means the end, where Read gives 0 bytes.
      if (position > m_bytes.size()) return false;
      m_position = position;
      return true;
    }
    size_t Read(uint8_t* buffer, size_t count) override {
      // SetPointer and Read keep m_position at or below the size, so the subtraction cannot wrap.
      // With 100 bytes left and a count of 4096 it copies 100, and the next call returns 0.
      const size_t n = std::min(count, m_bytes.size() - m_position);
      std::copy_n(m_bytes.data() + m_position, n, buffer);
      m_position += n;
      return n;
    }

   private:
    // Points into the test's block, which has to outlive this object and stay unchanged.
    std::string_view m_bytes;
    size_t m_position = 0;
  } range(std::string_view(block).substr(1000, wav.size()));

  // The range is declared before the pipeline and so is destroyed after it; the pipeline can read
  // from it for as long as it exists.
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenStream(range);
  ASSERT_NE(pipeline, nullptr) << Cause();
  int64_t duration = 0;
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kMediaTime, duration));
  EXPECT_EQ(duration, 5'000'000);
  EXPECT_EQ(PlayToEnd(*pipeline), kMediaEventComplete);
}

TEST_F(MediaPipelineTest, KnowsTheDurationOfAnMp3AsSoonAsItIsOpen) {
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Song()));
  ASSERT_NE(pipeline, nullptr) << Cause();
  EXPECT_TRUE(pipeline->CheckCapabilities(kMediaCanGetDuration));
  int64_t duration = 0;
  // Asked without a Run() before it: opening alone has to find the length. 20 buffers of 4410
  // samples at 44100 per second are 2 s before the encoder's padding.
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kMediaTime, duration));
  // The encoder pads the last frame: two seconds and less than 0.1 s more.
  EXPECT_GE(duration, 20'000'000);
  EXPECT_LT(duration, 21'000'000);
}

// What cannot be played leaves the Windows number of its kind and, as the
// cause, what the system or GStreamer said: the errno value of a file that
// cannot be opened, GStreamer's message for data it cannot decode.
TEST_F(MediaPipelineTest, RefusesWhatItCannotPlayAndSaysWhy) {
  // Bytes without any structure, which no type finder claims, and text,
  // which the decoders refuse by name.
  std::string noise(4000, '\0');
  // A fixed seed gives the same bytes on each run. The loop takes the top byte of the state
  // because the low bits of such a generator repeat after short periods.
  uint32_t seed = 1;
  for (char& byte : noise) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<char>(seed >> 24);
  }
  s_folder->Put("noise.mp4", noise);
  s_folder->Put("text.mp4", std::string(4000, 'Z'));
  struct SCase {
    const char* name;
    std::u16string path;
    uint32_t number;
    std::u16string cause;
  };
  const SCase cases[] = {
      {"no such file", Wide(s_folder->Native("missing.mp4").string()), kErrorFileNotFound,
       testenvironment::ErrnoCause(ENOENT)},
      {"no such folder", Wide(s_folder->Native("missing/clip.mp4").string()), kErrorPathNotFound,
       testenvironment::ErrnoCause(ENOENT)},
      {"not media", Wide(s_folder->Native("noise.mp4").string()), kErrorInvalidData,
       u"Could not determine type of stream."},
      {"text", Wide(s_folder->Native("text.mp4").string()), kErrorInvalidData,
       u"This appears to be a text file"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A number and a cause that no case expects: a refusal that set neither would leave them in
    // place and fail the checks below.
    SetLastErrorWithCause(kErrorGenFailure, "stale");
    EXPECT_EQ(MediaPipeline::OpenFile(c.path), nullptr);
    EXPECT_EQ(GetLastError(), c.number);
    EXPECT_EQ(GetLastErrorCause(), c.cause);
  }
  SetLastError(0);
  EXPECT_FALSE(RunMediaPipeline("nosuchelement ! fakesink"));
  // The cause has to name the element that does not exist, so a mistyped pipeline can be found
  // from the message.
  EXPECT_NE(Cause().find("nosuchelement"), std::string::npos) << Cause();
}

TEST_F(MediaPipelineTest, TakesRatesAboveZeroAndVolumesInRange) {
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Clip()));
  ASSERT_NE(pipeline, nullptr) << Cause();
  SetLastError(0);
  EXPECT_FALSE(pipeline->SetRate(0.0));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  EXPECT_FALSE(pipeline->SetRate(-1.0));
  // The refused rates changed nothing: the rate is still the normal one.
  EXPECT_DOUBLE_EQ(pipeline->GetRate(), 1.0);
  EXPECT_TRUE(pipeline->SetRate(2.0));
  EXPECT_DOUBLE_EQ(pipeline->GetRate(), 2.0);
  // Both ends of the range, -10000 and 0, are accepted; one step beyond either is refused below.
  EXPECT_TRUE(pipeline->SetVolume(-10000));
  EXPECT_TRUE(pipeline->SetVolume(0));
  // The refused rate above left the same number, so without this reset the check could pass on the
  // old value.
  SetLastError(0);
  EXPECT_FALSE(pipeline->SetVolume(1));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  EXPECT_FALSE(pipeline->SetVolume(-10001));
}

}  // namespace
}  // namespace platform
