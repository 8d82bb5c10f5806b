/*
 * Checks wave output: which formats are accepted, how sound is played or written to a file, and
 * how a failure shows in the return code, the last error and its cause. The scoped setting picks
 * the device, "null", "file:" with a path, or the sound cards when it is null, and must be in
 * place before a device is counted, queried or opened. The end of a sound arrives through the
 * callback given to Open, which the tests turn into a promise or a counter.
 */
#include "platform/media/waveout.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/system/lasterror.h"
#include "testenvironment/errnocause.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

// Fills in a consistent format, deriving the sizes: 2 channels of 16 bits make a block of 4 bytes,
// and 8000 blocks a second make 32000 bytes. The division rounds down, so one channel of 12 bits
// gets a block of 1.
WaveFormatEx Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormatEx format{};
  format.formatTag = kWaveFormatPcm;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.bitsPerSample = bits;
  format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.avgBytesPerSec = format.blockAlign * rate;
  return format;
}

using testenvironment::CScopedWaveOutSetting;

TEST(WaveOutTest, QueriesFormatsAsTheMapperDoes) {
  CScopedWaveOutSetting setting("null");
  EXPECT_EQ(WaveOutDeviceCount(), 1u);
  struct SCase {
    const char* name;
    WaveFormatEx format;
    uint32_t expected;
  };
  // Two 16-bit channels need a block of 4, so 2 contradicts the other fields.
  WaveFormatEx badBlock = Pcm(2, 8000, 16);
  badBlock.blockAlign = 2;
  WaveFormatEx notPcm = Pcm(1, 8000, 16);
  notPcm.formatTag = 2;
  // The rate limits are inclusive: 1000 and 192000 pass, 999 and 192001 do not.
  const SCase cases[] = {
      {"8000 Hz stereo 16 bits", Pcm(2, 8000, 16), kWaveNoError},
      {"44100 Hz mono 8 bits", Pcm(1, 44100, 8), kWaveNoError},
      {"1000 Hz", Pcm(1, 1000, 16), kWaveNoError},
      {"192000 Hz", Pcm(1, 192000, 16), kWaveNoError},
      {"999 Hz", Pcm(1, 999, 16), kWaveBadFormat},
      {"192001 Hz", Pcm(1, 192001, 16), kWaveBadFormat},
      {"three channels", Pcm(3, 8000, 16), kWaveBadFormat},
      {"12 bits", Pcm(1, 8000, 12), kWaveBadFormat},
      {"block size", badBlock, kWaveBadFormat},
      {"not PCM", notPcm, kWaveBadFormat},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in each round, so that a refusal in one row cannot show up in the next.
    SetLastError(0);
    EXPECT_EQ(QueryWaveFormat(c.format), c.expected);
    // The odd start value tells a result stored by Open from a variable left untouched.
    uint32_t error = 99;
    const std::unique_ptr<WaveOut> device = WaveOut::Open(
        c.format, [] {}, error);
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(device != nullptr, c.expected == kWaveNoError);
    // A format refused by the rules has no native cause.
    EXPECT_EQ(GetLastError(), c.expected);
    EXPECT_EQ(GetLastErrorCause(), u"");
  }
}

// The file device writes the sound as a WAV file and then reports it done.
TEST(WaveOutTest, FileDeviceWritesTheSamplesAndReportsDone) {
  const testenvironment::CTemporaryFolder folder;
  CScopedWaveOutSetting setting(("file:" + folder.Native("sound.wav").string()).c_str());
  std::vector<uint8_t> samples;
  // The cast keeps the value modulo 256, so sample 37 is 259 - 256 = 3. Neighbouring bytes differ,
  // which makes shifted or swapped data visible.
  for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<uint8_t>(i * 7));
  // Declared before the device and so destroyed after it. A promise can be set once, so a second
  // report would throw.
  std::promise<void> done;
  uint32_t error = 99;
  const std::unique_ptr<WaveOut> device = WaveOut::Open(
      Pcm(2, 8000, 16), [&] { done.set_value(); }, error);
  ASSERT_EQ(error, kWaveNoError);
  ASSERT_EQ(device->Write(samples.data(), samples.size()), kWaveNoError);
  done.get_future().wait();

  const std::string file = folder.Get("sound.wav");
  // The header is 12 bytes of RIFF, 24 of format chunk and 8 of data chunk header, 44 in all. This
  // is an ASSERT because substr throws when it starts past the end.
  ASSERT_EQ(file.size(), 44 + samples.size());
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The format fields from byte 20 on are little-endian: 8000 is 0x1F40, stored as 40 1F 00 00.
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  // Format tag 1, 2 channels, 8000 Hz, 32000 bytes/s, block 4, 16 bits.
  EXPECT_EQ(file.substr(20, 16),
            std::string("\x01\x00\x02\x00\x40\x1F\x00\x00\x00\x7D\x00\x00\x04\x00\x10\x00", 16));
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(file.substr(44), std::string(samples.begin(), samples.end()));
}

// A file that cannot be made fails the write at once, with the system's
// reason as the cause; the device then takes the next sound.
TEST(WaveOutTest, FileDeviceFailsTheWriteWhenTheFileCannotBeMade) {
  const testenvironment::CTemporaryFolder folder;
  CScopedWaveOutSetting setting(("file:" + folder.Native("missing/sound.wav").string()).c_str());
  uint32_t error = 99;
  std::promise<void> done;
  const std::unique_ptr<WaveOut> device = WaveOut::Open(
      Pcm(1, 8000, 8), [&] { done.set_value(); }, error);
  // Opening succeeds although the folder is missing, since the file is made by Write.
  ASSERT_EQ(error, kWaveNoError);
  const std::vector<uint8_t> samples(80, 0x80);
  // The failed write must not call back as well: the promise would then be used up before the good
  // write below.
  EXPECT_EQ(device->Write(samples.data(), samples.size()), kWaveError);
  EXPECT_EQ(GetLastError(), kWaveError);
  EXPECT_EQ(GetLastErrorCause(), testenvironment::ErrnoCause(ENOENT));

  // With the folder in place the same device works, without being opened again.
  std::filesystem::create_directory(folder.Native("missing"));
  ASSERT_EQ(device->Write(samples.data(), samples.size()), kWaveNoError);
  done.get_future().wait();
  EXPECT_EQ(folder.Get("missing/sound.wav").size(), 44u + samples.size());
}

// The null device takes the sound's time; a reset ends it without a report,
// and one buffer plays at a time.
TEST(WaveOutTest, NullDevicePlaysOneBufferAndStopsOnReset) {
  CScopedWaveOutSetting setting("null");
  // Atomic, because a report may come from another thread than the one reading the count.
  std::atomic<int> reports = 0;
  uint32_t error = 99;
  const std::unique_ptr<WaveOut> device = WaveOut::Open(
      Pcm(1, 8000, 8), [&] { ++reports; }, error);
  ASSERT_EQ(error, kWaveNoError);
  // 8000 bytes a second for 3600 seconds: far too long to end during the test, so the second write
  // surely meets a busy device and the reset a playing one.
  const std::vector<uint8_t> hour(8000 * 3600, 0x80);
  ASSERT_EQ(device->Write(hour.data(), hour.size()), kWaveNoError);
  EXPECT_EQ(device->Write(hour.data(), hour.size()), kWaveError);
  device->Reset();
  EXPECT_EQ(reports, 0);

  std::promise<void> done;
  const std::unique_ptr<WaveOut> second = WaveOut::Open(
      Pcm(1, 8000, 8), [&] { done.set_value(); }, error);
  // 80 bytes last 10 ms, so this sound is waited for in real time.
  ASSERT_EQ(second->Write(hour.data(), 80), kWaveNoError);
  done.get_future().wait();
  EXPECT_EQ(second->Write(hour.data(), 80), kWaveNoError) << "a played buffer frees the device";
}

// Without a test device the sound cards count; this machine must have none.
TEST(WaveOutTest, WithoutSoundCardsThereIsNoDevice) {
  CScopedWaveOutSetting setting(nullptr);
  // A real sound card would make the checks below meaningless, so the test is skipped there.
  if (WaveOutDeviceCount() != 0) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(QueryWaveFormat(Pcm(2, 8000, 16)), kWaveNoDriver);
  EXPECT_EQ(GetLastError(), kWaveNoDriver);
  uint32_t error = 99;
  EXPECT_EQ(WaveOut::Open(
                Pcm(2, 8000, 16), [] {}, error),
            nullptr);
  EXPECT_EQ(error, kWaveNoDriver);
}

}  // namespace
}  // namespace platform
