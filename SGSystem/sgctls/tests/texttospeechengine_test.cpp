// The speaker over the system's synthesizer, end to end.

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "sgctls/accessibility/texttospeech.h"
#include "speechfakes/recordinglistener.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"

namespace sgctls::accessibility {
namespace {

using testenvironment::CScopedWaveOutSetting;
using testenvironment::CTemporaryFolder;
using testkit::CRecordingListener;

size_t EntriesIn(const char* folder) {
  size_t count = 0;
  DIR* entries = opendir(folder);
  while (const dirent* entry = readdir(entries)) count += entry->d_name[0] != '.';
  closedir(entries);
  return count;
}

uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Runs this thread's message loop until the listener was told the call.
void PumpUntil(const CRecordingListener& listener, const std::string& call) {
  platform::Message message;
  while (!listener.Saw(call) && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
  }
}

TEST(TextToSpeechEngineTest, SpeaksMarkupIntoAWaveFileWithItsEvents) {
  CTemporaryFolder folder;
  CRecordingListener listener;
  CTextToSpeech speaker(&listener);
  const std::filesystem::path path = folder.Native("reading.wav");
  ASSERT_EQ(speaker.SetOutputToWaveFile(platform::FromUtf8(path.string())), S_OK);
  ASSERT_EQ(speaker.Speak(u"Chapter <tts:sayas sub=\"three\">3</tts:sayas> is "
                          u"<tts:emph>short</tts:emph>. <tts:bookmark mark=\"m1\"/>The end."),
            S_OK);
  PumpUntil(listener, "ended");
  EXPECT_EQ(listener.Calls(), "requested started bookmark(0,m1) ended");
  EXPECT_FALSE(speaker.IsSpeaking());
  ASSERT_EQ(speaker.CloseWaveFile(), S_OK);

  std::ifstream in(path, std::ios::binary);
  const std::string wave{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(wave.size(), 44u);
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(wave, 20, 2), 1u);      // PCM
  EXPECT_EQ(Little(wave, 22, 2), 1u);      // mono
  EXPECT_EQ(Little(wave, 24, 4), 22050u);  // Hz
  EXPECT_EQ(Little(wave, 34, 2), 16u);     // bits
  EXPECT_EQ(Little(wave, 40, 4), wave.size() - 44);
  // About a second and a half of speech, not silence.
  EXPECT_GT(wave.size(), 22050u * 2);
  bool sound = false;
  for (size_t i = 44; i + 1 < wave.size() && !sound; i += 2) sound = Little(wave, i, 2) != 0;
  EXPECT_TRUE(sound);
}

// Stop while the device plays: the end reaches the listener before Stop
// returns, and neither the voice's thread nor the device's runs on.
TEST(TextToSpeechEngineTest, StopWhileSpeakingEndsAtOnceAndLeavesNoThread) {
  CScopedWaveOutSetting device("null");
  CRecordingListener listener;
  CTextToSpeech speaker(&listener);
  ASSERT_EQ(speaker.Initialize(), S_OK);
  const size_t threads = EntriesIn("/proc/self/task");
  ASSERT_EQ(
      speaker.SpeakPlainText(u"A sentence long enough to be still playing when it is stopped, "
                             u"which it is, a moment after it started."),
      S_OK);
  PumpUntil(listener, "started");
  EXPECT_TRUE(speaker.IsSpeaking());
  EXPECT_EQ(speaker.Stop(), S_OK);
  EXPECT_EQ(listener.Calls(), "requested started ended");
  EXPECT_FALSE(speaker.IsSpeaking());
  EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
}

// Output moved from file to file and back to the device keeps no file open,
// and what is spoken after goes to the device.
TEST(TextToSpeechEngineTest, FileOutputsAreClosedAndSpeechGoesBackToTheDevice) {
  CTemporaryFolder folder;
  CScopedWaveOutSetting device("file:" + folder.Native("device.wav").string());
  CRecordingListener listener;
  CTextToSpeech speaker(&listener);
  ASSERT_EQ(speaker.Initialize(), S_OK);
  const size_t descriptors = EntriesIn("/proc/self/fd");
  ASSERT_EQ(speaker.SetOutputToWaveFile(platform::FromUtf8(folder.Native("a.wav").string())), S_OK);
  ASSERT_EQ(speaker.SetOutputToWaveFile(platform::FromUtf8(folder.Native("b.wav").string())), S_OK);
  EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors + 1);
  ASSERT_EQ(speaker.CloseWaveFile(), S_OK);
  EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);
  ASSERT_EQ(speaker.SpeakPlainText(u"Heard."), S_OK);
  PumpUntil(listener, "ended");
  EXPECT_TRUE(std::filesystem::exists(folder.Native("device.wav")));
  EXPECT_EQ(std::filesystem::file_size(folder.Native("b.wav")), 44u);
}

}  // namespace
}  // namespace sgctls::accessibility
