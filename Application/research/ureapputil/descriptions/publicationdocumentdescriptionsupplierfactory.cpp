/*
 * Builds a document's description supplier in steps that feed one another: the publication yields
 * a citation of the whole document, the index shows whether the document has chapters and verses,
 * and these findings with the entry's kind pick the class. All four classes take the same three
 * arguments, so only the choice differs. The citation must be finished before that choice, since
 * the supplier receives it at construction.
 */
#include "ureapputil/descriptions/publicationdocumentdescriptionsupplierfactory.h"

#include <vector>

#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureapputil/descriptions/documentdescriptionsuppliers.h"
#include "ureformats/publication/documentreference.h"

namespace ureapputil {

sgutil::TMngPointer<IDocumentDescriptionSupplier>
CPublicationDocumentDescriptionSupplierFactory::CreateSupplier(
    const ure::CDocumentReference& reference) {
  using ure::IPublicationCollection;
  const uint32_t entry = static_cast<uint32_t>(reference.GetPublication());
  const int32_t document = reference.GetDocument();
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    m_provider->GetPublication(publication, entry);
  } catch (const ure::CPublicationNotAvailableException&) {
    return {};
  }
  // Covers a provider that returns without throwing but leaves the pointer empty.
  if (publication == nullptr) return {};

  ure::CPublicationCitationInfo citation;
  ure::CPublicationCitationBuilder builder({1, 3, 4, 5, 6, 7, 2});
  builder.BuildForDocument(*publication, document, citation);
  // The sign check comes before the cast to unsigned below, where -1 would turn into 4294967295.
  // This block must follow BuildForDocument, as it overwrites what the builder filled in.
  if (m_provider->IsEntryOfKind(entry, IPublicationCollection::kVolumeSet) && document >= 0) {
    const auto volumes = publication.DynamicCast<ure::IVolumeSetPublication>();
    if (volumes != nullptr) {
      uint32_t volume = 0;
      uint32_t volumeDocument = 0;
      volumes->GetVolumeOfDocument(static_cast<uint32_t>(document), volume, volumeDocument);
      const auto volumePublication = volumes->GetVolume(volume);
      if (volumePublication != nullptr) citation.SetTitle(volumePublication->GetTitle());
      const int32_t year = volumes->GetVolumeYear(volume);
      // A year of 0 or less leaves the builder's number in place.
      if (year > 0) citation.SetNumber(0, year);
    }
  }
  // Replaces whatever list the builder left, so exactly one text reference remains.
  citation.GetTextReferences().assign(1, ure::CDocumentTextReference(reference, -1, -1));

  sgutil::TMngPointer<ure::IDocumentIndex> index;
  bool bibleBook = false;
  bool outlined = false;
  // Without an index both flags stay false, which leaves only the periodical and standard
  // suppliers.
  if (m_provider->HasDocumentIndex(entry, document)) {
    index = m_provider->GetDocumentIndex(entry, document);
    if (index != nullptr) {
      outlined = index->HasChapters() && index->GetChapterCount() > 0;
      // The index names no kind of document: a Bible's book is a document
      // of a Bible entry with chapters and verses indexed.
      bibleBook = outlined && index->HasVerses() &&
                  m_provider->IsEntryOfKind(entry, IPublicationCollection::kBible);
    }
  }
  const auto info = publication->GetReferenceFormatInfo();
  IDocumentDescriptionSupplier* supplier = nullptr;
  // The order matters: a Bible book is also outlined, so it is tested first, and a periodical with
  // chapters still gets the periodical supplier.
  if (bibleBook) {
    supplier = new CBibleBookDocumentDescriptionSupplier(citation, index, info);
  } else if (m_provider->IsEntryOfKind(entry, IPublicationCollection::kPeriodical)) {
    supplier = new CPeriodicalDocumentDescriptionSupplier(citation, index, info);
  } else if (outlined) {
    supplier = new COutlineDocumentDescriptionSupplier(citation, index, info);
  } else {
    supplier = new CStandardDocumentDescriptionSupplier(citation, index, info);
  }
  return sgutil::TMngPointer<IDocumentDescriptionSupplier>(supplier);
}

}  // namespace ureapputil
