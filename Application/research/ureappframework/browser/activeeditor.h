#pragma once
// The workbench as the research code reaches it: the active page of the
// workbench's active window, its active editor seen as what it adapts to,
// and editors opened there. User-interface thread only.

#include <string>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "sgutil/core/mngpointer.h"

namespace ureappframework {

// Empty before the workbench starts, after it ends, and while no window or
// page is active.
sgutil::TMngPointer<appframework::IWorkbenchPage> GetActivePage();
// Empty as above, and while no editor is active.
sgutil::TMngPointer<appframework::IAdaptable> GetActiveEditor();

// Opens an editor of the id for the input on the active page at once and
// activates it; an open editor whose input equals this one is reused (and
// told to show the input again). Empty without an active page; what the
// page throws (appframework::CPartInitException for an input the editor
// cannot show) passes on.
sgutil::TMngPointer<appframework::IEditorPart> OpenEditorInActivePage(
    const sgutil::TMngPointer<appframework::IEditorInput>& input, const std::u16string& editorId);
// The same, later: posted to the display and run by the message loop, so
// that the editor never opens inside the operation that asked for it.
// False when there is no active page or the post failed.
bool PostOpenEditorInActivePage(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                                const std::u16string& editorId);

}  // namespace ureappframework
