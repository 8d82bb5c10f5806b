/*
 * Writes a window's placement and page to the preference store and turns the stored edges back
 * into a placement that fits the present monitors. Saving copies the edges as the system reports
 * them; the checks and corrections happen on reading, since monitors may change in between. The
 * reading side computes in 64 bits, so sums of edges and sizes cannot overflow.
 */
#include "appframework/workbench/windowstate.h"

#include <algorithm>

#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "sggui/nativewindow/windowutilities.h"

namespace appframework::internal {

void SaveWindowState(platform::WindowHandle shell, bool saveAndRestore, IPreferenceStore& store,
                     const SWindowPageState* page) {
  if (!saveAndRestore) {
    for (const char16_t* key :
         {u"topLeft", u"left", u"right", u"bottom", u"ShowMaximized", u"defaultPerspectiveId"}) {
      store.SetToDefault(key);
    }
    return;
  }
  platform::WindowPlacement placement;
  // Both checks come before the first write, so a failed query leaves the earlier saved state
  // whole.
  if (!platform::GetWindowPlacement(shell, placement) || !platform::IsWindowVisible(shell)) return;
  store.SetValue(u"topLeft", placement.normalPosition.top);
  store.SetValue(u"left", placement.normalPosition.left);
  store.SetValue(u"right", placement.normalPosition.right);
  store.SetValue(u"bottom", placement.normalPosition.bottom);
  // A minimised window is stored as not maximised.
  store.SetValue(u"ShowMaximized", placement.showCommand == platform::kSwShowMaximized);
  // The placement is already written at this point; the stored perspective and active part keep
  // their earlier values.
  if (page == nullptr || page->perspectiveId.empty()) return;
  store.SetValue(u"defaultPerspectiveId", page->perspectiveId);
  if (page->activePartId) {
    store.SetValue(u"activePart", *page->activePartId);
  } else {
    store.SetToDefault(u"activePart");
  }
}

std::optional<platform::WindowPlacement> ReadSavedPlacement(IPreferenceStore& store,
                                                            int32_t startupShowCommand) {
  for (const char16_t* key : {u"topLeft", u"left", u"right", u"bottom"}) {
    if (!store.Contains(key)) return std::nullopt;
  }
  const int64_t left = store.GetInt(u"left");
  const int64_t top = store.GetInt(u"topLeft");
  const int64_t right = store.GetInt(u"right");
  const int64_t bottom = store.GetInt(u"bottom");
  constexpr int64_t kLimit = 32767;
  for (const int64_t edge : {left, top, right, bottom}) {
    if (edge < -kLimit || edge > kLimit) return std::nullopt;
  }
  if (right <= left || bottom <= top) return std::nullopt;

  const sggui::CRect saved(static_cast<int32_t>(left), static_cast<int32_t>(top),
                           static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
  const sggui::CRect monitor = sggui::win32::GetMonitorBounds(saved);
  const sggui::CRect work = sggui::win32::GetWorkAreaFor(saved);
  // The tests below see the rectangle in the work area's coordinates.
  const int64_t width = std::min<int64_t>(saved.width, std::max<int64_t>(work.width, 1));
  // The inner maximum keeps the size at 1 or more even if the work area is reported as empty.
  const int64_t height = std::min<int64_t>(saved.height, std::max<int64_t>(work.height, 1));
  // Stored edges count from the work area's origin, not the monitor's. With a 40-pixel bar along
  // the top of the monitor, work.y - monitor.y is 40, so a stored top of 100 is tested as 140.
  const int64_t x = left + work.x - monitor.x;
  const int64_t y = top + work.y - monitor.y;
  const int64_t icon = platform::GetSystemMetrics(platform::kSmCxIcon);
  const int64_t caption = platform::GetSystemMetrics(platform::kSmCyCaption);
  const int64_t workRight = int64_t{work.x} + work.width;
  const int64_t workBottom = int64_t{work.y} + work.height;
  int64_t dx = 0;
  int64_t dy = 0;
  // With a work area from 0 to 1920, icons 32 wide and a window 800 wide at x = 1900, the limit is
  // 1856, so dx becomes 1920 - 800 - 1900 = -780 and the window lands at 1120, flush with the
  // right edge.
  if (x > workRight - 2 * icon) dx += workRight - width - x;
  if (y > workBottom - (3 * caption) / 4) dy += workBottom - height - y;
  if (x + width < work.x + 2 * icon) dx += work.x - x;
  if (y + height < work.y + caption) dy += work.y - y;
  // What is still past an edge of the work area comes in, so that the
  // window's edges and its status line show: the moves above bring back
  // only a window that is nearly gone. The window is no larger than the
  // work area.
  dx += std::max<int64_t>(work.x, std::min<int64_t>(x + dx, workRight - width)) - (x + dx);
  // A window 600 high at y = 700 in a work area from 0 to 1040 would end at 1300; the clamp gives
  // 440, so dy becomes -260.
  dy += std::max<int64_t>(work.y, std::min<int64_t>(y + dy, workBottom - height)) - (y + dy);

  platform::WindowPlacement placement;
  placement.showCommand =
      store.GetBoolean(u"ShowMaximized") ? platform::kSwShowMaximized : platform::kSwShowNormal;
  if (startupShowCommand != platform::kSwShowNormal) placement.showCommand = startupShowCommand;
  // The shift is added to the stored edges, not to x and y, so the result stays in the coordinates
  // that a window placement uses.
  placement.normalPosition = {static_cast<int32_t>(left + dx), static_cast<int32_t>(top + dy),
                              static_cast<int32_t>(left + dx + width),
                              static_cast<int32_t>(top + dy + height)};
  return placement;
}

}  // namespace appframework::internal
