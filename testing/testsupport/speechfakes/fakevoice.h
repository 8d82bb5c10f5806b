#pragma once
// A voice that the test drives: it records what it is asked and produces
// the events the test gives it, and can hang on a purge the way a stuck
// engine or sound device would.

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/speech.h"

namespace sgctls::accessibility::testkit {

struct SFakeEngine {
  struct SRequest {
    std::u16string text;
    uint32_t flags;
  };
  std::vector<SRequest> requests;  // purges without text included
  std::vector<std::string> outputs;
  std::deque<platform::SpeechEvent> events;
  std::function<void()> notify;
  // Answers a request; 0 takes it.
  std::function<uint32_t(const std::u16string&)> answer = [](const std::u16string&) { return 0u; };
  bool hangs = false;  // a purge never finishes
  // A wait speaks what is outstanding to its end (start and end events
  // queued), as a voice writing to a file does; otherwise it only reports.
  bool finishesOnWait = false;
  int waits = 0;
  uint32_t lastWaitMs = 0;  // the bound of the latest wait
  // The bounds of the waits that gave up, added up: the time a real
  // engine would have kept its caller waiting.
  uint64_t waitedMs = 0;
  uint32_t streams = 0;
  std::vector<uint32_t> outstanding;  // requested, not ended
  std::vector<uint32_t> started;
  int32_t rate = 0;
  int voicesMade = 0;
  int voicesDestroyed = 0;

  void Emit(platform::SpeechEventKind kind, uint32_t stream, int64_t value = 0,
            std::u16string name = {}) {
    events.push_back({kind, stream, value, std::move(name)});
    if (kind == platform::SpeechEventKind::kStartStream) started.push_back(stream);
    if (kind == platform::SpeechEventKind::kEndStream) std::erase(outstanding, stream);
    if (notify) notify();
  }
  void Start(uint32_t stream) { Emit(platform::SpeechEventKind::kStartStream, stream); }
  void End(uint32_t stream) { Emit(platform::SpeechEventKind::kEndStream, stream); }
  // What a finished purge leaves: every outstanding request starts (when
  // it had not) and ends.
  void FinishPurge() {
    for (const uint32_t stream : std::vector<uint32_t>(outstanding)) {
      if (std::find(started.begin(), started.end(), stream) == started.end()) Start(stream);
      End(stream);
    }
  }
};

class CFakeVoice : public platform::SpeechVoice {
 public:
  // Each voice counts its requests from 1; its events go with it.
  explicit CFakeVoice(std::shared_ptr<SFakeEngine> engine) : m_engine(std::move(engine)) {
    m_engine->streams = 0;
  }
  ~CFakeVoice() override {
    ++m_engine->voicesDestroyed;
    m_engine->notify = nullptr;
    m_engine->events.clear();
    m_engine->outstanding.clear();
    m_engine->started.clear();
  }

  void SetNotification(std::function<void()> notify) override {
    m_engine->notify = std::move(notify);
  }
  uint32_t Speak(std::u16string_view text, uint32_t flags) override {
    m_engine->requests.push_back({std::u16string(text), flags});
    if ((flags & platform::kSpeakPurgeBeforeSpeak) != 0) {
      if (!m_engine->hangs) m_engine->FinishPurge();
      if (text.empty()) return 0;
    }
    const uint32_t answer = m_engine->answer(std::u16string(text));
    if (answer == 0 || (flags & platform::kSpeakAsync) == 0) {
      m_engine->outstanding.push_back(++m_engine->streams);
    }
    if (answer == 0 && (flags & platform::kSpeakAsync) == 0) {
      m_engine->Start(m_engine->streams);
      m_engine->End(m_engine->streams);
    }
    return answer;
  }
  bool WaitUntilDone(uint32_t milliseconds) override {
    ++m_engine->waits;
    m_engine->lastWaitMs = milliseconds;
    if (m_engine->finishesOnWait && !m_engine->hangs) m_engine->FinishPurge();
    if (!m_engine->outstanding.empty()) m_engine->waitedMs += milliseconds;
    return m_engine->outstanding.empty();
  }
  bool GetEvent(platform::SpeechEvent& event) override {
    if (m_engine->events.empty()) return false;
    event = m_engine->events.front();
    m_engine->events.pop_front();
    return true;
  }
  uint32_t SetRate(int32_t rate) override {
    if (rate < -10 || rate > 10) return 87;
    m_engine->rate = rate;
    return 0;
  }
  int32_t GetRate() override { return m_engine->rate; }
  platform::WaveFormatEx GetOutputFormat() override {
    return {platform::kWaveFormatPcm, 1, 22050, 44100, 2, 16, 0};
  }
  uint32_t SetOutputToWaveFile(std::u16string_view path, const platform::WaveFormatEx&) override {
    m_engine->outputs.push_back("wave:" + std::string(path.begin(), path.end()));
    return 0;
  }
  uint32_t SetOutputToTextFile(std::u16string_view path) override {
    m_engine->outputs.push_back("text:" + std::string(path.begin(), path.end()));
    return 0;
  }
  uint32_t SetOutputToDevice() override {
    m_engine->outputs.push_back("device");
    return 0;
  }

 private:
  std::shared_ptr<SFakeEngine> m_engine;
};

}  // namespace sgctls::accessibility::testkit
