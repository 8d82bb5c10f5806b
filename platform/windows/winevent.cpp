/*
 * Keeps a separate hook list for each thread and calls the matching hooks synchronously, inside
 * NotifyWinEvent. Since no other thread touches a list, it needs no lock; only the id counter is
 * shared.
 */
#include "platform/windows/winevent.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/processes/thread.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/screen.h"

namespace platform {
namespace {

struct SHook {
  uintptr_t id = 0;
  uint32_t first = 0;
  uint32_t last = 0;
  WinEventProcedure procedure = nullptr;
  // Set on unhooking, because a NotifyWinEvent loop still running may hold this hook in its copy.
  bool removed = false;
};

// Hooks of this thread, newest last.
std::vector<std::shared_ptr<SHook>>& ThreadHooks() {
  thread_local std::vector<std::shared_ptr<SHook>> hooks;
  return hooks;
}

uintptr_t NextId() {
  // Starts at 1, as handle 0 is SetWinEventHook's failure answer.
  static std::atomic<uintptr_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

WinEventHookHandle SetWinEventHook(uint32_t first, uint32_t last, WinEventProcedure procedure) {
  if (procedure == nullptr || first > last) {
    SetLastError(kErrorInvalidParameter);
    return {};
  }
  auto hook = std::make_shared<SHook>();
  hook->id = NextId();
  hook->first = first;
  hook->last = last;
  hook->procedure = procedure;
  ThreadHooks().push_back(hook);
  return WinEventHookHandle{hook->id};
}

bool UnhookWinEvent(WinEventHookHandle hook) {
  // Searches the calling thread's list only, so a hook installed by another thread fails as an
  // invalid handle.
  std::vector<std::shared_ptr<SHook>>& hooks = ThreadHooks();
  const auto found = std::find_if(hooks.begin(), hooks.end(), [&](const auto& each) {
    return each->id == static_cast<uintptr_t>(hook);
  });
  if (found == hooks.end()) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  (*found)->removed = true;
  hooks.erase(found);
  return true;
}

void NotifyWinEvent(uint32_t event, WindowHandle window, int32_t objectId, int32_t childId) {
  // A copy: a hook may install or remove hooks while it is told.
  const std::vector<std::shared_ptr<SHook>> hooks = ThreadHooks();
  for (const std::shared_ptr<SHook>& hook : hooks) {
    // Both bounds count: a hook for 0x8001 to 0x8003 hears 0x8003 but not 0x8005. The flag is read
    // just before each call, so removals by earlier hooks take effect.
    if (hook->removed || event < hook->first || event > hook->last) continue;
    hook->procedure(WinEventHookHandle{hook->id}, event, window, objectId, childId,
                    CurrentThreadId(), TickCount());
  }
}

}  // namespace platform
