#pragma once
// The native cause that the thread's last error gives for an errno value, as
// the tests expect to find it: the system's text and the number.

#include <cstring>
#include <string>

#include "platform/system/utf.h"

namespace testenvironment {

// Empty for 0: a failure without a native cause.
inline std::u16string ErrnoCause(int errnoValue) {
  if (errnoValue == 0) return {};
  return platform::FromUtf8(std::string(std::strerror(errnoValue)) + " (errno " +
                            std::to_string(errnoValue) + ")");
}

}  // namespace testenvironment
