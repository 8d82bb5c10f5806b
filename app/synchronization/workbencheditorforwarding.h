#pragma once
// Requests that the research code makes through the stand-in page for the
// document editor (favorites opened from the menu, handed over by the
// launcher or dropped on the window, links followed in the document
// editor, places other instances publish) open in the document editor of
// the workbench's active page once the workbench exists: a document shows
// in the window the user works in, titled after it. Without an active page
// the request opens nothing. User-interface thread only.

#include "sgutil/core/mngpointer.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

// Registers the forwarding under the document editor's id (true), with the
// research objects the workbench's editors show their documents over, or
// removes both (false, before the workbench ends).
void ForwardDocumentEditorRequestsToWorkbench(
    bool forward, const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects = {});

// The research objects given with the forwarding; empty while nothing is
// forwarded. An input made over them equals the input of the workbench's
// editor that shows the same place, which the workbench then reuses.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetWorkbenchResearchObjects();
