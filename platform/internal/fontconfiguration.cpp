#include "platform/internal/fontconfiguration.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SG_PLATFORM_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SG_PLATFORM_LEAK_CHECKER)
#define SG_PLATFORM_LEAK_CHECKER 1
#endif

#ifdef SG_PLATFORM_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::internal {

namespace {

// How often the configuration's files and font folders are looked at, as
// often as fontconfig itself would.
constexpr int64_t kFontRescanSeconds = 30;

std::atomic<uint64_t> g_generation{0};

std::mutex& ConfigurationMutex() {
  static std::mutex mutex;
  return mutex;
}

// The files added as application fonts, in order: a configuration loaded
// anew has none of them until they are added to it again. Under
// ConfigurationMutex; never destroyed, as the fonts may be cleared while
// the process ends.
std::vector<std::string>& ApplicationFontFiles() {
  static auto* const files = new std::vector<std::string>;
  return *files;
}

const FcChar8* AsFcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

uint64_t FontConfigurationGeneration() { return g_generation.load(std::memory_order_acquire); }

void NoteFontConfigurationChanged() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

CFontConfigurationAllocations::CFontConfigurationAllocations() {
#ifdef SG_PLATFORM_LEAK_CHECKER
  __lsan_disable();
#endif
}

CFontConfigurationAllocations::~CFontConfigurationAllocations() {
#ifdef SG_PLATFORM_LEAK_CHECKER
  __lsan_enable();
#endif
}

void LoadFontConfiguration() {
  const CFontConfigurationAllocations processWide;
  // fontconfig would load the configuration on its first call anyway, and
  // load it anew in any later call once it finds its files or font folders
  // changed. It is loaded here instead, and fontconfig's own checks are
  // turned off for ours, so that every loading happens in this place: a
  // check inside fontconfig's calls could fall a moment after ours and
  // load the configuration where its allocations are checked.
  static const bool loaded = [] {
    if (FcInit() != FcTrue) return false;
    FcConfigSetRescanInterval(nullptr, 0);
    return true;
  }();
  if (!loaded) return;
  static std::atomic<int64_t> nextCheck{static_cast<int64_t>(std::time(nullptr)) +
                                        kFontRescanSeconds};
  const auto now = static_cast<int64_t>(std::time(nullptr));
  int64_t due = nextCheck.load();
  if (now < due || !nextCheck.compare_exchange_strong(due, now + kFontRescanSeconds)) return;
  if (FcConfigUptoDate(nullptr) == FcFalse) LoadFontConfigurationAnew();
}

void LoadFontConfigurationAnew() {
  const CFontConfigurationAllocations processWide;
  const std::lock_guard lock(ConfigurationMutex());
  if (FcInitReinitialize() != FcTrue) return;
  FcConfigSetRescanInterval(nullptr, 0);
  for (const std::string& file : ApplicationFontFiles()) {
    FcConfigAppFontAddFile(nullptr, AsFcText(file));
  }
  NoteFontConfigurationChanged();
}

bool LoadFontConfigurationIfChanged() {
  LoadFontConfiguration();
  {
    const CFontConfigurationAllocations processWide;
    const std::lock_guard lock(ConfigurationMutex());
    if (FcConfigUptoDate(nullptr) != FcFalse) return false;
  }
  LoadFontConfigurationAnew();
  return true;
}

std::unique_lock<std::mutex> LockFontConfiguration() {
  LoadFontConfiguration();
  return std::unique_lock<std::mutex>(ConfigurationMutex());
}

bool AddApplicationFont(const std::string& file) {
  // The font's patterns belong to the configuration until the fonts are
  // cleared or the process ends.
  const CFontConfigurationAllocations configuration;
  if (FcConfigAppFontAddFile(nullptr, AsFcText(file)) != FcTrue) return false;
  ApplicationFontFiles().push_back(file);
  NoteFontConfigurationChanged();
  return true;
}

void ClearApplicationFonts() {
  FcConfigAppFontClear(nullptr);
  ApplicationFontFiles().clear();
  NoteFontConfigurationChanged();
}

}  // namespace platform::internal
