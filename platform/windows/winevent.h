#pragma once
// Event hooks: a procedure hears of what happens to the user-interface
// objects of the process (a caret made, moved, shown, hidden or destroyed,
// an object taking the focus), with the window, the object id and the child
// id of what changed. The code that changes an object raises its events
// with NotifyWinEvent. A hook hears the events raised on the thread that
// installed it, in the order they are raised, after the change.

#include <cstdint>

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"

namespace platform {

enum class WinEventHookHandle : uintptr_t {};

inline constexpr uint32_t kEventObjectCreate = 0x8000;
inline constexpr uint32_t kEventObjectDestroy = 0x8001;
inline constexpr uint32_t kEventObjectShow = 0x8002;
inline constexpr uint32_t kEventObjectHide = 0x8003;
inline constexpr uint32_t kEventObjectFocus = 0x8005;
inline constexpr uint32_t kEventObjectLocationChange = 0x800B;

// Object ids of a window's parts.
inline constexpr int32_t kObjIdWindow = 0;
inline constexpr int32_t kObjIdSysMenu = -1;
inline constexpr int32_t kObjIdMenu = -3;
inline constexpr int32_t kObjIdClient = -4;
inline constexpr int32_t kObjIdCaret = -8;
inline constexpr int32_t kChildIdSelf = 0;

using WinEventProcedure = void (*)(WinEventHookHandle hook, uint32_t event, WindowHandle window,
                                   int32_t objectId, int32_t childId, uint32_t threadId,
                                   uint32_t time);

// Hears the events from first to last (both included) raised on the calling
// thread. Null (87) without a procedure or for an empty range.
WinEventHookHandle SetWinEventHook(uint32_t first, uint32_t last, WinEventProcedure procedure);
// False (6) for a hook that is not installed.
bool UnhookWinEvent(WinEventHookHandle hook);
// Tells the calling thread's hooks of the event. A hook removed while
// others are told is not called again.
void NotifyWinEvent(uint32_t event, WindowHandle window, int32_t objectId, int32_t childId);

// What a thread's user interface holds: its focus and active window, and
// its caret's window and rectangle (client coordinates of that window).
struct GuiThreadInfo {
  WindowHandle active = kNoWindow;
  WindowHandle focus = kNoWindow;
  WindowHandle caret = kNoWindow;
  Rect caretRect;
};
// Only the calling thread's (threadId 0 or its own id); false (87) for
// another thread.
bool GetGuiThreadInfo(uint32_t threadId, GuiThreadInfo& info);

}  // namespace platform
