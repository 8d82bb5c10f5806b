#include "ureappframework/browser/linkresolution.h"

#include <vector>

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

bool ResolveLinkTargetDocument(ureapputil::IResearchObjectsProvider& objects, uint16_t language,
                               uint32_t documentId, ure::CDocumentReference& reference) {
  const sgutil::TMngPointer<ure::ILibrary> library = objects.GetLibrary();
  if (library != nullptr && library->GetLanguage() == language) {
    if (ure::ILibrarian* librarian = library->GetLibrarian()) {
      if (librarian->GetDocumentReference(documentId, reference)) return true;
    }
  }
  const auto bibles = objects.GetBibleCollection();
  if (bibles != nullptr && bibles->FindDocument(language, documentId, reference)) return true;
  const auto works = objects.GetReferenceWorkCollection();
  if (works != nullptr && works->FindDocument(language, documentId, reference)) return true;
  return false;
}

bool ResolveFootnoteLink(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         ure::IDocumentIndex& index, int32_t position,
                         ure::CDocumentTextReference& reference) {
  reference = ure::CDocumentTextReference();
  std::vector<ure::IDocumentIndex::CElementInfo> notes;
  bool own = true;
  if (index.HasFootnotes() && index.IsFootnoteAnchorAt(position))
    index.GetFootnotesAnchoredAt(position, notes);
  if (notes.empty() && index.HasReferenceFootnotes() &&
      index.IsReferenceFootnoteAnchorAt(position)) {
    index.GetReferenceFootnotesAnchoredAt(position, notes);
    own = false;
  }
  if (notes.empty()) return false;
  const ure::IDocumentIndex::CElementInfo& note = notes.front();
  const int32_t start = note.GetWord(3);
  const int32_t length = note.GetWord(4);
  // A note of this document (a reference note without a library-wide id
  // too) points into the shown text.
  if (own || note.GetLongValue() < 0) {
    reference = index.MakeTextReference(start, length);
    return true;
  }
  ure::CDocumentReference document;
  if (objects == nullptr ||
      !ResolveLinkTargetDocument(*objects, note.GetShortValue(),
                                 static_cast<uint32_t>(note.GetLongValue()), document)) {
    return false;
  }
  reference = ure::CDocumentTextReference(document, start, length);
  return true;
}

}  // namespace ureappframework
