#pragma once
// IPublicationCollectionObjectsProvider: a collection that also hands out
// the document indexes and documents of its entries, so that code which
// asks for the same ones again and again (citation resolution) can be
// given a provider that keeps them.

#include "ure/collections/ipublicationcollection.h"

namespace fenk {
class IDocument;
}

namespace ure {

class IDocumentIndex;

class IPublicationCollectionObjectsProvider : public IPublicationCollection {
 public:
  // False when the entry's publication cannot be had.
  virtual bool HasDocumentIndex(uint32_t entry, int32_t document) = 0;
  virtual sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t entry,
                                                               int32_t document) = 0;
  virtual sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t entry, int32_t document) = 0;
};

}  // namespace ure
