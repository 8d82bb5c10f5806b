#pragma once
// CreateBrowserContentProvider: the content provider of an editor input,
// chosen by the first of these the input adapts to: a document reference,
// a daily text, an extract, several documents, several Bible passages,
// several multimedia items, a file path. Empty when none fits; the editor
// then refuses the input.
//
// An extract is generated while its provider is made, under a
// CExtractProgressMonitor over the site's workbench window, by
// ureappframework::CExtractBrowserContentProvider unless another maker was
// installed with SetExtractProviderMaker. User-interface thread only.

#include <functional>

#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace appframework {
class IEditorInput;
class IProgressMonitor;
class IWorkbenchPartSite;
}  // namespace appframework

namespace researchbrowserplugin {

// Makes the provider of an extract input, reporting to the monitor while
// the extract is generated; its exceptions pass to the caller.
using ExtractProviderMaker =
    std::function<sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider>(
        appframework::IWorkbenchPartSite* site, appframework::IEditorInput* input,
        appframework::IProgressMonitor& monitor)>;

// Replaces the maker; an empty one restores the extract page's own.
void SetExtractProviderMaker(ExtractProviderMaker maker);

// The site may be null (no main window to hold while an extract is made).
// Failures of the chosen provider's construction pass on.
sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> CreateBrowserContentProvider(
    appframework::IWorkbenchPartSite* site, appframework::IEditorInput* input);

}  // namespace researchbrowserplugin
