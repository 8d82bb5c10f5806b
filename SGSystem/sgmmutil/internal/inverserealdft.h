#pragma once
// The inverse real DFT of the audio decoder, for lengths that are powers of
// two from 4 to 2048. The input is a packed half spectrum: a[0] = R_0,
// a[1] = R_N/2, a[2k] = R_k and a[2k+1] = I_k for 0 < k < N/2. The output, in
// place, is
//   x_n = (R_0 + R_N/2 cos(pi n)) / 2
//         + sum over 0 < k < N/2 of (R_k cos(2 pi k n / N) + I_k sin(2 pi k n / N)).
// It is computed as one complex FFT of N/2 points; the tables for a length
// are built when a transform of that length first runs after another.

#include <cstddef>
#include <vector>

namespace sgmmutil::internal {

class CInverseRealDft {
 public:
  static constexpr size_t kMaxLength = 2048;

  CInverseRealDft();

  void Transform(double* a, size_t length);

 private:
  void Prepare(size_t length);

  size_t m_length = 0;
  // cos and sin of 2 pi k / N for k < N/2.
  std::vector<double> m_cos;
  std::vector<double> m_sin;
  std::vector<unsigned> m_bitReversed;
  std::vector<double> m_stageCos;
  std::vector<double> m_stageSin;
  std::vector<double> m_re;
  std::vector<double> m_im;
};

}  // namespace sgmmutil::internal
