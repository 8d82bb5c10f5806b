/*
 * Speaks real text with the synthesizer and checks the sound files, the text files and the events
 * that come out. A request goes in through Speak, which without kSpeakAsync returns when the
 * request is done; its events are then taken from a queue with GetEvent and turned into one line
 * of text for comparison. The output is chosen before speaking and stays for the requests that
 * follow. Tests that need the voice in the middle of its work use kSpeakAsync and meet it through
 * the notification or WaitUntilDone.
 */
#include "platform/media/speech.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

using testenvironment::CScopedWaveOutSetting;
using testenvironment::CTemporaryFolder;

constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr char16_t kLongText[] =
    u"This sentence is long enough to keep the voice busy for several seconds while the test "
    u"purges it, and it goes on a little longer still, so that nothing ends by itself.";

// The kernel keeps one entry per thread in this folder, named by its number. The entries "." and
// ".." are left out by their first character; each other entry adds one.
size_t ThreadCount() {
  size_t count = 0;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

// Reads what the file holds at this moment, also while the voice still has it open. A file that
// cannot be opened gives an empty string, which the size checks of the callers turn into a
// failure.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian number by starting at its highest byte. The bytes 22 56 00 00 (hex) give
// 0x5622, which is 22050. The cast keeps a byte of 0x80 or more from being widened as a negative
// number. The caller makes sure that at + size lies within the bytes.
uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A voice whose events the test waits for through its notification.
class SpeechVoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    m_voice = SpeechVoice::Create();
    ASSERT_NE(m_voice, nullptr) << "the synthesizer has no voice data";
    // The notification only counts and wakes; the events stay in the voice's queue until the test
    // takes them with GetEvent. The count is kept under the mutex because the notification can
    // come on the voice's own thread.
    m_voice->SetNotification([this] {
      std::lock_guard lock(m_mutex);
      ++m_notices;
      m_noticed.notify_all();
    });
  }

  // Takes events until one of the kind arrives; the events taken so far.
  std::vector<SpeechEvent> TakeUntil(SpeechEventKind kind) {
    std::vector<SpeechEvent> taken;
    for (;;) {
      SpeechEvent event;
      while (m_voice->GetEvent(event)) {
        taken.push_back(event);
        // Events behind the wanted one stay in the queue, so a later TakeAll begins exactly there.
        if (event.kind == kind) return taken;
      }
      std::unique_lock lock(m_mutex);
      const int seen = m_notices;
      m_noticed.wait(lock, [&] { return m_notices != seen; });
    }
  }

  // Does not wait: it returns what is queued now, which is complete only once the requests are
  // done.
  std::vector<SpeechEvent> TakeAll() {
    std::vector<SpeechEvent> taken;
    SpeechEvent event;
    while (m_voice->GetEvent(event)) taken.push_back(event);
    return taken;
  }

  std::unique_ptr<SpeechVoice> m_voice;
  std::mutex m_mutex;
  std::condition_variable m_noticed;
  int m_notices = 0;
};

// Each event is followed by a space, also the last, so the expected texts end in one. A start, a
// bookmark "7" and an end of stream 1 read "start1 mark(7=7) end1 ".
std::string Describe(const std::vector<SpeechEvent>& events) {
  std::string text;
  for (const SpeechEvent& event : events) {
    switch (event.kind) {
      case SpeechEventKind::kStartStream:
        text += "start" + std::to_string(event.streamNumber);
        break;
      case SpeechEventKind::kEndStream:
        text += "end" + std::to_string(event.streamNumber);
        break;
      case SpeechEventKind::kBookmark:
        text +=
            "mark(" + ToUtf8(event.bookmarkName) + "=" + std::to_string(event.bookmarkValue) + ")";
        break;
    }
    text += ' ';
  }
  return text;
}

TEST_F(SpeechVoiceTest, WritesAGrowingWaveFileWithItsEventsInOrder) {
  CTemporaryFolder folder;
  const std::filesystem::path path = folder.Native("speech.wav");
  const WaveFormatEx format = m_voice->GetOutputFormat();
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.channels, 1u);
  EXPECT_EQ(format.bitsPerSample, 16u);
  ASSERT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(path.string()), format), 0u);

  // The marks cover both kinds of quotes and both kinds of value: "m1" and "s2" begin with no
  // number and give 0, while "7" gives 7.
  EXPECT_EQ(m_voice->Speak(u"Say <emph>this</emph> <bookmark mark=\"m1\"/> and <bookmark mark='7'/>"
                           u" that. <bookmark mark=\"s2\"/>Then more.",
                           kSpeakIsXml),
            0u);
  EXPECT_EQ(Describe(TakeAll()), "start1 mark(m1=0) mark(7=7) mark(s2=0) end1 ");
  const std::string first = ReadFile(path);
  ASSERT_GT(first.size(), 44u);
  EXPECT_EQ(first.substr(0, 4), "RIFF");
  // The RIFF length leaves out the eight bytes of the tag and of the length itself.
  EXPECT_EQ(Little(first, 4, 4), first.size() - 8);
  EXPECT_EQ(first.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(first, 16, 4), 16u);
  EXPECT_EQ(Little(first, 20, 2), 1u);      // PCM
  EXPECT_EQ(Little(first, 22, 2), 1u);      // mono
  EXPECT_EQ(Little(first, 24, 4), 22050u);  // Hz
  EXPECT_EQ(Little(first, 28, 4), 44100u);  // bytes per second
  EXPECT_EQ(Little(first, 32, 2), 2u);      // block
  EXPECT_EQ(Little(first, 34, 2), 16u);     // bits
  EXPECT_EQ(first.substr(36, 4), "data");
  // The sound begins right after the 44 bytes of header, so the data length is the rest of the
  // file. It has to be right as soon as Speak returns, although the file is still open for more.
  EXPECT_EQ(Little(first, 40, 4), first.size() - 44);

  // The next request goes to the same file.
  EXPECT_EQ(m_voice->Speak(u"More.", kSpeakIsNotXml), 0u);
  EXPECT_EQ(Describe(TakeAll()), "start2 end2 ");
  // The sound was added at the end, and the length in the header was brought up to date with it.
  const std::string both = ReadFile(path);
  EXPECT_GT(both.size(), first.size());
  EXPECT_EQ(Little(both, 40, 4), both.size() - 44);
}

// A request of many sentences goes out sentence by sentence: when its
// start is told, the file holds only its first sound, and a stop then
// leaves the rest unmade, the file ending where the voice stopped.
TEST_F(SpeechVoiceTest, SoundGoesOutSentenceBySentenceAndAStopEndsTheWaveFileThere) {
  CTemporaryFolder folder;
  std::u16string text;
  for (int i = 1; i <= 40; ++i) {
    const std::string sentence = "This is sentence number " + std::to_string(i) + ". ";
    // The sentence is plain ASCII, so each char can be widened to a char16_t as it is.
    text.append(sentence.begin(), sentence.end());
  }
  const std::filesystem::path whole = folder.Native("whole.wav");
  ASSERT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(whole.string()), m_voice->GetOutputFormat()), 0u);
  ASSERT_EQ(m_voice->Speak(text, kSpeakIsNotXml), 0u);
  // The same text spoken to its end gives the size against which the stopped file is measured.
  const size_t wholeSize = ReadFile(whole).size();

  const std::filesystem::path stopped = folder.Native("stopped.wav");
  ASSERT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(stopped.string()), m_voice->GetOutputFormat()),
            0u);
  std::mutex mutex;
  std::condition_variable changed;
  size_t atStart = 0;
  bool started = false;
  bool released = false;
  // The notification runs on the voice's thread: while it waits, the voice
  // makes nothing more.
  m_voice->SetNotification([&] {
    std::unique_lock lock(mutex);
    // Only the first notice holds the voice; later ones, such as that of the end, must pass or the
    // voice would never finish.
    if (started) return;
    // The voice's thread stands here, so the file cannot grow between this reading and the purge.
    atStart = ReadFile(stopped).size();
    started = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  });
  ASSERT_EQ(m_voice->Speak(text, kSpeakAsync | kSpeakIsNotXml), 0u);
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started; });
  }
  // The purge has to arrive while the voice is still held, and kSpeakAsync is needed for it: a
  // call that waited for the voice would wait for a thread that is released only further down.
  ASSERT_EQ(m_voice->Speak(u"", kSpeakAsync | kSpeakPurgeBeforeSpeak), 0u);
  {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  ASSERT_TRUE(m_voice->WaitUntilDone(kInfinite));
  // The notification refers to local variables of this test, while the voice lives on until the
  // fixture is torn down, so it is taken away before they go.
  m_voice->SetNotification(nullptr);
  EXPECT_GT(atStart, 44u);
  // One sentence of forty is about a fortieth of the sound; an eighth leaves ample room for
  // sentences of unequal length.
  EXPECT_LT(atStart, wholeSize / 8);
  const std::string file = ReadFile(stopped);
  // Nothing was added after the release: the sound made before the stop is all there is.
  EXPECT_EQ(file.size(), atStart);
  EXPECT_EQ(Little(file, 40, 4), file.size() - 44);
}

TEST_F(SpeechVoiceTest, TheRateChangesTheLengthOfTheSound) {
  CTemporaryFolder folder;
  // Rates run from -10 to 10. One step beyond either end is refused, not moved to the nearest
  // valid rate, and the rate in force stays 0.
  EXPECT_EQ(m_voice->SetRate(11), 87u);
  EXPECT_EQ(m_voice->SetRate(-11), 87u);
  EXPECT_EQ(m_voice->GetRate(), 0);
  std::vector<size_t> sizes;
  for (const int32_t rate : {-10, 0, 10}) {
    // Adding 10 keeps the minus sign out of the names: rate0.wav, rate10.wav and rate20.wav.
    const std::filesystem::path path = folder.Native("rate" + std::to_string(rate + 10) + ".wav");
    ASSERT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(path.string()), m_voice->GetOutputFormat()),
              0u);
    ASSERT_EQ(m_voice->SetRate(rate), 0u);
    EXPECT_EQ(m_voice->GetRate(), rate);
    ASSERT_EQ(m_voice->Speak(u"The quick brown fox jumps over the lazy dog.", kSpeakIsNotXml), 0u);
    sizes.push_back(ReadFile(path).size());
  }
  // The sizes are in the order slow, normal, fast. Each must be more than one and a half times the
  // next, a margin that the 44 bytes of header cannot make up.
  EXPECT_GT(sizes[0], sizes[1] * 3 / 2);
  EXPECT_GT(sizes[1], sizes[2] * 3 / 2);
}

// Settings of one request hold for it alone, persistent ones for the
// requests after it.
TEST_F(SpeechVoiceTest, PersistentSettingsHoldForLaterRequests) {
  CTemporaryFolder folder;
  // Speaks into a file of its own and returns the file's size and whether it is silent. Silent
  // means that every 16-bit sample after the header is zero, which also holds for a file without
  // samples.
  const auto speak = [&](const char* name, std::u16string_view text, uint32_t flags) {
    const std::filesystem::path path = folder.Native(name);
    EXPECT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(path.string()), m_voice->GetOutputFormat()),
              0u);
    EXPECT_EQ(m_voice->Speak(text, flags), 0u);
    const std::string wave = ReadFile(path);
    bool silent = true;
    for (size_t i = 44; i + 1 < wave.size(); i += 2) silent &= Little(wave, i, 2) == 0;
    return std::make_pair(wave.size(), silent);
  };
  constexpr char16_t kWords[] = u"The quick brown fox jumps over the lazy dog.";
  const auto normal = speak("normal.wav", kWords, kSpeakIsXml);
  EXPECT_FALSE(normal.second);
  EXPECT_TRUE(speak("once.wav", u"<volume level=\"0\"/>Quiet.", kSpeakIsXml).second);
  EXPECT_FALSE(speak("again.wav", kWords, kSpeakIsXml).second);

  // This request has settings but no words, so it only leaves volume 0 and rate 10 behind for the
  // next one.
  EXPECT_EQ(speak("settings.wav", u"<volume level=\"0\"/><rate absspeed=\"10\"/> ",
                  kSpeakIsXml | kSpeakPersistXml)
                .second,
            true);
  const auto kept = speak("kept.wav", kWords, kSpeakIsNotXml);
  EXPECT_TRUE(kept.second);
  // The same words at the kept rate must take less than two thirds of the normal length. The size
  // shows the rate even though the sound is silent.
  EXPECT_LT(kept.first * 3 / 2, normal.first);
  // A request's own setting wins over the kept one.
  EXPECT_FALSE(speak("loud.wav", u"<volume level=\"100\"/>Loud.", kSpeakIsXml).second);
}

// Purging stops the request that plays and ends those that wait, each with
// its start and end, and leaves no thread behind.
TEST_F(SpeechVoiceTest, PurgeEndsEveryRequestAndLeavesNoThread) {
  CScopedWaveOutSetting device("null");
  // Counted before the first request, so a thread that is started for speaking and stays would
  // show at the end.
  const size_t threads = ThreadCount();
  ASSERT_EQ(m_voice->Speak(kLongText, kSpeakAsync | kSpeakIsNotXml), 0u);
  ASSERT_EQ(m_voice->Speak(u"second", kSpeakAsync | kSpeakIsNotXml), 0u);
  // Waiting for the start makes sure that the first request is under way when the purge comes.
  EXPECT_EQ(Describe(TakeUntil(SpeechEventKind::kStartStream)), "start1 ");
  EXPECT_FALSE(m_voice->WaitUntilDone(0));
  ASSERT_EQ(m_voice->Speak(u"", kSpeakAsync | kSpeakPurgeBeforeSpeak), 0u);
  EXPECT_TRUE(m_voice->WaitUntilDone(kInfinite));
  // The second request never played, yet it has its start and end, so whoever counts the streams
  // stays in step. The empty purging request adds no events of its own.
  EXPECT_EQ(Describe(TakeAll()), "end1 start2 end2 ");
  EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(SpeechVoiceTest, TextOutputWritesTheWords) {
  CTemporaryFolder folder;
  const std::filesystem::path path = folder.Native("speech.txt");
  ASSERT_EQ(m_voice->SetOutputToTextFile(FromUtf8(path.string())), 0u);
  ASSERT_EQ(m_voice->Speak(u"One <emph>two</emph> &amp; three.", kSpeakIsXml), 0u);
  ASSERT_EQ(m_voice->Speak(u" Four <five>", kSpeakIsNotXml), 0u);
  EXPECT_EQ(Describe(TakeAll()), "start1 end1 start2 end2 ");
  // Both requests went to one file. In the first the tags are dropped and &amp; is decoded; in the
  // second, which is not XML, <five> is text like any other.
  EXPECT_EQ(ReadFile(path), "One two & three. Four <five>");
}

TEST_F(SpeechVoiceTest, RefusesOutputItCannotMake) {
  CTemporaryFolder folder;
  WaveFormatEx format = m_voice->GetOutputFormat();
  // The byte rate is changed along with the sample rate (44100 samples of 2 bytes are 88200), so
  // the format agrees with itself and is refused for its sample rate alone.
  format.samplesPerSec = 44100;
  format.avgBytesPerSec = 88200;
  EXPECT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(folder.Native("a.wav").string()), format), 87u);
  // The folder "no" was never made, and the call does not make it.
  EXPECT_EQ(m_voice->SetOutputToWaveFile(FromUtf8(folder.Native("no/a.wav").string()),
                                         m_voice->GetOutputFormat()),
            3u);
  EXPECT_EQ(m_voice->SetOutputToTextFile(FromUtf8(folder.Native("no/a.txt").string())), 3u);
  // The format is checked before the file is created, so a refusal leaves no empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Native("a.wav")));
}

}  // namespace
}  // namespace platform
