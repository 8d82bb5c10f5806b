#include "platform/lasterror.h"

#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/utf.h"

namespace platform {

namespace {

struct LastError {
  uint32_t number = 0;
  int errnoValue = 0;  // 0: no native cause
};

thread_local LastError t_lastError;

}  // namespace

void SetLastError(uint32_t number) { t_lastError = {number, 0}; }

void SetLastErrorFromErrno(int errnoValue) {
  t_lastError = {WindowsErrorFromErrno(errnoValue), errnoValue};
}

uint32_t GetLastError() { return t_lastError.number; }

std::u16string GetLastErrorCause() {
  if (t_lastError.errnoValue == 0) return {};
  char buffer[256];
  // The GNU strerror_r, which returns the text (possibly not in buffer).
  const char* text = strerror_r(t_lastError.errnoValue, buffer, sizeof buffer);
  return FromUtf8(std::string(text) + " (errno " + std::to_string(t_lastError.errnoValue) + ")");
}

}  // namespace platform
