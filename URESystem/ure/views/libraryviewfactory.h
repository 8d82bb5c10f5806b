#pragma once
// The factory of a view file: names the view by reading the file only up to
// its first section, and builds the whole view on request, over the library
// it was given.
#include <string>

#include "sgutil/core/exception.h"
#include "ure/views/librarythemefactory.h"
#include "ure/views/libraryviewfileloader.h"

namespace sgutil {
class CSession;
}

namespace ure {

SG_DECLARE_EXCEPTION(CFactoryLibraryViewNotAvailable, sgutil::CLogicException);

class CLibraryViewFactory
    : public internal::TKeywordFileFactory<ILibraryViewFactory, CFactoryLibraryViewNotAvailable,
                                           CLibraryViewFileFormatException> {
 public:
  // The library must outlive the factory and its views.
  CLibraryViewFactory(sgutil::CSession* session, std::u16string key, std::u16string path,
                      ILibrary* library);

  // A new view read from the file at every call; throws
  // CFactoryLibraryViewNotAvailable.
  sgutil::TMngPointer<ILibraryView> Create() override;

 private:
  ILibrary* m_library;
};

}  // namespace ure
