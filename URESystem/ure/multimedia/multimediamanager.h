#pragma once
// CMultimediaManager: one multimedia set of the library, opened once when
// the manager is made. The set's files share a base path and differ by
// extension: the data (".mmdb"), the index (".mmrx") and the dictionary
// (".mmdx"); each is optional, and beside a data file on disk a
// configuration (".mmconfig") may give path symbols for the data's item
// locations. A set that cannot be opened leaves an empty manager: the
// failure does not reach the caller.
//
// The manager's title and symbol come from the data file, or are built on
// first request from the place the manager is restricted to. Each reader it
// hands out keeps its file open, so it stays usable after the manager is
// gone.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "ure/multimedia/imultimediamanager.h"

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace ure {

class CMultimediaManager : public IMultimediaManager {
 public:
  // The kinds of managers: those of the multimedia list, a library's own
  // and a publication's.
  static constexpr int32_t kListKind = 0;
  static constexpr int32_t kLibraryKind = 1;
  static constexpr int32_t kPublicationKind = 2;

  // An empty manager.
  explicit CMultimediaManager(sgutil::CSession* session);
  CMultimediaManager(sgutil::CSession* session, const std::u16string& associationKey,
                     const std::u16string& basePath);
  CMultimediaManager(sgutil::CSession* session, const std::u16string& associationKey,
                     const std::u16string& basePath, int32_t kind,
                     const fenk::CFENKString& librarySymbol,
                     const fenk::CFENKString& publicationSymbol, int32_t year);
  ~CMultimediaManager() override;
  CMultimediaManager(const CMultimediaManager&) = delete;
  CMultimediaManager& operator=(const CMultimediaManager&) = delete;

  int32_t GetKind() override { return m_kind; }
  void GetRestrictions(fenk::CFENKString& librarySymbol, fenk::CFENKString& publicationSymbol,
                       int32_t& year) override;
  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetSymbol() override;
  bool HasData() override { return m_hasData; }
  bool HasIndex() override { return m_hasIndex; }
  // The index and dictionary answer only when the data was opened too;
  // these throw CMultimediaManagerContainsNoMultimediaException "Multimedia
  // Data Not Available" otherwise.
  sgutil::TMngPointer<IMultimediaIndex> GetIndex() override;
  bool HasDictionary() override { return m_hasDictionary; }
  sgutil::TMngPointer<IMultimediaDictionary> GetDictionary() override;
  sgutil::TMngPointer<IMultimediaData> GetData() override;

  // Replace the title or symbol (the multimedia list gives its entries').
  void SetTitle(const fenk::CFENKString& title) { m_title = title; }
  void SetSymbol(const fenk::CFENKString& symbol) { m_symbol = symbol; }

 private:
  void Open(const std::u16string& associationKey, const std::u16string& basePath);
  // The restriction part shared by the title and the symbol.
  fenk::CFENKString RestrictionName();
  fenk::CFENKString Literal(const std::u16string& text);

  sgutil::CSession* m_session;
  sgutil::TMngPointer<IMultimediaIndex> m_indexReader;
  sgutil::TMngPointer<IMultimediaDictionary> m_dictionaryReader;
  sgutil::TMngPointer<IMultimediaData> m_dataReader;
  bool m_hasData = false;
  bool m_hasIndex = false;
  bool m_hasDictionary = false;
  int32_t m_kind = 0;
  fenk::CFENKString m_librarySymbol;
  fenk::CFENKString m_publicationSymbol;
  int32_t m_year = 0;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
};

// The path symbols of a multimedia configuration: the lines after a line
// "[PathSymbols]" up to the next section line, each "name=value" in
// code-page text (a FENK document's text is converted to it first).
// Reading stops at the first empty line; a symbol line without "=" drops
// every symbol read. Lines may be of any length.
void ReadMultimediaPathSymbols(sgutil::CSession* session, sgutil::TIStream<char>& stream,
                               std::vector<std::u16string>& names,
                               std::vector<std::u16string>& values);

// The rules by which the multimedia list chooses a manager for a request.
// A manager's language is its data's; without data, 0xFFFF when matching
// a publication and the requested language when checking it is one's own.
bool MatchesLibrary(IMultimediaManager& manager, const fenk::CFENKString& library);
bool MatchesPublication(IMultimediaManager& manager, const fenk::CFENKString& library,
                        uint16_t language, const fenk::CFENKString& publication, int32_t year);
bool IsLibraryManager(IMultimediaManager& manager, const fenk::CFENKString& library);
bool IsPublicationManager(IMultimediaManager& manager, const fenk::CFENKString& library,
                          uint16_t language, const fenk::CFENKString& publication, int32_t year);

class IMultimediaManagerFactory {
 public:
  virtual ~IMultimediaManagerFactory() = default;
  virtual void CreateManager(sgutil::TMngPointer<IMultimediaManager>& manager, int32_t kind,
                             const fenk::CFENKString& librarySymbol,
                             const fenk::CFENKString& publicationSymbol, int32_t year) = 0;
};

// Makes managers over one base path, or empty managers when made without
// one.
class CMultimediaManagerFactory : public IMultimediaManagerFactory {
 public:
  explicit CMultimediaManagerFactory(sgutil::CSession* session) : m_session(session) {}
  CMultimediaManagerFactory(sgutil::CSession* session, const std::u16string& associationKey,
                            const std::u16string& basePath)
      : m_session(session), m_key(associationKey), m_path(basePath), m_configured(true) {}

  void CreateManager(sgutil::TMngPointer<IMultimediaManager>& manager, int32_t kind,
                     const fenk::CFENKString& librarySymbol,
                     const fenk::CFENKString& publicationSymbol, int32_t year) override;

 private:
  sgutil::CSession* m_session;
  std::u16string m_key;
  std::u16string m_path;
  bool m_configured = false;
};

}  // namespace ure
