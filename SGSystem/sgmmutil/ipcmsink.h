#pragma once
// IPCMSink: where decoded 16-bit PCM goes. The format comes once, before any
// samples; samples come in order of increasing position.

#include <cstdint>

#include "platform/media/waveformat.h"

namespace sgmmutil {

class IPCMSink {
 public:
  virtual ~IPCMSink() = default;

  // The format of the samples to come; size is the record's size in bytes.
  virtual void SetFormat(const platform::WaveFormatEx* format, uint32_t size) = 0;
  // count samples for the sample indexes position onwards.
  virtual void Write(uint32_t position, const int16_t* samples, uint32_t count) = 0;
};

}  // namespace sgmmutil
