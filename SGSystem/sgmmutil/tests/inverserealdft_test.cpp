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
