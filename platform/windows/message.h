#pragma once
// What windows and message queues pass around: window handles, messages and
// the message numbers that the system compares. The numbers are Windows'
// own, because stored settings, other running instances and the program's
// code compare them (timer windows look for WM_TIMER, players post
// MM_WOM_DONE, instances exchange registered messages).

#include <cstdint>

namespace platform {

// A window of this process: a slot of the process's window table and the
// slot's generation, so that the handle of a destroyed window never names a
// later one (IsWindow answers false, every call fails with error 1400). Like
// a Windows handle it is a plain value that any thread may hold and pass.
enum class WindowHandle : uint32_t {};
inline constexpr WindowHandle kNoWindow{};

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// A window procedure: what a class or a subclass answers to each message.
using WindowProcedure = LResult (*)(WindowHandle window, uint32_t message, WParam wParam,
                                    LParam lParam);

// A message taken from a queue. time is the tick count (TickCount of
// clock.h) when it was posted.
struct Message {
  WindowHandle window = kNoWindow;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  uint32_t time = 0;
};

// Message numbers.
inline constexpr uint32_t kWmNull = 0x0000;
inline constexpr uint32_t kWmCreate = 0x0001;
inline constexpr uint32_t kWmDestroy = 0x0002;
inline constexpr uint32_t kWmMove = 0x0003;
inline constexpr uint32_t kWmSize = 0x0005;
inline constexpr uint32_t kWmActivate = 0x0006;
inline constexpr uint32_t kWmSetFocus = 0x0007;
inline constexpr uint32_t kWmKillFocus = 0x0008;
inline constexpr uint32_t kWmEnable = 0x000A;
inline constexpr uint32_t kWmSetRedraw = 0x000B;
inline constexpr uint32_t kWmSetText = 0x000C;
inline constexpr uint32_t kWmGetText = 0x000D;
inline constexpr uint32_t kWmGetTextLength = 0x000E;
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmQuit = 0x0012;
inline constexpr uint32_t kWmEraseBkgnd = 0x0014;
// WM_WININICHANGE: a system setting changed (the default printer among them).
inline constexpr uint32_t kWmSettingChange = 0x001A;
// WM_ACTIVATEAPP: the program's windows gain (wParam 1) or lose (0) the
// activation as a whole; each top-level window of the thread hears it.
inline constexpr uint32_t kWmActivateApp = 0x001C;
inline constexpr uint32_t kWmSetCursor = 0x0020;
inline constexpr uint32_t kWmMouseActivate = 0x0021;
inline constexpr uint32_t kWmDrawItem = 0x002B;
inline constexpr uint32_t kWmMeasureItem = 0x002C;
inline constexpr uint32_t kWmGetMinMaxInfo = 0x0024;
inline constexpr uint32_t kWmNotify = 0x004E;
inline constexpr uint32_t kWmContextMenu = 0x007B;
inline constexpr uint32_t kWmNcCreate = 0x0081;
inline constexpr uint32_t kWmNcDestroy = 0x0082;
inline constexpr uint32_t kWmNcCalcSize = 0x0083;
inline constexpr uint32_t kWmGetDlgCode = 0x0087;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmChar = 0x0102;
inline constexpr uint32_t kWmDeadChar = 0x0103;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmSysKeyUp = 0x0105;
inline constexpr uint32_t kWmSysChar = 0x0106;
inline constexpr uint32_t kWmSysDeadChar = 0x0107;
inline constexpr uint32_t kWmInitDialog = 0x0110;
inline constexpr uint32_t kWmCommand = 0x0111;
inline constexpr uint32_t kWmTimer = 0x0113;
inline constexpr uint32_t kWmHScroll = 0x0114;
inline constexpr uint32_t kWmVScroll = 0x0115;
inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr uint32_t kWmRButtonDown = 0x0204;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
inline constexpr uint32_t kWmRButtonDblClk = 0x0206;
inline constexpr uint32_t kWmMButtonDown = 0x0207;
inline constexpr uint32_t kWmMButtonUp = 0x0208;
inline constexpr uint32_t kWmMButtonDblClk = 0x0209;
inline constexpr uint32_t kWmMouseWheel = 0x020A;
inline constexpr uint32_t kWmCaptureChanged = 0x0215;
inline constexpr uint32_t kWmMouseLeave = 0x02A3;
inline constexpr uint32_t kMmWomOpen = 0x03BB;
inline constexpr uint32_t kMmWomClose = 0x03BC;
inline constexpr uint32_t kMmWomDone = 0x03BD;
// The first number of the program's own messages for its window classes,
// and of those private to the application.
inline constexpr uint32_t kWmUser = 0x0400;
inline constexpr uint32_t kWmApp = 0x8000;
// Registered messages (RegisterWindowMessage) take the numbers from here to
// 0xFFFF; every process of the user gets the same number for a name.
inline constexpr uint32_t kFirstRegisteredMessage = 0xC000;

}  // namespace platform
