#include "sgmmutil/internal/inverserealdft.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace sgmmutil::internal {

namespace {

// The butterflies of one block of a pass: top and bottom halves of span
// points each, apart from one another, so that they can go in vectors.
void Butterflies(double* __restrict topRe, double* __restrict topIm, double* __restrict bottomRe,
                 double* __restrict bottomIm, const double* __restrict wCos,
                 const double* __restrict wSin, size_t span) {
  for (size_t j = 0; j < span; ++j) {
    const double tRe = bottomRe[j] * wCos[j] - bottomIm[j] * wSin[j];
    const double tIm = bottomRe[j] * wSin[j] + bottomIm[j] * wCos[j];
    bottomRe[j] = topRe[j] - tRe;
    bottomIm[j] = topIm[j] - tIm;
    topRe[j] += tRe;
    topIm[j] += tIm;
  }
}

// The first pass, whose twiddle is 1, over count points.
void FirstPass(double* re, double* im, size_t count) {
  for (size_t top = 0; top < count; top += 2) {
    const double tRe = re[top + 1];
    const double tIm = im[top + 1];
    re[top + 1] = re[top] - tRe;
    im[top + 1] = im[top] - tIm;
    re[top] += tRe;
    im[top] += tIm;
  }
}

}  // namespace

CInverseRealDft::CInverseRealDft()
    : m_cos(kMaxLength / 2),
      m_sin(kMaxLength / 2),
      m_bitReversed(kMaxLength / 2),
      m_stageCos(kMaxLength / 2),
      m_stageSin(kMaxLength / 2),
      m_re(kMaxLength / 2),
      m_im(kMaxLength / 2) {}

void CInverseRealDft::Prepare(size_t length) {
  const size_t half = length / 2;
  for (size_t k = 0; k < half; ++k) {
    const double angle =
        2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length);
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
  // The twiddles of each span side by side, so that a pass reads them in
  // order: span s at s - 1, its j-th being W^(j * half / s).
  for (size_t span = 1; span < half; span *= 2) {
    const size_t stride = half / span;
    for (size_t j = 0; j < span; ++j) {
      m_stageCos[span - 1 + j] = m_cos[j * stride];
      m_stageSin[span - 1 + j] = m_sin[j * stride];
    }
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
  const auto fold = [&](size_t k, double& re, double& im) {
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
    re = aRe + bRe - rotatedIm;
    im = aIm + bIm + rotatedRe;
  };

  // Radix-2 inverse FFT of the half points in bit-reversed order; the
  // twiddle e^(2 pi i j / M) is W^(2j). The first pass's twiddle is 1.
  double* re = m_re.data();
  double* im = m_im.data();
  size_t span = 2;
  if (half >= 4) {
    // The folding and the first two passes, four points at a time, without
    // going through memory in between: slots 4q to 4q + 3 hold the points
    // k, k + M/2, k + M/4 and k + 3M/4 for k the reverse of 4q.
    const double wCos = m_stageCos[2];
    const double wSin = m_stageSin[2];
    const double oneCos = m_stageCos[1];
    const double oneSin = m_stageSin[1];
    for (size_t slot = 0; slot < half; slot += 4) {
      const size_t k = m_bitReversed[slot];
      double pRe[4], pIm[4];
      fold(k, pRe[0], pIm[0]);
      fold(k + half / 2, pRe[1], pIm[1]);
      fold(k + half / 4, pRe[2], pIm[2]);
      fold(k + 3 * half / 4, pRe[3], pIm[3]);
      FirstPass(pRe, pIm, 4);
      for (size_t j = 0; j < 2; ++j) {
        const double c = j == 0 ? oneCos : wCos;
        const double s = j == 0 ? oneSin : wSin;
        const double tRe = pRe[2 + j] * c - pIm[2 + j] * s;
        const double tIm = pRe[2 + j] * s + pIm[2 + j] * c;
        pRe[2 + j] = pRe[j] - tRe;
        pIm[2 + j] = pIm[j] - tIm;
        pRe[j] += tRe;
        pIm[j] += tIm;
      }
      for (size_t i = 0; i < 4; ++i) {
        re[slot + i] = pRe[i];
        im[slot + i] = pIm[i];
      }
    }
    span = 4;
  } else {
    for (size_t k = 0; k < half; ++k) fold(k, re[m_bitReversed[k]], im[m_bitReversed[k]]);
    FirstPass(re, im, half);
  }
  for (; span < half; span *= 2) {
    const double* wCos = m_stageCos.data() + span - 1;
    const double* wSin = m_stageSin.data() + span - 1;
    for (size_t start = 0; start < half; start += 2 * span) {
      Butterflies(re + start, im + start, re + start + span, im + start + span, wCos, wSin, span);
    }
  }

  // Halving is exact, as a product or a quotient.
  for (size_t m = 0; m < half; ++m) {
    a[2 * m] = re[m] * 0.5;
    a[2 * m + 1] = im[m] * 0.5;
  }
}

}  // namespace sgmmutil::internal
