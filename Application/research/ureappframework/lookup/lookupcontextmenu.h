#pragma once
// The look-up menu of a research document browser: what the library knows
// of a word or text picked in the shown document. Topic documents and
// verse entries of the reference works come first, then the sounds and
// pictures whose names match, a separator and the entry that opens the
// look-up dialog for the text. When nothing matches, the look-up dialog
// opens at once, without a menu. The chosen entry is carried out through
// the browser's open handler.
//
// The menu runs a nested message loop in which the browser may get new
// content or go: everything used afterwards is held before, and a choice
// is dropped unless `isCurrent` (when given) still answers true after the
// menu closed. Reference works and multimedia files that cannot be read
// count as knowing nothing. User-interface thread only; nothing is kept.

#include <functional>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IBrowserView;
class IDocument;
}  // namespace fenk

namespace ure {
class IDocumentIndex;
class IMultimediaManager;
class IReferenceWorkCollection;
}  // namespace ure

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace appframework::ext::win32 {
class CWin32Shell;
}

namespace ureappframework {

class IResearchDocumentOpenHandler;

// Doubles every "&" in place, so that a menu shows the character and no
// accelerator mark.
void EscapeMenuAmpersands(std::u16string& text);

// document: the shown document (its language formats and converts the
// labels; may be null: the library's language then); index: the shown
// content's index (the multimedia part is offered only with one);
// referenceWorks: the provider's reference-work collection (the topic part
// only when it has entries); the two managers the content was set with
// (either may be empty); view and browserWindow place the menu 5 pixels
// right of and below the selection start (without either, at the mouse);
// owner shows the menu (none: nothing is shown, nothing opens); handler
// carries out the choice (not owned; none: nothing opens).
void ShowLookupContextMenu(
    const fenk::CFENKString& text, fenk::IDocument* document,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ure::IReferenceWorkCollection>& referenceWorks,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const sgutil::TMngPointer<ure::IMultimediaManager>& secondManager,
    const sgutil::TMngPointer<ure::IMultimediaManager>& firstManager, fenk::IBrowserView* view,
    platform::WindowHandle browserWindow, appframework::ext::win32::CWin32Shell* owner,
    IResearchDocumentOpenHandler* handler, const std::function<bool()>& isCurrent = {});

}  // namespace ureappframework
