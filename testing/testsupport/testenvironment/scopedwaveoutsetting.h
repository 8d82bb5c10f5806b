#pragma once
// CScopedWaveOutSetting: selects where wave output goes (the process setting
// SG_WAVE_OUT: null for ALSA's default device, "null", "file:PATH") for one
// test or fixture, and restores the setting after.

#include <stdlib.h>

#include <optional>
#include <string>

namespace testenvironment {

class CScopedWaveOutSetting {
 public:
  explicit CScopedWaveOutSetting(const char* value) {
    if (const char* old = std::getenv("SG_WAVE_OUT")) m_old = old;
    if (value != nullptr) {
      setenv("SG_WAVE_OUT", value, 1);
    } else {
      unsetenv("SG_WAVE_OUT");
    }
  }
  explicit CScopedWaveOutSetting(const std::string& value) : CScopedWaveOutSetting(value.c_str()) {}
  ~CScopedWaveOutSetting() {
    if (m_old) {
      setenv("SG_WAVE_OUT", m_old->c_str(), 1);
    } else {
      unsetenv("SG_WAVE_OUT");
    }
  }
  CScopedWaveOutSetting(const CScopedWaveOutSetting&) = delete;
  CScopedWaveOutSetting& operator=(const CScopedWaveOutSetting&) = delete;

 private:
  std::optional<std::string> m_old;
};

}  // namespace testenvironment
