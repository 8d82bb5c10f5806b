/*
 * Builds the decoder's rate rows at compile time, each from 24 edges shared between rates plus a
 * last edge of its own, and computes the windows at run time, all four on the first request. Both
 * lookups hand out views of storage that lasts as long as the program, so callers need not copy.
 */
#include "sgmmutil/internal/atectables.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace sgmmutil::internal {

namespace {

// Entries 0-23 of the band edges: the critical-band edges 100, 200, ... 15500
// Hz as bins of the transform, floor(f N / rate + 0.5). Rates with the same
// N / rate share a row.
constexpr std::array<uint32_t, 24> kEdges8000{3,   6,   10,  13,  16,  20,  25,  29,
                                              35,  41,  47,  55,  64,  74,  86,  101,
                                              118, 141, 170, 205, 246, 304, 384, 496};
constexpr std::array<uint32_t, 24> kEdges11025{5,   9,   14,  19,  24,  29,  36,  43,
                                               50,  59,  69,  80,  93,  108, 125, 146,
                                               172, 204, 246, 297, 358, 441, 557, 720};
constexpr std::array<uint32_t, 24> kEdges12000{4,   9,   13,  17,  22,  27,  33,  39,
                                               46,  54,  63,  73,  85,  99,  115, 134,
                                               158, 188, 226, 273, 329, 405, 512, 661};

constexpr SATECRate MakeRate(uint32_t rate, uint32_t length,
                             const std::array<uint32_t, 24>& edges) {
  SATECRate result{rate, length, {}};
  for (size_t j = 0; j < edges.size(); ++j) result.bandEdges[j] = edges[j];
  // Half the length can lie below earlier entries, so the edges need not ascend: at 8000 Hz this
  // one is 128, while entries 17 to 23 run from 141 to 496.
  result.bandEdges[kBandCount - 1] = length / 2;
  return result;
}

// A row's place is its sample-rate index, so the order must not change.
constexpr std::array<SATECRate, 8> kRates{
    MakeRate(8000, 256, kEdges8000),    MakeRate(11025, 512, kEdges11025),
    MakeRate(12000, 512, kEdges12000),  MakeRate(16000, 512, kEdges8000),
    MakeRate(22050, 1024, kEdges11025), MakeRate(24000, 1024, kEdges12000),
    MakeRate(32000, 1024, kEdges8000),  MakeRate(44100, 2048, kEdges11025),
};

std::vector<double> MakeWindow(uint32_t length) {
  std::vector<double> window(length);
  for (uint32_t n = 0; n < length; ++n) {
    const double value = std::sin(std::numbers::pi * n / length);
    // Rounded through the decimal text, as a table of six-digit constants
    // would hold it.
    char text[32];
    // For length 256 and n = 1 the sine 0.01227153... becomes 0.0122715. Both calls use the same
    // locale, so the decimal point is read back as written.
    std::snprintf(text, sizeof text, "%.6g", value);
    window[n] = std::strtod(text, nullptr);
  }
  return window;
}

}  // namespace

const SATECRate& ATECRate(unsigned index) {
  assert(index < kRates.size());
  return kRates[index];
}

std::span<const double> ATECWindow(uint32_t transformLength) {
  static const std::vector<double> windows[] = {MakeWindow(256), MakeWindow(512), MakeWindow(1024),
                                                MakeWindow(2048)};
  switch (transformLength) {
    case 256:
      return windows[0];
    case 512:
      return windows[1];
    case 1024:
      return windows[2];
    default:
      // Only the assert guards this: without it, any other length gets the 2048 window.
      assert(transformLength == 2048);
      return windows[3];
  }
}

}  // namespace sgmmutil::internal
