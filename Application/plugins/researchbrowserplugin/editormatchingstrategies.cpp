/*
 * Decides whether an open editor can be reused for an input. The base class runs the whole test
 * and leaves one question, the kind of input, to its subclasses; these otherwise differ only in
 * the editor id they hand to the base.
 */
#include "researchbrowserplugin/editormatchingstrategies.h"

#include <string>

#include "appframework/parts/iworkbenchpartreference.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {

bool CResearchEditorMatchingStrategy::Matches(appframework::IEditorReference* editor,
                                              appframework::IEditorInput* input) {
  if (editor == nullptr || input == nullptr) return false;
  if (editor->GetId() != m_editorId) return false;
  if (!IsShownKind(input)) return false;
  // Reached only after the id and kind tests, so the reference is not asked for its input when
  // either already rules it out. The result may be null, which counts as no match.
  const sgutil::TMngPointer<appframework::IEditorInput> shown = editor->GetEditorInput();
  return shown.Get() != nullptr && shown->Equals(input);
}

// The base keeps the pointer and not a copy, so the id passed must outlive the strategy.
CResearchDocumentBrowserMatchingStrategy::CResearchDocumentBrowserMatchingStrategy()
    : CResearchEditorMatchingStrategy(kDocumentEditorId) {}

// Goes by adapters, not by class, so a wrapping input matches if it answers for either kind. An
// input that adapts to neither makes Matches false even when it equals the one shown.
bool CResearchDocumentBrowserMatchingStrategy::IsShownKind(
    appframework::IEditorInput* input) const {
  return input->GetAdapter(typeid(ureappframework::IResearchDocumentReferenceEditorInput)) !=
             nullptr ||
         input->GetAdapter(typeid(ureappframework::CDailyTextEditorInput)) != nullptr;
}

bool CResearchMultimediaItemMatchingStrategy::IsShownKind(appframework::IEditorInput* input) const {
  return input->GetAdapter(typeid(ureappframework::CMultimediaEditorInput)) != nullptr;
}

CResearchImageViewerMatchingStrategy::CResearchImageViewerMatchingStrategy()
    : CResearchMultimediaItemMatchingStrategy(kImageEditorId) {}

CResearchVideoViewerMatchingStrategy::CResearchVideoViewerMatchingStrategy()
    : CResearchMultimediaItemMatchingStrategy(kVideoEditorId) {}

CResearchMultimediaViewerMatchingStrategy::CResearchMultimediaViewerMatchingStrategy()
    : CResearchMultimediaItemMatchingStrategy(kMultimediaEditorId) {}

CResearchHTMLBrowserMatchingStrategy::CResearchHTMLBrowserMatchingStrategy()
    : CResearchMultimediaItemMatchingStrategy(kHTMLEditorId) {}

}  // namespace researchbrowserplugin
