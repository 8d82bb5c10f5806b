#pragma once
// ILibraryCollection: the libraries that the list of libraries names. An
// index at or past the count throws std::out_of_range.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class CLibraryInfo;
class ILibrary;

class ILibraryCollection {
 public:
  virtual ~ILibraryCollection() = default;

  virtual uint32_t GetCount() = 0;
  virtual CLibraryInfo GetLibraryInfo(uint32_t index) = 0;
  // A new library object on every call.
  virtual sgutil::TMngPointer<ILibrary> OpenLibrary(uint32_t index) = 0;
  // Empty when the entry has no storage.
  virtual sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(uint32_t index) = 0;
  // Whether the library's information file exists.
  virtual bool IsLibraryInformationAvailable(uint32_t index) = 0;
};

}  // namespace ure
