#pragma once
// CThreadedMessageBox::CMBRunner: a message box shown on a thread of its
// own, so that a notice from a background service never stops the
// user-interface thread. Nobody waits for the answer; the box informs.
//
// Show and Close belong to the user-interface thread. The box is usually
// owned by a window of that thread, and showing and closing an owned box
// send messages to the owner (it is disabled and enabled again), so every
// wait here keeps taking the messages other threads send to the waiting
// thread, and no wait lasts longer than kCloseTimeoutMs. The destructor
// closes a box that still shows and waits for the thread, as long as that
// takes, since the thread uses the object.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/processes/sync.h"
#include "platform/windows/message.h"
#include "sgutil/threads/thread.h"

namespace sgappshare {

class CThreadedMessageBox {
 public:
  class CMBRunner : public sgutil::CThread {
   public:
    static constexpr uint32_t kCloseTimeoutMs = 5000;

    CMBRunner();
    ~CMBRunner() override;

    // Closes a box that still shows, keeps the owner, text, caption and
    // message-box type (platform/windows/messagebox.h) and starts the thread that
    // shows the box. Throws as CThread::Start does (the texts stay kept),
    // also when a box that cannot be closed outlived Close's bound.
    void Show(platform::WindowHandle owner, const std::u16string& text,
              const std::u16string& caption, uint32_t type);
    // Closes the box that shows, if any (as if cancelled), and returns once
    // the thread has ended: true then, or when no thread ran; false when
    // the bound passed first. A box that has not appeared yet is waited
    // for, then closed.
    bool Close();
    // The runner thread's id while it runs, else -1.
    int64_t GetRunnerThreadId() const;
    // The first top-level window of the runner's thread (the box), kNoWindow
    // when the thread does not run or has none.
    platform::WindowHandle FindBoxWindow();

    // The thread's work: shows the box; its result is the exit code.
    uint32_t Run() override;

    void SetCaption(const std::u16string& caption);
    void SetText(const std::u16string& text);
    void SetType(uint32_t type);

   private:
    static platform::LResult WatchBox(int32_t code, platform::WParam wParam,
                                      platform::LParam lParam);
    static bool TakeFirst(platform::WindowHandle window, platform::LParam data);

    std::mutex m_lock;  // the texts, the type and the owner, which both threads read
    platform::WindowHandle m_owner = platform::kNoWindow;
    platform::WindowHandle m_foundWindow = platform::kNoWindow;
    std::u16string m_caption;
    std::u16string m_text;
    uint32_t m_type = 0;
    std::atomic<uint32_t> m_threadId{0};
    // Set by the runner once its box exists, and once Run is over.
    platform::Event m_boxShown{true};
    platform::Event m_finished{true};
  };
};

}  // namespace sgappshare
