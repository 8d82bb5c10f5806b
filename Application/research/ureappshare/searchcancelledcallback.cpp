#include "ureappshare/searchcancelledcallback.h"

#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"

namespace ureappshare {

namespace {

constexpr uint32_t kWmKeyFirst = 0x0100;
constexpr uint32_t kWmKeyLast = 0x0109;
constexpr platform::WParam kVkEscape = 0x1B;
// The previous-state and transition bits of a key-up.
constexpr platform::LParam kKeyUpBits = platform::LParam(0xC0000000u);

}  // namespace

bool CSearchCancelledCallback::IsCancelled() {
  if (m_cancelled) return true;
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, kWmKeyFirst, kWmKeyLast,
                               platform::kPmRemove)) {
    if (message.message == platform::kWmQuit) {
      // A quit passes every filter: it goes back for the program's loop.
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      m_cancelled = true;
      return true;
    }
    if (message.message == platform::kWmKeyDown && message.wParam == kVkEscape) {
      m_cancelled = true;
      // The window still gets its Escape once the search has returned.
      platform::PostMessage(message.window, platform::kWmKeyDown, kVkEscape, message.lParam);
      platform::PostMessage(message.window, platform::kWmKeyUp, kVkEscape,
                            message.lParam | kKeyUpBits);
      return true;
    }
  }
  if (platform::PeekMessage(message, platform::kNoWindow, platform::kWmQuit, platform::kWmQuit,
                            platform::kPmNoRemove)) {
    m_cancelled = true;
  }
  return m_cancelled;
}

}  // namespace ureappshare
