#pragma once
// The constant tables of the audio decoder: per sample-rate index the rate,
// the transform length and the band edges, and per transform length the
// synthesis window.

#include <array>
#include <cstdint>
#include <span>

namespace sgmmutil::internal {

inline constexpr int kBandCount = 25;

struct SATECRate {
  uint32_t samplesPerSec;
  uint32_t transformLength;
  // Upper bin edge of each band; the last is transformLength / 2.
  std::array<uint32_t, kBandCount> bandEdges;
};

// index 0-7: 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 Hz.
const SATECRate& ATECRate(unsigned index);

// sin(pi n / N) for n < N, each value rounded to six significant digits, for
// the transform lengths of ATECRate (256 to 2048).
std::span<const double> ATECWindow(uint32_t transformLength);

}  // namespace sgmmutil::internal
