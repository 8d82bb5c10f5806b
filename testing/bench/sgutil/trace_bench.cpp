// Tracing calls sit on many paths; while tracing is off each must cost one
// cached test. Formatting is what an enabled trace pays first.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdarg>
#include <string>

#include "platform/system/registry.h"
#include "sgutil/core/exception.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/internal/wideformat.h"
#include "sgutil/messages/trace.h"

namespace {

void TraceWhileOff(benchmark::State& state) {
  // Empty registry stores: no switch, tracing off.
  setenv(platform::kRegistryUserDirVariable, "/nonexistent/sg-bench-user", 1);
  setenv(platform::kRegistryMachineDirVariable, "/nonexistent/sg-bench-machine", 1);
  sgutil::internal::ResetTraceSwitch();
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\Bench",
                                                   u"value %d of %s", ++value, u"text"));
  }
  sgutil::internal::ResetTraceSwitch();
}
BENCHMARK(TraceWhileOff);

std::u16string Format(const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = sgutil::internal::FormatWide(format, arguments, 8191);
  va_end(arguments);
  return text;
}

void FormatTypicalMessage(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Format(u"At root %s, get key %s is %d", u"Software\\Sorrelgate\\FENK", u"Tracing", 1));
  }
}
BENCHMARK(FormatTypicalMessage);

}  // namespace
