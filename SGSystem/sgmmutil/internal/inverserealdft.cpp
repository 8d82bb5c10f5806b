/*
 * Runs the transform on the platform's FFT, keeping its object between calls and rebuilding it
 * only when the length changes.
 */
#include "sgmmutil/internal/inverserealdft.h"

#include <cassert>

namespace sgmmutil::internal {

const double* CInverseRealDft::Transform(size_t length) {
  assert(length >= 4 && length <= kMaxLength && (length & (length - 1)) == 0);
  if (!m_fft || m_fft->Length() != length) m_fft.emplace(length);
  m_fft->Execute(m_spectrum, m_output);
  return m_output;
}

}  // namespace sgmmutil::internal
