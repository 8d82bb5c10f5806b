#pragma once
// For tests on a real display: delivers the thread's messages until a
// condition holds.

#include <functional>

#include "platform/messagequeue.h"

namespace testsupport {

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
