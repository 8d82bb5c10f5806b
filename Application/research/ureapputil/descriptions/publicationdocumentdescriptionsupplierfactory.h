#pragma once
// CPublicationDocumentDescriptionSupplierFactory: the description supplier
// of a document of a collection: a Bible book's, a periodical's, an
// outlined document's or the standard one, over the citation of the whole
// document (a volume set's document takes its volume's title and year),
// the document's index when it has one and the publication's reference
// format info. Holds the objects provider it fetches through; one thread
// at a time.

#include "sgutil/core/mngpointer.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureapputil {

class CPublicationDocumentDescriptionSupplierFactory
    : public IPublicationDocumentDescriptionSupplierFactory {
 public:
  explicit CPublicationDocumentDescriptionSupplierFactory(
      sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider)
      : m_provider(std::move(provider)) {}

  // Empty when the collection cannot provide the publication
  // (ure::CPublicationNotAvailableException); other exceptions pass.
  sgutil::TMngPointer<IDocumentDescriptionSupplier> CreateSupplier(
      const ure::CDocumentReference& reference) override;

 private:
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_provider;
};

}  // namespace ureapputil
