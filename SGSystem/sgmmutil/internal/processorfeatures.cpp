/*
 * Lets a newer build run only if the processor, probed once on first need, supports it and the
 * portable-only switch is off.
 */
#include "sgmmutil/internal/processorfeatures.h"

#include <atomic>

namespace sgmmutil::internal {

namespace {

struct SFeatures {
  bool bitShifts = false;
  bool vectors = false;
};

const SFeatures& Features() {
  static const SFeatures features = [] {
    SFeatures found;
#if defined(__x86_64__) || defined(__i386__)
    // Makes the queries below valid even when the first call comes from a static constructor.
    __builtin_cpu_init();
    found.bitShifts = __builtin_cpu_supports("bmi2") != 0;
    found.vectors = __builtin_cpu_supports("avx2") != 0;
#endif
    return found;
  }();
  return features;
}

// Relaxed order is enough, as the flag guards no other data.
std::atomic<bool> portableOnly{false};

}  // namespace

bool UseBitShifts() {
  return !portableOnly.load(std::memory_order_relaxed) && Features().bitShifts;
}

bool UseVectors() { return !portableOnly.load(std::memory_order_relaxed) && Features().vectors; }

void RunPortableCodeOnly(bool portable) { portableOnly.store(portable, std::memory_order_relaxed); }

}  // namespace sgmmutil::internal
