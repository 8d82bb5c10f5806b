#include "sgmmutil/waveoutdevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mediawriters/atecencoder.h"
#include "platform/media/waveformat.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgmmutil/atecaudiocodec.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgmmutil/streambitsource.h"
#include "sgutil/streams/memstream.h"
#include "testenvironment/errnocause.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"

namespace sgmmutil {
namespace waveoutdevice_test {

using testing::HasSubstr;
using testing::ThrowsMessage;

// A wave source over a format record and samples, as the wave decoder
// offers one.
class CPcmSource : public CWaveOutDevice::IWaveSource {
 public:
  CPcmSource(const platform::WaveFormatEx& format, std::vector<int16_t> samples)
      : m_format(format), m_samples(std::move(samples)) {}
  uint32_t GetFormatSize() override { return m_formatSize; }
  void GetFormat(void* buffer, uint32_t size) override {
    std::copy_n(reinterpret_cast<const uint8_t*>(&m_format),
                std::min<size_t>(size, sizeof m_format), static_cast<uint8_t*>(buffer));
  }
  uint32_t GetDataSize() override { return static_cast<uint32_t>(m_samples.size() * 2); }
  void GetData(void* buffer, uint32_t size) override {
    std::copy_n(reinterpret_cast<const uint8_t*>(m_samples.data()), size,
                static_cast<uint8_t*>(buffer));
  }

  uint32_t m_formatSize = sizeof(platform::WaveFormatEx);

 private:
  platform::WaveFormatEx m_format;
  std::vector<int16_t> m_samples;
};

platform::WaveFormatEx Pcm16(uint16_t channels, uint32_t rate) {
  return {platform::kWaveFormatPcm,
          channels,
          rate,
          rate * channels * 2u,
          static_cast<uint16_t>(channels * 2),
          16,
          0};
}

// Pumps the calling thread's messages until the device's done notice has
// been handled; the window it went to.
platform::WindowHandle PumpUntilDone() {
  platform::Message message;
  while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
    if (message.message == platform::kMmWomDone) return message.window;
  }
  return platform::kNoWindow;
}

// An ATEC sound decoded into PCM and played: the file device receives
// exactly those samples, and once the done notice has arrived on this thread
// the device has freed its window.
TEST(WaveOutDeviceTest, PlaysADecodedSoundAndFreesItselfOnTheDoneNotice) {
  std::vector<int16_t> tone(384);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
  std::string atec = mediawriters::EncodeATEC(tone, 2, 0).bytes;
  sgutil::TMemStream<char> stream;
  stream.Attach(atec.data(), static_cast<uint32_t>(atec.size()),
                static_cast<uint32_t>(atec.size()));
  CStreamBitSource bits(stream);
  std::vector<int16_t> pcm(384);
  CPCMBufferSink sink(pcm.data(), 384);
  CATECAudioCodec codec;
  ASSERT_EQ(codec.Decode(bits, sink), 384u);

  const testenvironment::CTemporaryFolder folder;
  testenvironment::CScopedWaveOutSetting setting("file:" + folder.Native("sound.wav").string());
  CWaveOutDevice device;
  CPcmSource source(Pcm16(2, 8000), pcm);
  ASSERT_TRUE(device.Play(source));
  const platform::WindowHandle window = PumpUntilDone();
  EXPECT_NE(window, platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindow(window));

  const std::string file = folder.Get("sound.wav");
  ASSERT_EQ(file.size(), 44u + 768u);
  EXPECT_EQ(file.substr(44), std::string(reinterpret_cast<const char*>(pcm.data()), 768));
}

// A second sound stops the first at once: its window is gone before the
// second one plays, and only the second reports.
TEST(WaveOutDeviceTest, ASecondSoundReplacesTheFirst) {
  testenvironment::CScopedWaveOutSetting setting("null");
  CWaveOutDevice device;
  CPcmSource hour(Pcm16(1, 8000), std::vector<int16_t>(8000 * 3600));
  CPcmSource blip(Pcm16(1, 8000), std::vector<int16_t>(80));
  ASSERT_TRUE(device.Play(hour));
  ASSERT_TRUE(device.Play(blip));
  const platform::WindowHandle window = PumpUntilDone();
  EXPECT_FALSE(platform::IsWindow(window));
  // Idle again: a new sound needs no reset.
  ASSERT_TRUE(device.Play(blip));
  PumpUntilDone();
}

TEST(WaveOutDeviceTest, FailsCleanlyAndStaysUsable) {
  testenvironment::CScopedWaveOutSetting setting("null");
  CWaveOutDevice device;
  CPcmSource badRate(Pcm16(1, 999), std::vector<int16_t>(80));
  EXPECT_THAT([&] { device.Play(badRate); },
              ThrowsMessage<CWaveOutPlayException>(HasSubstr("Unable to map format to device.")));
  CPcmSource empty(Pcm16(1, 8000), {});
  EXPECT_THAT([&] { device.Play(empty); },
              ThrowsMessage<sgutil::CMemException>(HasSubstr("Unable to allocate memory.")));
  for (const uint32_t size : {0u, 65536u, 65540u}) {
    SCOPED_TRACE(size);
    CPcmSource odd(Pcm16(1, 8000), std::vector<int16_t>(80));
    odd.m_formatSize = size;
    EXPECT_THAT([&] { device.Play(odd); },
                ThrowsMessage<sgutil::CMemException>(HasSubstr("Unable to allocate memory.")));
  }
  // A record shorter than PCM's reads as zeros past its end: no format.
  CPcmSource shortRecord(Pcm16(1, 8000), std::vector<int16_t>(80));
  shortRecord.m_formatSize = 8;
  EXPECT_THROW(device.Play(shortRecord), CWaveOutPlayException);

  CPcmSource blip(Pcm16(1, 8000), std::vector<int16_t>(80));
  ASSERT_TRUE(device.Play(blip));
  PumpUntilDone();
}

// A failure of the sound system carries what the system said of it; a
// format refused by the rules has nothing to add.
TEST(WaveOutDeviceTest, AFailureCarriesTheSystemsReason) {
  using testing::AllOf;
  using testing::Property;
  const testenvironment::CTemporaryFolder folder;
  struct SCase {
    const char* name;
    std::string setting;
    uint32_t rate;
    const char* text;
    std::u16string cause;
  };
  const SCase cases[] = {
      {"format", "null", 999, "Unable to map format to device.", u""},
      {"file in a missing folder", "file:" + folder.Native("missing/sound.wav").string(), 8000,
       "Unable to write data to device.", testenvironment::ErrnoCause(ENOENT)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    testenvironment::CScopedWaveOutSetting setting(c.setting);
    CWaveOutDevice device;
    CPcmSource sound(Pcm16(1, c.rate), std::vector<int16_t>(80));
    platform::SetLastErrorWithCause(platform::kErrorGenFailure, "stale");
    EXPECT_THAT([&] { device.Play(sound); },
                testing::Throws<CWaveOutPlayException>(
                    AllOf(Property(&sgutil::CException::what, testing::HasSubstr(c.text)),
                          Property(&sgutil::CException::GetNativeCause, c.cause))));
  }
}

TEST(WaveOutDeviceTest, WithoutADeviceTheConstructorThrows) {
  unsetenv("SG_WAVE_OUT");
  if (CWaveOutDevice::IsDevicePresent()) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_THAT([] { CWaveOutDevice device; }, ThrowsMessage<CWaveOutDeviceDoesNotExistException>(
                                                 HasSubstr("Wave audio device not found.")));
}

}  // namespace waveoutdevice_test
}  // namespace sgmmutil
