#pragma once
// Helpers of the stacks: a presentable part's pane and reference, and the
// keyboard focus moved into a part's window.

#include <string>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/presentations/ipresentablepart.h"
#include "platform/windows/message.h"

namespace appframework::internal {

class CPartPane;

namespace partfocus {

// The pane of a part made by the stacks; null for any other part.
CPartPane* PaneOf(IPresentablePart* part);
// The reference behind the part; null when it has none (any more).
sgutil::TMngPointer<IWorkbenchPartReference> ReferenceOf(IPresentablePart* part);
// The part's pane window, kNoWindow without one.
platform::WindowHandle ControlOf(IPresentablePart* part);
// The focus goes to the first (last) tab stop inside window, or to window
// itself when it has none.
void FocusFirstTabStop(platform::WindowHandle window);
void FocusLastTabStop(platform::WindowHandle window);

}  // namespace partfocus
}  // namespace appframework::internal
