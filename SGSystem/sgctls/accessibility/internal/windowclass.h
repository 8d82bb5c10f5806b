#pragma once
// The window classes of the accessibility windows, each registered once per
// process.

#include "platform/windows/window.h"

namespace sgctls::accessibility::internal {

// Registers the class the first time it is asked for by its name; true
// from then on. A registration that failed is tried again at the next call.
bool RegisterClassOnce(const platform::WindowClass& windowClass);

}  // namespace sgctls::accessibility::internal
