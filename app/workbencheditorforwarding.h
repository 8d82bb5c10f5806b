#pragma once
// Requests that the research code makes through the stand-in page for the
// document editor (favorites opened from the menu, handed over by the
// launcher or dropped on the window) open in the document editor of the
// workbench's active page once the workbench exists: a favorite shows in
// the window the user works in, titled after it. Without an active page
// the request opens nothing. User-interface thread only.

// Registers the forwarding under the document editor's id (true) or
// removes it (false, before the workbench ends).
void ForwardDocumentEditorRequestsToWorkbench(bool forward);
