/*
 * Answers questions about libraries, reference works, Bibles, publication lists and multimedia
 * from two sources: list files read on first need, and collections registered at run time, which
 * m_registered holds. Open supplies the id provider that both sources share; the id-based lists
 * load on demand after that, and CloseLocked drops everything again. Find turns an id into a kind
 * and a position, and the methods that take an id of any kind switch on that result. Public
 * methods take m_lock and private helpers expect it held; the lock is recursive, so one public
 * method can call another.
 */
#include "ure/config/researchconfiguration.h"

#include <algorithm>
#include <stdexcept>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/trace.h"
#include "ure/collections/biblecollectionfactory.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/librarycollection.h"
#include "ure/collections/librarycollectionfactory.h"
#include "ure/collections/listbasedpublicationcollectionfactory.h"
#include "ure/collections/listcollection.h"
#include "ure/collections/referenceworkcollectionfactory.h"
#include "ure/config/internal/tracecategories.h"
#include "ure/library/librarypaths.h"
#include "ure/library/organisationswitches.h"
#include "ure/libraryfilenames.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ure/multimedia/multimediamanagercollectionfactory.h"
#include "ure/ureexceptions.h"
#include "ureformats/library/libraryproperties.h"

namespace ure {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Since this does not return, functions such as LibraryIndex and GetCollection can end in a call
// to it without a return statement after it.
[[noreturn]] void ResearchUnavailable(const char16_t* message) {
  SG_THROW(CPublicationCollectionUnavailableException, message);
}

}  // namespace

// Reads no list. The session and verifyEntries are only kept here and handed to the list factories
// when a list is first needed, so the session must still be usable then.
CResearchConfiguration::CResearchConfiguration(sgutil::CSession* session, bool verifyEntries,
                                               bool creationFlag)
    : m_session(session), m_verifyEntries(verifyEntries), m_creationFlag(creationFlag) {}

CResearchConfiguration::~CResearchConfiguration() = default;

// Closes whatever was open before, so opening again starts from empty state. The result is true
// without any list having been read: a damaged list shows up later, through GetLoadProblems.
bool CResearchConfiguration::Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) {
  const Lock lock(m_lock);
  CloseLocked();
  // Both sources draw from the same provider, so that a registered collection and a loaded list do
  // not end up with the same id.
  m_registered.Open(provider);
  m_provider = provider;
  // This hands over a plain pointer, and m_provider is what keeps the object behind it alive;
  // hence the assignment comes first.
  m_libraryIds.SetSource(m_provider.Get());
  m_libraryIds.Reset();
  return true;
}

bool CResearchConfiguration::IsOpen() {
  const Lock lock(m_lock);
  return !(m_provider == nullptr);
}

// Asks only the libraries that OpenLibrary has recorded. It loads no list and opens no library, so
// a library nobody has opened yet does not count.
bool CResearchConfiguration::IsBlocked() {
  const Lock lock(m_lock);
  if (m_provider == nullptr || !IsLibraryUserBlockingOn()) return false;
  for (const auto& opened : m_openedLibraries)
    if (opened.second->IsBlocked()) return true;
  return false;
}

void CResearchConfiguration::Close() {
  const Lock lock(m_lock);
  CloseLocked();
}

// Expects m_lock to be held; Open and Close both come through here. Each loaded flag is reset
// together with its collection and id, because a flag left true would stop the next load and an id
// left behind would outlive the collection it names.
void CResearchConfiguration::CloseLocked() {
  m_provider.Release();
  m_registered.Close();
  m_libraryIds.SetSource(nullptr);
  m_libraryIds.Reset();
  m_librariesLoaded = false;
  m_libraries.Release();
  m_currentLibraryId = 0;
  m_openedLibraries.clear();
  m_referenceWorksLoaded = false;
  m_referenceWorks.Release();
  m_referenceWorksId = 0;
  m_biblesLoaded = false;
  m_bibles.Release();
  m_biblesId = 0;
  m_publicationsLoaded = false;
  m_publications.clear();
  m_referenceWorkChoices.Clear();
  m_bibleChoices.Clear();
  m_multimediaEntries.Clear();
  m_multimedia.Release();
  m_loadProblems.clear();
}

void CResearchConfiguration::RequireOpen() const {
  // Ids come from the provider Open gives; without one nothing can be
  // loaded.
  if (m_provider == nullptr) ResearchUnavailable(u"The research configuration is not open.");
}

// Takes the id from the same provider that numbers the loaded lists, so a collection registered
// under it does not clash with one of them. Throws while closed.
uint32_t CResearchConfiguration::NewCollectionID() {
  const Lock lock(m_lock);
  RequireOpen();
  return m_provider->GetNextID();
}

bool CResearchConfiguration::RegisterCollection(CCollectionRegistration record) {
  const Lock lock(m_lock);
  return m_registered.RegisterCollection(std::move(record));
}

// --- Loading --------------------------------------------------------------------------

void CResearchConfiguration::AddLoadProblem(const char16_t* file, std::u16string problem) {
  // The text is an argument to a fixed format, so a percent sign in a file name or message is
  // printed as it is. The trace comes before the move, which empties the string.
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, internal::kLeftOutCategory, u"%s",
                        problem.c_str());
  m_loadProblems.emplace_back(file, std::move(problem));
}

// Runs one load and turns an sgutil::CException into a recorded problem and a false result; other
// exceptions pass through to the caller. What the callback assigned before throwing stays
// assigned, so callbacks set their members only once the collection has been made.
template <class Load>
bool CResearchConfiguration::LoadList(const char16_t* file, Load&& load) {
  // A list that failed may be tried again on a later call. Dropping its earlier problems first
  // keeps the same file from being reported twice.
  std::erase_if(m_loadProblems, [&](const auto& problem) { return problem.first == file; });
  // One damaged list must not take the others with it: its kind is left
  // empty, and the file is named.
  try {
    load();
    return true;
  } catch (const sgutil::CException& error) {
    // The qualified name runs the base class's GetMessage even where the thrown class has its own.
    std::u16string message = error.sgutil::CException::GetMessage();
    // Strips line ends so that each problem stays a single line: a message ending in "\r\n" loses
    // both characters, and an empty one is left alone.
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n')) {
      message.pop_back();
    }
    // The list as the user finds it on disk.
    AddLoadProblem(file, NativeFileName(m_session, u"RESEARCH", file) + u": " + message);
    return false;
  }
}

// An absent list counts as loaded and leaves m_libraries null, so callers must allow for that. A
// failed one leaves m_librariesLoaded false, and the next call tries again.
void CResearchConfiguration::LoadLibraries() {
  if (m_librariesLoaded) return;
  RequireOpen();
  const bool loaded = LoadList(kLibrariesListFile, [&] {
    CLibraryCollectionFactory factory(m_session, &m_libraryIds, m_verifyEntries);
    // Positions in m_libraryIds must match positions in m_libraries, so each attempt starts from
    // an empty id list.
    m_libraryIds.Reset();
    if (factory.Exists()) {
      m_libraries = factory.CreateLibraryCollection().DynamicCast<CLibraryCollection>();
    }
  });
  if (!loaded) {
    // Ids handed out before the failure would name libraries that m_libraries does not hold. With
    // the list emptied, LibraryIndex reports them as unavailable instead of indexing a null
    // collection.
    m_libraryIds.Reset();
    return;
  }
  m_librariesLoaded = true;
  if (m_libraries == nullptr) return;
  // Each library left out names its own file.
  for (const std::u16string& leftOut : m_libraries->GetLeftOutEntries()) {
    AddLoadProblem(kLibrariesListFile, leftOut);
  }
}

void CResearchConfiguration::LoadReferenceWorks() {
  if (m_referenceWorksLoaded) return;
  RequireOpen();
  // The id is drawn before it is known whether the list exists, so an absent or damaged list uses
  // one up. m_referenceWorksId takes it only once the collection has been made, and stays 0
  // otherwise.
  const uint32_t id = m_provider->GetNextID();
  m_referenceWorksLoaded = LoadList(kRefworksListFile, [&] {
    CReferenceWorkCollectionFactory factory(m_session, id, m_verifyEntries);
    if (factory.Exists()) {
      m_referenceWorks = factory.CreateReferenceWorkCollection();
      m_referenceWorksId = id;
    }
  });
  // Runs only after success and after LoadList has cleared the file's old problems; any earlier
  // and the new entries would be erased with them.
  if (m_referenceWorksLoaded) AddLeftOutEntries(kRefworksListFile, m_referenceWorks.Get());
}

// Follows the same steps as LoadReferenceWorks: an absent list leaves m_bibles null and m_biblesId
// 0 but counts as loaded, while a failed one is tried again with a fresh id.
void CResearchConfiguration::LoadBibles() {
  if (m_biblesLoaded) return;
  RequireOpen();
  const uint32_t id = m_provider->GetNextID();
  m_biblesLoaded = LoadList(kBiblesListFile, [&] {
    CBibleCollectionFactory factory(m_session, id, m_verifyEntries);
    if (factory.Exists()) {
      m_bibles = factory.CreateBibleCollection();
      m_biblesId = id;
    }
  });
  if (m_biblesLoaded) AddLeftOutEntries(kBiblesListFile, m_bibles.Get());
}

template <class Interface>
void CResearchConfiguration::AddLeftOutEntries(const char16_t* file, Interface* collection) {
  // The cast gives null both for a null collection, meaning the list is absent, and for a class
  // that is not list based. Neither has left-out entries to report.
  const auto* list = dynamic_cast<const TListCollection<Interface>*>(collection);
  if (list == nullptr) return;
  // Each publication left out names its own file.
  for (const std::u16string& leftOut : list->GetLeftOutEntries()) {
    AddLoadProblem(file, leftOut);
  }
}

// Forces every list to load, because problems are only known after an attempt. Lists that failed
// before are read again here, apart from the publication lists, which are tried once per opening.
// While closed it returns nothing, where the loaders themselves would throw.
std::vector<std::u16string> CResearchConfiguration::GetLoadProblems() {
  const Lock lock(m_lock);
  if (m_provider == nullptr) return {};
  LoadBibles();
  LoadReferenceWorks();
  LoadLibraries();
  LoadPublicationCollections();
  OwnMultimedia();
  std::vector<std::u16string> texts;
  for (const auto& problem : m_loadProblems) texts.push_back(problem.second);
  return texts;
}

void CResearchConfiguration::LoadPublicationCollections() {
  if (m_publicationsLoaded) return;
  RequireOpen();
  // Collected aside and moved into the member at the end, so an exception that escapes LoadList
  // leaves m_publications untouched and the flag false.
  std::vector<SPublicationCollection> loaded;
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  for (const char16_t* list : {kOtherPubsListFile, kNewPubsListFile}) {
    if (!redirector.Exists(u"RESEARCH", list)) continue;
    const sgutil::TMngPointer<sgdas::IFileStorage> storage =
        redirector.GetFileStorage(u"RESEARCH", list, false);
    // A list skipped here or just above draws no id and records no problem; it simply does not
    // appear among the publication collections.
    if (storage == nullptr || !storage->IsPersistable()) continue;
    const uint32_t id = m_provider->GetNextID();
    LoadList(list, [&] {
      CListBasedPublicationCollectionFactory factory(m_session, storage->GetPath(), id,
                                                     m_verifyEntries);
      if (!factory.Exists()) return;
      // The id, collection and storage are kept together, so one position serves all later
      // lookups. The entry is added before its left-out publications are reported, since these are
      // read from the stored collection.
      loaded.push_back({id, factory.CreatePublicationCollection(), factory.GetFileStorage()});
      AddLeftOutEntries(list, loaded.back().collection.Get());
    });
  }
  m_publications = std::move(loaded);
  // Set even when a list failed, unlike the flags of the other kinds. A damaged publication list
  // is therefore not read again until the configuration has been closed and reopened.
  m_publicationsLoaded = true;
}

// The central lookup. The empty result means that nothing has this id, and callers test for it
// with kind below 0. While closed it throws, since LoadBibles requires an open configuration, and
// it does so even for id 0.
CResearchConfiguration::SFound CResearchConfiguration::Find(uint32_t id) {
  LoadBibles();
  LoadReferenceWorks();
  // A list that is absent keeps id 0, which names no collection.
  if (id == 0) return {};
  // The position is only a filler for registered collections: callers pass the id on to
  // m_registered, which does its own lookup.
  if (m_registered.HasCollection(id)) return {kRegistered, 0};
  if (m_referenceWorks != nullptr && id == m_referenceWorksId) {
    return {kReferenceWorkCollection, 0};
  }
  if (m_bibles != nullptr && id == m_biblesId) return {kBibleCollection, 0};
  // Libraries and publication lists are read only when the id matched nothing so far, which spares
  // their loading for registered collections, reference works and Bibles.
  LoadLibraries();
  const std::vector<uint32_t>& libraries = m_libraryIds.GetIDs();
  for (size_t i = 0; i < libraries.size(); ++i) {
    if (libraries[i] == id) return {kLibrary, i};
  }
  LoadPublicationCollections();
  for (size_t i = 0; i < m_publications.size(); ++i) {
    if (m_publications[i].id == id) return {kPublicationCollection, i};
  }
  return {};
}

// --- Any collection -------------------------------------------------------------------

bool CResearchConfiguration::HasCollection(uint32_t id) {
  const Lock lock(m_lock);
  return Find(id).kind >= 0;
}

// Collections other than libraries are available as soon as they are found. A library may be
// listed while its file is gone, so its storage path is looked up on disk, without opening the
// library.
bool CResearchConfiguration::IsCollectionAvailable(uint32_t id) {
  const Lock lock(m_lock);
  const SFound found = Find(id);
  if (found.kind != kLibrary) return found.kind >= 0;
  try {
    const sgutil::TMngPointer<sgdas::IFileStorage> storage =
        m_libraries->GetFileStorage(static_cast<uint32_t>(found.index));
    return !(storage == nullptr) &&
           sgdas::GetRedirector(m_session)->Exists(u"FILE_SYSTEM", storage->GetPath());
  } catch (...) {
    // A library whose storage cannot be reached is not there.
    return false;
  }
}

// A library's title comes from its list entry, so the library is not opened for it. An unknown id
// gives an empty string, where GetCollection and GetCollectionKind throw.
fenk::CFENKString CResearchConfiguration::GetCollectionTitle(uint32_t id) {
  const Lock lock(m_lock);
  const SFound found = Find(id);
  std::u16string title;
  switch (found.kind) {
    case kLibrary:
      return m_libraries->GetLibraryInfo(static_cast<uint32_t>(found.index)).GetTitle();
    case kReferenceWorkCollection:
      m_referenceWorks->GetTitle(title);
      break;
    case kBibleCollection:
      m_bibles->GetTitle(title);
      break;
    case kPublicationCollection:
      m_publications[found.index].collection->GetTitle(title);
      break;
    case kRegistered:
      return m_registered.GetCollectionTitle(id);
    default:
      return {};
  }
  return fenk::ConvertWStringToFENK(m_session, title, 0xFFFF, 0);
}

fenk::CFENKString CResearchConfiguration::GetCollectionSymbol(uint32_t id) {
  const Lock lock(m_lock);
  const SFound found = Find(id);
  std::u16string symbol;
  switch (found.kind) {
    case kLibrary:
      return m_libraries->GetLibraryInfo(static_cast<uint32_t>(found.index)).GetSymbol();
    case kReferenceWorkCollection:
      m_referenceWorks->GetSymbol(symbol);
      break;
    case kBibleCollection:
      m_bibles->GetSymbol(symbol);
      break;
    case kPublicationCollection:
      m_publications[found.index].collection->GetSymbol(symbol);
      break;
    case kRegistered:
      return m_registered.GetCollectionSymbol(id);
    default:
      return {};
  }
  return fenk::ConvertWStringToFENK(m_session, symbol, 0xFFFF, 0);
}

sgutil::TMngPointer<IPublicationCollection> CResearchConfiguration::GetCollection(uint32_t id) {
  const Lock lock(m_lock);
  const SFound found = Find(id);
  switch (found.kind) {
    case kLibrary:
      // Opening through OpenLibrary instead of m_libraries directly puts the library on record,
      // which IsBlocked depends on.
      return OpenLibrary(found.index).DynamicCast<IPublicationCollection>();
    case kReferenceWorkCollection:
      return m_referenceWorks.DynamicCast<IPublicationCollection>();
    case kBibleCollection:
      return m_bibles.DynamicCast<IPublicationCollection>();
    case kPublicationCollection:
      return m_publications[found.index].collection;
    case kRegistered:
      return m_registered.GetCollection(id);
    default:
      ResearchUnavailable(u"Publication collection is unavailable.");
  }
}

int CResearchConfiguration::GetCollectionKind(uint32_t id) {
  const Lock lock(m_lock);
  const SFound found = Find(id);
  if (found.kind < 0) ResearchUnavailable(u"Library is unavailable.");
  // kRegistered only says where the collection lives. The caller needs its real kind, so
  // m_registered is asked for that.
  return found.kind == kRegistered ? m_registered.GetCollectionKind(id) : found.kind;
}

bool CResearchConfiguration::GetCollectionFileStorage(
    uint32_t id, sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  const Lock lock(m_lock);
  // Cleared first, so the caller's pointer does not keep an earlier storage when the id is
  // unknown; the final null test then gives the right result.
  storage.Release();
  const SFound found = Find(id);
  switch (found.kind) {
    case kLibrary:
      storage = m_libraries->GetFileStorage(static_cast<uint32_t>(found.index));
      break;
    case kReferenceWorkCollection:
      // This factory is made only to ask where the list is stored. It creates no collection, so
      // the id 0 is given to nothing.
      storage = CReferenceWorkCollectionFactory(m_session, 0, false).GetFileStorage();
      break;
    case kBibleCollection:
      storage = CBibleCollectionFactory(m_session, 0, false).GetFileStorage();
      break;
    case kPublicationCollection:
      storage = m_publications[found.index].storage;
      break;
    case kRegistered:
      m_registered.GetCollectionFileStorage(id, storage);
      break;
    default:
      break;
  }
  return !(storage == nullptr);
}

// --- Libraries ------------------------------------------------------------------------

uint32_t CResearchConfiguration::GetLibraryCount() {
  const Lock lock(m_lock);
  LoadLibraries();
  return m_registered.GetLibraryCount() + (m_libraries == nullptr ? 0 : m_libraries->GetCount());
}

// The loaded libraries come first, then the registered ones.
uint32_t CResearchConfiguration::GetLibraryID(uint32_t index) {
  const Lock lock(m_lock);
  LoadLibraries();
  const std::vector<uint32_t>& ids = m_libraryIds.GetIDs();
  // The index is split at the number of loaded ids. With 3 loaded and 2 registered libraries,
  // index 4 becomes registered index 1, and index 5 becomes 2, which is past the end and gives 0.
  if (index < ids.size()) return ids[index];
  index -= static_cast<uint32_t>(ids.size());
  return index < m_registered.GetLibraryCount() ? m_registered.GetLibraryID(index) : 0;
}

// Takes the same index order as GetLibraryID. An index past both groups changes nothing and raises
// no error.
void CResearchConfiguration::SelectLibrary(uint32_t index) {
  const Lock lock(m_lock);
  LoadLibraries();
  const std::vector<uint32_t>& ids = m_libraryIds.GetIDs();
  if (index < ids.size()) {
    // GetCurrentLibraryID prefers a registered selection, so it has to be cleared or the loaded
    // library chosen here would stay hidden behind it.
    m_registered.ClearCurrentLibrary();
    m_currentLibraryId = ids[index];
  } else if (index - ids.size() < m_registered.GetLibraryCount()) {
    m_registered.SelectLibrary(static_cast<uint32_t>(index - ids.size()));
  }
}

uint32_t CResearchConfiguration::GetCurrentLibraryID() {
  const Lock lock(m_lock);
  // Checked before loading, so a registered selection is answered without reading the library
  // list.
  if (m_registered.HasCurrentLibrary()) return m_registered.GetCurrentLibraryID();
  LoadLibraries();
  const std::vector<uint32_t>& ids = m_libraryIds.GetIDs();
  // With nothing selected, the first loaded library becomes current and is remembered as if it had
  // been selected.
  if (m_currentLibraryId == 0 && !ids.empty()) m_currentLibraryId = ids.front();
  // Without loaded libraries the first registered one is current.
  return m_currentLibraryId != 0 ? m_currentLibraryId : m_registered.GetCurrentLibraryID();
}

// Gives the position shared by m_libraryIds and m_libraries. It throws for id 0 and for ids of
// other kinds, so a returned position always belongs to a loaded library.
size_t CResearchConfiguration::LibraryIndex(uint32_t id) {
  LoadLibraries();
  const std::vector<uint32_t>& ids = m_libraryIds.GetIDs();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (id != 0 && ids[i] == id) return i;
  }
  ResearchUnavailable(u"Library is unavailable.");
}

// An id that names no library throws, while a loaded library with unreadable properties gives
// false. In that second case the three output values are left as the caller passed them.
bool CResearchConfiguration::GetLibraryInformation(uint32_t id, fenk::CFENKString& title,
                                                   fenk::CFENKString& symbol, uint16_t& language) {
  const Lock lock(m_lock);
  if (id != 0 && m_registered.IsCollectionAvailable(id)) {
    return m_registered.GetLibraryInformation(id, title, symbol, language);
  }
  // Outside the try block on purpose of effect: inside it, the exception for an unknown id would
  // be swallowed and come out as false.
  const size_t index = LibraryIndex(id);
  CLibraryProperties properties;
  try {
    if (!m_libraries->ReadLibraryProperties(static_cast<uint32_t>(index), properties)) {
      return false;
    }
  } catch (...) {
    // Unreadable properties: the library has no information to give.
    return false;
  }
  title = properties.GetText(0);
  symbol = properties.GetText(1);
  language = properties.GetLanguage();
  return true;
}

sgutil::TMngPointer<ILibrary> CResearchConfiguration::GetLibrary(uint32_t id) {
  const Lock lock(m_lock);
  if (id != 0 && m_registered.IsCollectionAvailable(id)) return m_registered.GetLibrary(id);
  return OpenLibrary(LibraryIndex(id));
}

// Expects a position from Find or LibraryIndex, which both make sure the list is loaded. Each call
// asks m_libraries to open the library, but only the first pointer per id is recorded; the record
// holds it until CloseLocked.
sgutil::TMngPointer<ILibrary> CResearchConfiguration::OpenLibrary(size_t index) {
  sgutil::TMngPointer<ILibrary> library = m_libraries->OpenLibrary(static_cast<uint32_t>(index));
  const uint32_t id = m_libraryIds.GetIDs()[index];
  bool recorded = false;
  for (const auto& opened : m_openedLibraries) recorded = recorded || opened.first == id;
  if (!recorded) m_openedLibraries.emplace_back(id, library);
  return library;
}

// --- Reference works, Bibles and publication lists -------------------------------------

// The loaded collection, when there is one, is index 0; the registered
// ones follow.
uint32_t CResearchConfiguration::GetReferenceWorkCollectionCount() {
  const Lock lock(m_lock);
  LoadReferenceWorks();
  return m_registered.GetReferenceWorkCollectionCount() + (m_referenceWorks == nullptr ? 0 : 1);
}

uint32_t CResearchConfiguration::GetReferenceWorkCollectionID(uint32_t index) {
  const Lock lock(m_lock);
  LoadReferenceWorks();
  const uint32_t loaded = m_referenceWorks == nullptr ? 0 : 1;
  if (index < loaded) return m_referenceWorksId;
  // The subtraction cannot wrap, because an index below loaded has already returned. With a loaded
  // collection and 2 registered ones, index 2 gives registered index 1, and index 3 gives 2, which
  // is out of range and yields 0.
  return index - loaded < m_registered.GetReferenceWorkCollectionCount()
             ? m_registered.GetReferenceWorkCollectionID(index - loaded)
             : 0;
}

void CResearchConfiguration::SelectReferenceWorkCollection(uint32_t index) {
  const Lock lock(m_lock);
  LoadReferenceWorks();
  const uint32_t loaded = m_referenceWorks == nullptr ? 0 : 1;
  if (index < loaded) {
    // At most one reference work collection is loaded, so there is no selection of its own to
    // store: it is current whenever no registered one is.
    m_registered.ClearCurrentReferenceWorkCollection();
  } else if (index - loaded < m_registered.GetReferenceWorkCollectionCount()) {
    m_registered.SelectReferenceWorkCollection(index - loaded);
  }
}

// A registered selection wins, then the loaded collection; without either, m_registered decides.
uint32_t CResearchConfiguration::GetCurrentReferenceWorkCollectionID() {
  const Lock lock(m_lock);
  if (m_registered.HasCurrentReferenceWorkCollection()) {
    return m_registered.GetCurrentReferenceWorkCollectionID();
  }
  LoadReferenceWorks();
  return m_referenceWorks != nullptr ? m_referenceWorksId
                                     : m_registered.GetCurrentReferenceWorkCollectionID();
}

sgutil::TMngPointer<IReferenceWorkCollection> CResearchConfiguration::GetReferenceWorkCollection(
    uint32_t id) {
  const Lock lock(m_lock);
  if (id != 0 && m_registered.IsCollectionAvailable(id)) {
    return m_registered.GetReferenceWorkCollection(id);
  }
  LoadReferenceWorks();
  // Id 0 needs its own test: m_referenceWorksId is also 0 when the list is absent, and a plain
  // comparison would then match and return a null pointer.
  if (id == 0 || id != m_referenceWorksId) {
    ResearchUnavailable(u"Reference work collection is unavailable.");
  }
  return m_referenceWorks;
}

uint32_t CResearchConfiguration::GetBibleCollectionCount() {
  const Lock lock(m_lock);
  LoadBibles();
  return m_registered.GetBibleCollectionCount() + (m_bibles == nullptr ? 0 : 1);
}

uint32_t CResearchConfiguration::GetBibleCollectionID(uint32_t index) {
  const Lock lock(m_lock);
  LoadBibles();
  const uint32_t loaded = m_bibles == nullptr ? 0 : 1;
  if (index < loaded) return m_biblesId;
  return index - loaded < m_registered.GetBibleCollectionCount()
             ? m_registered.GetBibleCollectionID(index - loaded)
             : 0;
}

void CResearchConfiguration::SelectBibleCollection(uint32_t index) {
  const Lock lock(m_lock);
  LoadBibles();
  const uint32_t loaded = m_bibles == nullptr ? 0 : 1;
  if (index < loaded) {
    // As with reference works, the loaded Bible collection is selected by clearing the registered
    // selection.
    m_registered.ClearCurrentBibleCollection();
  } else if (index - loaded < m_registered.GetBibleCollectionCount()) {
    m_registered.SelectBibleCollection(index - loaded);
  }
}

uint32_t CResearchConfiguration::GetCurrentBibleCollectionID() {
  const Lock lock(m_lock);
  if (m_registered.HasCurrentBibleCollection()) return m_registered.GetCurrentBibleCollectionID();
  LoadBibles();
  return m_bibles != nullptr ? m_biblesId : m_registered.GetCurrentBibleCollectionID();
}

sgutil::TMngPointer<IBibleCollection> CResearchConfiguration::GetBibleCollection(uint32_t id) {
  const Lock lock(m_lock);
  if (id != 0 && m_registered.IsCollectionAvailable(id)) return m_registered.GetBibleCollection(id);
  LoadBibles();
  // As m_biblesId is 0 while no list is loaded, id 0 is refused explicitly and not matched against
  // it.
  if (id == 0 || id != m_biblesId) ResearchUnavailable(u"Bible collection is unavailable.");
  return m_bibles;
}

uint32_t CResearchConfiguration::GetPublicationCollectionCount() {
  const Lock lock(m_lock);
  LoadPublicationCollections();
  return static_cast<uint32_t>(m_publications.size()) +
         m_registered.GetPublicationCollectionCount();
}

uint32_t CResearchConfiguration::GetPublicationCollectionID(uint32_t index) {
  const Lock lock(m_lock);
  LoadPublicationCollections();
  // Collections from list files come first and registered ones after them. An index past both
  // groups gives 0, which names no collection.
  if (index < m_publications.size()) return m_publications[index].id;
  index -= static_cast<uint32_t>(m_publications.size());
  return index < m_registered.GetPublicationCollectionCount()
             ? m_registered.GetPublicationCollectionID(index)
             : 0;
}

}  // namespace ure

namespace ure {

// Expects m_lock to be held and returns a non-null collection. The pointer itself serves as the
// loaded flag, so the list is read once until CloseLocked releases it. No id is drawn from the
// provider, so this does not require an open configuration.
const sgutil::TMngPointer<IMultimediaManagerCollection>& CResearchConfiguration::OwnMultimedia() {
  if (m_multimedia == nullptr) {
    // A damaged list is left out as the other lists are: the program goes
    // on with the default collection, and the list is named.
    LoadList(kMultimediaListFile, [&] {
      CMultimediaManagerCollectionFactory factory(m_session, true);
      if (factory.Exists()) {
        sgutil::TMngPointer<IMultimediaManagerCollection> listed =
            factory.CreateMultimediaManagerCollection(true);
        // An empty list counts as no list: m_multimedia stays null and the default collection
        // below takes its place.
        if (listed->GetCount() != 0) m_multimedia = listed;
      }
    });
    if (m_multimedia == nullptr) {
      m_multimedia = sgutil::TMngPointer<IMultimediaManagerCollection>(
          new CRegisterOnlyMultimediaManagerCollection(
              fenk::WStringToFENK(u"STANDARD_MULTIMEDIA", 0xFFFF, 0),
              fenk::WStringToFENK(u"std_multimedia", 0xFFFF, 0)));
    }
  }
  return m_multimedia;
}

// The own collection is index 0; the registered ones follow, the first of
// them the register-only default one, which is current once made.
uint32_t CResearchConfiguration::GetMultimediaCollectionCount() {
  const Lock lock(m_lock);
  return m_registered.GetMultimediaCollectionCount() + 1;
}

void CResearchConfiguration::SelectMultimediaCollection(uint32_t index) {
  const Lock lock(m_lock);
  // The count is taken before anything is cleared because asking for it makes the default
  // registered collection, which also becomes current. Made later, it would override a selection
  // of index 0.
  const uint32_t registered = m_registered.GetMultimediaCollectionCount();
  if (index == 0) {
    m_registered.ClearCurrentMultimediaCollection();
  } else if (index - 1 < registered) {
    m_registered.SelectMultimediaCollection(index - 1);
  }
}

sgutil::TMngPointer<IMultimediaManagerCollection>
CResearchConfiguration::GetCurrentMultimediaCollection() {
  const Lock lock(m_lock);
  // Called for its effect, not its result: it makes sure the default registered collection exists
  // and has become current. Without it, the first call could answer with the own collection and
  // later ones with the registered default.
  m_registered.GetMultimediaCollectionCount();
  if (m_registered.HasCurrentMultimediaCollection()) {
    return m_registered.GetCurrentMultimediaCollection();
  }
  return OwnMultimedia();
}

sgutil::TMngPointer<IMultimediaManagerCollection> CResearchConfiguration::GetMultimediaCollection(
    uint32_t index) {
  const Lock lock(m_lock);
  if (index == 0) return OwnMultimedia();
  // The range test comes first because m_registered throws std::out_of_range past its count, while
  // this method answers with a null pointer.
  return index - 1 < m_registered.GetMultimediaCollectionCount()
             ? m_registered.GetMultimediaCollection(index - 1)
             : sgutil::TMngPointer<IMultimediaManagerCollection>();
}

bool CResearchConfiguration::FindMultimediaCollection(const fenk::CFENKString& symbol,
                                                      uint32_t& index) {
  const Lock lock(m_lock);
  // The own collection is compared first, so it wins when a registered one has the same symbol.
  if (OwnMultimedia()->GetSymbol() == symbol) {
    index = 0;
    return true;
  }
  uint32_t registered = 0;
  if (!m_registered.FindMultimediaCollection(symbol, registered)) return false;
  // Shifts past the own collection at index 0: a match at registered index 0 is reported as 1,
  // which is the index GetMultimediaCollection expects. Without a match the caller's index is not
  // touched.
  index = registered + 1;
  return true;
}

}  // namespace ure

namespace ure {

// Shared by reference works and Bibles, which differ in the cache and collection they pass. The
// collection pointer is borrowed from a member, so m_lock must stay held during the call. An
// absent list is passed on as no collections at all.
uint32_t CResearchConfiguration::Choices(CChoiceCache& cache, IPublicationCollection* collection,
                                         uint32_t collectionId, uint32_t libraryId,
                                         std::vector<CPublicationChoice>& choices) {
  std::vector<std::pair<IPublicationCollection*, uint32_t>> collections;
  if (collection != nullptr) collections.emplace_back(collection, collectionId);
  return LibraryChoices(*this, cache, libraryId, collections, choices);
}

uint32_t CResearchConfiguration::GetReferenceWorkChoices(uint32_t libraryId,
                                                         std::vector<CPublicationChoice>& choices) {
  const Lock lock(m_lock);
  // Has to run before the arguments below are read, since it is what fills in the collection and
  // its id.
  LoadReferenceWorks();
  return Choices(m_referenceWorkChoices, m_referenceWorks.Get(), m_referenceWorksId, libraryId,
                 choices);
}

CPublicationReference CResearchConfiguration::GetPreferredReferenceWork(uint32_t libraryId) {
  const Lock lock(m_lock);
  return PreferredChoice(*this, m_referenceWorkChoices, libraryId, false);
}

void CResearchConfiguration::SetReferenceWorkChoices(uint32_t libraryId,
                                                     const std::vector<CPublicationChoice>& choices,
                                                     uint32_t chosen) {
  const Lock lock(m_lock);
  // Stored without checking that the library exists. Choices set here last no longer than the next
  // Open or Close, which clear the cache.
  m_referenceWorkChoices.Set(libraryId, choices, chosen);
}

uint32_t CResearchConfiguration::GetBibleChoices(uint32_t libraryId,
                                                 std::vector<CPublicationChoice>& choices) {
  const Lock lock(m_lock);
  LoadBibles();
  return Choices(m_bibleChoices, m_bibles.Get(), m_biblesId, libraryId, choices);
}

CPublicationReference CResearchConfiguration::GetPreferredBible(uint32_t libraryId) {
  const Lock lock(m_lock);
  // Uses the Bible cache and passes true, where the reference work counterpart passes false with
  // its own cache.
  return PreferredChoice(*this, m_bibleChoices, libraryId, true);
}

void CResearchConfiguration::SetBibleChoices(uint32_t libraryId,
                                             const std::vector<CPublicationChoice>& choices,
                                             uint32_t chosen) {
  const Lock lock(m_lock);
  m_bibleChoices.Set(libraryId, choices, chosen);
}

}  // namespace ure

namespace ure {

// Computes the entries once per id and answers later calls from the cache. Registered entries are
// fetched first and those of the own collection are added after them.
uint32_t CResearchConfiguration::GetMultimediaEntries(
    uint32_t id, std::vector<CMultimediaEntryReference>& entries) {
  const Lock lock(m_lock);
  entries.clear();
  if (m_multimediaEntries.Find(id, entries)) return static_cast<uint32_t>(entries.size());
  m_registered.GetMultimediaEntries(id, entries);
  // GetCollectionSymbol takes m_lock a second time, which works because the lock is recursive. If
  // it throws, as it does while closed, nothing has been cached yet.
  AppendMultimediaEntries(*OwnMultimedia(), GetCollectionSymbol(id), entries);
  m_multimediaEntries.Set(id, entries);
  return static_cast<uint32_t>(entries.size());
}

// Puts the entries where GetMultimediaEntries looks first, so they replace the computed ones for
// this id until the cache is cleared.
void CResearchConfiguration::SetMultimediaEntries(
    uint32_t id, const std::vector<CMultimediaEntryReference>& entries) {
  const Lock lock(m_lock);
  m_multimediaEntries.Set(id, entries);
}

}  // namespace ure
