/*
 * Answers requests for publications, document indexes and documents of a collection from small
 * least-recently-used caches and asks the collection only on a miss. Each cache is a vector
 * ordered by use, with the oldest entry first, so even a lookup that hits can reorder it. The
 * plain and the typed publication getters share one publication cache keyed by entry number.
 * Document indexes and documents have a cache each, keyed by entry and document number, and on a
 * miss they get their publication through the publication cache. Empty answers are passed on but
 * not stored.
 */
#include "ureapputil/collections/cachedpublicationcollectionobjectsprovider.h"

#include <algorithm>

#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"

namespace ureapputil {

namespace cachedprovider {

constexpr uint32_t kDefaultCacheSize = 3;

// Makes the entry at the position the most recently used one (the last).
template <class Entry>
typename std::vector<Entry>::iterator Touch(std::vector<Entry>& cache,
                                            typename std::vector<Entry>::iterator found) {
  // The last entry needs no move, which also avoids moving an element out and back in on repeated
  // requests.
  if (found + 1 == cache.end()) return found;
  // The entry must be moved out before the erase, which destroys its slot. Erase and append
  // invalidate the caller's iterator, so callers go on with the returned one.
  Entry entry = std::move(*found);
  cache.erase(found);
  cache.push_back(std::move(entry));
  return cache.end() - 1;
}

// Appends the entry as the most recently used one, dropping the least
// recently used one when the cache is full; a cache of size 0 keeps none.
template <class Entry>
void Insert(std::vector<Entry>& cache, Entry entry, uint32_t size) {
  if (size == 0) return;
  // Leaves size - 1 entries to make room for the new one. With size 3 and entries 5, 7, 9, a
  // request for 5 has reordered them to 7, 9, 5; inserting 2 then erases 3 - 3 + 1 = 1 entry, the
  // 7, and leaves 9, 5, 2.
  if (cache.size() >= size) cache.erase(cache.begin(), cache.begin() + (cache.size() - size + 1));
  cache.push_back(std::move(entry));
}

}  // namespace cachedprovider

using namespace cachedprovider;

CCachedPublicationCollectionObjectsProvider::CCachedPublicationCollectionObjectsProvider(
    sgutil::TMngPointer<ure::IPublicationCollection> collection)
    : CCachedPublicationCollectionObjectsProvider(std::move(collection), kDefaultCacheSize,
                                                  kDefaultCacheSize) {}

// The document size applies to the index cache and the document cache separately, so a size of 3
// allows three of each. A size of 0 turns the cache in question off.
CCachedPublicationCollectionObjectsProvider::CCachedPublicationCollectionObjectsProvider(
    sgutil::TMngPointer<ure::IPublicationCollection> collection, uint32_t publicationCacheSize,
    uint32_t documentCacheSize)
    : CForwardingObjectsProvider(std::move(collection)),
      m_publicationCacheSize(publicationCacheSize),
      m_documentCacheSize(documentCacheSize) {}

// An exception from the collection passes to the caller before anything is stored or the output is
// assigned, so the next request asks the collection again.
void CCachedPublicationCollectionObjectsProvider::GetPublication(
    sgutil::TMngPointer<ure::IPublication>& publication, uint32_t entry) {
  auto found = std::find_if(m_publications.begin(), m_publications.end(),
                            [entry](const SPublicationEntry& e) { return e.entry == entry; });
  if (found != m_publications.end()) {
    publication = Touch(m_publications, found)->publication;
    return;
  }
  sgutil::TMngPointer<ure::IPublication> fetched;
  Collection().GetPublication(fetched, entry);
  if (fetched != nullptr)
    Insert(m_publications, SPublicationEntry{entry, fetched}, m_publicationCacheSize);
  publication = std::move(fetched);
}

// Common path of the four typed getters, which supply the kind, the two messages and the
// collection method to call. The kind is checked here only on a hit; on a miss only the range is
// checked and the rest is left to the fetch method.
template <class Facet>
void CCachedPublicationCollectionObjectsProvider::GetTyped(
    sgutil::TMngPointer<Facet>& publication, uint32_t entry, uint32_t kind,
    const char16_t* notOfKind, const char16_t* outOfRange,
    void (ure::IPublicationCollection::*fetch)(sgutil::TMngPointer<Facet>&, uint32_t)) {
  auto found = std::find_if(m_publications.begin(), m_publications.end(),
                            [entry](const SPublicationEntry& e) { return e.entry == entry; });
  if (found != m_publications.end()) {
    found = Touch(m_publications, found);
    // The cached entry may have come from GetPublication or another typed getter, so being in the
    // cache says nothing about its kind. The entry has already become the most recent one when
    // this throws.
    if (!Collection().IsEntryOfKind(entry, kind))
      SG_THROW(ure::CPublicationNotFoundException, notOfKind);
    publication = found->publication.template DynamicCast<Facet>();
    return;
  }
  if (entry >= Collection().GetEntryCount()) {
    SG_THROW(ure::CPublicationNotFoundException, outOfRange);
  }
  sgutil::TMngPointer<Facet> fetched;
  (Collection().*fetch)(fetched, entry);
  // An empty answer is handed on but not kept: kept, it would be the
  // answer for the entry until newer entries pushed it out.
  if (fetched != nullptr) {
    // Stored under the general interface so that GetPublication and the other typed getters can
    // find the same entry.
    Insert(m_publications,
           SPublicationEntry{entry, fetched.template DynamicCast<ure::IPublication>()},
           m_publicationCacheSize);
  }
  publication = std::move(fetched);
}

void CCachedPublicationCollectionObjectsProvider::GetPeriodicalPublication(
    sgutil::TMngPointer<ure::IPeriodicalPublication>& publication, uint32_t entry) {
  GetTyped(publication, entry, ure::IPublicationCollection::kPeriodical,
           u"The requested publication is not a periodical publication.",
           u"The requested periodical publication could not be provided.",
           &ure::IPublicationCollection::GetPeriodicalPublication);
}

void CCachedPublicationCollectionObjectsProvider::GetBiblePublication(
    sgutil::TMngPointer<ure::IBiblePublication>& publication, uint32_t entry) {
  GetTyped(publication, entry, ure::IPublicationCollection::kBible,
           u"The requested publication is not a bible publication.",
           u"The requested bible publication could not be provided.",
           &ure::IPublicationCollection::GetBiblePublication);
}

void CCachedPublicationCollectionObjectsProvider::GetReferenceWorkPublication(
    sgutil::TMngPointer<ure::IReferenceWorkPublication>& publication, uint32_t entry) {
  GetTyped(publication, entry, ure::IPublicationCollection::kReferenceWork,
           u"The requested publication is not a reference work publication.",
           u"The requested reference work publication could not be provided.",
           &ure::IPublicationCollection::GetReferenceWorkPublication);
}

void CCachedPublicationCollectionObjectsProvider::GetVolumeSetPublication(
    sgutil::TMngPointer<ure::IVolumeSetPublication>& publication, uint32_t entry) {
  GetTyped(publication, entry, ure::IPublicationCollection::kVolumeSet,
           u"The requested publication is not a volume set publication.",
           u"The requested volume set publication could not be provided.",
           &ure::IPublicationCollection::GetVolumeSetPublication);
}

// Turns the not-available exception into an empty pointer, so document lookups report absence
// instead of failing. Exceptions not of that type still pass.
sgutil::TMngPointer<ure::IPublication>
CCachedPublicationCollectionObjectsProvider::AvailablePublication(uint32_t entry) {
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    GetPublication(publication, entry);
  } catch (const ure::CPublicationNotAvailableException&) {
    return {};
  }
  return publication;
}

bool CCachedPublicationCollectionObjectsProvider::HasDocumentIndex(uint32_t entry,
                                                                   int32_t document) {
  const sgutil::TMngPointer<ure::IPublication> publication = AvailablePublication(entry);
  // The sign test must come before the cast, which would turn -1 into 4294967295.
  return publication != nullptr && document >= 0 &&
         publication->HasDocumentIndex(static_cast<uint32_t>(document));
}

// Shared lookup for both document caches; fetch gets the object from the publication on a miss. A
// hit returns without touching the publication cache, so a document in steady use does not keep
// its publication there, and it can still be served after the publication was pushed out.
template <class Object, class Fetch>
sgutil::TMngPointer<Object> CCachedPublicationCollectionObjectsProvider::GetDocumentObject(
    std::vector<SDocumentEntry<Object>>& cache, uint32_t entry, int32_t document, Fetch fetch) {
  auto found = std::find_if(cache.begin(), cache.end(), [&](const SDocumentEntry<Object>& e) {
    return e.entry == entry && e.document == document;
  });
  if (found != cache.end()) {
    found = Touch(cache, found);
    if (found->object != nullptr) return found->object;
  }
  const sgutil::TMngPointer<ure::IPublication> publication = AvailablePublication(entry);
  // A negative document number gives an empty result, and since this return precedes the insert,
  // such a number never becomes a key.
  if (publication == nullptr || document < 0) return {};
  sgutil::TMngPointer<Object> object = fetch(*publication, static_cast<uint32_t>(document));
  // One entry per key, and none for an empty answer: a second entry would
  // push a useful one out, and a kept empty one would be found first.
  if (object != nullptr) {
    // Searches afresh instead of reusing the earlier iterator, because the fetch in between runs
    // code outside this class.
    auto again = std::find_if(cache.begin(), cache.end(), [&](const SDocumentEntry<Object>& e) {
      return e.entry == entry && e.document == document;
    });
    if (again != cache.end()) {
      again->object = object;
    } else {
      Insert(cache, SDocumentEntry<Object>{entry, document, object}, m_documentCacheSize);
    }
  }
  return object;
}

sgutil::TMngPointer<ure::IDocumentIndex>
CCachedPublicationCollectionObjectsProvider::GetDocumentIndex(uint32_t entry, int32_t document) {
  return GetDocumentObject(m_documentIndexes, entry, document,
                           [](ure::IPublication& publication, uint32_t number) {
                             return publication.GetDocumentIndex(number);
                           });
}

sgutil::TMngPointer<fenk::IDocument> CCachedPublicationCollectionObjectsProvider::GetDocument(
    uint32_t entry, int32_t document) {
  return GetDocumentObject(m_documents, entry, document,
                           [](ure::IPublication& publication, uint32_t number) {
                             return publication.GetDocument(number);
                           });
}

}  // namespace ureapputil
