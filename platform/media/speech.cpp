#include "platform/media/speech.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/internal/backendmodule.h"
#include "platform/internal/descriptor.h"
#include "platform/internal/fileerrors.h"
#include "platform/internal/speechbackend.h"
#include "platform/internal/speechmarkup.h"
#include "platform/internal/wavefile.h"
#include "platform/media/waveout.h"
#include "platform/processes/sync.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kBusy = 170;
constexpr uint32_t kGeneralFailure = 31;

// The synthesizer is one engine per process and not reentrant: every call
// into it runs under this lock, on the voice thread that synthesizes.
std::mutex g_engineMutex;
int g_sampleRate = 0;  // set once the engine started
// The synthesizer's calls, loaded with the engine's start; null until then
// and when its module cannot be loaded.
const internal::SpeechEngineCalls* g_engine = nullptr;

struct SMark {
  uint32_t sample;  // where in the request's sound it lies
  std::string name;
};

// What the synthesizer's callback fills for the request being synthesized:
// the sound and marks of the sentences not yet handed over. At the start of
// each sentence after the first, what came before goes to the output, so
// that the first sound goes out when the first sentence is made, however
// long the request, and a purge leaves the later sentences unmade.
struct SSynthesis {
  std::vector<int16_t> samples;
  std::vector<SMark> marks;
  uint64_t handed = 0;  // samples of the request handed over before these
  const std::atomic<bool>* purged = nullptr;
  // Takes the samples and marks; false stops the synthesis.
  std::function<bool()> handOver;
};
thread_local SSynthesis* t_synthesis = nullptr;

int OnSynthesized(short* wave, int count, espeak_EVENT* events) {
  SSynthesis* synthesis = t_synthesis;
  if (synthesis == nullptr) return 1;
  bool going = true;
  for (const espeak_EVENT* event = events;
       event != nullptr && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
    if (event->type == espeakEVENT_SENTENCE && !synthesis->samples.empty() && going) {
      going = synthesis->handOver();
    } else if (event->type == espeakEVENT_MARK && event->id.name != nullptr) {
      const uint64_t sample =
          static_cast<uint64_t>(std::max(event->audio_position, 0)) * g_sampleRate / 1000;
      synthesis->marks.push_back(
          {static_cast<uint32_t>(std::min<uint64_t>(sample, UINT32_MAX)), event->id.name});
    }
  }
  if (wave != nullptr && count > 0)
    synthesis->samples.insert(synthesis->samples.end(), wave, wave + count);
  // A non-zero answer stops the synthesis.
  return !going || synthesis->purged->load() ? 1 : 0;
}

// Starts the engine once; false when it cannot start (no voice data).
bool StartEngine() {
  static const bool started = [] {
    g_engine = internal::LoadBackend<internal::SpeechEngineCalls>(internal::kSpeechModule,
                                                                  internal::kSpeechEntry);
    if (g_engine == nullptr) return false;
    const int rate =
        g_engine->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return false;
    g_sampleRate = rate;
    g_engine->setSynthCallback(&OnSynthesized);
    return g_engine->setVoiceByName("en") == EE_OK;
  }();
  return started;
}

WaveFormatEx SynthesisFormat() {
  WaveFormatEx format{};
  format.formatTag = kWaveFormatPcm;
  format.channels = 1;
  format.samplesPerSec = static_cast<uint32_t>(g_sampleRate);
  format.bitsPerSample = 16;
  format.blockAlign = 2;
  format.avgBytesPerSec = format.samplesPerSec * 2;
  return format;
}

// Where a request's sound goes; held by the requests made while it was the
// voice's output, so a file closes when the last of them is done.
class COutput {
 public:
  enum class Kind { kDevice, kWaveFile, kTextFile };
  explicit COutput(Kind kind) : m_kind(kind) {}
  ~COutput() {
    if (m_textFile >= 0) close(m_textFile);
  }
  Kind GetKind() const { return m_kind; }

  std::unique_ptr<internal::CWaveFileWriter> m_waveFile;
  int m_textFile = -1;
  off_t m_textSize = 0;

 private:
  Kind m_kind;
};

struct SRequest {
  uint32_t stream = 0;
  internal::SSpeechText text;
  std::shared_ptr<COutput> output;
  std::atomic<bool> purged{false};
  bool finished = false;
  uint32_t result = 0;
};

class CEngineVoice : public SpeechVoice {
 public:
  CEngineVoice() : m_output(std::make_shared<COutput>(COutput::Kind::kDevice)) {}

  ~CEngineVoice() override {
    Purge();
    WaitUntilDone(kInfinite);
  }

  void SetNotification(std::function<void()> notify) override {
    std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
  }

  uint32_t Speak(std::u16string_view text, uint32_t flags) override {
    if ((flags & kSpeakPurgeBeforeSpeak) != 0) Purge();
    if (text.empty() && (flags & kSpeakPurgeBeforeSpeak) != 0) return 0;
    auto request = std::make_shared<SRequest>();
    request->text = internal::TranslateSpeechMarkup(text, (flags & kSpeakIsNotXml) == 0);
    {
      std::lock_guard lock(m_mutex);
      // Settings the request does not give come from those kept.
      internal::SVoiceSettings& settings = request->text.settings;
      if (!settings.volume) settings.volume = m_kept.volume;
      if (!settings.rate) settings.rate = m_kept.rate;
      if (!settings.pitch) settings.pitch = m_kept.pitch;
      if ((flags & kSpeakPersistXml) != 0) m_kept = settings;
      request->stream = ++m_streams;
      request->output = m_output;
      m_queue.push_back(request);
      if (!m_running) {
        if (m_thread.joinable()) m_thread.join();
        m_running = true;
        m_thread = std::thread([this] { Run(); });
      }
    }
    if ((flags & kSpeakAsync) != 0) return 0;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return request->finished; });
    return request->result;
  }

  bool WaitUntilDone(uint32_t timeoutMs) override {
    std::unique_lock lock(m_mutex);
    const auto idle = [this] { return !m_running; };
    if (timeoutMs == kInfinite) {
      m_changed.wait(lock, idle);
    } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle)) {
      return false;
    }
    // The thread has nothing left to do but return.
    if (m_thread.joinable()) m_thread.join();
    return true;
  }

  bool GetEvent(SpeechEvent& event) override {
    std::lock_guard lock(m_mutex);
    if (m_events.empty()) return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
  }

  uint32_t SetRate(int32_t rate) override {
    if (rate < -10 || rate > 10) return SetLastError(kInvalidParameter);
    m_rate.store(rate);
    return 0;
  }
  int32_t GetRate() override { return m_rate.load(); }

  WaveFormatEx GetOutputFormat() override { return SynthesisFormat(); }

  uint32_t SetOutputToWaveFile(std::u16string_view path, const WaveFormatEx& format) override {
    if (std::memcmp(&format, &SynthesisFormatRecord(), sizeof format) != 0) {
      return SetLastError(kInvalidParameter);
    }
    uint32_t error = 0;
    const std::string nativePath = ResolvePath(path);
    auto output = std::make_shared<COutput>(COutput::Kind::kWaveFile);
    output->m_waveFile = internal::CWaveFileWriter::Create(nativePath, format, error);
    if (!output->m_waveFile) return internal::ErrorOfFailedCall(nativePath);
    std::lock_guard lock(m_mutex);
    m_output = std::move(output);
    return 0;
  }

  uint32_t SetOutputToTextFile(std::u16string_view path) override {
    const std::string nativePath = ResolvePath(path);
    const int fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return internal::ErrorOfFailedCall(nativePath);
    auto output = std::make_shared<COutput>(COutput::Kind::kTextFile);
    output->m_textFile = fd;
    std::lock_guard lock(m_mutex);
    m_output = std::move(output);
    return 0;
  }

  uint32_t SetOutputToDevice() override {
    std::lock_guard lock(m_mutex);
    m_output = std::make_shared<COutput>(COutput::Kind::kDevice);
    return 0;
  }

 private:
  static const WaveFormatEx& SynthesisFormatRecord() {
    static const WaveFormatEx format = SynthesisFormat();
    return format;
  }

  // Marks every outstanding request purged; the one being spoken stops
  // promptly, the others end without a sound.
  void Purge() {
    std::lock_guard lock(m_mutex);
    for (const auto& request : m_queue) request->purged = true;
    if (m_current) m_current->purged = true;
    m_changed.notify_all();
  }

  void Run() {
    for (;;) {
      std::shared_ptr<SRequest> request;
      {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
          m_running = false;
          m_current.reset();
          m_changed.notify_all();
          return;
        }
        request = m_queue.front();
        m_queue.pop_front();
        m_current = request;
      }
      const uint32_t result = Process(*request);
      // The end is queued before a synchronous speaker returns, so that it
      // finds every event of its request waiting.
      Queue({SpeechEventKind::kEndStream, request->stream, 0, {}});
      {
        std::lock_guard lock(m_mutex);
        request->result = result;
        request->finished = true;
        m_changed.notify_all();
      }
    }
  }

  uint32_t Process(SRequest& request) {
    if (request.purged) {
      Queue({SpeechEventKind::kStartStream, request.stream, 0, {}});
      return 0;
    }
    if (request.output->GetKind() == COutput::Kind::kTextFile) {
      Queue({SpeechEventKind::kStartStream, request.stream, 0, {}});
      COutput& output = *request.output;
      const bool written =
          internal::WriteAll(output.m_textFile, request.text.plain, output.m_textSize);
      if (written) output.m_textSize += static_cast<off_t>(request.text.plain.size());
      return written ? 0 : SetLastErrorFromErrno(errno, kGeneralFailure);
    }
    SSynthesis synthesis;
    synthesis.purged = &request.purged;
    CPlayback playback;
    bool started = false;
    uint32_t result = 0;
    synthesis.handOver = [&] {
      const bool going = HandOver(request, synthesis, playback, started, result);
      synthesis.handed += synthesis.samples.size();
      synthesis.samples.clear();
      synthesis.marks.clear();
      return going;
    };
    {
      std::lock_guard engine(g_engineMutex);
      const internal::SVoiceSettings& settings = request.text.settings;
      const int rate = std::clamp(m_rate.load() + settings.rate.value_or(0), -10, 10);
      const double wordsPerMinute = espeakRATE_NORMAL * std::pow(3.0, rate / 10.0);
      g_engine->setParameter(espeakRATE,
                             std::clamp(static_cast<int>(std::lround(wordsPerMinute)),
                                        espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
                             0);
      // The engine's volume 100 and pitch 50 are its normal ones.
      g_engine->setParameter(espeakVOLUME, settings.volume.value_or(100), 0);
      g_engine->setParameter(espeakPITCH, 50 + 5 * settings.pitch.value_or(0), 0);
      t_synthesis = &synthesis;
      const std::string& ssml = request.text.ssml;
      g_engine->synth(ssml.c_str(), ssml.size() + 1, 0, POS_CHARACTER, 0,
                      espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
      t_synthesis = nullptr;
    }
    // The last sentence, or a request without sound.
    if (result == 0 && !request.purged &&
        (!synthesis.samples.empty() || !synthesis.marks.empty())) {
      synthesis.handOver();
    }
    if (!started) {
      Queue({SpeechEventKind::kStartStream, request.stream, 0, {}});
      started = true;
    }
    if (playback.device) {
      // Resetting waits for the device's thread, so nothing runs on after.
      playback.device->Reset();
      playback.device.reset();
    }
    return result;
  }

  // The device a request plays on, opened with its first sound, and
  // whether the buffer written last has been played.
  struct CPlayback {
    std::unique_ptr<WaveOut> device;
    bool played = false;
  };

  // Puts the sound and marks made so far out: appended to the WAV file, or
  // played, each bookmark told when the sound reaches it. The start event
  // comes with the first sound. False stops the synthesis: a purge, or an
  // output that failed (its error in result).
  bool HandOver(SRequest& request, const SSynthesis& synthesis, CPlayback& playback, bool& started,
                uint32_t& result) {
    const auto start = [&] {
      if (!started) Queue({SpeechEventKind::kStartStream, request.stream, 0, {}});
      started = true;
    };
    const auto* data = reinterpret_cast<const uint8_t*>(synthesis.samples.data());
    const size_t bytes = synthesis.samples.size() * 2;
    if (request.output->GetKind() == COutput::Kind::kWaveFile) {
      const bool written = request.output->m_waveFile->Append(data, bytes);
      start();
      QueueMarks(request, synthesis.marks);
      if (!written) result = SetLastErrorFromErrno(errno, kGeneralFailure);
      return written && !request.purged;
    }
    if (synthesis.samples.empty() || request.purged) {
      start();
      QueueMarks(request, synthesis.marks);
      return !request.purged;
    }
    uint32_t error = 0;
    if (!playback.device) {
      playback.device = WaveOut::Open(
          SynthesisFormat(),
          [this, &playback] {
            std::lock_guard lock(m_mutex);
            playback.played = true;
            m_changed.notify_all();
          },
          error);
    }
    {
      std::lock_guard lock(m_mutex);
      playback.played = false;
    }
    if (playback.device && playback.device->Write(data, bytes) != kWaveNoError) {
      error = kWaveError;
      playback.device.reset();
    }
    start();
    if (!playback.device) {
      QueueMarks(request, synthesis.marks);
      result = SetLastError(error == kWaveAllocated ? kBusy : kGeneralFailure);
      return false;
    }
    const auto begun = std::chrono::steady_clock::now();
    for (const SMark& mark : synthesis.marks) {
      const uint64_t within = mark.sample > synthesis.handed ? mark.sample - synthesis.handed : 0;
      const auto due = begun + std::chrono::microseconds(within * 1000000 / g_sampleRate);
      std::unique_lock lock(m_mutex);
      m_changed.wait_until(lock, due, [&] { return request.purged.load() || playback.played; });
      if (request.purged) break;
      lock.unlock();
      QueueMark(request, mark);
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return request.purged.load() || playback.played; });
    return !request.purged;
  }

  void QueueMarks(const SRequest& request, const std::vector<SMark>& marks) {
    for (const SMark& mark : marks) QueueMark(request, mark);
  }
  void QueueMark(const SRequest& request, const SMark& mark) {
    Queue({SpeechEventKind::kBookmark, request.stream, internal::BookmarkValue(mark.name),
           FromUtf8(mark.name)});
  }

  void Queue(SpeechEvent event) {
    std::function<void()> notify;
    {
      std::lock_guard lock(m_mutex);
      m_events.push_back(std::move(event));
      notify = m_notify;
    }
    if (notify) notify();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::function<void()> m_notify;
  std::deque<std::shared_ptr<SRequest>> m_queue;
  std::shared_ptr<SRequest> m_current;
  std::deque<SpeechEvent> m_events;
  std::shared_ptr<COutput> m_output;
  internal::SVoiceSettings m_kept;  // by requests with kSpeakPersistXml
  std::atomic<int32_t> m_rate{0};
  uint32_t m_streams = 0;
  bool m_running = false;
  std::thread m_thread;
};

}  // namespace

std::unique_ptr<SpeechVoice> SpeechVoice::Create() {
  if (!StartEngine()) {
    SetLastErrorWithCause(
        kGeneralFailure, g_engine == nullptr ? "the speech synthesizer's module could not be loaded"
                                             : "the speech synthesizer found no voice data");
    return nullptr;
  }
  return std::make_unique<CEngineVoice>();
}

}  // namespace platform
