#pragma once
// The iteration count of a benchmark that runs a fixed number of times: its
// own, or one when the tests run every benchmark once to show it still runs
// (scripts/benchonce.py sets SG_BENCHMARK_ONCE), since its figures mean
// nothing there and its runs (program starts, whole-library builds) take
// most of that time.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchsupport {

inline benchmark::IterationCount FixedIterations(benchmark::IterationCount count) {
  const char* once = std::getenv("SG_BENCHMARK_ONCE");
  return once != nullptr && once[0] == '1' ? 1 : count;
}

}  // namespace benchsupport
