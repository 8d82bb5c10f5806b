#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sgutil/files/filechangenotifier.h"
#include "testenvironment/temporaryfolder.h"

namespace {

// Adding n files and the first update, which reports each of them once:
// the time per file should not grow with n (compare 5,000 with 10,000).
void BM_FileChangeNotifierFirstUpdate(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  testenvironment::CTemporaryFolder folder;
  std::vector<std::u16string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string name = "file" + std::to_string(i);
    folder.Put(name, "x");
    paths.push_back(folder.Windows(name));
  }
  for (auto _ : state) {
    sgutil::TFacadeClosing<sgutil::CFileChangeNotifier> notifier(false);
    for (const std::u16string& path : paths) notifier.AddFile(path);
    notifier.RequestUpdate();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FileChangeNotifierFirstUpdate)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
