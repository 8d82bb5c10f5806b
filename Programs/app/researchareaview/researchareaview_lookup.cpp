// The research area view's Look Up: the reference works' keyword list over
// the word or passage of a document, whose choice opens through the
// research editors' open handler.

#include <algorithm>
#include <string>

#include "app/researchareaview/researchareaview.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/text/textpresentations.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/lookup/lookupdlg.h"
#include "ureapputil/text/textfunctions.h"

namespace {

// The text of [start, end) as it would be copied, bounded by the document.
fenk::CFENKString CopiedText(fenk::IDocument& document, uint32_t start, uint32_t end) {
  const uint32_t length = ureapputil::GetTextEnd(document);
  const uint32_t first = std::min(start, length);
  const uint32_t last = std::min(end, length);
  if (last <= first) return {};
  // Places count bytes, two a code.
  std::u16string codes((last - first) / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), first));
  fenk::CCopyTextPresentation copy;
  fenk::CFENKString text;
  for (const char16_t code : codes) {
    if (copy.IsVisible(code)) text += code;
  }
  return text;
}

}  // namespace

void CResearchAreaView::Lookup(fenk::IBrowserDocument& document, int32_t start, int32_t end) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  if (objects == nullptr) return;
  const uint32_t low = static_cast<uint32_t>(std::max(std::min(start, end), 0));
  const uint32_t high = static_cast<uint32_t>(std::max(std::max(start, end), 0));
  const fenk::CFENKString text =
      low == high ? ureapputil::GetWordAt(document, low) : CopiedText(document, low, high);
  // The keyword list reads the text in the library's language.
  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  const uint16_t language = library != nullptr ? library->GetLanguage() : 0;
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler =
      MakeResultOpenHandler();
  if (handler == nullptr) return;
  if (auto* editors =
          dynamic_cast<ureappframework::CResearchDocumentEditorOpenHandler*>(handler.Get())) {
    editors->SetLookupDialog(&GetLookupDialog());
  }
  // One document opens as itself, several as one multiple-document
  // editor, one sound plays on the view's device, one picture opens in its
  // viewer, several items as one list; a cancel opens nothing.
  handler->OpenMultipleTargets(objects, fenk::FENKToWString(text, language, -1));
}

ureappframework::ILookupDialog& CResearchAreaView::GetLookupDialog() {
  if (m_lookupDialog == nullptr)
    m_lookupDialog = std::make_unique<ureappframework::CLookupDialog>();
  return *m_lookupDialog;
}
