#pragma once
// The multimedia collections of a research configuration: the managers of
// the multimedia list ("Multimedia.list"), made on demand, followed by the
// managers registered while the program runs; or only registered ones.
// A registered entry keeps the place it was registered for; a list entry
// answers by its manager's own restriction (the rules of
// multimediamanager.h). Indexes past the count throw std::out_of_range.
// The collections take no locks.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"

namespace sgutil {
class CSession;
}

namespace ure {

// What the multimedia list fills.
class IMultimediaManagerCollectionLoader {
 public:
  virtual ~IMultimediaManagerCollectionLoader() = default;
  // One set: where its files lie (path joined with the base file name) and
  // what it is restricted to; empty title and symbol come from its manager.
  virtual void AddMultimediaEntry(const std::u16string& key, const std::u16string& path,
                                  const std::u16string& baseFileName,
                                  const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                                  const fenk::CFENKString& library,
                                  const fenk::CFENKString& publication, int32_t year) = 0;
  virtual void SetCollectionTitle(const fenk::CFENKString& title) = 0;
  virtual void SetCollectionSymbol(const fenk::CFENKString& symbol) = 0;
};

// The entries registered at run time, which both collections keep.
class CRegisteredMultimediaManagers {
 public:
  uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
  sgutil::TMngPointer<IMultimediaManager> GetManager(uint32_t index) const;
  bool Find(const fenk::CFENKString& symbol, uint32_t& index) const;
  void GetRestriction(uint32_t index, fenk::CFENKString& library, uint16_t& language,
                      fenk::CFENKString& publication, int32_t& year) const;
  bool IsForLibrary(uint32_t index, const fenk::CFENKString& library) const;
  bool MatchesRestriction(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) const;
  bool IsLibraryEntry(uint32_t index, const fenk::CFENKString& library) const;
  bool IsPublicationEntry(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) const;

  // False, changing nothing, when a manager of the same symbol is there.
  bool Add(const sgutil::TMngPointer<IMultimediaManager>& manager);
  bool Add(const fenk::CFENKString& library,
           const sgutil::TMngPointer<IMultimediaManager>& manager);
  bool Add(const fenk::CFENKString& library, uint16_t language,
           const fenk::CFENKString& publication, int32_t year,
           const sgutil::TMngPointer<IMultimediaManager>& manager);
  bool RemoveLibrary(const fenk::CFENKString& library);
  bool RemovePublication(const fenk::CFENKString& library, uint16_t language,
                         const fenk::CFENKString& publication, int32_t year);
  void RemoveAllLibrary();
  void RemoveAllPublication();

 private:
  struct SEntry {
    sgutil::TMngPointer<IMultimediaManager> manager;
    fenk::CFENKString library;
    uint16_t language = 0xFFFF;
    fenk::CFENKString publication;
    int32_t year = 0;
    bool libraryBound = false;
  };

  const SEntry& At(uint32_t index) const;
  bool Append(SEntry entry);
  // Removes the entries that match, last first; whether any was.
  template <class Predicate>
  bool RemoveIf(Predicate matches);

  std::vector<SEntry> m_entries;
};

// Holds only registered managers.
class CRegisterOnlyMultimediaManagerCollection : public IMultimediaManagerCollection {
 public:
  CRegisterOnlyMultimediaManagerCollection(const fenk::CFENKString& title,
                                           const fenk::CFENKString& symbol)
      : m_title(title), m_symbol(symbol) {}

  fenk::CFENKString GetTitle() override { return m_title; }
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  uint32_t GetCount() override { return m_registered.GetCount(); }
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager(uint32_t index) override;
  bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) override;
  void GetRestriction(uint32_t index, fenk::CFENKString& library, uint16_t& language,
                      fenk::CFENKString& publication, int32_t& year) override;
  bool IsForLibrary(uint32_t index, const fenk::CFENKString& library) override;
  bool MatchesRestriction(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) override;
  bool IsLibraryEntry(uint32_t index, const fenk::CFENKString& library) override;
  bool IsPublicationEntry(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) override;
  bool AddMultimediaManager(const sgutil::TMngPointer<IMultimediaManager>& manager) override;
  bool AddMultimediaManager(const fenk::CFENKString& library,
                            const sgutil::TMngPointer<IMultimediaManager>& manager) override;
  bool AddMultimediaManager(const fenk::CFENKString& library, uint16_t language,
                            const fenk::CFENKString& publication, int32_t year,
                            const sgutil::TMngPointer<IMultimediaManager>& manager) override;
  bool RemoveLibraryMultimediaManagers(const fenk::CFENKString& library) override;
  bool RemovePublicationMultimediaManagers(const fenk::CFENKString& library, uint16_t language,
                                           const fenk::CFENKString& publication,
                                           int32_t year) override;
  void RemoveAllLibraryMultimediaManagers() override;
  void RemoveAllPublicationMultimediaManagers() override;

 protected:
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
  CRegisteredMultimediaManagers m_registered;
};

// The list's entries (those whose data file is there), then the registered
// ones. With cacheManagers the list's managers are made together on first
// need and kept; otherwise every request makes a new one. Failures of
// making a manager pass to the caller.
class CMultimediaManagerCollection : public CRegisterOnlyMultimediaManagerCollection,
                                     public IMultimediaManagerCollectionLoader {
 public:
  CMultimediaManagerCollection(sgutil::CSession* session, bool cacheManagers, bool loadEntries);

  uint32_t GetCount() override;
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager(uint32_t index) override;
  bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) override;
  void GetRestriction(uint32_t index, fenk::CFENKString& library, uint16_t& language,
                      fenk::CFENKString& publication, int32_t& year) override;
  bool IsForLibrary(uint32_t index, const fenk::CFENKString& library) override;
  bool MatchesRestriction(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) override;
  bool IsLibraryEntry(uint32_t index, const fenk::CFENKString& library) override;
  bool IsPublicationEntry(uint32_t index, const fenk::CFENKString& library, uint16_t language,
                          const fenk::CFENKString& publication, int32_t year) override;

  void AddMultimediaEntry(const std::u16string& key, const std::u16string& path,
                          const std::u16string& baseFileName, const fenk::CFENKString& title,
                          const fenk::CFENKString& symbol, const fenk::CFENKString& library,
                          const fenk::CFENKString& publication, int32_t year) override;
  void SetCollectionTitle(const fenk::CFENKString& title) override { m_title = title; }
  void SetCollectionSymbol(const fenk::CFENKString& symbol) override { m_symbol = symbol; }

 private:
  struct SListEntry {
    std::u16string key;
    std::u16string path;
    std::u16string baseFileName;
    fenk::CFENKString title;
    fenk::CFENKString symbol;
    fenk::CFENKString library;
    fenk::CFENKString publication;
    int32_t year = 0;
  };

  uint32_t ListCount() const { return static_cast<uint32_t>(m_list.size()); }
  sgutil::TMngPointer<IMultimediaManager> MakeManager(uint32_t index);

  sgutil::CSession* m_session;
  bool m_cacheManagers;
  bool m_loadEntries;
  std::vector<sgutil::TMngPointer<IMultimediaManager>> m_cache;
  std::vector<SListEntry> m_list;
};

}  // namespace ure
