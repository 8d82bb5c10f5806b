#include "platform/windows/messagequeue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "childprocess/childprogram.h"
#include "platform/processes/sync.h"
#include "platform/processes/thread.h"
#include "platform/system/clock.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "testenvironment/temporaryfolder.h"
#include "windowrecorder.h"

namespace {

using platform::kNoWindow;
using platform::LParam;
using platform::LResult;
using platform::Message;
using platform::WindowHandle;
using platform::WParam;
using testing::ElementsAre;
using windowrecorder::Recorder;

constexpr uint32_t kUser = platform::kWmUser;

void RunLoop();

// A thread with a message loop: it creates a window of the recording class,
// then runs body (by default GetMessage and DispatchMessage until WM_QUIT).
class LoopThread {
 public:
  explicit LoopThread(const std::string& label, std::function<void(WindowHandle)> body = nullptr) {
    uint32_t error = 0;
    m_thread = platform::Thread::Start(
        [this, label, body]() -> uint32_t {
          m_window = Recorder::Get().Create(label);
          m_ready.Set();
          if (body) {
            body(m_window);
          } else {
            RunLoop();
          }
          return 0;
        },
        platform::ThreadPriority::kNormal, error);
    m_ready.Wait(platform::kInfinite);
  }
  ~LoopThread() { Stop(); }

  WindowHandle Window() const { return m_window; }
  uint32_t Id() const { return m_thread->Id(); }
  platform::Thread& Thread() { return *m_thread; }
  void Stop() {
    platform::PostThreadMessage(m_thread->Id(), platform::kWmQuit, 0, 0);
    m_thread->Join(platform::kInfinite);
  }

 private:
  std::unique_ptr<platform::Thread> m_thread;
  platform::Event m_ready{true};
  WindowHandle m_window = kNoWindow;
};

class MessageQueue : public testing::Test {
 protected:
  void SetUp() override {
    recorder.Reset();
    // Start from an empty queue: no leftovers of an earlier test.
    Message message;
    while (platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove)) {
    }
  }
  void TearDown() override { recorder.Reset(); }

  Recorder& recorder = Recorder::Get();
};

// Waits until queue input of the kinds in mask is there.
void WaitForInput(uint32_t mask) {
  EXPECT_EQ(platform::MsgWaitForMultipleObjectsEx({}, platform::kInfinite, mask,
                                                  platform::kMwmoInputAvailable),
            0u);
}

// GetMessage and DispatchMessage until WM_QUIT.
void RunLoop() {
  Message message;
  while (platform::GetMessage(message, kNoWindow, 0, 0) > 0) platform::DispatchMessage(message);
}

std::vector<std::string> TakeAll(WindowHandle filter = kNoWindow, uint32_t first = 0,
                                 uint32_t last = 0) {
  std::vector<std::string> taken;
  Message message;
  while (platform::PeekMessage(message, filter, first, last, platform::kPmRemove)) {
    taken.push_back(Recorder::Name(message.message) + "/" + std::to_string(message.wParam));
    platform::DispatchMessage(message);
  }
  return taken;
}

TEST_F(MessageQueue, RetrievalTakesSentThenPostedThenQuitThenTimer) {
  const WindowHandle window = recorder.Create("w");
  // Killed as soon as it is dispatched, so that no second period shows.
  recorder.SetReaction(
      [](WindowHandle self, uint32_t message, WParam id, LParam) -> std::optional<LResult> {
        if (message == platform::kWmTimer) platform::KillTimer(self, id);
        return std::nullopt;
      });
  ASSERT_NE(platform::SetTimer(window, 9, 10, nullptr), 0u);
  WaitForInput(platform::kQsTimer);
  platform::PostMessage(window, kUser + 1, 1, 0);
  platform::PostMessage(kNoWindow, kUser + 2, 2, 0);
  platform::PostQuitMessage(3);
  std::thread sender([&] { platform::SendMessage(window, kUser + 3, 0, 0); });
  WaitForInput(platform::kQsSendMessage);
  recorder.Take();

  EXPECT_THAT(TakeAll(), ElementsAre("USER+1/1", "USER+2/2", "0x0012/3", "TIMER/9"));
  sender.join();
  // The sent message was handled first, before the posted one came back.
  EXPECT_THAT(recorder.Take(), ElementsAre("w:USER+3", "w:USER+1", "w:TIMER"));
  platform::DestroyWindow(window);
}

TEST_F(MessageQueue, TheMessageTimeIsThatOfTheLastMessageTakenNotOfOneSent) {
  const WindowHandle window = recorder.Create("w");
  uint32_t timeWhenSent = 0;
  recorder.SetReaction(
      [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kUser + 2) timeWhenSent = platform::GetMessageTime();
        return std::nullopt;
      });
  platform::PostMessage(window, kUser + 1, 1, 0);
  Message posted;
  ASSERT_TRUE(platform::PeekMessage(posted, window, 0, 0, platform::kPmNoRemove));
  // The clock moves on past the posting, so that a time read when the
  // message is handled would differ from the message's own.
  while (platform::TickCount() - posted.time < 2) {
  }
  Message taken;
  ASSERT_EQ(platform::GetMessage(taken, window, 0, 0), 1);
  EXPECT_EQ(platform::GetMessageTime(), posted.time);
  platform::SendMessage(window, kUser + 2, 0, 0);
  EXPECT_EQ(timeWhenSent, posted.time);
  platform::DestroyWindow(window);
}

TEST_F(MessageQueue, FiltersSelectByWindowAndRange) {
  const WindowHandle a = recorder.Create("a");
  const WindowHandle b = recorder.Create("b");
  platform::PostMessage(a, kUser + 1, 0, 0);
  platform::PostMessage(b, kUser + 2, 0, 0);
  platform::PostMessage(kNoWindow, kUser + 3, 0, 0);
  platform::PostMessage(a, kUser + 4, 0, 0);
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message, b, 0, 0, platform::kPmNoRemove));
  EXPECT_EQ(message.message, kUser + 2);
  EXPECT_THAT(TakeAll(platform::kThreadMessagesOnly), ElementsAre("USER+3/0"));
  EXPECT_THAT(TakeAll(a, kUser + 4, kUser + 9), ElementsAre("USER+4/0"));
  // A reversed range takes what lies outside it.
  EXPECT_THAT(TakeAll(kNoWindow, kUser + 2, kUser + 1), ElementsAre("USER+1/0", "USER+2/0"));

  platform::DestroyWindow(b);
  EXPECT_FALSE(platform::PeekMessage(message, b, 0, 0, platform::kPmRemove));
  EXPECT_EQ(platform::GetLastError(), 1400u);
  EXPECT_EQ(platform::GetMessage(message, b, 0, 0), -1);
  platform::DestroyWindow(a);
}

TEST_F(MessageQueue, QuitComesOnceWithTheLastCodeAndIgnoresFilters) {
  platform::PostQuitMessage(1);
  platform::PostQuitMessage(4);
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message, platform::kThreadMessagesOnly, kUser, kUser,
                                    platform::kPmNoRemove));
  EXPECT_EQ(message.message, platform::kWmQuit);
  EXPECT_EQ(platform::GetMessage(message, kNoWindow, 0, 0), 0);
  EXPECT_EQ(message.wParam, 4u);
  EXPECT_FALSE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove));
}

TEST_F(MessageQueue, DestroyingAWindowDropsItsPostedMessagesAndTimers) {
  const WindowHandle window = recorder.Create("w");
  platform::PostMessage(window, kUser, 0, 0);
  platform::SetTimer(window, 1, 10, nullptr);
  WaitForInput(platform::kQsTimer);
  platform::DestroyWindow(window);
  EXPECT_THAT(TakeAll(), ElementsAre());
}

TEST_F(MessageQueue, PostingFailsForAThreadWithoutQueueAndAFullQueue) {
  uint32_t error = 0;
  platform::Event finish(true);
  auto quiet = platform::Thread::Start(
      [&]() -> uint32_t {
        finish.Wait(platform::kInfinite);
        return 0;
      },
      platform::ThreadPriority::kNormal, error);
  EXPECT_FALSE(platform::PostThreadMessage(quiet->Id(), kUser, 0, 0));
  EXPECT_EQ(platform::GetLastError(), 1444u);
  finish.Set();
  quiet->Join(platform::kInfinite);

  int posted = 0;
  while (platform::PostMessage(kNoWindow, kUser, 0, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(platform::GetLastError(), 1816u);
  EXPECT_EQ(TakeAll().size(), 10000u);
}

TEST_F(MessageQueue, TwoThreadsSendingToEachOtherAtOnceBothGetTheirAnswers) {
  // Each side's procedure answers USER+0 with a value of its own, and first
  // sends USER+1 back to the other side, which is itself waiting in a send:
  // each must deliver the other's messages while it waits.
  platform::Event go(true);
  platform::Event doneA(true);
  platform::Event doneB(true);
  std::atomic<LResult> answerToA{0};
  std::atomic<LResult> answerToB{0};
  WindowHandle windowA = kNoWindow;
  WindowHandle windowB = kNoWindow;
  recorder.SetReaction(
      [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kUser + 1) return 1;
        if (message != kUser) return std::nullopt;
        const WindowHandle other = window == windowA ? windowB : windowA;
        if (platform::SendMessage(other, kUser + 1, 0, 0) != 1) return -1;
        return window == windowA ? 100 : 200;
      });
  auto side = [&](WindowHandle& target, std::atomic<LResult>& answer, platform::Event& done) {
    return [&](WindowHandle) {
      go.Wait(platform::kInfinite);
      answer = platform::SendMessage(target, kUser, 0, 0);
      done.Set();
      RunLoop();
    };
  };
  LoopThread a("A", side(windowB, answerToA, doneA));
  LoopThread b("B", side(windowA, answerToB, doneB));
  windowA = a.Window();
  windowB = b.Window();
  go.Set();
  doneA.Wait(platform::kInfinite);
  doneB.Wait(platform::kInfinite);
  EXPECT_EQ(answerToA, 200);
  EXPECT_EQ(answerToB, 100);
}

TEST_F(MessageQueue, ASentMessageMayRunANestedLoopAndAQuitThereEndsTheOuterLoop) {
  // The owner's procedure, handling a message sent from another thread,
  // runs a nested loop; the nested loop meets WM_QUIT, posts it again and
  // returns, so the outer loop ends too.
  std::vector<std::string> trail;
  LResult sentAnswer = -1;
  int outerExit = -1;
  const WindowHandle window = recorder.Create("w");
  recorder.SetReaction(
      [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kUser + 1) {
          trail.push_back(platform::InSendMessage() ? "nested loop, sent from another thread"
                                                    : "nested loop");
          Message inner;
          while (platform::GetMessage(inner, kNoWindow, 0, 0) > 0) {
            trail.push_back("inner " + Recorder::Name(inner.message));
            platform::DispatchMessage(inner);
          }
          trail.push_back("inner quit " + std::to_string(inner.wParam));
          platform::PostQuitMessage(static_cast<int32_t>(inner.wParam));
          return 11;
        }
        if (message == kUser + 2) platform::PostQuitMessage(6);
        return std::nullopt;
      });
  platform::PostMessage(window, kUser + 2, 0, 0);
  std::thread sender([&] { sentAnswer = platform::SendMessage(window, kUser + 1, 0, 0); });
  WaitForInput(platform::kQsSendMessage);
  Message outer;
  while (platform::GetMessage(outer, kNoWindow, 0, 0) > 0) platform::DispatchMessage(outer);
  outerExit = static_cast<int>(outer.wParam);
  sender.join();
  EXPECT_THAT(trail,
              ElementsAre("nested loop, sent from another thread", "inner USER+2", "inner quit 6"));
  EXPECT_EQ(sentAnswer, 11);
  EXPECT_EQ(outerExit, 6);
  EXPECT_FALSE(platform::InSendMessage());
  platform::DestroyWindow(window);
}

TEST_F(MessageQueue, ANotifyingSenderDoesNotWaitAndWaitMessageWakesForWhatArrives) {
  // The owner does not look at its queue until told to: a notifying send
  // returns at once all the same, and its message is handled before one
  // sent after it.
  platform::Event proceed(true);
  LoopThread owner("o", [&](WindowHandle) {
    proceed.Wait(platform::kInfinite);
    RunLoop();
  });
  recorder.Take();
  EXPECT_TRUE(platform::SendNotifyMessage(owner.Window(), kUser, 0, 0));
  proceed.Set();
  platform::SendMessage(owner.Window(), kUser + 1, 0, 0);
  EXPECT_THAT(recorder.Take(), ElementsAre("o:USER+0", "o:USER+1"));

  // WaitMessage returns for a message that another thread posts.
  const uint32_t self = platform::CurrentThreadId();
  std::thread poster([&] { platform::PostThreadMessage(self, kUser + 2, 0, 0); });
  EXPECT_TRUE(platform::WaitMessage());
  poster.join();
  EXPECT_THAT(TakeAll(), ElementsAre("USER+2/0"));
}

TEST_F(MessageQueue, ReplyMessageReleasesTheSenderEarly) {
  std::atomic<LResult> answer{0};
  platform::Event replied(true);
  platform::Event proceed(true);
  LoopThread owner("o");
  recorder.SetReaction(
      [&](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message != kUser) return std::nullopt;
        EXPECT_TRUE(platform::ReplyMessage(7));
        EXPECT_FALSE(platform::ReplyMessage(8));
        replied.Set();
        proceed.Wait(platform::kInfinite);
        return 9;
      });
  // The handler is still held until the sender has its answer, so an answer
  // of 7 shows the reply released the sender early. The handler may not have
  // reached replied.Set() yet when the sender runs on.
  answer = platform::SendMessage(owner.Window(), kUser, 0, 0);
  EXPECT_TRUE(replied.Wait(platform::kInfinite));
  proceed.Set();
  EXPECT_EQ(answer, 7);
  EXPECT_FALSE(platform::ReplyMessage(1));
}

TEST_F(MessageQueue, ASendToAThreadThatDoesNotLookTimesOutAndIsWithdrawn) {
  platform::Event timedOut(true);
  LoopThread owner("o", [&](WindowHandle) {
    timedOut.Wait(platform::kInfinite);
    RunLoop();
  });
  recorder.Take();
  LResult answer = 5;
  EXPECT_FALSE(platform::SendMessageTimeout(owner.Window(), kUser, 0, 0, platform::kSmtoNormal, 20,
                                            &answer));
  EXPECT_EQ(platform::GetLastError(), 1460u);
  EXPECT_EQ(answer, 0);
  timedOut.Set();
  // A message sent after it arrives; the withdrawn one never does.
  EXPECT_EQ(platform::SendMessage(owner.Window(), kUser + 1, 0, 0), 0);
  EXPECT_THAT(recorder.Take(), ElementsAre("o:USER+1"));
}

TEST_F(MessageQueue, AWaitingSenderIsReleasedWhenTheWindowOrItsThreadGoes) {
  for (bool destroyFirst : {true, false}) {
    SCOPED_TRACE(destroyFirst ? "window destroyed" : "thread ended");
    recorder.Reset();
    // The owner sees the message pending and never handles it: it destroys
    // the window, or just ends, which destroys it as well.
    LoopThread owner("o", [&](WindowHandle window) {
      WaitForInput(platform::kQsSendMessage);
      if (destroyFirst) platform::DestroyWindow(window);
    });
    recorder.SetReaction(
        [](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
          if (message == kUser) return 3;
          return std::nullopt;
        });
    EXPECT_EQ(platform::SendMessage(owner.Window(), kUser, 0, 0), 0);
    owner.Thread().Join(platform::kInfinite);
    EXPECT_THAT(recorder.Take(), testing::Not(testing::Contains("o:USER+0")));
  }
}

TEST_F(MessageQueue, WhatOtherThreadsPostOrSendAsAWindowIsDestroyedGoesWithIt) {
  // One thread posts to the window and another sends to it for as long as
  // it lives. A message that joined the queue as the window went must go
  // with it: none is left behind for the window's handle, and no sender
  // waits for this thread to look at its queue again. The race is narrow,
  // so it is run many times.
  constexpr uint32_t kFailureGuardMs = 10000;  // a passing round never waits this long
  recorder.SetReaction(
      [](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kUser + 1) return 1;
        return std::nullopt;
      });
  int leftBehind = 0;
  int sendersKeptWaiting = 0;
  for (int round = 0; round < 100 && sendersKeptWaiting == 0; ++round) {
    const WindowHandle window = recorder.Create("w");
    std::atomic<int> started{0};
    std::thread poster([&] {
      if (platform::PostMessage(window, kUser, 0, 0)) ++started;
      while (platform::PostMessage(window, kUser, 0, 0)) {
      }
    });
    uint32_t error = 0;
    auto sender = platform::Thread::Start(
        [&]() -> uint32_t {
          if (platform::SendMessage(window, kUser + 1, 0, 0) == 1) ++started;
          while (platform::SendMessage(window, kUser + 1, 0, 0) == 1) {
          }
          return 0;
        },
        platform::ThreadPriority::kNormal, error);
    ASSERT_TRUE(sender);
    Message message;
    while (started < 2) platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove);
    platform::DestroyWindow(window);
    poster.join();
    if (!sender->Join(kFailureGuardMs)) ++sendersKeptWaiting;
    while (!sender->Join(0)) platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove);
    while (platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove)) {
      if (message.window == window) ++leftBehind;
    }
    recorder.Take();
  }
  EXPECT_EQ(leftBehind, 0);
  EXPECT_EQ(sendersKeptWaiting, 0);
}

// Timers.

TEST_F(MessageQueue, TimersFireInOrderOfExpiryNeverEarly) {
  const WindowHandle window = recorder.Create("w");
  constexpr int64_t ms = 1000000;
  // Each timer is set before one that expires sooner. The expiries keep the
  // order of the intervals as long as the three calls take less than 20 ms,
  // the least gap between the intervals; a thread descheduled for longer
  // (a loaded machine) sets them again, which replaces them.
  int64_t start = 0;
  do {
    start = platform::MonotonicNanoseconds();
    platform::SetTimer(window, 3, 60, nullptr);
    platform::SetTimer(window, 2, 30, nullptr);
    platform::SetTimer(window, 1, 1, nullptr);  // 1 ms becomes the 10 ms minimum
  } while (platform::MonotonicNanoseconds() - start >= 20 * ms);
  std::vector<std::pair<uintptr_t, int64_t>> fired;
  Message message;
  while (fired.size() < 3 && platform::GetMessage(message, kNoWindow, 0, 0) > 0) {
    if (message.message != platform::kWmTimer) continue;
    fired.emplace_back(message.wParam, platform::MonotonicNanoseconds() - start);
    platform::KillTimer(window, message.wParam);
  }
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].first, 1u);
  EXPECT_GE(fired[0].second, 10 * ms);
  EXPECT_EQ(fired[1].first, 2u);
  EXPECT_GE(fired[1].second, 30 * ms);
  EXPECT_EQ(fired[2].first, 3u);
  EXPECT_GE(fired[2].second, 60 * ms);
  platform::DestroyWindow(window);
}

TEST_F(MessageQueue, ABusyLoopGetsOneTimerMessageForManyPeriods) {
  // Busy for four and a half periods without looking at the queue: one
  // WM_TIMER waits, and the next comes at the first period boundary after
  // it, not at once as a backlog of the missed periods would. Both bounds
  // hold however late the thread runs.
  const WindowHandle window = recorder.Create("w");
  constexpr int64_t kPeriod = 100 * 1000000;
  const int64_t start = platform::MonotonicNanoseconds();
  platform::SetTimer(window, 1, kPeriod / 1000000, nullptr);
  const int64_t until = platform::MonotonicNanoseconds() + 9 * kPeriod / 2;
  while (platform::MonotonicNanoseconds() < until) {
  }
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.message, platform::kWmTimer);
  ASSERT_EQ(platform::GetMessage(message, kNoWindow, 0, 0), 1);
  EXPECT_EQ(message.message, platform::kWmTimer);
  EXPECT_GE(platform::MonotonicNanoseconds() - start, 5 * kPeriod);
  platform::DestroyWindow(window);
}

std::vector<uintptr_t> g_timerCalls;

void RecordTimer(WindowHandle window, uint32_t message, uintptr_t id, uint32_t) {
  if (window == kNoWindow && message == platform::kWmTimer) g_timerCalls.push_back(id);
}

TEST_F(MessageQueue, AThreadTimerCallsItsProcedureAndAKilledOneNeverComes) {
  g_timerCalls.clear();
  const uintptr_t id = platform::SetTimer(kNoWindow, 0, 10, RecordTimer);
  ASSERT_NE(id, 0u);
  const uintptr_t other = platform::SetTimer(kNoWindow, 0, 10, RecordTimer);
  EXPECT_NE(other, id);
  platform::KillTimer(kNoWindow, other);
  Message message;
  ASSERT_EQ(platform::GetMessage(message, kNoWindow, 0, 0), 1);
  EXPECT_EQ(message.window, kNoWindow);
  EXPECT_EQ(message.message, platform::kWmTimer);
  platform::DispatchMessage(message);
  EXPECT_THAT(g_timerCalls, ElementsAre(id));

  WaitForInput(platform::kQsTimer);
  EXPECT_TRUE(platform::KillTimer(kNoWindow, id));
  EXPECT_FALSE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_FALSE(platform::KillTimer(kNoWindow, id));
}

// Hooks.

std::vector<std::string> g_hookTrail;
platform::HookHandle g_secondHook{};

LResult FirstHook(int32_t code, WParam wParam, LParam lParam) {
  auto* message = reinterpret_cast<Message*>(lParam);
  g_hookTrail.push_back("first " + Recorder::Name(message->message) +
                        (wParam == platform::kPmRemove ? " remove" : " look"));
  message->wParam = 99;  // a get-message hook may change the message
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

LResult SecondHook(int32_t code, WParam wParam, LParam lParam) {
  g_hookTrail.push_back("second");
  // Removed while the chain runs: not called again.
  platform::UnhookWindowsHookEx(g_secondHook);
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

LResult CallWindowProcedureHook(int32_t code, WParam wParam, LParam lParam) {
  const auto* data = reinterpret_cast<const platform::CallWindowProcedureData*>(lParam);
  g_hookTrail.push_back("call " + Recorder::Name(data->message) +
                        (wParam != 0 ? " from this thread" : " from another thread"));
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

TEST_F(MessageQueue, HooksSeeRetrievedAndSentMessagesInChainOrder) {
  g_hookTrail.clear();
  const uint32_t self = platform::CurrentThreadId();
  const auto first = platform::SetWindowsHookEx(platform::kWhGetMessage, FirstHook, 0, self);
  g_secondHook = platform::SetWindowsHookEx(platform::kWhGetMessage, SecondHook, 0, self);
  const auto calls =
      platform::SetWindowsHookEx(platform::kWhCallWndProc, CallWindowProcedureHook, 0, self);
  ASSERT_NE(first, platform::HookHandle{});
  ASSERT_NE(calls, platform::HookHandle{});
  const WindowHandle window = recorder.Create("w");
  g_hookTrail.clear();

  platform::PostMessage(window, kUser + 1, 1, 0);
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmNoRemove));
  ASSERT_TRUE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.wParam, 99u);
  platform::SendMessage(window, kUser + 2, 0, 0);
  std::thread sender([&] { platform::SendMessage(window, kUser + 3, 0, 0); });
  WaitForInput(platform::kQsSendMessage);
  platform::PostQuitMessage(0);
  EXPECT_EQ(platform::GetMessage(message, kNoWindow, kUser + 9, kUser + 9), 0);
  sender.join();
  EXPECT_THAT(g_hookTrail, ElementsAre("second", "first USER+1 look", "first USER+1 remove",
                                       "call USER+2 from this thread",
                                       "call USER+3 from another thread", "first 0x0012 remove"));
  EXPECT_TRUE(platform::UnhookWindowsHookEx(first));
  EXPECT_TRUE(platform::UnhookWindowsHookEx(calls));
  EXPECT_FALSE(platform::UnhookWindowsHookEx(first));
  EXPECT_EQ(platform::GetLastError(), 1404u);
  platform::DestroyWindow(window);
}

TEST_F(MessageQueue, HooksStillWorkWhileAnEndingThreadDestroysItsWindows) {
  g_hookTrail.clear();
  std::thread([] {
    platform::SetWindowsHookEx(platform::kWhCallWndProc, CallWindowProcedureHook, 0,
                               platform::CurrentThreadId());
    Recorder::Get().Create("w");
    g_hookTrail.clear();
  }).join();
  EXPECT_THAT(g_hookTrail,
              ElementsAre("call DESTROY from this thread", "call NCDESTROY from this thread"));
}

// Waiting for objects and input.

TEST_F(MessageQueue, AWaitEndsForTheFirstSignalledObjectOrForNewInput) {
  platform::Event manual(true);
  platform::Event automatic(false);
  platform::Mutex mutex;
  const platform::WaitObject objects[] = {manual, automatic, mutex};
  const auto wait = [&](uint32_t timeoutMs, uint32_t mask, uint32_t flags = 0) {
    return platform::MsgWaitForMultipleObjectsEx(objects, timeoutMs, mask, flags);
  };

  // The mutex is held by another thread: nothing is signalled.
  platform::Event locked(true);
  platform::Event release(true);
  std::thread holder([&] {
    mutex.Lock(platform::kInfinite);
    locked.Set();
    release.Wait(platform::kInfinite);
    mutex.Unlock();
  });
  locked.Wait(platform::kInfinite);
  EXPECT_EQ(wait(0, platform::kQsAllInput), platform::kWaitTimeout);

  automatic.Set();
  EXPECT_EQ(wait(0, 0), platform::kWaitObject0 + 1);
  EXPECT_EQ(wait(0, 0), platform::kWaitTimeout);  // the wait took it

  // New input ends the wait; once looked at, it no longer does, unless the
  // caller asks whether input is there at all.
  platform::PostMessage(kNoWindow, kUser, 0, 0);
  EXPECT_EQ(wait(platform::kInfinite, platform::kQsPostMessage), 3u);
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message, kNoWindow, 0, 0, platform::kPmNoRemove));
  EXPECT_EQ(wait(0, platform::kQsPostMessage), platform::kWaitTimeout);
  EXPECT_EQ(wait(0, platform::kQsPostMessage, platform::kMwmoInputAvailable), 3u);
  EXPECT_EQ(wait(0, platform::kQsTimer, platform::kMwmoInputAvailable), platform::kWaitTimeout);

  // Signalled from another thread while waiting.
  std::thread setter([&] { manual.Set(); });
  EXPECT_EQ(wait(platform::kInfinite, 0), platform::kWaitObject0);
  setter.join();
  manual.Reset();

  // A released mutex is taken by the wait, for the waiting thread.
  release.Set();
  EXPECT_EQ(wait(platform::kInfinite, 0), 2u);
  holder.join();
  mutex.Unlock();
  TakeAll();
}

TEST_F(MessageQueue, AWaitForAThreadEndsWhenItHasEnded) {
  platform::Event finish(true);
  uint32_t error = 0;
  auto thread = platform::Thread::Start(
      [&]() -> uint32_t {
        finish.Wait(platform::kInfinite);
        return 4;
      },
      platform::ThreadPriority::kNormal, error);
  const platform::WaitObject objects[] = {*thread};
  EXPECT_EQ(platform::WaitForMultipleObjects(objects, 0), platform::kWaitTimeout);
  finish.Set();
  EXPECT_EQ(platform::WaitForMultipleObjects(objects, platform::kInfinite), 0u);
  EXPECT_EQ(thread->ExitCode(), 4u);
  EXPECT_EQ(platform::WaitForMultipleObjects({}, 0), platform::kWaitFailed);
  EXPECT_EQ(platform::GetLastError(), 87u);
}

TEST_F(MessageQueue, ADescriptorOfTheLoopWakesItAndRunsItsCallback) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::string read;
  ASSERT_TRUE(platform::AddLoopDescriptor(pipeEnds[0], POLLIN, [&](int descriptor, short events) {
    char byte;
    if ((events & POLLIN) != 0 && ::read(descriptor, &byte, 1) == 1) read += byte;
    platform::PostMessage(kNoWindow, kUser + 5, 0, 0);
  }));
  std::thread writer([&] { ASSERT_EQ(write(pipeEnds[1], "x", 1), 1); });
  Message message;
  ASSERT_EQ(platform::GetMessage(message, kNoWindow, 0, 0), 1);
  EXPECT_EQ(message.message, kUser + 5);
  EXPECT_EQ(read, "x");
  writer.join();
  EXPECT_TRUE(platform::RemoveLoopDescriptor(pipeEnds[0]));
  EXPECT_FALSE(platform::RemoveLoopDescriptor(pipeEnds[0]));
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

// Registered messages.

TEST_F(MessageQueue, ARegisteredNameHasOneNumberInEveryProcess) {
  const std::string pid = std::to_string(getpid());
  const std::u16string first = u"Quillan test first " + std::u16string(pid.begin(), pid.end());
  const std::u16string second = u"Quillan test second " + std::u16string(pid.begin(), pid.end());
  // Two processes register the names in opposite orders at about the same
  // time; each answers with its numbers.
  childprocess::ChildProgram a(SG_IPC_PEER, {});
  childprocess::ChildProgram b(SG_IPC_PEER, {});
  ASSERT_TRUE(a.Send("register " + platform::ToUtf8(first) + "|" + platform::ToUtf8(second)));
  ASSERT_TRUE(b.Send("register " + platform::ToUtf8(second) + "|" + platform::ToUtf8(first)));
  // The numbers of the first and the second name.
  const auto numbers = [](childprocess::ChildProgram& peer, bool reversed) {
    std::array<uint32_t, 2> numbers = {};
    std::istringstream answer(peer.ReadLine());
    std::string word;
    answer >> word >> numbers[reversed ? 1 : 0] >> numbers[reversed ? 0 : 1];
    EXPECT_EQ(word, "registered");
    return numbers;
  };
  const std::array<uint32_t, 2> numbersA = numbers(a, false);
  const std::array<uint32_t, 2> numbersB = numbers(b, true);
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);

  EXPECT_EQ(numbersA[0], numbersB[0]);
  EXPECT_EQ(numbersA[1], numbersB[1]);
  EXPECT_NE(numbersA[0], numbersA[1]);
  for (uint32_t number : numbersA) {
    EXPECT_GE(number, platform::kFirstRegisteredMessage);
    EXPECT_LE(number, 0xFFFFu);
  }
  // This process learns them from the table, in any case.
  std::u16string upper = first;
  for (auto& unit : upper) unit = static_cast<char16_t>(std::toupper(unit));
  EXPECT_EQ(platform::RegisterWindowMessage(upper), numbersA[0]);
  EXPECT_EQ(platform::RegisterWindowMessage(u""), 0u);
  EXPECT_EQ(platform::GetLastError(), 87u);
}

// The numbers are the runtime folder's: a process whose XDG_RUNTIME_DIR
// changes answers with the new folder's numbers, not with those it learnt
// before.
TEST_F(MessageQueue, ARegisteredNameTakesTheNumberOfTheCurrentRuntimeFolder) {
  testenvironment::CTemporaryFolder folders;
  for (const char* name : {"a", "b"}) {
    std::filesystem::create_directories(folders.Native(name));
    ::chmod(folders.Native(name).c_str(), 0700);
  }
  const std::optional<std::string> old = getenv("XDG_RUNTIME_DIR") != nullptr
                                             ? std::optional<std::string>(getenv("XDG_RUNTIME_DIR"))
                                             : std::nullopt;
  struct SRestore {
    const std::optional<std::string>& old;
    ~SRestore() { old ? setenv("XDG_RUNTIME_DIR", old->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR"); }
  } restore{old};
  setenv("XDG_RUNTIME_DIR", folders.Native("a").c_str(), 1);
  const uint32_t inA = platform::RegisterWindowMessage(u"Quillan test moved");
  EXPECT_EQ(inA, platform::kFirstRegisteredMessage);
  setenv("XDG_RUNTIME_DIR", folders.Native("b").c_str(), 1);
  EXPECT_EQ(platform::RegisterWindowMessage(u"Quillan test other"),
            platform::kFirstRegisteredMessage);
  EXPECT_EQ(platform::RegisterWindowMessage(u"Quillan test moved"),
            platform::kFirstRegisteredMessage + 1);
  setenv("XDG_RUNTIME_DIR", folders.Native("a").c_str(), 1);
  EXPECT_EQ(platform::RegisterWindowMessage(u"Quillan test moved"), inA);
}

}  // namespace
