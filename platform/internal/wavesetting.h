#pragma once
// The wave-out device that the process setting SG_WAVE_OUT selects (see
// waveout.h), read at each call so that a process (a test) may switch.

#include <string>

namespace platform::internal {

enum class WaveOutBackend { kAlsa, kNull, kFile };

struct SWaveOutSetting {
  WaveOutBackend backend = WaveOutBackend::kAlsa;
  std::string path;  // of the WAV file that kFile writes
};

SWaveOutSetting ReadWaveOutSetting();

}  // namespace platform::internal
