/*
 * Answers questions about the current library, Bible and reference-work collections, their
 * publications and documents, and keeps what it fetched until the configuration names something
 * else. The getters for the current collections compare the configuration's current id with the
 * held one; a difference replaces the collection and drops the objects provider built over it.
 * Lists of publications and multimedia managers are held beside the references they were built
 * from and rebuilt when those differ. Document indexes and documents of other collections, and
 * description suppliers, share one slot keyed by the last document reference. A fetch comes before
 * the members it replaces are changed, so one that throws leaves the held state consistent.
 */
#include "ureapputil/caches/cachedresearchobjectsprovider.h"

#include <string>

#include "fenkbase/styles/styleimpl.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibrarytheme.h"
#include "ureapputil/collections/cachedpublicationcollectionobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/descriptions/publicationdocumentdescriptionsupplierfactory.h"

namespace ureapputil {

namespace {

using CollectionProvider = sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>;

CollectionProvider MakeCollectionProvider(
    const sgutil::TMngPointer<ure::IPublicationCollection>& collection) {
  return CollectionProvider(new CCachedPublicationCollectionObjectsProvider(collection));
}

// The held multimedia entry names carry the library id (decimal digits)
// after a character of code 0, so that a change of library rebuilds the
// list.
fenk::CFENKString ManagerEntryName(const fenk::CFENKString& name, uint32_t library) {
  // For name "ab" and library 12 the result is a, b, the code 0 character, 1, 2. The separator has
  // to be pushed as a single character, since appending it as a C string would add nothing.
  fenk::CFENKString named = name;
  named.push_back(u'\0');
  const std::string digits = std::to_string(library);
  named.append(digits.begin(), digits.end());
  return named;
}

// Takes a held entry, whose name carries the library suffix, and a fresh one with the plain name.
// Only collection name, library, manager index and the included flag are compared; text and number
// take no part.
bool SameManagerEntry(const CMultimediaManagerEntry& held, const CMultimediaManagerEntry& fresh,
                      uint32_t library) {
  const std::u16string_view name(held.collectionName);
  const size_t end = name.find(u'\0');
  // The part before the first code 0 must be the plain collection name. A held name without the
  // separator never matches, so it leads to a rebuild.
  if (end == std::u16string_view::npos || name.substr(0, end) != fresh.collectionName) {
    return false;
  }
  const std::string digits = std::to_string(library);
  // The digits after the separator tie the entry to its library: a name held for library 12 ends
  // in "12" and does not match when the question is for library 13, even if collection and index
  // are equal.
  return name.substr(end + 1) == std::u16string(digits.begin(), digits.end()) &&
         held.managerIndex == fresh.managerIndex && held.included == fresh.included;
}

}  // namespace

CCachedResearchObjectsProvider::CCachedResearchObjectsProvider(
    sgutil::TMngPointer<ure::IResearchConfiguration> configuration, std::u16string configurationId)
    : m_configuration(std::move(configuration)), m_configurationId(std::move(configurationId)) {
  // From here on the member is used, because the constructor's parameter has been moved from. The
  // id is stored even when the library cannot be opened, so that later questions can tell whether
  // the current library has changed.
  m_libraryId = m_configuration->GetCurrentLibraryID();
  m_library = OpenLibrary(m_libraryId);
  // The current collection of each of these kinds is asked for only when the configuration has at
  // least one; otherwise the member stays empty and the rest of the class treats it as having no
  // entries.
  if (m_configuration->GetMultimediaCollectionCount() != 0) {
    m_multimedia = m_configuration->GetCurrentMultimediaCollection();
  }
  if (m_configuration->GetBibleCollectionCount() != 0) {
    m_bibleId = m_configuration->GetCurrentBibleCollectionID();
    m_bibles = m_configuration->GetBibleCollection(m_bibleId);
    // The first Bible is selected at the start only if there is one. Reference works get no such
    // selection here.
    if (m_bibles != nullptr && m_bibles->GetEntryCount() != 0) m_selectedBible = 0;
  }
  if (m_configuration->GetReferenceWorkCollectionCount() != 0) {
    m_referenceWorkId = m_configuration->GetCurrentReferenceWorkCollectionID();
    m_referenceWorks = m_configuration->GetReferenceWorkCollection(m_referenceWorkId);
  }
}

CCachedResearchObjectsProvider::~CCachedResearchObjectsProvider() = default;

sgutil::TMngPointer<ure::ILibrary> CCachedResearchObjectsProvider::OpenLibrary(uint32_t id) {
  // A library whose files are damaged or gone is held as none, for as long
  // as it is current: the program runs on without it rather than failing
  // in every window that asks, and the files are not read again on every
  // question.
  try {
    // Only sgutil::CException and what derives from it is turned into an empty pointer; other
    // exceptions pass on to the caller.
    return m_configuration->GetLibrary(id);
  } catch (const sgutil::CException&) {
    return {};
  }
}

// Moves to the configuration's current library when its id differs from the held one, and returns
// an empty pointer when that library could not be opened. Library, provider, theme and id change
// together here, so code that reads m_library and m_libraryId directly sees the library taken over
// by the last such change.
sgutil::TMngPointer<ure::ILibrary> CCachedResearchObjectsProvider::GetLibrary() {
  const uint32_t id = m_configuration->GetCurrentLibraryID();
  if (id != m_libraryId) {
    sgutil::TMngPointer<ure::ILibrary> library = OpenLibrary(id);
    m_library = library;
    // The provider and the theme belong to the library being replaced, including a theme given
    // through SetLibraryTheme. Kept, they would answer for the new id with objects of the old
    // library.
    m_libraryProvider = CollectionProvider();
    m_libraryTheme = sgutil::TMngPointer<ure::ILibraryTheme>();
    m_libraryId = id;
  }
  return m_library;
}

sgutil::TMngPointer<ure::IBibleCollection> CCachedResearchObjectsProvider::GetBibleCollection() {
  // Without any Bible collection there is no current id to ask for, so whatever is held is
  // returned, which may be empty.
  if (m_configuration->GetBibleCollectionCount() == 0) return m_bibles;
  const uint32_t id = m_configuration->GetCurrentBibleCollectionID();
  if (id != m_bibleId) {
    // A failure to open passes on, unlike with the library. As nothing has been assigned yet,
    // collection, provider and id still belong together, and the next call tries again because the
    // ids still differ.
    sgutil::TMngPointer<ure::IBibleCollection> bibles = m_configuration->GetBibleCollection(id);
    m_bibles = bibles;
    m_bibleProvider = CollectionProvider();
    m_bibleId = id;
  }
  return m_bibles;
}

sgutil::TMngPointer<ure::IReferenceWorkCollection>
CCachedResearchObjectsProvider::GetReferenceWorkCollection() {
  if (m_configuration->GetReferenceWorkCollectionCount() == 0) return m_referenceWorks;
  const uint32_t id = m_configuration->GetCurrentReferenceWorkCollectionID();
  // Works as for Bible collections: fetch first, then replace the collection, drop its provider
  // and store the id last.
  if (id != m_referenceWorkId) {
    sgutil::TMngPointer<ure::IReferenceWorkCollection> works =
        m_configuration->GetReferenceWorkCollection(id);
    m_referenceWorks = works;
    m_referenceWorkProvider = CollectionProvider();
    m_referenceWorkId = id;
  }
  return m_referenceWorks;
}

sgutil::TMngPointer<ure::IMultimediaManagerCollection>
CCachedResearchObjectsProvider::FindMultimediaCollection(const fenk::CFENKString& name) {
  uint32_t index = 0;
  // An unknown name gives an empty pointer; both manager lookups below turn that into finding no
  // manager.
  if (!m_configuration->FindMultimediaCollection(name, index)) return {};
  return m_configuration->GetMultimediaCollection(index);
}

sgutil::TMngPointer<ure::IMultimediaManager> CCachedResearchObjectsProvider::GetMultimediaManager(
    const fenk::CFENKString& collectionName, int32_t index) {
  const auto collection = FindMultimediaCollection(collectionName);
  // The index comes from links in library data: one that names no manager
  // of the collection finds none.
  if (collection == nullptr || index < 0 ||
      static_cast<uint32_t>(index) >= collection->GetCount()) {
    return {};
  }
  return collection->GetMultimediaManager(static_cast<uint32_t>(index));
}

// Finds a manager by key instead of position. The position the collection reports is still checked
// against its count before it is used.
sgutil::TMngPointer<ure::IMultimediaManager> CCachedResearchObjectsProvider::FindMultimediaManager(
    const fenk::CFENKString& collectionName, const fenk::CFENKString& key) {
  const auto collection = FindMultimediaCollection(collectionName);
  uint32_t index = 0;
  if (collection == nullptr || !collection->FindMultimediaManager(key, index) ||
      index >= collection->GetCount()) {
    return {};
  }
  return collection->GetMultimediaManager(index);
}

namespace {

// The listed references of the library (Bibles or reference works) whose
// publication the collection has.
template <class Provider>
std::vector<ure::CPublicationReference> ListedReferences(
    const std::vector<ure::CPublicationChoice>& choices, Provider&& providerOf) {
  std::vector<ure::CPublicationReference> references;
  for (const ure::CPublicationChoice& choice : choices) {
    // Choices whose flag is off and negative publication numbers are passed over. The sign has to
    // be tested before the cast below, which would turn -1 into 4294967295.
    if (!choice.flag || choice.reference.GetPublication() < 0) continue;
    // The provider is asked for once per choice, since choices may name different collections. The
    // order of the choices is kept in the result, and the callers rely on it when they compare or
    // fall back.
    const CollectionProvider provider = providerOf(choice.reference.GetCollection());
    if (provider != nullptr &&
        provider->IsEntryAvailable(static_cast<uint32_t>(choice.reference.GetPublication()))) {
      references.push_back(choice.reference);
    }
  }
  return references;
}

}  // namespace

std::vector<ure::CPublicationReference> CCachedResearchObjectsProvider::GetBibleReferences() {
  // The library lists its Bibles and reference works: without one open,
  // there are none.
  if (m_library == nullptr) return {};
  std::vector<ure::CPublicationChoice> choices;
  // Uses the held id, not the configuration's current one, so that the choices belong to the
  // library whose presence was just tested.
  m_configuration->GetBibleChoices(m_libraryId, choices);
  return ListedReferences(choices,
                          [this](uint32_t id) { return GetCollectionObjectsProvider(id); });
}

std::vector<ure::CPublicationReference>
CCachedResearchObjectsProvider::GetReferenceWorkReferences() {
  if (m_library == nullptr) return {};
  std::vector<ure::CPublicationChoice> choices;
  m_configuration->GetReferenceWorkChoices(m_libraryId, choices);
  return ListedReferences(choices,
                          [this](uint32_t id) { return GetCollectionObjectsProvider(id); });
}

namespace {

// Returns the publications for the references, fetching only when the references differ from those
// of the held list. The comparison goes position by position, so a mere change of order also
// fetches everything again.
template <class P, class Entry, class Fetch>
std::vector<sgutil::TMngPointer<P>> ListedPublications(
    const std::vector<ure::CPublicationReference>& references, std::vector<Entry>& list,
    Fetch&& fetch) {
  bool same = references.size() == list.size();
  for (size_t i = 0; same && i < references.size(); ++i) {
    same = list[i].reference == references[i];
  }
  if (!same) {
    std::vector<Entry> fresh;
    for (const ure::CPublicationReference& reference : references) {
      Entry entry;
      entry.reference = reference;
      try {
        // A publication that is not available keeps its place with an empty pointer. Left out, the
        // held list would be shorter than the references and each call would fetch all of them
        // again. With three references and the second unavailable, three entries are held and two
        // publications returned.
        entry.publication = fetch(reference);
      } catch (const ure::CPublicationNotAvailableException&) {
        entry.publication = sgutil::TMngPointer<P>();
      }
      fresh.push_back(entry);
    }
    // The list is replaced only once all entries are there. Any other exception from a fetch
    // leaves the former list untouched.
    list = std::move(fresh);
  }
  std::vector<sgutil::TMngPointer<P>> publications;
  for (const Entry& entry : list) {
    if (entry.publication != nullptr) publications.push_back(entry.publication);
  }
  return publications;
}

}  // namespace

std::vector<sgutil::TMngPointer<ure::IBiblePublication>>
CCachedResearchObjectsProvider::GetBibles() {
  // The references are worked out anew on each call, which also brings in changed choices; only
  // the opened publications are held. Without a library the references are empty, and so the held
  // list is emptied too.
  return ListedPublications<ure::IBiblePublication>(
      GetBibleReferences(), m_bibleList, [this](const ure::CPublicationReference& reference) {
        sgutil::TMngPointer<ure::IBiblePublication> bible;
        GetCollectionObjectsProvider(reference.GetCollection())
            ->GetBiblePublication(bible, static_cast<uint32_t>(reference.GetPublication()));
        return bible;
      });
}

std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>>
CCachedResearchObjectsProvider::GetReferenceWorks() {
  return ListedPublications<ure::IReferenceWorkPublication>(
      GetReferenceWorkReferences(), m_referenceWorkList,
      [this](const ure::CPublicationReference& reference) {
        sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
        GetCollectionObjectsProvider(reference.GetCollection())
            ->GetReferenceWorkPublication(work, static_cast<uint32_t>(reference.GetPublication()));
        return work;
      });
}

namespace {

// The preferred publication: the configuration's choice when its
// collection has it, else the first listed one that can be had.
template <class P, class Collection, class Fetch>
void PickPreferred(const ure::CPublicationReference& chosen,
                   const sgutil::TMngPointer<Collection>& collection,
                   const std::vector<ure::CPublicationReference>& listed, Fetch&& fetch,
                   sgutil::TMngPointer<P>& preferred, ure::CPublicationReference& reference) {
  preferred = sgutil::TMngPointer<P>();
  reference = ure::CPublicationReference();
  // Leaves the results empty when the candidate cannot be had: no collection, a negative number,
  // an entry that is not available, an empty fetch or a publication reported as not available.
  // Other exceptions end the whole search.
  const auto tryEntry = [&](const ure::CPublicationReference& candidate) {
    if (collection == nullptr || candidate.GetPublication() < 0 ||
        !collection->IsEntryAvailable(static_cast<uint32_t>(candidate.GetPublication()))) {
      return;
    }
    try {
      sgutil::TMngPointer<P> found = fetch(*collection, candidate);
      if (found != nullptr) {
        preferred = found;
        reference = candidate;
      }
    } catch (const ure::CPublicationNotAvailableException&) {
      preferred = sgutil::TMngPointer<P>();
      reference = ure::CPublicationReference();
    }
  };
  tryEntry(chosen);
  // The loop stops at the first success, so the listed references are looked at only if the chosen
  // one failed, and in their order.
  for (size_t i = 0; preferred == nullptr && i < listed.size(); ++i) tryEntry(listed[i]);
}

}  // namespace

sgutil::TMngPointer<ure::IBiblePublication> CCachedResearchObjectsProvider::GetPreferredBible() {
  if (m_library == nullptr) return {};
  const ure::CPublicationReference chosen = m_configuration->GetPreferredBible(m_libraryId);
  // Publication -1 means no preference: nothing is searched, the listed Bibles are not used as a
  // substitute, and the empty answer is remembered with its reference.
  if (chosen.GetPublication() == -1) {
    m_preferredBibleReference = chosen;
    m_preferredBible = sgutil::TMngPointer<ure::IBiblePublication>();
    return m_preferredBible;
  }
  // The held reference is the one really delivered, not necessarily the one chosen. If publication
  // 3 was chosen but 1 was delivered in its place, 3 differs from 1 on the next call, so the
  // search runs again and takes 3 as soon as it can be had.
  if (chosen == m_preferredBibleReference) return m_preferredBible;
  sgutil::TMngPointer<ure::IBibleCollection> collection;
  if (m_configuration->GetBibleCollectionCount() != 0) {
    collection = m_configuration->GetBibleCollection(chosen.GetCollection());
  }
  const std::vector<ure::CPublicationReference> listed = GetBibleReferences();
  // The search fills locals, and the members follow only when it is over, so that an exception
  // cannot separate the held Bible from its reference.
  sgutil::TMngPointer<ure::IBiblePublication> preferred;
  ure::CPublicationReference reference;
  PickPreferred<ure::IBiblePublication>(
      chosen, collection, listed,
      [](ure::IBibleCollection& bibles, const ure::CPublicationReference& entry) {
        sgutil::TMngPointer<ure::IBiblePublication> bible;
        bibles.GetBiblePublication(bible, static_cast<uint32_t>(entry.GetPublication()));
        return bible;
      },
      preferred, reference);
  m_preferredBible = preferred;
  m_preferredBibleReference = reference;
  return m_preferredBible;
}

sgutil::TMngPointer<ure::IReferenceWorkPublication>
CCachedResearchObjectsProvider::GetPreferredReferenceWork() {
  if (m_library == nullptr) return {};
  const ure::CPublicationReference chosen = m_configuration->GetPreferredReferenceWork(m_libraryId);
  // Follows the same rules as the preferred Bible: -1 gives none without a search, and the
  // reference remembered is that of the work delivered.
  if (chosen.GetPublication() == -1) {
    m_preferredReferenceWorkReference = chosen;
    m_preferredReferenceWork = sgutil::TMngPointer<ure::IReferenceWorkPublication>();
    return m_preferredReferenceWork;
  }
  if (chosen == m_preferredReferenceWorkReference) return m_preferredReferenceWork;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> collection;
  if (m_configuration->GetReferenceWorkCollectionCount() != 0) {
    collection = m_configuration->GetReferenceWorkCollection(chosen.GetCollection());
  }
  const std::vector<ure::CPublicationReference> listed = GetReferenceWorkReferences();
  sgutil::TMngPointer<ure::IReferenceWorkPublication> preferred;
  ure::CPublicationReference reference;
  PickPreferred<ure::IReferenceWorkPublication>(
      chosen, collection, listed,
      [](ure::IReferenceWorkCollection& works, const ure::CPublicationReference& entry) {
        sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
        works.GetReferenceWorkPublication(work, static_cast<uint32_t>(entry.GetPublication()));
        return work;
      },
      preferred, reference);
  m_preferredReferenceWork = preferred;
  m_preferredReferenceWorkReference = reference;
  return m_preferredReferenceWork;
}

// First gathers the entries that apply to the library, which opens no manager, and compares them
// with the held ones. Managers are opened only when the two differ. Entries found in the
// multimedia collections come first, then those the configuration lists for the library.
std::vector<CMultimediaManagerInfo> CCachedResearchObjectsProvider::GetMultimediaManagers() {
  const uint32_t library = GetLibraryId();
  const fenk::CFENKString symbol = m_configuration->GetCollectionSymbol(library);
  std::vector<CMultimediaManagerEntry> fresh;
  for (uint32_t i = 0; i < m_configuration->GetMultimediaCollectionCount(); ++i) {
    const auto collection = m_configuration->GetMultimediaCollection(i);
    if (collection == nullptr) continue;
    const fenk::CFENKString name = collection->GetSymbol();
    for (uint32_t j = 0; j < collection->GetCount(); ++j) {
      if (!collection->IsForLibrary(j, symbol)) continue;
      CMultimediaManagerEntry entry;
      entry.included = true;
      entry.collectionName = name;
      entry.managerIndex = static_cast<int32_t>(j);
      uint16_t language = 0;
      fenk::CFENKString publication;
      int32_t year = 0;
      // Of the restriction only the text and the language are kept, the language as the entry's
      // number; publication and year are received because the call delivers them.
      collection->GetRestriction(j, entry.text, language, publication, year);
      entry.number = language;
      fresh.push_back(entry);
    }
  }
  std::vector<ure::CMultimediaEntryReference> references;
  m_configuration->GetMultimediaEntries(library, references);
  for (const ure::CMultimediaEntryReference& reference : references) {
    CMultimediaManagerEntry entry;
    entry.included = true;
    entry.collectionName = reference.collectionSymbol;
    entry.managerIndex = reference.entry;
    entry.text = reference.publicationSymbol;
    entry.number = reference.value;
    fresh.push_back(entry);
  }
  bool same = fresh.size() == m_managerEntries.size();
  for (size_t i = 0; same && i < fresh.size(); ++i) {
    // Since the library is part of the held names, the same managers under another library count
    // as different and the list is built again.
    same = SameManagerEntry(m_managerEntries[i], fresh[i], library);
  }
  if (same) return m_managers;
  std::vector<CMultimediaManagerEntry> entries;
  std::vector<CMultimediaManagerInfo> managers;
  for (const CMultimediaManagerEntry& entry : fresh) {
    CMultimediaManagerEntry held = entry;
    // Only the held copy gets the library suffix. The lookup below and the result handed out need
    // the plain collection name, which is why the entry itself is left alone.
    held.collectionName = ManagerEntryName(entry.collectionName, library);
    entries.push_back(held);
    if (!entry.included) continue;
    const auto manager = GetMultimediaManager(entry.collectionName, entry.managerIndex);
    // A manager that is missing or has no data is left out of the result, but its entry stays in
    // the held list. So it does not cause a rebuild on each call, and it is looked at again when
    // the entries change.
    if (manager != nullptr && manager->HasData()) {
      CMultimediaManagerInfo info;
      // Copies the entry into the base part of the info, leaving just the manager to be set.
      static_cast<CMultimediaManagerEntry&>(info) = entry;
      info.manager = manager;
      managers.push_back(info);
    }
  }
  m_managerEntries = std::move(entries);
  m_managers = std::move(managers);
  return m_managers;
}

// The current library, Bible collection and reference-work collection, tested in that order, have
// a held provider that is made on first use. For any other id a new provider is made on each call
// and not kept here.
sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>
CCachedResearchObjectsProvider::GetCollectionObjectsProvider(uint32_t id) {
  const uint32_t library = m_configuration->GetCurrentLibraryID();
  const bool hasBibles = m_configuration->GetBibleCollectionCount() != 0;
  // The 0 is only a filler when there is no Bible collection; the flag is tested with it below so
  // that an id of 0 is not taken for a current collection.
  const uint32_t bibles = hasBibles ? m_configuration->GetCurrentBibleCollectionID() : 0;
  const bool hasWorks = m_configuration->GetReferenceWorkCollectionCount() != 0;
  const uint32_t works = hasWorks ? m_configuration->GetCurrentReferenceWorkCollectionID() : 0;
  if (id == library) {
    // A different held id means that the configuration has moved on. GetLibrary then takes over
    // the new library and drops the old provider, so it must run before the new provider is
    // stored.
    if (m_libraryId != library || m_libraryProvider == nullptr) {
      const auto current = GetLibrary();
      // The objects of a library that could not be opened are as
      // unavailable as the library itself.
      if (current == nullptr) {
        SG_THROW(ure::CPublicationCollectionUnavailableException, u"The library cannot be opened.");
      }
      m_libraryProvider =
          MakeCollectionProvider(current.DynamicCast<ure::IPublicationCollection>());
    }
    return m_libraryProvider;
  }
  if (hasBibles && id == bibles) {
    // The held provider is good only while the held id is the current one; GetBibleCollection
    // brings both up to date before the new provider is made.
    if (m_bibleId != bibles || m_bibleProvider == nullptr) {
      const auto current = GetBibleCollection();
      m_bibleProvider = MakeCollectionProvider(current.DynamicCast<ure::IPublicationCollection>());
    }
    return m_bibleProvider;
  }
  if (hasWorks && id == works) {
    if (m_referenceWorkId != works || m_referenceWorkProvider == nullptr) {
      const auto current = GetReferenceWorkCollection();
      m_referenceWorkProvider =
          MakeCollectionProvider(current.DynamicCast<ure::IPublicationCollection>());
    }
    return m_referenceWorkProvider;
  }
  return MakeCollectionProvider(m_configuration->GetCollection(id));
}

bool CCachedResearchObjectsProvider::IsCurrentCollection(uint32_t collection) const {
  // Goes by the ids held here, without asking the configuration. The Bible and reference-work ids
  // count only when a collection is held, because without one the id names nothing.
  return collection == m_libraryId || (m_bibles != nullptr && collection == m_bibleId) ||
         (m_referenceWorks != nullptr && collection == m_referenceWorkId);
}

// Supplier, index and document share one reference. A new reference empties all three, while the
// same one keeps them, so index and document of one reference can be held together. Callers must
// call this before storing their own result, or it would be cleared again.
void CCachedResearchObjectsProvider::MoveLastReference(const ure::CDocumentReference& reference) {
  if (reference == m_lastReference) return;
  m_lastSupplier = sgutil::TMngPointer<IDocumentDescriptionSupplier>();
  m_lastIndex = sgutil::TMngPointer<ure::IDocumentIndex>();
  m_lastDocument = sgutil::TMngPointer<fenk::IDocument>();
  m_lastReference = reference;
}

sgutil::TMngPointer<ure::IDocumentIndex> CCachedResearchObjectsProvider::GetDocumentIndex(
    const ure::CDocumentReference& reference) {
  if (reference.GetPublication() < 0) return {};
  const auto publication = static_cast<uint32_t>(reference.GetPublication());
  if (IsCurrentCollection(reference.GetCollection())) {
    return GetCollectionObjectsProvider(reference.GetCollection())
        ->GetDocumentIndex(publication, reference.GetDocument());
  }
  // An empty index is not taken as an answer, so a document without one is looked up again each
  // time.
  if (reference == m_lastReference && m_lastIndex != nullptr) return m_lastIndex;
  sgutil::TMngPointer<ure::IPublication> found;
  // Goes to the publication directly, because a provider for a collection that is not current
  // would be new on every call and hold nothing for the next one. What was found is kept in the
  // shared slot instead.
  m_configuration->GetCollection(reference.GetCollection())->GetPublication(found, publication);
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  if (found != nullptr && reference.GetDocument() >= 0) {
    index = found->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()));
  }
  MoveLastReference(reference);
  m_lastIndex = index;
  return index;
}

sgutil::TMngPointer<fenk::IDocument> CCachedResearchObjectsProvider::GetDocument(
    const ure::CDocumentReference& reference) {
  if (reference.GetPublication() < 0) return {};
  const auto publication = static_cast<uint32_t>(reference.GetPublication());
  if (IsCurrentCollection(reference.GetCollection())) {
    // A document number the publication does not have gives no document.
    const CollectionProvider provider = GetCollectionObjectsProvider(reference.GetCollection());
    sgutil::TMngPointer<ure::IPublication> found;
    try {
      provider->GetPublication(found, publication);
    } catch (const ure::CPublicationNotAvailableException&) {
      return {};
    }
    // The number is checked here because the provider is asked only for documents that exist: with
    // 10 documents, 0 to 9 are passed on, while -1 and 10 give none.
    if (found == nullptr || reference.GetDocument() < 0 ||
        static_cast<uint32_t>(reference.GetDocument()) >= found->GetDocumentCount()) {
      return {};
    }
    return provider->GetDocument(publication, reference.GetDocument());
  }
  if (reference == m_lastReference && m_lastDocument != nullptr) return m_lastDocument;
  sgutil::TMngPointer<ure::IPublication> found;
  // Here, unlike for a current collection, a publication that is not available is not caught; the
  // exception reaches the caller and the shared slot keeps its former contents.
  m_configuration->GetCollection(reference.GetCollection())->GetPublication(found, publication);
  sgutil::TMngPointer<fenk::IDocument> document;
  // A document number the publication does not have gives no document.
  if (found != nullptr && reference.GetDocument() >= 0 &&
      static_cast<uint32_t>(reference.GetDocument()) < found->GetDocumentCount()) {
    document = found->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  }
  MoveLastReference(reference);
  m_lastDocument = document;
  return document;
}

sgutil::TMngPointer<IDocumentDescriptionSupplier>
CCachedResearchObjectsProvider::GetDocumentDescriptionSupplier(
    const ure::CDocumentReference& reference) {
  // Suppliers are held for documents of current collections too, unlike indexes and documents,
  // which their provider answers for. The test comes first so that no provider is made for a
  // repeated question.
  if (reference == m_lastReference && m_lastSupplier != nullptr) return m_lastSupplier;
  CPublicationDocumentDescriptionSupplierFactory factory(
      GetCollectionObjectsProvider(reference.GetCollection()));
  sgutil::TMngPointer<IDocumentDescriptionSupplier> supplier = factory.CreateSupplier(reference);
  MoveLastReference(reference);
  m_lastSupplier = supplier;
  return supplier;
}

// Finds the style in one of three ways: with the held library's theme, with the first theme of
// another library, or, for a publication from a list, through the matching publication in the
// current library. An empty result means that no theme or no matching document applies.
sgutil::TMngPointer<fenk::IDocumentStyleInfo> CCachedResearchObjectsProvider::GetThemeStyle(
    const ure::CDocumentReference& reference) {
  if (reference.GetPublication() < 0) return {};
  const auto index = static_cast<uint32_t>(reference.GetPublication());
  const int32_t document = reference.GetDocument();
  if (reference.GetCollection() == m_libraryId) {
    // If the held library is current but could not be opened, this throws the collection
    // unavailable exception instead of giving no style.
    const auto provider = GetCollectionObjectsProvider(m_libraryId);
    // A theme given through SetLibraryTheme is used as it is; otherwise the library's first theme
    // is fetched once and kept until the library changes.
    if (m_libraryTheme == nullptr) {
      const auto library = GetLibrary();
      if (library != nullptr && library->GetThemeCount() != 0)
        m_libraryTheme = library->GetTheme(0);
    }
    if (m_libraryTheme == nullptr) return {};
    sgutil::TMngPointer<ure::IPublication> publication;
    provider->GetPublication(publication, index);
    if (publication == nullptr) return {};
    return m_libraryTheme->GetDocumentStyle(*publication, document);
  }
  // Collections of kind 0 are opened as libraries. Neither library nor theme is held here, so each
  // such question fetches both again, and a failure to open passes on.
  if (m_configuration->GetCollectionKind(reference.GetCollection()) == 0) {
    const auto library = m_configuration->GetLibrary(reference.GetCollection());
    if (library == nullptr || library->GetThemeCount() == 0) return {};
    const auto theme = library->GetTheme(0);
    sgutil::TMngPointer<ure::IPublication> publication;
    library->GetPublication(publication, index);
    if (theme == nullptr || publication == nullptr) return {};
    return theme->GetDocumentStyle(*publication, document);
  }
  // A publication of a list: the current library's card of the same
  // symbol, the one of the publication's first year when several share it.
  sgutil::TMngPointer<ure::IPublication> listed;
  GetCollectionObjectsProvider(reference.GetCollection())->GetPublication(listed, index);
  if (listed == nullptr) return {};
  const fenk::CFENKString symbol = listed->GetSymbol();
  const int32_t year = listed->GetFirstYear();
  const auto library = GetLibrary();
  if (library == nullptr || library->GetCardCatalog() == nullptr) return {};
  ure::ICardCatalog& catalog = *library->GetCardCatalog();
  std::vector<uint32_t> entries;
  catalog.FindEntriesBySymbol(entries, symbol, false, 1, 1);
  // A single match is taken whatever its year, and several without a positive year leave the
  // first. With entries 4 and 9 and a year whose card has entry 9, only 9 remains.
  if (entries.size() > 1 && year > 0) {
    uint32_t card = 0;
    // The matches are cleared before the search by year, so that a year without a card gives no
    // style instead of that of another year's publication.
    entries.clear();
    if (catalog.FindCardBySymbol(symbol, static_cast<uint32_t>(year), card, false, 1, 1)) {
      entries.push_back(catalog.GetCard(card)->GetEntry());
    }
  }
  if (entries.empty() || library->GetThemeCount() == 0) return {};
  sgutil::TMngPointer<ure::IPublication> publication;
  // The catalog entry is the publication's position in the library. The style is asked for this
  // publication and not for the listed one, since the theme is the library's.
  GetCollectionObjectsProvider(m_libraryId)->GetPublication(publication, entries.front());
  const auto theme = library->GetTheme(0);
  // The document number comes from the listed publication and may lie past the end of the
  // library's one, so it is checked against the latter.
  if (publication == nullptr || theme == nullptr || document < 0 ||
      static_cast<uint32_t>(document) >= publication->GetDocumentCount()) {
    return {};
  }
  return theme->GetDocumentStyle(*publication, document);
}

// Returns the number of Bibles in the held collection, 0 without one. An entry at or past it
// leaves the selection as it was, so the caller can tell by comparing: with 3 Bibles, entry 2 is
// selected and entry 3 is not.
uint32_t CCachedResearchObjectsProvider::SelectBible(uint32_t entry) {
  const uint32_t count = m_bibles != nullptr ? m_bibles->GetEntryCount() : 0;
  if (entry < count) m_selectedBible = static_cast<int32_t>(entry);
  return count;
}

uint32_t CCachedResearchObjectsProvider::SelectReferenceWork(uint32_t entry) {
  const uint32_t count = m_referenceWorks != nullptr ? m_referenceWorks->GetEntryCount() : 0;
  if (entry < count) m_selectedReferenceWork = static_cast<int32_t>(entry);
  return count;
}

void CCachedResearchObjectsProvider::SetLibraryTheme(
    sgutil::TMngPointer<ure::ILibraryTheme> theme) {
  // The theme lasts until GetLibrary moves to another library. An empty one makes the next style
  // question for the library fetch its first theme.
  m_libraryTheme = std::move(theme);
}

}  // namespace ureapputil
