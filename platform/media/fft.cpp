#include "platform/media/fft.h"

#include <fftw3.h>

#include <cassert>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// The library's planner is not reentrant; running a plan is. Plans are
// estimated rather than timed, so that a length always gets the same plan
// and with it the same rounding. They are never destroyed, since a thread
// may still be running one while the process ends.
fftw_plan InverseRealPlan(size_t length) {
  static std::mutex mutex;
  static auto* const plans = new std::map<size_t, fftw_plan>;
  const std::lock_guard lock(mutex);
  const auto found = plans->find(length);
  if (found != plans->end()) return found->second;
  // Planned on arrays that the library aligns itself: the plan then fits
  // every array aligned to its vector width, which kAlignment covers.
  fftw_complex* in = fftw_alloc_complex(length / 2 + 1);
  double* out = fftw_alloc_real(length);
  if (in == nullptr || out == nullptr) {
    fftw_free(in);
    fftw_free(out);
    throw std::bad_alloc();
  }
  const fftw_plan plan =
      fftw_plan_dft_c2r_1d(static_cast<int>(length), in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  fftw_free(in);
  fftw_free(out);
  if (plan == nullptr) throw std::runtime_error("no Fourier transform plan for this length");
  plans->emplace(length, plan);
  return plan;
}

}  // namespace

CInverseRealFft::CInverseRealFft(size_t length) : m_length(length) {
  assert(length >= 2 && length % 2 == 0 && length <= INT32_MAX);
  m_plan = InverseRealPlan(length);
}

void CInverseRealFft::Execute(std::complex<double>* spectrum, double* output) const {
  assert(reinterpret_cast<uintptr_t>(spectrum) % kAlignment == 0);
  assert(reinterpret_cast<uintptr_t>(output) % kAlignment == 0);
  // std::complex<double> is laid out as the library's pair of doubles.
  fftw_execute_dft_c2r(static_cast<fftw_plan>(m_plan), reinterpret_cast<fftw_complex*>(spectrum),
                       output);
}

}  // namespace platform
