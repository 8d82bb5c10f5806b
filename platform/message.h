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
inline constexpr uint32_t kWmSetText = 0x000C;
inline constexpr uint32_t kWmGetText = 0x000D;
inline constexpr uint32_t kWmGetTextLength = 0x000E;
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmQuit = 0x0012;
inline constexpr uint32_t kWmGetMinMaxInfo = 0x0024;
inline constexpr uint32_t kWmNcCreate = 0x0081;
inline constexpr uint32_t kWmNcDestroy = 0x0082;
inline constexpr uint32_t kWmNcCalcSize = 0x0083;
inline constexpr uint32_t kWmTimer = 0x0113;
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
