#pragma once
// CCachedPublicationCollectionObjectsProvider: a publication collection that
// keeps the publications, documents and document indexes it handed out in
// three most-recently-used caches (3, 3 and 3 unless sizes are given; a
// size of 0 switches a cache off; the index cache has the document cache's
// size). Every other collection operation goes to the collection unchanged.
//
// Nothing expires: an entry stays until newer ones push it out, and the
// managed pointers handed out keep their objects after that. Empty answers
// are handed on but never kept. One thread at a time.
//
// A typed getter (GetBiblePublication ...) of a kept publication of another
// kind throws ure::CPublicationNotFoundException ("The requested
// publication is not a bible publication.") without asking the collection;
// one for an entry at or past the entry count throws it with "The
// requested bible publication could not be provided.". The document
// operations answer false or empty for a publication the collection
// cannot provide (ure::CPublicationNotAvailableException); the publication
// getters pass that and every other exception on.

#include <cstdint>
#include <vector>

#include "fenkbase/document/document.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/collections/forwardingpublicationcollection.h"

namespace ureapputil {

class CCachedPublicationCollectionObjectsProvider : public CForwardingObjectsProvider {
 public:
  explicit CCachedPublicationCollectionObjectsProvider(
      sgutil::TMngPointer<ure::IPublicationCollection> collection);
  CCachedPublicationCollectionObjectsProvider(
      sgutil::TMngPointer<ure::IPublicationCollection> collection, uint32_t publicationCacheSize,
      uint32_t documentCacheSize);
  CCachedPublicationCollectionObjectsProvider(const CCachedPublicationCollectionObjectsProvider&) =
      delete;
  CCachedPublicationCollectionObjectsProvider& operator=(
      const CCachedPublicationCollectionObjectsProvider&) = delete;

  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t entry) override;
  void GetPeriodicalPublication(sgutil::TMngPointer<ure::IPeriodicalPublication>& publication,
                                uint32_t entry) override;
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override;
  void GetReferenceWorkPublication(sgutil::TMngPointer<ure::IReferenceWorkPublication>& publication,
                                   uint32_t entry) override;
  void GetVolumeSetPublication(sgutil::TMngPointer<ure::IVolumeSetPublication>& publication,
                               uint32_t entry) override;

  bool HasDocumentIndex(uint32_t entry, int32_t document) override;
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t entry,
                                                            int32_t document) override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t entry, int32_t document) override;

 private:
  struct SPublicationEntry {
    uint32_t entry;
    sgutil::TMngPointer<ure::IPublication> publication;
  };
  template <class Object>
  struct SDocumentEntry {
    uint32_t entry;
    int32_t document;
    sgutil::TMngPointer<Object> object;
  };

  template <class Facet>
  void GetTyped(sgutil::TMngPointer<Facet>& publication, uint32_t entry, uint32_t kind,
                const char16_t* notOfKind, const char16_t* outOfRange,
                void (ure::IPublicationCollection::*fetch)(sgutil::TMngPointer<Facet>&, uint32_t));
  // The entry's publication, empty when the collection cannot provide it.
  sgutil::TMngPointer<ure::IPublication> AvailablePublication(uint32_t entry);
  template <class Object, class Fetch>
  sgutil::TMngPointer<Object> GetDocumentObject(std::vector<SDocumentEntry<Object>>& cache,
                                                uint32_t entry, int32_t document, Fetch fetch);

  std::vector<SPublicationEntry> m_publications;
  std::vector<SDocumentEntry<fenk::IDocument>> m_documents;
  std::vector<SDocumentEntry<ure::IDocumentIndex>> m_documentIndexes;
  uint32_t m_publicationCacheSize;
  uint32_t m_documentCacheSize;
};

}  // namespace ureapputil
