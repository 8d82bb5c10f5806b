#include "sgmmutil/internal/inverserealdft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

using sgmmutil::internal::CInverseRealDft;

// The transform as its definition states it, summed term by term over the
// whole Hermitian spectrum.
std::vector<double> NaiveInverse(const std::vector<std::complex<double>>& spectrum) {
  const size_t n = 2 * (spectrum.size() - 1);
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (size_t k = 0; k < n; ++k) {
      const std::complex<double> value = k <= n / 2 ? spectrum[k] : std::conj(spectrum[n - k]);
      const double angle = 2 * std::numbers::pi * double(k * i % n) / double(n);
      // The two ends are real whatever their imaginary parts hold.
      const double imaginary = k == 0 || k == n / 2 ? 0.0 : value.imag();
      sum += value.real() * std::cos(angle) - imaginary * std::sin(angle);
    }
    x[i] = sum;
  }
  return x;
}

std::vector<double> TransformOf(CInverseRealDft& dft,
                                const std::vector<std::complex<double>>& spectrum) {
  std::copy(spectrum.begin(), spectrum.end(), dft.Spectrum());
  const double* x = dft.Transform(2 * (spectrum.size() - 1));
  return std::vector<double>(x, x + 2 * (spectrum.size() - 1));
}

TEST(InverseRealDftTest, MatchesTheNaiveSumAtEveryLength) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  CInverseRealDft dft;
  // Lengths in an order that makes the plan change both ways.
  for (const size_t length : {256, 4, 8, 2048, 16, 32, 64, 128, 512, 1024, 256}) {
    SCOPED_TRACE(length);
    std::vector<std::complex<double>> spectrum(length / 2 + 1);
    for (auto& v : spectrum) v = {value(random), value(random)};
    const std::vector<double> fast = TransformOf(dft, spectrum);
    const std::vector<double> expected = NaiveInverse(spectrum);
    for (size_t i = 0; i < length; ++i) ASSERT_NEAR(fast[i], expected[i], 1e-7) << "at " << i;
  }
}

// Spectra as the decoder makes them (hundredths, scaled): the samples are
// within a small fraction of one 16-bit step of the exact sum, and a second
// decoder given the same spectrum gives the same values bit for bit, so
// that decoded sound never differs from one run to the next.
TEST(InverseRealDftTest, IsCloseToTheExactSumAndRepeatsItself) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> value(-3000, 3000);
  std::uniform_int_distribution<int> scale(1, 90000);
  CInverseRealDft dft;
  CInverseRealDft other;
  for (const size_t length : {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 8}) {
    SCOPED_TRACE(length);
    for (int round = 0; round < 4; ++round) {
      std::vector<std::complex<double>> spectrum(length / 2 + 1);
      for (auto& v : spectrum) {
        const double s = scale(random) * 1e-4;
        v = {value(random) * s, value(random) * s};
      }
      const std::vector<double> fast = TransformOf(dft, spectrum);
      const std::vector<double> expected = NaiveInverse(spectrum);
      // A sample is x / length times at most 32768: an error below
      // length / 32768 / 1000 is a thousandth of a step.
      const double tolerance = double(length) / 32768 / 1000;
      for (size_t i = 0; i < length; ++i) {
        ASSERT_NEAR(fast[i], expected[i], tolerance) << "at " << i;
      }
      EXPECT_EQ(TransformOf(other, spectrum), fast);
    }
  }
}

}  // namespace
