#pragma once
// The workbench's active editor as the research browser asks for it (the
// active window's active page's active editor), seen as what it adapts to.
// Until the workbench object is there to ask, the program or a test installs
// the lookup; without one there is no active editor. User-interface thread
// only.

#include <functional>

#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace ureappframework {

using ActiveEditorLookup = std::function<sgutil::TMngPointer<appframework::IAdaptable>()>;

// Empty when no lookup is installed or it finds none.
sgutil::TMngPointer<appframework::IAdaptable> GetActiveEditor();
// Replaces the lookup; an empty function removes it.
void SetActiveEditorLookup(ActiveEditorLookup lookup);

}  // namespace ureappframework
