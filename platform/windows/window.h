#pragma once
// Windows: classes registered by name, windows as handles of one process-wide
// table, their data and properties, and their creation and destruction in
// Windows' order, with their place among parents, children and owners.
// Messages reach windows through messagequeue.h; their rectangles, painting,
// focus and input are in screen.h, and display.h puts them on an X server.
//
// Every call may come from any thread; a window belongs to the thread that
// created it, receives its messages on that thread and is destroyed there.
// Failures answer false, null or 0 and leave the reason in the thread's last
// error (lasterror.h): 1400 for a handle that names no window.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"

namespace platform {

// A window class. The class name is compared ignoring case; instance, icon,
// cursor and menu name are kept for whoever asks, nothing here uses them.
// background is a brush value, or a system colour index + 1.
struct WindowClass {
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  int32_t classExtraBytes = 0;
  int32_t windowExtraBytes = 0;
  intptr_t instance = 0;
  intptr_t icon = 0;
  intptr_t cursor = 0;
  intptr_t background = 0;
  std::u16string menuName;
  std::u16string className;
};

// Registers a class for this process: a non-zero class atom, or 0 (1410 for
// a name already registered, 87 for an empty name, a missing procedure or
// negative extra bytes).
uint16_t RegisterClass(const WindowClass& windowClass);
// Fails with 1411 for an unknown class and with 1412 while windows of the
// class exist. The instance is not compared.
bool UnregisterClass(std::u16string_view className, intptr_t instance);
// The registration of a class (1411 when unknown). The instance is not
// compared.
bool GetClassInfo(intptr_t instance, std::u16string_view className, WindowClass& windowClass);

// Built in: the class "Static", whose procedure is DefWindowProc, for hidden
// windows that a caller subclasses.

// Class data of a window's class: the class extra bytes from offset 0 (a
// pointer-sized value must lie wholly inside them) and these slots. Errors:
// 1413 for an index outside them, 1400 for an invalid window.
inline constexpr int32_t kGclpMenuName = -8;
inline constexpr int32_t kGclpBackground = -10;
inline constexpr int32_t kGclpCursor = -12;
inline constexpr int32_t kGclpIcon = -14;
inline constexpr int32_t kGclpInstance = -16;
inline constexpr int32_t kGclWindowExtraBytes = -18;
inline constexpr int32_t kGclpWndProc = -24;
inline constexpr int32_t kGclStyle = -26;
inline constexpr int32_t kGclClassExtraBytes = -20;
intptr_t GetClassLongPtr(WindowHandle window, int32_t index);
// Returns the previous value. The menu name and the extra-byte counts are
// read-only (1413).
intptr_t SetClassLongPtr(WindowHandle window, int32_t index, intptr_t value);

// Window styles that decide a window's place: a child window lives inside its
// parent; any other window may have an owner (the parent argument of
// creation), which it is destroyed with.
inline constexpr uint32_t kWsOverlapped = 0x00000000;
inline constexpr uint32_t kWsPopup = 0x80000000;
inline constexpr uint32_t kWsChild = 0x40000000;
inline constexpr uint32_t kWsVisible = 0x10000000;

// Handed to WM_NCCREATE and WM_CREATE in lParam.
struct CreateStruct {
  void* createParams;
  intptr_t instance;
  intptr_t menu;
  WindowHandle parent;
  int32_t height;
  int32_t width;
  int32_t y;
  int32_t x;
  uint32_t style;
  const char16_t* name;       // NUL-terminated
  const char16_t* className;  // NUL-terminated
  uint32_t exStyle;
};

// Handed to WM_GETMINMAXINFO in lParam.
struct MinMaxInfo {
  Point reserved;
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// Creates a window on the calling thread, which owns it from now on. Sends,
// in this order: WM_GETMINMAXINFO (windows that are not children),
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE. When WM_NCCREATE answers 0 or
// WM_CREATE answers -1 the window is destroyed again, with WM_NCDESTROY
// only, and the result is kNoWindow with last error 0 (the window itself
// refused). Other errors: 1407 for an unknown class, 1400 for an invalid
// parent, 1406 for a child without a parent, 1158 when the window table is
// full (65,520 windows). For a child, parent is its parent and menu its
// identifier; for other windows parent is the owner (or kNoWindow).
WindowHandle CreateWindowEx(uint32_t exStyle, std::u16string_view className,
                            std::u16string_view windowName, uint32_t style, int32_t x, int32_t y,
                            int32_t width, int32_t height, WindowHandle parent, intptr_t menu,
                            intptr_t instance, void* createParams);

// Destroys the window on its owning thread (5 from another thread): its
// owned windows first, then WM_DESTROY to the window and to its children top
// down, then WM_NCDESTROY to the children deepest first and to the window
// last. Each handle goes invalid as its WM_NCDESTROY returns; its timers,
// properties and posted messages go with it, and a thread waiting in a send
// to it is released with 0. A procedure may destroy its own window; a window
// already being destroyed answers true at once.
bool DestroyWindow(WindowHandle window);

bool IsWindow(WindowHandle window);
// The id of the thread that owns the window, 0 for an invalid one; the
// process id goes to processId when given.
uint32_t GetWindowThreadProcessId(WindowHandle window, uint32_t* processId);
// A child's parent, or another window's owner; kNoWindow for neither.
WindowHandle GetParent(WindowHandle window);
bool IsChild(WindowHandle parent, WindowHandle window);

// Calls the procedure with each window of the thread that is not a child,
// topmost (created last) first, until it answers false. Windows made or
// destroyed meanwhile are not seen. False when the thread has no such
// window or the procedure stopped the enumeration.
using EnumWindowsProcedure = bool (*)(WindowHandle window, LParam data);
bool EnumThreadWindows(uint32_t threadId, EnumWindowsProcedure procedure, LParam data);

// Relations for GetWindow: the first and the last sibling (the window
// itself when it has no parent), the next and the previous sibling, the
// owner, the first child (children are kept in creation order).
inline constexpr uint32_t kGwHwndFirst = 0;
inline constexpr uint32_t kGwHwndLast = 1;
inline constexpr uint32_t kGwHwndNext = 2;
inline constexpr uint32_t kGwHwndPrev = 3;
inline constexpr uint32_t kGwOwner = 4;
inline constexpr uint32_t kGwChild = 5;
WindowHandle GetWindow(WindowHandle window, uint32_t relation);

// Window data: the window extra bytes from offset 0 (a pointer-sized value
// must lie wholly inside them) and these slots. The procedure slot is what
// subclassing replaces: SetWindowLongPtr(window, kGwlpWndProc, new) returns
// the old procedure, which the new one calls through CallWindowProc. Errors:
// 1413 for an index outside the data, 1400 for an invalid window; success
// clears the last error, so that a previous value of 0 can be told apart.
inline constexpr int32_t kGwlpWndProc = -4;
inline constexpr int32_t kGwlpInstance = -6;
inline constexpr int32_t kGwlpHwndParent = -8;  // read-only here
inline constexpr int32_t kGwlpId = -12;
inline constexpr int32_t kGwlStyle = -16;
inline constexpr int32_t kGwlExStyle = -20;
inline constexpr int32_t kGwlpUserData = -21;
intptr_t GetWindowLongPtr(WindowHandle window, int32_t index);
intptr_t SetWindowLongPtr(WindowHandle window, int32_t index, intptr_t value);

// Calls a procedure for the window (a subclass calls the procedure it
// replaced this way).
LResult CallWindowProc(WindowProcedure procedure, WindowHandle window, uint32_t message,
                       WParam wParam, LParam lParam);

// The default answer to every message: WM_NCCREATE keeps the window's text
// from the CreateStruct and answers 1; WM_CLOSE destroys the window;
// WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH keep and hand out the text;
// everything else answers 0.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The name of the window's class as it was registered; empty for an
// invalid window.
std::u16string GetClassName(WindowHandle window);

// The window's text through WM_SETTEXT and WM_GETTEXT.
bool SetWindowText(WindowHandle window, std::u16string_view text);
std::u16string GetWindowText(WindowHandle window);

// Properties: named values attached to a window, names compared ignoring
// case. GetProp answers 0 for a missing one; RemoveProp returns the value it
// removed.
bool SetProp(WindowHandle window, std::u16string_view name, intptr_t value);
intptr_t GetProp(WindowHandle window, std::u16string_view name);
intptr_t RemoveProp(WindowHandle window, std::u16string_view name);

}  // namespace platform
