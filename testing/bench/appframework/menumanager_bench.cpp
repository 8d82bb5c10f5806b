// 200 actions of a menu bar of 10 menus with 30 entries each are disabled
// and enabled again, and the bar catches up once the batch is over; the
// yardstick builds the same 300 entries straight through the platform's
// menus.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/internal/updatescheduler.h"
#include "appframework/nativewindow/menumanager.h"
#include "platform/windows/menu.h"

namespace {

// Measures what a burst of action changes costs a menu bar, against building the same menus by
// hand. The first benchmark keeps one context menu for the whole run; its timed loop flips action
// states, then drains the update scheduler. The second creates, fills and destroys plain platform
// menus in each pass. Both take their labels from one helper, so the texts match.
constexpr int kMenus = 10;
constexpr int kEntries = 30;
// Must not exceed kMenus * kEntries, as the loops index the action list directly. 200 covers menus
// 0 to 5 and the first 20 entries of menu 6.
constexpr int kToggled = 200;

std::u16string EntryText(int menu, int entry) {
  const std::string text =
      "&Command " + std::to_string(menu) + "." + std::to_string(entry) + "\tCtrl+K";
  return std::u16string(text.begin(), text.end());
}

void BM_ToggleActionsOfAShownMenuBar(benchmark::State& state) {
  appframework::CMenuManager bar;
  std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
  for (int menu = 0; menu < kMenus; ++menu) {
    // The id ends in u'0' plus the index, a digit only while kMenus is at most 10.
    auto* sub = new appframework::CMenuManager(u"&Menu", u"menu" + std::u16string(1, u'0' + menu));
    for (int entry = 0; entry < kEntries; ++entry) {
      actions.emplace_back(new appframework::CAction(EntryText(menu, entry)));
      sub->Add(actions.back());
    }
    bar.Add(appframework::ContributionItemPtr(static_cast<appframework::IContributionItem*>(sub)));
  }
  const platform::MenuHandle shown = bar.CreateContextMenu(platform::kNoWindow);
  auto& scheduler = appframework::internal::CUpdateScheduler::GetInstance();
  // Drains what building the bar queued, so the first timed pass doesn't pay for it.
  scheduler.RunPending();
  for (auto _ : state) {
    for (int i = 0; i < kToggled; ++i) actions[static_cast<size_t>(i)]->SetEnabled(false);
    for (int i = 0; i < kToggled; ++i) actions[static_cast<size_t>(i)]->SetEnabled(true);
    scheduler.RunPending();
  }
  benchmark::DoNotOptimize(platform::GetMenuItemCount(shown));
  state.counters["entries"] = kMenus * kEntries;
}
BENCHMARK(BM_ToggleActionsOfAShownMenuBar)->Unit(benchmark::kMicrosecond);

void BM_YardstickBuildTheEntriesThroughPlatformMenus(benchmark::State& state) {
  // Built ahead of the loop to keep string building out of the timing.
  std::vector<std::u16string> texts;
  for (int menu = 0; menu < kMenus; ++menu) {
    for (int entry = 0; entry < kEntries; ++entry) texts.push_back(EntryText(menu, entry));
  }
  for (auto _ : state) {
    const platform::MenuHandle bar = platform::CreatePopupMenu();
    for (int menu = 0; menu < kMenus; ++menu) {
      const platform::MenuHandle sub = platform::CreatePopupMenu();
      for (int entry = 0; entry < kEntries; ++entry) {
        // The text index is flat: menu 2, entry 5 reads texts[65]. Ids repeat from menu to menu.
        platform::AppendMenu(sub, platform::kMfString, 0x2000u | static_cast<uint32_t>(entry),
                             texts[static_cast<size_t>(menu * kEntries + entry)]);
      }
      platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(sub), u"&Menu");
    }
    platform::DestroyMenu(bar);
  }
  state.counters["entries"] = kMenus * kEntries;
}
BENCHMARK(BM_YardstickBuildTheEntriesThroughPlatformMenus)->Unit(benchmark::kMicrosecond);

}  // namespace
