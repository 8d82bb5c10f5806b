/*
 * Runs drawing calls one at a time on a thread of its own. Request leaves a call in a single slot,
 * Run takes it, draws with the page locked, stores the result and posts the message, and Take
 * empties the result slot. One lock guards both slots and is not held while drawing.
 */
#include "urectls/htmllayoutworker.h"

#include "platform/windows/messagequeue.h"

namespace urectls {

namespace {

std::mutex g_hookLock;
std::function<void(std::stop_token)> g_beforeDraw;

std::function<void(std::stop_token)> BeforeDraw() {
  // The hook is copied out, so it runs without this lock and may itself be replaced meanwhile.
  std::lock_guard lock(g_hookLock);
  return g_beforeDraw;
}

}  // namespace

void CHtmlLayoutWorker::SetBeforeDrawForTesting(std::function<void(std::stop_token)> hook) {
  std::lock_guard lock(g_hookLock);
  g_beforeDraw = std::move(hook);
}

CHtmlLayoutWorker::CHtmlLayoutWorker(platform::WindowHandle window, uint32_t message)
    : m_window(window), m_message(message), m_thread([this](std::stop_token stop) { Run(stop); }) {}

CHtmlLayoutWorker::~CHtmlLayoutWorker() {
  // The stop callback below cuts short the page being drawn; the thread
  // then sees the stop before it posts anything.
  m_thread.request_stop();
  m_thread.join();
}

void CHtmlLayoutWorker::Request(std::shared_ptr<CSharedHtmlPage> page, const SKey& key, Draw draw) {
  {
    std::lock_guard lock(m_lock);
    m_pending = SRequest{std::move(page), key, std::move(draw)};
  }
  m_wake.notify_one();
}

std::optional<std::pair<CHtmlLayoutWorker::SKey, std::optional<platform::Image>>>
CHtmlLayoutWorker::Take() {
  std::lock_guard lock(m_lock);
  auto done = std::move(m_done);
  m_done.reset();
  return done;
}

void CHtmlLayoutWorker::Run(std::stop_token stop) {
  for (;;) {
    SRequest request;
    {
      std::unique_lock lock(m_lock);
      // False means a stop with nothing pending. A request pending at the stop is still taken, but
      // the check after drawing drops its picture.
      if (!m_wake.wait(lock, stop, [this] { return m_pending.has_value(); })) return;
      request = std::move(*m_pending);
      m_pending.reset();
    }
    std::optional<platform::Image> picture;
    {
      std::unique_lock<std::mutex> pageLock;
      if (request.page != nullptr) pageLock = std::unique_lock(request.page->lock);
      // Runs on the stopping thread, or at once if the stop came earlier. It cannot take the page
      // lock, which this thread holds.
      const std::stop_callback cut(stop, [&request] {
        if (request.page != nullptr) request.page->page->Stop();
      });
      if (const auto hook = BeforeDraw()) hook(stop);
      picture = request.draw(stop);
    }
    if (stop.stop_requested()) return;
    {
      std::lock_guard lock(m_lock);
      m_done.emplace(request.key, std::move(picture));
    }
    platform::PostMessage(m_window, m_message, 0, 0);
  }
}

}  // namespace urectls
