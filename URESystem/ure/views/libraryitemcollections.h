#pragma once
// The theme and view collections of a library: the factories of the
// library's own theme (view) file and of every ".theme" (".view") file of
// its themes (views) folder, found once when the collection is built, each
// theme or view made on its first request under its own lock and then
// shared. A library without any theme file has the built-in theme
// "SYSTEM".
//
// The factories of theme and view files are handed in as makers (key,
// path → factory); a maker that answers an empty factory leaves that file
// out.
#include <functional>
#include <string>
#include <vector>

#include "ure/views/ilibraryitemfactories.h"
#include "ure/views/ilibrarythemecollection.h"
#include "ure/views/ilibraryviewcollection.h"

namespace sgutil {
class CSession;
}

namespace ure {

using ThemeFactoryMaker = std::function<sgutil::TMngPointer<ILibraryThemeFactory>(
    const std::u16string& key, const std::u16string& path)>;
using ViewFactoryMaker = std::function<sgutil::TMngPointer<ILibraryViewFactory>(
    const std::u16string& key, const std::u16string& path, ILibrary* library)>;

// Where a collection finds its files: the library's own file and the
// folder, each as an association key and a path.
struct SLibraryItemFiles {
  std::u16string fileKey;
  std::u16string filePath;
  std::u16string folderKey;
  std::u16string folderPath;
};

// The paths below the folder whose extension is the given one in any case;
// files in folders below it are not taken. Empty for a missing folder or
// association.
std::vector<std::u16string> FindItemFiles(sgutil::CSession* session, const std::u16string& key,
                                          const std::u16string& folder,
                                          const std::u16string& extension);

// The theme with index i: names read from the factories when the
// collection is built (their exceptions leave the constructor), the theme
// made on the first GetTheme(i) (its exception passes, and the next call
// tries again).
sgutil::TMngPointer<ILibraryThemeCollection> MakeLibraryThemeCollection(
    sgutil::CSession* session, const SLibraryItemFiles& files, const ThemeFactoryMaker& maker);
sgutil::TMngPointer<ILibraryViewCollection> MakeLibraryViewCollection(
    sgutil::CSession* session, const SLibraryItemFiles& files, ILibrary* library,
    const ViewFactoryMaker& maker);

class CLibraryThemeCollectionFactory : public ILibraryThemeCollectionFactory {
 public:
  CLibraryThemeCollectionFactory(sgutil::CSession* session, SLibraryItemFiles files,
                                 ThemeFactoryMaker maker);
  sgutil::TMngPointer<ILibraryThemeCollection> Create() override;

 private:
  sgutil::CSession* m_session;
  SLibraryItemFiles m_files;
  ThemeFactoryMaker m_maker;
};

class CLibraryViewCollectionFactory : public ILibraryViewCollectionFactory {
 public:
  CLibraryViewCollectionFactory(sgutil::CSession* session, SLibraryItemFiles files,
                                ViewFactoryMaker maker);
  sgutil::TMngPointer<ILibraryViewCollection> Create(ILibrary* library) override;

 private:
  sgutil::CSession* m_session;
  SLibraryItemFiles m_files;
  ViewFactoryMaker m_maker;
};

// The built-in theme's factory: named "SYSTEM".
class CSystemLibraryThemeFactory : public ILibraryThemeFactory {
 public:
  explicit CSystemLibraryThemeFactory(sgutil::CSession* session);
  // A theme without rules: every document has the default research style.
  sgutil::TMngPointer<ILibraryTheme> Create() override;
  fenk::CFENKString GetName() override { return m_name; }
  fenk::CFENKString GetDisplayName() override { return m_name; }

 private:
  sgutil::CSession* m_session;
  fenk::CFENKString m_name;
};

}  // namespace ure
