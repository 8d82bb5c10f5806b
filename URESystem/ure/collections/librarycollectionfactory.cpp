/*
 * Makes a library collection from the list file on each request. CreateLibraryCollection first
 * settles the folder from which relative library paths are taken, then creates an empty collection
 * and has the list's loader fill it through the base class's Fill. The folder is kept in the
 * factory, so later requests reuse it once it is known.
 */
#include "ure/collections/librarycollectionfactory.h"

#include "sgdas/ifilestorage.h"
#include "sgutil/files/path.h"
#include "ure/collections/librarycollection.h"
#include "ure/libraryfilenames.h"

namespace ure {

CLibraryCollectionFactory::CLibraryCollectionFactory(sgutil::CSession* session,
                                                     ICollectionIDProvider* provider,
                                                     bool verifyLibraries)
    : CListFileFactory(session, kLibrariesListFile, 0, verifyLibraries), m_provider(provider) {}

CLibraryCollectionFactory::CLibraryCollectionFactory(sgutil::CSession* session,
                                                     const std::u16string& path,
                                                     ICollectionIDProvider* provider,
                                                     bool verifyLibraries)
    : CListFileFactory(session, path, 0, verifyLibraries, true), m_provider(provider) {}

sgutil::TMngPointer<ILibraryCollection> CLibraryCollectionFactory::CreateLibraryCollection() {
  // Done before the collection is made, because both its constructor and the loader take the
  // folder. If the search fails, m_folder stays empty and the next request tries again.
  if (m_folder.empty()) {
    // Libraries are found from the list's folder: where the data access
    // keeps the list.
    try {
      const sgutil::TMngPointer<sgdas::IFileStorage> storage = GetFileStorage();
      if (!(storage == nullptr)) {
        // Root and directory are joined without the file name, leaving the folder that holds the
        // list.
        m_folder = sgutil::CPath::Combine(sgutil::CPath::GetRoot(storage->GetPath()),
                                          sgutil::CPath::GetDirectory(storage->GetPath()));
      }
    } catch (const sgutil::CException&) {
      // The folder stays unknown; relative library folders stay relative.
    }
  }
  // The loader needs the concrete type, while callers get the interface. The managed pointer takes
  // the collection before Fill runs, so an exception from loading does not leak it.
  auto* collection = new CLibraryCollection(m_session, m_folder, m_verifyEntries);
  sgutil::TMngPointer<ILibraryCollection> made(collection);
  Fill<CFactoryLibraryCollectionNotAvailable, CLibrariesFileFormatException>(
      [&](const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer) {
        LoadLibrariesFile(m_session, buffer, *collection, *m_provider, m_folder);
      },
      u"A valid library collection could not be returned.\r\nDetails: ", true);
  return made;
}

sgutil::TMngPointer<sgdas::IFileStorage> CLibraryCollectionFactory::GetFileStorage() {
  return Storage<CFactoryLibraryCollectionNotAvailable>(
      u"File storage for the library collection could not be returned");
}

}  // namespace ure
