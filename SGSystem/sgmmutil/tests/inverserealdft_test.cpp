#include "sgmmutil/internal/inverserealdft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The transform as its definition states it, summed term by term.
std::vector<double> NaiveInverse(const std::vector<double>& packed) {
  const size_t n = packed.size();
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) {
    double sum = (packed[0] + packed[1] * std::cos(std::numbers::pi * i)) / 2;
    for (size_t k = 1; k < n / 2; ++k) {
      const double angle = 2 * std::numbers::pi * double(k * i % n) / n;
      sum += packed[2 * k] * std::cos(angle) + packed[2 * k + 1] * std::sin(angle);
    }
    x[i] = sum;
  }
  return x;
}

// The transform done one step after another: the fold into half as many
// complex points, a bit-reversed copy, every radix-2 pass through memory,
// then the halving. The transform may group these steps as it likes, but
// each of its values must be rounded the same way, so that decoded sound
// never depends on how it was computed.
std::vector<double> StepByStepInverse(const std::vector<double>& packed) {
  const size_t n = packed.size();
  const size_t half = n / 2;
  std::vector<double> cosine(half), sine(half);
  for (size_t k = 0; k < half; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    cosine[k] = std::cos(angle);
    sine[k] = std::sin(angle);
  }
  std::vector<double> foldedRe(half), foldedIm(half);
  for (size_t k = 0; k < half; ++k) {
    const double aRe = k == 0 ? packed[0] : packed[2 * k];
    const double aIm = k == 0 ? 0.0 : -packed[2 * k + 1];
    const double bRe = k == 0 ? packed[1] : packed[2 * (half - k)];
    const double bIm = k == 0 ? 0.0 : packed[2 * (half - k) + 1];
    const double dRe = aRe - bRe;
    const double dIm = aIm - bIm;
    const double rotatedRe = dRe * cosine[k] - dIm * sine[k];
    const double rotatedIm = dRe * sine[k] + dIm * cosine[k];
    foldedRe[k] = aRe + bRe - rotatedIm;
    foldedIm[k] = aIm + bIm + rotatedRe;
  }
  size_t bits = 0;
  while ((size_t{1} << bits) < half) ++bits;
  std::vector<double> re(half), im(half);
  for (size_t k = 0; k < half; ++k) {
    size_t reversed = 0;
    for (size_t b = 0; b < bits; ++b) reversed |= ((k >> b) & 1) << (bits - 1 - b);
    re[reversed] = foldedRe[k];
    im[reversed] = foldedIm[k];
  }
  for (size_t span = 1; span < half; span *= 2) {
    for (size_t start = 0; start < half; start += 2 * span) {
      for (size_t j = 0; j < span; ++j) {
        const size_t top = start + j;
        const size_t bottom = top + span;
        double tRe = re[bottom];
        double tIm = im[bottom];
        if (span > 1) {
          const double c = cosine[j * (half / span)];
          const double s = sine[j * (half / span)];
          tRe = re[bottom] * c - im[bottom] * s;
          tIm = re[bottom] * s + im[bottom] * c;
        }
        re[bottom] = re[top] - tRe;
        im[bottom] = im[top] - tIm;
        re[top] += tRe;
        im[top] += tIm;
      }
    }
  }
  std::vector<double> x(n);
  for (size_t m = 0; m < half; ++m) {
    x[2 * m] = re[m] * 0.5;
    x[2 * m + 1] = im[m] * 0.5;
  }
  return x;
}

TEST(InverseRealDftTest, RoundsEveryValueAsTheStepByStepTransform) {
  std::mt19937 random(29);
  // Spectra as the decoder makes them: hundredths, scaled.
  std::uniform_int_distribution<int> value(-3000, 3000);
  std::uniform_int_distribution<int> scale(1, 90000);
  sgmmutil::internal::CInverseRealDft dft;
  for (const size_t length : {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 8}) {
    SCOPED_TRACE(length);
    for (int round = 0; round < 4; ++round) {
      std::vector<double> packed(length);
      for (double& v : packed) v = value(random) / 100.0 * (scale(random) / 100.0);
      std::vector<double> fast = packed;
      dft.Transform(fast.data(), length);
      const std::vector<double> expected = StepByStepInverse(packed);
      for (size_t i = 0; i < length; ++i) ASSERT_EQ(fast[i], expected[i]) << "at " << i;
    }
  }
}

TEST(InverseRealDftTest, MatchesTheNaiveSumAtEveryLength) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  sgmmutil::internal::CInverseRealDft dft;
  // Lengths in an order that makes the tables change both ways.
  for (const size_t length : {256, 4, 8, 2048, 16, 32, 64, 128, 512, 1024, 256}) {
    SCOPED_TRACE(length);
    std::vector<double> packed(length);
    for (double& v : packed) v = value(random);
    std::vector<double> fast = packed;
    dft.Transform(fast.data(), length);
    const std::vector<double> expected = NaiveInverse(packed);
    for (size_t i = 0; i < length; ++i) ASSERT_NEAR(fast[i], expected[i], 1e-7) << "at " << i;
  }
}

}  // namespace
