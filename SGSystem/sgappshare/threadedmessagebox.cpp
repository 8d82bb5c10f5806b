#include "sgappshare/threadedmessagebox.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/processes/thread.h"
#include "platform/processes/wait.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace sgappshare {
namespace {

// The runner whose thread this is, for the hook that sees its box appear.
thread_local CThreadedMessageBox::CMBRunner* t_runner = nullptr;

using Clock = std::chrono::steady_clock;

// The milliseconds left, kInfinite for no deadline (time_point::max).
uint32_t RemainingMs(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return platform::kInfinite;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(left.count(), platform::kInfinite - 1));
}

// Waits until one of the events is set, taking the messages that other
// threads send to this one meanwhile, so that a thread waiting for an
// answer from this one is never left waiting; false on the deadline.
bool WaitTakingSentMessages(std::vector<platform::WaitObject> events, Clock::time_point deadline) {
  for (;;) {
    const uint32_t result = platform::MsgWaitForMultipleObjectsEx(events, RemainingMs(deadline),
                                                                  platform::kQsSendMessage, 0);
    if (result < platform::kWaitObject0 + events.size()) return true;
    if (result != platform::kWaitObject0 + events.size()) return false;
    platform::Message message;
    platform::PeekMessage(message, platform::kNoWindow, 0, 0,
                          platform::kPmNoRemove | platform::kPmNoYield);
  }
}

}  // namespace

CThreadedMessageBox::CMBRunner::CMBRunner() : sgutil::CThread(1) {}

CThreadedMessageBox::CMBRunner::~CMBRunner() {
  if (Close()) return;
  // The thread uses this object: it must end before the object goes.
  WaitTakingSentMessages({m_finished}, Clock::time_point::max());
  Join(platform::kInfinite);
}

void CThreadedMessageBox::CMBRunner::Show(platform::WindowHandle owner, const std::u16string& text,
                                          const std::u16string& caption, uint32_t type) {
  Close();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_owner = owner;
    m_text = text;
    m_caption = caption;
    m_type = type;
  }
  if (!IsRunning()) {
    m_threadId.store(0);
    m_boxShown.Reset();
    m_finished.Reset();
  }
  Start();
}

bool CThreadedMessageBox::CMBRunner::Close() {
  if (!IsRunning()) return true;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCloseTimeoutMs);
  // A box that is about to appear is waited for, so that it is closed
  // rather than left for the user.
  WaitTakingSentMessages({m_boxShown, m_finished}, deadline);
  if (!m_finished.Wait(0)) {
    const platform::WindowHandle box = FindBoxWindow();
    if (box != platform::kNoWindow) {
      platform::SendMessageTimeout(box, platform::kWmClose, 0, 0, platform::kSmtoNormal,
                                   RemainingMs(deadline), nullptr);
    }
    // A box that cannot be closed (Yes/No) ends with its thread's quit;
    // only once the box exists is the thread id surely this run's.
    if (m_boxShown.Wait(0)) platform::PostThreadMessage(m_threadId.load(), platform::kWmQuit, 0, 0);
  }
  if (!WaitTakingSentMessages({m_finished}, deadline)) return false;
  return Join(RemainingMs(deadline));
}

int64_t CThreadedMessageBox::CMBRunner::GetRunnerThreadId() const {
  if (!IsRunning()) return -1;
  // Storing its id is the thread's first step; right after Show it may not
  // have come that far yet.
  m_threadId.wait(0);
  return static_cast<int64_t>(m_threadId.load());
}

bool CThreadedMessageBox::CMBRunner::TakeFirst(platform::WindowHandle window,
                                               platform::LParam data) {
  reinterpret_cast<CMBRunner*>(data)->m_foundWindow = window;
  return false;
}

platform::WindowHandle CThreadedMessageBox::CMBRunner::FindBoxWindow() {
  m_foundWindow = platform::kNoWindow;
  if (!IsRunning()) return platform::kNoWindow;
  platform::EnumThreadWindows(m_threadId.load(), TakeFirst,
                              reinterpret_cast<platform::LParam>(this));
  return m_foundWindow;
}

platform::LResult CThreadedMessageBox::CMBRunner::WatchBox(int32_t code, platform::WParam wParam,
                                                           platform::LParam lParam) {
  const auto* data = reinterpret_cast<const platform::CallWindowProcedureData*>(lParam);
  if (data->message == platform::kWmInitDialog && t_runner != nullptr) t_runner->m_boxShown.Set();
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

uint32_t CThreadedMessageBox::CMBRunner::Run() {
  const uint32_t threadId = platform::CurrentThreadId();
  m_threadId.store(threadId);
  m_threadId.notify_all();
  t_runner = this;
  const platform::HookHandle hook =
      platform::SetWindowsHookEx(platform::kWhCallWndProc, WatchBox, 0, threadId);
  platform::WindowHandle owner;
  std::u16string text;
  std::u16string caption;
  uint32_t type;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    owner = m_owner;
    text = m_text;
    caption = m_caption;
    type = m_type;
  }
  const int32_t result = platform::MessageBox(owner, text, caption, type);
  platform::UnhookWindowsHookEx(hook);
  t_runner = nullptr;
  m_finished.Set();
  return static_cast<uint32_t>(result);
}

void CThreadedMessageBox::CMBRunner::SetCaption(const std::u16string& caption) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_caption = caption;
}

void CThreadedMessageBox::CMBRunner::SetText(const std::u16string& text) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_text = text;
}

void CThreadedMessageBox::CMBRunner::SetType(uint32_t type) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_type = type;
}

}  // namespace sgappshare
