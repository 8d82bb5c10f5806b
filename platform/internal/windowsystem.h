#pragma once
// The state behind window.h and messagequeue.h: the process's class and
// window tables and the per-thread message queues.
//
// Locks: one lock guards the class and window tables and every field of
// their objects (the table lock); each queue has its own lock for what other
// threads touch. A queue's lock may be taken while the table lock is held
// (a message joins its window's queue under both, see messagequeue.cpp),
// never the other way round; no lock is held while a procedure, a hook or a
// loop callback runs.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace platform::internal {

struct ThreadQueue;

struct ClassObject {
  WindowClass data;
  std::u16string key;  // the name in upper case
  uint16_t atom = 0;
  std::vector<uint8_t> extraBytes;
  uint32_t windowCount = 0;
};

struct WindowObject {
  WindowHandle handle = kNoWindow;
  std::shared_ptr<ClassObject> windowClass;
  std::shared_ptr<ThreadQueue> queue;
  uint32_t threadId = 0;
  WindowHandle parent = kNoWindow;     // children only
  WindowHandle owner = kNoWindow;      // other windows only
  std::vector<WindowHandle> children;  // in creation order
  uint32_t style = 0;
  uint32_t exStyle = 0;
  intptr_t instance = 0;
  intptr_t id = 0;
  intptr_t userData = 0;
  WindowProcedure procedure = nullptr;
  std::vector<uint8_t> extraBytes;
  std::vector<std::pair<std::u16string, intptr_t>> properties;  // upper-case names
  std::u16string text;
  Rect rect{};              // in the parent's client coordinates, or the screen's
  bool destroying = false;  // it goes with a window whose destruction has begun
  // WM_DESTROY has gone or is going to it (or it is going without one):
  // DestroyWindow has nothing more to do for it. Until then, destroying it
  // from a parent's WM_DESTROY destroys it whole at once.
  bool destroyBegun = false;
  uint64_t serial = 0;  // creation order: later windows lie on top

  // On the screen (screen.cpp). The surface is touched only on the
  // window's thread; the rest under the table lock.
  Region invalid;
  bool erase = false;
  std::shared_ptr<DeviceContext> surface;  // made on first demand
  int savedLevel = 0;                      // the context's save while lent out
  ScrollInfo scroll;                       // scroll-bar controls
  std::optional<Region> shape;             // client coordinates; none: the whole window
  uint8_t opacity = 255;                   // 255 opaque
  bool iconic = false;                     // minimised
  bool maximized = false;                  // covering the work area
  Rect normalRect{};                       // where a maximised window goes back to
  bool redrawOff = false;                  // WM_SETREDRAW with FALSE
  WindowRole role = WindowRole::kNormal;
  Point minimumSize{};  // what WM_GETMINMAXINFO answered at creation
  Image icon;           // a top-level window's own icon; empty: the program's
};

// Calls body for every window, under the table lock.
void ForEachWindowLocked(const std::function<void(WindowObject&)>& body);

// The procedure of the built-in class "ScrollBar".
LResult ScrollBarProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// A WM_PAINT for a window of the thread that has an invalid region and
// passes the filters; the message stays until the region is validated.
bool FindPaintMessage(uint32_t threadId, Message& message, WindowHandle filter, uint32_t first,
                      uint32_t last);
// Answers DefWindowProc's part for the screen's messages (WM_PAINT
// validates); false for messages it does not handle.
bool DefaultScreenProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam,
                            LResult& result);

// The table lock and lookups made under it.
std::mutex& TableLock();
// The window of a handle, or null; only while the table lock is held.
WindowObject* FindWindowLocked(WindowHandle window);

// Runs body on the window under the table lock, or fails with 1400.
void SetInvalidWindowError();
template <class Result, class Body>
Result WithWindow(WindowHandle window, Result failed, Body body) {
  std::lock_guard<std::mutex> guard(TableLock());
  WindowObject* found = FindWindowLocked(window);
  if (found == nullptr) {
    SetInvalidWindowError();
    return failed;
  }
  return body(*found);
}

// A message sent from another thread, shared by its sender and the queue that
// delivers it. replied and result are guarded by the sender's queue lock.
struct SentMessage {
  Message message;
  std::shared_ptr<ThreadQueue> sender;  // null when nobody waits for the answer
  bool replied = false;
  LResult result = 0;
};

struct Timer {
  WindowHandle window;
  uintptr_t id;
  TimerProcedure procedure;
  int64_t interval;  // nanoseconds
  int64_t due;       // monotonic nanoseconds of the next expiry
  int64_t expiry;    // when a ready timer expired, which orders ready timers
  bool ready;
};

struct HookRecord {
  uintptr_t id;
  int32_t kind;
  HookProcedure procedure;
  std::atomic<bool> removed{false};
  std::weak_ptr<ThreadQueue> queue;
};

// A hook chain being called: the hooks it had when the call began, and
// where the next hook is looked for.
struct HookFrame {
  std::vector<std::shared_ptr<HookRecord>> chain;
  std::size_t position;
};

struct LoopEntry {
  int descriptor;
  short events;
  std::shared_ptr<LoopCallback> callback;
};

// Where a message typed on the keyboard goes: posted messages go to the
// window they name; keyboard input to the thread's focus as it is when the
// message is taken, when the focus lies in the top-level window it names
// or in one that window owns (or anywhere, for a window that never
// activates), else to that window.
enum class KeyRoute : uint8_t { kAsPosted, kFocusInside, kFocusAnywhere };

// A posted message; a key message that came from the keyboard carries the
// key's new state, which the thread's key state takes when the message is
// taken from the queue (so that a key read while a message is handled is
// as it was when that message was typed, however far input ran ahead).
// For the same reason its window is found when it is taken: keys typed
// right after a click belong to the window the click gave the focus, even
// when they were read before the click was handled.
struct PostedMessage {
  Message message;
  int32_t virtualKey = -1;  // -1: no key state comes with it
  bool down = false;
  KeyRoute route = KeyRoute::kAsPosted;
};

struct ThreadQueue {
  ThreadQueue(uint32_t id, int wake, int timer)
      : threadId(id), wakeDescriptor(wake), timerDescriptor(timer) {}
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  const uint32_t threadId;
  const int wakeDescriptor;   // eventfd, written when the owner sleeps
  const int timerDescriptor;  // timerfd on the monotonic clock

  // Guarded by lock; other threads post, send, reply and hook here.
  std::mutex lock;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int32_t quitCode = 0;
  uint32_t changeBits = 0;                         // what arrived since the owner last looked
  bool sleeping = false;                           // the owner is in poll: wake it
  bool alive = true;                               // false once its thread ends
  std::vector<std::shared_ptr<HookRecord>> hooks;  // installed last first
  std::atomic<uint32_t> hookCount{0};
  std::atomic<uint32_t> lastLookTick{0};

  // The owner's alone.
  std::vector<Timer> timers;
  int64_t armedDue = 0;  // what the timer descriptor is set to (0: nothing)
  std::vector<LoopEntry> loop;
  std::vector<std::shared_ptr<SentMessage>> receiving;  // being handled, innermost last
  // Chains being called, innermost last; a deque, so that a frame stays in
  // place while nested chains push more.
  std::deque<HookFrame> hookFrames;
};

// The calling thread's queue, made on first use; null with the last error
// set when the system refuses its descriptors.
ThreadQueue* CurrentQueue();
// The shared owner of the calling thread's queue (made on first use).
std::shared_ptr<ThreadQueue> CurrentQueueShared();

// Under the queue's lock: wakes its owner if it sleeps.
void WakeLocked(ThreadQueue& queue);

// Posts a key or character message typed on the keyboard, which the display
// gave the top-level window `top`, to that window's thread: it goes to the
// focus as `route` says when it is taken, and the key's state (none for a
// virtual key of -1) changes then. When it cannot be posted the state
// changes at once.
bool PostKeyboardMessage(WindowHandle top, KeyRoute route, uint32_t message, WParam wParam,
                         LParam lParam, int32_t virtualKey, bool down);

// Calls the window's procedure (0 when the window has gone); no hooks.
LResult CallProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// What the queue drops when one of its windows is freed: its timers, its
// posted messages, and its pending sent messages (whose senders get 0).
// Called on the owning thread.
void ForgetWindow(ThreadQueue& queue, WindowHandle window);

// Destroys the windows that the thread still owns (its end).
void DestroyThreadWindows(uint32_t threadId);

// Sent across threads to destroy a child whose parent is destroyed on
// another thread; beyond the 16-bit numbers that callers use.
inline constexpr uint32_t kInternalDestroyWindow = 0x10001;

// A point as window messages carry it: x in the low word, y in the high word.
inline LParam PackPoint(int32_t x, int32_t y) {
  return static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

}  // namespace platform::internal
