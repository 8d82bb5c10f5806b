#include "platform/media/waveout.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/internal/descriptor.h"
#include "platform/internal/wavefile.h"
#include "platform/internal/wavesetting.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

using internal::WaveOutBackend;

uint32_t CountAlsaPlaybackDevices() {
  uint32_t count = 0;
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    snd_ctl_t* control = nullptr;
    const std::string name = "hw:" + std::to_string(card);
    if (snd_ctl_open(&control, name.c_str(), 0) < 0) continue;
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_malloc(&info);
    int device = -1;
    while (snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0) {
      snd_pcm_info_set_device(info, static_cast<unsigned>(device));
      snd_pcm_info_set_subdevice(info, 0);
      snd_pcm_info_set_stream(info, SND_PCM_STREAM_PLAYBACK);
      if (snd_ctl_pcm_info(control, info) == 0) ++count;
    }
    snd_pcm_info_free(info);
    snd_ctl_close(control);
  }
  return count;
}

bool IsPcmFormat(const WaveFormatEx& format) {
  return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2) &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         format.blockAlign == format.channels * format.bitsPerSample / 8 &&
         format.samplesPerSec >= 1000 && format.samplesPerSec <= 192000;
}

// ALSA's PCM handle of the "default" device set up for the format, or the
// wave error number and ALSA's result when that failed. The last error is
// left alone: a device that is busy still answers a format query.
struct SAlsaPcm {
  snd_pcm_t* pcm = nullptr;
  uint32_t error = kWaveNoError;
  int alsaError = 0;
};

SAlsaPcm OpenAlsa(const WaveFormatEx& format, int mode) {
  SAlsaPcm result;
  const int opened = snd_pcm_open(&result.pcm, "default", SND_PCM_STREAM_PLAYBACK, mode);
  if (opened < 0) {
    return {nullptr, opened == -EBUSY ? kWaveAllocated : kWaveNoDriver, opened};
  }
  // A latency of a quarter second: short enough for a reset to end the sound
  // promptly, long enough not to starve.
  const int set = snd_pcm_set_params(
      result.pcm, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
      SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.samplesPerSec, 1, 250000);
  if (set < 0) {
    snd_pcm_close(result.pcm);
    return {nullptr, kWaveBadFormat, set};
  }
  return result;
}

// Leaves a failed ALSA call in the thread's last error under the wave error
// number. ALSA's results are negative errno values, or codes of its own
// beyond SND_ERROR_BEGIN that only its text explains.
uint32_t FailWithAlsa(uint32_t number, int alsaError) {
  if (-alsaError < SND_ERROR_BEGIN) return SetLastErrorFromErrno(-alsaError, number);
  return SetLastErrorWithCause(number, snd_strerror(alsaError));
}

// The thread that plays a buffer and the stop signal that Reset gives it.
class CPlayback {
 public:
  ~CPlayback() { Stop(); }

  // Runs play on a new thread; play returns true when the buffer was played
  // to the end (not stopped), after which done runs.
  template <class Play>
  uint32_t Start(Play play, const std::function<void()>& done) {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable() && !m_finished) return SetLastError(kWaveError);
    if (m_thread.joinable()) m_thread.join();
    m_stop = false;
    m_finished = false;
    m_thread = std::thread([this, play, done] {
      const bool completed = play();
      {
        std::lock_guard lock(m_mutex);
        m_finished = true;
      }
      if (completed) done();
    });
    return kWaveNoError;
  }

  void Stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  }

  // Waits up to the duration; false when stopped meanwhile.
  bool WaitFor(std::chrono::microseconds duration) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, duration, [this] { return m_stop; });
  }
  bool IsStopping() {
    std::lock_guard lock(m_mutex);
    return m_stop;
  }
  // Whether a buffer is still being played.
  bool IsBusy() {
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && !m_finished;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
  bool m_stop = false;
  bool m_finished = false;
};

std::chrono::microseconds Duration(const WaveFormatEx& format, size_t bytes) {
  return std::chrono::microseconds(bytes * 1000000ull /
                                   std::max<uint32_t>(format.avgBytesPerSec, 1));
}

class CNullWaveOut : public WaveOut {
 public:
  CNullWaveOut(const WaveFormatEx& format, std::function<void()> done)
      : m_format(format), m_done(std::move(done)) {}
  ~CNullWaveOut() override { Reset(); }

  uint32_t Write(const uint8_t*, size_t size) override {
    const std::chrono::microseconds duration = Duration(m_format, size);
    return m_playback.Start([this, duration] { return m_playback.WaitFor(duration); }, m_done);
  }
  void Reset() override { m_playback.Stop(); }

 private:
  WaveFormatEx m_format;
  std::function<void()> m_done;
  CPlayback m_playback;
};

class CFileWaveOut : public WaveOut {
 public:
  CFileWaveOut(const WaveFormatEx& format, std::string path, std::function<void()> done)
      : m_format(format), m_path(std::move(path)), m_done(std::move(done)) {}
  ~CFileWaveOut() override { Reset(); }

  // The file is made here, on the caller's thread, so that a path that
  // cannot be written fails the write with the system's reason rather than
  // giving a sound that never ends.
  uint32_t Write(const uint8_t* data, size_t size) override {
    if (m_playback.IsBusy()) return SetLastError(kWaveError);
    const int fd = open(Partial().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return SetLastErrorFromErrno(errno, kWaveError);
    const uint32_t started = m_playback.Start(
        [this, fd, data, size] { return WriteFile(internal::Descriptor(fd), data, size); }, m_done);
    if (started != kWaveNoError) close(fd);
    return started;
  }
  void Reset() override { m_playback.Stop(); }

 private:
  // Written beside the target and renamed over it, so that a reader never
  // sees half a file.
  std::string Partial() const { return m_path + ".partial"; }

  bool WriteFile(internal::Descriptor file, const uint8_t* data, size_t size) {
    const std::string header = internal::WaveFileHeader(m_format, static_cast<uint32_t>(size));
    if (!internal::WriteAll(file.Get(), header, 0) ||
        !internal::WriteAll(file.Get(), {reinterpret_cast<const char*>(data), size},
                            static_cast<off_t>(header.size())) ||
        !file.Close()) {
      return false;
    }
    if (m_playback.IsStopping()) return false;
    return std::rename(Partial().c_str(), m_path.c_str()) == 0;
  }

  WaveFormatEx m_format;
  std::string m_path;
  std::function<void()> m_done;
  CPlayback m_playback;
};

class CAlsaWaveOut : public WaveOut {
 public:
  CAlsaWaveOut(const WaveFormatEx& format, snd_pcm_t* pcm, std::function<void()> done)
      : m_format(format), m_pcm(pcm), m_done(std::move(done)) {}
  ~CAlsaWaveOut() override {
    Reset();
    snd_pcm_close(m_pcm);
  }

  uint32_t Write(const uint8_t* data, size_t size) override {
    return m_playback.Start([this, data, size] { return Play(data, size); }, m_done);
  }
  void Reset() override { m_playback.Stop(); }

 private:
  // Writes in pieces of a twentieth of a second so that a reset is seen
  // promptly, then waits for the device to play out what it holds.
  bool Play(const uint8_t* data, size_t size) {
    snd_pcm_prepare(m_pcm);
    const size_t frameBytes = m_format.blockAlign;
    const snd_pcm_uframes_t piece = std::max<snd_pcm_uframes_t>(m_format.samplesPerSec / 20, 1);
    size_t frames = size / frameBytes;
    const uint8_t* next = data;
    while (frames > 0) {
      if (m_playback.IsStopping()) {
        snd_pcm_drop(m_pcm);
        return false;
      }
      const snd_pcm_sframes_t written =
          snd_pcm_writei(m_pcm, next, std::min<snd_pcm_uframes_t>(frames, piece));
      if (written < 0) {
        if (snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      next += static_cast<size_t>(written) * frameBytes;
      frames -= static_cast<size_t>(written);
    }
    for (;;) {
      snd_pcm_sframes_t delay = 0;
      if (snd_pcm_delay(m_pcm, &delay) < 0 || delay <= 0) break;
      const auto wait = std::chrono::microseconds(
          std::min<int64_t>(delay * 1000000ll / m_format.samplesPerSec, 20000));
      if (!m_playback.WaitFor(wait)) {
        snd_pcm_drop(m_pcm);
        return false;
      }
    }
    snd_pcm_drop(m_pcm);
    return true;
  }

  WaveFormatEx m_format;
  snd_pcm_t* m_pcm;
  std::function<void()> m_done;
  CPlayback m_playback;
};

}  // namespace

uint32_t WaveOutDeviceCount() {
  if (internal::ReadWaveOutSetting().backend != WaveOutBackend::kAlsa) return 1;
  return CountAlsaPlaybackDevices();
}

uint32_t QueryWaveFormat(const WaveFormatEx& format) {
  if (WaveOutDeviceCount() == 0) return SetLastError(kWaveNoDriver);
  if (!IsPcmFormat(format)) return SetLastError(kWaveBadFormat);
  if (internal::ReadWaveOutSetting().backend != WaveOutBackend::kAlsa) return kWaveNoError;
  const SAlsaPcm opened = OpenAlsa(format, SND_PCM_NONBLOCK);
  if (opened.pcm != nullptr) snd_pcm_close(opened.pcm);
  // A device busy with another sound can still take the format.
  if (opened.error == kWaveNoError || opened.error == kWaveAllocated) return kWaveNoError;
  return FailWithAlsa(opened.error, opened.alsaError);
}

std::unique_ptr<WaveOut> WaveOut::Open(const WaveFormatEx& format, std::function<void()> done,
                                       uint32_t& error) {
  error = QueryWaveFormat(format);
  if (error != kWaveNoError) return nullptr;
  const internal::SWaveOutSetting setting = internal::ReadWaveOutSetting();
  switch (setting.backend) {
    case WaveOutBackend::kNull:
      return std::make_unique<CNullWaveOut>(format, std::move(done));
    case WaveOutBackend::kFile:
      return std::make_unique<CFileWaveOut>(format, setting.path, std::move(done));
    case WaveOutBackend::kAlsa:
      break;
  }
  const SAlsaPcm opened = OpenAlsa(format, 0);
  if (opened.pcm == nullptr) {
    error = FailWithAlsa(opened.error, opened.alsaError);
    return nullptr;
  }
  return std::make_unique<CAlsaWaveOut>(format, opened.pcm, std::move(done));
}

}  // namespace platform
