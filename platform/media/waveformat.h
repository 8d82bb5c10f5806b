#pragma once
// The format record of PCM sound as the wave output, the audio decoder and
// the stored sound kinds pass it: 18 bytes, little-endian, no padding, so that
// a record can be copied to and from bytes as it stands.

#include <cstdint>

namespace platform {

inline constexpr uint16_t kWaveFormatPcm = 1;

#pragma pack(push, 2)
struct WaveFormatEx {
  uint16_t formatTag;  // kWaveFormatPcm
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;  // blockAlign × samplesPerSec
  uint16_t blockAlign;      // channels × bitsPerSample / 8
  uint16_t bitsPerSample;
  uint16_t extraSize;  // bytes of format data after the record; 0 for PCM
};
#pragma pack(pop)

static_assert(sizeof(WaveFormatEx) == 18);

}  // namespace platform
