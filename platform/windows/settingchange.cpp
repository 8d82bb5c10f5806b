#include "platform/windows/settingchange.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/graphics/printer.h"
#include "platform/internal/fontconfiguration.h"
#include "platform/processes/thread.h"
#include "platform/windows/display.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

// What a look sees of one file or folder: whether it is there, its size
// and when it was last written.
using FileState = std::tuple<bool, int64_t, int64_t, int64_t>;

FileState StateOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {false, 0, 0, 0};
  return {true, static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
          static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

// The user's own fontconfig files: a configuration that appears where
// none was is no file fontconfig loaded, so fontconfig would not see it.
std::vector<std::string> UserFontFiles() {
  std::vector<std::string> files;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config != nullptr && *config != '\0') {
    base = config;
  } else if (home != nullptr && *home != '\0') {
    base = std::string(home) + "/.config";
  }
  if (!base.empty()) {
    for (const char* name : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
      files.push_back(base + name);
  }
  if (home != nullptr && *home != '\0') files.push_back(std::string(home) + "/.fonts.conf");
  if (const char* file = std::getenv("FONTCONFIG_FILE"); file != nullptr && *file != '\0')
    files.emplace_back(file);
  return files;
}

struct SWatch {
  uintptr_t timer = 0;
  std::map<std::string, FileState> files;
  std::string resources;
};

thread_local std::unique_ptr<SWatch> t_watch;

// The files looked at, as they are now.
std::map<std::string, FileState> LookAtFiles() {
  std::map<std::string, FileState> files;
  for (const std::u16string& file : GetPrinterDefaultsFiles()) {
    const std::string native = ToNativePath(file);
    files[native] = StateOf(native);
  }
  for (const std::string& file : UserFontFiles()) files[file] = StateOf(file);
  return files;
}

bool LookAtSettings(SWatch& watch) {
  // fontconfig's own files and folders first: what it finds changed it
  // loads anew, so that the windows told make their fonts from the new
  // configuration.
  bool changed = internal::LoadFontConfigurationIfChanged();
  std::map<std::string, FileState> files = LookAtFiles();
  if (files != watch.files) {
    // A user's configuration fontconfig did not load before is loaded now.
    if (!changed) {
      internal::LoadFontConfigurationAnew();
      changed = true;
    }
    watch.files = std::move(files);
  }
  if (IsDisplayOpen()) {
    std::string resources = ReadDisplayResources();
    if (resources != watch.resources) {
      watch.resources = std::move(resources);
      changed = true;
    }
  }
  return changed;
}

void Tick(WindowHandle, uint32_t, uintptr_t, uint32_t) { CheckSettingChanges(); }

bool CollectTopLevel(WindowHandle window, LParam data) {
  reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(window);
  return true;
}

}  // namespace

bool WatchSettingChanges() {
  if (t_watch != nullptr) return true;
  auto watch = std::make_unique<SWatch>();
  watch->files = LookAtFiles();
  if (IsDisplayOpen()) watch->resources = ReadDisplayResources();
  watch->timer = SetTimer(kNoWindow, 0, kSettingPollMs, &Tick);
  if (watch->timer == 0) return false;
  t_watch = std::move(watch);
  return true;
}

void StopWatchingSettingChanges() {
  if (t_watch == nullptr) return;
  KillTimer(kNoWindow, t_watch->timer);
  t_watch.reset();
}

bool CheckSettingChanges() {
  if (t_watch == nullptr || !LookAtSettings(*t_watch)) return false;
  BroadcastSettingChange();
  return true;
}

void BroadcastSettingChange() {
  std::vector<WindowHandle> windows;
  EnumThreadWindows(CurrentThreadId(), &CollectTopLevel, reinterpret_cast<LParam>(&windows));
  // A window that one of them destroyed meanwhile hears nothing.
  for (const WindowHandle window : windows) {
    if (IsWindow(window)) SendMessage(window, kWmSettingChange, 0, 0);
  }
}

}  // namespace platform
