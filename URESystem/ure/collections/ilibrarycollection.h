#pragma once
// ILibraryCollection: the libraries that the list of libraries names. An
// index at or past the count throws std::out_of_range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class ILibrary;

// How the list of libraries describes one library.
class CLibraryInfo {
 public:
  CLibraryInfo() = default;
  CLibraryInfo(fenk::CFENKString title, fenk::CFENKString symbol)
      : m_title(std::move(title)), m_symbol(std::move(symbol)) {}
  virtual ~CLibraryInfo() = default;
  CLibraryInfo(const CLibraryInfo&) = default;
  CLibraryInfo& operator=(const CLibraryInfo&) = default;

  fenk::CFENKString GetTitle() const { return m_title; }
  fenk::CFENKString GetSymbol() const { return m_symbol; }

 private:
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
};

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
