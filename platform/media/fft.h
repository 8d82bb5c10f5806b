#pragma once
// Fast Fourier transforms of real signals.

#include <complex>
#include <cstddef>

namespace platform {

// The inverse DFT of the spectrum of a real signal of a given length N,
// unnormalised:
//   x_n = sum over k < N of X_k e^(2 pi i k n / N), where X_N-k = conj(X_k),
// from X_0 ... X_N/2 (the imaginary parts of X_0 and X_N/2 are ignored).
// The plan of a length is made once, by whichever thread first needs it, and
// kept for the life of the process; transforms of one length run on any
// number of threads at once. The same input gives the same output, bit for
// bit, every time on the same machine.
class CInverseRealFft {
 public:
  // The alignment, in bytes, of the arrays given to Execute.
  static constexpr size_t kAlignment = 64;

  // length is even and at least 2.
  explicit CInverseRealFft(size_t length);

  size_t Length() const { return m_length; }

  // spectrum holds N/2 + 1 values and is destroyed; output receives N
  // samples. The two may not overlap, and both are kAlignment-aligned.
  void Execute(std::complex<double>* spectrum, double* output) const;

 private:
  size_t m_length;
  void* m_plan;
};

}  // namespace platform
