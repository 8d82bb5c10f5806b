/*
 * Shows a research configuration as if it held only its available collections, and keeps opened
 * ones for reuse. The constructor scans the libraries and the Bible, reference work and
 * publication collections and records the wrapped index of each available entry; the positions
 * that callers pass later are places in those lists and are translated back. Ids pass through
 * untranslated. One slot per kind holds a collection with its id: the typed getters put the
 * current library, Bible or reference work collection there, while the slot for publication
 * collections follows the latest request.
 */
#include "ureapputil/caches/cachedresearchconfiguration.h"

#include <stdexcept>
#include <utility>

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ureapputil/caches/cachedcollections.h"

namespace ureapputil {

namespace cachedconfiguration {

using Configuration = ure::IResearchConfiguration;

// The wrapped configuration's index at a position of an available list.
uint32_t At(const std::vector<uint32_t>& available, uint32_t position) {
  // A position past the list throws, so callers can't reach an entry that was filtered out. With
  // available = {0, 2}, position 1 gives 2 and position 2 throws.
  if (position >= available.size()) throw std::out_of_range("invalid vector<T> subscript");
  return available[position];
}

// The available entries of one kind of collection; the current one moved to
// the first available entry when it is not available itself.
std::vector<uint32_t> Available(Configuration& configuration, uint32_t (Configuration::*count)(),
                                uint32_t (Configuration::*idAt)(uint32_t),
                                uint32_t (Configuration::*current)(),
                                void (Configuration::*select)(uint32_t)) {
  // Collects indexes, not ids. Take ids 10, 20 and 30 with 10 current and unavailable: the list
  // becomes {1, 2}, currentId drops to 0, and the entry at index 1 is selected.
  std::vector<uint32_t> available;
  const uint32_t total = (configuration.*count)();
  if (total == 0) return available;
  // 0 stands for no current entry. A kind without a selection passes null for both current and
  // select, and the last step is then skipped.
  uint32_t currentId = current != nullptr ? (configuration.*current)() : 0;
  for (uint32_t i = 0; i < total; ++i) {
    const uint32_t id = (configuration.*idAt)(i);
    if (configuration.IsCollectionAvailable(id)) {
      available.push_back(i);
    } else if (id == currentId) {
      // Only a current entry seen to be unavailable is cleared. A nonzero current id that matches
      // no entry stays, and the selection is left alone.
      currentId = 0;
    }
  }
  if (select != nullptr && currentId == 0 && !available.empty()) {
    (configuration.*select)(available.front());
  }
  return available;
}

// The collection in its caching wrapper; empty stays empty.
template <class Wrapper, class Interface>
sgutil::TMngPointer<Interface> Wrap(sgutil::TMngPointer<Interface> collection) {
  // The wrapper's constructor asks the collection for its entry count, so a null one must not
  // reach it.
  if (collection == nullptr) return {};
  return sgutil::TMngPointer<Interface>(new Wrapper(std::move(collection)));
}

}  // namespace cachedconfiguration

CCachedResearchConfiguration::CCachedResearchConfiguration(
    sgutil::TMngPointer<ure::IResearchConfiguration> wrapped)
    : m_wrapped(std::move(wrapped)) {
  using C = ure::IResearchConfiguration;
  // Goes through m_wrapped, since the argument has been moved from. The scans below may also
  // change the wrapped configuration's selection.
  C& c = *m_wrapped;
  m_libraries = cachedconfiguration::Available(c, &C::GetLibraryCount, &C::GetLibraryID,
                                               &C::GetCurrentLibraryID, &C::SelectLibrary);
  m_bibles =
      cachedconfiguration::Available(c, &C::GetBibleCollectionCount, &C::GetBibleCollectionID,
                                     &C::GetCurrentBibleCollectionID, &C::SelectBibleCollection);
  m_referenceWorks = cachedconfiguration::Available(
      c, &C::GetReferenceWorkCollectionCount, &C::GetReferenceWorkCollectionID,
      &C::GetCurrentReferenceWorkCollectionID, &C::SelectReferenceWorkCollection);
  m_lists = cachedconfiguration::Available(c, &C::GetPublicationCollectionCount,
                                           &C::GetPublicationCollectionID, nullptr, nullptr);
}

sgutil::TMngPointer<ure::IPublicationCollection> CCachedResearchConfiguration::GetCollection(
    uint32_t id) {
  switch (m_wrapped->GetCollectionKind(id)) {
    case kReferenceWorkCollection: {
      if (m_referenceWorkCollection != nullptr && id == m_referenceWorkCollectionId) {
        return m_referenceWorkCollection;
      }
      sgutil::TMngPointer<ure::IReferenceWorkCollection> made =
          cachedconfiguration::Wrap<CCachedReferenceWorkCollection>(
              m_wrapped->GetReferenceWorkCollection(id));
      // Fills the slot only while it is empty, whether or not id is current. With 7 held, asking
      // for 9 makes a new wrapper on each call and keeps 7; GetReferenceWorkCollection replaces it
      // once 9 is current.
      if (made != nullptr && m_referenceWorkCollection == nullptr) {
        m_referenceWorkCollection = made;
        m_referenceWorkCollectionId = id;
      }
      return made;
    }
    case kBibleCollection: {
      if (m_bibleCollection != nullptr && id == m_bibleCollectionId) return m_bibleCollection;
      sgutil::TMngPointer<ure::IBibleCollection> made =
          cachedconfiguration::Wrap<CCachedBibleCollection>(m_wrapped->GetBibleCollection(id));
      if (made != nullptr && m_bibleCollection == nullptr) {
        m_bibleCollection = made;
        m_bibleCollectionId = id;
      }
      return made;
    }
    case kPublicationCollection:
      if (m_list == nullptr || id != m_listId) {
        // Fetched into a local first: if the call throws, m_list and m_listId still belong
        // together. The collection gets no caching wrapper.
        sgutil::TMngPointer<ure::IPublicationCollection> list = m_wrapped->GetCollection(id);
        m_list = std::move(list);
        m_listId = id;
      }
      return m_list;
    default:
      // A held library is returned from the slot, but none is stored here; GetLibrary fills the
      // slot.
      if (m_library != nullptr && id == m_libraryId) return m_library;
      return m_wrapped->GetCollection(id);
  }
}

uint32_t CCachedResearchConfiguration::GetLibraryID(uint32_t position) {
  return m_wrapped->GetLibraryID(cachedconfiguration::At(m_libraries, position));
}

void CCachedResearchConfiguration::SelectLibrary(uint32_t position) {
  m_wrapped->SelectLibrary(cachedconfiguration::At(m_libraries, position));
}

uint32_t CCachedResearchConfiguration::GetCurrentLibraryID() {
  // With no library available the constructor selected nothing, and the wrapped configuration may
  // still name an unavailable one as current; 0 hides it.
  return m_libraries.empty() ? 0 : m_wrapped->GetCurrentLibraryID();
}

bool CCachedResearchConfiguration::GetLibraryInformation(uint32_t id, fenk::CFENKString& title,
                                                         fenk::CFENKString& symbol,
                                                         uint16_t& language) {
  const bool cached = m_library != nullptr && id == m_libraryId;
  // A library that is neither held nor current isn't opened just for its title; the wrapped
  // configuration answers for it. The current one is opened through GetLibrary, which also keeps
  // it.
  if (!cached && (id == 0 || id != GetCurrentLibraryID())) {
    return m_wrapped->GetLibraryInformation(id, title, symbol, language);
  }
  const sgutil::TMngPointer<ure::ILibrary> library = GetLibrary(id);
  if (library == nullptr) return false;
  title = library->GetInformationTitle();
  symbol = library->GetInformationSymbol();
  language = library->GetLanguage();
  return true;
}

sgutil::TMngPointer<ure::ILibrary> CCachedResearchConfiguration::GetLibrary(uint32_t id) {
  if (m_library != nullptr && id == m_libraryId) return m_library;
  // GetCurrentLibraryID returns 0 when no library is available, so without the first test id 0
  // would count as current.
  if (id != 0 && id == GetCurrentLibraryID()) {
    sgutil::TMngPointer<ure::ILibrary> library = m_wrapped->GetLibrary(id);
    // A null result isn't stored: the next call tries again, and a library held before stays.
    if (library == nullptr) return library;
    m_library = library;
    m_libraryId = id;
    return library;
  }
  return m_wrapped->GetLibrary(id);
}

uint32_t CCachedResearchConfiguration::GetReferenceWorkCollectionID(uint32_t position) {
  return m_wrapped->GetReferenceWorkCollectionID(
      cachedconfiguration::At(m_referenceWorks, position));
}

void CCachedResearchConfiguration::SelectReferenceWorkCollection(uint32_t position) {
  m_wrapped->SelectReferenceWorkCollection(cachedconfiguration::At(m_referenceWorks, position));
}

uint32_t CCachedResearchConfiguration::GetCurrentReferenceWorkCollectionID() {
  return m_referenceWorks.empty() ? 0 : m_wrapped->GetCurrentReferenceWorkCollectionID();
}

sgutil::TMngPointer<ure::IReferenceWorkCollection>
CCachedResearchConfiguration::GetReferenceWorkCollection(uint32_t id) {
  if (m_referenceWorkCollection != nullptr && id == m_referenceWorkCollectionId) {
    return m_referenceWorkCollection;
  }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> made =
      cachedconfiguration::Wrap<CCachedReferenceWorkCollection>(
          m_wrapped->GetReferenceWorkCollection(id));
  // Only the current collection takes the slot, replacing one held for another id. A wrapper for
  // any other id goes to the caller without being kept, so its cached publications don't serve
  // later calls.
  if (made != nullptr && id != 0 && id == GetCurrentReferenceWorkCollectionID()) {
    m_referenceWorkCollection = made;
    m_referenceWorkCollectionId = id;
  }
  return made;
}

uint32_t CCachedResearchConfiguration::GetBibleCollectionID(uint32_t position) {
  return m_wrapped->GetBibleCollectionID(cachedconfiguration::At(m_bibles, position));
}

void CCachedResearchConfiguration::SelectBibleCollection(uint32_t position) {
  m_wrapped->SelectBibleCollection(cachedconfiguration::At(m_bibles, position));
}

uint32_t CCachedResearchConfiguration::GetCurrentBibleCollectionID() {
  return m_bibles.empty() ? 0 : m_wrapped->GetCurrentBibleCollectionID();
}

sgutil::TMngPointer<ure::IBibleCollection> CCachedResearchConfiguration::GetBibleCollection(
    uint32_t id) {
  if (m_bibleCollection != nullptr && id == m_bibleCollectionId) return m_bibleCollection;
  sgutil::TMngPointer<ure::IBibleCollection> made =
      cachedconfiguration::Wrap<CCachedBibleCollection>(m_wrapped->GetBibleCollection(id));
  // Follows the rule for reference works with a slot of its own, so selecting another Bible
  // collection doesn't disturb the reference works held.
  if (made != nullptr && id != 0 && id == GetCurrentBibleCollectionID()) {
    m_bibleCollection = made;
    m_bibleCollectionId = id;
  }
  return made;
}

// Publication collections have no current entry here, so the position is all there is to
// translate.
uint32_t CCachedResearchConfiguration::GetPublicationCollectionID(uint32_t position) {
  return m_wrapped->GetPublicationCollectionID(cachedconfiguration::At(m_lists, position));
}

}  // namespace ureapputil
