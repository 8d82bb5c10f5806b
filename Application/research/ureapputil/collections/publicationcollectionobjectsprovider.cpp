/*
 * Answers publication and document requests from a single current slot that is refilled when a
 * request does not match it. The publication getters go through LoadPublication, and the document
 * getters go through SelectDocument, which itself calls LoadPublication. Replacing the publication
 * clears the document and the index, so the two always belong to the publication held. The
 * document and the index are fetched only when first asked for.
 */
#include "ureapputil/collections/publicationcollectionobjectsprovider.h"

#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"

namespace ureapputil {

namespace plainprovider {

// Lets one piece of code serve the four typed getters: the member pointer selects the getter, and
// Facet is deduced from it.
template <class Facet>
sgutil::TMngPointer<ure::IPublication> Fetch(
    ure::IPublicationCollection& collection, uint32_t entry,
    void (ure::IPublicationCollection::*fetch)(sgutil::TMngPointer<Facet>&, uint32_t)) {
  sgutil::TMngPointer<Facet> publication;
  (collection.*fetch)(publication, entry);
  // The slot holds the common interface, so the typed pointer is cast here and cast back in the
  // typed getter.
  return publication.template DynamicCast<ure::IPublication>();
}

}  // namespace plainprovider

CPublicationCollectionObjectsProvider::CPublicationCollectionObjectsProvider(
    sgutil::TMngPointer<ure::IPublicationCollection> collection)
    : CForwardingObjectsProvider(std::move(collection)) {}

// Returns at once when the slot already serves the request. Example: after entry 5 was loaded as
// kBible, a plain or a kBible request for 5 is a hit, while kPeriodical fetches again. A plain hit
// leaves m_kind at kBible, so later kBible requests still match. The initial m_entry of -1 equals
// no uint32_t entry, because the comparison is made in 64 bits.
void CPublicationCollectionObjectsProvider::LoadPublication(uint32_t entry, uint32_t kind) {
  using ure::IPublicationCollection;
  // An empty answer is asked again: kept, it would be the answer for the
  // entry for as long as nobody asked for another one.
  if (m_entry == entry && m_publication != nullptr &&
      (kind == m_kind || kind == IPublicationCollection::kAnyPublication)) {
    return;
  }
  // Fetched into a local first: if the collection throws, no member has been touched yet.
  sgutil::TMngPointer<ure::IPublication> publication;
  switch (kind) {
    case IPublicationCollection::kAnyPublication:
      Collection().GetPublication(publication, entry);
      break;
    case IPublicationCollection::kPeriodical:
      publication = plainprovider::Fetch(Collection(), entry,
                                         &IPublicationCollection::GetPeriodicalPublication);
      break;
    case IPublicationCollection::kBible:
      publication =
          plainprovider::Fetch(Collection(), entry, &IPublicationCollection::GetBiblePublication);
      break;
    case IPublicationCollection::kReferenceWork:
      publication = plainprovider::Fetch(Collection(), entry,
                                         &IPublicationCollection::GetReferenceWorkPublication);
      break;
    case IPublicationCollection::kVolumeSet:
      publication = plainprovider::Fetch(Collection(), entry,
                                         &IPublicationCollection::GetVolumeSetPublication);
      break;
    default:
      SG_THROW(ure::CPublicationNotFoundException,
               u"The requested publication could not be provided.");
  }
  m_publication = std::move(publication);
  m_entry = entry;
  m_kind = kind;
  // Document number, document and index go together with the old publication; left in place, they
  // would answer for the new entry.
  m_documentNumber = -1;
  m_document.Reset();
  m_documentIndex.Reset();
}

void CPublicationCollectionObjectsProvider::GetPublication(
    sgutil::TMngPointer<ure::IPublication>& publication, uint32_t entry) {
  LoadPublication(entry, kAnyPublication);
  publication = m_publication;
}

void CPublicationCollectionObjectsProvider::GetPeriodicalPublication(
    sgutil::TMngPointer<ure::IPeriodicalPublication>& publication, uint32_t entry) {
  LoadPublication(entry, kPeriodical);
  publication = m_publication.DynamicCast<ure::IPeriodicalPublication>();
}

void CPublicationCollectionObjectsProvider::GetBiblePublication(
    sgutil::TMngPointer<ure::IBiblePublication>& publication, uint32_t entry) {
  LoadPublication(entry, kBible);
  publication = m_publication.DynamicCast<ure::IBiblePublication>();
}

void CPublicationCollectionObjectsProvider::GetReferenceWorkPublication(
    sgutil::TMngPointer<ure::IReferenceWorkPublication>& publication, uint32_t entry) {
  LoadPublication(entry, kReferenceWork);
  publication = m_publication.DynamicCast<ure::IReferenceWorkPublication>();
}

void CPublicationCollectionObjectsProvider::GetVolumeSetPublication(
    sgutil::TMngPointer<ure::IVolumeSetPublication>& publication, uint32_t entry) {
  LoadPublication(entry, kVolumeSet);
  publication = m_publication.DynamicCast<ure::IVolumeSetPublication>();
}

// Does not go through SelectDocument, so asking about another document of the current publication
// leaves the current document and index in place.
bool CPublicationCollectionObjectsProvider::HasDocumentIndex(uint32_t entry, int32_t document) {
  try {
    LoadPublication(entry, kAnyPublication);
  } catch (const ure::CPublicationNotAvailableException&) {
    return false;
  }
  // The sign is tested before the cast, since -1 would turn into 4294967295.
  return m_publication != nullptr && document >= 0 &&
         m_publication->HasDocumentIndex(static_cast<uint32_t>(document));
}

// True guarantees that m_publication is set, which both callers rely on when they dereference it.
// It does not promise that the document exists or that its number is valid.
bool CPublicationCollectionObjectsProvider::SelectDocument(uint32_t entry, int32_t document) {
  if (m_entry == entry && m_documentNumber == document && m_publication != nullptr) return true;
  try {
    LoadPublication(entry, kAnyPublication);
  } catch (const ure::CPublicationNotAvailableException&) {
    return false;
  }
  // Needed even if LoadPublication returned early: the publication may be the same while the
  // document number differs, and the old objects belong to the old number.
  m_documentNumber = document;
  m_document.Reset();
  m_documentIndex.Reset();
  return m_publication != nullptr;
}

sgutil::TMngPointer<ure::IDocumentIndex> CPublicationCollectionObjectsProvider::GetDocumentIndex(
    uint32_t entry, int32_t document) {
  // SelectDocument accepts negative numbers, so they are turned away here before the cast to
  // unsigned.
  if (!SelectDocument(entry, document) || document < 0) return {};
  // An empty pointer doubles as "not fetched yet", so an empty answer from the publication is
  // asked for again next time.
  if (m_documentIndex == nullptr) {
    m_documentIndex = m_publication->GetDocumentIndex(static_cast<uint32_t>(document));
  }
  return m_documentIndex;
}

sgutil::TMngPointer<fenk::IDocument> CPublicationCollectionObjectsProvider::GetDocument(
    uint32_t entry, int32_t document) {
  if (!SelectDocument(entry, document) || document < 0) return {};
  if (m_document == nullptr)
    m_document = m_publication->GetDocument(static_cast<uint32_t>(document));
  return m_document;
}

}  // namespace ureapputil
