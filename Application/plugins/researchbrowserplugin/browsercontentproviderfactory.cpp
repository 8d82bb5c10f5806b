/*
 * Chooses the content provider for a browser from the editor input it is given. The input is asked
 * through its adapters, in a fixed order, whether it answers for a known kind, and the first kind
 * it answers for decides, with the plain path asked last. An extract is made under a progress
 * monitor, by a maker installed beforehand or else by the standard provider. A null input, or one
 * that answers for no kind, gives an empty pointer, which callers must expect.
 */
#include "researchbrowserplugin/browsercontentproviderfactory.h"

#include <utility>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ipatheditorinput.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "researchbrowserplugin/extractprogressmonitor.h"
#include "researchbrowserplugin/pathbrowsercontentprovider.h"
#include "ureappframework/browser/researchdocumentreferencecontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchmultipledocumentcontentprovider.h"
#include "ureappframework/content/dailytextcontentprovider.h"
#include "ureappframework/content/extractcontentprovider.h"
#include "ureappframework/content/multimediamultiplecontentprovider.h"
#include "ureappframework/content/multiplebiblecitationcontentprovider.h"

namespace researchbrowserplugin {

namespace {

using ProviderPointer = sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider>;

// The maker is a static inside the function, so it exists from the first call on, even if that
// comes while other static objects are being set up.
ExtractProviderMaker& ExtractMaker() {
  static ExtractProviderMaker maker;
  return maker;
}

template <class Provider>
ProviderPointer Make(appframework::IEditorInput* input) {
  return ProviderPointer(new Provider(input));
}

// A missing site, window or shell gives no window, so an extract can also be made without one.
platform::WindowHandle MainWindowOf(appframework::IWorkbenchPartSite* site) {
  if (site == nullptr) return platform::kNoWindow;
  appframework::IWorkbenchWindow* window = site->GetWorkbenchWindow();
  if (window == nullptr || window->GetShell() == nullptr) return platform::kNoWindow;
  return window->GetShell()->GetHandle();
}

}  // namespace

// Setting an empty maker brings the standard extract provider back, since the maker is tested
// before each use.
void SetExtractProviderMaker(ExtractProviderMaker maker) { ExtractMaker() = std::move(maker); }

ProviderPointer CreateBrowserContentProvider(appframework::IWorkbenchPartSite* site,
                                             appframework::IEditorInput* input) {
  if (input == nullptr) return {};
  const auto answers = [input](const std::type_info& type) {
    return input->GetAdapter(type) != nullptr;
  };
  if (answers(typeid(ureappframework::IResearchDocumentReferenceEditorInput))) {
    return Make<ureappframework::CResearchDocumentReferenceBrowserContentProvider>(input);
  }
  if (answers(typeid(ureappframework::CDailyTextEditorInput))) {
    // Another date opens in the editor that shows this one.
    if (site != nullptr) {
      return ProviderPointer(
          new ureappframework::CDailyTextBrowserContentProvider(input, site->GetId()));
    }
    return Make<ureappframework::CDailyTextBrowserContentProvider>(input);
  }
  if (answers(typeid(ureappframework::CExtractEditorInput))) {
    // The monitor gives the main window back however the making ends.
    CExtractProgressMonitor monitor(MainWindowOf(site));
    // The maker's result is returned as it is, with no fallback if it is empty. The monitor is a
    // local object that ends with this call, so neither the maker nor the provider may use it
    // after the making.
    if (ExtractMaker()) return ExtractMaker()(site, input, monitor);
    return ProviderPointer(new ureappframework::CExtractBrowserContentProvider(input, &monitor));
  }
  if (answers(typeid(ureappframework::CResearchMultipleDocumentEditorInput))) {
    return Make<ureappframework::CResearchMultipleDocumentBrowserContentProvider>(input);
  }
  if (answers(typeid(ureappframework::CMultipleBibleCitationDocumentEditorInput))) {
    return Make<ureappframework::CMultipleBibleCitationDocumentBrowserContentProvider>(input);
  }
  if (answers(typeid(ureappframework::CMultimediaMultipleDocumentEditorInput))) {
    return Make<ureappframework::CMultimediaMultipleBrowserContentProvider>(input);
  }
  if (answers(typeid(appframework::IPathEditorInput))) {
    return ProviderPointer(new CPathBrowserContentProvider(site, input));
  }
  return {};
}

}  // namespace researchbrowserplugin
