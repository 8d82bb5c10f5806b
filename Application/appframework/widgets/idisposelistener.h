#pragma once
// IDisposeListener: told, with the window, that a window is going (closed,
// or its session ends). Called on the user-interface thread.

#include "platform/windows/message.h"

namespace appframework {

class IDisposeListener {
 public:
  virtual ~IDisposeListener() = default;
  virtual void Disposed(platform::WindowHandle window) = 0;
};

}  // namespace appframework
