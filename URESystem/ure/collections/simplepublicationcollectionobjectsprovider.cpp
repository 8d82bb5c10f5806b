/*
 * Stands in front of the library: questions about entries and document references are passed
 * straight on, while publications, documents and document indexes go through a small store. The
 * store holds one publication with its entry number and the kind it was fetched as, plus one
 * document number with a document and an index. Asking for another entry replaces the publication,
 * so callers that alternate between two entries fetch it each time. Getters therefore change the
 * object's state.
 */
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"

namespace ure {

// Defaulted here instead of in the class, so that the members are destroyed where the document and
// index headers are included.
CSimplePublicationCollectionObjectsProvider::~CSimplePublicationCollectionObjectsProvider() =
    default;

bool CSimplePublicationCollectionObjectsProvider::FindDocument(uint16_t language,
                                                               uint32_t documentId,
                                                               CDocumentReference& reference) {
  return m_library->FindDocument(language, documentId, reference);
}

CDocumentReference& CSimplePublicationCollectionObjectsProvider::MakeDocumentReference(
    CDocumentReference& reference, uint32_t entry, int32_t document) {
  return m_library->MakeDocumentReference(reference, entry, document);
}

bool CSimplePublicationCollectionObjectsProvider::TranslateDocumentReference(
    uint32_t entry, int32_t document, IPublicationCollection& target,
    CDocumentReference& reference) {
  return m_library->TranslateDocumentReference(entry, document, target, reference);
}

bool CSimplePublicationCollectionObjectsProvider::ImportDocumentReference(
    IPublicationCollection& source, uint32_t entry, int32_t document,
    CDocumentReference& reference) {
  return m_library->ImportDocumentReference(source, entry, document, reference);
}

void CSimplePublicationCollectionObjectsProvider::GetTitle(std::u16string& title) {
  m_library->GetTitle(title);
}

void CSimplePublicationCollectionObjectsProvider::GetSymbol(std::u16string& symbol) {
  m_library->GetSymbol(symbol);
}

bool CSimplePublicationCollectionObjectsProvider::IsBlocked() { return m_library->IsBlocked(); }

uint32_t CSimplePublicationCollectionObjectsProvider::GetEntryCount() {
  return m_library->GetEntryCount();
}

bool CSimplePublicationCollectionObjectsProvider::IsEntryOfKind(uint32_t entry, uint32_t kindMask) {
  return m_library->IsEntryOfKind(entry, kindMask);
}

// Makes m_publication the publication of the entry. Only the entry number is compared, not m_kind,
// so a publication fetched earlier as a Bible or volume set also serves a plain request for the
// same entry.
void CSimplePublicationCollectionObjectsProvider::KeepPublication(uint32_t entry) {
  if (m_entry == entry) return;
  // Fetched into a local first: if the library throws, the kept publication and its entry number
  // still belong together.
  sgutil::TMngPointer<IPublication> publication;
  m_library->GetPublication(publication, entry);
  m_publication = publication;
  m_entry = entry;
  m_kind = kPlain;
}

void CSimplePublicationCollectionObjectsProvider::GetPublication(
    sgutil::TMngPointer<IPublication>& publication, uint32_t entry) {
  KeepPublication(entry);
  publication = m_publication;
}

// Shared path of the typed getters. kind and fetch must be given as a matching pair, since a later
// call decides by kind alone whether the kept publication came from the same library method.
template <class Facet>
void CSimplePublicationCollectionObjectsProvider::GetOfKind(
    sgutil::TMngPointer<Facet>& publication, uint32_t entry, uint32_t kind,
    void (IPublicationCollection::*fetch)(sgutil::TMngPointer<Facet>&, uint32_t)) {
  // Stricter than KeepPublication: the same entry held as another kind is fetched again. With
  // entry 4 held as kPlain, a Bible request calls the library and leaves kBible; a second Bible
  // request is then served from the store, and a volume set request fetches once more.
  if (m_entry != entry || m_kind != kind) {
    // As in KeepPublication, the members change only after the fetch has succeeded.
    sgutil::TMngPointer<Facet> fetched;
    (m_library->*fetch)(fetched, entry);
    m_publication = fetched;
    m_entry = entry;
    m_kind = kind;
  }
  // The publication is kept under its general interface, so the requested one has to be recovered
  // by a cast; an empty pointer from the library is returned as empty.
  publication = m_publication != nullptr ? m_publication.template DynamicCast<Facet>()
                                         : sgutil::TMngPointer<Facet>();
}

void CSimplePublicationCollectionObjectsProvider::GetPeriodicalPublication(
    sgutil::TMngPointer<IPeriodicalPublication>& publication, uint32_t entry) {
  GetOfKind(publication, entry, kPeriodical, &IPublicationCollection::GetPeriodicalPublication);
}

void CSimplePublicationCollectionObjectsProvider::GetBiblePublication(
    sgutil::TMngPointer<IBiblePublication>& publication, uint32_t entry) {
  GetOfKind(publication, entry, kBible, &IPublicationCollection::GetBiblePublication);
}

void CSimplePublicationCollectionObjectsProvider::GetReferenceWorkPublication(
    sgutil::TMngPointer<IReferenceWorkPublication>& publication, uint32_t entry) {
  GetOfKind(publication, entry, kReferenceWork,
            &IPublicationCollection::GetReferenceWorkPublication);
}

void CSimplePublicationCollectionObjectsProvider::GetVolumeSetPublication(
    sgutil::TMngPointer<IVolumeSetPublication>& publication, uint32_t entry) {
  GetOfKind(publication, entry, kVolumeSet, &IPublicationCollection::GetVolumeSetPublication);
}

bool CSimplePublicationCollectionObjectsProvider::IsEntryAvailable(uint32_t entry) {
  return m_library->IsEntryAvailable(entry);
}

void CSimplePublicationCollectionObjectsProvider::GetEntryTitle(fenk::CFENKString& title,
                                                                uint32_t entry) {
  m_library->GetEntryTitle(title, entry);
}

void CSimplePublicationCollectionObjectsProvider::GetEntryShortTitle(fenk::CFENKString& title,
                                                                     uint32_t entry) {
  m_library->GetEntryShortTitle(title, entry);
}

void CSimplePublicationCollectionObjectsProvider::GetEntryCategory(fenk::CFENKString& category,
                                                                   uint32_t entry) {
  m_library->GetEntryCategory(category, entry);
}

void CSimplePublicationCollectionObjectsProvider::GetEntrySymbol(fenk::CFENKString& symbol,
                                                                 uint32_t entry) {
  m_library->GetEntrySymbol(symbol, entry);
}

int32_t CSimplePublicationCollectionObjectsProvider::GetEntryYear(uint32_t entry) {
  return m_library->GetEntryYear(entry);
}

uint16_t CSimplePublicationCollectionObjectsProvider::GetEntryLanguage(uint32_t entry) {
  return m_library->GetEntryLanguage(entry);
}

bool CSimplePublicationCollectionObjectsProvider::GetEntryFileStorage(
    uint32_t entry, sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  return m_library->GetEntryFileStorage(entry, storage);
}

bool CSimplePublicationCollectionObjectsProvider::HasDocumentIndex(uint32_t entry,
                                                                   int32_t document) {
  // The publication is fetched and kept even when the document number turns out to be negative.
  KeepPublication(entry);
  // The sign test must come before the cast: -1 would otherwise become document 4294967295.
  return m_publication != nullptr && document >= 0 &&
         m_publication->HasDocumentIndex(static_cast<uint32_t>(document));
}

// Common path for documents and indexes. own is the member that fetch fills, m_document or
// m_documentIndex. When the entry or the document number changes, both members are emptied but
// only own is filled; the other waits until it is asked for.
template <class Object, class Fetch>
sgutil::TMngPointer<Object> CSimplePublicationCollectionObjectsProvider::Cached(
    sgutil::TMngPointer<Object>& own, uint32_t entry, int32_t document, Fetch fetch) {
  const auto fetchInto = [&] {
    // A negative document number gives an empty pointer without calling fetch, so the callers'
    // casts to unsigned see only values from 0 up.
    own = m_publication != nullptr && document >= 0 ? fetch(*m_publication)
                                                    : sgutil::TMngPointer<Object>();
  };
  if (m_entry == entry && m_documentNumber == document) {
    // own may be empty although the numbers match. After GetDocument(3, 7), a call of
    // GetDocumentIndex(3, 7) comes here, fetches the index and leaves the document in place. An
    // empty result is not remembered, so it is asked for again on the next call.
    if (own == nullptr && m_publication != nullptr) fetchInto();
    return own;
  }
  // Both caches belonged to the previous document.
  m_document = {};
  m_documentIndex = {};
  // May throw, which is why the two members are emptied before it and the document number is set
  // after it. The old entry and number then remain with empty members, and a repeated request for
  // them fetches anew.
  KeepPublication(entry);
  m_documentNumber = document;
  // If the fetch throws, own stays empty under the new number, and the next call for the same
  // document tries again.
  if (m_publication != nullptr) fetchInto();
  return own;
}

sgutil::TMngPointer<IDocumentIndex> CSimplePublicationCollectionObjectsProvider::GetDocumentIndex(
    uint32_t entry, int32_t document) {
  return Cached(m_documentIndex, entry, document, [&](IPublication& publication) {
    return publication.GetDocumentIndex(static_cast<uint32_t>(document));
  });
}

sgutil::TMngPointer<fenk::IDocument> CSimplePublicationCollectionObjectsProvider::GetDocument(
    uint32_t entry, int32_t document) {
  return Cached(m_document, entry, document, [&](IPublication& publication) {
    return publication.GetDocument(static_cast<uint32_t>(document));
  });
}

}  // namespace ure
