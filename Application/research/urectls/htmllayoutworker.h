#pragma once
// CHtmlLayoutWorker: lays HTML pages out and draws them, and draws PDF
// pages and SVG pictures, on a thread of its own, so that a document that
// takes long to draw never holds the window that shows it: the window goes
// on painting, answering and closing, and shows the picture once it is
// ready.
//
// The window asks for a picture of a document (Request); when it is drawn, the
// worker posts the window's message (no parameters), and the window takes
// the picture on its own thread (Take). A request replaces one that has not
// begun; one under way finishes first (stop the page to cut it short).
// Destruction stops the page being drawn, drops its picture and waits for
// the thread, which then ends soon. Request, Take and destruction belong to
// the window's thread.
//
// An HTML page is shared with the window through CSharedHtmlPage: whoever
// draws it or clicks in it holds its lock, the worker included; the worker
// stops it when the worker is stopped. Other documents travel in the
// drawing call, which the worker's stop token reaches.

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
  // What a picture is asked for: the document (by the window's own number
  // for it), the client size, the text scale and the page of a PDF.
  struct SKey {
    uint64_t page = 0;
    int32_t width = 0;
    int32_t height = 0;
    double scale = 1.0;
    int32_t part = 0;
    bool operator==(const SKey&) const = default;
  };
  // Draws the picture asked for; runs on the worker's thread, the page (if
  // any) locked, with the thread's stop token. Nothing for a document that
  // cannot be drawn.
  using Draw = std::function<std::optional<platform::Image>(std::stop_token stop)>;

  CHtmlLayoutWorker(platform::WindowHandle window, uint32_t message);
  ~CHtmlLayoutWorker();
  CHtmlLayoutWorker(const CHtmlLayoutWorker&) = delete;
  CHtmlLayoutWorker& operator=(const CHtmlLayoutWorker&) = delete;

  // page may be null for a document that is not an HTML page.
  void Request(std::shared_ptr<CSharedHtmlPage> page, const SKey& key, Draw draw);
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
  std::mutex m_lock;
  std::condition_variable_any m_wake;
  struct SRequest {
    std::shared_ptr<CSharedHtmlPage> page;
    SKey key;
    Draw draw;
  };
  std::optional<SRequest> m_pending;
  std::optional<std::pair<SKey, std::optional<platform::Image>>> m_done;
  // Last: the thread starts once everything above exists, and is joined
  // before any of it goes.
  std::jthread m_thread;
};

}  // namespace urectls
