/*
 * Makes a Bible collection from the Bibles list file. A new, empty collection is created first,
 * then Fill supplies the file's buffer to a callback that loads the list into it, and the filled
 * collection is returned.
 */
#include "ure/collections/biblecollectionfactory.h"

#include "sgdas/ifilestorage.h"
#include "ure/collections/biblecollection.h"
#include "ure/libraryfilenames.h"

namespace ure {

CBibleCollectionFactory::CBibleCollectionFactory(sgutil::CSession* session, uint32_t collectionId,
                                                 bool verifyEntries)
    : CListFileFactory(session, kBiblesListFile, collectionId, verifyEntries) {}

sgutil::TMngPointer<IBibleCollection> CBibleCollectionFactory::CreateBibleCollection() {
  // The raw pointer is kept for the callback, since the loader needs the IBibleCollectionLoader
  // side, which IBibleCollection does not offer. The managed pointer takes the object before Fill
  // runs, so that an exception while loading does not leak it.
  auto* collection = new CBibleCollection(m_session, m_collectionId, m_verifyEntries);
  sgutil::TMngPointer<IBibleCollection> made(collection);
  Fill<CFactoryBibleCollectionNotAvailable, CBiblesFileFormatException>(
      [&](const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer) {
        LoadBiblesListFile(m_session, buffer, *collection, m_folder);
      },
      u"A valid Bible collection could not be returned");
  return made;
}

sgutil::TMngPointer<sgdas::IFileStorage> CBibleCollectionFactory::GetFileStorage() {
  return Storage<CFactoryBibleCollectionNotAvailable>(
      u"File storage for the Bible collection could not be returned");
}

}  // namespace ure
