#pragma once
// What the workbench window opens for a place another instance published:
// the editor input and the editor to show it in. User-interface thread
// only.

#include <string>

#include "appframework/parts/ieditorinput.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureapputil {
class CSynchronizationEvent;
}

// The editors that show a synchronized picture and HTML page.
inline constexpr char16_t kFollowedImageEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchImageViewerEditor";
inline constexpr char16_t kFollowedHTMLEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchHTMLBrowserEditor";

struct SFollowedPlace {
  // Empty when this library does not hold the place.
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::u16string editorId;
};

// An event that names multimedia items opens its first one: a picture in
// the image viewer, an HTML page in the HTML viewer, found in the
// library's multimedia data or in that of the publication the event's
// publication key names. Any other event opens its text or Bible place in
// the document editor `documentEditorId` (highlight: "SynchHighlight";
// precise: "SynchProximity"). A library file that cannot be read
// (sgutil::CException) counts as a place not held; other exceptions pass.
SFollowedPlace FindFollowedPlace(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::u16string& documentEditorId);
