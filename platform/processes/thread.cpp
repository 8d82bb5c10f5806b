#include "platform/processes/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/internal/signal.h"
#include "platform/processes/sync.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

struct Thread::State {
  std::function<uint32_t()> body;
  ThreadPriority priority;
  std::atomic<bool> running{true};
  std::atomic<uint32_t> id{0};
  std::atomic<uint32_t> exitCode{Thread::kStillActive};
  internal::Signal ended{false};
};

namespace {

// Windows moves the lowest and highest thread priorities two steps from
// normal; nice values are a step finer, so the same distance is kept.
constexpr int kNiceStep = 5;

void ApplyPriority(ThreadPriority priority) {
  if (priority == ThreadPriority::kNormal) return;
  const pid_t self = gettid();
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(self));
  if (nice == -1 && errno != 0) return;
  const int wanted = priority == ThreadPriority::kLowest ? nice + kNiceStep : nice - kNiceStep;
  setpriority(PRIO_PROCESS, static_cast<id_t>(self), wanted);
}

// Marks the end of the thread. It is the thread's first thread-local object,
// so it is destroyed last, after the thread's message queue has destroyed
// its windows.
struct EndNotice {
  std::shared_ptr<Thread::State> state;
  ~EndNotice() {
    if (!state) return;
    state->running.store(false, std::memory_order_release);
    state->ended.Set();
  }
};

void* ThreadEntry(void* parameter) {
  // The thread holds its own reference: the Thread object may go first.
  std::shared_ptr<Thread::State> state;
  {
    std::unique_ptr<std::shared_ptr<Thread::State>> handed(
        static_cast<std::shared_ptr<Thread::State>*>(parameter));
    state = std::move(*handed);
  }
  thread_local EndNotice notice;
  notice.state = state;
  state->id.store(CurrentThreadId(), std::memory_order_release);
  state->id.notify_all();
  ApplyPriority(state->priority);
  state->exitCode.store(state->body(), std::memory_order_release);
  return nullptr;
}

}  // namespace

Thread::Thread(std::shared_ptr<State> state) : m_state(std::move(state)) {}

Thread::~Thread() = default;

std::unique_ptr<Thread> Thread::Start(std::function<uint32_t()> body, ThreadPriority priority,
                                      uint32_t& error) {
  auto state = std::make_shared<State>();
  state->body = std::move(body);
  state->priority = priority;
  auto handed = std::make_unique<std::shared_ptr<State>>(state);

  pthread_attr_t attributes;
  int rc = pthread_attr_init(&attributes);
  if (rc == 0) {
    rc = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t id;
    if (rc == 0) rc = pthread_create(&id, &attributes, ThreadEntry, handed.get());
    pthread_attr_destroy(&attributes);
  }
  if (rc != 0) {
    error = SetLastErrorFromErrno(rc);
    return nullptr;
  }
  handed.release();  // now owned by the new thread
  error = 0;
  return std::unique_ptr<Thread>(new Thread(std::move(state)));
}

bool Thread::IsRunning() const { return m_state->running.load(std::memory_order_acquire); }

uint32_t Thread::Id() const {
  m_state->id.wait(0, std::memory_order_acquire);
  return m_state->id.load(std::memory_order_acquire);
}

bool Thread::Join(uint32_t timeoutMs) { return m_state->ended.Wait(timeoutMs); }

uint32_t Thread::ExitCode() const {
  if (IsRunning()) return kStillActive;
  return m_state->exitCode.load(std::memory_order_acquire);
}

namespace internal {

Signal& SignalOf(Thread& thread) { return thread.m_state->ended; }

}  // namespace internal

namespace {

thread_local uint32_t t_threadId = 0;

// The child of a fork runs on a thread of its own, whose id differs from the
// one its parent's thread may have cached.
void ForgetThreadIdInChild() { t_threadId = 0; }

[[maybe_unused]] const int kForgetRegistered =
    pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);

}  // namespace

uint32_t CurrentThreadId() {
  if (t_threadId == 0) t_threadId = static_cast<uint32_t>(gettid());
  return t_threadId;
}

void Sleep(uint32_t milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == kInfinite) {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
