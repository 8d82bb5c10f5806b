#pragma once
// What the window system tells a display backend, and asks it. Without a
// display there is no backend and the window system is headless. Called
// without the table lock held.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/windows/dragdrop.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"

namespace platform::internal {

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // A top-level window was shown or hidden (made on the display the first
  // time it shows), moved or resized, or destroyed.
  virtual void ShowTopLevel(WindowHandle window, bool visible) = 0;
  virtual void MoveTopLevel(WindowHandle window, const Rect& screen) = 0;
  virtual void DestroyTopLevel(WindowHandle window) = 0;
  // Puts the area (the top-level's client coordinates) of what the
  // top-level and its children show on the display.
  virtual void Present(WindowHandle topLevel, const Rect& area) = 0;
  virtual bool GetPointer(Point& screen) = 0;
  virtual void MovePointer(Point screen) = 0;
  virtual void ShowCursor(CursorHandle cursor) = 0;
  // A created cursor was destroyed: what the backend made of it can go.
  virtual void ForgetCursor(CursorHandle /*cursor*/) {}
  // The shape or the opacity of a top-level window changed (both are read
  // again when its display window is made).
  virtual void ShapeTopLevel(WindowHandle window) = 0;
  // The title or the role of a top-level window changed (both are read
  // again when its display window is made).
  virtual void DescribeTopLevel(WindowHandle /*window*/) {}
  // A shown top-level window was minimised (asked of the window manager)
  // or made the foreground window (raised, with the input focus asked for).
  virtual void MinimiseTopLevel(WindowHandle window) = 0;
  virtual void RaiseTopLevel(WindowHandle window) = 0;
  // The z-order of the top-level windows changed (SetWindowPos): the
  // backend stacks its shown ones as the window system orders them.
  virtual void RestackTopLevels() {}
  // The process's clipboard was changed: the backend offers it to the
  // display's other programs. Any thread.
  virtual void ClaimClipboard() {}
  // The text of the format (Unicode or code-page text) that another
  // program on the display holds on its clipboard; nothing when none does
  // or it does not answer in time. Any thread.
  virtual std::optional<std::vector<uint8_t>> ReadForeignClipboard(uint32_t /*format*/) {
    return std::nullopt;
  }
  // Runs a drag of the source's data over the display's other programs;
  // the effect the drop target performed.
  virtual uint32_t DragDrop(IDragSource& /*source*/, uint32_t /*allowedEffects*/) {
    return kDropEffectNone;
  }
  // The top-level window got (accept) or lost its file drop target: the
  // backend tells the display's other programs whether it takes drops.
  virtual void AcceptFileDrops(WindowHandle /*topLevel*/, bool /*accept*/) {}
  // Rings the display's bell; false when it cannot.
  virtual bool Bell() { return false; }
  // Asks the window manager to draw the user's attention to a shown
  // top-level window (the urgency hint), until the window gets the focus;
  // false when the backend cannot.
  virtual bool MarkUrgent(WindowHandle /*window*/) { return false; }
};

// A cursor made by CreateCursor: its planes as they were given.
struct CursorShape {
  int32_t hotX = 0;
  int32_t hotY = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> andPlane;
  std::vector<uint8_t> xorPlane;
  // Bytes in a row of a plane.
  int32_t RowBytes() const { return (width + 15) / 16 * 2; }
};
// False for a system cursor or one that does not exist.
bool FindCursorShape(CursorHandle cursor, CursorShape& shape);

// The backend, or null when headless.
DisplayBackend* Display();
void SetDisplay(DisplayBackend* backend);

// The top-level window that a window shows in (itself for a top-level).
WindowHandle TopLevelOf(WindowHandle window);
// What the top-level and its visible children show in the area (its client
// coordinates): the image of the area's size, the thread's caret inverted
// where it is shown.
Image Compose(WindowHandle topLevel, const Rect& area);
// The same into `out`, whose memory is reused: a caller that composes
// again and again keeps one image (empty when the window is gone).
void Compose(WindowHandle topLevel, const Rect& area, Image& out);
// Invalidates the area (the root's client coordinates) in the root and
// in every visible descendant it covers, with erase.
void InvalidateTree(WindowHandle root, const Rect& area);
// Where a shown child lies in its parent (the parent's client
// coordinates), for repainting what it uncovers when it goes; nothing for
// a top-level window, a hidden one or one under a hidden parent.
struct CoveredArea {
  WindowHandle parent = kNoWindow;
  Rect area;
};
std::optional<CoveredArea> ShownAreaInParent(WindowHandle window);
// The parent and its visible children paint again, with erase, where the
// child was (nothing when the parent is gone).
void Uncover(const std::optional<CoveredArea>& covered);
// The backend moved a top-level window: its rectangle changes as
// MoveWindow would change it, without telling the backend again.
void TopLevelMoved(WindowHandle window, const Rect& screen);
// The smallest size the window answered WM_GETMINMAXINFO with when it
// was made ((0, 0) for none or an invalid window).
Point GetMinimumTrackSize(WindowHandle window);
// Double clicks need the class style.
inline constexpr uint32_t kCsDblClks = 0x0008;

}  // namespace platform::internal
