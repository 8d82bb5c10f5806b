#pragma once
// The inverse real DFT of the audio decoder, for lengths that are powers of
// two from 4 to 2048: from the half spectrum X_0 ... X_N/2 of a real signal
// of length N,
//   x_n = sum over k < N of X_k e^(2 pi i k n / N), where X_N-k = conj(X_k),
// unnormalised (the imaginary parts of X_0 and X_N/2 are ignored).

#include <complex>
#include <cstddef>
#include <optional>

#include "platform/media/fft.h"

namespace sgmmutil::internal {

class CInverseRealDft {
 public:
  static constexpr size_t kMaxLength = 2048;

  // Where the spectrum of the next transform goes: N/2 + 1 values.
  std::complex<double>* Spectrum() { return m_spectrum; }

  // Transforms the spectrum, which it destroys, and returns the N samples,
  // valid until the next transform.
  const double* Transform(size_t length);

 private:
  static constexpr size_t kAlignment = platform::CInverseRealFft::kAlignment;

  std::optional<platform::CInverseRealFft> m_fft;
  alignas(kAlignment) std::complex<double> m_spectrum[kMaxLength / 2 + 1];
  alignas(kAlignment) double m_output[kMaxLength];
};

}  // namespace sgmmutil::internal
