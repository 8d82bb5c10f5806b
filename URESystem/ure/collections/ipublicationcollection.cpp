/*
 * Supplies the typed publication getters and the shared import of document references for
 * collections. Each typed getter runs through GetFacet, which calls the virtual GetPublication, so
 * the concrete collection decides how an entry is opened. A derived class may still override a
 * getter.
 */
#include "ure/collections/ipublicationcollection.h"

#include "ure/ureexceptions.h"

namespace ure {

namespace {

// The entry's publication as the facet asked for, sharing its count; the
// uncast pointer goes when this returns.
template <class Facet>
void GetFacet(IPublicationCollection& collection, sgutil::TMngPointer<Facet>& facet, uint32_t entry,
              const char16_t* notOfKind) {
  sgutil::TMngPointer<IPublication> publication;
  collection.GetPublication(publication, entry);
  sgutil::TMngPointer<Facet> cast = publication.DynamicCast<Facet>();
  if (cast == nullptr) SG_THROW(CPublicationNotFoundException, notOfKind);
  // Assigned only after the check, so the caller's pointer keeps its old value when the kind is
  // wrong.
  facet = std::move(cast);
}

}  // namespace

void IPublicationCollection::GetPeriodicalPublication(
    sgutil::TMngPointer<IPeriodicalPublication>& publication, uint32_t entry) {
  GetFacet(*this, publication, entry,
           u"The requested publication is not a periodical publication.");
}

void IPublicationCollection::GetBiblePublication(
    sgutil::TMngPointer<IBiblePublication>& publication, uint32_t entry) {
  GetFacet(*this, publication, entry, u"The requested publication is not a bible publication.");
}

void IPublicationCollection::GetReferenceWorkPublication(
    sgutil::TMngPointer<IReferenceWorkPublication>& publication, uint32_t entry) {
  GetFacet(*this, publication, entry,
           u"The requested publication is not a reference work publication.");
}

void IPublicationCollection::GetVolumeSetPublication(
    sgutil::TMngPointer<IVolumeSetPublication>& publication, uint32_t entry) {
  GetFacet(*this, publication, entry,
           u"The requested publication is not a volume set publication.");
}

bool IPublicationCollection::ImportFromSource(uint32_t collectionId, IPublicationCollection& source,
                                              uint32_t entry, int32_t document,
                                              CDocumentReference& reference) {
  // A local takes the translation, so reference is written only on success.
  CDocumentReference translated;
  if (source.TranslateDocumentReference(entry, document, *this, translated)) {
    reference = translated;
    return true;
  }
  CDocumentReference made;
  source.MakeDocumentReference(made, entry, document);
  // An id of 0 means none and must not match a reference whose collection is also 0.
  if (collectionId == 0 || made.GetCollection() != collectionId) return false;
  // The document comes before the entry here, the reverse of this method's parameters. With id 7,
  // entry 3 and document 12, a source reference naming collection 7 gives (12, 3, 7).
  reference = CDocumentReference(document, static_cast<int32_t>(entry), collectionId);
  return true;
}

}  // namespace ure
