// Opening the program's FENK session on the sample unit and checking its
// core files, as the program does at start-up: the four session services
// from the built-in modules (with the contextual configuration module),
// the configuration, then the system files, the mapped conversion tables,
// the parse tables and the encoding conversion, scripts and languages.
// Closing the session is not timed.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"

namespace {

// The sandbox unit lives for the whole program.
fenkunit::CFENKUnit& SampleUnit() {
  static fenkunit::CFENKUnit unit;
  static const bool written = [] {
    const std::filesystem::path folder = unit.GetRoot() / "unit";
    fenkunit::WriteSampleUnit(folder);
    unit.WriteSession(1, fenkunit::SampleSession(fenkunit::kSampleSessionName, folder));
    unit.SetAutoLoad(1, fenkunit::kSampleSessionName);
    return true;
  }();
  (void)written;
  return unit;
}

void BM_OpenAndVerifySampleSession(benchmark::State& state) {
  SampleUnit();
  for (auto _ : state) {
    fenk::CFENKSystemSession holder;
    holder.Open(fenkunit::kSampleSessionName);
    holder.VerifyCoreFiles();
    state.PauseTiming();
    holder.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndVerifySampleSession)->Unit(benchmark::kMillisecond);

}  // namespace
