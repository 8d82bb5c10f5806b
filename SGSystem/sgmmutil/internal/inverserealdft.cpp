#include "sgmmutil/internal/inverserealdft.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace sgmmutil::internal {

CInverseRealDft::CInverseRealDft()
    : m_cos(kMaxLength / 2),
      m_sin(kMaxLength / 2),
      m_bitReversed(kMaxLength / 2),
      m_re(kMaxLength / 2),
      m_im(kMaxLength / 2) {}

void CInverseRealDft::Prepare(size_t length) {
  const size_t half = length / 2;
  for (size_t k = 0; k < half; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length);
    m_cos[k] = std::cos(angle);
    m_sin[k] = std::sin(angle);
  }
  unsigned bits = 0;
  while ((size_t{1} << bits) < half) ++bits;
  for (size_t i = 0; i < half; ++i) {
    unsigned reversed = 0;
    for (unsigned b = 0; b < bits; ++b) reversed |= ((i >> b) & 1u) << (bits - 1 - b);
    m_bitReversed[i] = reversed;
  }
  m_length = length;
}

void CInverseRealDft::Transform(double* a, size_t length) {
  assert(length >= 4 && length <= kMaxLength && (length & (length - 1)) == 0);
  if (length != m_length) Prepare(length);
  const size_t half = length / 2;

  // The Hermitian spectrum X (X_k = R_k - i I_k) folded into half as many
  // complex points: Y_k = (X_k + X_k+M) + i (X_k - X_k+M) W^k, whose inverse
  // DFT holds the even output samples in its real and the odd ones in its
  // imaginary part. X_k+M is the conjugate of X_M-k, and X_M is R_N/2.
  for (size_t k = 0; k < half; ++k) {
    double aRe, aIm, bRe, bIm;
    if (k == 0) {
      aRe = a[0];
      aIm = 0.0;
      bRe = a[1];
      bIm = 0.0;
    } else {
      aRe = a[2 * k];
      aIm = -a[2 * k + 1];
      bRe = a[2 * (half - k)];
      bIm = a[2 * (half - k) + 1];
    }
    const double dRe = aRe - bRe;
    const double dIm = aIm - bIm;
    const double rotatedRe = dRe * m_cos[k] - dIm * m_sin[k];
    const double rotatedIm = dRe * m_sin[k] + dIm * m_cos[k];
    const size_t slot = m_bitReversed[k];
    m_re[slot] = aRe + bRe - rotatedIm;
    m_im[slot] = aIm + bIm + rotatedRe;
  }

  // Radix-2 inverse FFT of the half points in bit-reversed order; the
  // twiddle e^(2 pi i j / M) is W^(2j).
  for (size_t span = 1; span < half; span *= 2) {
    const size_t stride = half / span;
    for (size_t start = 0; start < half; start += 2 * span) {
      for (size_t j = 0; j < span; ++j) {
        const double wRe = m_cos[j * stride];
        const double wIm = m_sin[j * stride];
        const size_t top = start + j;
        const size_t bottom = top + span;
        const double tRe = m_re[bottom] * wRe - m_im[bottom] * wIm;
        const double tIm = m_re[bottom] * wIm + m_im[bottom] * wRe;
        m_re[bottom] = m_re[top] - tRe;
        m_im[bottom] = m_im[top] - tIm;
        m_re[top] += tRe;
        m_im[top] += tIm;
      }
    }
  }

  for (size_t m = 0; m < half; ++m) {
    a[2 * m] = m_re[m] / 2.0;
    a[2 * m + 1] = m_im[m] / 2.0;
  }
}

}  // namespace sgmmutil::internal
