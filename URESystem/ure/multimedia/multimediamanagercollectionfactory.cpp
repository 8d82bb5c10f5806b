/*
 * Makes a multimedia collection from the multimedia list file and hands out the file storage of
 * the same list. Both calls go through the list handling of the base class, which is given the
 * exception type and the message to fail with. Reading the entries is left to LoadMultimediaFile,
 * which fills the collection in place.
 */
#include "ure/multimedia/multimediamanagercollectionfactory.h"

#include "sgdas/ifilestorage.h"
#include "ure/libraryfilenames.h"
#include "ure/multimedia/multimediafileloader.h"
#include "ure/multimedia/multimediamanagercollection.h"

namespace ure {

SG_DEFINE_EXCEPTION(CFactoryMultimediaManagerCollectionNotAvailable, sgutil::CLogicException, u"");

CMultimediaManagerCollectionFactory::CMultimediaManagerCollectionFactory(sgutil::CSession* session,
                                                                         bool loadEntries)
    : CListFileFactory(session, kMultimediaListFile, 0, false), m_loadEntries(loadEntries) {}

sgutil::TMngPointer<IMultimediaManagerCollection>
CMultimediaManagerCollectionFactory::CreateMultimediaManagerCollection(bool cacheManagers) {
  auto* collection = new CMultimediaManagerCollection(m_session, cacheManagers, m_loadEntries);
  // Takes ownership before Fill runs, so that an exception during loading releases the partly
  // filled collection.
  sgutil::TMngPointer<IMultimediaManagerCollection> made(collection);
  Fill<CFactoryMultimediaManagerCollectionNotAvailable, CMultimediaFileFormatException>(
      [&](const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer) {
        LoadMultimediaFile(m_session, buffer, *collection, m_folder);
      },
      u"A valid multimedia collection could not be returned");
  return made;
}

sgutil::TMngPointer<sgdas::IFileStorage> CMultimediaManagerCollectionFactory::GetFileStorage() {
  return Storage<CFactoryMultimediaManagerCollectionNotAvailable>(
      u"File storage for the multimedia collection could not be returned");
}

}  // namespace ure
