#pragma once
// The factory of a view file: names the view by reading the file only up to
// its first section, and builds the whole view on request, over the library
// it was given.
#include <string>

#include "sgutil/core/exception.h"
#include "ure/views/ilibraryitemfactories.h"

namespace sgutil {
class CSession;
}

namespace ure {

SG_DECLARE_EXCEPTION(CFactoryLibraryViewNotAvailable, sgutil::CLogicException);

class CLibraryViewFactory : public ILibraryViewFactory {
 public:
  // The library must outlive the factory and its views.
  CLibraryViewFactory(sgutil::CSession* session, std::u16string key, std::u16string path,
                      ILibrary* library);

  // A new view read from the file at every call; throws
  // CFactoryLibraryViewNotAvailable.
  sgutil::TMngPointer<ILibraryView> Create() override;
  // The title; read again at every call while the file gives none before
  // its first section.
  fenk::CFENKString GetName() override;
  // The symbol, else the title.
  fenk::CFENKString GetDisplayName() override;

 private:
  void LoadNames();

  sgutil::CSession* m_session;
  std::u16string m_key;
  std::u16string m_path;
  ILibrary* m_library;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
};

}  // namespace ure
