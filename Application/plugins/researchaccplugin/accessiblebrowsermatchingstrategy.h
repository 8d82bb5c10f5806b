#pragma once
// The pieces that connect the accessible browser to the workbench besides
// its navigation locations: the editor matching strategy (an open
// accessible browser takes document references and daily texts again,
// every other input opens a new one) and the choice of the content provider
// for an input. User-interface thread only.

#include "appframework/plugins/editorregistry.h"
#include "researchbrowserplugin/extractprogressmonitor.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace appframework {
class IEditorInput;
class IEditorReference;
class IWorkbenchPartSite;
}  // namespace appframework

namespace researchaccplugin {

class CAccessibleBrowserMatchingStrategy : public appframework::IEditorMatchingStrategy {
 public:
  // True when the reference is an accessible browser and the input is a
  // document reference or a daily text.
  bool Matches(appframework::IEditorReference* reference,
               appframework::IEditorInput* input) override;
};

// The progress shown while an extract document is composed: the research
// browser's, which gives the main window back however the composing ends.
using CExtractProgressMonitor = researchbrowserplugin::CExtractProgressMonitor;

// The content provider of a document reference, a daily text, an extract,
// several documents, several Bible passages or several multimedia items, in
// that order of preference; empty for any other input (a file path among
// them: the accessible browser reads library content only). The site may be
// null. Failures of the provider's construction pass on.
sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> CreateBrowserContentProvider(
    appframework::IWorkbenchPartSite* site, appframework::IEditorInput* input);

}  // namespace researchaccplugin
