/*
 * Keeps a research configuration whose collections come from registration and stay in memory.
 * After Open has taken the id provider, a caller draws an id with NewCollectionID and hands it
 * back in RegisterCollection; later calls find the collection by that id or by its index within
 * its kind. Each kind has three parallel lists (collections, storages, ids), so one position
 * serves all three. Choice lists and multimedia entries are made on first request and then kept,
 * so a collection registered afterwards does not appear in them. Close, which Open also calls,
 * empties all of this.
 */
#include "ure/config/registeronlyresearchconfiguration.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgdas/ifilestorage.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ure/ureexceptions.h"

namespace ure {

namespace {

// Never returns, so callers can go on after a failed test without a return statement of their own.
[[noreturn]] void Unavailable(const char16_t* message) {
  SG_THROW(CPublicationCollectionUnavailableException, message);
}

[[noreturn]] void OutOfRange() { throw std::out_of_range("invalid vector<T> subscript"); }

// Checked access, since the vector's operator[] does not test the index: with two items, 0 and 1
// pass and 2 throws. The result refers into the vector and is good only until the vector changes.
template <class T>
const T& At(const std::vector<T>& items, size_t index) {
  if (index >= items.size()) OutOfRange();
  return items[index];
}

}  // namespace

// The lists are emptied together because a position found in ids is used in the other two as well.
template <class Collection>
void CRegisterOnlyResearchConfiguration::SKind<Collection>::Clear() {
  collections.clear();
  storages.clear();
  ids.clear();
}

// Gives the position of the first equal id, or -1 without one. With ids 4, 7, 7 a search for 7
// gives 1.
template <class Collection>
ptrdiff_t CRegisterOnlyResearchConfiguration::SKind<Collection>::Find(uint32_t id) const {
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : found - ids.begin();
}

CRegisterOnlyResearchConfiguration::CRegisterOnlyResearchConfiguration(bool creationFlag)
    : m_creationFlag(creationFlag) {}

CRegisterOnlyResearchConfiguration::~CRegisterOnlyResearchConfiguration() = default;

// Close has to come first: it releases the provider, so the other order would lose the new one. It
// also drops whatever was registered before, so collections are registered after Open.
bool CRegisterOnlyResearchConfiguration::Open(
    const sgutil::TMngPointer<ICollectionIDProvider>& provider) {
  Close();
  m_provider = provider;
  return true;
}

// The cached lists must go together with the collections, because they are kept by id and a new
// provider may give the same ids again. CCollectionIDProvider, for one, starts at 1 each time it
// is made, so a list left here could be answered for a different library.
void CRegisterOnlyResearchConfiguration::Close() {
  m_provider.Release();
  m_bibleChoices.Clear();
  m_referenceWorkChoices.Clear();
  m_multimediaEntries.Clear();
  m_libraries.Clear();
  m_referenceWorks.Clear();
  m_bibles.Clear();
  m_publications.Clear();
  m_multimedia.clear();
  m_currentLibraryId = 0;
  m_currentReferenceWorkId = 0;
  m_currentBibleId = 0;
  // -1 means that no multimedia collection exists yet; Multimedia sets it to 0 when it makes the
  // default one.
  m_currentMultimedia = -1;
}

uint32_t CRegisterOnlyResearchConfiguration::NewCollectionID() {
  // The provider is empty before Open and after Close, and also when Open was given an empty one.
  if (m_provider == nullptr) Unavailable(u"The research configuration is not open.");
  return m_provider->GetNextID();
}

// The kind picks the lists, and a dynamic cast then checks that the object really has that kind's
// interface. The record is taken by value so that its storage can be moved into the list.
bool CRegisterOnlyResearchConfiguration::RegisterCollection(CCollectionRegistration record) {
  // Appends the record to the kind's lists when the collection is of the
  // kind's interface.
  const auto add = [&record](auto& kind) {
    using Collection = std::remove_pointer_t<decltype(kind.collections.front().Get())>;
    // The front() call above stands inside decltype and is not evaluated, so an empty list does no
    // harm there. The cast comes before the three additions, so a refused record leaves the lists
    // equally long.
    sgutil::TMngPointer<Collection> collection = record.collection.DynamicCast<Collection>();
    if (collection == nullptr) return false;
    kind.collections.push_back(std::move(collection));
    kind.storages.push_back(std::move(record.storage));
    kind.ids.push_back(record.id);
    return true;
  };
  // Id 0 names no collection: a collection registered under it would be
  // counted but never found.
  if (record.id == 0) return false;
  switch (record.kind) {
    case kLibrary:
      return add(m_libraries);
    case kBibleCollection:
      return add(m_bibles);
    case kReferenceWorkCollection:
      return add(m_referenceWorks);
    case kPublicationCollection:
      return add(m_publications);
    default:
      return false;
  }
}

// --- Any collection -------------------------------------------------------------------

CRegisterOnlyResearchConfiguration::SFound CRegisterOnlyResearchConfiguration::Find(
    uint32_t id) const {
  // The kinds are searched in this order, so an id held by two of them is answered as the earlier
  // one. Callers recognise a miss by a negative kind.
  if (const ptrdiff_t i = m_libraries.Find(id); i >= 0) return {kLibrary, size_t(i)};
  if (const ptrdiff_t i = m_referenceWorks.Find(id); i >= 0) {
    return {kReferenceWorkCollection, size_t(i)};
  }
  if (const ptrdiff_t i = m_bibles.Find(id); i >= 0) return {kBibleCollection, size_t(i)};
  if (const ptrdiff_t i = m_publications.Find(id); i >= 0) {
    return {kPublicationCollection, size_t(i)};
  }
  return {};
}

// Turns a position from Find into the common interface. The index is not checked, so it must come
// from Find with no Clear in between. A kind outside the four gives an empty pointer, which the
// title and symbol getters answer with an empty string.
sgutil::TMngPointer<IPublicationCollection> CRegisterOnlyResearchConfiguration::CollectionAt(
    SFound found) const {
  switch (found.kind) {
    case kLibrary:
      return m_libraries.collections[found.index].DynamicCast<IPublicationCollection>();
    case kReferenceWorkCollection:
      return m_referenceWorks.collections[found.index].DynamicCast<IPublicationCollection>();
    case kBibleCollection:
      return m_bibles.collections[found.index].DynamicCast<IPublicationCollection>();
    case kPublicationCollection:
      return m_publications.collections[found.index];
    default:
      return {};
  }
}

bool CRegisterOnlyResearchConfiguration::HasCollection(uint32_t id) { return Find(id).kind >= 0; }

fenk::CFENKString CRegisterOnlyResearchConfiguration::GetCollectionTitle(uint32_t id) {
  const sgutil::TMngPointer<IPublicationCollection> collection = CollectionAt(Find(id));
  if (collection == nullptr) return {};
  std::u16string title;
  collection->GetTitle(title);
  return fenk::WStringToFENK(title, 0xFFFF, 0);
}

fenk::CFENKString CRegisterOnlyResearchConfiguration::GetCollectionSymbol(uint32_t id) {
  const sgutil::TMngPointer<IPublicationCollection> collection = CollectionAt(Find(id));
  if (collection == nullptr) return {};
  std::u16string symbol;
  collection->GetSymbol(symbol);
  return fenk::WStringToFENK(symbol, 0xFFFF, 0);
}

sgutil::TMngPointer<IPublicationCollection> CRegisterOnlyResearchConfiguration::GetCollection(
    uint32_t id) {
  return CollectionAt(Find(id));
}

int CRegisterOnlyResearchConfiguration::GetCollectionKind(uint32_t id) {
  const SFound found = Find(id);
  if (found.kind < 0) Unavailable(u"Library is unavailable.");
  return found.kind;
}

bool CRegisterOnlyResearchConfiguration::GetCollectionFileStorage(
    uint32_t id, sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  // Emptied first so that a miss cannot leave the caller's earlier storage in place. A collection
  // registered without a storage has an empty pointer in its list and gives false as well.
  storage.Release();
  const SFound found = Find(id);
  switch (found.kind) {
    case kLibrary:
      storage = m_libraries.storages[found.index];
      break;
    case kReferenceWorkCollection:
      storage = m_referenceWorks.storages[found.index];
      break;
    case kBibleCollection:
      storage = m_bibles.storages[found.index];
      break;
    case kPublicationCollection:
      storage = m_publications.storages[found.index];
      break;
    default:
      break;
  }
  return !(storage == nullptr);
}

// --- Libraries, reference works, Bibles and publication collections --------------------

uint32_t CRegisterOnlyResearchConfiguration::GetLibraryCount() {
  return static_cast<uint32_t>(m_libraries.ids.size());
}

uint32_t CRegisterOnlyResearchConfiguration::GetLibraryID(uint32_t index) {
  return At(m_libraries.ids, index);
}

// Keeps the id, not the index. At throws before the assignment, so a failed call leaves the
// earlier selection as it was.
void CRegisterOnlyResearchConfiguration::SelectLibrary(uint32_t index) {
  m_currentLibraryId = At(m_libraries.ids, index);
}

uint32_t CRegisterOnlyResearchConfiguration::GetCurrentLibraryID() {
  // 0 can stand for "nothing selected" because RegisterCollection refuses that id. The first
  // library is then stored as the current one: with ids 3 and 5 the answer is 3, and it stays 3
  // until SelectLibrary or Close.
  if (m_currentLibraryId == 0 && !m_libraries.ids.empty()) {
    m_currentLibraryId = m_libraries.ids.front();
  }
  return m_currentLibraryId;
}

bool CRegisterOnlyResearchConfiguration::GetLibraryInformation(uint32_t id,
                                                               fenk::CFENKString& title,
                                                               fenk::CFENKString& symbol,
                                                               uint16_t& language) {
  // GetLibrary throws when the id names no library, so the pointer needs no test here and the
  // three outputs are still untouched in that case.
  const sgutil::TMngPointer<ILibrary> library = GetLibrary(id);
  title = library->GetInformationTitle();
  symbol = library->GetInformationSymbol();
  language = library->GetLanguage();
  return true;
}

// Searches the libraries only, so the id of a Bible collection throws here although HasCollection
// answers true for it.
sgutil::TMngPointer<ILibrary> CRegisterOnlyResearchConfiguration::GetLibrary(uint32_t id) {
  const ptrdiff_t i = m_libraries.Find(id);
  if (i < 0) Unavailable(u"Library is unavailable.");
  return m_libraries.collections[i];
}

uint32_t CRegisterOnlyResearchConfiguration::GetReferenceWorkCollectionCount() {
  return static_cast<uint32_t>(m_referenceWorks.ids.size());
}

uint32_t CRegisterOnlyResearchConfiguration::GetReferenceWorkCollectionID(uint32_t index) {
  return At(m_referenceWorks.ids, index);
}

void CRegisterOnlyResearchConfiguration::SelectReferenceWorkCollection(uint32_t index) {
  m_currentReferenceWorkId = At(m_referenceWorks.ids, index);
}

// Falls back to the first as GetCurrentLibraryID does, but with a selection of its own: selecting
// a library does not change it.
uint32_t CRegisterOnlyResearchConfiguration::GetCurrentReferenceWorkCollectionID() {
  if (m_currentReferenceWorkId == 0 && !m_referenceWorks.ids.empty()) {
    m_currentReferenceWorkId = m_referenceWorks.ids.front();
  }
  return m_currentReferenceWorkId;
}

sgutil::TMngPointer<IReferenceWorkCollection>
CRegisterOnlyResearchConfiguration::GetReferenceWorkCollection(uint32_t id) {
  const ptrdiff_t i = m_referenceWorks.Find(id);
  if (i < 0) Unavailable(u"Reference work collection is unavailable.");
  return m_referenceWorks.collections[i];
}

uint32_t CRegisterOnlyResearchConfiguration::GetBibleCollectionCount() {
  return static_cast<uint32_t>(m_bibles.ids.size());
}

uint32_t CRegisterOnlyResearchConfiguration::GetBibleCollectionID(uint32_t index) {
  return At(m_bibles.ids, index);
}

void CRegisterOnlyResearchConfiguration::SelectBibleCollection(uint32_t index) {
  m_currentBibleId = At(m_bibles.ids, index);
}

uint32_t CRegisterOnlyResearchConfiguration::GetCurrentBibleCollectionID() {
  if (m_currentBibleId == 0 && !m_bibles.ids.empty()) m_currentBibleId = m_bibles.ids.front();
  return m_currentBibleId;
}

sgutil::TMngPointer<IBibleCollection> CRegisterOnlyResearchConfiguration::GetBibleCollection(
    uint32_t id) {
  const ptrdiff_t i = m_bibles.Find(id);
  if (i < 0) Unavailable(u"Bible collection is unavailable.");
  return m_bibles.collections[i];
}

// This kind has no current collection; callers go from index to id and then through GetCollection.
uint32_t CRegisterOnlyResearchConfiguration::GetPublicationCollectionCount() {
  return static_cast<uint32_t>(m_publications.ids.size());
}

uint32_t CRegisterOnlyResearchConfiguration::GetPublicationCollectionID(uint32_t index) {
  return At(m_publications.ids, index);
}

// --- Multimedia collections -----------------------------------------------------------

std::vector<sgutil::TMngPointer<IMultimediaManagerCollection>>&
CRegisterOnlyResearchConfiguration::Multimedia() {
  // Made on first use, and again on the first use after Close. The accessors below go through this
  // method, so the default collection is there before they look at the list and it holds index 0.
  if (m_multimedia.empty()) {
    m_multimedia.emplace_back(new CRegisterOnlyMultimediaManagerCollection(
        fenk::WStringToFENK(u"REGISTER_ONLY_MULTIMEDIA", 0xFFFF, 0),
        fenk::WStringToFENK(u"reg_multimedia", 0xFFFF, 0)));
    m_currentMultimedia = 0;
  }
  return m_multimedia;
}

uint32_t CRegisterOnlyResearchConfiguration::GetMultimediaCollectionCount() {
  return static_cast<uint32_t>(Multimedia().size());
}

void CRegisterOnlyResearchConfiguration::SelectMultimediaCollection(uint32_t index) {
  // Called for its side effect: making the default collection sets the current index to 0, which
  // would overwrite the selection if it happened later. The index itself is tested only when
  // GetCurrentMultimediaCollection uses it.
  Multimedia();
  m_currentMultimedia = static_cast<int32_t>(index);
}

sgutil::TMngPointer<IMultimediaManagerCollection>
CRegisterOnlyResearchConfiguration::GetCurrentMultimediaCollection() {
  const auto& multimedia = Multimedia();
  // An index too large for int32_t is stored as a negative number, 0xFFFFFFFF as -1 for example,
  // and is caught here before the cast to size_t.
  if (m_currentMultimedia < 0) OutOfRange();
  return At(multimedia, static_cast<size_t>(m_currentMultimedia));
}

sgutil::TMngPointer<IMultimediaManagerCollection>
CRegisterOnlyResearchConfiguration::GetMultimediaCollection(uint32_t index) {
  return At(Multimedia(), index);
}

// Leaves index unchanged when it returns false.
bool CRegisterOnlyResearchConfiguration::FindMultimediaCollection(const fenk::CFENKString& symbol,
                                                                  uint32_t& index) {
  const auto& multimedia = Multimedia();
  for (uint32_t i = 0; i < multimedia.size(); ++i) {
    if (multimedia[i]->GetSymbol() == symbol) {
      index = i;
      return true;
    }
  }
  return false;
}

bool CRegisterOnlyResearchConfiguration::AddMultimediaCollection(
    const sgutil::TMngPointer<IMultimediaManagerCollection>& collection) {
  // Going through Multimedia puts the default collection in front even when this is the first
  // call, so the first added collection gets index 1.
  Multimedia().push_back(collection);
  return true;
}

// --- Choices and multimedia entries ---------------------------------------------------

template <class Collection>
uint32_t CRegisterOnlyResearchConfiguration::Choices(CChoiceCache& cache,
                                                     const SKind<Collection>& kind,
                                                     uint32_t libraryId,
                                                     std::vector<CPublicationChoice>& choices) {
  // Pairs each collection with the id at the same position. The plain pointers are borrowed for
  // the length of the call; the kind's list keeps the objects alive.
  std::vector<std::pair<IPublicationCollection*, uint32_t>> collections;
  for (size_t c = 0; c < kind.collections.size(); ++c) {
    collections.emplace_back(kind.collections[c].Get(), kind.ids[c]);
  }
  return LibraryChoices(*this, cache, libraryId, collections, choices);
}

uint32_t CRegisterOnlyResearchConfiguration::GetReferenceWorkChoices(
    uint32_t libraryId, std::vector<CPublicationChoice>& choices) {
  return Choices(m_referenceWorkChoices, m_referenceWorks, libraryId, choices);
}

// On a cache miss this comes back through GetReferenceWorkChoices, which fills the same cache, so
// the next call is answered from it.
CPublicationReference CRegisterOnlyResearchConfiguration::GetPreferredReferenceWork(
    uint32_t libraryId) {
  return PreferredChoice(*this, m_referenceWorkChoices, libraryId, false);
}

void CRegisterOnlyResearchConfiguration::SetReferenceWorkChoices(
    uint32_t libraryId, const std::vector<CPublicationChoice>& choices, uint32_t chosen) {
  m_referenceWorkChoices.Set(libraryId, choices, chosen);
}

uint32_t CRegisterOnlyResearchConfiguration::GetBibleChoices(
    uint32_t libraryId, std::vector<CPublicationChoice>& choices) {
  return Choices(m_bibleChoices, m_bibles, libraryId, choices);
}

CPublicationReference CRegisterOnlyResearchConfiguration::GetPreferredBible(uint32_t libraryId) {
  return PreferredChoice(*this, m_bibleChoices, libraryId, true);
}

// A list set here takes the place of the built one: GetBibleChoices then returns it as it is,
// without looking at the registered Bibles.
void CRegisterOnlyResearchConfiguration::SetBibleChoices(
    uint32_t libraryId, const std::vector<CPublicationChoice>& choices, uint32_t chosen) {
  m_bibleChoices.Set(libraryId, choices, chosen);
}

uint32_t CRegisterOnlyResearchConfiguration::GetMultimediaEntries(
    uint32_t id, std::vector<CMultimediaEntryReference>& entries) {
  // AppendMultimediaEntries only adds, so entries left over from the caller would otherwise end up
  // in the kept list.
  entries.clear();
  if (m_multimediaEntries.Find(id, entries)) return static_cast<uint32_t>(entries.size());
  // Empty for an id that is not registered; the search still runs with the empty symbol, and its
  // result is kept under that id.
  const fenk::CFENKString symbol = GetCollectionSymbol(id);
  for (const auto& collection : Multimedia()) AppendMultimediaEntries(*collection, symbol, entries);
  m_multimediaEntries.Set(id, entries);
  return static_cast<uint32_t>(entries.size());
}

// An empty list counts as kept too, so setting one makes GetMultimediaEntries answer 0 without
// asking the multimedia collections.
void CRegisterOnlyResearchConfiguration::SetMultimediaEntries(
    uint32_t id, const std::vector<CMultimediaEntryReference>& entries) {
  m_multimediaEntries.Set(id, entries);
}

}  // namespace ure
