#include "platform/system/lasterror.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

// Trivially destructible, so that it can be set while the thread's other
// thread-local objects (its windows) are destroyed at its end.
struct LastError {
  uint32_t number = 0;
  int errnoValue = 0;      // 0: no errno cause
  char message[512] = {};  // a library's words; empty: none
};

thread_local LastError t_lastError;

uint32_t Record(uint32_t number, int errnoValue, std::string_view message) {
  LastError& last = t_lastError;
  last.number = number;
  last.errnoValue = errnoValue;
  const std::size_t length = std::min(message.size(), sizeof last.message - 1);
  message.copy(last.message, length);
  last.message[length] = '\0';
  return number;
}

}  // namespace

uint32_t SetLastError(uint32_t number) { return Record(number, 0, {}); }

uint32_t SetLastErrorFromErrno(int errnoValue) {
  return Record(WindowsErrorFromErrno(errnoValue), errnoValue, {});
}

uint32_t SetLastErrorFromErrno(int errnoValue, uint32_t number) {
  return Record(number, errnoValue, {});
}

uint32_t SetLastErrorWithCause(uint32_t number, std::string_view cause) {
  return Record(number, 0, cause);
}

uint32_t GetLastError() { return t_lastError.number; }

std::u16string GetLastErrorCause() {
  const LastError& last = t_lastError;
  if (last.message[0] != '\0') return FromUtf8(last.message);
  if (last.errnoValue == 0) return {};
  char buffer[256];
  // The GNU strerror_r, which returns the text (possibly not in buffer).
  const char* text = strerror_r(last.errnoValue, buffer, sizeof buffer);
  return FromUtf8(std::string(text) + " (errno " + std::to_string(last.errnoValue) + ")");
}

}  // namespace platform
