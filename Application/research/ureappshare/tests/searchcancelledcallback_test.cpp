// The search-cancelled callback: keys typed during a search are dropped,
// except Escape, which cancels the search and still reaches its window; a
// pending quit cancels too; Reset starts afresh.

#include "ureappshare/searchcancelledcallback.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace ureappshare {
namespace {

constexpr uint32_t kWmKeyFirst = 0x0100;
constexpr uint32_t kWmKeyLast = 0x0109;

// A window that keeps the keyboard messages it gets.
class CKeyWindow : public sgctls::controls::CControl {
 public:
  CKeyWindow() { CreateControl(0, platform::kWsPopup, {0, 0, 50, 50}, platform::kNoWindow, 0); }
  ~CKeyWindow() override { DestroyControl(); }
  std::vector<std::pair<uint32_t, platform::WParam>> keys;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message >= kWmKeyFirst && message <= kWmKeyLast) keys.emplace_back(message, wParam);
    return CControl::WindowProc(message, wParam, lParam);
  }
};

void DeliverAll() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

bool KeysWaiting() {
  platform::Message message;
  return platform::PeekMessage(message, platform::kNoWindow, kWmKeyFirst, kWmKeyLast,
                               platform::kPmNoRemove);
}

TEST(SearchCancelledCallback, LettersAreDroppedAndEscapeCancelsAndStillReachesTheWindow) {
  CKeyWindow window;
  CSearchCancelledCallback callback;
  EXPECT_FALSE(callback.IsCancelled());

  platform::PostMessage(window.GetHandle(), platform::kWmKeyDown, 'A', 0);
  platform::PostMessage(window.GetHandle(), platform::kWmChar, 'a', 0);
  platform::PostMessage(window.GetHandle(), platform::kWmKeyUp, 'A', 0);
  EXPECT_FALSE(callback.IsCancelled());
  EXPECT_FALSE(KeysWaiting());

  platform::PostMessage(window.GetHandle(), platform::kWmKeyDown, 'B', 0);
  platform::PostMessage(window.GetHandle(), platform::kWmKeyDown, 0x1B, 1);
  EXPECT_TRUE(callback.IsCancelled());
  // Cancelled stays cancelled, and the Escape is not taken again.
  EXPECT_TRUE(callback.IsCancelled());
  DeliverAll();
  EXPECT_EQ(window.keys, (std::vector<std::pair<uint32_t, platform::WParam>>{
                             {platform::kWmKeyDown, 0x1B}, {platform::kWmKeyUp, 0x1B}}));

  callback.Reset();
  EXPECT_FALSE(callback.IsCancelled());
}

TEST(SearchCancelledCallback, APendingQuitCancels) {
  CSearchCancelledCallback callback;
  platform::PostQuitMessage(3);
  EXPECT_TRUE(callback.IsCancelled());
  // The quit is still there for the program's loop.
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.message, platform::kWmQuit);
  EXPECT_EQ(message.wParam, 3u);
  callback.Reset();
  EXPECT_FALSE(callback.IsCancelled());
}

}  // namespace
}  // namespace ureappshare
