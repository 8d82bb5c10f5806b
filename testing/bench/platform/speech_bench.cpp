// Time from a speak request to its first sound going out to the device, for
// a sentence, for a paragraph of the length a reader hands over at once and
// for a chapter of 160 sentences; the goal is below 100 ms whatever the
// length, since the voice hands its sound over sentence by sentence. The device is the silent test
// device, which takes the sound as a card would; each request is purged once it started.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/media/speech.h"

namespace {

constexpr char16_t kSentence[] =
    u"In the beginning the reader hears the first words of the chapter almost at once.";

std::u16string Sentences(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += kSentence + std::u16string(u" ");
  return text;
}

void BM_TimeToFirstSound(benchmark::State& state, const std::u16string& text) {
  setenv("SG_WAVE_OUT", "null", 1);
  const auto voice = platform::SpeechVoice::Create();
  if (!voice) {
    state.SkipWithError("the synthesizer has no voice data");
    return;
  }
  std::mutex mutex;
  std::condition_variable noticed;
  int notices = 0;
  voice->SetNotification([&] {
    std::lock_guard lock(mutex);
    ++notices;
    noticed.notify_all();
  });
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    voice->Speak(text, platform::kSpeakAsync | platform::kSpeakIsXml);
    for (bool started = false; !started;) {
      platform::SpeechEvent event;
      while (voice->GetEvent(event))
        started |= event.kind == platform::SpeechEventKind::kStartStream;
      if (started) break;
      std::unique_lock lock(mutex);
      const int seen = notices;
      noticed.wait(lock, [&] { return notices != seen; });
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    voice->Speak(u"", platform::kSpeakAsync | platform::kSpeakPurgeBeforeSpeak);
    voice->WaitUntilDone(0xFFFFFFFF);
    for (platform::SpeechEvent event; voice->GetEvent(event);) {
    }
  }
}

BENCHMARK_CAPTURE(BM_TimeToFirstSound, Sentence, std::u16string(kSentence))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToFirstSound, Paragraph, Sentences(6))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToFirstSound, Chapter, Sentences(160))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
