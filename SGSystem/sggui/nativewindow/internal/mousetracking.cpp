/*
 * Validates a tracking request and starts a repeating window timer whose callback tests the
 * pointer's position. The watch lasts for one leave: the callback kills its timer before posting
 * the message, so a further leave needs a new request.
 */
#include "sggui/nativewindow/internal/mousetracking.h"

#include <cstdio>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sggui::win32::internal {

namespace {

void LeaveWatch(platform::WindowHandle window, uint32_t, uintptr_t id, uint32_t) {
  if (PointerStillInside(window)) return;
  platform::KillTimer(window, id);
  platform::PostMessage(window, platform::kWmMouseLeave, 0, 0);
}

}  // namespace

// A failed query counts as outside, which ends the watch.
bool PointerStillInside(platform::WindowHandle window) {
  platform::Rect client;
  platform::Point cursor;
  if (!platform::GetClientRect(window, client) || !platform::GetCursorPos(cursor)) return false;
  platform::Point corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  // The client corners become screen coordinates, the space the cursor position is in.
  platform::MapWindowPoints(window, platform::kNoWindow, corners, 2);
  const bool inside = cursor.x >= corners[0].x && cursor.x < corners[1].x &&
                      cursor.y >= corners[0].y && cursor.y < corners[1].y;
  // A child window under the pointer also counts as leaving, since the handle must match exactly.
  return inside && platform::WindowFromPoint(cursor) == window;
}

bool TrackMouseEvent(const TrackMouseEventRequest* request) {
  if (request == nullptr || request->size < 16) {
    std::fputs("TrackMouseEvent: invalid TRACKMOUSEEVENT structure\n", stderr);
    return false;
  }
  if (!platform::IsWindow(request->window)) {
    std::fputs("TrackMouseEvent: invalid hwndTrack\n", stderr);
    return false;
  }
  if ((request->flags & kTrackLeave) == 0) {
    std::fputs("TrackMouseEvent: invalid dwFlags\n", stderr);
    return false;
  }
  return platform::SetTimer(request->window, kLeaveTimerId, kLeaveTimerPeriodMs, LeaveWatch) != 0;
}

}  // namespace sggui::win32::internal
