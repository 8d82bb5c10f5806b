/*
 * Supplies what a research browser needs to show an editor input: the content provider that fits
 * the input, the texts put around a caption, and the look of a title. The provider is picked by
 * asking the input which input classes it adapts to, and comes back empty when none fits. The
 * functions share no state and can be called in any order.
 */
#include "appframework/parts/ieditorinput.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researchdocumentreferencecontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchmultipledocumentcontentprovider.h"
#include "ureappframework/content/dailytextcontentprovider.h"
#include "ureappframework/content/extractcontentprovider.h"
#include "ureappframework/content/multimediamultiplecontentprovider.h"
#include "ureappframework/content/multiplebiblecitationcontentprovider.h"

namespace ureappframework {

// The adapter pointers serve only as a yes or no; the provider is built on the input itself. A
// null input fails the dynamic_cast, so it ends in an empty pointer as well.
sgutil::TMngPointer<IResearchBrowserContentProvider> CreateResearchBrowserContentProvider(
    appframework::IEditorInput* input) {
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input);
  if (adaptable == nullptr) return {};
  // The first input class the input answers chooses the provider.
  if (adaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CResearchDocumentReferenceBrowserContentProvider(input));
  }
  if (adaptable->GetAdapter(typeid(CDailyTextEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CDailyTextBrowserContentProvider(input));
  }
  if (adaptable->GetAdapter(typeid(CExtractEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CExtractBrowserContentProvider(input, nullptr));
  }
  if (adaptable->GetAdapter(typeid(CResearchMultipleDocumentEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CResearchMultipleDocumentBrowserContentProvider(input));
  }
  if (adaptable->GetAdapter(typeid(CMultipleBibleCitationDocumentEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CMultipleBibleCitationDocumentBrowserContentProvider(input));
  }
  if (adaptable->GetAdapter(typeid(CMultimediaMultipleDocumentEditorInput)) != nullptr) {
    return sgutil::TMngPointer<IResearchBrowserContentProvider>(
        new CMultimediaMultipleBrowserContentProvider(input));
  }
  return {};
}

// Both texts come from the framework bundle and are converted to FENK codes for the given
// language. Whatever the two strings held before is replaced.
void GetCaptionAffixes(uint16_t language, fenk::CFENKString& prefix, fenk::CFENKString& suffix) {
  prefix = fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_PREFIX"), language, 1);
  suffix = fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_SUFFIX"), language, 1);
}

// Works on a copy, so the caller's text keeps its own attributes. The states span the whole
// string: a text of size 12 gets start 0 and length 12, with bold set and the others written as 0.
fenk::CFENKString ApplyTitleAttributes(const fenk::CFENKString& text) {
  fenk::CFENKString result = text;
  fenk::TextAttributeStates states;
  states.start = 0;
  states.length = static_cast<uint32_t>(result.size());
  states.attributeFB53 = 0;
  states.bold = 1;
  states.italic = 0;
  states.underline = 0;
  states.doubleUnderline = 0;
  states.strikeThrough = 0;
  states.subscript = 0;
  states.superscript = 0;
  result.SetTextAttributes(states);
  return result;
}

}  // namespace ureappframework
