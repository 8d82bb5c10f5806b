#pragma once
// CPublicationCollectionObjectsProvider: a publication collection that keeps
// one current publication and, for it, one current document and one current
// document index (of one current document number). Asking for the current
// ones costs nothing; asking for another replaces them. Every other
// collection operation goes to the collection unchanged. One thread at a
// time.
//
// A publication fetched by a typed getter counts for plain requests too; a
// typed request after a plain one fetches again through the typed getter,
// and so does any request after an empty answer.
// LoadPublication of a kind other than 1, 2, 4, 8 or 16 throws
// ure::CPublicationNotFoundException "The requested publication could not
// be provided."; an exception of the collection leaves the current state
// as it was. The document operations answer false or empty for a
// publication the collection cannot provide
// (ure::CPublicationNotAvailableException).

#include <cstdint>

#include "fenkbase/document/document.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/collections/forwardingpublicationcollection.h"

namespace ureapputil {

class CPublicationCollectionObjectsProvider : public CForwardingObjectsProvider {
 public:
  explicit CPublicationCollectionObjectsProvider(
      sgutil::TMngPointer<ure::IPublicationCollection> collection);
  CPublicationCollectionObjectsProvider(const CPublicationCollectionObjectsProvider&) = delete;
  CPublicationCollectionObjectsProvider& operator=(const CPublicationCollectionObjectsProvider&) =
      delete;

  // Makes the entry's publication of the kind (the collection's kind flags;
  // 1 any) the current one.
  void LoadPublication(uint32_t entry, uint32_t kind);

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
  // Makes the document current; false when the publication cannot be had.
  bool SelectDocument(uint32_t entry, int32_t document);

  sgutil::TMngPointer<ure::IPublication> m_publication;
  int64_t m_entry = -1;
  uint32_t m_kind = 1;
  sgutil::TMngPointer<ure::IDocumentIndex> m_documentIndex;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  int32_t m_documentNumber = -1;
};

}  // namespace ureapputil
