/*
 * Remembers the names of registered classes in a process-wide set and holds one mutex across
 * lookup and registration, so two threads cannot register the same name twice.
 */
#include "sgctls/accessibility/internal/windowclass.h"

#include <mutex>
#include <set>
#include <string>

namespace sgctls::accessibility::internal {

bool RegisterClassOnce(const platform::WindowClass& windowClass) {
  static std::mutex mutex;
  static std::set<std::u16string> registered;
  std::lock_guard lock(mutex);
  if (registered.contains(windowClass.className)) return true;
  if (platform::RegisterClass(windowClass) == 0) return false;
  registered.insert(windowClass.className);
  return true;
}

}  // namespace sgctls::accessibility::internal
