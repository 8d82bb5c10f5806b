#pragma once
// CListBasedPublicationCollectionFactory: the collection of a publication
// list file, made anew on every Create from the file that the session's
// data access finds.
#include "ure/collections/icollectionfactories.h"
#include "ure/collections/listfilefactory.h"

namespace ure {

// The collection or the list's storage could not be had: the list's own
// message for a misplaced keyword or a file that cannot be opened.
SG_DECLARE_EXCEPTION(CFactoryPublicationCollectionNotAvailable, sgutil::CLogicException);

class CListBasedPublicationCollectionFactory : public IPublicationCollectionFactory,
                                               public CListFileFactory {
 public:
  // The list file by its full path; the session must outlive the factory.
  CListBasedPublicationCollectionFactory(sgutil::CSession* session, const std::u16string& path,
                                         uint32_t collectionId, bool verifyEntries)
      : CListFileFactory(session, path, collectionId, verifyEntries, true) {}

  // Throws CFactoryPublicationCollectionNotAvailable.
  sgutil::TMngPointer<IPublicationCollection> CreatePublicationCollection() override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() override;
};

}  // namespace ure
