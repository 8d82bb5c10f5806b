#pragma once
// The factories of the collections a research configuration loads from the
// research list files. Each Create reads the list file anew and makes a new
// collection; GetFileStorage gives the list file's storage (empty when the
// data access has no creator for it).
#include "sgutil/core/mngpointer.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class IBibleCollection;
class IPublicationCollection;
class IReferenceWorkCollection;

class IPublicationCollectionFactory {
 public:
  virtual ~IPublicationCollectionFactory() = default;
  virtual sgutil::TMngPointer<IPublicationCollection> CreatePublicationCollection() = 0;
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() = 0;
};

class IReferenceWorkCollectionFactory {
 public:
  virtual ~IReferenceWorkCollectionFactory() = default;
  virtual sgutil::TMngPointer<IReferenceWorkCollection> CreateReferenceWorkCollection() = 0;
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() = 0;
};

class IBibleCollectionFactory {
 public:
  virtual ~IBibleCollectionFactory() = default;
  virtual sgutil::TMngPointer<IBibleCollection> CreateBibleCollection() = 0;
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage() = 0;
};

}  // namespace ure
