// The Favorites pop-up's top level rebuilt for a folder of 1,000 favorites
// (the work of the first opening after the folder changed), beside the
// folder listing alone that it starts with.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/windows/menu.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/favorites/favoritesactions.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesmenu.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

using ureappframework::favorites::win32::CFavoritesManager;

// Fills a temporary folder with 1,000 small files once, points the shared favorites manager at it,
// and times two jobs on it: listing the folder, and rebuilding the menu that shows it. Both
// benchmarks go through this function, so whichever runs first does the setup outside its timed
// loop. The manager is a singleton, so its folder and its changed mark are state that both share.
const testenvironment::CTemporaryFolder& Folder() {
  static const testenvironment::CTemporaryFolder* folder = [] {
    auto* made = new testenvironment::CTemporaryFolder();
    for (int i = 0; i < 1000; ++i) made->Put("Favorit " + std::to_string(i) + ".sgfav", "x");
    CFavoritesManager::GetInstance().SetFavoritesFolder(made->Windows());
    return made;
  }();
  return *folder;
}

void BM_ListFolder(benchmark::State& state) {
  const std::u16string path = Folder().Windows();
  std::vector<std::u16string> folders;
  std::vector<std::u16string> files;
  int32_t driveType = 0;
  for (auto _ : state) {
    CFavoritesManager::GetInstance().ListFolder(path, folders, files, driveType);
    benchmark::DoNotOptimize(files.data());
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_RebuildTopLevel(benchmark::State& state) {
  // Called only for its effect: the manager must know the folder before the mediator builds from
  // it.
  Folder();
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle popup = platform::CreatePopupMenu();
  platform::AppendMenu(popup, 0, 30009, u"&Zu Favoriten hinzufügen...");
  platform::AppendMenu(popup, 0, 30010, u"Favoriten-&Explorer");
  platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(popup), u"&Favoriten");
  {
    ureappframework::favorites::win32::CFavoritesMenuMediator mediator(nullptr, u"editor", {}, {});
    mediator.SetMenuBar(bar);
    mediator.GetFavoritesMenu(sgutil::TMngPointer<appframework::IAction>(
        new ureappframework::favorites::CExploreFavoritesAction()));
    for (auto _ : state) {
      // Set again in each pass, because the work to be timed is a rebuild after a change, not a
      // repeated opening of an unchanged folder.
      CFavoritesManager::GetInstance().SetChanged(true);
      benchmark::DoNotOptimize(mediator.RebuildTopLevel());
    }
    // Counts all items of the popup, so any of the three appended above that are still there are
    // included.
    state.counters["entries"] = static_cast<double>(platform::GetMenuItemCount(popup));
  }
  // Outside the block above, so the mediator is destroyed while the menu it was given still
  // exists.
  platform::DestroyMenu(bar);
}
BENCHMARK(BM_RebuildTopLevel)->Unit(benchmark::kMillisecond);

}  // namespace
