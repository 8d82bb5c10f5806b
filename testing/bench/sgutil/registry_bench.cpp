#include <benchmark/benchmark.h>

#include <string>

#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"

namespace {

// Enumerating every value of a key of n values, name and text, and asking
// for the last one by name: the time per value should not grow with n
// (compare 10,000 with 20,000).
void BM_RegistryEnumerateValues(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  testenvironment::CRegistrySandbox sandbox;
  sgutil::CRegistry registry(sgutil::kRegistryUser, u"Bench", 7);
  for (int i = 0; i < count; ++i) {
    std::u16string name = u"Value";
    for (const char c : std::to_string(i)) name += static_cast<char16_t>(c);
    registry.SetStringValue(name, u"text");
  }
  for (auto _ : state) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
      benchmark::DoNotOptimize(registry.GetValueNameAtPosition(i));
      registry.GetStringValueAtPosition(i, text);
    }
    benchmark::DoNotOptimize(registry.ValueExists(registry.GetValueNameAtPosition(count - 1)));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RegistryEnumerateValues)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Asking whether a present name exists in a key of n values: a lookup by
// name, whose time should not grow with n.
void BM_RegistryValueExists(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  testenvironment::CRegistrySandbox sandbox;
  sgutil::CRegistry registry(sgutil::kRegistryUser, u"Bench", 7);
  std::u16string name;
  for (int i = 0; i < count; ++i) {
    name = u"Value";
    for (const char c : std::to_string(i)) name += static_cast<char16_t>(c);
    registry.SetNumberValue(name, 1);
  }
  for (auto _ : state) benchmark::DoNotOptimize(registry.ValueExists(name));
}
BENCHMARK(BM_RegistryValueExists)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
