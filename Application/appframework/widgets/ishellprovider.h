#pragma once
// IShellProvider: whatever can name the shell (the top-level window) it
// lives in; kNoWindow when it has none.

#include "platform/windows/message.h"

namespace appframework {

class IShellProvider {
 public:
  virtual ~IShellProvider() = default;
  virtual platform::WindowHandle GetShell() const = 0;
};

}  // namespace appframework
