#pragma once
// CReferenceWorkCollectionFactory: the collection of the reference works
// list, made anew on every Create from the file that the session's data
// access finds.
#include "ure/collections/icollectionfactories.h"
#include "ure/collections/listfilefactory.h"

namespace ure {

// The collection or the list's storage could not be had: the list's own
// message for a misplaced keyword or a file that cannot be opened.
SG_DECLARE_EXCEPTION(CFactoryReferenceWorkCollectionNotAvailable, sgutil::CLogicException);

class CReferenceWorkCollectionFactory : public IReferenceWorkCollectionFactory,
                                        public CListFileFactory {
 public:
  // "Refworks.list" under "RESEARCH"; the session must outlive the factory.
  CReferenceWorkCollectionFactory(sgutil::CSession* session, uint32_t collectionId,
                                  bool verifyEntries);
  // The list file by its full path.
  CReferenceWorkCollectionFactory(sgutil::CSession* session, const std::u16string& path,
                                  uint32_t collectionId, bool verifyEntries)
      : CListFileFactory(session, path, collectionId, verifyEntries, true) {}

  // Throws CFactoryReferenceWorkCollectionNotAvailable.
  sgutil::TMngPointer<IReferenceWorkCollection> CreateReferenceWorkCollection() override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() override;
};

}  // namespace ure
