/*
 * Makes a publication collection and has the list loader fill it from the file opened by the base
 * class. Fill and Storage turn data access and format failures into this factory's own exception.
 */
#include "ure/collections/listbasedpublicationcollectionfactory.h"

#include "sgdas/ifilestorage.h"
#include "ure/collections/listbasedpublicationcollection.h"

namespace ure {

sgutil::TMngPointer<IPublicationCollection>
CListBasedPublicationCollectionFactory::CreatePublicationCollection() {
  auto* collection = new CListBasedPublicationCollection(
      m_session, m_collectionId, CListBasedPublicationCollection::kPublications, m_verifyEntries);
  // The pointer owns the collection before the load starts, so a throw out of Fill releases it.
  // The raw pointer stays in use because the loader needs the concrete class, not the interface.
  sgutil::TMngPointer<IPublicationCollection> made(collection);
  Fill<CFactoryPublicationCollectionNotAvailable, CPublicationListFileFormatException>(
      [&](const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer) {
        LoadPublicationListFile(m_session, buffer, *collection, m_folder);
      },
      u"A valid publication collection could not be returned");
  return made;
}

sgutil::TMngPointer<sgdas::IFileStorage> CListBasedPublicationCollectionFactory::GetFileStorage() {
  return Storage<CFactoryPublicationCollectionNotAvailable>(
      u"File storage for the publication collection could not be returned");
}

}  // namespace ure
