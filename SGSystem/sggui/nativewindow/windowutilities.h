#pragma once
// Small window functions that windows and controls share: monitor and work
// areas, the input method's open state, keyboard navigation in dialogs and
// composite windows that nest control containers, and a few queries. All of
// them run on the user-interface thread; missing platform pieces (monitor
// functions, an input method) are not errors, the functions fall back.

#include <cstdint>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"
#include "sggui/rect.h"

namespace sggui::win32 {

// The work area (the screen less the desktop's panels) of the monitor
// nearest the point or rectangle, and the whole monitor's area.
CRect GetWorkAreaAt(const CPoint& point);
CRect GetWorkAreaFor(const CRect& rect);
CRect GetMonitorBounds(const CRect& rect);

// Chinese, Japanese and Korean input only; nothing without an input method.
void SetImeOpenStatus(platform::WindowHandle window, bool open);
bool GetImeOpenStatus(platform::WindowHandle window);

// False, and the dialog does not see the message, when the focus window
// wants arrow keys (or all keys) and the message is an arrow key going down
// or up; otherwise the dialog's keyboard handling decides.
bool IsDialogMessageFiltered(platform::WindowHandle dialog, const platform::Message& message);

// Navigation over nested containers (WS_EX_CONTROLPARENT children), from a
// starting window inside the dialog; null at the end. Hidden or disabled
// windows and containers are never returned, and a walk that never meets
// its starting window again ends after as many steps as twice the
// dialog's windows.
platform::WindowHandle GetNextTabItem(platform::WindowHandle dialog, platform::WindowHandle start);
platform::WindowHandle GetPrevTabItem(platform::WindowHandle dialog, platform::WindowHandle start);
platform::WindowHandle GetNextGroupItem(platform::WindowHandle dialog,
                                        platform::WindowHandle start);
platform::WindowHandle GetPrevGroupItem(platform::WindowHandle dialog,
                                        platform::WindowHandle start);
platform::WindowHandle GetLastGroupItem(platform::WindowHandle dialog,
                                        platform::WindowHandle start);
platform::WindowHandle GetFirstGroupItem(platform::WindowHandle dialog,
                                         platform::WindowHandle start);

// The outer rectangle as left, top, right, bottom in the parent's client
// coordinates (in the screen's for a window without parent).
platform::Rect GetWindowRectInParent(platform::WindowHandle window);
// At most 259 characters.
std::u16string GetWindowClassName(platform::WindowHandle window);
// The outermost ancestor through parents; the window itself without one.
platform::WindowHandle GetTopLevelAncestor(platform::WindowHandle window);

}  // namespace sggui::win32
