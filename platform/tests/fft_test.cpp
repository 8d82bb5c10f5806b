#include "platform/media/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using platform::CInverseRealFft;

struct SAligned {
  alignas(CInverseRealFft::kAlignment) std::complex<double> spectrum[1025];
  alignas(CInverseRealFft::kAlignment) double output[2048];
};

// The transform of a spectrum whose values follow from the length; with
// naive, also x_n = sum of X_k e^(2 pi i k n / N) over the whole Hermitian
// spectrum, term by term.
std::vector<double> Transform(size_t length, SAligned& buffers, std::vector<double>* naive) {
  const size_t half = length / 2;
  std::vector<std::complex<double>> spectrum(half + 1);
  for (size_t k = 0; k <= half; ++k) {
    spectrum[k] = {std::sin(double(k * 7 + length)), std::cos(double(k * 3 + length)) * 2};
  }
  if (naive != nullptr) {
    naive->assign(length, 0.0);
    for (size_t n = 0; n < length; ++n) {
      for (size_t k = 0; k < length; ++k) {
        std::complex<double> x = k <= half ? spectrum[k] : std::conj(spectrum[length - k]);
        if (k == 0 || k == half) x.imag(0.0);
        const double angle = 2 * std::numbers::pi * double(k * n % length) / double(length);
        (*naive)[n] += (x * std::polar(1.0, angle)).real();
      }
    }
  }
  std::copy(spectrum.begin(), spectrum.end(), buffers.spectrum);
  CInverseRealFft(length).Execute(buffers.spectrum, buffers.output);
  return std::vector<double>(buffers.output, buffers.output + length);
}

TEST(FftTest, InverseRealTransformIsTheSumOfItsTerms) {
  // Powers of two and lengths with other factors; the imaginary parts of
  // the two real ends are ignored.
  SAligned buffers;
  for (const size_t length : {2, 4, 6, 10, 64, 96, 2048}) {
    SCOPED_TRACE(length);
    std::vector<double> naive;
    const std::vector<double> fast = Transform(length, buffers, &naive);
    for (size_t n = 0; n < length; ++n) ASSERT_NEAR(fast[n], naive[n], 1e-9) << "at " << n;
  }
}

// Threads that make the plans of the same lengths at once all get working
// plans, and the same samples as one thread alone.
TEST(FftTest, ThreadsShareThePlansOfALength) {
  const std::vector<size_t> lengths = {12, 40, 200, 1000, 12, 40};
  std::vector<std::vector<double>> expected;
  for (const size_t length : lengths) {
    auto buffers = std::make_unique<SAligned>();
    expected.push_back(Transform(length, *buffers, nullptr));
  }
  std::vector<std::vector<std::vector<double>>> got(4);
  std::vector<std::thread> threads;
  for (auto& results : got) {
    threads.emplace_back([&lengths, &results] {
      auto buffers = std::make_unique<SAligned>();
      // Lengths that no test has planned before, the same in every thread.
      for (size_t round = 0; round < 100; ++round) Transform(2 * (300 + round), *buffers, nullptr);
      for (const size_t length : lengths) results.push_back(Transform(length, *buffers, nullptr));
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& results : got) EXPECT_EQ(results, expected);
}

}  // namespace
