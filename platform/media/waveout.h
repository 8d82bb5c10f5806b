#pragma once
// Wave output: the number of output devices, the format query of the wave
// mapper, and the playing of one buffer of PCM with a completion report.
//
// Where the sound goes is a process setting, SG_WAVE_OUT, read by each call
// that counts, queries or opens devices:
// - unset or "alsa": the ALSA "default" device; with no sound card the
//   system has no wave-out device (count 0);
// - "null": one device that takes the sound's time to "play" it, silently;
// - "file:PATH": one device that writes each sound, as a WAV file, to PATH
//   (replacing it), then reports it played.
// The two test devices make sound testable on machines without a sound card.
//
// Results are the wave functions' error numbers: 0 success, 1 unspecified
// error, 2 bad device, 4 device already in use, 6 no driver, 7 no memory,
// 32 unsupported format. A failure is also left in the thread's last error
// (lasterror.h) with that number and, where ALSA or a system call failed,
// its native cause.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/waveformat.h"

namespace platform {

inline constexpr uint32_t kWaveNoError = 0;
inline constexpr uint32_t kWaveError = 1;
inline constexpr uint32_t kWaveAllocated = 4;
inline constexpr uint32_t kWaveNoDriver = 6;
inline constexpr uint32_t kWaveNoMemory = 7;
inline constexpr uint32_t kWaveBadFormat = 32;

// The number of wave output devices: the sound cards' playback devices, or
// 1 for a test device.
uint32_t WaveOutDeviceCount();

// Whether the device can play the format: PCM of 1 or 2 channels, 8 or 16
// bits, a block size that matches, and a rate of 1000 to 192000 Hz that
// the device takes (kWaveBadFormat otherwise; kWaveNoDriver without a
// device).
uint32_t QueryWaveFormat(const WaveFormatEx& format);

// One open output device. done runs once on the device's own thread when a
// buffer written has been played (or written out); it must only hand the
// news on (post a message), never call back into the device.
class WaveOut {
 public:
  virtual ~WaveOut() = default;

  // Opens the device for the format; null with the error number in error.
  static std::unique_ptr<WaveOut> Open(const WaveFormatEx& format, std::function<void()> done,
                                       uint32_t& error);

  // Starts playing size bytes at data, which stay the caller's and must
  // stay valid until done has run or Reset has returned. One buffer at a
  // time: a second Write before done gives kWaveError, and so does a file
  // device whose file cannot be made.
  virtual uint32_t Write(const uint8_t* data, size_t size) = 0;
  // Stops at once. When it returns, the device no longer reads the buffer
  // and done will not run for it. Destruction resets.
  virtual void Reset() = 0;
};

}  // namespace platform
