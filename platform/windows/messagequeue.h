#pragma once
// Message queues: one per thread, made the first time the thread creates a
// window or calls one of these functions. Posted messages wait in the queue
// first in, first out; messages sent from other threads are handed to their
// windows' procedures when the owning thread retrieves or waits; quit, timer
// and (later) paint messages are made on demand when nothing else waits.
// Retrieval looks in this order: sent messages (delivered inside the call,
// never returned), posted messages that pass the filters, input, WM_QUIT when
// the quit flag is set (it ignores the filters), WM_PAINT, WM_TIMER.
//
// A thread sleeps in poll on its queue's wake-up descriptor, its timer
// descriptor and the descriptors registered with its loop
// (AddLoopDescriptor), so the display connection, file watching and sockets
// join the same loop without busy waiting.
//
// Failures answer false or 0 and leave the reason in the thread's last error
// (lasterror.h): 1400 for an invalid window, 1444 for a thread without a
// queue, 1816 for a full queue (10,000 posted messages), 1460 for a time-out.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/processes/wait.h"
#include "platform/windows/message.h"

namespace platform {

// Posts to the window's queue; kNoWindow posts a thread message to the
// calling thread. Returns at once.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
bool PostThreadMessage(uint32_t threadId, uint32_t message, WParam wParam, LParam lParam);
// Sets the calling thread's quit flag: a WM_QUIT with the exit code in
// wParam comes once no posted message passes the filters. Several calls give
// one WM_QUIT, with the last code.
void PostQuitMessage(int32_t exitCode);

// Calls the window's procedure and returns its answer (0 for an invalid
// window). On the owning thread this is a direct call, after the
// call-window-procedure hooks. From another thread the message joins the
// owner's sent messages and the caller waits for the answer, delivering the
// messages that other threads send to it meanwhile, so two threads sending
// to each other do not deadlock. A window destroyed, or a thread ended,
// while the caller waits releases it with 0.
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// SendMessage with a bound on the wait. Flags: kSmtoBlock delivers nothing
// to the caller while it waits; kSmtoAbortIfHung fails at once when the
// owner has not looked at its queue for 5 seconds. On a time-out (1460) a
// message not yet taken is withdrawn, so it never arrives later.
inline constexpr uint32_t kSmtoNormal = 0x0;
inline constexpr uint32_t kSmtoBlock = 0x1;
inline constexpr uint32_t kSmtoAbortIfHung = 0x2;
bool SendMessageTimeout(WindowHandle window, uint32_t message, WParam wParam, LParam lParam,
                        uint32_t flags, uint32_t timeoutMs, LResult* result);

// Sends without waiting for the answer when the window belongs to another
// thread; a direct call on the owning thread.
bool SendNotifyMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Inside a procedure handling a message sent from another thread: releases
// the sender now with this answer (the procedure's own answer is then
// dropped). False when there is no such sender to release.
bool ReplyMessage(LResult result);
// True while the calling thread handles a message sent from another thread.
bool InSendMessage();

// PeekMessage flags.
inline constexpr uint32_t kPmNoRemove = 0x0;
inline constexpr uint32_t kPmRemove = 0x1;
inline constexpr uint32_t kPmNoYield = 0x2;
// A window filter that takes only thread messages (no window).
inline constexpr WindowHandle kThreadMessagesOnly{0xFFFFFFFF};

// Delivers the sent messages, then takes (kPmRemove) or looks at the first
// message that passes the filters: window (kNoWindow: any), and the message
// range first to last (both 0: any; first > last: outside last+1..first-1).
// False when none waits, or for an invalid window filter (1400).
bool PeekMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last,
                 uint32_t flags);
// Waits until a message passes the filters and takes it: 1, or 0 for
// WM_QUIT, or -1 for an invalid window filter (1400).
int32_t GetMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last);
// The time (TickCount) of the message the calling thread last took from its
// queue with GetMessage or PeekMessage (kPmRemove); 0 before the first.
// A message sent to a window leaves it as it was (GetMessageTime), so a
// handler can tell how far apart two inputs were made, however late it
// handles them.
uint32_t GetMessageTime();
// Calls the procedure of the message's window and returns its answer. A
// WM_TIMER that carries a timer procedure in lParam calls that procedure
// instead; a thread message goes nowhere (0). 1400 for an invalid window,
// 1408 for a window of another thread.
LResult DispatchMessage(const Message& message);
// Waits until something new arrives in the queue (posted, sent, timer, quit)
// since the thread last looked at it, delivering sent messages meanwhile.
bool WaitMessage();

// Queue-state bits of the wake mask.
inline constexpr uint32_t kQsKey = 0x0001;
inline constexpr uint32_t kQsMouseMove = 0x0002;
inline constexpr uint32_t kQsMouseButton = 0x0004;
inline constexpr uint32_t kQsPostMessage = 0x0008;
inline constexpr uint32_t kQsTimer = 0x0010;
inline constexpr uint32_t kQsPaint = 0x0020;
inline constexpr uint32_t kQsSendMessage = 0x0040;
inline constexpr uint32_t kQsHotKey = 0x0080;
inline constexpr uint32_t kQsAllPostMessage = 0x0100;
inline constexpr uint32_t kQsInput = kQsKey | kQsMouseMove | kQsMouseButton;
inline constexpr uint32_t kQsAllEvents =
    kQsInput | kQsPostMessage | kQsTimer | kQsPaint | kQsHotKey;
inline constexpr uint32_t kQsAllInput = kQsAllEvents | kQsSendMessage;
// MsgWaitForMultipleObjectsEx flags.
inline constexpr uint32_t kMwmoWaitAll = 0x1;
inline constexpr uint32_t kMwmoAlertable = 0x2;
inline constexpr uint32_t kMwmoInputAvailable = 0x4;

// Waits at most timeoutMs until one of the objects is signalled (taking it;
// kWaitObject0 + i) or queue input of the kinds in wakeMask arrived since the
// thread last looked at its queue (kWaitObject0 + count), or, with
// kMwmoInputAvailable, is there at all. Sent messages are not delivered here:
// include kQsSendMessage and retrieve them. kMwmoWaitAll is not supported
// (87); kMwmoAlertable is ignored.
uint32_t MsgWaitForMultipleObjectsEx(std::span<const WaitObject> objects, uint32_t timeoutMs,
                                     uint32_t wakeMask, uint32_t flags);

// Timers. A timer procedure receives (window, WM_TIMER, id, tick count).
using TimerProcedure = void (*)(WindowHandle window, uint32_t message, uintptr_t id, uint32_t time);
// Creates, or replaces (same window and id), a timer of the calling thread:
// WM_TIMER comes every elapseMs milliseconds (10 at least), counted from each
// expiry on a monotonic clock, while the thread retrieves messages, only when
// nothing else waits, and at most one pending per timer however many periods
// passed. With a window (owned by the calling thread) the result is non-zero;
// without one the timer is a thread timer with a new id (or id, when that
// names a thread timer of the thread already), which is the result.
uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs, TimerProcedure procedure);
// Stops the timer; a WM_TIMER of it not yet taken never comes.
bool KillTimer(WindowHandle window, uintptr_t id);

// The message number of a name: 0xC000 to 0xFFFF, the same in every process
// of the user for the same name (ignoring case) for as long as the user's
// runtime folder lasts. 0 on failure (87 for an empty name or one longer
// than 255 units, 8 when all 16,384 numbers are taken).
uint32_t RegisterWindowMessage(std::u16string_view name);

// Hooks: per-thread chains, the hook installed last called first. A hook
// calls the next one with CallNextHookEx. A get-message hook sees each
// message that GetMessage or PeekMessage returns, before it is returned
// (wParam kPmRemove or kPmNoRemove, lParam a Message* it may change); a
// call-window-procedure hook sees each sent message before the procedure
// (wParam non-zero when sent by the calling thread, lParam a
// CallWindowProcedureData*). A hook removed meanwhile is not called again.
enum class HookHandle : uintptr_t {};
using HookProcedure = LResult (*)(int32_t code, WParam wParam, LParam lParam);
inline constexpr int32_t kWhGetMessage = 3;
inline constexpr int32_t kWhCallWndProc = 4;
inline constexpr int32_t kHcAction = 0;
struct CallWindowProcedureData {
  LParam lParam;
  WParam wParam;
  uint32_t message;
  WindowHandle window;
};
// Installs a hook for the thread (one with a queue in this process; 0 for
// all threads is not supported: 87). 1426 for another kind.
HookHandle SetWindowsHookEx(int32_t kind, HookProcedure procedure, intptr_t instance,
                            uint32_t threadId);
bool UnhookWindowsHookEx(HookHandle hook);
// Calls the next hook of the chain that is being called (the hook argument
// is not needed, as on current Windows); 0 when there is none.
LResult CallNextHookEx(HookHandle hook, int32_t code, WParam wParam, LParam lParam);

// The calling thread's loop: while it waits for messages, a descriptor
// registered here is polled for events (POLLIN, POLLOUT ...) and its
// callback runs on the thread when they occur. Adding a descriptor again
// replaces its events and callback. False (with the error) when the queue
// cannot be made.
using LoopCallback = std::function<void(int descriptor, short events)>;
bool AddLoopDescriptor(int descriptor, short events, LoopCallback callback);
bool RemoveLoopDescriptor(int descriptor);

}  // namespace platform
