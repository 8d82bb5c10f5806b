#pragma once
// ILibrary: an installed library, a publication collection with its library
// information, card catalogue, librarians, groups, views, themes,
// multimedia and library index.
//
// The catalogue and the kept librarian belong to the library and live as
// long as it does; everything handed out in a managed pointer may outlive
// it. A librarian serves one thread: a thread other than the one that uses
// the kept librarian makes its own with CreateLibrarian.

#include <string>

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class ICardCatalog;
class ILibrarian;
class ILibraryIndex;
class ILibraryTheme;
class ILibraryView;
class IMultimediaManager;

class ILibrary : public IPublicationCollection {
 public:
  // The library information's own title and symbol, whatever the list of
  // libraries calls it.
  virtual fenk::CFENKString GetInformationTitle() = 0;
  virtual fenk::CFENKString GetInformationSymbol() = 0;
  virtual uint16_t GetLanguage() = 0;
  virtual ICardCatalog* GetCardCatalog() = 0;
  // A new librarian on every call.
  virtual sgutil::TMngPointer<ILibrarian> CreateLibrarian() = 0;
  // The librarian the library keeps, made on the first call.
  virtual ILibrarian* GetLibrarian() = 0;

  // The groups of publications the library information names.
  virtual uint32_t GetGroupCount() = 0;
  virtual std::u16string GetGroupText(uint32_t group) = 0;
  virtual std::u16string GetGroupName(uint32_t group) = 0;
  // The first group of exactly that name.
  virtual bool FindGroup(const std::u16string& name, uint32_t& group) = 0;
  // A group's name as the library information stores it (FENK codes), as
  // publication cards name their categories; throws std::out_of_range for
  // a group not below the count.
  virtual fenk::CFENKString GetCategoryName(uint32_t group) = 0;
  // A group's text as the library information stores it (FENK codes);
  // GetGroupText is the same text in Unicode. Throws std::out_of_range for
  // a group not below the count.
  virtual fenk::CFENKString GetCategoryText(uint32_t group) = 0;
  // The first group whose stored name has exactly those codes.
  virtual bool FindCategory(const fenk::CFENKString& name, uint32_t& group) = 0;

  virtual uint32_t GetViewCount() = 0;
  virtual sgutil::TMngPointer<ILibraryView> GetView(uint32_t view) = 0;
  virtual fenk::CFENKString GetViewName(uint32_t view) = 0;
  virtual fenk::CFENKString GetViewDisplayName(uint32_t view) = 0;
  virtual uint32_t GetThemeCount() = 0;
  virtual sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t theme) = 0;
  virtual fenk::CFENKString GetThemeName(uint32_t theme) = 0;

  virtual sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() = 0;
  virtual sgutil::TMngPointer<ILibraryIndex> GetLibraryIndex() = 0;
  // The link with the library's configured URL prefix put in place of the
  // one it was written with; replaced tells whether it was.
  virtual fenk::CFENKString& ApplyLinkUrlPrefixOverride(fenk::CFENKString& result,
                                                        const fenk::CFENKString& link,
                                                        bool& replaced) = 0;
};

}  // namespace ure
