#pragma once
// The reading direction a part asks of its pane window: a part that tells
// its orientation gets a mirrored or a plain window; one that does not, or
// that tells another value, leaves the window as it is.

#include "appframework/parts/iworkbenchpart.h"
#include "platform/windows/window.h"

namespace appframework::internal {

// Sets or clears kWsExLayoutRtl and kWsExNoInheritLayout on the window.
void ApplyPartOrientation(IWorkbenchPart* part, platform::WindowHandle window);

}  // namespace appframework::internal
