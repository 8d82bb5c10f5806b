/*
 * Keeps what windows look like and where they lie: rectangles, drawing surfaces, invalid regions,
 * stacking, activation, focus, capture, cursor, caret and scroll bars. Painting runs in a circle:
 * InvalidateRect grows a window's invalid region and wakes its queue, FindPaintMessage turns that
 * region into WM_PAINT, BeginPaint lends the window's surface, and EndPaint hands the drawn area
 * to the display backend, for which Compose layers a window and its children into one image.
 * Window state lives in the window table under TableLock, process-wide state in ProcessScreen
 * under its own lock, and focus, activation and caret in a thread-local ThreadScreen. Functions
 * ending in Locked expect the table lock to be held. Messages are sent and the display is called
 * after the locks are let go, because window procedures call back into these functions.
 */
#include "platform/windows/screen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/internal/display.h"
#include "platform/internal/windowsystem.h"
#include "platform/processes/thread.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"

namespace platform {

namespace {

constexpr uint32_t kScreenErrorInvalidWindowHandle = 1400;
// Left as the last error by the caret functions when the calling thread has no caret, or has one
// whose window is gone.
constexpr uint32_t kErrorNoCaret = 1425;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;

using internal::WithWindow;

// Right and bottom are exclusive, so {10, 0, 30, 20} is 20 wide. The result is negative for a
// reversed rectangle, which is why code that sizes pixels clamps it to 0 first.
int32_t Width(const Rect& rect) { return rect.right - rect.left; }
int32_t Height(const Rect& rect) { return rect.bottom - rect.top; }

// Looks at the window's own style alone; a right-to-left parent does not make its children
// mirrored, it only changes where they are placed.
bool MirroredLocked(const internal::WindowObject& window) {
  return (window.exStyle & kWsExLayoutRtl) != 0;
}

// A right-to-left window counts x from its right edge: a rectangle of its
// client coordinates and of its pixels mirror each other.
Rect MirrorX(const Rect& rect, int32_t width) {
  // In a width of 100, {10, 0, 30, 20} becomes {70, 0, 90, 20}. Left and right trade places so
  // that the result keeps left <= right, and mirroring twice gives the first rectangle back.
  return {width - rect.right, rect.top, width - rect.left, rect.bottom};
}

// Where the window lies in its parent's pixels: a child keeps its rectangle
// in its parent's client coordinates, which a right-to-left parent counts
// from the right. Under the table lock.
Rect PlacedRectLocked(const internal::WindowObject& window) {
  // Without a parent to be found, as for a top-level window, the rectangle is used as it stands,
  // in screen coordinates.
  const internal::WindowObject* parent = internal::FindWindowLocked(window.parent);
  if (parent == nullptr || !MirroredLocked(*parent)) return window.rect;
  return MirrorX(window.rect, Width(parent->rect));
}

// The top left pixel of the window's client area on the screen; under the
// table lock.
Point ScreenOriginLocked(const internal::WindowObject& window) {
  // Sums the placed corners from the window up to its top-level window. A child at (10, 20) in a
  // top-level window at (100, 50) starts at (110, 70). Each step uses the placed rectangle, so
  // right-to-left parents on the way are accounted for.
  Point origin{};
  for (const internal::WindowObject* at = &window; at != nullptr;
       at = internal::FindWindowLocked(at->parent)) {
    const Rect placed = PlacedRectLocked(*at);
    origin.x += placed.left;
    origin.y += placed.top;
  }
  return origin;
}

// The invalid region in the pixels of a window's surface.
Region DeviceRegionLocked(const internal::WindowObject& window, const Region& client) {
  // Client and pixel coordinates are the same unless the window is right-to-left; then the region
  // is rebuilt rectangle by rectangle, each mirrored within the window's width.
  if (!MirroredLocked(window)) return client;
  Region mirrored;
  for (const Rect& each : client.GetRects()) {
    mirrored = Region::Combine(mirrored, Region(MirrorX(each, Width(window.rect))), Region::kOr);
  }
  return mirrored;
}

// One hidden ancestor is enough to hide a window, whatever its own style says.
bool VisibleLocked(const internal::WindowObject& window) {
  for (const internal::WindowObject* at = &window; at != nullptr;
       at = internal::FindWindowLocked(at->parent)) {
    if ((at->style & kWsVisible) == 0) return false;
  }
  return true;
}

// The window's surface, made or resized to its size; under the table lock.
DeviceContext& SurfaceLocked(internal::WindowObject& window) {
  // A reversed rectangle counts as empty, so that the casts to unsigned below cannot turn a
  // negative size into a huge one.
  const int32_t width = std::max(Width(window.rect), 0);
  const int32_t height = std::max(Height(window.rect), 0);
  // The context is shared and made once per window. Later size changes replace the image inside
  // it, so a pointer handed out by GetDC or BeginPaint stays good.
  if (!window.surface) window.surface = std::make_shared<DeviceContext>(width, height);
  Image& surface = window.surface->surface;
  if (surface.width != static_cast<uint32_t>(width) ||
      surface.height != static_cast<uint32_t>(height)) {
    // Resized in place: the context may be lent out, and what was drawn in
    // the part that stays is kept; the rest starts white. Each pixel is
    // written once.
    // A size a memory context cannot have leaves the surface empty.
    const bool valid =
        width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= kMaxImagePixels;
    // Built row by row beside the old image. Going from 4 by 2 to 6 by 3, rows 0 and 1 get 4 old
    // pixels and 2 white ones, and row 2 gets 6 white ones.
    Image resized;
    resized.width = valid ? static_cast<uint32_t>(width) : 0;
    resized.height = valid ? static_cast<uint32_t>(height) : 0;
    // Reserving the full size first keeps the row inserts below from reallocating; the product is
    // taken in size_t so that it is not computed in 32 bits.
    resized.pixels.reserve(size_t{resized.width} * resized.height);
    const uint32_t keepWidth = std::min(surface.width, resized.width);
    const uint32_t keepHeight = std::min(surface.height, resized.height);
    for (uint32_t y = 0; y < resized.height; ++y) {
      if (y < keepHeight) {
        const auto row =
            surface.pixels.begin() + static_cast<std::ptrdiff_t>(size_t{y} * surface.width);
        resized.pixels.insert(resized.pixels.end(), row, row + keepWidth);
      }
      // Fills the row to its full width: the part right of the kept pixels, or the whole row when
      // it lies below the old image.
      resized.pixels.insert(resized.pixels.end(), resized.width - (y < keepHeight ? keepWidth : 0),
                            0xFFFFFFFFu);
    }
    surface = std::move(resized);
  }
  return *window.surface;
}

// Wakes the window's thread so that its retrieval looks for a paint message. The queue's lock is
// taken while the table lock is held; code that needs both must take them in this order, or two
// threads could block each other.
void NotePaintLocked(internal::WindowObject& window) {
  std::lock_guard<std::mutex> guard(window.queue->lock);
  window.queue->changeBits |= kQsPaint;
  internal::WakeLocked(*window.queue);
}

// Each thread has its own copy, so no lock is needed. The handles are not cleared when a window is
// destroyed, so readers check them with IsWindow before relying on them.
struct ThreadScreen {
  WindowHandle focus = kNoWindow;
  WindowHandle active = kNoWindow;
  WindowHandle caretWindow = kNoWindow;
  int32_t caretWidth = 0;
  int32_t caretHeight = 0;
  bool caretGrey = false;
  Point caretPosition;
  // A count, not a flag: HideCaret adds one and ShowCaret takes one away. It starts at 1, so a new
  // caret stays hidden until the first ShowCaret.
  int32_t caretHidden = 1;  // shown at 0
  // The shown caret's off phase of its blink, and the thread timer that
  // turns the phases (0 when none runs).
  bool caretBlinkOff = false;
  uintptr_t caretBlinkTimer = 0;
};

// Milliseconds for one phase of the blink, shared by the carets of every thread in the process;
// atomic because threads read it without a lock.
std::atomic<uint32_t> g_caretBlinkTime{530};

ThreadScreen& CurrentScreen() {
  thread_local ThreadScreen screen;
  return screen;
}

// Tells every top-level window of the calling thread that the program
// gained or lost the activation.
void TellActivateApp(bool active) {
  // The handles are gathered first and the messages sent afterwards, because a window procedure
  // may create or destroy windows, which must not happen in the middle of the enumeration.
  std::vector<WindowHandle> windows;
  EnumThreadWindows(
      CurrentThreadId(),
      [](WindowHandle window, LParam data) {
        reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(window);
        return true;
      },
      reinterpret_cast<LParam>(&windows));
  for (const WindowHandle window : windows) {
    // An earlier window's handler may have destroyed this one, so the handle is checked again just
    // before the send.
    if (IsWindow(window)) SendMessage(window, kWmActivateApp, active ? 1 : 0, 0);
  }
}

// Makes top (a top-level window of the calling thread, or kNoWindow) the
// thread's active window with the state; the one before is told first.
// Activation coming from no window of the thread, or going to none, is the
// program's as a whole: its windows hear WM_ACTIVATEAPP before the first
// is activated and after the last is deactivated.
WindowHandle ActivateTopLevel(WindowHandle top, uint32_t state) {
  ThreadScreen& screen = CurrentScreen();
  // A destroyed active window counts as none, so activating another window after it is treated as
  // the program gaining the activation.
  const WindowHandle previous = IsWindow(screen.active) ? screen.active : kNoWindow;
  if (previous == top) return previous;
  // Stored before any message goes out, so that a handler asking GetActiveWindow already sees the
  // new window, and a handler that activates yet another window leaves its own choice in place.
  screen.active = top;
  if (previous == kNoWindow) TellActivateApp(true);
  if (previous != kNoWindow) {
    SendMessage(previous, kWmActivate, kWaInactive, static_cast<LParam>(top));
  }
  // A handler of the messages above may have activated something else; then this window is no
  // longer the active one and must not be told that it is.
  if (top != kNoWindow && screen.active == top) {
    SendMessage(top, kWmActivate, state, static_cast<LParam>(previous));
  }
  // The second test catches a handler that activated a window while the old one was being
  // deactivated: the program has then not lost the activation.
  if (top == kNoWindow && screen.active == kNoWindow) TellActivateApp(false);
  return previous;
}

// Created cursors' handles lie above every system cursor id.
constexpr intptr_t kFirstCreatedCursor = 0x10000;
// The largest width and height CreateCursor accepts, in pixels.
constexpr int32_t kLargestCursor = 64;

// State shared by the threads of the process; the members are read and written under the lock. The
// lock is held just long enough to copy or swap a value, and window checks, messages and display
// calls follow after it is released.
struct ProcessScreen {
  std::mutex lock;
  WindowHandle capture = kNoWindow;
  Point cursorPosition;
  // The cursor last chosen with SetCursor; DestroyCursor compares against it to know whether the
  // picture in use is going away.
  CursorHandle cursor{kIdcArrow};
  // Created cursors by handle; handles are never given out twice.
  std::unordered_map<intptr_t, internal::CursorShape> cursors;
  // Counts up and does not go back on DestroyCursor, so an old handle cannot come to name a newer
  // cursor.
  intptr_t nextCursor = kFirstCreatedCursor;
  // Indexed by virtual key code, 0 to 255; true while the key is down. Filled through SetKeyDown.
  std::array<bool, 256> keys{};
  uint32_t wheelLines = 3;
  // Stand until SetScreenArea gives the real areas.
  Rect screen{0, 0, 1920, 1080};
  Rect workArea{0, 0, 1920, 1080};
  WindowHandle foreground = kNoWindow;
};

// Made on first use and deliberately not deleted, so it stays usable for threads and static
// destructors that still run while the process ends.
ProcessScreen& Screen() {
  static ProcessScreen* const screen = new ProcessScreen;
  return *screen;
}

// The highest position is the one at which the last page is in view: for a range of 0 to 99 and a
// page of 10 it is 99 - 9 = 90. A page larger than the range would push this below the minimum, so
// the minimum wins. The sums are done in 64 bits because the limits may lie at either end of the
// 32-bit range.
void ClampScroll(ScrollInfo& info) {
  const int64_t page = info.page == 0 ? 0 : int64_t{info.page} - 1;
  const int64_t highest = std::max<int64_t>(info.minimum, int64_t{info.maximum} - page);
  info.position = static_cast<int32_t>(std::clamp<int64_t>(info.position, info.minimum, highest));
  info.trackPosition =
      static_cast<int32_t>(std::clamp<int64_t>(info.trackPosition, info.minimum, highest));
}

// Where a bar's thumb stands along its length, and how far it can go.
struct ThumbPlace {
  // Measured in pixels from the top of a vertical bar or the left of a horizontal one.
  int64_t start = 0;
  int64_t length = 0;  // 0: no thumb
  int64_t room = 0;    // the pixels the thumb can move
  int64_t steps = 1;   // the positions over that room
};

// A thumb is never shorter than the system's least thumb, a square on a bar
// of the system's width: a bar over many positions, or without a page,
// still shows a thumb that can be seen and taken.
ThumbPlace PlaceThumb(const ScrollInfo& info, int64_t length, bool vertical) {
  // For a range of 0 to 99, a page of 10, a bar of 200 pixels and a least thumb below 20, the
  // thumb is 200 * 10 / 100 = 20 long, has 180 pixels of room for 90 steps, and at position 45
  // starts at 180 * 45 / 90 = 90.
  const int64_t span = int64_t{info.maximum} - info.minimum + 1;
  // The default result has length 0, which painting and mouse handling both take as no thumb.
  if (span <= 0 || length <= 0) return {};
  // Without a page the thumb stands for a single position; a page beyond the range counts as the
  // whole range, so the thumb cannot outgrow the bar.
  const int64_t page = info.page == 0 ? 1 : std::min<int64_t>(info.page, span);
  const int64_t least = GetSystemMetrics(vertical ? kSmCyVThumb : kSmCxHThumb);
  ThumbPlace place;
  // The least length comes first and the bar's length last, so on a bar shorter than the least
  // thumb the thumb fills the bar.
  place.length = std::min<int64_t>(std::max<int64_t>(least, length * page / span), length);
  place.room = std::max<int64_t>(length - place.length, 0);
  // At least 1, because a page that covers the whole range leaves no steps and the next line
  // divides by this value.
  place.steps = std::max<int64_t>(span - page, 1);
  place.start = place.room * (int64_t{info.position} - info.minimum) / place.steps;
  return place;
}

// Read from the style at each use, so painting, hit testing and the message sent to the parent
// agree on the direction.
bool IsVerticalBar(WindowHandle window) {
  return (GetWindowLongPtr(window, kGwlStyle) & kSbsVert) != 0;
}

int64_t BarLength(WindowHandle window, const Rect& client) {
  return IsVerticalBar(window) ? Height(client) : Width(client);
}

// Paints a bar: the track in the button face, the thumb in the shadow.
void PaintScrollBar(WindowHandle window) {
  // BeginPaint also validates the window, so each successful call must reach EndPaint, which
  // restores the context and puts the drawing on the display.
  PaintStruct paint;
  DeviceContext* context = BeginPaint(window, paint);
  if (context == nullptr) return;
  Rect client;
  ScrollInfo info;
  GetClientRect(window, client);
  // GetScrollInfo fills just the fields named in the mask, so the mask has to be set before the
  // call.
  info.mask = kSifAll;
  GetScrollInfo(window, kSbCtl, info);
  const bool vertical = IsVerticalBar(window);
  context->FillRect(client, Brush{kBsSolid, GetSysColor(kColorBtnFace), 0});
  const ThumbPlace thumb = PlaceThumb(info, BarLength(window, client), vertical);
  if (thumb.length > 0) {
    // Starts as the full client area; only the two edges along the bar are changed, so the thumb
    // spans its full thickness.
    Rect bar = client;
    if (vertical) {
      bar.top = static_cast<int32_t>(thumb.start);
      bar.bottom = static_cast<int32_t>(thumb.start + thumb.length);
    } else {
      bar.left = static_cast<int32_t>(thumb.start);
      bar.right = static_cast<int32_t>(thumb.start + thumb.length);
    }
    context->FillRect(bar, Brush{kBsSolid, GetSysColor(kColorBtnShadow), 0});
  }
  EndPaint(window, paint);
}

// Tells the bar's parent of a scroll, as WM_VSCROLL or WM_HSCROLL.
void NotifyScroll(WindowHandle bar, int32_t code, int32_t position) {
  // The code goes in the low word and the position in the high word, as these messages are laid
  // out. Only 16 bits of the position fit: 70000 arrives as 4464. A parent with a larger range
  // reads the full value with GetScrollInfo.
  const WindowHandle parent = GetParent(bar);
  if (parent == kNoWindow) return;
  const WParam wParam =
      (static_cast<WParam>(static_cast<uint16_t>(position)) << 16) | static_cast<uint16_t>(code);
  SendMessage(parent, IsVerticalBar(bar) ? kWmVScroll : kWmHScroll, wParam,
              static_cast<LParam>(bar));
}

// The bars whose thumb is being dragged, with the pointer's distance from
// the thumb's start when it was taken.
std::unordered_map<WindowHandle, int64_t>& DraggedThumbs() {
  // An entry exists exactly while a thumb is held. It goes away on button release, on loss of the
  // capture and when the bar is destroyed.
  thread_local std::unordered_map<WindowHandle, int64_t> dragged;
  return dragged;
}

// The coordinates are signed 16-bit halves of lParam. With the mouse captured the pointer can be
// left of or above the window, and 0xFFF6 must then read as -10, not 65526.
int16_t LowSigned(LParam value) { return static_cast<int16_t>(value & 0xFFFF); }
int16_t HighSigned(LParam value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// A click on the track pages towards it; the thumb is dragged with the
// pointer held (thumb track on every move, the thumb's place on release).
LResult ScrollBarMouse(WindowHandle window, uint32_t message, LParam lParam) {
  // Works out the thumb anew for each message from the stored scroll values. The bar does not
  // change its own position here; it reports to the parent, and the thumb moves once the parent
  // calls SetScrollInfo.
  Rect client;
  GetClientRect(window, client);
  ScrollInfo info;
  info.mask = kSifAll;
  GetScrollInfo(window, kSbCtl, info);
  const bool vertical = IsVerticalBar(window);
  const int64_t along = vertical ? HighSigned(lParam) : LowSigned(lParam);
  const ThumbPlace thumb = PlaceThumb(info, BarLength(window, client), vertical);
  auto& dragged = DraggedThumbs();
  // Looked up before the switch for the move and release cases. The button-down case may insert
  // into the map, which can invalidate this iterator, so it must not be used after that insertion.
  const auto dragging = dragged.find(window);
  switch (message) {
    case kWmLButtonDown:
    case kWmLButtonDblClk:
      if (thumb.length == 0) return 0;
      if (along < thumb.start) {
        NotifyScroll(window, kSbPageUp, 0);
      } else if (along >= thumb.start + thumb.length) {
        NotifyScroll(window, kSbPageDown, 0);
      } else {
        // Keeps the pointer at the same spot of the thumb: taken at 95 with the thumb starting at
        // 90, the distance is 5, and a pointer at 105 later puts the start at 100.
        dragged[window] = along - thumb.start;
        // Starts the drag from the present position, so that a drag cut short before the first
        // move reports where the thumb stands rather than where an earlier drag ended.
        SetScrollTrackPosition(window, info.position);
        // With the capture, moves and the release reach the bar even when the pointer leaves it.
        SetCapture(window);
      }
      return 0;
    case kWmMouseMove:
    case kWmLButtonUp: {
      // A move or release without a drag begun on this bar means nothing here.
      if (dragging == dragged.end()) return 0;
      // Holds the thumb within the bar however far the pointer goes past its ends.
      const int64_t start = std::clamp<int64_t>(along - dragging->second, 0, thumb.room);
      // The reverse of PlaceThumb, rounded to the nearest step by adding half the room: with 180
      // pixels of room, 90 steps and a start of 91, (91 * 90 + 90) / 180 gives position 46. A
      // thumb that fills the bar has no room, so the minimum is used and nothing is divided by 0.
      const int64_t position =
          info.minimum +
          (thumb.room == 0 ? 0 : (start * thumb.steps + thumb.room / 2) / thumb.room);
      SetScrollTrackPosition(window, static_cast<int32_t>(position));
      // The stored track position is read back because SetScrollTrackPosition clamps it, so the
      // parent hears the value that GetScrollInfo will also give it.
      info.mask = kSifTrackPos;
      GetScrollInfo(window, kSbCtl, info);
      if (message == kWmMouseMove) {
        NotifyScroll(window, kSbThumbTrack, info.trackPosition);
        return 0;
      }
      // Must come before ReleaseCapture: that sends WM_CAPTURECHANGED to this bar, whose handler
      // would find the drag still listed and report its end a second time.
      dragged.erase(dragging);
      if (GetCapture() == window) ReleaseCapture();
      NotifyScroll(window, kSbThumbPosition, info.trackPosition);
      NotifyScroll(window, kSbEndScroll, 0);
      return 0;
    }
    default:
      return 0;
  }
}

// The size of what a window shows when composed: its surface's, or its
// rectangle's while it has drawn nothing (nothing when too large for a
// surface). Under the table lock.
std::pair<uint32_t, uint32_t> ComposedSizeLocked(internal::WindowObject& window) {
  // Going through SurfaceLocked brings an existing surface to the window's present size first, so
  // the size returned always matches the pixels that will be copied.
  if (window.surface) {
    const Image& pixels = SurfaceLocked(window).surface;
    return {pixels.width, pixels.height};
  }
  const uint32_t width = static_cast<uint32_t>(std::max(Width(window.rect), 0));
  const uint32_t height = static_cast<uint32_t>(std::max(Height(window.rect), 0));
  // Such a window gets an empty surface when it draws, so before it draws it must count as empty
  // as well.
  if (uint64_t{width} * height > kMaxImagePixels) return {0, 0};
  return {width, height};
}

// Copies what the window (its surface at x, y) and its visible children
// show in the area into out, whose top left pixel is origin; all in the
// coordinates of the window the composition started from. Every pixel is
// written once: a window's own pixels only where none of its children
// lies over them. Under the table lock.
void ComposeInto(internal::WindowObject& window, int32_t x, int32_t y, const Rect& area,
                 Point origin, Image& out) {
  // A window that has not drawn yet shows the white a new surface starts
  // with; its surface is made when it first paints, not here.
  const Image* pixels = window.surface ? &SurfaceLocked(window).surface : nullptr;
  const auto [width, height] = ComposedSizeLocked(window);
  // The window's extent cut to the wanted area. The far edges are added in 64 bits and then
  // limited by the area, so a window far out cannot overflow the sum.
  const Rect inside{std::max<int32_t>(area.left, x), std::max<int32_t>(area.top, y),
                    static_cast<int32_t>(std::min<int64_t>(area.right, int64_t{x} + width)),
                    static_cast<int32_t>(std::min<int64_t>(area.bottom, int64_t{y} + height))};
  // Ends the descent for parts that lie outside the area, children included.
  if (inside.IsEmpty()) return;
  // A hidden child is left out together with everything below it.
  std::vector<internal::WindowObject*> children;
  for (WindowHandle child : window.children) {
    if (internal::WindowObject* each = internal::FindWindowLocked(child)) {
      if ((each->style & kWsVisible) != 0) children.push_back(each);
    }
  }
  // Lowest serial first, which is bottom to top: where two siblings overlap, the one copied later
  // stays visible.
  std::sort(children.begin(), children.end(),
            [](const auto* a, const auto* b) { return a->serial < b->serial; });
  // What the window itself shows: its part of the area less its children.
  Region own(inside);
  for (internal::WindowObject* child : children) {
    const Rect placed = PlacedRectLocked(*child);
    const auto [childWidth, childHeight] = ComposedSizeLocked(*child);
    const Rect covered{x + placed.left, y + placed.top,
                       static_cast<int32_t>(int64_t{x} + placed.left + childWidth),
                       static_cast<int32_t>(int64_t{y} + placed.top + childHeight)};
    // Takes the child's whole extent out of what the parent copies, since the child writes those
    // pixels itself below, white ones when it has not drawn yet.
    if (!covered.IsEmpty()) own = Region::Combine(own, Region(covered), Region::kDiff);
  }
  for (const Rect& part : own.GetRects()) {
    for (int64_t row = part.top; row < part.bottom; ++row) {
      // Finds the target pixel relative to the image's corner. With origin (10, 5) and an image
      // 100 wide, the pixel at (30, 7) has index 2 * 100 + 20 = 220.
      uint32_t* to = out.pixels.data() + static_cast<size_t>(row - origin.y) * out.width +
                     static_cast<size_t>(part.left - origin.x);
      if (pixels == nullptr) {
        std::fill_n(to, static_cast<size_t>(part.right - part.left), 0xFFFFFFFFu);
        continue;
      }
      // The same row and column relative to the window's own corner, with the surface's width as
      // the row length.
      const uint32_t* from = pixels->pixels.data() + static_cast<size_t>(row - y) * pixels->width +
                             static_cast<size_t>(part.left - x);
      std::copy_n(from, static_cast<size_t>(part.right - part.left), to);
    }
  }
  for (internal::WindowObject* child : children) {
    // A child shows only inside its parent.
    const Rect placed = PlacedRectLocked(*child);
    // Passing on the clipped rectangle rather than the full area is what cuts the child, and in
    // turn its children, to the parent.
    ComposeInto(*child, x + placed.left, y + placed.top, inside, origin, out);
  }
}

// Fills a caller's image so that its pixel buffer can be used again from call to call. The area is
// in the window's pixels and may reach beyond the window.
void ComposeLocked(internal::WindowObject& window, const Rect& area, Image& out) {
  out.width = 0;
  out.height = 0;
  if (area.IsEmpty()) {
    // An empty area gives an image of size 0 by 0 with no pixels.
    out.pixels.clear();
    return;
  }
  out.width = static_cast<uint32_t>(Width(area));
  out.height = static_cast<uint32_t>(Height(area));
  // The window and its children write every pixel of theirs; only what lies
  // outside the window starts white.
  out.pixels.resize(size_t{out.width} * out.height);
  // Resizing does not clear pixels left from an earlier use of the image, so the part of the area
  // outside the window has to be whitened by hand; ComposeInto overwrites the rest.
  const auto [width, height] = ComposedSizeLocked(window);
  const Region outside = Region::Combine(
      Region(area), Region(Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}),
      Region::kDiff);
  for (const Rect& part : outside.GetRects()) {
    for (int32_t row = part.top; row < part.bottom; ++row) {
      std::fill_n(out.pixels.data() + static_cast<size_t>(row - area.top) * out.width +
                      static_cast<size_t>(part.left - area.left),
                  static_cast<size_t>(part.right - part.left), 0xFFFFFFFFu);
    }
  }
  ComposeInto(window, 0, 0, area, {area.left, area.top}, out);
}

Image ComposeLocked(internal::WindowObject& window, const Rect& area) {
  Image out;
  ComposeLocked(window, area, out);
  return out;
}

// Null while no display is connected. Functions load it once into a local variable, so the null
// check and the call use the same pointer. It is not owned here.
std::atomic<internal::DisplayBackend*> g_display{nullptr};

// Climbs to the highest window that can be found. When asked for, the offset gains each child's
// placed corner on the way, which turns the window's pixels into the top-level window's pixels;
// the top-level window's own place on the screen is left out. The offset is added to, so the
// caller must start it at zero.
WindowHandle TopLevelLocked(WindowHandle window, Point* offset) {
  internal::WindowObject* at = internal::FindWindowLocked(window);
  if (at == nullptr) return kNoWindow;
  while (at->parent != kNoWindow) {
    internal::WindowObject* up = internal::FindWindowLocked(at->parent);
    if (up == nullptr) break;
    if (offset != nullptr) {
      const Rect placed = PlacedRectLocked(*at);
      offset->x += placed.left;
      offset->y += placed.top;
    }
    at = up;
  }
  return at->handle;
}

// Takes the table lock itself, so it must not be called from inside a WithWindow callback or
// another locked stretch.
bool IsTopLevel(WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* found = internal::FindWindowLocked(window);
  return found != nullptr && found->parent == kNoWindow;
}

// Puts an area of a window (its client coordinates) on the display.
void PresentArea(WindowHandle window, const Rect& area) {
  // For a child at (30, 40), the area {0, 0, 20, 10} is presented as {30, 40, 50, 50} of its
  // top-level window.
  internal::DisplayBackend* display = g_display.load();
  if (display == nullptr || area.IsEmpty()) return;
  Point offset;
  WindowHandle top;
  {
    std::lock_guard<std::mutex> guard(internal::TableLock());
    top = TopLevelLocked(window, &offset);
  }
  if (top == kNoWindow) return;
  // Called after the table lock is released, because Compose and other functions a backend may
  // need take that lock themselves.
  display->Present(top, {area.left + offset.x, area.top + offset.y, area.right + offset.x,
                         area.bottom + offset.y});
}

// The caret's rectangle in its window's pixels.
Rect CaretPixels(const ThreadScreen& screen) {
  // The caret's position is in client coordinates, so a right-to-left window needs it mirrored. A
  // width of 0 still gives a line one pixel wide. Takes the table lock, so callers must not hold
  // it.
  const Rect client{screen.caretPosition.x, screen.caretPosition.y,
                    screen.caretPosition.x + std::max(screen.caretWidth, 1),
                    screen.caretPosition.y + screen.caretHeight};
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* window = internal::FindWindowLocked(screen.caretWindow);
  if (window == nullptr || !MirroredLocked(*window)) return client;
  return MirrorX(client, Width(window->rect));
}

// Shows a change of the caret on the display.
void PresentCaret(const ThreadScreen& screen) {
  // Asks for the caret's area to be shown again whether the caret is now on or off: Compose
  // decides which, and an area that lost the caret needs showing just as much.
  if (g_display.load() == nullptr || screen.caretWindow == kNoWindow) return;
  PresentArea(screen.caretWindow, CaretPixels(screen));
}

void StopCaretBlink(ThreadScreen& screen) {
  // Also resets the phase, so a stopped blink does not leave the caret marked as off the next time
  // it is shown.
  if (screen.caretBlinkTimer != 0) KillTimer(kNoWindow, screen.caretBlinkTimer);
  screen.caretBlinkTimer = 0;
  screen.caretBlinkOff = false;
}

// Runs as a timer procedure on the thread that set the timer, so CurrentScreen is the one that
// owns the caret.
void CaretBlinkTick(WindowHandle, uint32_t, uintptr_t, uint32_t) {
  ThreadScreen& screen = CurrentScreen();
  // A tick that finds the caret gone or hidden ends the timer instead of drawing.
  if (screen.caretWindow == kNoWindow || screen.caretHidden != 0) return StopCaretBlink(screen);
  screen.caretBlinkOff = !screen.caretBlinkOff;
  PresentCaret(screen);
}

// A caret just shown or moved is drawn, and its blink starts over.
void RestartCaretBlink(ThreadScreen& screen) {
  // Remembers whether the caret was in its off phase, since only then does starting over change
  // what is on the display.
  const bool wasOff = screen.caretBlinkOff;
  screen.caretBlinkOff = false;
  const uint32_t blink = g_caretBlinkTime.load();
  if (screen.caretWindow == kNoWindow || screen.caretHidden != 0 || blink == kCaretNoBlink) {
    StopCaretBlink(screen);
  } else {
    // Passing the old timer's id replaces that timer, so the full period counts from now; with id
    // 0 a new one is made. If no timer can be made the id stays 0 and the caret is simply drawn
    // without blinking.
    screen.caretBlinkTimer = SetTimer(kNoWindow, screen.caretBlinkTimer, blink, CaretBlinkTick);
  }
  if (wasOff) PresentCaret(screen);
}

}  // namespace

namespace internal {

// Knows created cursors only; a system cursor's id is not in the map and gives false. The shape is
// copied under the lock, so the caller's copy outlives a DestroyCursor.
bool FindCursorShape(CursorHandle cursor, CursorShape& shape) {
  std::lock_guard<std::mutex> guard(Screen().lock);
  const auto found = Screen().cursors.find(static_cast<intptr_t>(cursor));
  if (found == Screen().cursors.end()) return false;
  shape = found->second;
  return true;
}

DisplayBackend* Display() { return g_display.load(); }
// Only the pointer is stored; whoever sets a backend keeps it alive for as long as it is set, and
// null disconnects it.
void SetDisplay(DisplayBackend* backend) { g_display.store(backend); }

Point GetMinimumTrackSize(WindowHandle window) {
  std::lock_guard<std::mutex> guard(TableLock());
  const WindowObject* found = FindWindowLocked(window);
  return found != nullptr ? found->minimumSize : Point{};
}

WindowHandle TopLevelOf(WindowHandle window) {
  std::lock_guard<std::mutex> guard(TableLock());
  return TopLevelLocked(window, nullptr);
}

void InvalidateTree(WindowHandle root, const Rect& area) {
  // Targets are collected under the lock and invalidated after it, because InvalidateRect takes
  // the same lock.
  std::vector<std::pair<WindowHandle, Rect>> targets;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    // A std::function because the lambda calls itself. The x and y are the visited window's corner
    // in the root's pixels.
    std::function<void(WindowObject&, int32_t, int32_t)> visit = [&](WindowObject& window,
                                                                     int32_t x, int32_t y) {
      // Moves the area into the visited window's pixels: {50, 50, 80, 80} becomes {10, 10, 40, 40}
      // for a child at (40, 40). It may reach past the window, since InvalidateRect cuts it to
      // size; it is mirrored for a right-to-left window because InvalidateRect expects client
      // coordinates.
      const Rect pixels{area.left - x, area.top - y, area.right - x, area.bottom - y};
      targets.emplace_back(window.handle,
                           MirroredLocked(window) ? MirrorX(pixels, Width(window.rect)) : pixels);
      for (WindowHandle child : window.children) {
        WindowObject* each = FindWindowLocked(child);
        if (each == nullptr || (each->style & kWsVisible) == 0) continue;
        const Rect at = PlacedRectLocked(*each);
        const Rect placed{x + at.left, y + at.top, x + at.right, y + at.bottom};
        // A child that does not meet the area is skipped with its whole subtree, as children show
        // only inside their parent.
        if (placed.right <= area.left || placed.left >= area.right || placed.bottom <= area.top ||
            placed.top >= area.bottom) {
          continue;
        }
        visit(*each, placed.left, placed.top);
      }
    };
    if (WindowObject* top = FindWindowLocked(root)) visit(*top, 0, 0);
  }
  for (const auto& [window, rect] : targets) InvalidateRect(window, &rect, true);
}

// Has to be asked before the window is hidden or destroyed, since afterwards it no longer counts
// as shown. Nothing comes back for top-level windows, which have no parent here to repaint.
std::optional<CoveredArea> ShownAreaInParent(WindowHandle window) {
  std::lock_guard<std::mutex> guard(TableLock());
  const WindowObject* found = FindWindowLocked(window);
  if (found == nullptr || found->parent == kNoWindow || !VisibleLocked(*found)) return std::nullopt;
  return CoveredArea{found->parent, PlacedRectLocked(*found)};
}

void Uncover(const std::optional<CoveredArea>& covered) {
  // The parent may have been destroyed since the area was recorded, hence the check.
  if (covered && IsWindow(covered->parent)) InvalidateTree(covered->parent, covered->area);
}

Image Compose(WindowHandle topLevel, const Rect& area) {
  Image out;
  Compose(topLevel, area, out);
  return out;
}

// The caret comes from the calling thread's state, so it appears only when the composing thread is
// the one that owns it.
void Compose(WindowHandle topLevel, const Rect& area, Image& out) {
  Point caretOffset;
  WindowHandle caretTop = kNoWindow;
  ThreadScreen& screen = CurrentScreen();
  // Worked out before the lock below because CaretPixels takes that lock itself.
  const Rect caret =
      screen.caretWindow != kNoWindow && screen.caretHidden == 0 ? CaretPixels(screen) : Rect{};
  {
    std::lock_guard<std::mutex> guard(TableLock());
    WindowObject* top = FindWindowLocked(topLevel);
    if (top == nullptr) {
      out = Image{};
      return;
    }
    ComposeLocked(*top, area, out);
    // In the off phase of the blink caretTop stays kNoWindow, and the image goes out without the
    // caret.
    if (screen.caretWindow != kNoWindow && screen.caretHidden == 0 && !screen.caretBlinkOff) {
      caretTop = TopLevelLocked(screen.caretWindow, &caretOffset);
    }
  }
  if (caretTop == topLevel) {
    // The caret is the inverse of what lies under it.
    const int64_t left = std::max<int64_t>(area.left, int64_t{caretOffset.x} + caret.left);
    const int64_t top = std::max<int64_t>(area.top, int64_t{caretOffset.y} + caret.top);
    const int64_t right = std::min<int64_t>(area.right, int64_t{caretOffset.x} + caret.right);
    const int64_t bottom = std::min<int64_t>(area.bottom, int64_t{caretOffset.y} + caret.bottom);
    for (int64_t y = top; y < bottom; ++y) {
      for (int64_t x = left; x < right; ++x) {
        uint32_t& pixel = out.pixels[static_cast<size_t>(y - area.top) * out.width +
                                     static_cast<size_t>(x - area.left)];
        // Flips the colour and keeps the top byte: white 0xFFFFFFFF turns into 0xFF000000, or into
        // 0xFF7F7F7F for a grey caret. Only the composed copy changes, so the window's surface
        // needs no repair when the caret goes.
        pixel = screen.caretGrey ? (pixel ^ 0x00808080) : (pixel ^ 0x00FFFFFF);
      }
    }
  }
}

// Stores a place that the display already gave the window and tells the window about it. Unlike
// MoveWindow it does not call the backend, so a move reported by the display is not sent back to
// it.
void TopLevelMoved(WindowHandle window, const Rect& screen) {
  Rect before;
  const bool ok = WithWindow(window, false, [&](WindowObject& found) {
    before = found.rect;
    found.rect = screen;
    return true;
  });
  if (!ok) return;
  // Move and size are told apart, so a window that was only moved gets no WM_SIZE and need not lay
  // itself out again.
  if (before.left != screen.left || before.top != screen.top) {
    SendMessage(window, kWmMove, 0, internal::PackPoint(screen.left, screen.top));
  }
  if (Width(before) != Width(screen) || Height(before) != Height(screen)) {
    SendMessage(window, kWmSize, 0, internal::PackPoint(Width(screen), Height(screen)));
  }
}

LResult ScrollBarProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmPaint:
      PaintScrollBar(window);
      return 0;
    case kWmLButtonDown:
    case kWmLButtonDblClk:
    case kWmMouseMove:
    case kWmLButtonUp:
      return ScrollBarMouse(window, message, lParam);
    // ScrollBarMouse removes its entry before it releases the capture, so on a normal release the
    // erase below finds nothing and the parent is not told twice.
    case kWmCaptureChanged:
      // A drag cut short ends where the thumb stands, so that the parent
      // is not left tracking.
      if (DraggedThumbs().erase(window) != 0) {
        ScrollInfo info;
        info.mask = kSifTrackPos;
        GetScrollInfo(window, kSbCtl, info);
        NotifyScroll(window, kSbThumbPosition, info.trackPosition);
        NotifyScroll(window, kSbEndScroll, 0);
      }
      return DefWindowProc(window, message, wParam, lParam);
    case kWmDestroy:
      // Leaves no drag behind under a handle that no longer names a window.
      DraggedThumbs().erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

bool FindPaintMessage(uint32_t threadId, Message& message, WindowHandle filter, uint32_t first,
                      uint32_t last) {
  // Both limits 0 mean no filter on the message number.
  if (first != 0 || last != 0) {
    const bool inside = first <= last ? (kWmPaint >= first && kWmPaint <= last)
                                      : (kWmPaint > first || kWmPaint < last);
    if (!inside) return false;
  }
  std::lock_guard<std::mutex> guard(TableLock());
  const WindowObject* chosen = nullptr;
  ForEachWindowLocked([&](WindowObject& window) {
    // A window being destroyed or with redraw off keeps quiet even when part of it is invalid.
    if (window.threadId != threadId || window.invalid.IsEmpty() || window.destroying ||
        window.redrawOff) {
      return;
    }
    if (filter != kNoWindow && filter != window.handle) return;
    // Parents paint before their children, as a display uncovers them.
    if (chosen == nullptr || window.serial < chosen->serial) chosen = &window;
  });
  if (chosen == nullptr) return false;
  // Nothing is taken here: the window stays invalid, and the same message is found again, until
  // BeginPaint or ValidateRect empties its invalid region.
  message = {chosen->handle, kWmPaint, 0, 0, 0};
  return true;
}

// Answers true when the message was handled here, with the procedure's answer in result; false
// leaves result alone and the message to the caller.
bool DefaultScreenProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam,
                            LResult& result) {
  switch (message) {
    case kWmSetRedraw:
      // With redraw off nothing is invalidated and no WM_PAINT is made; the
      // caller invalidates what it changed when it turns redraw on again.
      WithWindow(window, false, [&](WindowObject& found) {
        found.redrawOff = wParam == 0;
        // What was invalid before is dropped too, so a pending paint does not come while redraw is
        // off.
        if (found.redrawOff) found.invalid = Region();
        return true;
      });
      result = 0;
      return true;
    case kWmMouseActivate: {
      // A child's parent decides first.
      const WindowHandle parent =
          WithWindow(window, kNoWindow, [](WindowObject& found) { return found.parent; });
      const LResult asked =
          parent != kNoWindow ? SendMessage(parent, kWmMouseActivate, wParam, lParam) : 0;
      // A parent's own default handling asks its parent in turn, so the question climbs until a
      // window answers with something other than 0; at the top the answer is to activate.
      result = asked != 0 ? asked : kMaActivate;
      return true;
    }
    case kWmPaint: {
      PaintStruct paint;
      // Painting nothing still has a purpose: BeginPaint empties the invalid region, without which
      // the same WM_PAINT would be made again and again.
      if (BeginPaint(window, paint) != nullptr) EndPaint(window, paint);
      result = 0;
      return true;
    }
    case kWmSetCursor:
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace internal

// The size comes from the window's own rectangle and the corner from the walk up its parents, so
// this holds for children at any depth.
bool GetWindowRect(WindowHandle window, Rect& rect) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    const Point origin = ScreenOriginLocked(found);
    rect = {origin.x, origin.y, origin.x + Width(found.rect), origin.y + Height(found.rect)};
    return true;
  });
}

bool GetClientRect(WindowHandle window, Rect& rect) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    // Windows have no separate frame here: the client area is the whole rectangle moved to (0, 0),
    // and a reversed rectangle gives an empty one.
    rect = {0, 0, std::max(Width(found.rect), 0), std::max(Height(found.rect), 0)};
    return true;
  });
}

// The place is in the parent's client coordinates, or on the screen for a top-level window. The
// table is changed first, then the display is told, then what the window uncovered is invalidated,
// and last the window hears of it.
bool MoveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                bool repaint) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  Rect before;
  Rect placedBefore;
  Rect placedAfter;
  WindowHandle parent = kNoWindow;
  bool shown = false;
  const bool ok = WithWindow(window, false, [&](internal::WindowObject& found) {
    // The old place and visibility are taken before the rectangle is overwritten; the comparisons
    // after the lock depend on them.
    before = found.rect;
    placedBefore = PlacedRectLocked(found);
    parent = found.parent;
    shown = VisibleLocked(found);
    found.rect = {x, y, x + width, y + height};
    placedAfter = PlacedRectLocked(found);
    if (repaint) {
      // The surface is not resized here; that happens when it is next used, so several moves in a
      // row cost one copy.
      found.invalid = Region(Rect{0, 0, width, height});
      found.erase = true;
      NotePaintLocked(found);
    } else {
      // Without repaint nothing new becomes invalid, but what was invalid is cut to the new size
      // so that no paint is asked for outside the window.
      found.invalid =
          Region::Combine(found.invalid, Region(Rect{0, 0, width, height}), Region::kAnd);
    }
    return true;
  });
  if (!ok) return false;
  if (internal::DisplayBackend* display = g_display.load();
      display != nullptr && IsTopLevel(window)) {
    display->MoveTopLevel(window, {x, y, x + width, y + height});
  }
  if (repaint && shown && parent != kNoWindow) {
    // With repaint, the parent and the siblings below it paint again where
    // the child no longer lies (with erase), or its old image stays on a
    // display.
    const Region uncovered =
        Region::Combine(Region(placedBefore), Region(placedAfter), Region::kDiff);
    // A child moved from {0, 0, 50, 50} to {20, 0, 70, 50} uncovers {0, 0, 20, 50}. The placed
    // rectangles are used because InvalidateTree expects the parent's pixels.
    for (const Rect& each : uncovered.GetRects()) internal::InvalidateTree(parent, each);
  }
  // Sent only for a real change, after the lock is released, so that handlers may move windows
  // themselves.
  if (before.left != x || before.top != y) {
    SendMessage(window, kWmMove, 0, internal::PackPoint(x, y));
  }
  if (Width(before) != width || Height(before) != height) {
    SendMessage(window, kWmSize, 0, internal::PackPoint(width, height));
  }
  return true;
}

// Restacks first and moves afterwards. Stacking order is held in the windows' serial numbers,
// where a higher serial lies further up.
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                  int32_t width, int32_t height, uint32_t flags) {
  WindowHandle parent = kNoWindow;
  Rect rect;
  Rect placed;
  bool restacked = false;
  bool shown = false;
  const bool ok = WithWindow(window, false, [&](internal::WindowObject& found) {
    parent = found.parent;
    rect = found.rect;
    placed = PlacedRectLocked(found);
    shown = VisibleLocked(found);
    // Skips the restacking but still counts as success, so the move and size below go ahead.
    if ((flags & kSwpNoZOrder) != 0) return true;
    // Siblings bottom first; the window takes its new place among them and
    // they share out the serials they had, so that nothing else changes.
    std::vector<internal::WindowObject*> siblings;
    if (parent != kNoWindow) {
      if (internal::WindowObject* up = internal::FindWindowLocked(parent)) {
        for (WindowHandle child : up->children) {
          if (internal::WindowObject* each = internal::FindWindowLocked(child)) {
            siblings.push_back(each);
          }
        }
      }
    } else {
      // Top-level windows are each other's siblings, those of other threads included; ones being
      // destroyed take no part.
      internal::ForEachWindowLocked([&](internal::WindowObject& each) {
        if (each.parent == kNoWindow && !each.destroying) siblings.push_back(&each);
      });
    }
    std::sort(siblings.begin(), siblings.end(),
              [](const auto* a, const auto* b) { return a->serial < b->serial; });
    // The serials in use, in rising order. With A, B and C at 1, 4 and 7, sending C to the bottom
    // gives C 1, A 4 and B 7: the same numbers in other hands, so the order against windows
    // outside this group is kept.
    std::vector<uint64_t> serials;
    for (const auto* each : siblings) serials.push_back(each->serial);
    // Taken out before its new place is looked up, so a window named as its own insertAfter is not
    // found and fails with the invalid parameter error.
    std::erase(siblings, &found);
    // The end of a bottom-first list is the top, so this is already right for kHwndTop.
    auto at = siblings.end();
    if (insertAfter == kHwndBottom) {
      at = siblings.begin();
    } else if (insertAfter != kHwndTop) {
      // Inserting in front of the found window in a bottom-first list puts the moved one directly
      // beneath it.
      at = std::find_if(siblings.begin(), siblings.end(),
                        [&](const auto* each) { return each->handle == insertAfter; });
      if (at == siblings.end()) {
        // Only the local list has been changed so far, so a failure here leaves the stacking as it
        // was.
        SetLastError(kErrorInvalidParameter);
        return false;
      }
    }
    siblings.insert(at, &found);
    for (size_t index = 0; index < siblings.size(); ++index) {
      // Notes whether any serial really changes; a window already in the wanted place causes no
      // repaint.
      if (siblings[index]->serial != serials[index]) restacked = true;
      siblings[index]->serial = serials[index];
    }
    return true;
  });
  if (!ok) return false;
  if (restacked && shown) {
    if (parent != kNoWindow) {
      // Only the area of the moved window can look different, so just that part of the parent and
      // its children is painted again.
      internal::InvalidateTree(parent, placed);
    } else if (internal::DisplayBackend* display = g_display.load(); display != nullptr) {
      display->RestackTopLevels();
    }
  }
  if ((flags & kSwpNoMove) != 0 && (flags & kSwpNoSize) != 0) return true;
  // The values read under the lock stand in for the ones the caller asked to ignore, so MoveWindow
  // sees no change in them.
  if ((flags & kSwpNoMove) != 0) {
    x = rect.left;
    y = rect.top;
  }
  if ((flags & kSwpNoSize) != 0) {
    width = Width(rect);
    height = Height(rect);
  }
  return MoveWindow(window, x, y, width, height, true);
}

bool ClientToScreen(WindowHandle window, Point& point) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    const Point origin = ScreenOriginLocked(found);
    // In a right-to-left window with its left edge at 100 and a width of 200, client x 10 is
    // screen x 100 + 200 - 10 = 290.
    point.x = MirroredLocked(found) ? origin.x + Width(found.rect) - point.x : origin.x + point.x;
    point.y += origin.y;
    return true;
  });
}

bool ScreenToClient(WindowHandle window, Point& point) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    const Point origin = ScreenOriginLocked(found);
    // The exact reverse of ClientToScreen: in the same example, screen x 290 gives 100 + 200 - 290
    // = 10.
    point.x = MirroredLocked(found) ? origin.x + Width(found.rect) - point.x : point.x - origin.x;
    point.y -= origin.y;
    return true;
  });
}

bool MapWindowPoints(WindowHandle from, WindowHandle to, Point* points, uint32_t count) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* source = nullptr;
  const internal::WindowObject* target = nullptr;
  // Here kNoWindow stands for the screen, with its origin at (0, 0). Both windows are looked up
  // before a point is touched, so a failure leaves the points unchanged.
  if ((from != kNoWindow && (source = internal::FindWindowLocked(from)) == nullptr) ||
      (to != kNoWindow && (target = internal::FindWindowLocked(to)) == nullptr)) {
    internal::SetInvalidWindowError();
    return false;
  }
  const Point sourceOrigin = source != nullptr ? ScreenOriginLocked(*source) : Point{};
  const Point targetOrigin = target != nullptr ? ScreenOriginLocked(*target) : Point{};
  const bool sourceMirrored = source != nullptr && MirroredLocked(*source);
  const bool targetMirrored = target != nullptr && MirroredLocked(*target);
  for (uint32_t index = 0; index < count; ++index) {
    Point& point = points[index];
    // Goes through screen coordinates, so either side can be mirrored without the other.
    const int32_t screenX =
        sourceMirrored ? sourceOrigin.x + Width(source->rect) - point.x : sourceOrigin.x + point.x;
    point.x =
        targetMirrored ? targetOrigin.x + Width(target->rect) - screenX : screenX - targetOrigin.x;
    point.y += sourceOrigin.y - targetOrigin.y;
  }
  // Two points are taken as the corners of a rectangle. Mirroring turns x 10 and 30 in a width of
  // 100 into 90 and 70, and the swap puts the smaller one back on the left.
  if (count == 2 && sourceMirrored != targetMirrored) std::swap(points[0].x, points[1].x);
  return true;
}

namespace {

// The deepest visible child of a top-level window that holds the screen
// point, or the window itself. Table lock held.
WindowHandle DeepestAtLocked(const internal::WindowObject* top, Point screen) {
  // Works in the pixels of the window reached so far. The screen point (130, 90) is (30, 40) in a
  // top-level window at (100, 50), and (10, 10) in its child placed at (20, 30).
  Point local{screen.x - top->rect.left, screen.y - top->rect.top};
  for (;;) {
    const internal::WindowObject* inner = nullptr;
    for (WindowHandle child : top->children) {
      const internal::WindowObject* each = internal::FindWindowLocked(child);
      if (each == nullptr || (each->style & kWsVisible) == 0) continue;
      const Rect r = PlacedRectLocked(*each);
      if (local.x < r.left || local.x >= r.right || local.y < r.top || local.y >= r.bottom)
        continue;
      // Among overlapping children the one highest in the stack gets the point.
      if (inner == nullptr || each->serial > inner->serial) inner = each;
    }
    if (inner == nullptr) return top->handle;
    const Rect placed = PlacedRectLocked(*inner);
    local = {local.x - placed.left, local.y - placed.top};
    top = inner;
  }
}

// The right and bottom edges do not belong to the window, so two windows that touch never both
// hold a point. The rectangle is compared with screen coordinates directly, which fits top-level
// windows only.
bool HoldsLocked(const internal::WindowObject& window, Point screen) {
  const Rect& r = window.rect;
  return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

}  // namespace

WindowHandle WindowFromPoint(Point screen) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* top = nullptr;
  // The topmost window is settled among the top-level windows first; only inside that one are the
  // children searched.
  internal::ForEachWindowLocked([&](internal::WindowObject& window) {
    if (window.parent != kNoWindow || (window.style & kWsVisible) == 0 || window.destroying) return;
    if (!HoldsLocked(window, screen)) return;
    if (top == nullptr || window.serial > top->serial) top = &window;
  });
  if (top == nullptr) return kNoWindow;
  return DeepestAtLocked(top, screen);
}

// Like WindowFromPoint, but for one given top-level window: whether another window lies over it at
// that point makes no difference.
WindowHandle WindowFromPointIn(WindowHandle topHandle, Point screen) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* top = internal::FindWindowLocked(topHandle);
  if (top == nullptr || top->parent != kNoWindow || (top->style & kWsVisible) == 0 ||
      top->destroying || !HoldsLocked(*top, screen)) {
    return kNoWindow;
  }
  return DeepestAtLocked(top, screen);
}

Rect GetScreenArea() {
  std::lock_guard<std::mutex> guard(Screen().lock);
  return Screen().screen;
}

Rect GetWorkArea() {
  std::lock_guard<std::mutex> guard(Screen().lock);
  return Screen().workArea;
}

// Marks the top-level window, even when given a child. Without a display there is nothing to mark
// and the answer is false.
bool FlashWindow(WindowHandle window, bool /*invert*/) {
  internal::DisplayBackend* display = internal::Display();
  if (display == nullptr || !IsWindow(window)) return false;
  return display->MarkUrgent(internal::TopLevelOf(window));
}

bool SetWindowIcon(WindowHandle window, const Image& icon) {
  // An image of 0 by 0 takes the icon away. Otherwise each side must be 1 to 256 pixels and the
  // pixel count must match the size, so that later readers can index it without checks.
  const bool empty = icon.width == 0 && icon.height == 0;
  if (!empty && (icon.width > 256 || icon.height > 256 || icon.width == 0 || icon.height == 0 ||
                 icon.pixels.size() != size_t{icon.width} * icon.height)) {
    return false;
  }
  if (!IsTopLevel(window)) return false;
  // The window may be destroyed by another thread between the check above and this call, so its
  // result is checked as well.
  const bool ok = WithWindow(window, false, [&](internal::WindowObject& found) {
    found.icon = empty ? Image{} : icon;
    return true;
  });
  if (!ok) return false;
  if (internal::DisplayBackend* display = g_display.load(); display != nullptr)
    display->DescribeTopLevel(window);
  return true;
}

Image GetWindowIcon(WindowHandle window) {
  Image icon;
  WithWindow(window, false, [&](internal::WindowObject& found) {
    icon = found.icon;
    return true;
  });
  return icon;
}

// Changes the stored areas only: windows already maximised are not moved.
void SetScreenArea(const Rect& screen, const Rect& workArea) {
  std::lock_guard<std::mutex> guard(Screen().lock);
  Screen().screen = screen;
  Screen().workArea = workArea;
}

bool ShowWindow(WindowHandle window, int32_t command) {
  const bool minimise = command == kSwShowMinimized || command == kSwMinimize;
  const bool restore = command == kSwShowNormal || command == kSwRestore;
  const bool maximise = command == kSwShowMaximized;
  // A maximised window covers the work area and goes back to its normal
  // rectangle when restored; the moves come after the table is let go.
  std::optional<Rect> moveTo;
  // Read before the table is locked, so that the screen lock is not taken inside it.
  const Rect workArea = maximise ? GetWorkArea() : Rect{};
  // A shown child that hides leaves its parent to paint where it lay, or
  // its last image stays there on the display.
  const std::optional<internal::CoveredArea> covered =
      command == kSwHide ? internal::ShownAreaInParent(window) : std::nullopt;
  const bool was = WithWindow(window, false, [&](internal::WindowObject& found) {
    const bool was = (found.style & kWsVisible) != 0;
    // The first of these states is kept for top-level windows only: minimising sets it, restoring
    // and maximising clear it, and hiding leaves it alone.
    if (found.parent == kNoWindow && (minimise || restore || maximise)) found.iconic = minimise;
    // The normal rectangle is saved only on the step into the maximised state; a second call would
    // otherwise save the maximised rectangle over it and the window could not go back.
    if (found.parent == kNoWindow && maximise && !found.maximized) {
      found.maximized = true;
      found.normalRect = found.rect;
      moveTo = workArea;
    } else if (found.parent == kNoWindow && restore && found.maximized) {
      found.maximized = false;
      moveTo = found.normalRect;
    }
    if (command == kSwHide) {
      found.style &= ~kWsVisible;
    } else {
      found.style |= kWsVisible;
      // A window that was already visible has its picture, so only one that just appeared is
      // painted in full.
      if (!was) {
        found.invalid = Region(Rect{0, 0, Width(found.rect), Height(found.rect)});
        found.erase = true;
        NotePaintLocked(found);
      }
    }
    return was;
  });
  if (moveTo) {
    const Rect& r = *moveTo;
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  }
  // Runs after the style has changed, so the hidden child is left out when the parent's area is
  // invalidated.
  internal::Uncover(covered);
  if (internal::DisplayBackend* display = g_display.load();
      display != nullptr && IsTopLevel(window)) {
    display->ShowTopLevel(window, command != kSwHide);
    if (minimise) display->MinimiseTopLevel(window);
  }
  // The visibility before the call, not a sign of success.
  return was;
}

bool IsIconic(WindowHandle window) {
  return WithWindow(window, false, [](internal::WindowObject& found) { return found.iconic; });
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    // The minimised state is looked at first, so a window minimised from its maximised state
    // reports minimised, together with the normal rectangle it had before it was maximised.
    placement.showCommand = found.iconic      ? kSwShowMinimized
                            : found.maximized ? kSwShowMaximized
                                              : kSwShowNormal;
    placement.normalPosition = found.maximized ? found.normalRect : found.rect;
    return true;
  });
}

bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  const Rect& r = placement.normalPosition;
  // Moved before it is shown, so that a window not yet maximised keeps this rectangle as its
  // normal one when the command maximises it.
  if (!MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, true)) return false;
  ShowWindow(window, placement.showCommand);
  return true;
}

WindowHandle GetForegroundWindow() {
  WindowHandle foreground;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    // Copied out so that IsWindow runs without the screen lock held.
    foreground = Screen().foreground;
  }
  return IsWindow(foreground) ? foreground : kNoWindow;
}

char16_t MapVirtualKeyToChar(uint32_t virtualKey) {
  // Letters and digits have virtual key codes equal to their character codes. Shift is not
  // considered: letters come out as capitals.
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return static_cast<char16_t>(virtualKey);
  }
  // The number pad's digits run from 0x60 to 0x69, so 0x65 gives u'5'.
  if (virtualKey >= 0x60 && virtualKey <= 0x69)
    return static_cast<char16_t>(u'0' + (virtualKey - 0x60));
  switch (virtualKey) {
    case 0x08:
      return u'\b';
    case 0x09:
      return u'\t';
    case 0x0D:
      return u'\r';
    case 0x1B:
      return 0x1B;
    case 0x20:
      return u' ';
    case 0x6A:
      return u'*';
    case kVkAdd:
      return u'+';
    case kVkSubtract:
      return u'-';
    case 0x6E:
      return u'.';
    case 0x6F:
      return u'/';
    case kVkOemPlus:
      return u'=';
    case kVkOemComma:
      return u',';
    case kVkOemMinus:
      return u'-';
    case kVkOemPeriod:
      return u'.';
    default:
      return 0;
  }
}

bool SetForegroundWindow(WindowHandle window) {
  // A child stands for its top-level window; an unknown handle gives kNoWindow, which fails the
  // check below.
  const WindowHandle top = internal::TopLevelOf(window);
  if (!IsWindow(top)) {
    internal::SetInvalidWindowError();
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    Screen().foreground = top;
  }
  // Active window and focus belong to a thread, so they can be changed from here only for the
  // calling thread's own windows; for others just the foreground and the stacking change.
  if (GetWindowThreadProcessId(top, nullptr) == CurrentThreadId()) {
    if (top != GetActiveWindow()) ActivateTopLevel(top, kWaActive);
    const WindowHandle focus = GetFocus();
    // A focus already inside the window is kept, so bringing a dialog forward does not take the
    // focus from its field.
    if (focus == kNoWindow || internal::TopLevelOf(focus) != top) SetFocus(top);
  }
  if (internal::DisplayBackend* display = g_display.load(); display != nullptr) {
    display->RaiseTopLevel(top);
  }
  return true;
}

bool SetWindowRgn(WindowHandle window, const Region* shape, bool redraw) {
  const bool ok = WithWindow(window, false, [&](internal::WindowObject& found) {
    if (shape != nullptr) {
      // The region is copied, so the caller keeps its own; null goes back to the plain rectangle.
      found.shape = *shape;
    } else {
      found.shape.reset();
    }
    if (redraw) {
      found.invalid = Region(Rect{0, 0, Width(found.rect), Height(found.rect)});
      found.erase = true;
      NotePaintLocked(found);
    }
    return true;
  });
  if (!ok) return false;
  if (internal::DisplayBackend* display = g_display.load();
      display != nullptr && IsTopLevel(window)) {
    display->ShapeTopLevel(window);
  }
  return true;
}

bool GetWindowRgn(WindowHandle window, Region& shape) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    // False therefore means either no such window or a window without a shape.
    if (!found.shape) return false;
    shape = *found.shape;
    return true;
  });
}

bool SetWindowOpacity(WindowHandle window, uint8_t alpha) {
  if (!WithWindow(window, false, [&](internal::WindowObject& found) {
        found.opacity = alpha;
        return true;
      })) {
    return false;
  }
  if (internal::DisplayBackend* display = g_display.load();
      display != nullptr && IsTopLevel(window)) {
    // Opacity goes to the display through the same call as the shape; the backend is given only
    // the handle. A child's opacity is stored without telling the display.
    display->ShapeTopLevel(window);
  }
  return true;
}

bool GetWindowOpacity(WindowHandle window, uint8_t& alpha) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    alpha = found.opacity;
    return true;
  });
}

bool IsWindowVisible(WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  const internal::WindowObject* found = internal::FindWindowLocked(window);
  return found != nullptr && VisibleLocked(*found);
}

bool EnableWindow(WindowHandle window, bool enable) {
  bool changed = false;
  const bool wasDisabled = WithWindow(window, false, [&](internal::WindowObject& found) {
    const bool disabled = (found.style & kWsDisabled) != 0;
    // True when the state really flips: enabling a disabled window, or disabling an enabled one.
    // Only then is WM_ENABLE sent.
    changed = disabled == enable;
    if (enable) {
      found.style &= ~kWsDisabled;
    } else {
      found.style |= kWsDisabled;
    }
    return disabled;
  });
  if (changed) SendMessage(window, kWmEnable, enable ? 1 : 0, 0);
  // Tells whether the window was disabled before, not whether the call succeeded.
  return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
  return WithWindow(window, false,
                    [](internal::WindowObject& found) { return (found.style & kWsDisabled) == 0; });
}

bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    // Counts as success although nothing is recorded; whoever turned redraw off has to invalidate
    // the changes afterwards.
    if (found.redrawOff) return true;
    const Rect whole{0, 0, Width(found.rect), Height(found.rect)};
    // Cut to the window, so a rectangle that lies wholly outside causes no paint message. Null
    // means the whole window.
    const Region added =
        Region::Combine(Region(rect != nullptr ? *rect : whole), Region(whole), Region::kAnd);
    if (added.IsEmpty()) return true;
    found.invalid = Region::Combine(found.invalid, added, Region::kOr);
    // Once asked for, erasing stays due until the next BeginPaint or until nothing is invalid,
    // even if later calls do not ask for it.
    found.erase = found.erase || erase;
    NotePaintLocked(found);
    return true;
  });
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    found.invalid =
        rect == nullptr ? Region() : Region::Combine(found.invalid, Region(*rect), Region::kDiff);
    // With nothing left to paint there is nothing to erase, and a later invalidation without erase
    // must not inherit the request.
    if (found.invalid.IsEmpty()) found.erase = false;
    return true;
  });
}

bool GetUpdateRect(WindowHandle window, Rect& rect) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    return found.invalid.GetBox(rect) != kNullRegion;
  });
}

DeviceContext* BeginPaint(WindowHandle window, PaintStruct& paint) {
  Region invalid;
  Region pixels;
  bool erase = false;
  DeviceContext* context =
      WithWindow(window, static_cast<DeviceContext*>(nullptr), [&](internal::WindowObject& found) {
        // Brings the surface to the window's present size before drawing starts.
        DeviceContext& surface = SurfaceLocked(found);
        // The region is taken away before the painting, not after it, so an invalidation made
        // while the handler draws is kept and leads to another WM_PAINT.
        invalid = std::move(found.invalid);
        found.invalid = Region();
        erase = found.erase;
        found.erase = false;
        // The saved level lets ReleaseDC undo the clip, layout and other settings. It must come
        // before SetLayout, or the mirrored layout would remain on the surface.
        found.savedLevel = surface.SaveDC();
        if (MirroredLocked(found)) surface.SetLayout(kLayoutRtl);
        pixels = DeviceRegionLocked(found, invalid);
        return &surface;
      });
  if (context == nullptr) return nullptr;
  // The clip is in the surface's pixels, while the rectangle given to the caller below is in
  // client coordinates; the two differ in a right-to-left window.
  context->SelectClipRgn(&pixels);
  invalid.GetBox(paint.paint);
  paint.context = context;
  // The window gets the chance to erase its background first; the flag stays true only when
  // erasing was due and the procedure answered 0, which leaves it to the painter.
  paint.erase = erase && SendMessage(window, kWmEraseBkgnd, 0, 0) == 0;
  return context;
}

bool EndPaint(WindowHandle window, const PaintStruct& paint) {
  // Releasing the context also presents it, limited to the clip that BeginPaint selected.
  return ReleaseDC(window, paint.context);
}

bool UpdateWindow(WindowHandle window) {
  Rect pending;
  if (!IsWindow(window)) {
    SetLastError(kScreenErrorInvalidWindowHandle);
    return false;
  }
  // Sends the paint message straight to the procedure instead of waiting for the queue to run dry,
  // and only when something is invalid.
  if (GetUpdateRect(window, pending)) SendMessage(window, kWmPaint, 0, 0);
  return true;
}

DeviceContext* GetDC(WindowHandle window) {
  return WithWindow(window, static_cast<DeviceContext*>(nullptr),
                    [](internal::WindowObject& found) {
                      // Unlike BeginPaint this sets no clip and leaves the invalid region alone,
                      // so drawing here does not use up a pending paint.
                      DeviceContext& surface = SurfaceLocked(found);
                      found.savedLevel = surface.SaveDC();
                      // A right-to-left window's contexts draw mirrored, as its children lie.
                      if (MirroredLocked(found)) surface.SetLayout(kLayoutRtl);
                      return &surface;
                    });
}

bool ReleaseDC(WindowHandle window, DeviceContext* context) {
  Rect drawn{};
  const bool released = WithWindow(window, false, [&](internal::WindowObject& found) {
    // Only the window's own surface can be given back to it; null or another window's context is
    // refused.
    if (context == nullptr || context != found.surface.get()) return false;
    // What the drawing could have touched goes to the display.
    Region clip;
    // The clip has to be read before RestoreDC puts the earlier one back. Without a clip the
    // drawing may have gone anywhere, so the whole window is presented.
    if (context->GetClipRgn(clip) == 1) {
      clip.GetBox(drawn);
    } else {
      drawn = {0, 0, Width(found.rect), Height(found.rect)};
    }
    if (found.savedLevel > 0) context->RestoreDC(found.savedLevel);
    found.savedLevel = 0;
    return true;
  });
  // After the lock, because PresentArea takes it again to find the top-level window.
  if (released) PresentArea(window, drawn);
  return released;
}

int32_t ScrollWindowEx(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll,
                       const Rect* clip, uint32_t flags) {
  DeviceContext* context = GetDC(window);
  if (context == nullptr) return 0;
  Rect client;
  GetClientRect(window, client);
  const Rect area = scroll != nullptr ? *scroll : client;
  const Rect bounds = clip != nullptr ? *clip : client;
  context->ScrollDC(dx, dy, area, bounds);
  // Releasing the context puts the moved pixels on the display before the uncovered strip is
  // invalidated.
  ReleaseDC(window, context);
  // Uncovered: the area less where its pixels went, within the bounds.
  const Region within = Region::Combine(Region(area), Region(bounds), Region::kAnd);
  // An area 100 high scrolled by dy = -10 lands on rows -10 to 90, of which 0 to 90 lie within;
  // rows 90 to 100 are left uncovered.
  const Region moved = Region::Combine(
      Region(Rect{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy}), within,
      Region::kAnd);
  const Region uncovered = Region::Combine(within, moved, Region::kDiff);
  // Without this flag the caller has to repaint the uncovered strip itself; only the kind of
  // region is returned, not the region.
  if ((flags & kSwInvalidate) != 0) {
    for (const Rect& each : uncovered.GetRects())
      InvalidateRect(window, &each, (flags & kSwErase) != 0);
  }
  Rect box;
  return uncovered.GetBox(box);
}

Image CaptureWindow(WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  internal::WindowObject* found = internal::FindWindowLocked(window);
  if (found == nullptr) return {};
  // Works for a child as well as a top-level window. The caret is left out, as it is added in
  // Compose and not in ComposeLocked.
  return ComposeLocked(*found, {0, 0, Width(found->rect), Height(found->rect)});
}

bool SetWindowRole(WindowHandle window, WindowRole role) {
  bool topLevel = false;
  const bool ok = WithWindow(window, false, [&](internal::WindowObject& found) {
    found.role = role;
    topLevel = found.parent == kNoWindow;
    return true;
  });
  // A child's role is stored too, but the display hears only of top-level windows.
  if (internal::DisplayBackend* display = g_display.load(); ok && topLevel && display != nullptr) {
    display->DescribeTopLevel(window);
  }
  return ok;
}

WindowRole GetWindowRole(WindowHandle window) {
  return WithWindow(window, WindowRole::kNormal,
                    [](internal::WindowObject& found) { return found.role; });
}

WindowHandle SetActiveWindow(WindowHandle window) {
  // Passing kNoWindow deactivates the thread's active window without choosing another.
  if (window == kNoWindow) return ActivateTopLevel(kNoWindow, kWaInactive);
  if (!IsWindow(window)) {
    SetLastError(kScreenErrorInvalidWindowHandle);
    return kNoWindow;
  }
  // The active window is kept per thread, so a window of another thread cannot be made active from
  // here.
  if (GetWindowThreadProcessId(window, nullptr) != CurrentThreadId()) {
    SetLastError(kErrorAccessDenied);
    return kNoWindow;
  }
  return ActivateTopLevel(internal::TopLevelOf(window), kWaActive);
}

WindowHandle GetActiveWindow() {
  const WindowHandle active = CurrentScreen().active;
  return IsWindow(active) ? active : kNoWindow;
}

// Returns whether the click should still reach the window; false means that the answer asked for
// it to be swallowed.
bool ClickActivate(WindowHandle window, uint32_t buttonMessage) {
  if (!IsWindow(window)) {
    SetLastError(kScreenErrorInvalidWindowHandle);
    return false;
  }
  if (window == GetActiveWindow()) return true;
  const WindowHandle top = internal::TopLevelOf(window);
  constexpr LParam kHitClient = 1;
  // The low word carries the hit place and the high word the button message: 0x0201 for the left
  // button gives 0x02010001.
  const LResult answer = SendMessage(window, kWmMouseActivate, static_cast<WParam>(top),
                                     kHitClient | (static_cast<LParam>(buttonMessage) << 16));
  const bool activate = answer == kMaActivate || answer == kMaActivateAndEat;
  // The handler may have destroyed the window or activated it already, so everything is checked
  // again after the message.
  if (activate && IsWindow(top) && top != GetActiveWindow() &&
      GetWindowThreadProcessId(top, nullptr) == CurrentThreadId()) {
    ActivateTopLevel(top, kWaClickActive);
  }
  return answer != kMaActivateAndEat && answer != kMaNoActivateAndEat;
}

WindowHandle SetFocus(WindowHandle window) {
  if (window != kNoWindow && !IsWindow(window)) {
    SetLastError(kScreenErrorInvalidWindowHandle);
    return kNoWindow;
  }
  ThreadScreen& screen = CurrentScreen();
  const WindowHandle previous = IsWindow(screen.focus) ? screen.focus : kNoWindow;
  if (previous == window) return previous;
  // The top-level window is activated before the focus moves, so the window hears WM_ACTIVATE
  // ahead of WM_SETFOCUS.
  if (window != kNoWindow && GetWindowThreadProcessId(window, nullptr) == CurrentThreadId()) {
    const WindowHandle top = internal::TopLevelOf(window);
    if (top != GetActiveWindow()) ActivateTopLevel(top, kWaActive);
    if (!IsWindow(window)) return previous;  // WM_ACTIVATE destroyed it
  }
  // Stored before the messages, so that GetFocus inside either handler gives the new window.
  screen.focus = window;
  if (previous != kNoWindow) {
    SendMessage(previous, kWmKillFocus, static_cast<WParam>(window), 0);
  }
  // If the WM_KILLFOCUS handler moved the focus elsewhere, that choice stands and this window is
  // not told that it has it.
  if (window != kNoWindow && screen.focus == window) {
    SendMessage(window, kWmSetFocus, static_cast<WParam>(previous), 0);
  }
  return previous;
}

WindowHandle GetFocus() {
  const WindowHandle focus = CurrentScreen().focus;
  return IsWindow(focus) ? focus : kNoWindow;
}

WindowHandle SetCapture(WindowHandle window) {
  if (!IsWindow(window)) {
    SetLastError(kScreenErrorInvalidWindowHandle);
    return kNoWindow;
  }
  WindowHandle previous;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    // Read and replaced under one lock, so two threads taking the capture at once each see the
    // right previous owner.
    previous = Screen().capture;
    Screen().capture = window;
  }
  // The old owner is told who took over, after the lock is gone; taking the capture again for the
  // same window sends nothing.
  if (previous != window && IsWindow(previous)) {
    SendMessage(previous, kWmCaptureChanged, 0, static_cast<LParam>(window));
  }
  return IsWindow(previous) ? previous : kNoWindow;
}

bool ReleaseCapture() {
  WindowHandle previous;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    previous = Screen().capture;
    // Cleared before the message, so a handler that calls GetCapture finds none.
    Screen().capture = kNoWindow;
  }
  if (IsWindow(previous)) SendMessage(previous, kWmCaptureChanged, 0, 0);
  return true;
}

WindowHandle GetCapture() {
  WindowHandle capture;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    capture = Screen().capture;
  }
  return IsWindow(capture) ? capture : kNoWindow;
}

bool GetCursorPos(Point& screen) {
  if (internal::DisplayBackend* display = g_display.load(); display != nullptr) {
    // The display's pointer comes first; the stored position, last set with SetCursorPos, is used
    // without a display or when the display gives no answer.
    if (display->GetPointer(screen)) return true;
  }
  std::lock_guard<std::mutex> guard(Screen().lock);
  screen = Screen().cursorPosition;
  return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    Screen().cursorPosition = {x, y};
  }
  if (internal::DisplayBackend* display = g_display.load(); display != nullptr) {
    display->MovePointer({x, y});
  }
  return true;
}

int16_t GetKeyState(int32_t virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  std::lock_guard<std::mutex> guard(Screen().lock);
  // A key that is down sets the top bit, which makes the 16-bit result negative; IsDialogMessage
  // relies on that with its test for less than 0. No toggle state is reported.
  return Screen().keys[static_cast<size_t>(virtualKey)] ? static_cast<int16_t>(0x8000) : 0;
}

void SetKeyDown(int32_t virtualKey, bool down) {
  // Codes outside the table are ignored here and read as not pressed in GetKeyState.
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard<std::mutex> guard(Screen().lock);
  Screen().keys[static_cast<size_t>(virtualKey)] = down;
}

CursorHandle LoadCursor(intptr_t instance, intptr_t id) {
  static constexpr std::array<intptr_t, 7> kSystem{kIdcArrow,  kIdcIBeam,  kIdcWait, kIdcCross,
                                                   kIdcSizeWe, kIdcSizeNs, kIdcHand};
  // Only the listed system cursors exist, and only for instance 0; nothing is loaded from a
  // program's resources.
  if (instance != 0 || std::find(kSystem.begin(), kSystem.end(), id) == kSystem.end()) {
    SetLastError(kErrorResourceTypeNotFound);
    return kNoCursor;
  }
  return CursorHandle{id};
}

CursorHandle SetCursor(CursorHandle cursor) {
  CursorHandle previous;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    // Swapped under the lock, so the display is called only when the cursor differs from the one
    // before.
    previous = std::exchange(Screen().cursor, cursor);
  }
  if (internal::DisplayBackend* display = g_display.load();
      display != nullptr && previous != cursor) {
    display->ShowCursor(cursor);
  }
  return previous;
}

CursorHandle GetCursor() {
  std::lock_guard<std::mutex> guard(Screen().lock);
  return Screen().cursor;
}

CursorHandle CreateCursor(intptr_t /*instance*/, int32_t hotX, int32_t hotY, int32_t width,
                          int32_t height, const void* andPlane, const void* xorPlane) {
  // The hot spot must lie on the picture, and both sides must be 1 to 64 pixels; this also keeps
  // the byte count below small.
  if (width < 1 || height < 1 || width > kLargestCursor || height > kLargestCursor || hotX < 0 ||
      hotY < 0 || hotX >= width || hotY >= height || andPlane == nullptr || xorPlane == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return kNoCursor;
  }
  internal::CursorShape shape;
  shape.hotX = hotX;
  shape.hotY = hotY;
  shape.width = width;
  shape.height = height;
  // Each plane must hold this many bytes, one padded row after another as RowBytes counts them.
  // Both are copied, so the caller may free its memory after the call.
  const size_t bytes = size_t(shape.RowBytes()) * size_t(height);
  const auto* andBytes = static_cast<const uint8_t*>(andPlane);
  const auto* xorBytes = static_cast<const uint8_t*>(xorPlane);
  shape.andPlane.assign(andBytes, andBytes + bytes);
  shape.xorPlane.assign(xorBytes, xorBytes + bytes);
  std::lock_guard<std::mutex> guard(Screen().lock);
  const intptr_t handle = Screen().nextCursor++;
  Screen().cursors.emplace(handle, std::move(shape));
  return CursorHandle{handle};
}

bool DestroyCursor(CursorHandle cursor) {
  // System cursors are not destroyed: the call succeeds without doing anything, except for
  // kNoCursor, which gives false.
  if (static_cast<intptr_t>(cursor) < kFirstCreatedCursor) return cursor != kNoCursor;
  bool shown = false;
  {
    std::lock_guard<std::mutex> guard(Screen().lock);
    if (Screen().cursors.erase(static_cast<intptr_t>(cursor)) == 0) return false;
    // Only noted here, because SetCursor takes the same lock and must run after this block.
    shown = Screen().cursor == cursor;
  }
  // A destroyed cursor has no picture left to show.
  if (shown) SetCursor(CursorHandle{kIdcArrow});
  if (internal::DisplayBackend* display = g_display.load(); display != nullptr) {
    // Comes after the arrow has been put in place, so the backend is not asked to forget the
    // picture it is showing.
    display->ForgetCursor(cursor);
  }
  return true;
}

bool CreateCaret(WindowHandle window, bool grey, int32_t width, int32_t height) {
  // An owner of 0 means there is no such window.
  const uint32_t owner = GetWindowThreadProcessId(window, nullptr);
  if (owner == 0) return false;
  if (owner != CurrentThreadId()) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  ThreadScreen& screen = CurrentScreen();
  // A thread has one caret; making a new one replaces the old, whose blink timer must not go on
  // ticking for it.
  StopCaretBlink(screen);
  screen.caretWindow = window;
  screen.caretGrey = grey;
  screen.caretWidth = width;
  screen.caretHeight = height;
  screen.caretPosition = {};
  screen.caretHidden = 1;
  NotifyWinEvent(kEventObjectCreate, window, kObjIdCaret, kChildIdSelf);
  return true;
}

bool DestroyCaret() {
  ThreadScreen& screen = CurrentScreen();
  if (screen.caretWindow == kNoWindow) {
    SetLastError(kErrorNoCaret);
    return false;
  }
  if (screen.caretHidden == 0) {
    // Marked hidden while the window and position are still known, so that PresentCaret can have
    // the same area composed again without the caret.
    screen.caretHidden = 1;
    PresentCaret(screen);
  }
  StopCaretBlink(screen);
  // Kept for the event below, since the caret is already gone from the state when listeners are
  // told.
  const WindowHandle window = screen.caretWindow;
  screen.caretWindow = kNoWindow;
  screen.caretHidden = 1;
  NotifyWinEvent(kEventObjectDestroy, window, kObjIdCaret, kChildIdSelf);
  return true;
}

namespace {

// The thread's caret when it still lives on a window, else none.
bool HasCaret(ThreadScreen& screen) {
  // A caret whose window was destroyed is dropped the first time it is asked for, together with
  // its timer.
  if (screen.caretWindow != kNoWindow && !IsWindow(screen.caretWindow)) {
    screen.caretWindow = kNoWindow;
    StopCaretBlink(screen);
  }
  if (screen.caretWindow == kNoWindow) {
    SetLastError(kErrorNoCaret);
    return false;
  }
  return true;
}

}  // namespace

bool SetCaretPos(int32_t x, int32_t y) {
  ThreadScreen& screen = CurrentScreen();
  if (!HasCaret(screen)) return false;
  const bool shown = screen.caretHidden == 0;
  // Hidden for a moment so that the first PresentCaret shows the old place without the caret; the
  // second, with the new position and the count put back, shows it at the new one.
  if (shown) ++screen.caretHidden;
  PresentCaret(screen);
  screen.caretPosition = {x, y};
  if (shown) --screen.caretHidden;
  // A moved caret starts in its visible phase, so it does not vanish while the user types.
  if (shown) RestartCaretBlink(screen);
  PresentCaret(screen);
  NotifyWinEvent(kEventObjectLocationChange, screen.caretWindow, kObjIdCaret, kChildIdSelf);
  return true;
}

bool GetCaretPos(Point& point) {
  ThreadScreen& screen = CurrentScreen();
  if (!HasCaret(screen)) return false;
  point = screen.caretPosition;
  return true;
}

bool ShowCaret(WindowHandle window) {
  ThreadScreen& screen = CurrentScreen();
  if (!HasCaret(screen) || (window != kNoWindow && window != screen.caretWindow)) return false;
  // Stops at 0, so extra ShowCaret calls do not add up. After two HideCaret calls, on the other
  // hand, two ShowCaret calls are needed.
  if (screen.caretHidden > 0) --screen.caretHidden;
  if (screen.caretHidden == 0) RestartCaretBlink(screen);
  PresentCaret(screen);
  if (screen.caretHidden == 0) {
    NotifyWinEvent(kEventObjectShow, screen.caretWindow, kObjIdCaret, kChildIdSelf);
  }
  return true;
}

bool HideCaret(WindowHandle window) {
  ThreadScreen& screen = CurrentScreen();
  if (!HasCaret(screen) || (window != kNoWindow && window != screen.caretWindow)) return false;
  // Counts without looking at the present state, so hiding a hidden caret makes it one step harder
  // to show.
  ++screen.caretHidden;
  StopCaretBlink(screen);
  PresentCaret(screen);
  NotifyWinEvent(kEventObjectHide, screen.caretWindow, kObjIdCaret, kChildIdSelf);
  return true;
}

bool GetGuiThreadInfo(uint32_t threadId, GuiThreadInfo& info) {
  // Only the calling thread can be asked about, by 0 or by its own id, because the state is
  // thread-local.
  if (threadId != 0 && threadId != CurrentThreadId()) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  ThreadScreen& screen = CurrentScreen();
  info = {};
  info.focus = GetFocus();
  const WindowHandle foreground = GetForegroundWindow();
  // Reports the foreground window when it belongs to this thread, which is not the same as the
  // thread's active window.
  if (GetWindowThreadProcessId(foreground, nullptr) == CurrentThreadId()) info.active = foreground;
  if (screen.caretWindow != kNoWindow && IsWindow(screen.caretWindow)) {
    info.caret = screen.caretWindow;
    // In client coordinates, not mirrored, with the same least width of one pixel that is drawn.
    info.caretRect = {screen.caretPosition.x, screen.caretPosition.y,
                      screen.caretPosition.x + std::max(screen.caretWidth, 1),
                      screen.caretPosition.y + screen.caretHeight};
  }
  return true;
}

// True through both phases of the blink; IsCaretDrawn tells whether the caret is visible at this
// moment.
bool IsCaretShown() {
  ThreadScreen& screen = CurrentScreen();
  return screen.caretWindow != kNoWindow && IsWindow(screen.caretWindow) && screen.caretHidden == 0;
}

bool IsCaretDrawn() { return IsCaretShown() && !CurrentScreen().caretBlinkOff; }

uint32_t GetCaretBlinkTime() { return g_caretBlinkTime.load(); }

bool SetCaretBlinkTime(uint32_t milliseconds) {
  if (milliseconds == 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  // Applies to the whole process, but only the calling thread's timer is restarted now; carets of
  // other threads take the new time the next time they are shown or moved.
  g_caretBlinkTime.store(milliseconds);
  ThreadScreen& screen = CurrentScreen();
  if (screen.caretWindow != kNoWindow && screen.caretHidden == 0) RestartCaretBlink(screen);
  return true;
}

int32_t SetScrollInfo(WindowHandle window, int32_t bar, const ScrollInfo& info, bool redraw) {
  if (bar != kSbCtl) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  bool ok = false;
  // Changes just the fields named in the mask and returns the position after clamping: asking for
  // 95 in a range of 0 to 99 with a page of 10 gives 90.
  const int32_t position = WithWindow(window, int32_t{0}, [&](internal::WindowObject& found) {
    ScrollInfo& kept = found.scroll;
    if ((info.mask & kSifRange) != 0) {
      kept.minimum = info.minimum;
      // A maximum below the minimum is raised to it, so the clamp that follows gets a valid range.
      kept.maximum = std::max(info.minimum, info.maximum);
    }
    if ((info.mask & kSifPage) != 0) kept.page = info.page;
    if ((info.mask & kSifPos) != 0) kept.position = info.position;
    // Runs after the fields are in place, so range, page and position given together are judged
    // together, and a shrunken range pulls in an old position.
    ClampScroll(kept);
    if (redraw) {
      found.invalid = Region(Rect{0, 0, Width(found.rect), Height(found.rect)});
      NotePaintLocked(found);
    }
    ok = true;
    return kept.position;
  });
  return ok ? position : 0;
}

bool GetScrollInfo(WindowHandle window, int32_t bar, ScrollInfo& info) {
  if (bar != kSbCtl) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    // The caller's mask says what to fill in; the other fields keep what they held.
    const uint32_t mask = info.mask;
    const ScrollInfo& kept = found.scroll;
    if ((mask & kSifRange) != 0) {
      info.minimum = kept.minimum;
      info.maximum = kept.maximum;
    }
    if ((mask & kSifPage) != 0) info.page = kept.page;
    if ((mask & kSifPos) != 0) info.position = kept.position;
    if ((mask & kSifTrackPos) != 0) info.trackPosition = kept.trackPosition;
    return true;
  });
}

bool SetScrollTrackPosition(WindowHandle window, int32_t position) {
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    found.scroll.trackPosition = position;
    // Uses the same limits as the position, so a drag cannot report a place that SetScrollInfo
    // would not accept.
    ClampScroll(found.scroll);
    return true;
  });
}

namespace {

bool InsideDialog(WindowHandle dialog, WindowHandle window) {
  // Climbs from the window until it meets the dialog. A window without the child style ends the
  // search, so a separate window that merely belongs to the dialog is not inside it.
  for (WindowHandle at = window; at != kNoWindow; at = GetParent(at)) {
    if (at == dialog) return true;
    if ((GetWindowLongPtr(at, kGwlStyle) & kWsChild) == 0) return false;
  }
  return false;
}

// The dialog's visible, enabled tab stops, depth first.
void CollectTabStops(WindowHandle window, std::vector<WindowHandle>& stops) {
  for (WindowHandle child = GetWindow(window, kGwChild); child != kNoWindow;
       child = GetWindow(child, kGwHwndNext)) {
    const auto style = static_cast<uint32_t>(GetWindowLongPtr(child, kGwlStyle));
    // A hidden or disabled window is skipped with everything below it, since its children cannot
    // be used either.
    if ((style & kWsVisible) == 0 || (style & kWsDisabled) != 0) continue;
    // A container comes before the stops inside it, and siblings follow in the order that
    // GetWindow gives.
    if ((style & kWsTabStop) != 0) stops.push_back(child);
    CollectTabStops(child, stops);
  }
}

}  // namespace

// True means that the message has been dealt with, dispatching included, so the caller must not
// dispatch it again.
bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  if (!IsWindow(dialog) || !InsideDialog(dialog, message.window)) return false;
  if (message.message == kWmKeyDown && message.wParam == static_cast<WParam>(kVkTab)) {
    std::vector<WindowHandle> stops;
    CollectTabStops(dialog, stops);
    if (!stops.empty()) {
      const bool backward = GetKeyState(kVkShift) < 0;
      auto at = std::find(stops.begin(), stops.end(), GetFocus());
      // When the focus is on none of the stops, the start is chosen so that one step forward lands
      // on the first and one step back on the last.
      std::ptrdiff_t index = at == stops.end() ? (backward ? 0 : -1) : at - stops.begin();
      const auto count = static_cast<std::ptrdiff_t>(stops.size());
      // The extra count keeps the result from going negative, as the remainder in C++ takes the
      // sign of the dividend. With 3 stops, forward from 2 gives 0, and back from 0 gives (-1 + 3)
      // % 3 = 2.
      index = ((index + (backward ? -1 : 1)) % count + count) % count;
      SetFocus(stops[static_cast<size_t>(index)]);
    }
    // The Tab key is used up even when the dialog has no stop to go to.
    return true;
  }
  DispatchMessage(message);
  return true;
}

uint32_t GetWheelScrollLines() {
  std::lock_guard<std::mutex> guard(Screen().lock);
  return Screen().wheelLines;
}

// Stored as given, without limits, and shared by the process; it is up to the readers to interpret
// it.
void SetWheelScrollLines(uint32_t lines) {
  std::lock_guard<std::mutex> guard(Screen().lock);
  Screen().wheelLines = lines;
}

}  // namespace platform
