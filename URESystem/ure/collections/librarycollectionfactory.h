#pragma once
// CLibraryCollectionFactory: the collection of the list of libraries
// ("Libraries.list" under "RESEARCH", or a list file by its full path),
// made anew on every Create; its libraries draw their ids from the
// provider.
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/listfilefactory.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class ICollectionIDProvider;
class ILibraryCollection;

// The collection or the list's storage could not be had: the list's own
// message for a misplaced keyword or a file that cannot be opened, else "A
// valid library collection could not be returned." with the details.
SG_DECLARE_EXCEPTION(CFactoryLibraryCollectionNotAvailable, sgutil::CLogicException);

class ILibraryCollectionFactory {
 public:
  virtual ~ILibraryCollectionFactory() = default;
  virtual sgutil::TMngPointer<ILibraryCollection> CreateLibraryCollection() = 0;
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() = 0;
};

class CLibraryCollectionFactory : public ILibraryCollectionFactory, public CListFileFactory {
 public:
  // The session and the provider must outlive the factory.
  CLibraryCollectionFactory(sgutil::CSession* session, ICollectionIDProvider* provider,
                            bool verifyLibraries);
  CLibraryCollectionFactory(sgutil::CSession* session, const std::u16string& path,
                            ICollectionIDProvider* provider, bool verifyLibraries);

  // Throws CFactoryLibraryCollectionNotAvailable.
  sgutil::TMngPointer<ILibraryCollection> CreateLibraryCollection() override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() override;

 private:
  ICollectionIDProvider* m_provider;
};

}  // namespace ure
