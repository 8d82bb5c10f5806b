#pragma once
// Windows on the screen: their rectangles, painting, visibility and
// enabling, keyboard focus, mouse capture, cursor, caret and scroll-bar
// controls. The headless backend keeps all of it in the window table: every
// window has a surface of its own size that its painting draws into, and
// CaptureWindow puts a window and its visible children together as a
// display would show them.
//
// Windows have no frame here: a window's client area is its whole
// rectangle. A child's rectangle is in its parent's client coordinates, a
// top-level window's in screen coordinates. Failures answer false, null or
// 0 and leave 1400 in the last error for a handle that names no window.

#include <cstdint>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/windows/message.h"

namespace platform {

// Styles that decide how a window shows and takes input.
inline constexpr uint32_t kWsDisabled = 0x08000000;
inline constexpr uint32_t kWsClipSiblings = 0x04000000;
inline constexpr uint32_t kWsClipChildren = 0x02000000;
inline constexpr uint32_t kWsVScroll = 0x00200000;
inline constexpr uint32_t kWsHScroll = 0x00100000;
inline constexpr uint32_t kWsGroup = 0x00020000;
inline constexpr uint32_t kWsTabStop = 0x00010000;
inline constexpr uint32_t kWsExRight = 0x00001000;
inline constexpr uint32_t kWsExRtlReading = 0x00002000;
inline constexpr uint32_t kWsExControlParent = 0x00010000;
// A right-to-left window counts x in its client area from the right edge:
// its children's rectangles, the points of ClientToScreen, ScreenToClient
// and its mouse messages, and its contexts (BeginPaint, GetDC: mirrored).
// GetWindowRect stays in screen pixels. Children created in it inherit the
// style unless the parent has kWsExNoInheritLayout.
inline constexpr uint32_t kWsExLayoutRtl = 0x00400000;
inline constexpr uint32_t kWsExNoInheritLayout = 0x00100000;
// On a display: a top-level window with kWsExNoActivate is left to no
// window manager (never decorated or activated), one with kWsExTransparent
// lets the pointer through to what lies below.
inline constexpr uint32_t kWsExTransparent = 0x00000020;
inline constexpr uint32_t kWsExNoActivate = 0x08000000;
// A layered top-level window carries its opacity in its pixels on a display
// that offers 32-bit visuals with alpha.
inline constexpr uint32_t kWsExLayered = 0x00080000;

// --- Geometry ---------------------------------------------------------------
// The outer rectangle in screen coordinates.
bool GetWindowRect(WindowHandle window, Rect& rect);
// (0, 0, width, height).
bool GetClientRect(WindowHandle window, Rect& rect);
// Moves and sizes the window (in its parent's client coordinates for a
// child); sends WM_MOVE with the new position when it moved and WM_SIZE
// (wParam 0, width and height in lParam) when its size changed, and with
// repaint invalidates it whole.
bool MoveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                bool repaint);
bool ClientToScreen(WindowHandle window, Point& point);
bool ScreenToClient(WindowHandle window, Point& point);
// Maps points from one window's client coordinates to another's (kNoWindow:
// the screen). Two points are a rectangle: when one side is mirrored and
// the other not, their x values change places, so that left stays left of
// right. False for an invalid window (1400).
bool MapWindowPoints(WindowHandle from, WindowHandle to, Point* points, uint32_t count);
// The visible, enabled or disabled, window under a screen point: the
// top-level window created last that holds it, then its child created last
// that holds it, and so on. kNoWindow for none.
WindowHandle WindowFromPoint(Point screen);
// The same below a given top-level window: its visible child created last
// that holds the point, and so on; the window itself when no child holds
// it, kNoWindow when the point lies outside it or it is no visible
// top-level window. A display whose server told which window a pointer
// event is for asks this, as the server knows the windows' stacking.
WindowHandle WindowFromPointIn(WindowHandle top, Point screen);

// The screen's area, and its work area (the screen less the desktop's
// panels). The headless screen is 1920 × 1080 without panels; a display
// backend sets what its display has.
Rect GetScreenArea();
Rect GetWorkArea();
// Draws the user's attention to the window's top-level window (the window
// manager's urgency hint) until it gets the focus; invert is not used.
// False when the window is not shown or the display cannot.
bool FlashWindow(WindowHandle window, bool invert);
void SetScreenArea(const Rect& screen, const Rect& workArea);
// The picture a display shows for the top-level window (in its title bar
// and task list), rows of 0xAARRGGBB pixels at most 256 each way; an empty
// picture gives the window the program's icon again. False for a window
// that is not top-level or a picture outside those sizes.
bool SetWindowIcon(WindowHandle window, const Image& icon);
// The window's own icon; empty when it shows the program's.
Image GetWindowIcon(WindowHandle window);

// Places the window in the z-order of its siblings (the top-level windows
// for a top-level one) without activating it: insertAfter is kHwndTop,
// kHwndBottom or a sibling, directly below which the window goes. Unless
// kSwpNoMove and kSwpNoSize are both given it is also moved and sized as
// MoveWindow with repaint would do (keeping the position with kSwpNoMove,
// the size with kSwpNoSize); kSwpNoZOrder keeps its place. Fails with 87
// for an insertAfter that is no sibling of the window.
inline constexpr WindowHandle kHwndTop{0};
inline constexpr WindowHandle kHwndBottom{1};  // no window has this handle
inline constexpr uint32_t kSwpNoSize = 0x0001;
inline constexpr uint32_t kSwpNoMove = 0x0002;
inline constexpr uint32_t kSwpNoZOrder = 0x0004;
inline constexpr uint32_t kSwpNoActivate = 0x0010;
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                  int32_t width, int32_t height, uint32_t flags);

// --- Showing and enabling ---------------------------------------------------
inline constexpr int32_t kSwHide = 0;
inline constexpr int32_t kSwShowNormal = 1;
inline constexpr int32_t kSwShowMinimized = 2;
inline constexpr int32_t kSwShowMaximized = 3;
inline constexpr int32_t kSwShow = 5;
inline constexpr int32_t kSwMinimize = 6;
inline constexpr int32_t kSwRestore = 9;
// Whether the window was visible before. kSwShowMinimized and kSwMinimize
// show a top-level window minimised (visible and iconic: on a display the
// window manager turns it into an icon), kSwShowMaximized shows it over the
// work area (its normal rectangle kept), kSwShowNormal and kSwRestore show
// it in its normal state again; every other command but kSwHide shows the
// window and leaves its state.
bool ShowWindow(WindowHandle window, int32_t command);
bool IsIconic(WindowHandle window);
// The state a top-level window shows in (kSwShowMinimized,
// kSwShowMaximized or kSwShowNormal) and its rectangle in the normal state. Setting it moves
// the window to the rectangle and shows it with the command.
struct WindowPlacement {
  int32_t showCommand = kSwShowNormal;
  Rect normalPosition{};
};
bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement);
bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement);
// The foreground window: the top-level window the user works with, one for
// the process. Making a window the foreground one (its top-level window)
// raises it above the others on a display, asks for the input focus there,
// and gives the keyboard focus to it when it belongs to the calling thread
// and the focus is not inside it already. kNoWindow when there is none (or
// it was destroyed).
WindowHandle GetForegroundWindow();
bool SetForegroundWindow(WindowHandle window);
// Visible when it and all its parents have the visible style.
bool IsWindowVisible(WindowHandle window);
// Whether the window was disabled before; sends WM_ENABLE on a change.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

// --- Painting ---------------------------------------------------------------
// Adds the rectangle (client coordinates; null for the whole window) to the
// window's invalid region; erase asks for WM_ERASEBKGND at the next
// BeginPaint. While a window has an invalid region its thread's message
// retrieval gives it WM_PAINT when nothing else waits.
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool ValidateRect(WindowHandle window, const Rect* rect);
// The invalid region's bounds; false when there is none.
bool GetUpdateRect(WindowHandle window, Rect& rect);

struct PaintStruct {
  DeviceContext* context = nullptr;
  bool erase = false;  // WM_ERASEBKGND was not answered with non-zero
  Rect paint{};        // the invalid region's bounds
};
// Takes the invalid region: clips the window's context to it, validates
// the window and sends WM_ERASEBKGND when erasing was asked for. The
// context stays the window's until EndPaint (null for an invalid window).
DeviceContext* BeginPaint(WindowHandle window, PaintStruct& paint);
bool EndPaint(WindowHandle window, const PaintStruct& paint);
// Sends WM_PAINT now when the window has an invalid region.
bool UpdateWindow(WindowHandle window);
// The window's context for drawing outside WM_PAINT, with a fresh state;
// hand it back with ReleaseDC. The context belongs to the window's thread.
DeviceContext* GetDC(WindowHandle window);
bool ReleaseDC(WindowHandle window, DeviceContext* context);
// Moves the pixels of the scroll rectangle (client coordinates; null for
// the whole window) by (dx, dy) within the clip rectangle and invalidates
// what was uncovered (with erase when asked). Answers the kind of the
// uncovered region (kNullRegion, kSimpleRegion, kComplexRegion), 0 on
// failure.
inline constexpr uint32_t kSwInvalidate = 0x0002;
inline constexpr uint32_t kSwErase = 0x0004;
int32_t ScrollWindowEx(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll,
                       const Rect* clip, uint32_t flags);
// What the window and its visible children show, as a display would put
// them together; an empty image for an invalid window.
Image CaptureWindow(WindowHandle window);

// --- Shape and opacity ---------------------------------------------------------
// Only the part of the window inside its shape (client coordinates) is
// shown; null gives it its whole rectangle back. The region is copied.
bool SetWindowRgn(WindowHandle window, const Region* shape, bool redraw);
// The window's shape; false when it has none of its own.
bool GetWindowRgn(WindowHandle window, Region& shape);
// The opacity of a top-level window as a display composes it, 0
// (invisible) to 255 (opaque, the default).
bool SetWindowOpacity(WindowHandle window, uint8_t alpha);
bool GetWindowOpacity(WindowHandle window, uint8_t& alpha);

// --- Focus and capture ------------------------------------------------------
// Gives the calling thread's keyboard focus to the window (kNoWindow takes
// it away): WM_KILLFOCUS to the window that had it, WM_SETFOCUS to the new
// one. Returns the window that had it.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// Mouse input goes to the window while it holds the capture, wherever the
// mouse is. Returns the window that held it; the one that loses it gets
// WM_CAPTURECHANGED.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// --- Activation ----------------------------------------------------------------
// The calling thread's active window: the top-level window its user works
// with. A change sends WM_ACTIVATE with kWaInactive to the window that was
// active (lParam the new one), then with the new state to the new one
// (lParam the one before). Giving the focus to a window of a top-level
// window that is not active activates it first with kWaActive, as does
// making it the foreground window; a click activates with kWaClickActive
// (ClickActivate).
inline constexpr uint32_t kWaInactive = 0;
inline constexpr uint32_t kWaActive = 1;
inline constexpr uint32_t kWaClickActive = 2;
// Activates the top-level window of window (kNoWindow deactivates the
// active one); returns the window that was active. Fails (kNoWindow, 5)
// for a window of another thread.
WindowHandle SetActiveWindow(WindowHandle window);
WindowHandle GetActiveWindow();
// What WM_MOUSEACTIVATE may answer; DefWindowProc asks a child's parent
// first and answers kMaActivate when the parent leaves it (answers 0).
inline constexpr LResult kMaActivate = 1;
inline constexpr LResult kMaActivateAndEat = 2;
inline constexpr LResult kMaNoActivate = 3;
inline constexpr LResult kMaNoActivateAndEat = 4;
// What a press of a mouse button on a window does before the press is
// delivered: unless the window is the active window itself, it is sent
// WM_MOUSEACTIVATE (wParam its top-level window, lParam the client hit-test
// code 1 in the low word and the button message in the high word); an
// answer of kMaActivate or kMaActivateAndEat activates its top-level window
// with kWaClickActive when that is not active yet. False when the answer
// eats the press (it is not to be delivered).
bool ClickActivate(WindowHandle window, uint32_t buttonMessage);

// --- Mouse and keyboard state ------------------------------------------------
bool GetCursorPos(Point& screen);
// The backend's pointer moves there (the headless pointer is a value).
bool SetCursorPos(int32_t x, int32_t y);
// Virtual keys whose state callers ask for.
inline constexpr int32_t kVkShift = 0x10;
inline constexpr int32_t kVkControl = 0x11;
inline constexpr int32_t kVkMenu = 0x12;
inline constexpr int32_t kVkApps = 0x5D;  // the menu key
inline constexpr int32_t kVkF10 = 0x79;
// Bit 15 set while the key is down (as the input so far left it).
int16_t GetKeyState(int32_t virtualKey);
// The input layer records key changes here.
void SetKeyDown(int32_t virtualKey, bool down);
// The character a virtual key types without modifiers, as the US layout
// gives it (letters in upper case); 0 for a key that types none.
inline constexpr uint32_t kVkAdd = 0x6B;
inline constexpr uint32_t kVkSubtract = 0x6D;
inline constexpr uint32_t kVkOemPlus = 0xBB;
inline constexpr uint32_t kVkOemComma = 0xBC;
inline constexpr uint32_t kVkOemMinus = 0xBD;
inline constexpr uint32_t kVkOemPeriod = 0xBE;
char16_t MapVirtualKeyToChar(uint32_t virtualKey);

// --- Cursors -----------------------------------------------------------------
enum class CursorHandle : intptr_t {};
inline constexpr CursorHandle kNoCursor{};
inline constexpr intptr_t kIdcArrow = 32512;
inline constexpr intptr_t kIdcIBeam = 32513;
inline constexpr intptr_t kIdcWait = 32514;
inline constexpr intptr_t kIdcCross = 32515;
inline constexpr intptr_t kIdcSizeWe = 32644;
inline constexpr intptr_t kIdcSizeNs = 32645;
inline constexpr intptr_t kIdcHand = 32649;
// A system cursor by its id (instance 0); kNoCursor for an unknown id or a
// module's own resource, which this program has none of (1813).
CursorHandle LoadCursor(intptr_t instance, intptr_t id);
// Shows the cursor; returns the one shown before.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();
// A cursor of the program's own, from two planes of width × height bits,
// each row padded to whole 16-bit words, the leftmost pixel in the highest
// bit: and 1 with xor 0 leaves the screen as it is, 0 and 0 is black, 0
// and 1 white, 1 and 1 inverts the screen (black where a display cannot).
// The hot spot is the pixel that points. kNoCursor (87) for a size outside
// 1 to 64 or a hot spot outside the picture.
CursorHandle CreateCursor(intptr_t instance, int32_t hotX, int32_t hotY, int32_t width,
                          int32_t height, const void* andPlane, const void* xorPlane);
// System cursors are shared and stay; a created one goes (the arrow is
// shown instead when it was showing). False for a handle that names none.
bool DestroyCursor(CursorHandle cursor);

// --- Caret (one per thread) --------------------------------------------------
// Makes the thread's caret on the window, hidden, replacing one it had;
// grey draws it in grey. Fails for a window of another thread (5).
bool CreateCaret(WindowHandle window, bool grey, int32_t width, int32_t height);
// False (1425) when the thread has no caret.
bool DestroyCaret();
bool SetCaretPos(int32_t x, int32_t y);
bool GetCaretPos(Point& point);
// Show and hide count, as Windows counts them: a caret hidden twice needs
// two shows. The window must be the caret's (or kNoWindow).
bool ShowCaret(WindowHandle window);
bool HideCaret(WindowHandle window);
// Whether the thread's caret is shown (for drawing it and for tests).
bool IsCaretShown();
// A shown caret blinks: it is drawn and left out in turns, each for the
// blink time, by a timer of its thread (so only while the thread takes its
// messages). Showing or moving it starts a drawn phase. The time is the
// process's, 530 ms unless set; kCaretNoBlink keeps the caret drawn.
inline constexpr uint32_t kCaretNoBlink = 0xFFFFFFFF;
uint32_t GetCaretBlinkTime();
// False (87) for 0; a caret shown now blinks at the new time from now on.
bool SetCaretBlinkTime(uint32_t milliseconds);
// Whether the thread's caret is on the screen now: shown, in a drawn phase.
bool IsCaretDrawn();

// --- Scroll-bar controls -----------------------------------------------------
// The built-in class "ScrollBar": a bar of style kSbsVert (else horizontal)
// that paints its track and thumb. Its range, page and position are read and
// written with these calls.
inline constexpr uint32_t kSbsHorz = 0x0;
inline constexpr uint32_t kSbsVert = 0x1;
inline constexpr uint32_t kSbsBottomAlign = 0x4;
inline constexpr uint32_t kSbsRightAlign = 0x4;
inline constexpr int32_t kSbCtl = 2;
inline constexpr uint32_t kSifRange = 0x1;
inline constexpr uint32_t kSifPage = 0x2;
inline constexpr uint32_t kSifPos = 0x4;
inline constexpr uint32_t kSifTrackPos = 0x10;
inline constexpr uint32_t kSifAll = kSifRange | kSifPage | kSifPos | kSifTrackPos;
struct ScrollInfo {
  uint32_t mask = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  uint32_t page = 0;
  int32_t position = 0;
  int32_t trackPosition = 0;
};
// Sets the fields of the mask; the position is kept within
// minimum..maximum − page + 1. Returns the new position (0 on failure, 87
// for a bar kind other than kSbCtl).
int32_t SetScrollInfo(WindowHandle window, int32_t bar, const ScrollInfo& info, bool redraw);
bool GetScrollInfo(WindowHandle window, int32_t bar, ScrollInfo& info);
// While the thumb is dragged the backend sets the track position here.
bool SetScrollTrackPosition(WindowHandle window, int32_t position);

// Scroll-bar codes of WM_HSCROLL and WM_VSCROLL.
inline constexpr int32_t kSbLineUp = 0;
inline constexpr int32_t kSbLineDown = 1;
inline constexpr int32_t kSbPageUp = 2;
inline constexpr int32_t kSbPageDown = 3;
inline constexpr int32_t kSbThumbPosition = 4;
inline constexpr int32_t kSbThumbTrack = 5;
inline constexpr int32_t kSbTop = 6;
inline constexpr int32_t kSbBottom = 7;
inline constexpr int32_t kSbEndScroll = 8;

// --- Dialogs -------------------------------------------------------------------
// Whether the message is for the dialog or a window inside it; such a
// message is handled here: Tab (Shift+Tab) going down moves the focus to
// the next (previous) visible, enabled tab stop inside the dialog, and
// every other message is dispatched.
bool IsDialogMessage(WindowHandle dialog, const Message& message);
inline constexpr int32_t kVkTab = 0x09;

// --- User settings -------------------------------------------------------------
// The lines one wheel notch scrolls (kWheelPageScroll for a page), 3 until
// set; the wheel reports 120 per notch.
inline constexpr uint32_t kWheelPageScroll = 0xFFFFFFFF;
inline constexpr int32_t kWheelDelta = 120;
uint32_t GetWheelScrollLines();
void SetWheelScrollLines(uint32_t lines);

}  // namespace platform
