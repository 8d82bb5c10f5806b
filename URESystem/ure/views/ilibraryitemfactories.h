#pragma once
// The factories behind a library's themes and views: one per theme or view
// file (and the built-in theme), naming what it makes before making it,
// and the factories of a library's two collections.
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class ILibrary;
class ILibraryTheme;
class ILibraryThemeCollection;
class ILibraryView;
class ILibraryViewCollection;

class ILibraryThemeFactory {
 public:
  virtual ~ILibraryThemeFactory() = default;
  // A new theme; throws when it cannot be read.
  virtual sgutil::TMngPointer<ILibraryTheme> Create() = 0;
  virtual fenk::CFENKString GetName() = 0;
  // The name when the file gives no display name.
  virtual fenk::CFENKString GetDisplayName() = 0;
};

class ILibraryViewFactory {
 public:
  virtual ~ILibraryViewFactory() = default;
  virtual sgutil::TMngPointer<ILibraryView> Create() = 0;
  virtual fenk::CFENKString GetName() = 0;
  virtual fenk::CFENKString GetDisplayName() = 0;
};

class ILibraryThemeCollectionFactory {
 public:
  virtual ~ILibraryThemeCollectionFactory() = default;
  // A new collection on every call.
  virtual sgutil::TMngPointer<ILibraryThemeCollection> Create() = 0;
};

class ILibraryViewCollectionFactory {
 public:
  virtual ~ILibraryViewCollectionFactory() = default;
  // A new collection of views over the library, which must outlive it.
  virtual sgutil::TMngPointer<ILibraryViewCollection> Create(ILibrary* library) = 0;
};

}  // namespace ure
