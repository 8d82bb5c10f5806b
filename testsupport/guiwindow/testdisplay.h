#pragma once
// For tests on a real display: the X server that SG_TEST_DISPLAY names
// (the test scripts start a virtual one), and a pump that delivers the
// thread's messages until a condition holds.

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/messagequeue.h"

namespace testsupport {

// Closes the display it opened when it goes.
class CTestDisplay {
 public:
  CTestDisplay() {
    const char* name = std::getenv("SG_TEST_DISPLAY");
    if (name != nullptr) m_name = name;
  }
  ~CTestDisplay() {
    if (m_opened) platform::CloseDisplay();
  }
  CTestDisplay(const CTestDisplay&) = delete;
  CTestDisplay& operator=(const CTestDisplay&) = delete;

  // Whether a test display is named; tests skip without one.
  bool IsNamed() const { return !m_name.empty(); }
  const std::string& GetName() const { return m_name; }
  bool Open() { return m_opened = platform::OpenDisplay(m_name); }

 private:
  std::string m_name;
  bool m_opened = false;
};

// False when the server sends nothing more for a long while (a broken
// backend, not a slow one) and the condition still fails.
inline bool PumpUntil(const std::function<bool()>& done) {
  platform::Message message;
  for (int quiet = 0; quiet < 20;) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
      quiet = 0;
      if (done()) return true;
    }
    if (done()) return true;
    if (platform::MsgWaitForMultipleObjectsEx({}, 500, platform::kQsAllInput, 0) != 0) ++quiet;
  }
  return done();
}

}  // namespace testsupport
