#pragma once
// CHtmlLayoutWorker: lays HTML pages out and draws them on a thread of its
// own, so that a page that takes long to lay out never holds the window
// that shows it: the window goes on painting, answering and closing, and
// shows the picture once it is ready.
//
// The window asks for a picture of a page (Request); when it is drawn, the
// worker posts the window's message (no parameters), and the window takes
// the picture on its own thread (Take). A request replaces one that has not
// begun; one under way finishes first (stop the page to cut it short).
// Destruction stops the page being drawn, drops its picture and waits for
// the thread, which then ends soon. Request, Take and destruction belong to
// the window's thread.
//
// A page is shared with the window through CSharedHtmlPage: whoever draws
// it or clicks in it holds its lock, the worker included.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "platform/graphics/htmlrender.h"
#include "platform/graphics/image.h"
#include "platform/windows/window.h"

namespace urectls {

// A page and the lock of whoever uses it.
struct CSharedHtmlPage {
  explicit CSharedHtmlPage(std::unique_ptr<platform::HtmlPage> loaded) : page(std::move(loaded)) {}
  std::mutex lock;
  const std::unique_ptr<platform::HtmlPage> page;
};

class CHtmlLayoutWorker {
 public:
  // What a picture is asked for: the page (by the window's own number for
  // it), the client size and the text scale.
  struct SKey {
    uint64_t page = 0;
    int32_t width = 0;
    int32_t height = 0;
    double scale = 1.0;
    bool operator==(const SKey&) const = default;
  };
  // Draws the page for the key; runs on the worker's thread, page locked.
  using Draw = std::function<std::optional<platform::Image>(platform::HtmlPage& page, const SKey& key)>;

  CHtmlLayoutWorker(platform::WindowHandle window, uint32_t message, Draw draw);
  ~CHtmlLayoutWorker();
  CHtmlLayoutWorker(const CHtmlLayoutWorker&) = delete;
  CHtmlLayoutWorker& operator=(const CHtmlLayoutWorker&) = delete;

  void Request(std::shared_ptr<CSharedHtmlPage> page, const SKey& key);
  // The last picture drawn since the last Take, with its key.
  std::optional<std::pair<SKey, std::optional<platform::Image>>> Take();

  // Called on the worker's thread before each page is drawn, the page
  // locked, with the thread's stop token; for tests that hold a layout under way. Empty in
  // the program.
  static void SetBeforeDrawForTesting(std::function<void(std::stop_token)> hook);

 private:
  void Run(std::stop_token stop);

  const platform::WindowHandle m_window;
  const uint32_t m_message;
  const Draw m_draw;
  std::mutex m_lock;
  std::condition_variable_any m_wake;
  std::optional<std::pair<std::shared_ptr<CSharedHtmlPage>, SKey>> m_pending;
  std::optional<std::pair<SKey, std::optional<platform::Image>>> m_done;
  // Last: the thread starts once everything above exists, and is joined
  // before any of it goes.
  std::jthread m_thread;
};

}  // namespace urectls
