#pragma once
// WM_SETTINGCHANGE as the desktop's settings change. Windows broadcasts it
// to every top-level window; here a thread asks for it with
// WatchSettingChanges, and from then on its top-level windows are sent
// WM_SETTINGCHANGE (wParam 0, lParam 0) whenever one of these changed since
// the last look, which comes every kSettingPollMs on the thread's timers:
// fontconfig's configuration (its files and font folders; the layer then
// loads it anew) and the user's own fontconfig files, the display's X
// resources (Xft.dpi among them), and the files that name the default
// printer (GetPrinterDefaultsFiles). One look tells once, however much
// changed. The watch belongs to the thread that started it.

#include <cstdint>

namespace platform {

inline constexpr uint32_t kSettingPollMs = 2000;

// Starts the calling thread's watch from the settings as they are now (a
// second call changes nothing); false when its timer cannot be made.
bool WatchSettingChanges();
// Stops the calling thread's watch; nothing without one.
void StopWatchingSettingChanges();
// Looks now, as a tick of the watch does: true when something changed, and
// the thread's top-level windows were told. False without a watch.
bool CheckSettingChanges();
// Sends WM_SETTINGCHANGE (0, 0) to every top-level window of the calling
// thread, hidden ones too, the newest first, as the broadcast reaches them.
void BroadcastSettingChange();

}  // namespace platform
