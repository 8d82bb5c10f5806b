#include "platform/mediapipeline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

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
    setenv("SG_WAVE_OUT", "null", 1);
    s_folder = std::make_unique<testenvironment::CTemporaryFolder>();
    std::string error;
    ASSERT_TRUE(RunMediaPipeline(
        "videotestsrc num-buffers=50 pattern=solid-color foreground-color=0xFF2060A0 ! "
        "video/x-raw,width=160,height=120,framerate=25/1 ! x264enc ! mp4mux "
        " ! filesink location=" + Clip(),
        error))
        << error;
    ASSERT_TRUE(RunMediaPipeline(
        "audiotestsrc num-buffers=4 samplesperbuffer=1000 ! "
        "audio/x-raw,format=S16LE,rate=8000,channels=1 ! wavenc ! filesink location=" + Tone(),
        error))
        << error;
  }
  static void TearDownTestSuite() { s_folder.reset(); }

  static std::string Clip() { return s_folder->Native("clip.mp4").string(); }
  static std::string Tone() { return s_folder->Native("tone.wav").string(); }
  static std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

  // Runs the pipeline until it reports an end, as a player's loop would.
  static int32_t PlayToEnd(MediaPipeline& pipeline) {
    EXPECT_TRUE(pipeline.Run());
    int32_t code = 0;
    while ((code = pipeline.WaitForCompletion(10)) == 0) {
    }
    return code;
  }

  static std::unique_ptr<testenvironment::CTemporaryFolder> s_folder;
};

std::unique_ptr<testenvironment::CTemporaryFolder> MediaPipelineTest::s_folder;

TEST_F(MediaPipelineTest, SeeksStepsAndKeepsTheLatestVideoFrame) {
  std::string error;
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Clip()), error);
  ASSERT_NE(pipeline, nullptr) << error;
  EXPECT_TRUE(pipeline->HasVideo());
  EXPECT_TRUE(pipeline->IsFormatSupported(MediaTimeFormat::kFrame));
  int64_t duration = 0;
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kMediaTime, duration));
  EXPECT_EQ(duration, 20'000'000);
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kFrame, duration));
  EXPECT_EQ(duration, 50);
  double frameTime = 0;
  ASSERT_TRUE(pipeline->GetAverageTimePerFrame(frameTime));
  EXPECT_DOUBLE_EQ(frameTime, 0.04);
  EXPECT_TRUE(pipeline->CheckCapabilities(kMediaCanSeekForwards | kMediaCanSeekBackwards |
                                          kMediaCanGetCurrentPos | kMediaCanGetDuration));

  ASSERT_TRUE(pipeline->SetPositions(MediaTimeFormat::kMediaTime, 10'000'000, std::nullopt));
  int64_t position = 0;
  ASSERT_TRUE(pipeline->GetCurrentPosition(MediaTimeFormat::kFrame, position));
  EXPECT_EQ(position, 25);
  ASSERT_TRUE(pipeline->Step(1));
  int32_t code = 0;
  ASSERT_TRUE(pipeline->GetEvent(code));
  EXPECT_EQ(code, kMediaEventStepComplete);

  const std::optional<Image> frame = pipeline->GetLatestFrame();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->width, 160u);
  EXPECT_EQ(frame->height, 120u);
  const uint32_t pixel = frame->At(80, 60);
  EXPECT_NEAR((pixel >> 16) & 0xFF, 0x20, 12);
  EXPECT_NEAR((pixel >> 8) & 0xFF, 0x60, 12);
  EXPECT_NEAR(pixel & 0xFF, 0xA0, 12);
  EXPECT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(MediaPipelineTest, ReportsTheEndOfTheMedia) {
  std::string error;
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Tone()), error);
  ASSERT_NE(pipeline, nullptr) << error;
  EXPECT_FALSE(pipeline->HasVideo());
  EXPECT_FALSE(pipeline->IsFormatSupported(MediaTimeFormat::kFrame));
  EXPECT_FALSE(pipeline->CanStep(1));
  int notices = 0;
  std::mutex mutex;
  pipeline->SetEventNotify([&] {
    std::lock_guard lock(mutex);
    ++notices;
  });
  EXPECT_EQ(PlayToEnd(*pipeline), kMediaEventComplete);
  int32_t code = 0;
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
  const std::string block = std::string(1000, 'x') + wav + std::string(500, 'y');

  class CRange : public MediaByteSource {
   public:
    explicit CRange(std::string_view bytes) : m_bytes(bytes) {}
    uint64_t Size() override { return m_bytes.size(); }
    bool SetPointer(uint64_t position) override {
      if (position > m_bytes.size()) return false;
      m_position = position;
      return true;
    }
    size_t Read(uint8_t* buffer, size_t count) override {
      const size_t n = std::min(count, m_bytes.size() - m_position);
      std::copy_n(m_bytes.data() + m_position, n, buffer);
      m_position += n;
      return n;
    }

   private:
    std::string_view m_bytes;
    size_t m_position = 0;
  } range(std::string_view(block).substr(1000, wav.size()));

  std::string error;
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenStream(range, error);
  ASSERT_NE(pipeline, nullptr) << error;
  int64_t duration = 0;
  ASSERT_TRUE(pipeline->GetDuration(MediaTimeFormat::kMediaTime, duration));
  EXPECT_EQ(duration, 5'000'000);
  EXPECT_EQ(PlayToEnd(*pipeline), kMediaEventComplete);
}

TEST_F(MediaPipelineTest, RefusesWhatItCannotPlay) {
  s_folder->Put("garbage.mp4", std::string(4000, '\x5A'));
  for (const fs::path& path : {s_folder->Native("garbage.mp4"), s_folder->Native("missing.mp4")}) {
    SCOPED_TRACE(path.string());
    std::string error;
    EXPECT_EQ(MediaPipeline::OpenFile(Wide(path.string()), error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(MediaPipelineTest, TakesRatesAboveZeroAndVolumesInRange) {
  std::string error;
  const std::unique_ptr<MediaPipeline> pipeline = MediaPipeline::OpenFile(Wide(Clip()), error);
  ASSERT_NE(pipeline, nullptr) << error;
  EXPECT_FALSE(pipeline->SetRate(0.0));
  EXPECT_FALSE(pipeline->SetRate(-1.0));
  EXPECT_DOUBLE_EQ(pipeline->GetRate(), 1.0);
  EXPECT_TRUE(pipeline->SetRate(2.0));
  EXPECT_DOUBLE_EQ(pipeline->GetRate(), 2.0);
  EXPECT_TRUE(pipeline->SetVolume(-10000));
  EXPECT_TRUE(pipeline->SetVolume(0));
  EXPECT_FALSE(pipeline->SetVolume(1));
  EXPECT_FALSE(pipeline->SetVolume(-10001));
}

}  // namespace
}  // namespace platform
