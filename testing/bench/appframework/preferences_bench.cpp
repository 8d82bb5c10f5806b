// Start-up reads of the preferences: a registry node loading a key of 1,000
// values, and 100,000 reads through the service over three scopes whose
// answer sits in the last one. The yardsticks read the same values straight
// through the registry profile.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "appframework/preferences/preferencesextensions.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/profilepreferences.h"
#include "appframework/preferences/scopecontexts.h"
#include "sgutil/registry/profile.h"

namespace {

// Times two ways of reading preferences, each beside a yardstick that goes to the registry profile
// directly. Every benchmark first calls the same preparation, which fills a scratch store once per
// process, so any of them can run alone or in any order. The load pair reads the whole of one key
// in each pass. The service pair repeats single lookups by name, and builds each name inside the
// timed loop on both sides, so that cost is shared.
constexpr int kValues = 1000;
constexpr int kReads = 100000;
constexpr int kReadKeys = 100;
const std::u16string kInstanceKey = u"Software\\Bench\\Preferences";
// Defined after kInstanceKey because it is built from it: constants of one source file are
// initialized in the order they are written.
const std::u16string kLoadKey = kInstanceKey + u"\\load";

std::u16string Name(int index) {
  const std::string text = "value" + std::to_string(index);
  return std::u16string(text.begin(), text.end());
}

// A scratch user store with the product, 1,000 values of mixed types under
// one key and an initializer that puts the read keys into the default scope.
class CBenchDefaults : public appframework::CAbstractPreferenceInitializer {
 public:
  // Value i is stored under Name(i), so a read that finds its key returns the index. The node name
  // has to match the one registered in PrepareStore and the one passed to GetInt.
  void InitializeDefaultPreferences() override {
    appframework::IEclipsePreferences* node = appframework::CDefaultScope().GetNode(u"bench");
    for (int i = 0; i < kReadKeys; ++i) node->PutInt(Name(i), i);
  }
};

void PrepareStore() {
  // A static local is initialized once, so later calls return without touching the store again.
  static const bool prepared = [] {
    char folder[] = "/tmp/preferences_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    // Set before the profile below is opened, so that its values land in the scratch folder.
    // setenv copies the string, so the local array may go out of scope.
    setenv("SG_REGISTRY_USER_DIR", folder, 1);
    appframework::ext::CProductExtensions::GetInstance()->AddProduct(
        sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
            u"B", u"B", u"B", u"",
            {{u"InstancePreferencesProfileKey", kInstanceKey},
             {u"ConfigurationPreferencesProfileKey", kInstanceKey + u"\\Configuration"}})));
    appframework::ext::CPreferencesExtensions::GetInstance()->RegisterPreferenceInitializer(
        u"bench",
        sgutil::TMngPointer<
            appframework::ext::TDynamicInstantiator<appframework::CAbstractPreferenceInitializer>>(
            new appframework::ext::TDynamicInstantiatorImpl<
                CBenchDefaults, appframework::CAbstractPreferenceInitializer>()));
    sgutil::CProfile profile(sgutil::kRegistryUser, kLoadKey, 7);
    for (int i = 0; i < kValues; ++i) {
      // The index decides the type: multiples of 3 are numbers (334 of the 1,000), the rest split
      // evenly between strings and binary data. The last yardstick relies on this to pick number
      // values.
      switch (i % 3) {
        case 0:
          profile.SetNumberValue(Name(i), static_cast<uint32_t>(i));
          break;
        case 1:
          profile.SetStringValue(Name(i), u"text " + Name(i));
          break;
        default:
          profile.SetBinaryValue(Name(i), {2, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
          break;
      }
    }
    return true;
  }();
  (void)prepared;
}

void BM_LoadNodeOf1000Values(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) {
    // A new node in each pass, so that no pass profits from values an earlier node loaded.
    appframework::internal::CProfilePreferences node(nullptr, kLoadKey, u"/load");
    benchmark::DoNotOptimize(node.Keys().size());
  }
}
BENCHMARK(BM_LoadNodeOf1000Values)->Unit(benchmark::kMillisecond);

void BM_Yardstick_ReadThe1000ValuesThroughTheProfile(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) {
    // Opened inside the loop, as the node above is also constructed anew in each pass.
    sgutil::CProfile profile(sgutil::kRegistryUser, kLoadKey, 7);
    size_t found = 0;
    std::u16string text;
    uint32_t number = 0;
    std::vector<uint8_t> data;
    const uint32_t count = profile.GetNumberOfValues();
    for (uint32_t i = 0; i < count; ++i) {
      const std::u16string name = profile.GetValueNameAtPosition(static_cast<int>(i));
      // The getters are tried until one succeeds, so a name adds at most 1 to the count.
      found += profile.GetStringValue(name, text) || profile.GetNumberValue(name, number) ||
               profile.GetBinaryValue(name, data);
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Yardstick_ReadThe1000ValuesThroughTheProfile)->Unit(benchmark::kMillisecond);

void BM_100000ServiceReadsOverThreeScopes(benchmark::State& state) {
  PrepareStore();
  auto service = appframework::internal::CPreferencesService::GetPreferencesService();
  for (auto _ : state) {
    int64_t sum = 0;
    // The names cycle through the 100 default keys, 1,000 rounds in all. With each key found the
    // sum is 4,950 * 1,000 = 4,950,000; a miss would add -1 instead.
    for (int i = 0; i < kReads; ++i) sum += service->GetInt(u"bench", Name(i % kReadKeys), -1, {});
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_100000ServiceReadsOverThreeScopes)->Unit(benchmark::kMillisecond);

void BM_Yardstick_100000ReadsThroughTheProfile(benchmark::State& state) {
  PrepareStore();
  sgutil::CProfile profile(sgutil::kRegistryUser, kLoadKey, 7);
  for (auto _ : state) {
    int64_t sum = 0;
    uint32_t number = 0;
    for (int i = 0; i < kReads; ++i) {
      // Rounds the index down to a multiple of 3, where the number values are: 50 becomes 48, and
      // 99 stays 99.
      if (profile.GetNumberValue(Name((i % kReadKeys) / 3 * 3), number)) sum += number;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Yardstick_100000ReadsThroughTheProfile)->Unit(benchmark::kMillisecond);

}  // namespace
