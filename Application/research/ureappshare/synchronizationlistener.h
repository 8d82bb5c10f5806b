#pragma once
// CSynchronizationListener: the receiving side of a window that follows the
// other instances. It registers the window with the synchronizer for its
// life, and turns the window's "WM_FENK_URE_SYNCHRONIZE" messages into open
// requests: a message that the window itself sent is ignored, and one whose
// event was already replaced by a newer publication opens nothing, so only
// the newest event is ever opened. The window's procedure hands it every
// message; user-interface thread only.

#include <cstdint>
#include <functional>

#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace ureapputil {
class CSynchronizationEvent;
}

namespace ureappshare {

class CSynchronizer;

class CSynchronizationListener {
 public:
  // Opens the place an event names; exceptions pass to the window's
  // procedure.
  using FOpen = std::function<void(const ureapputil::CSynchronizationEvent& event)>;

  // Registers the window; the synchronizer's exceptions of AddListener
  // pass. The synchronizer must outlive the listener.
  CSynchronizationListener(CSynchronizer& synchronizer, platform::WindowHandle window, FOpen open);
  ~CSynchronizationListener();
  CSynchronizationListener(const CSynchronizationListener&) = delete;
  CSynchronizationListener& operator=(const CSynchronizationListener&) = delete;

  // True when the message was the synchronize message (handled, whether or
  // not it opened anything); false for any other message.
  bool HandleMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);

 private:
  CSynchronizer& m_synchronizer;
  uint32_t m_token;
  FOpen m_open;
};

}  // namespace ureappshare
