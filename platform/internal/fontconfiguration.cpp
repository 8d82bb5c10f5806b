#include "platform/internal/fontconfiguration.h"

#include <fontconfig/fontconfig.h>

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
  // changed (it looks every 30 seconds): both happen here, so that their
  // allocations are made in a known place.
  static const bool loaded = FcInit() == FcTrue;
  if (loaded) FcInitBringUptoDate();
}

}  // namespace platform::internal
