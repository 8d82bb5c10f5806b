/*
 * Decides whether an open accessible browser can take an input, and which inputs get a content
 * provider. Both functions ask the input through GetAdapter what it can stand for and do not test
 * its class. Matching accepts two kinds and the provider choice accepts these and four more, so an
 * input that answers as an extract alone gets content but no match.
 */
#include "researchaccplugin/accessiblebrowsermatchingstrategy.h"

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchaccplugin {

bool CAccessibleBrowserMatchingStrategy::Matches(appframework::IEditorReference* reference,
                                                 appframework::IEditorInput* input) {
  // The id test comes before the input is asked, so editors of another kind never match.
  if (reference == nullptr || input == nullptr || reference->GetId() != kEditorId) return false;
  return input->GetAdapter(typeid(ureappframework::IResearchDocumentReferenceEditorInput)) !=
             nullptr ||
         input->GetAdapter(typeid(ureappframework::CDailyTextEditorInput)) != nullptr;
}

sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> CreateBrowserContentProvider(
    appframework::IWorkbenchPartSite* site, appframework::IEditorInput* input) {
  if (input == nullptr) return {};
  const auto answers = [input](const std::type_info& type) {
    return input->GetAdapter(type) != nullptr;
  };
  // The research browser chooses among the same kinds in the same order;
  // only its file-path content is not offered here.
  if (answers(typeid(ureappframework::IResearchDocumentReferenceEditorInput)) ||
      answers(typeid(ureappframework::CDailyTextEditorInput)) ||
      answers(typeid(ureappframework::CExtractEditorInput)) ||
      answers(typeid(ureappframework::CResearchMultipleDocumentEditorInput)) ||
      answers(typeid(ureappframework::CMultipleBibleCitationDocumentEditorInput)) ||
      answers(typeid(ureappframework::CMultimediaMultipleDocumentEditorInput))) {
    // The factory receives the input, not the kind that answered.
    return researchbrowserplugin::CreateBrowserContentProvider(site, input);
  }
  // Callers must test for this empty pointer.
  return {};
}

}  // namespace researchaccplugin
