#pragma once
// For tests on a real display: the X server that SG_TEST_DISPLAY names
// (the test scripts start a virtual one), or for tests that meet the
// display as a user's desktop has it, the server with a window manager
// that SG_TEST_WM_DISPLAY names (the scripts start one with openbox on
// it); and a pump that delivers the
// thread's messages until a condition holds. The server must be started
// with -noreset, as the scripts start it: otherwise it resets whenever its
// last client leaves, and a test that connects during the reset (right
// after the test before closed the display) finds its connection reset.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"
#include "platform/processes/sync.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace testsupport {

// Which test display a test runs on: the bare server, where a window sits
// where it asks and nothing comes between the test and its windows, or the
// server a window manager manages, as every user's desktop is.
enum class Desktop { kBare, kWithWindowManager };

// Closes the display it opened when it goes. While it is open no other
// test, in this process or another, has the display: the shards of the test
// programs run at once, and their windows, clicks, keys and screenshots
// would meet on the one server. The turn is the server's, not the
// machine's: runs of the tests on other servers go on meanwhile.
class CTestDisplay {
 public:
  explicit CTestDisplay(Desktop desktop = Desktop::kBare) : m_desktop(desktop) {
    const char* name = std::getenv(Variable());
    if (name != nullptr) m_name = name;
  }
  ~CTestDisplay() {
    if (m_blinkSaved) platform::SetCaretBlinkTime(m_blinkTime);
    if (m_opened) platform::CloseDisplay();
    if (m_held) m_turn->Unlock();
  }
  CTestDisplay(const CTestDisplay&) = delete;
  CTestDisplay& operator=(const CTestDisplay&) = delete;

  // Whether a test display is named; tests skip without one. In CI (the
  // variable CI is "true") a missing display is a fault of the run, never
  // a reason to skip: it throws, which fails the test that asked.
  bool IsNamed() const {
    const char* ci = std::getenv("CI");
    if (m_name.empty() && ci != nullptr && std::string_view(ci) == "true") {
      throw std::runtime_error(std::string("CI=true, but ") + Variable() +
                               " names no X server: the display tests cannot run");
    }
    return !m_name.empty();
  }
  // The variable that names this test's display, for a skip's reason.
  const char* Variable() const {
    return m_desktop == Desktop::kWithWindowManager ? "SG_TEST_WM_DISPLAY" : "SG_TEST_DISPLAY";
  }
  const std::string& GetName() const { return m_name; }
  bool Open() {
    if (!m_held) {
      uint32_t error = 0;
      m_turn = platform::Mutex::OpenNamed(TurnName(m_name), error);
      if (m_turn == nullptr) return false;
      const platform::WaitResult taken = m_turn->Lock(platform::kInfinite);
      m_held =
          taken == platform::WaitResult::kAcquired || taken == platform::WaitResult::kAbandoned;
      if (!m_held) return false;
    }
    m_opened = platform::OpenDisplay(m_name);
    // Screenshots look for carets where they stand: while the display is
    // the tests', a caret does not blink, however long a busy machine
    // takes between a key and the picture.
    if (m_opened && !m_blinkSaved) {
      m_blinkTime = platform::GetCaretBlinkTime();
      m_blinkSaved = true;
      platform::SetCaretBlinkTime(platform::kCaretNoBlink);
    }
    // The pointer stays where the last test left it: each test starts with
    // it in the screen's corner, outside the windows it makes.
    if (m_opened && platform::SynthesizePointerMove(0, 0)) platform::SyncDisplay();
    return m_opened;
  }

 private:
  // The name of the server's turn: the display name without its screen
  // (":101.0" and ":101" are the one server).
  static std::u16string TurnName(const std::string& display) {
    std::string server = display;
    const std::size_t colon = server.rfind(':');
    const std::size_t dot = server.find('.', colon == std::string::npos ? 0 : colon);
    if (colon != std::string::npos && dot != std::string::npos) server.erase(dot);
    return u"Global\\sg-test-display-" + platform::FromUtf8(server);
  }

  Desktop m_desktop;
  std::string m_name;
  std::unique_ptr<platform::Mutex> m_turn;  // the display's turn, held while open
  bool m_held = false;
  bool m_opened = false;
  uint32_t m_blinkTime = 530;
  bool m_blinkSaved = false;
};

// Delivers the thread's messages until `done` holds: true then. False when
// it still fails once the server has sent nothing for ten seconds (a
// broken backend, not a slow one) or once `limit` has passed since the
// call, whatever keeps arriving meanwhile (a timer, a window that paints
// itself again and again), so that a test fails instead of hanging.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto late = [&deadline] { return std::chrono::steady_clock::now() >= deadline; };
  platform::Message message;
  for (int quiet = 0; quiet < 20 && !late();) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
      quiet = 0;
      if (done()) return true;
      if (late()) return false;
    }
    if (done()) return true;
    if (platform::MsgWaitForMultipleObjectsEx({}, 500, platform::kQsAllInput, 0) != 0) ++quiet;
  }
  return done();
}

// Whether the window and every visible window below it have painted all
// that was invalid: until then the composed picture still lacks what the
// children draw, and a server showing the same gaps proves nothing.
inline bool HasPaintedAll(platform::WindowHandle window) {
  platform::Rect pending;
  if (platform::IsWindowVisible(window) && platform::GetUpdateRect(window, pending)) return false;
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    if (platform::IsWindowVisible(child) && !HasPaintedAll(child)) return false;
  }
  return true;
}

// What the server shows of the window, once the window and its children
// have painted and the server shows what they composed: the server paints
// a window a while after it is mapped or changed, later still on a busy
// machine. What it shows at the last look when the two never agree.
inline platform::Image ReadDisplayedWindowWhenPainted(platform::WindowHandle window) {
  platform::Image shown;
  PumpUntil([&] {
    if (!HasPaintedAll(window)) return false;
    platform::SyncDisplay();
    shown = platform::ReadDisplayedWindow(window);
    const platform::Image composed = platform::CaptureWindow(window);
    return shown.width == composed.width && shown.height == composed.height &&
           shown.pixels == composed.pixels;
  });
  return shown;
}

}  // namespace testsupport
