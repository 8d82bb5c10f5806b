// Reading aloud: the time from Read to the owner's SpeakingStarted (goal
// under 150 ms) beside the voice's own time to its first sound; the export
// of three sentences to a wave file through the reader (goal at least ten
// times real time, the counter "realtime") beside the voice writing the
// same text at once; the English document preprocessor over a sentence of
// 2,000 codes (goal under 2 ms), also with 50 stray markup openers to
// repair, beside the fenk-xml parser alone on it.
// The sound device is the silent test device.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/xml/fenkminixmlparser.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenksystem/sessionunit.h"
#include "platform/media/speech.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "printfixture/printfixture.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace {

namespace tts = ureappframework::accessibility;

// Measures speech output at two levels, the reader and the bare voice below it, and then text
// preparation without any sound. The start benchmarks run a clock by hand from the request to the
// first start signal: the reader's comes to a listener through the message loop, the voice's is
// polled from its event queue. The export benchmarks write these three sentences to a wave file
// and set the length of the sound against the time spent. The last three work on one generated
// text of 2,000 codes, so their times can be compared.
const std::vector<std::u16string> kSentences = {u"The first sentence of the reading is short.",
                                                u"A second one follows it at once.",
                                                u"And here the reading comes to its end."};

class CStartListener : public sgctls::accessibility::ITextToSpeechListener {
 public:
  bool started = false;
  void SpeakingStarted() override { started = true; }
  void SpeakingEnded() override {}
  void SpeakingPaused() override {}
  void SpeakingResumed() override {}
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}
};

// Walks over kSentences from a place before the first, so Next has to come before the first
// GetCurrentItem. With three sentences HasNext holds at -1, 0 and 1 and fails at 2. Next and
// Previous check no bounds; the caller asks HasNext or HasPrevious first.
class CSentences : public tts::ITextToSpeechItemIterator {
 public:
  bool HasNext() override { return m_at + 1 < static_cast<int>(kSentences.size()); }
  bool HasPrevious() override { return m_at > 0; }
  void Next() override { ++m_at; }
  void Previous() override { --m_at; }
  std::u16string GetCurrentItem() override { return kSentences[static_cast<size_t>(m_at)]; }
  void MoveCursorToCurrentItem() override {}

 private:
  int m_at = -1;
};

std::filesystem::path WavePath(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

// Works out the playing time from the file size alone, taking 44 bytes of header and 44,100 bytes
// of sound a second: a file of 44,144 bytes gives 1 second. A missing file or one shorter than the
// header gives 0, which adds nothing to the sums.
double WaveSeconds(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error || size < 44 ? 0 : static_cast<double>(size - 44) / (22050.0 * 2);
}

void BM_ReaderFirstSpeakingStarted(benchmark::State& state) {
  setenv("SG_WAVE_OUT", "null", 1);
  CStartListener owner;
  tts::CSpeakableItemsReader reader(&owner);
  for (auto _ : state) {
    // Without this reset the flag from the pass before would end the wait at once.
    owner.started = false;
    const auto start = std::chrono::steady_clock::now();
    reader.Read(sgutil::TMngPointer<tts::ITextToSpeechItemIterator>(
        new tts::CPlainTextSpeakableItemIterator(kSentences[0])));
    platform::Message message;
    // The flag is tested before GetMessage, which would otherwise block if speaking had already
    // started within Read. A quit message or an error also ends the loop.
    while (!owner.started && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
      platform::DispatchMessage(message);
    }
    // Set before Stop, so that ending the speech is not part of the measured time.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    reader.Stop();
  }
}
BENCHMARK(BM_ReaderFirstSpeakingStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VoiceFirstStart(benchmark::State& state) {
  setenv("SG_WAVE_OUT", "null", 1);
  const auto voice = platform::SpeechVoice::Create();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    voice->Speak(kSentences[0], platform::kSpeakAsync | platform::kSpeakIsXml);
    // Polls without sleeping, so no wait interval is added to the result. The inner loop empties
    // the queue even after the start event has been seen.
    for (bool started = false; !started;) {
      platform::SpeechEvent event;
      while (voice->GetEvent(event))
        started |= event.kind == platform::SpeechEventKind::kStartStream;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Cuts off the sentence still being spoken and waits for the voice to fall idle. The events
    // are then thrown away, as a start event left in the queue would end the next pass's wait too
    // early.
    voice->Speak(u"", platform::kSpeakAsync | platform::kSpeakPurgeBeforeSpeak);
    voice->WaitUntilDone(0xFFFFFFFF);
    for (platform::SpeechEvent event; voice->GetEvent(event);) {
    }
  }
}
BENCHMARK(BM_VoiceFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReaderWaveExport(benchmark::State& state) {
  CStartListener owner;
  tts::CSpeakableItemsReader reader(&owner);
  const std::filesystem::path path = WavePath("sg-reader-bench.wav");
  double audio = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    reader.ReadAllToWaveFile(platform::FromUtf8(path.string()),
                             sgutil::TMngPointer<tts::ITextToSpeechItemIterator>(new CSentences),
                             {});
    // The clock stops before the file is measured, so the counter leaves that step out; the
    // benchmark's own time includes it.
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    audio += WaveSeconds(path);
  }
  // Seconds of sound for each second of work, over all passes: 6 seconds written in half a second
  // give 12. The test avoids a division by zero.
  state.counters["realtime"] = wall > 0 ? audio / wall : 0;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReaderWaveExport)->Unit(benchmark::kMillisecond);

void BM_VoiceWaveExport(benchmark::State& state) {
  const auto voice = platform::SpeechVoice::Create();
  const std::filesystem::path path = WavePath("sg-voice-bench.wav");
  const std::u16string text = kSentences[0] + u" " + kSentences[1] + u" " + kSentences[2];
  double audio = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The voice keeps its own format, while WaveSeconds assumes 44,100 bytes a second; the counter
    // is right only as long as the two agree.
    voice->SetOutputToWaveFile(platform::FromUtf8(path.string()), voice->GetOutputFormat());
    voice->Speak(text, platform::kSpeakIsNotXml);
    // Leaves the wave file before its size is read, and within the timed span, so finishing the
    // file counts as part of the export.
    voice->SetOutputToDevice();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    audio += WaveSeconds(path);
    // Empties the event queue so that events do not pile up from pass to pass.
    for (platform::SpeechEvent event; voice->GetEvent(event);) {
    }
  }
  state.counters["realtime"] = wall > 0 ? audio / wall : 0;
  std::filesystem::remove(path);
}
BENCHMARK(BM_VoiceWaveExport)->Unit(benchmark::kMillisecond);

// A sentence of 2,000 codes: words, some emphasis markup in the document
// form, an em dash.
std::u16string LongSentence() {
  std::u16string text;
  while (text.size() < 2000) text += u"the reader sat. Now\u2014words go on ";
  // The phrase has 32 codes, so 63 copies make 2,016 and the last one is cut after 16. The exact
  // length matters: the callers below pass 4,000 bytes as the end of the range.
  text.resize(2000);
  return text;
}

void BM_EnglishDocumentPreprocessor(benchmark::State& state) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  printfixture::CTextDocument document({LongSentence()});
  tts::CEnglishDocumentTextToSpeechPreprocessor preprocessor(true);
  for (auto _ : state) benchmark::DoNotOptimize(preprocessor.Preprocess(document, 0, 4000));
}
BENCHMARK(BM_EnglishDocumentPreprocessor)->Unit(benchmark::kMicrosecond);

// The same sentence with 50 stray markup openers for the repair to delete.
void BM_EnglishDocumentPreprocessorStrayMarkers(benchmark::State& state) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  std::u16string codes = fenk::UnicodeToFENK(LongSentence(), 0, 0);
  // Overwrites codes instead of inserting them, so the text keeps its length and the time stays
  // comparable with the benchmark above. The last opener lands at 20 + 39 * 49 = 1,931, inside the
  // 2,000 codes. Steps of 39 over a phrase of 32 put neighbouring openers at different places in
  // the phrase.
  for (size_t i = 0; i < 50; ++i) codes[20 + 39 * i] = fenk::kDocumentMarkupOpen;
  std::unique_ptr<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(codes));
  tts::CEnglishDocumentTextToSpeechPreprocessor preprocessor(true);
  for (auto _ : state) benchmark::DoNotOptimize(preprocessor.Preprocess(*document, 0, 4000));
}
BENCHMARK(BM_EnglishDocumentPreprocessorStrayMarkers)->Unit(benchmark::kMicrosecond);

void BM_FENKXMLParserAlone(benchmark::State& state) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const fenk::CFENKString text = fenk::UnicodeToFENK(LongSentence(), 0, 0);
  // The conversion to codes is done beforehand, but ToXMLText runs in each pass, so the time
  // covers it together with the parsing.
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        fenk::FENKMiniXMLParser::ParseFragment(fenk::FENKXMLUtil::ToXMLText(text, false), true));
  }
}
BENCHMARK(BM_FENKXMLParserAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
