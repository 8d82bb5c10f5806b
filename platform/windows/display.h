#pragma once
// The display: windows on an X server. Without one the window system runs
// headless (screen.h); with one, every window that is not a child and has
// been shown becomes an X window, what the program paints into a window and
// its children is put on it, and the server's input becomes the window
// messages of the window under the pointer (or holding the capture, or
// having the focus for keys). Children are drawn by the program into their
// top-level window's picture. The connection joins the loop of the thread
// that opened it, which takes the server's events while it waits for
// messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/windows/message.h"

namespace platform {

// Connects to the X server of that name (empty: $DISPLAY) from the calling
// thread; false (with the last error) when there is none. Windows shown
// before stay headless.
bool OpenDisplay(const std::string& name);
// Opens the display that $DISPLAY names, when it names one; the program
// calls this once at start, the tests choose explicitly.
bool OpenDisplayFromEnvironment();
void CloseDisplay();
bool IsDisplayOpen();
// Whether the server paints from shared memory.
bool DisplayUsesSharedMemory();

// What the server shows of a top-level window now (waiting for the server
// to finish what was sent); empty without a display or X window.
Image ReadDisplayedWindow(WindowHandle window);
// What the server shows of the whole screen now, the windows of every
// program on it; empty without a display.
Image ReadDisplayedScreen();
// The rectangles of the shape the server holds for a top-level window (its
// whole rectangle when it has none); empty without a display, X window or
// the shape extension.
std::vector<Rect> ReadDisplayedWindowShape(WindowHandle window);
// Whether the server's input focus is on the top-level window's X window.
bool DisplayHasInputFocus(WindowHandle window);
// Waits until the server has handled every request sent so far.
void SyncDisplay();

// The resolution, in pixels per inch, at which the desktop lays out text:
// the server's resource "Xft.dpi" (FindXftDpi), else 96, also without a
// display.
uint32_t GetDisplayPixelsPerInch();
// The server's resource-manager text (the root window's X resources, at
// most 64 KiB); empty without a display or resources.
std::string ReadDisplayResources();
// The value of "Xft.dpi" in a resource-manager text (lines "name: value"),
// rounded to whole pixels; nothing when the line is missing, its value is
// not a plain decimal number or it lies outside 1 … 4800. The text comes
// from the server and is untrusted.
std::optional<uint32_t> FindXftDpi(std::string_view resources);

// What a top-level window is to the display's window manager, which
// places, stacks and decorates it by that: a dialog stays above its owner,
// menus and tool tips show without a frame. Every window starts as kNormal;
// the role is kept without a display too. False for an invalid window.
enum class WindowRole : uint8_t { kNormal, kDialog, kMenu, kToolTip };
bool SetWindowRole(WindowHandle window, WindowRole role);
WindowRole GetWindowRole(WindowHandle window);

// Input as a user would make it, through the server's test extension (for
// tests): the pointer moves to a screen point, a button (1 left, 2 middle,
// 3 right, 4 and 5 the wheel up and down) or a key (an X key code) goes
// down or up. False without a display or the extension. A button's release
// returns once the server has taken it: a window manager holds the
// pointer's input back while it acts on a click (focusing the window
// clicked), and keys made at once would reach the program before the click.
bool SynthesizePointerMove(int32_t x, int32_t y);
bool SynthesizeButton(uint32_t button, bool down);
bool SynthesizeKey(uint32_t keyCode, bool down);
// The X key code that produces the key symbol in the current layout, 0
// for none.
uint32_t KeyCodeOfKeySymbol(uint32_t keySymbol);
// Gives the key symbol (with its upper case under Shift) a key code that
// had no symbol, as a keyboard layout holding it does; every client of the
// server reads the new mapping. Its key code (the one it had, when it had
// one); 0 without a display or a free key code.
uint32_t BindKeySymbol(uint32_t keySymbol);

}  // namespace platform
