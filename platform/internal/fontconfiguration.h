#pragma once
// fontconfig's process-wide state: the system's font configuration, loaded
// once, and the application fonts added to it. Both live until the process
// ends. fontconfig keeps the elements of its patterns by their offset from
// the pattern rather than by address, so the leak checker of sanitizer
// builds cannot see them referenced and reports the configuration's and
// the application fonts' patterns as leaked at exit whenever no stray copy
// of their addresses is left in memory. Loading the configuration (and
// loading it anew) and adding an application font are therefore left out
// of leak checking; everything else fontconfig allocates for this layer
// (matches, sorted sets, copied character sets) is still checked.

#include <cstdint>
#include <mutex>
#include <string>

namespace platform::internal {

// Loads the system's font configuration the first time, and loads it anew
// when its files have changed (looked at every 30 s at most); any thread
// that does not hold the lock below.
void LoadFontConfiguration();

// Loads the configuration as LoadFontConfiguration does, then takes the
// lock that every call asking fontconfig about fonts, or changing them,
// holds: adding an application font or clearing them changes the
// configuration's font sets in place, and a match, sort or listing running
// meanwhile on another thread reads them freed. Loading anew holds it too.
std::unique_lock<std::mutex> LockFontConfiguration();

// Loads the configuration anew, now, and adds the application fonts to it
// again. LoadFontConfiguration does so when the configuration's files or
// font folders have changed; the caller must not hold the lock.
void LoadFontConfigurationAnew();

// Loads the configuration anew when fontconfig finds its files or font
// folders changed, looking now; true when it did. The caller must not hold
// the lock.
bool LoadFontConfigurationIfChanged();

// Adds the font file (a native path) to the configuration's application
// fonts, and to every configuration loaded anew; false when fontconfig
// finds no font in it. Caller holds the lock.
bool AddApplicationFont(const std::string& file);
// Clears the configuration's application fonts. Caller holds the lock.
void ClearApplicationFonts();

// Counts the changes of the configuration: loaded anew, an application
// font added or the application fonts cleared. What is remembered from
// fontconfig's answers (a font's file for a request) holds while the count
// stays the same. Any thread.
uint64_t FontConfigurationGeneration();
void NoteFontConfigurationChanged();

// While an object of this class lives, the calling thread's allocations
// are not reported as leaks (in builds without the leak checker it does
// nothing). Only for fontconfig's own process-wide state.
class CFontConfigurationAllocations {
 public:
  CFontConfigurationAllocations();
  ~CFontConfigurationAllocations();
  CFontConfigurationAllocations(const CFontConfigurationAllocations&) = delete;
  CFontConfigurationAllocations& operator=(const CFontConfigurationAllocations&) = delete;
};

}  // namespace platform::internal
