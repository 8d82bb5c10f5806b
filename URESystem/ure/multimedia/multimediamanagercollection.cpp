/*
 * Answers, for a research configuration, which multimedia managers exist and which library or
 * publication each one serves. Registered managers sit in entries that record their place at
 * registration, and matching and removal read those records, not the manager. The list collection
 * puts its own entries in front, so an index below the list count means a list entry and a higher
 * one is reduced by that count and passed to the registered entries. List managers are made from
 * their entries on request, and making one also fills in the entry's missing title and symbol,
 * which the search by symbol relies on.
 */
#include "ure/multimedia/multimediamanagercollection.h"

#include <stdexcept>
#include <utility>

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "ure/multimedia/multimediamanager.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ure {

namespace {

// Recorded as the language of a manager without data. It is compared like any other value, so a
// request matches it only by passing 0xFFFF itself.
constexpr uint16_t kManagersNoLanguage = 0xFFFF;

// The list collection needs no range check of its own: an index at or past the list count is
// reduced and ends in At, which throws from here.
[[noreturn]] void ThrowOutOfRange() { throw std::out_of_range("invalid vector<T> subscript"); }

// HasData is asked first, so GetData is called only on a manager that has data.
uint16_t LanguageOf(IMultimediaManager& manager) {
  return manager.HasData() ? manager.GetData()->GetLanguage() : kManagersNoLanguage;
}

}  // namespace

// ---- Registered entries ---------------------------------------------------------

const CRegisteredMultimediaManagers::SEntry& CRegisteredMultimediaManagers::At(
    uint32_t index) const {
  if (index >= m_entries.size()) ThrowOutOfRange();
  return m_entries[index];
}

sgutil::TMngPointer<IMultimediaManager> CRegisteredMultimediaManagers::GetManager(
    uint32_t index) const {
  return At(index).manager;
}

// Asks each manager for its symbol anew, so a symbol changed after registration counts with its
// new value. When nothing matches, index keeps what the caller had in it.
bool CRegisteredMultimediaManagers::Find(const fenk::CFENKString& symbol, uint32_t& index) const {
  for (uint32_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].manager->GetSymbol() == symbol) {
      index = i;
      return true;
    }
  }
  return false;
}

void CRegisteredMultimediaManagers::GetRestriction(uint32_t index, fenk::CFENKString& library,
                                                   uint16_t& language,
                                                   fenk::CFENKString& publication,
                                                   int32_t& year) const {
  // The entry is looked up before any output is written, so a bad index throws with the caller's
  // variables unchanged.
  const SEntry& entry = At(index);
  library = entry.library;
  language = entry.language;
  publication = entry.publication;
  year = entry.year;
}

// An entry without a library serves every library. The publication is not looked at, so an entry
// for one publication of the library also answers true.
bool CRegisteredMultimediaManagers::IsForLibrary(uint32_t index,
                                                 const fenk::CFENKString& library) const {
  const SEntry& entry = At(index);
  return entry.library.empty() || entry.library == library;
}

// Empty fields of the entry widen it, empty arguments do not. An entry with year 0 accepts a
// request for 2005, but an entry for 2005 refuses a request with year 0.
bool CRegisteredMultimediaManagers::MatchesRestriction(uint32_t index,
                                                       const fenk::CFENKString& library,
                                                       uint16_t language,
                                                       const fenk::CFENKString& publication,
                                                       int32_t year) const {
  const SEntry& entry = At(index);
  if (!entry.library.empty() && entry.library != library) return false;
  // Without a publication the entry covers the whole library, so language and year are not
  // compared.
  if (entry.publication.empty()) return true;
  return language == entry.language && publication == entry.publication &&
         (year == entry.year || entry.year == 0);
}

// Stricter than IsForLibrary: the library must be equal, and an entry taken from a manager without
// a library is refused even when the library asked for is empty.
bool CRegisteredMultimediaManagers::IsLibraryEntry(uint32_t index,
                                                   const fenk::CFENKString& library) const {
  const SEntry& entry = At(index);
  return entry.library == library && entry.libraryBound;
}

// Here an empty library in the request stands for any library, the reverse of MatchesRestriction,
// where the entry's empty library does. An entry whose manager named a publication but no library
// is not bound, so it fails here though MatchesRestriction can accept it.
bool CRegisteredMultimediaManagers::IsPublicationEntry(uint32_t index,
                                                       const fenk::CFENKString& library,
                                                       uint16_t language,
                                                       const fenk::CFENKString& publication,
                                                       int32_t year) const {
  const SEntry& entry = At(index);
  return !entry.publication.empty() && (library.empty() || library == entry.library) &&
         language == entry.language && publication == entry.publication &&
         (year == entry.year || entry.year == 0) && entry.libraryBound;
}

// Every Add ends here, which keeps symbols distinct at the time of registration. The manager is
// dereferenced, so it must not be null.
bool CRegisteredMultimediaManagers::Append(SEntry entry) {
  uint32_t found = 0;
  if (Find(entry.manager->GetSymbol(), found)) return false;
  m_entries.push_back(std::move(entry));
  return true;
}

// Takes the place from the manager's own restriction. The entry counts as bound only if that names
// a library.
bool CRegisteredMultimediaManagers::Add(const sgutil::TMngPointer<IMultimediaManager>& manager) {
  SEntry entry{manager, {}, LanguageOf(*manager), {}, 0, false};
  manager->GetRestrictions(entry.library, entry.publication, entry.year);
  entry.libraryBound = !entry.library.empty();
  return Append(std::move(entry));
}

// The given library replaces the manager's own restriction, which is not asked. With no
// publication the entry serves the whole library, and it counts as bound whatever the library is.
bool CRegisteredMultimediaManagers::Add(const fenk::CFENKString& library,
                                        const sgutil::TMngPointer<IMultimediaManager>& manager) {
  return Append({manager, library, LanguageOf(*manager), {}, 0, true});
}

// The language is the caller's, not that of the manager's data, so the two may differ.
bool CRegisteredMultimediaManagers::Add(const fenk::CFENKString& library, uint16_t language,
                                        const fenk::CFENKString& publication, int32_t year,
                                        const sgutil::TMngPointer<IMultimediaManager>& manager) {
  return Append({manager, library, language, publication, year, true});
}

template <class Predicate>
bool CRegisteredMultimediaManagers::RemoveIf(Predicate matches) {
  bool removed = false;
  // Going backwards, an erase moves only entries already tested. Going forwards, erasing entry 0
  // would move entry 1 into its place and the step to 1 would skip it. For three entries i is 2,
  // 1, 0; for none the body does not run.
  for (std::size_t i = m_entries.size(); i-- > 0;) {
    if (matches(m_entries[i])) {
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  return removed;
}

// Entries for publications of the library stay; RemovePublication takes those.
bool CRegisteredMultimediaManagers::RemoveLibrary(const fenk::CFENKString& library) {
  return RemoveIf([&](const SEntry& e) { return e.library == library && e.publication.empty(); });
}

// All four values must be equal. Year 0 is no wildcard here as it is in matching: an entry with
// year 0 goes only when 0 is passed.
bool CRegisteredMultimediaManagers::RemovePublication(const fenk::CFENKString& library,
                                                      uint16_t language,
                                                      const fenk::CFENKString& publication,
                                                      int32_t year) {
  return RemoveIf([&](const SEntry& e) {
    return e.library == library && e.language == language && e.publication == publication &&
           e.year == year;
  });
}

// Tests only for a missing publication, so entries without a library go too. Together with
// RemoveAllPublication this covers each entry exactly once.
void CRegisteredMultimediaManagers::RemoveAllLibrary() {
  RemoveIf([](const SEntry& e) { return e.publication.empty(); });
}

void CRegisteredMultimediaManagers::RemoveAllPublication() {
  RemoveIf([](const SEntry& e) { return !e.publication.empty(); });
}

// ---- Register-only collection ---------------------------------------------------

sgutil::TMngPointer<IMultimediaManager>
CRegisterOnlyMultimediaManagerCollection::GetMultimediaManager(uint32_t index) {
  return m_registered.GetManager(index);
}

bool CRegisterOnlyMultimediaManagerCollection::FindMultimediaManager(
    const fenk::CFENKString& symbol, uint32_t& index) {
  return m_registered.Find(symbol, index);
}

void CRegisterOnlyMultimediaManagerCollection::GetRestriction(uint32_t index,
                                                              fenk::CFENKString& library,
                                                              uint16_t& language,
                                                              fenk::CFENKString& publication,
                                                              int32_t& year) {
  m_registered.GetRestriction(index, library, language, publication, year);
}

bool CRegisterOnlyMultimediaManagerCollection::IsForLibrary(uint32_t index,
                                                            const fenk::CFENKString& library) {
  return m_registered.IsForLibrary(index, library);
}

bool CRegisterOnlyMultimediaManagerCollection::MatchesRestriction(
    uint32_t index, const fenk::CFENKString& library, uint16_t language,
    const fenk::CFENKString& publication, int32_t year) {
  return m_registered.MatchesRestriction(index, library, language, publication, year);
}

bool CRegisterOnlyMultimediaManagerCollection::IsLibraryEntry(uint32_t index,
                                                              const fenk::CFENKString& library) {
  return m_registered.IsLibraryEntry(index, library);
}

bool CRegisterOnlyMultimediaManagerCollection::IsPublicationEntry(
    uint32_t index, const fenk::CFENKString& library, uint16_t language,
    const fenk::CFENKString& publication, int32_t year) {
  return m_registered.IsPublicationEntry(index, library, language, publication, year);
}

// The list collection inherits the adding methods, and they compare symbols among registered
// managers only. A manager with the symbol of a list entry is therefore accepted, and the search
// by symbol then finds it before the list entry.
bool CRegisterOnlyMultimediaManagerCollection::AddMultimediaManager(
    const sgutil::TMngPointer<IMultimediaManager>& manager) {
  return m_registered.Add(manager);
}

bool CRegisterOnlyMultimediaManagerCollection::AddMultimediaManager(
    const fenk::CFENKString& library, const sgutil::TMngPointer<IMultimediaManager>& manager) {
  return m_registered.Add(library, manager);
}

bool CRegisterOnlyMultimediaManagerCollection::AddMultimediaManager(
    const fenk::CFENKString& library, uint16_t language, const fenk::CFENKString& publication,
    int32_t year, const sgutil::TMngPointer<IMultimediaManager>& manager) {
  return m_registered.Add(library, language, publication, year, manager);
}

// The removing methods reach only registered entries, also in the list collection. Entries behind
// a removed one move down, so indexes obtained earlier may name another manager.
bool CRegisterOnlyMultimediaManagerCollection::RemoveLibraryMultimediaManagers(
    const fenk::CFENKString& library) {
  return m_registered.RemoveLibrary(library);
}

bool CRegisterOnlyMultimediaManagerCollection::RemovePublicationMultimediaManagers(
    const fenk::CFENKString& library, uint16_t language, const fenk::CFENKString& publication,
    int32_t year) {
  return m_registered.RemovePublication(library, language, publication, year);
}

void CRegisterOnlyMultimediaManagerCollection::RemoveAllLibraryMultimediaManagers() {
  m_registered.RemoveAllLibrary();
}

void CRegisterOnlyMultimediaManagerCollection::RemoveAllPublicationMultimediaManagers() {
  m_registered.RemoveAllPublication();
}

// ---- List collection ------------------------------------------------------------

CMultimediaManagerCollection::CMultimediaManagerCollection(sgutil::CSession* session,
                                                           bool cacheManagers, bool loadEntries)
    : CRegisterOnlyMultimediaManagerCollection({}, {}),
      m_session(session),
      m_cacheManagers(cacheManagers),
      m_loadEntries(loadEntries) {}

uint32_t CMultimediaManagerCollection::GetCount() { return ListCount() + m_registered.GetCount(); }

void CMultimediaManagerCollection::AddMultimediaEntry(
    const std::u16string& key, const std::u16string& path, const std::u16string& baseFileName,
    const fenk::CFENKString& title, const fenk::CFENKString& symbol,
    const fenk::CFENKString& library, const fenk::CFENKString& publication, int32_t year) {
  // Without loading, the list stays empty and every index belongs to a registered manager.
  if (!m_loadEntries) return;
  const std::u16string base = sgutil::CPath::Combine(path, baseFileName);
  // Only the data file decides; a set lacking it is left out without notice to the caller.
  if (!sgdas::GetRedirector(m_session)->Exists(key, base + u".MMDB")) return;
  // Each new list entry moves the registered managers up by one index. It also makes the list
  // longer than a filled cache, which causes a rebuild on the next request for a list manager.
  m_list.push_back({key, path, baseFileName, title, symbol, library, publication, year});
}

// The index must be below the list count; it is not checked here.
sgutil::TMngPointer<IMultimediaManager> CMultimediaManagerCollection::MakeManager(uint32_t index) {
  SListEntry& entry = m_list[index];
  // The plain pointer is kept because SetTitle and SetSymbol are declared by CMultimediaManager
  // itself.
  auto* made = new CMultimediaManager(
      m_session, entry.key, sgutil::CPath::Combine(entry.path, entry.baseFileName),
      CMultimediaManager::kListKind, entry.library, entry.publication, entry.year);
  const sgutil::TMngPointer<IMultimediaManager> manager(made);
  // A title from the list overrides the manager's. Otherwise the manager's is stored in the entry,
  // and later managers made from the entry receive it through SetTitle.
  if (!entry.title.empty()) {
    made->SetTitle(entry.title);
  } else {
    entry.title = made->GetTitle();
  }
  // The same exchange for the symbol; FindMultimediaManager depends on the value written back
  // here.
  if (!entry.symbol.empty()) {
    made->SetSymbol(entry.symbol);
  } else {
    entry.symbol = made->GetSymbol();
  }
  return manager;
}

sgutil::TMngPointer<IMultimediaManager> CMultimediaManagerCollection::GetMultimediaManager(
    uint32_t index) {
  // With three list entries, index 4 is registered entry 1. The subtraction cannot wrap, since the
  // index is at least the list count.
  if (index >= ListCount()) return m_registered.GetManager(index - ListCount());
  if (!m_cacheManagers) return MakeManager(index);
  // True before the first fill, after the list has grown, and after a fill cut short by an
  // exception. Clearing first keeps cache and list positions equal: with three managers cached and
  // four entries, appending would put manager 0 at position 3.
  if (m_cache.size() < m_list.size()) {
    m_cache.clear();
    for (uint32_t i = 0; i < ListCount(); ++i) m_cache.push_back(MakeManager(i));
  }
  return m_cache[index];
}

bool CMultimediaManagerCollection::FindMultimediaManager(const fenk::CFENKString& symbol,
                                                         uint32_t& index) {
  // Registered managers are searched first although their indexes come last, so they win over a
  // list entry of the same symbol.
  if (m_registered.Find(symbol, index)) {
    index += ListCount();
    return true;
  }
  for (uint32_t i = 0; i < ListCount(); ++i) {
    // Called for its side effect: making the manager writes the symbol into the entry. The
    // returned manager is dropped.
    if (m_list[i].symbol.empty()) GetMultimediaManager(i);
    if (m_list[i].symbol == symbol) {
      index = i;
      return true;
    }
  }
  return false;
}

void CMultimediaManagerCollection::GetRestriction(uint32_t index, fenk::CFENKString& library,
                                                  uint16_t& language,
                                                  fenk::CFENKString& publication, int32_t& year) {
  if (index >= ListCount()) {
    m_registered.GetRestriction(index - ListCount(), library, language, publication, year);
    return;
  }
  // Held in a local so that both calls below use one manager; without the cache, each request
  // would make another.
  const sgutil::TMngPointer<IMultimediaManager> manager = GetMultimediaManager(index);
  manager->GetRestrictions(library, publication, year);
  // List entries carry no language, so it is read from the manager's data.
  language = LanguageOf(*manager);
}

bool CMultimediaManagerCollection::IsForLibrary(uint32_t index, const fenk::CFENKString& library) {
  if (index >= ListCount()) return m_registered.IsForLibrary(index - ListCount(), library);
  // The temporary pointer lives until the end of the full expression, so the reference stays valid
  // during the call. Without the cache, each such question makes a manager anew.
  return MatchesLibrary(*GetMultimediaManager(index), library);
}

bool CMultimediaManagerCollection::MatchesRestriction(uint32_t index,
                                                      const fenk::CFENKString& library,
                                                      uint16_t language,
                                                      const fenk::CFENKString& publication,
                                                      int32_t year) {
  if (index >= ListCount()) {
    return m_registered.MatchesRestriction(index - ListCount(), library, language, publication,
                                           year);
  }
  // The list entry's library, publication and year take part through the manager, which received
  // them in MakeManager.
  return MatchesPublication(*GetMultimediaManager(index), library, language, publication, year);
}

bool CMultimediaManagerCollection::IsLibraryEntry(uint32_t index,
                                                  const fenk::CFENKString& library) {
  if (index >= ListCount()) return m_registered.IsLibraryEntry(index - ListCount(), library);
  return IsLibraryManager(*GetMultimediaManager(index), library);
}

bool CMultimediaManagerCollection::IsPublicationEntry(uint32_t index,
                                                      const fenk::CFENKString& library,
                                                      uint16_t language,
                                                      const fenk::CFENKString& publication,
                                                      int32_t year) {
  if (index >= ListCount()) {
    return m_registered.IsPublicationEntry(index - ListCount(), library, language, publication,
                                           year);
  }
  return IsPublicationManager(*GetMultimediaManager(index), library, language, publication, year);
}

}  // namespace ure
