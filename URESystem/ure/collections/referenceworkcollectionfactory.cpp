/*
 * Makes a reference work collection by creating it empty and having the base's Fill run the list
 * loader on it, with relative folders taken against m_folder. Each call builds a new object and
 * keeps no reference to it here.
 */
#include "ure/collections/referenceworkcollectionfactory.h"

#include "sgdas/ifilestorage.h"
#include "ure/collections/referenceworkcollection.h"
#include "ure/libraryfilenames.h"

namespace ure {

CReferenceWorkCollectionFactory::CReferenceWorkCollectionFactory(sgutil::CSession* session,
                                                                 uint32_t collectionId,
                                                                 bool verifyEntries)
    : CListFileFactory(session, kRefworksListFile, collectionId, verifyEntries) {}

sgutil::TMngPointer<IReferenceWorkCollection>
CReferenceWorkCollectionFactory::CreateReferenceWorkCollection() {
  auto* collection = new CReferenceWorkCollection(m_session, m_collectionId, m_verifyEntries);
  // The managed pointer takes the collection before filling starts, so an exception from the
  // loader does not leave it without an owner. The raw pointer is still needed below, because the
  // loader fills the concrete class through its loader interface.
  sgutil::TMngPointer<IReferenceWorkCollection> made(collection);
  Fill<CFactoryReferenceWorkCollectionNotAvailable, CRefworksFileFormatException>(
      [&](const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer) {
        LoadReferenceWorksListFile(m_session, buffer, *collection, m_folder);
      },
      u"A valid reference work collection could not be returned");
  return made;
}

sgutil::TMngPointer<sgdas::IFileStorage> CReferenceWorkCollectionFactory::GetFileStorage() {
  return Storage<CFactoryReferenceWorkCollectionNotAvailable>(
      u"File storage for the reference work collection could not be returned");
}

}  // namespace ure
