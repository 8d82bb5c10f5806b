/*
 * Stacks a frame's bars and gives the page composite the rest of the client area. One pass over
 * the frame's children picks out the visible ones by id; the space between a falling top edge and
 * a rising bottom edge is then used up bar by bar. The order of placement decides who gets room
 * when the frame is too small: menu, cool bar, status line, page.
 */
#include "appframework/nativewindow/framelayout.h"

#include <algorithm>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/controls/statusbar.h"

namespace appframework::internal::win32 {

namespace {

// The height a bar asks for; a window of another kind keeps its own.
int32_t FrameBarHeight(platform::WindowHandle bar) {
  sgctls::controls::CControl* control = sgctls::controls::CControl::FromHandle(bar);
  // A window without a control object gives null here, fails all three casts and ends at its
  // present height.
  if (auto* status = dynamic_cast<sgctls::controls::CStatusBar*>(control); status != nullptr) {
    return status->GetIdealHeight();
  }
  if (auto* rebar = dynamic_cast<sgctls::controls::CReBar*>(control); rebar != nullptr) {
    return rebar->GetIdealHeight();
  }
  if (auto* menu = dynamic_cast<sgctls::controls::CMenuBar*>(control); menu != nullptr) {
    return menu->GetIdealHeight();
  }
  platform::Rect rect;
  platform::GetWindowRect(bar, rect);
  return rect.bottom - rect.top;
}

}  // namespace

void RecalcFrameLayout(platform::WindowHandle frame) {
  platform::Rect client;
  if (!platform::GetClientRect(frame, client)) return;
  platform::WindowHandle menu = platform::kNoWindow, cool = platform::kNoWindow;
  platform::WindowHandle status = platform::kNoWindow, page = platform::kNoWindow;
  for (platform::WindowHandle child = platform::GetWindow(frame, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    // A bar the user switched off is left out; the frame itself may still
    // be hidden (sized before it is first shown), which leaves its bars in.
    if ((platform::GetWindowLongPtr(child, platform::kGwlStyle) & platform::kWsVisible) == 0)
      continue;
    // If two visible children share an id, the later one in the child list is placed and the
    // earlier one is left where it is.
    switch (static_cast<int32_t>(platform::GetWindowLongPtr(child, platform::kGwlpId))) {
      case kMenuBarId:
        menu = child;
        break;
      case kCoolBarId:
        cool = child;
        break;
      case kStatusLineId:
        status = child;
        break;
      case kPageCompositeId:
        page = child;
        break;
      default:
        break;
    }
  }
  int32_t top = client.top;
  int32_t bottom = client.bottom;
  const int32_t width = client.right - client.left;
  // The list fixes the stacking order, whatever the order of the child windows. In a client 600
  // high with bars of 20, 30 and 22, the menu goes to 0, the cool bar to 20, the status line to
  // 578, and the page gets 528 from 50 on.
  for (platform::WindowHandle bar : {menu, cool}) {
    if (bar == platform::kNoWindow) continue;
    // No bar gets more than the room left: in a client 40 high, a menu of 20 leaves a cool bar
    // that wants 30 only 20, and the status line and page get 0.
    const int32_t height = std::min(FrameBarHeight(bar), std::max(bottom - top, 0));
    platform::MoveWindow(bar, client.left, top, width, height, true);
    top += height;
  }
  if (status != platform::kNoWindow) {
    const int32_t height = std::min(FrameBarHeight(status), std::max(bottom - top, 0));
    // The edge moves up before the call because it is also the status line's top.
    bottom -= height;
    platform::MoveWindow(status, client.left, bottom, width, height, true);
  }
  if (page != platform::kNoWindow) {
    platform::MoveWindow(page, client.left, top, width, std::max(bottom - top, 0), true);
  }
}

}  // namespace appframework::internal::win32
