#pragma once
// The factory of the multimedia collection of the multimedia list
// ("Multimedia.list" under "RESEARCH"): whether the list is there, the
// collection filled from it and the list's file storage.

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/listfilefactory.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class IMultimediaManagerCollection;

SG_DECLARE_EXCEPTION(CFactoryMultimediaManagerCollectionNotAvailable, sgutil::CLogicException);

class IMultimediaManagerCollectionFactory {
 public:
  virtual ~IMultimediaManagerCollectionFactory() = default;
  virtual sgutil::TMngPointer<IMultimediaManagerCollection> CreateMultimediaManagerCollection(
      bool cacheManagers) = 0;
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() = 0;
};

class CMultimediaManagerCollectionFactory : public CListFileFactory,
                                            public IMultimediaManagerCollectionFactory {
 public:
  // loadEntries false gives collections without the list's entries.
  CMultimediaManagerCollectionFactory(sgutil::CSession* session, bool loadEntries);

  // Throws CFactoryMultimediaManagerCollectionNotAvailable with the list's
  // format message or "A valid multimedia collection could not be returned".
  sgutil::TMngPointer<IMultimediaManagerCollection> CreateMultimediaManagerCollection(
      bool cacheManagers) override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() override;

 private:
  bool m_loadEntries;
};

}  // namespace ure
