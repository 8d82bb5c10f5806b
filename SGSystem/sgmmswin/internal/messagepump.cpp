/*
 * Empties the calling thread's message queue without waiting for new messages.
 */
#include "sgmmswin/internal/messagepump.h"

#include "platform/windows/messagequeue.h"

namespace sgmmswin::internal {

void DispatchWaitingMessages() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    if (message.message == platform::kWmQuit) {
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      // Going on here would fetch the quit message just posted, again and again.
      return;
    }
    platform::DispatchMessage(message);
  }
}

}  // namespace sgmmswin::internal
