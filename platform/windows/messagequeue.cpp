/*
 * Gives a thread its message queue, with the calls that fill it, empty it and wait on it. Posted
 * and sent messages join under the queue's lock from any thread, while timers, loop descriptors
 * and hook frames are worked without it by the owning thread. Send queues a message for the
 * window's thread and sleeps until Reply; Peek takes messages in order of priority, and Wait
 * blocks for input or objects. The window table is locked before a queue, and two queues are not
 * locked together. A thread marks itself sleeping under its lock after finding nothing, and
 * WakeLocked writes to its eventfd only then.
 */
#include "platform/windows/messagequeue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/internal/atomtable.h"
#include "platform/internal/display.h"
#include "platform/internal/signal.h"
#include "platform/internal/windowsystem.h"
#include "platform/processes/sync.h"
#include "platform/processes/thread.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

using internal::HookRecord;
using internal::PostedMessage;
using internal::SentMessage;
using internal::ThreadQueue;
using internal::Timer;

constexpr uint32_t kQueueErrorInvalidWindowHandle = 1400;
constexpr uint32_t kErrorInvalidHookHandle = 1404;
constexpr uint32_t kErrorWindowOfOtherThread = 1408;
constexpr uint32_t kErrorInvalidHookFilter = 1426;
constexpr uint32_t kErrorInvalidThreadId = 1444;
constexpr uint32_t kErrorNotEnoughQuota = 1816;

// Windows' limits: posted messages per queue, timer periods, and how long a
// thread may leave its queue alone before a sender counts it as hung.
constexpr std::size_t kPostedLimit = 10000;
constexpr int64_t kMillisecond = 1000000;
constexpr uint32_t kMinimumTimerMs = 10;
constexpr uint32_t kMaximumTimerMs = 0x7FFFFFFF;
constexpr uint32_t kHungMs = 5000;
// A mutex has no descriptor to wake a poll; a wait that includes one looks
// again after this long at most.
constexpr int64_t kMutexRetryLimit = 10 * kMillisecond;

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// A time-out of 0 gives the present moment, so the waits try once and give up; kInfinite becomes
// kNever, a deadline that no clock reading reaches.
int64_t DeadlineAfter(uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return kNever;
  return MonotonicNanoseconds() + int64_t{timeoutMs} * kMillisecond;
}

// poll's time-out for the time left, rounded up so that a wait never ends
// early.
int PollMilliseconds(int64_t left) {
  // kNever is caught before the rounding, which would overflow. 1,500,000 ns becomes (1,500,000 +
  // 999,999) / 1,000,000 = 2 ms. A time beyond int's maximum is cut, and the callers' loops poll
  // again.
  if (left == kNever) return -1;
  if (left <= 0) return 0;
  const int64_t ms = (left + kMillisecond - 1) / kMillisecond;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

// One read resets an eventfd or timerfd, however many writes or expiries it gathered. Both are
// opened non-blocking, so a read with nothing there returns at once.
void Drain(int descriptor) {
  uint64_t value;
  (void)!read(descriptor, &value, sizeof value);
}

// Queues by thread id, and hooks by handle, for the calls that name another
// thread's queue. Leaked on purpose, like the window table.
struct Registry {
  // Guards both maps and nextHook. It is not held together with a queue's lock.
  std::mutex lock;
  std::unordered_map<uint32_t, std::shared_ptr<ThreadQueue>> queues;
  std::unordered_map<uintptr_t, std::shared_ptr<HookRecord>> hooks;
  uintptr_t nextHook = 1;
};

Registry& GetRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

// The shared pointer keeps the queue valid after the lock is released, even if its thread ends.
// Users then find alive false under the queue's own lock.
std::shared_ptr<ThreadQueue> QueueOfThread(uint32_t threadId) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.queues.find(threadId);
  return found != registry.queues.end() ? found->second : nullptr;
}

// result and replied are guarded by the sender's lock, not the receiver's. The first reply stands,
// so after an early ReplyMessage the procedure's own result is ignored. Callers release their own
// queue's lock first: two threads answering each other could otherwise deadlock. A message without
// a sender expects no answer.
void Reply(SentMessage& sent, LResult result) {
  if (!sent.sender) return;
  ThreadQueue& sender = *sent.sender;
  std::lock_guard<std::mutex> guard(sender.lock);
  if (sent.replied) return;
  sent.result = result;
  sent.replied = true;
  internal::WakeLocked(sender);
}

// The thread's queue lives as long as the thread: its end destroys the
// thread's windows, releases every sender still waiting for it and takes it
// out of the registry.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder();
};

thread_local QueueHolder t_holder;
// The time of the last message the thread took (GetMessageTime).
thread_local uint32_t t_messageTime = 0;

QueueHolder::~QueueHolder() {
  if (!queue) return;
  // The windows go while the queue still works. Then alive turns false under the lock that guards
  // adding, so nothing can join once the lists are emptied.
  internal::DestroyThreadWindows(queue->threadId);
  std::deque<std::shared_ptr<SentMessage>> pending;
  std::vector<std::shared_ptr<HookRecord>> hooks;
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->alive = false;
    pending.swap(queue->sent);
    queue->posted.clear();
    hooks.swap(queue->hooks);
  }
  // Outside the queue's lock, as Reply takes the sender's. Those senders see a completed call with
  // the result 0.
  for (auto& sent : pending) Reply(*sent, 0);
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.queues.find(queue->threadId);
    // Erased only while the id still maps to this queue. With their handles gone, a later
    // UnhookWindowsHookEx on these hooks fails with kErrorInvalidHookHandle.
    if (found != registry.queues.end() && found->second == queue) registry.queues.erase(found);
    for (auto& hook : hooks) {
      hook->removed = true;
      registry.hooks.erase(hook->id);
    }
  }
  queue.reset();
}

// Unlike CurrentQueue this creates nothing, for calls that have no work in a thread without a
// queue.
ThreadQueue* ExistingQueue() { return t_holder.queue.get(); }

bool InRange(uint32_t message, uint32_t first, uint32_t last) {
  // 0 and 0 mean no filter. A reversed range with first = 10 and last = 5 passes 10 and above or 5
  // and below, and holds back 6 to 9.
  if (first == 0 && last == 0) return true;
  if (first <= last) return message >= first && message <= last;
  // A reversed range takes what lies outside last + 1 .. first - 1.
  return message >= first || message <= last;
}

bool WindowPasses(WindowHandle window, WindowHandle filter) {
  if (filter == kNoWindow) return true;
  if (filter == kThreadMessagesOnly) return window == kNoWindow;
  return window == filter;
}

bool ValidFilter(WindowHandle filter) {
  return filter == kNoWindow || filter == kThreadMessagesOnly || IsWindow(filter);
}

// Hooks.

LResult CallNextInTopFrame(ThreadQueue& queue, int32_t code, WParam wParam, LParam lParam) {
  if (queue.hookFrames.empty()) return 0;
  internal::HookFrame& frame = queue.hookFrames.back();
  std::size_t at = frame.position;
  while (at < frame.chain.size() && frame.chain[at]->removed) ++at;
  if (at >= frame.chain.size()) return 0;
  // position is advanced before the call, so that CallNextHookEx inside the procedure reaches the
  // following hook, and put back afterwards, so that a procedure calling it twice reaches the same
  // hook both times.
  struct Restore {
    std::size_t& position;
    std::size_t saved;
    ~Restore() { position = saved; }
  } restore{frame.position, frame.position};
  frame.position = at + 1;
  return frame.chain[at]->procedure(code, wParam, lParam);
}

LResult CallHooks(ThreadQueue& queue, int32_t kind, int32_t code, WParam wParam, LParam lParam) {
  // Spares the lock in a thread without hooks. The acquire pairs with the release in
  // SetWindowsHookEx.
  if (queue.hookCount.load(std::memory_order_acquire) == 0) return 0;
  std::vector<std::shared_ptr<HookRecord>> chain;
  {
    // The chain is copied with shared ownership, so the procedures run without the lock and may
    // set or remove hooks meanwhile; CallNextInTopFrame skips those removed.
    std::lock_guard<std::mutex> guard(queue.lock);
    for (const auto& hook : queue.hooks) {
      if (hook->kind == kind && !hook->removed) chain.push_back(hook);
    }
  }
  if (chain.empty()) return 0;
  queue.hookFrames.push_back({std::move(chain), 0});
  struct Pop {
    ThreadQueue& queue;
    ~Pop() { queue.hookFrames.pop_back(); }
  } pop{queue};
  return CallNextInTopFrame(queue, code, wParam, lParam);
}

// Sent messages.

void Deliver(ThreadQueue& queue, const std::shared_ptr<SentMessage>& sent) {
  // Deliveries nest when a procedure sends in turn. The last entry is the innermost, the one
  // ReplyMessage answers.
  queue.receiving.push_back(sent);
  // The sender is released however the procedure ends, with 0 when it ends
  // by an exception.
  struct Finish {
    ThreadQueue& queue;
    SentMessage& sent;
    LResult result = 0;
    ~Finish() {
      queue.receiving.pop_back();
      Reply(sent, result);
    }
  } finish{queue, *sent};
  const Message& message = sent->message;
  // Destroys the window on the queue's own thread, without hooks or a procedure call for this
  // message itself; the sender gets 0.
  if (message.message == internal::kInternalDestroyWindow) {
    DestroyWindow(message.window);
    return;
  }
  // The window may have gone between queueing and delivery; the sender then gets 0.
  if (GetWindowThreadProcessId(message.window, nullptr) != queue.threadId) return;
  CallWindowProcedureData data{message.lParam, message.wParam, message.message, message.window};
  CallHooks(queue, kWhCallWndProc, kHcAction, 0, reinterpret_cast<LParam>(&data));
  finish.result =
      internal::CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

void DeliverSentMessages(ThreadQueue& queue) {
  // The lock is dropped before a message runs, so its procedure may send and receive. Messages
  // that arrive meanwhile are taken too, oldest first, until none is left.
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (queue.sent.empty()) return;
      sent = std::move(queue.sent.front());
      queue.sent.pop_front();
    }
    Deliver(queue, sent);
  }
}

bool IsHung(ThreadQueue& queue) {
  std::lock_guard<std::mutex> guard(queue.lock);
  // A thread asleep in a wait is not hung, however long it sleeps. Otherwise the time since the
  // last TakePosted counts: 5000 ms still passes, 5001 does not.
  return !queue.sleeping &&
         TickCount() - queue.lastLookTick.load(std::memory_order_relaxed) > kHungMs;
}

// Sleeps on the queue's wake-up descriptor alone until the deadline. The
// caller has set sleeping under the lock.
void SleepOnWake(ThreadQueue& queue, int64_t deadline) {
  // A signal may end the poll early, so callers loop and check again. A write that lands just
  // after a time-out stays in the eventfd and merely cuts the next sleep short.
  pollfd wake{queue.wakeDescriptor, POLLIN, 0};
  const int64_t left = deadline == kNever ? kNever : deadline - MonotonicNanoseconds();
  poll(&wake, 1, PollMilliseconds(left));
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.sleeping = false;
  }
  if (wake.revents & POLLIN) Drain(queue.wakeDescriptor);
}

// Runs add on the queue of the window with both the table lock and the
// queue's lock held: a window is taken out of the table before its queue
// drops its messages, so whatever joins the queue here either goes with the
// window or finds it gone (1400). Without this a message posted or sent as
// the window is destroyed would outlive it, and a sender would wait until
// the owner next looked at its queue.
template <class Add>
bool AddForWindow(WindowHandle window, Add add) {
  // Since add runs with both locks held, it may change the queue but must not look up windows or
  // call Reply. Taking the two locks in the other order elsewhere could deadlock.
  std::lock_guard<std::mutex> table(internal::TableLock());
  internal::WindowObject* found = internal::FindWindowLocked(window);
  if (found == nullptr) {
    SetLastError(kQueueErrorInvalidWindowHandle);
    return false;
  }
  ThreadQueue& queue = *found->queue;
  std::lock_guard<std::mutex> guard(queue.lock);
  if (!queue.alive) {
    SetLastError(kQueueErrorInvalidWindowHandle);
    return false;
  }
  return add(queue);
}

// Sends to a window; wait false sends without waiting for the answer.
bool Send(WindowHandle window, uint32_t message, WParam wParam, LParam lParam, uint32_t flags,
          uint32_t timeoutMs, bool wait, LResult& result) {
  result = 0;
  std::shared_ptr<ThreadQueue> target;
  uint32_t owner = 0;
  {
    std::lock_guard<std::mutex> guard(internal::TableLock());
    internal::WindowObject* found = internal::FindWindowLocked(window);
    if (found == nullptr) {
      SetLastError(kQueueErrorInvalidWindowHandle);
      return false;
    }
    // Shared, because the target's thread may end during the wait while its lock is still needed
    // for the withdrawal below.
    target = found->queue;
    owner = found->threadId;
  }
  // A window of the calling thread is called directly, like a function. Nothing is queued, and
  // flags, time-out and wait have no effect.
  if (owner == CurrentThreadId()) {
    CallWindowProcedureData data{lParam, wParam, message, window};
    CallHooks(*target, kWhCallWndProc, kHcAction, 1, reinterpret_cast<LParam>(&data));
    result = internal::CallProcedure(window, message, wParam, lParam);
    return true;
  }
  std::shared_ptr<ThreadQueue> self;
  // A waiting sender needs a queue of its own, since the reply wakes it through that queue's
  // eventfd. Without wait the sender stays null.
  if (wait) {
    self = internal::CurrentQueueShared();
    if (!self) return false;
    if ((flags & kSmtoAbortIfHung) != 0 && IsHung(*target)) {
      SetLastError(kErrorTimeout);
      return false;
    }
  }
  auto sent = std::make_shared<SentMessage>();
  sent->message = {window, message, wParam, lParam, TickCount()};
  sent->sender = self;
  // The window is looked up a second time here, as it may have gone once the table's lock was
  // released above.
  const bool added = AddForWindow(window, [&](ThreadQueue& queue) {
    queue.sent.push_back(sent);
    queue.changeBits |= kQsSendMessage;
    internal::WakeLocked(queue);
    return true;
  });
  if (!added) return false;
  if (!wait) return true;

  // Serving incoming sent messages during the wait lets two threads that send to each other both
  // get on. kSmtoBlock gives that up.
  const bool deliver = (flags & kSmtoBlock) == 0;
  const int64_t deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    if (deliver) DeliverSentMessages(*self);
    {
      // The reply, the incoming messages and sleeping are handled under one lock. Whatever comes
      // is either seen here or finds sleeping set and writes to the eventfd, so no wake-up is lost
      // between the test and the poll.
      std::lock_guard<std::mutex> guard(self->lock);
      if (sent->replied) {
        result = sent->result;
        return true;
      }
      if (deliver && !self->sent.empty()) continue;
      if (MonotonicNanoseconds() >= deadline) break;
      self->sleeping = true;
    }
    SleepOnWake(*self, deadline);
  }
  // Withdrawn unless the owner took it already, so that it never arrives
  // after the caller gave up (its lParam may point at the caller's stack).
  {
    std::lock_guard<std::mutex> guard(target->lock);
    std::erase(target->sent, sent);
  }
  std::lock_guard<std::mutex> guard(self->lock);
  // A reply that came between the last look and the withdrawal still counts. If there is none, the
  // owner may be running the message now; its late reply goes into the shared SentMessage and is
  // not read.
  if (sent->replied) {
    result = sent->result;
    return true;
  }
  SetLastError(kErrorTimeout);
  return false;
}

// Posting.

// Under the queue's lock.
bool PostLocked(ThreadQueue& queue, const PostedMessage& message, uint32_t goneError) {
  // goneError lets the caller name what it addressed: a window or a thread id.
  if (!queue.alive) {
    SetLastError(goneError);
    return false;
  }
  // The 10,000th waiting message still fits and the next is refused. Sent messages and the quit
  // flag do not count.
  if (queue.posted.size() >= kPostedLimit) {
    SetLastError(kErrorNotEnoughQuota);
    return false;
  }
  queue.posted.push_back(message);
  queue.changeBits |= kQsPostMessage | kQsAllPostMessage;
  internal::WakeLocked(queue);
  return true;
}

bool Post(ThreadQueue& queue, const Message& message, uint32_t goneError) {
  std::lock_guard<std::mutex> guard(queue.lock);
  return PostLocked(queue, PostedMessage{message}, goneError);
}

// Timers.

void CheckTimers(ThreadQueue& queue, int64_t now) {
  bool expired = false;
  for (Timer& timer : queue.timers) {
    // A ready timer is left alone, so several periods that pass unread give one message. expiry
    // keeps the time it came due, by which TakeTimer ranks.
    if (timer.ready || timer.due > now) continue;
    timer.ready = true;
    timer.expiry = timer.due;
    expired = true;
  }
  if (!expired) return;
  // The timers belong to the owning thread and need no lock, but changeBits is also set by other
  // threads.
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.changeBits |= kQsTimer;
}

// Sets the timer descriptor to the next expiry of a timer that is not ready.
void ArmTimerDescriptor(ThreadQueue& queue) {
  int64_t earliest = 0;
  for (const Timer& timer : queue.timers) {
    // 0 stands for no timer. Ready timers are left out, because their due time has passed and
    // would make the descriptor fire again and again.
    if (!timer.ready && (earliest == 0 || timer.due < earliest)) earliest = timer.due;
  }
  if (earliest == queue.armedDue) return;
  itimerspec when{};
  // 2,500,000,000 ns becomes 2 s and 500,000,000 ns. An earliest of 0 makes both zero, which
  // disarms the timerfd. The time is absolute, so MonotonicNanoseconds has to read the clock the
  // descriptor was created with.
  when.it_value.tv_sec = earliest / 1000000000;
  when.it_value.tv_nsec = earliest % 1000000000;
  timerfd_settime(queue.timerDescriptor, TFD_TIMER_ABSTIME, &when, nullptr);
  queue.armedDue = earliest;
}

bool TakeTimer(ThreadQueue& queue, Message& message, WindowHandle filter, uint32_t first,
               uint32_t last, bool remove) {
  if (queue.timers.empty() || !InRange(kWmTimer, first, last)) return false;
  const int64_t now = MonotonicNanoseconds();
  CheckTimers(queue, now);
  Timer* best = nullptr;
  for (Timer& timer : queue.timers) {
    // The timer that came due first wins, so a fast timer cannot starve a slow one.
    if (timer.ready && WindowPasses(timer.window, filter) &&
        (best == nullptr || timer.expiry < best->expiry)) {
      best = &timer;
    }
  }
  if (best == nullptr) return false;
  message = {best->window, kWmTimer, best->id, reinterpret_cast<LParam>(best->procedure),
             TickCount()};
  // With due = 100, interval = 10 and now = 135 the step is (35 / 10 + 1) * 10 = 40 and due
  // becomes 140. SetTimer keeps the interval above 0, which the division needs. Without remove the
  // timer stays ready and is found again.
  if (remove) {
    best->ready = false;
    // The periods that passed while the timer waited give no more messages:
    // the next one comes at the first period boundary after now.
    if (best->due <= now) best->due += ((now - best->due) / best->interval + 1) * best->interval;
  }
  return true;
}

uint32_t WakeBitsLocked(const ThreadQueue& queue) {
  // Tells what is waiting now, looked at or not, whereas changeBits tells what came since the last
  // TakePosted.
  uint32_t bits = 0;
  if (!queue.posted.empty() || queue.quit) bits |= kQsPostMessage | kQsAllPostMessage;
  if (!queue.sent.empty()) bits |= kQsSendMessage;
  for (const Timer& timer : queue.timers) {
    if (timer.ready) bits |= kQsTimer;
  }
  return bits;
}

// The loop's descriptors.

void RunLoopCallbacks(ThreadQueue& queue, const std::vector<pollfd>& polled, std::size_t from) {
  // Collected before any callback runs, since callbacks may change queue.loop. The shared pointer
  // keeps a callback alive that removes its own registration. Entries before from are not the
  // loop's and are skipped.
  std::vector<std::pair<pollfd, std::shared_ptr<LoopCallback>>> ready;
  for (std::size_t i = from; i < polled.size(); ++i) {
    if (polled[i].revents == 0) continue;
    for (const auto& entry : queue.loop) {
      if (entry.descriptor == polled[i].fd) ready.emplace_back(polled[i], entry.callback);
    }
  }
  for (const auto& [polledEntry, callback] : ready) {
    const int descriptor = polledEntry.fd;
    const std::shared_ptr<LoopCallback>& registered = callback;
    // A callback may have removed or replaced another's registration.
    const bool still = std::any_of(queue.loop.begin(), queue.loop.end(), [&](const auto& entry) {
      return entry.descriptor == descriptor && entry.callback == registered;
    });
    if (still) (*callback)(descriptor, polledEntry.revents);
  }
}

// Retrieval.

// The thread's focus, its top-level window and that window's owners, read
// outside the queue's lock (they ask the window table, which is locked
// before a queue).
struct FocusNow {
  WindowHandle focus = kNoWindow;
  WindowHandle top = kNoWindow;
  std::vector<WindowHandle> owners;
};

FocusNow ReadFocus() {
  // Bounds the walk up the owner chain.
  constexpr int kDeepestOwners = 16;
  FocusNow now;
  now.focus = GetFocus();
  if (now.focus == kNoWindow) return now;
  now.top = internal::TopLevelOf(now.focus);
  for (WindowHandle owner = GetWindow(now.top, kGwOwner);
       owner != kNoWindow && static_cast<int>(now.owners.size()) < kDeepestOwners;
       owner = GetWindow(owner, kGwOwner)) {
    now.owners.push_back(owner);
  }
  return now;
}

// The window a posted message goes to now.
WindowHandle WindowOf(const PostedMessage& posted, const FocusNow& now) {
  // Decided when the message is looked at, not when it was posted, so keys typed ahead follow the
  // focus. Without a suitable focus the window it was posted to stands.
  switch (posted.route) {
    case internal::KeyRoute::kAsPosted:
      break;
    case internal::KeyRoute::kFocusInside:
      // Also when the focus went on to a window it owns since: keys typed
      // as a box opens are the box's.
      if (now.focus != kNoWindow && (now.top == posted.message.window ||
                                     std::find(now.owners.begin(), now.owners.end(),
                                               posted.message.window) != now.owners.end())) {
        return now.focus;
      }
      break;
    case internal::KeyRoute::kFocusAnywhere:
      if (now.focus != kNoWindow) return now.focus;
      break;
  }
  return posted.message.window;
}

enum class Taken { kNothing, kMessage, kFocusNeeded };

// A key state that came with a taken message is applied by the caller,
// outside the queue's lock. Keyboard input in the queue needs the focus:
// without `now` the answer is kFocusNeeded, and the caller asks again with
// it.
Taken TakePosted(ThreadQueue& queue, Message& message, WindowHandle filter, uint32_t first,
                 uint32_t last, bool remove, PostedMessage& keyState, const FocusNow* now) {
  std::lock_guard<std::mutex> guard(queue.lock);
  // Cleared at each look, even if the filter then passes nothing. GetMessage would otherwise find
  // the old bits in Wait and spin instead of sleeping.
  queue.changeBits = 0;
  queue.lastLookTick.store(TickCount(), std::memory_order_relaxed);
  for (auto at = queue.posted.begin(); at != queue.posted.end(); ++at) {
    WindowHandle window = at->message.window;
    if (at->route != internal::KeyRoute::kAsPosted) {
      // The messages ahead of this one did not pass the filter, so stopping here loses nothing;
      // the second call starts from the front again.
      if (now == nullptr) return Taken::kFocusNeeded;
      window = WindowOf(*at, *now);
    }
    if (!WindowPasses(window, filter) || !InRange(at->message.message, first, last)) continue;
    message = at->message;
    message.window = window;
    if (remove) {
      keyState = *at;
      queue.posted.erase(at);
    }
    return Taken::kMessage;
  }
  // Reached when no posted message passes, so those go before the quit. The filter does not apply
  // to it. Taking it clears the flag, so a nested loop that takes it has to post it again for the
  // outer one.
  if (queue.quit) {
    message = {kNoWindow, kWmQuit, static_cast<WParam>(queue.quitCode), 0, TickCount()};
    if (remove) queue.quit = false;
    return Taken::kMessage;
  }
  return Taken::kNothing;
}

bool TakePosted(ThreadQueue& queue, Message& message, WindowHandle filter, uint32_t first,
                uint32_t last, bool remove, PostedMessage& keyState) {
  const Taken taken = TakePosted(queue, message, filter, first, last, remove, keyState, nullptr);
  if (taken != Taken::kFocusNeeded) return taken == Taken::kMessage;
  const FocusNow now = ReadFocus();
  return TakePosted(queue, message, filter, first, last, remove, keyState, &now) == Taken::kMessage;
}

// Polls the loop's descriptors without waiting and runs the callbacks of the
// ready ones: input that arrived becomes messages before the queue is
// found empty.
void PollLoopNow(ThreadQueue& queue) {
  if (queue.loop.empty()) return;
  std::vector<pollfd> polled;
  for (const auto& entry : queue.loop) polled.push_back({entry.descriptor, entry.events, 0});
  if (poll(polled.data(), polled.size(), 0) > 0) RunLoopCallbacks(queue, polled, 0);
}

bool Peek(ThreadQueue& queue, Message& message, WindowHandle filter, uint32_t first, uint32_t last,
          uint32_t flags) {
  const bool remove = (flags & kPmRemove) != 0;
  // The order sets the priority: sent messages, posted ones and the quit, input from the loop's
  // descriptors, painting, and timers last.
  DeliverSentMessages(queue);
  PostedMessage keyState;
  bool found = TakePosted(queue, message, filter, first, last, remove, keyState);
  if (!found && !queue.loop.empty()) {
    PollLoopNow(queue);
    DeliverSentMessages(queue);
    found = TakePosted(queue, message, filter, first, last, remove, keyState);
  }
  // Applied as the key message is taken, so the key state matches the messages handled so far and
  // not the keys typed ahead. A virtualKey below 0 means there is no key to apply.
  if (keyState.virtualKey >= 0) SetKeyDown(keyState.virtualKey, keyState.down);
  if (!found) found = internal::FindPaintMessage(queue.threadId, message, filter, first, last);
  if (!found) found = TakeTimer(queue, message, filter, first, last, remove);
  if (found) {
    // Hooks get a pointer to the caller's message before the caller sees it, so a change they make
    // takes effect. They run for a mere look too, told apart by kPmNoRemove.
    CallHooks(queue, kWhGetMessage, kHcAction, remove ? kPmRemove : kPmNoRemove,
              reinterpret_cast<LParam>(&message));
  }
  return found;
}

// Tries to take one object of a wait: its result, or kWaitTimeout when it is
// not signalled.
uint32_t TryTake(const WaitObject& object, uint32_t index) {
  // Taking is separate from polling: another thread may take an object after its descriptor polled
  // ready, and the wait then goes on.
  switch (object.GetKind()) {
    case WaitObject::Kind::kEvent:
      return internal::SignalOf(*static_cast<Event*>(object.Get())).TryTake() ? index
                                                                              : kWaitTimeout;
    case WaitObject::Kind::kThread:
      return internal::SignalOf(*static_cast<Thread*>(object.Get())).Wait(0) ? index : kWaitTimeout;
    case WaitObject::Kind::kMutex:
      switch (static_cast<Mutex*>(object.Get())->Lock(0)) {
        case WaitResult::kAcquired:
          return index;
        case WaitResult::kAbandoned:
          // The caller holds the mutex all the same; at index 2 the answer is kWaitAbandoned0 + 2.
          return kWaitAbandoned0 + index;
        case WaitResult::kTimeout:
          return kWaitTimeout;
        case WaitResult::kFailed:
          break;
      }
      return kWaitFailed;  // the lock left its reason in the last error
  }
  return kWaitFailed;
}

// The one wait of this layer: for objects, for queue input in wakeMask (none
// when queue is null or the mask is 0), until the deadline. With
// deliverSent, messages sent to the thread are delivered meanwhile.
uint32_t Wait(ThreadQueue* queue, std::span<const WaitObject> objects, int64_t deadline,
              uint32_t wakeMask, bool inputAvailable, bool deliverSent) {
  if (wakeMask == 0) queue = nullptr;
  std::vector<pollfd> polled;
  bool anyMutex = false;
  for (const WaitObject& object : objects) {
    int descriptor = -1;
    switch (object.GetKind()) {
      case WaitObject::Kind::kEvent:
        descriptor = internal::SignalOf(*static_cast<Event*>(object.Get())).Descriptor();
        break;
      case WaitObject::Kind::kThread:
        descriptor = internal::SignalOf(*static_cast<Thread*>(object.Get())).Descriptor();
        break;
      case WaitObject::Kind::kMutex:
        anyMutex = true;
        continue;
    }
    if (descriptor < 0) return kWaitFailed;
    polled.push_back({descriptor, POLLIN, 0});
  }
  // Mutexes add no entry, so places in polled differ from the objects' indices, and results come
  // from TryTake. For an event, a mutex and a thread this is 2: the wake-up descriptor sits at 2,
  // the timer's at 3, and the loop's start at 4.
  const std::size_t objectCount = polled.size();
  int64_t retry = kMillisecond;
  for (;;) {
    if (queue != nullptr && deliverSent) DeliverSentMessages(*queue);
    // Done before the deadline is checked, so a time-out of 0 still takes a signalled object. The
    // lowest index wins, and objects go before queue input.
    for (uint32_t i = 0; i < objects.size(); ++i) {
      const uint32_t taken = TryTake(objects[i], i);
      if (taken != kWaitTimeout) return taken;
    }
    if (queue != nullptr) {
      CheckTimers(*queue, MonotonicNanoseconds());
      std::lock_guard<std::mutex> guard(queue->lock);
      // With changeBits, input that was looked at and left does not end the wait; inputAvailable
      // counts it as well. The answer for input is one past the last object's index.
      const uint32_t bits = inputAvailable ? WakeBitsLocked(*queue) : queue->changeBits;
      if ((bits & wakeMask) != 0) return static_cast<uint32_t>(objects.size());
      // A message sent after the delivery above wrote no wake-up, as sleeping was still false;
      // going round again delivers it before the thread sleeps.
      if (deliverSent && !queue->sent.empty()) continue;
      queue->sleeping = true;
    }
    int64_t left = deadline == kNever ? kNever : deadline - MonotonicNanoseconds();
    if (left <= 0) {
      if (queue != nullptr) {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->sleeping = false;
      }
      return kWaitTimeout;
    }
    if (anyMutex) {
      // The mutexes are tried again after 1, 2, 4, 8 and then 10 ms at a time.
      left = std::min(left, retry);
      retry = std::min(retry * 2, kMutexRetryLimit);
    }
    // Cuts off the queue's entries of the last round, since callbacks may have changed the
    // registrations.
    polled.resize(objectCount);
    if (queue != nullptr) {
      ArmTimerDescriptor(*queue);
      polled.push_back({queue->wakeDescriptor, POLLIN, 0});
      polled.push_back({queue->timerDescriptor, POLLIN, 0});
      for (const auto& entry : queue->loop) polled.push_back({entry.descriptor, entry.events, 0});
    }
    const int count = poll(polled.data(), polled.size(), PollMilliseconds(left));
    // Kept at once, because the calls below may change errno.
    const int pollError = errno;
    if (queue != nullptr) {
      {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->sleeping = false;
      }
      if (count > 0) {
        if (polled[objectCount].revents & POLLIN) Drain(queue->wakeDescriptor);
        if (polled[objectCount + 1].revents & POLLIN) {
          Drain(queue->timerDescriptor);
          // The descriptor has fired and is no longer armed. Forgetting the time makes
          // ArmTimerDescriptor set it anew.
          queue->armedDue = 0;
        }
        RunLoopCallbacks(*queue, polled, objectCount + 2);
      }
    }
    // A poll interrupted by a signal goes round again, with the time left worked out afresh.
    if (count < 0 && pollError != EINTR) {
      SetLastErrorFromErrno(pollError);
      return kWaitFailed;
    }
  }
}

}  // namespace

namespace internal {

// Runs when the last shared owner lets go, which may be a sender on another thread. Until then a
// wake-up cannot hit a closed or reused descriptor.
ThreadQueue::~ThreadQueue() {
  close(wakeDescriptor);
  close(timerDescriptor);
}

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
  // Made on first use and kept for the thread's life. A failure closes what was opened and sets
  // the last error, and the next call tries again.
  if (t_holder.queue) return t_holder.queue;
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    SetLastErrorFromErrno(errno);
    return nullptr;
  }
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timer < 0) {
    SetLastErrorFromErrno(errno);
    close(wake);
    return nullptr;
  }
  auto queue = std::make_shared<ThreadQueue>(CurrentThreadId(), wake, timer);
  queue->lastLookTick.store(TickCount(), std::memory_order_relaxed);
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.queues[queue->threadId] = queue;
  }
  t_holder.queue = queue;
  return queue;
}

// The bare pointer stays valid because t_holder shares ownership until the thread ends. Null when
// the queue cannot be made.
ThreadQueue* CurrentQueue() { return CurrentQueueShared().get(); }

void WakeLocked(ThreadQueue& queue) {
  // Callers hold the queue's lock. A thread that is awake looks at its queue under that lock
  // before it sleeps, so it needs no write.
  if (!queue.sleeping) return;
  const uint64_t one = 1;
  (void)!write(queue.wakeDescriptor, &one, sizeof one);
}

void ForgetWindow(ThreadQueue& queue, WindowHandle window) {
  // The timers are changed without the lock, so this has to run on the thread that owns the queue.
  std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window; });
  std::vector<std::shared_ptr<SentMessage>> released;
  std::vector<PostedMessage> keyStates;
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    // Keys given to a window that never activates are the focus's, which
    // outlives such a window (a tool tip goes while keys for it wait).
    for (PostedMessage& posted : queue.posted) {
      if (posted.message.window == window && posted.route == KeyRoute::kFocusAnywhere) {
        // Without a window the message survives the erasure below, and WindowOf later gives it to
        // the focus.
        posted.message.window = kNoWindow;
      }
    }
    // The keys of the window's dropped key messages were typed all the
    // same: their states are not lost with them.
    for (const PostedMessage& posted : queue.posted) {
      if (posted.message.window == window && posted.virtualKey >= 0) keyStates.push_back(posted);
    }
    std::erase_if(queue.posted,
                  [&](const PostedMessage& posted) { return posted.message.window == window; });
    for (auto at = queue.sent.begin(); at != queue.sent.end();) {
      if ((*at)->message.window == window) {
        released.push_back(std::move(*at));
        at = queue.sent.erase(at);
      } else {
        ++at;
      }
    }
  }
  // Both loops run after the lock is released; Reply in particular takes the sender's. The
  // released senders get 0.
  for (const PostedMessage& key : keyStates) SetKeyDown(key.virtualKey, key.down);
  for (auto& sent : released) Reply(*sent, 0);
}

bool PostKeyboardMessage(WindowHandle top, KeyRoute route, uint32_t message, WParam wParam,
                         LParam lParam, int32_t virtualKey, bool down) {
  const PostedMessage posted{{top, message, wParam, lParam, TickCount()}, virtualKey, down, route};
  const bool done = AddForWindow(top, [&](ThreadQueue& queue) {
    return PostLocked(queue, posted, kQueueErrorInvalidWindowHandle);
  });
  // The key state changes even when the message could not be queued; a lost release would
  // otherwise leave the key down.
  if (!done && virtualKey >= 0) SetKeyDown(virtualKey, down);
  return done;
}

}  // namespace internal

WaitObject::WaitObject(Event& event) : m_kind(Kind::kEvent), m_object(&event) {}
WaitObject::WaitObject(Mutex& mutex) : m_kind(Kind::kMutex), m_object(&mutex) {}
WaitObject::WaitObject(Thread& thread) : m_kind(Kind::kThread), m_object(&thread) {}

uint32_t WaitForMultipleObjects(std::span<const WaitObject> objects, uint32_t timeoutMs) {
  if (objects.empty() || objects.size() > kMaximumWaitObjects) {
    SetLastError(kErrorInvalidParameter);
    return kWaitFailed;
  }
  // Without a queue, messages neither end this wait nor are delivered during it, so a thread with
  // windows keeps its senders waiting.
  return Wait(nullptr, objects, DeadlineAfter(timeoutMs), 0, false, false);
}

uint32_t MsgWaitForMultipleObjectsEx(std::span<const WaitObject> objects, uint32_t timeoutMs,
                                     uint32_t wakeMask, uint32_t flags) {
  // An empty list is allowed here, to wait for input alone.
  if (objects.size() > kMaximumWaitObjects || (flags & kMwmoWaitAll) != 0) {
    SetLastError(kErrorInvalidParameter);
    return kWaitFailed;
  }
  ThreadQueue* queue = nullptr;
  if (wakeMask != 0) {
    queue = internal::CurrentQueue();
    if (queue == nullptr) return kWaitFailed;
  }
  // Sent messages are not delivered during this wait. They end it if the mask has kQsSendMessage,
  // and run at the caller's next look at the queue.
  return Wait(queue, objects, DeadlineAfter(timeoutMs), wakeMask,
              (flags & kMwmoInputAvailable) != 0, false);
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  const Message posted{window, message, wParam, lParam, TickCount()};
  // Without a window the message joins the calling thread's own queue, and DispatchMessage later
  // ignores it.
  if (window == kNoWindow) {
    ThreadQueue* queue = internal::CurrentQueue();
    return queue != nullptr && Post(*queue, posted, kErrorInvalidThreadId);
  }
  return AddForWindow(window, [&](ThreadQueue& queue) {
    return PostLocked(queue, PostedMessage{posted}, kQueueErrorInvalidWindowHandle);
  });
}

bool PostThreadMessage(uint32_t threadId, uint32_t message, WParam wParam, LParam lParam) {
  std::shared_ptr<ThreadQueue> queue = QueueOfThread(threadId);
  if (!queue) {
    SetLastError(kErrorInvalidThreadId);
    return false;
  }
  return Post(*queue, {kNoWindow, message, wParam, lParam, TickCount()}, kErrorInvalidThreadId);
}

void PostQuitMessage(int32_t exitCode) {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return;
  std::lock_guard<std::mutex> guard(queue->lock);
  // A flag and not a queue entry, so a second call before it is taken replaces the code. No
  // wake-up is needed: the queue's own thread is running this call.
  queue->quit = true;
  queue->quitCode = exitCode;
  queue->changeBits |= kQsPostMessage | kQsAllPostMessage;
}

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  LResult result = 0;
  // A failed send answers 0 as well, so the return value alone cannot tell failure from an answer
  // of 0.
  Send(window, message, wParam, lParam, kSmtoNormal, kInfinite, true, result);
  return result;
}

bool SendMessageTimeout(WindowHandle window, uint32_t message, WParam wParam, LParam lParam,
                        uint32_t flags, uint32_t timeoutMs, LResult* result) {
  LResult answer = 0;
  const bool done = Send(window, message, wParam, lParam, flags, timeoutMs, true, answer);
  // Written on failure too, as 0.
  if (result != nullptr) *result = answer;
  return done;
}

bool SendNotifyMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  LResult ignored = 0;
  // For a window of the calling thread the procedure still runs before this returns; for another
  // thread's window the message is just queued.
  return Send(window, message, wParam, lParam, kSmtoNormal, kInfinite, false, ignored);
}

bool ReplyMessage(LResult result) {
  ThreadQueue* queue = ExistingQueue();
  if (queue == nullptr || queue->receiving.empty()) return false;
  SentMessage& sent = *queue->receiving.back();
  if (!sent.sender) return false;
  {
    std::lock_guard<std::mutex> guard(sent.sender->lock);
    // A second reply is refused. The lock is released before Reply, which takes it again.
    if (sent.replied) return false;
  }
  Reply(sent, result);
  return true;
}

bool InSendMessage() {
  ThreadQueue* queue = ExistingQueue();
  return queue != nullptr && !queue->receiving.empty();
}

bool PeekMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last,
                 uint32_t flags) {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return false;
  if (!ValidFilter(window)) {
    SetLastError(kQueueErrorInvalidWindowHandle);
    return false;
  }
  if (!Peek(*queue, message, window, first, last, flags)) return false;
  // A look without removal leaves GetMessageTime as it was.
  if ((flags & kPmRemove) != 0) t_messageTime = message.time;
  return true;
}

int32_t GetMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last) {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return -1;
  if (!ValidFilter(window)) {
    SetLastError(kQueueErrorInvalidWindowHandle);
    return -1;
  }
  for (;;) {
    if (Peek(*queue, message, window, first, last, kPmRemove)) {
      t_messageTime = message.time;
      return message.message == kWmQuit ? 0 : 1;
    }
    // Peek has just cleared changeBits, so new input ends the wait. Peek then runs again, as what
    // came may not pass the filter.
    if (Wait(queue, {}, kNever, kQsAllInput, false, true) == kWaitFailed) return -1;
  }
}

uint32_t GetMessageTime() { return t_messageTime; }

LResult DispatchMessage(const Message& message) {
  if (message.message == kWmTimer && message.lParam != 0) {
    // Only a procedure of a timer that still exists is called, so that a
    // made-up message cannot call an arbitrary address.
    ThreadQueue* queue = ExistingQueue();
    const auto procedure = reinterpret_cast<TimerProcedure>(message.lParam);
    const bool known =
        queue != nullptr &&
        std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
          return timer.window == message.window && timer.id == message.wParam &&
                 timer.procedure == procedure;
        });
    // A timer message that matches no timer goes on to the window's procedure like an ordinary
    // message.
    if (known) {
      procedure(message.window, kWmTimer, message.wParam, TickCount());
      return 0;
    }
  }
  if (message.window == kNoWindow) return 0;
  const uint32_t owner = GetWindowThreadProcessId(message.window, nullptr);
  if (owner == 0) return 0;
  if (owner != CurrentThreadId()) {
    SetLastError(kErrorWindowOfOtherThread);
    return 0;
  }
  return internal::CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

bool WaitMessage() {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return false;
  // Leaving out kQsSendMessage keeps sent messages from ending the wait; they are delivered while
  // it lasts.
  return Wait(queue, {}, kNever, kQsAllInput & ~kQsSendMessage, false, true) != kWaitFailed;
}

uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs, TimerProcedure procedure) {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return 0;
  if (window != kNoWindow) {
    const uint32_t owner = GetWindowThreadProcessId(window, nullptr);
    if (owner == 0) return 0;
    if (owner != queue->threadId) {
      SetLastError(kErrorAccessDenied);
      return 0;
    }
  }
  // An elapse of 1 ms becomes 10 ms.
  const int64_t interval =
      int64_t{std::clamp(elapseMs, kMinimumTimerMs, kMaximumTimerMs)} * kMillisecond;
  auto found = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& timer) {
    // Setting a known timer restarts it with the new period and drops an expiry not yet taken. Id
    // 0 without a window matches no timer and makes a new one.
    return timer.window == window && timer.id == id && (window != kNoWindow || id != 0);
  });
  if (found == queue->timers.end()) {
    if (window == kNoWindow) {
      // Thread timers get ids of their own, unique in the process.
      static std::atomic<uintptr_t> nextId{1};
      do {
        id = nextId.fetch_add(1, std::memory_order_relaxed);
      } while (id == 0 || std::any_of(queue->timers.begin(), queue->timers.end(),
                                      [&](const Timer& timer) { return timer.id == id; }));
    }
    queue->timers.push_back({window, id, procedure, 0, 0, 0, false});
    // push_back may have moved the timers, so the iterator is taken anew.
    found = queue->timers.end() - 1;
  }
  found->procedure = procedure;
  found->interval = interval;
  found->due = MonotonicNanoseconds() + interval;
  found->ready = false;
  if (window == kNoWindow) return id;
  // A window's timer may have the id 0, but 0 as a result means failure, so 1 is returned.
  // KillTimer still expects the 0.
  return id != 0 ? id : 1;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  ThreadQueue* queue = ExistingQueue();
  const std::size_t removed =
      queue == nullptr ? 0 : std::erase_if(queue->timers, [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
      });
  if (removed == 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  return true;
}

uint32_t RegisterWindowMessage(std::u16string_view name) {
  const uint16_t atom = internal::AddSessionAtom(name);
  return atom;
}

HookHandle SetWindowsHookEx(int32_t kind, HookProcedure procedure, intptr_t /*instance*/,
                            uint32_t threadId) {
  if (kind != kWhGetMessage && kind != kWhCallWndProc) {
    SetLastError(kErrorInvalidHookFilter);
    return HookHandle{};
  }
  if (procedure == nullptr || threadId == 0) {
    SetLastError(kErrorInvalidParameter);
    return HookHandle{};
  }
  std::shared_ptr<ThreadQueue> queue =
      threadId == CurrentThreadId() ? internal::CurrentQueueShared() : QueueOfThread(threadId);
  if (!queue) {
    // For the calling thread the reason was already set when its queue could not be made.
    if (threadId != CurrentThreadId()) SetLastError(kErrorInvalidThreadId);
    return HookHandle{};
  }
  auto hook = std::make_shared<HookRecord>();
  hook->kind = kind;
  hook->procedure = procedure;
  hook->queue = queue;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    hook->id = registry.nextHook++;
    registry.hooks.emplace(hook->id, hook);
  }
  std::lock_guard<std::mutex> guard(queue->lock);
  if (!queue->alive) {
    SetLastError(kErrorInvalidThreadId);
    return HookHandle{};
  }
  // The newest hook goes to the front and is called first; it reaches the older ones through
  // CallNextHookEx.
  queue->hooks.insert(queue->hooks.begin(), hook);
  queue->hookCount.fetch_add(1, std::memory_order_release);
  return HookHandle{hook->id};
}

bool UnhookWindowsHookEx(HookHandle hook) {
  std::shared_ptr<HookRecord> record;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.hooks.find(static_cast<uintptr_t>(hook));
    if (found == registry.hooks.end()) {
      SetLastError(kErrorInvalidHookHandle);
      return false;
    }
    record = std::move(found->second);
    registry.hooks.erase(found);
  }
  // Set before the queue is touched, so that chains already copied skip the hook. The queue is
  // held weakly and may be gone by now.
  record->removed = true;
  if (std::shared_ptr<ThreadQueue> queue = record->queue.lock()) {
    std::lock_guard<std::mutex> guard(queue->lock);
    // The end of the thread may have emptied the list already; the count drops only for a hook
    // that was still in it.
    if (std::erase(queue->hooks, record) != 0) {
      queue->hookCount.fetch_sub(1, std::memory_order_release);
    }
  }
  return true;
}

LResult CallNextHookEx(HookHandle /*hook*/, int32_t code, WParam wParam, LParam lParam) {
  ThreadQueue* queue = ExistingQueue();
  // The handle is not needed, as the top hook frame knows the place in the chain.
  return queue != nullptr ? CallNextInTopFrame(*queue, code, wParam, lParam) : 0;
}

bool AddLoopDescriptor(int descriptor, short events, LoopCallback callback) {
  ThreadQueue* queue = internal::CurrentQueue();
  if (queue == nullptr) return false;
  if (descriptor < 0 || !callback) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  auto shared = std::make_shared<LoopCallback>(std::move(callback));
  for (auto& entry : queue->loop) {
    if (entry.descriptor == descriptor) {
      entry.events = events;
      // A new callback object, so RunLoopCallbacks notices the change and skips the old one in a
      // round it has already collected.
      entry.callback = std::move(shared);
      return true;
    }
  }
  queue->loop.push_back({descriptor, events, std::move(shared)});
  return true;
}

bool RemoveLoopDescriptor(int descriptor) {
  ThreadQueue* queue = ExistingQueue();
  if (queue == nullptr || std::erase_if(queue->loop, [&](const auto& entry) {
                            return entry.descriptor == descriptor;
                          }) == 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  return true;
}

}  // namespace platform
