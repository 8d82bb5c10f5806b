/*
 * Chooses the wave-out device from SG_WAVE_OUT; an unset, empty or unknown value keeps the
 * default, ALSA.
 */
#include "platform/internal/wavesetting.h"

#include <cstdlib>
#include <string_view>

namespace platform::internal {

SWaveOutSetting ReadWaveOutSetting() {
  SWaveOutSetting setting;
  const char* value = std::getenv("SG_WAVE_OUT");
  const std::string_view text = value != nullptr ? value : "";
  if (text == "null") {
    setting.backend = WaveOutBackend::kNull;
  } else if (text.starts_with("file:")) {
    setting.backend = WaveOutBackend::kFile;
    // "file:/tmp/a.wav" gives "/tmp/a.wav", and "file:" alone an empty path.
    setting.path = std::string(text.substr(5));
  }
  return setting;
}

}  // namespace platform::internal
