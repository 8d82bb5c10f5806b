/*
 * Runs a splitter bar as a child window: it places the bar in a container, follows a drag with an
 * inverted line and reports the result to the owner. m_container and m_position hold the layout in
 * the parent's client coordinates, and Place turns them into the window's rectangle. A drag goes
 * from OnMouse through Track, which limits and draws the line, to EndDrag, which moves the window
 * and notifies; Esc or a loss of focus ends it without a move. Mouse points and m_grab are in the
 * bar's own client coordinates, and BarRect gives the offset between the two.
 */
#include "sgctls/splitterwnd.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

// Twice the classic style's edge.
constexpr int32_t kThickness = 4;
constexpr uint32_t kMkLButton = 0x1;

}  // namespace

CSGSplitterWnd::CSGSplitterWnd()
    : m_horizontalThickness(kThickness), m_verticalThickness(kThickness) {}

bool CSGSplitterWnd::Create(platform::WindowHandle parent, int32_t id) {
  return CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsClipSiblings, {},
                       parent, id);
}

bool CSGSplitterWnd::CreateHidden(platform::WindowHandle parent, int32_t id) {
  return CreateControl(0, platform::kWsChild | platform::kWsClipSiblings, {}, parent, id);
}

// Stores the rules only: the bar does not move until it is next placed. Negative minimums become
// 0.
void CSGSplitterWnd::Configure(bool horizontal, int32_t minimumBefore, int32_t minimumAfter,
                               int32_t adjustment) {
  m_horizontal = horizontal;
  m_minimumBefore = std::max(minimumBefore, 0);
  m_minimumAfter = std::max(minimumAfter, 0);
  m_adjustment = adjustment;
}

void CSGSplitterWnd::SetCustomColor(uint32_t color) {
  m_customColor = color;
  // A flag of its own, so that colour 0 can be chosen too.
  m_customColorSet = true;
  Invalidate();
}

void CSGSplitterWnd::SetPosition(int32_t position) {
  const int32_t low = m_horizontal ? m_container.top : m_container.left;
  const int32_t high = m_horizontal ? m_container.bottom : m_container.right;
  if (position < low || position > high) return;
  m_position = position;
  Place();
}

void CSGSplitterWnd::Place() {
  if (m_horizontal) {
    platform::MoveWindow(GetHandle(), m_container.left, m_position,
                         m_container.right - m_container.left, m_horizontalThickness, true);
  } else {
    platform::MoveWindow(GetHandle(), m_position, m_container.top, m_verticalThickness,
                         m_container.bottom - m_container.top, true);
  }
}

// Asks the window itself and maps its corners from the screen to the parent, so the answer is
// where the bar really is, whatever m_position says.
platform::Rect CSGSplitterWnd::BarRect() const {
  platform::Rect rect;
  platform::GetWindowRect(GetHandle(), rect);
  platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  platform::MapWindowPoints(platform::kNoWindow, GetParentWindow(), corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// With a container from 0 to 400 and a bar 4 wide at 100, this pane spans 0 to 100 and the one
// after the bar 104 to 400.
platform::Rect CSGSplitterWnd::GetRectBefore() const {
  const platform::Rect bar = BarRect();
  if (m_horizontal) return {m_container.left, m_container.top, m_container.right, bar.top};
  return {m_container.left, m_container.top, bar.left, m_container.bottom};
}

platform::Rect CSGSplitterWnd::GetRectAfter() const {
  const platform::Rect bar = BarRect();
  if (m_horizontal) return {m_container.left, bar.bottom, m_container.right, m_container.bottom};
  return {bar.right, m_container.top, m_container.right, m_container.bottom};
}

// Brings the bar back within the minimums, measured in the container stored at the time of the
// call; true when it had to move. Without an adjustment mode, or when the minimums use up the
// whole container, the position is left alone.
bool CSGSplitterWnd::ClampPosition() {
  const int32_t start = m_horizontal ? m_container.top : m_container.left;
  const int32_t end = m_horizontal ? m_container.bottom : m_container.right;
  if (m_adjustment == kAdjustNone || end - start <= m_minimumBefore + m_minimumAfter) return false;
  if (m_position < start + m_minimumBefore) {
    SetPosition(start + m_minimumBefore);
    return true;
  }
  if (m_position > end - m_minimumAfter) {
    SetPosition(end - m_minimumAfter);
    return true;
  }
  return false;
}

void CSGSplitterWnd::SetContainerRect(const platform::Rect& container) {
  // There is no earlier area to compare with: the bar goes to m_position as it stands, and the
  // flag makes the next change place it just as plainly.
  if (m_container.IsEmpty()) {
    m_container = container;
    m_skipNextAdjustment = true;
    Place();
    return;
  }
  // Runs while m_container is still the old area. When it moves the bar, the keep rules below are
  // skipped for this change.
  const bool moved = ClampPosition();
  const platform::Rect old = m_container;
  m_container = container;
  if (moved || m_skipNextAdjustment) {
    m_skipNextAdjustment = false;
    Place();
    return;
  }
  if (m_adjustment != kAdjustKeepAfter && m_adjustment != kAdjustKeepBefore) {
    // The bar stays where it is and only spans the new container.
    Place();
    return;
  }
  const platform::Rect bar = BarRect();
  const int32_t barStart = m_horizontal ? bar.top : bar.left;
  const int32_t thickness = GetThickness();
  const int32_t oldStart = m_horizontal ? old.top : old.left;
  const int32_t oldEnd = m_horizontal ? old.bottom : old.right;
  const int32_t start = m_horizontal ? container.top : container.left;
  const int32_t end = m_horizontal ? container.bottom : container.right;
  const int32_t before = barStart - oldStart;
  const int32_t after = oldEnd - (barStart + thickness);
  // Shifts the bar by as much as the far edge moved, which keeps the pane after it at its size. A
  // container of 0 to 200 growing to 260 takes a bar 4 thick from 100 to 160, and that pane stays
  // 96.
  const auto withFarEdge = [&] {
    int32_t moved = std::max(barStart + (end - oldEnd), start + m_minimumBefore);
    if (moved + thickness > end) moved = end - m_minimumAfter;
    return moved;
  };
  int32_t next = barStart;
  // Keeping the pane after moves the bar with the far edge, unless the pane before is at its
  // minimum and the area shrinks or both panes are at their minimums. Keeping the pane before
  // leaves the bar in place until the pane after is down to its minimum; then the pane before
  // gives way.
  if (m_adjustment == kAdjustKeepAfter) {
    next = before <= m_minimumBefore && (after <= m_minimumAfter || end < oldEnd)
               ? start + m_minimumBefore
               : withFarEdge();
  } else if (after <= m_minimumAfter) {
    next = before > m_minimumBefore ? withFarEdge() : start + m_minimumBefore;
  }
  // Set directly, since SetPosition would ignore a value outside the container and leave the bar
  // unplaced.
  m_position = next;
  Place();
}

// Subtracting m_grab keeps the line under the pointer as the bar was gripped: gripped at 1, with
// the pointer now at 31 and the bar at 100, the line starts at 130 in the parent.
platform::Rect CSGSplitterWnd::TrackerRect(platform::Point point) const {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  platform::Rect rect =
      m_horizontal ? platform::Rect{0, point.y - m_grab.y, client.right,
                                    point.y - m_grab.y + m_horizontalThickness}
                   : platform::Rect{point.x - m_grab.x, 0, point.x - m_grab.x + m_verticalThickness,
                                    client.bottom};
  const platform::Rect bar = BarRect();
  return {rect.left + bar.left, rect.top + bar.top, rect.right + bar.left, rect.bottom + bar.top};
}

void CSGSplitterWnd::InvertTracker(platform::Point point) {
  // Drawn over the panes on the parent's surface; inverting twice removes it.
  Update();
  const platform::WindowHandle parent = GetParentWindow();
  platform::DeviceContext* context = platform::GetDC(parent);
  if (context == nullptr) return;
  context->InvertRect(TrackerRect(point));
  platform::ReleaseDC(parent, context);
}

// Inverting again erases the line only over the same rectangle, so m_grab and the bar's window
// must not change while the line shows.
void CSGSplitterWnd::RemoveTracker() {
  if (!m_trackerShown) return;
  InvertTracker(m_lastTracker);
  m_trackerShown = false;
}

void CSGSplitterWnd::Track(platform::Point point, bool leftDown) {
  // After Esc the button may still be down: moves are ignored until one arrives with the button
  // up, which clears the drag state.
  if (m_cancelled || !m_buttonPressed) {
    if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
    if (leftDown) return;
    // A drag that was cancelled ends here: idle again.
    m_cancelled = false;
    m_trackerShown = false;
    m_trackingEnabled = false;
    m_buttonPressed = false;
    return;
  }
  if (!m_trackingEnabled && !leftDown) {
    m_buttonPressed = false;
    return;
  }
  const platform::Rect bar = BarRect();
  // A reference into point, so the limits below also change the point that is drawn and
  // remembered.
  int32_t& along = m_horizontal ? point.y : point.x;
  const int32_t barOffset = m_horizontal ? bar.top : bar.left;
  const int32_t grab = m_horizontal ? m_grab.y : m_grab.x;
  const int32_t start = m_horizontal ? m_container.top : m_container.left;
  const int32_t end = m_horizontal ? m_container.bottom : m_container.right;
  if (end - start >= m_minimumBefore + m_minimumAfter) {
    int32_t inParent = along + barOffset;
    // The grip is added because the pointer, not the bar's edge, is compared. With a container
    // from 0, a minimum of 50, a grip of 2 and the bar at 100, a pointer at -80 is 20 in the
    // parent, is raised to 52, and the line starts at 50.
    const int32_t lowest = start + m_minimumBefore + grab;
    const int32_t highest = end + grab - m_minimumAfter - 1;
    if (inParent <= lowest) {
      inParent = lowest;
    } else if (inParent >= end + grab - m_minimumAfter) {
      inParent = highest;
    }
    along = inParent - barOffset;
  }
  const int32_t last = m_horizontal ? m_lastTracker.y : m_lastTracker.x;
  if (m_trackerShown && last == along) return;
  RemoveTracker();
  InvertTracker(point);
  m_trackerShown = true;
  m_lastTracker = point;
}

void CSGSplitterWnd::EndDrag() {
  if (!m_trackerShown || m_cancelled) {
    m_cancelled = false;
    return;
  }
  RemoveTracker();
  // Worked out before the move, as TrackerRect adds the bar's present position.
  const platform::Rect rect = TrackerRect(m_lastTracker);
  platform::MoveWindow(GetHandle(), rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, true);
  // In the parent's coordinates, as everywhere else.
  m_position = m_horizontal ? rect.top : rect.left;
  // Sent once window and m_position agree, so the owner can read the new pane rectangles while
  // handling it.
  Notify(kSplitterMoved);
}

void CSGSplitterWnd::Notify(uint32_t code) { SendCommand(code); }

void CSGSplitterWnd::GiveFocusBack() {
  if (m_focusBefore != platform::kNoWindow && platform::IsWindow(m_focusBefore)) {
    platform::SetFocus(m_focusBefore);
  }
}

void CSGSplitterWnd::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  switch (message) {
    case platform::kWmLButtonDown:
      m_focusBefore = platform::GetFocus();
      platform::SetCapture(GetHandle());
      platform::SetFocus(GetHandle());
      m_grab = point;
      m_trackingEnabled = true;
      m_buttonPressed = true;
      // Shows the line at once, so a click without any movement also ends with kSplitterMoved.
      Track(point, true);
      break;
    case platform::kWmMouseMove:
      Track(point, (keys & kMkLButton) != 0);
      break;
    case platform::kWmLButtonUp:
      // The released button is no longer among the keys, so this call either draws the final line
      // or clears a cancelled drag before EndDrag looks at it.
      Track(point, (keys & kMkLButton) != 0);
      m_buttonPressed = false;
      m_trackingEnabled = false;
      EndDrag();
      // Cleared only after EndDrag, which needs the grip to erase the line and find the new place.
      m_grab = {};
      GiveFocusBack();
      break;
    case platform::kWmLButtonDblClk:
      Notify(kSplitterDoubleClicked);
      break;
    default:
      break;
  }
}

bool CSGSplitterWnd::OnKeyDown(int32_t key) {
  if (key == controls::kVkEscape) {
    // Set before the focus goes back, because OnKillFocus leaves a cancelled drag to Track.
    m_cancelled = true;
    RemoveTracker();
    if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
    GiveFocusBack();
    return true;
  }
  return false;
}

// Losing the focus in mid-drag abandons it: the bar stays put and no notification is sent. After a
// normal drag this is also where the capture is released, once GiveFocusBack moves the focus.
void CSGSplitterWnd::OnKillFocus() {
  if (m_cancelled) return;
  RemoveTracker();
  if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
  m_trackingEnabled = false;
  m_buttonPressed = false;
}

void CSGSplitterWnd::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(
      context, client,
      m_customColorSet ? m_customColor : controls::GetControlColor(controls::kColorBtnFace));
}

platform::LResult CSGSplitterWnd::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  if (message == platform::kWmSetCursor) {
    platform::SetCursor(
        platform::LoadCursor(0, m_horizontal ? platform::kIdcSizeNs : platform::kIdcSizeWe));
    // A non-zero answer stops further processing, which would put another cursor in place.
    return 1;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

}  // namespace sgctls
