/*
 * Builds the per-library lists of Bibles and reference works and the lists of multimedia entries,
 * and keeps them by id. A request tries the cache first; on a miss LibraryChoices asks the
 * configuration for the library's language, walks the collections and stores the finished list.
 * PreferredChoice reads the chosen element from the same cache and, when no list is kept, has the
 * configuration make one. The caches search their records in sequence and hold at most one record
 * per id.
 */
#include "ure/config/publicationchoices.h"

#include <algorithm>
#include <stdexcept>

#include "ure/collections/ipublicationcollection.h"
#include "ure/multimedia/imultimediamanagercollection.h"

namespace ure {

bool CChoiceCache::Find(uint32_t libraryId, std::vector<CPublicationChoice>& choices) const {
  for (const SRecord& record : m_records) {
    if (record.libraryId == libraryId) {
      choices = record.choices;
      return true;
    }
  }
  return false;
}

// An empty list gives an optional that holds an empty reference, not nullopt, so PreferredChoice
// can tell "no choices" from "not made yet" and does not build the list again.
std::optional<CPublicationReference> CChoiceCache::Chosen(uint32_t libraryId) const {
  for (const SRecord& record : m_records) {
    if (record.libraryId != libraryId) continue;
    if (record.choices.empty()) return CPublicationReference();
    if (record.chosen >= record.choices.size()) {
      throw std::out_of_range("invalid vector<T> subscript");
    }
    return record.choices[record.chosen].reference;
  }
  return std::nullopt;
}

// With three choices a chosen index of 2 is accepted and 3 throws. With no choices any index
// passes, because Chosen tests for the empty list before it reads the index.
void CChoiceCache::Set(uint32_t libraryId, const std::vector<CPublicationChoice>& choices,
                       uint32_t chosen) {
  // A chosen index past the list would only fail later, when asked for.
  if (!choices.empty() && chosen >= choices.size()) {
    throw std::out_of_range("invalid vector<T> subscript");
  }
  for (SRecord& record : m_records) {
    if (record.libraryId == libraryId) {
      record.choices = choices;
      record.chosen = chosen;
      return;
    }
  }
  m_records.push_back({libraryId, chosen, choices});
}

CPublicationReference PreferredChoice(IResearchConfiguration& configuration, CChoiceCache& cache,
                                      uint32_t libraryId, bool bibles) {
  if (const std::optional<CPublicationReference> chosen = cache.Chosen(libraryId)) return *chosen;
  std::vector<CPublicationChoice> choices;
  if (bibles) {
    configuration.GetBibleChoices(libraryId, choices);
  } else {
    configuration.GetReferenceWorkChoices(libraryId, choices);
  }
  // LibraryChoices stores a new list with element 0 chosen, so the front is also what Chosen gives
  // on the next call.
  return choices.empty() ? CPublicationReference() : choices.front().reference;
}

uint32_t LibraryChoices(
    IResearchConfiguration& configuration, CChoiceCache& cache, uint32_t libraryId,
    const std::vector<std::pair<IPublicationCollection*, uint32_t>>& collections,
    std::vector<CPublicationChoice>& choices) {
  choices.clear();
  if (cache.Find(libraryId, choices)) return static_cast<uint32_t>(choices.size());
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0xFFFF;
  // For an id that names no library this throws before Set is reached, so no list is kept for it.
  configuration.GetLibraryInformation(libraryId, title, symbol, language);
  bool fronted = false;
  for (const auto& [collection, collectionId] : collections) {
    const uint32_t count = collection->GetEntryCount();
    for (uint32_t entry = 0; entry < count; ++entry) {
      choices.push_back({CPublicationReference(static_cast<int32_t>(entry), collectionId), true});
      if (!fronted && collection->GetEntryLanguage(entry) == language) {
        // Moves the entry just added to the front and keeps the order of the others: A, B and a
        // matching C become C, A, B. Later matches stay where they are, because fronted is set.
        std::rotate(choices.begin(), choices.end() - 1, choices.end());
        fronted = true;
      }
    }
  }
  cache.Set(libraryId, choices, 0);
  return static_cast<uint32_t>(choices.size());
}

bool CMultimediaEntryCache::Find(uint32_t id,
                                 std::vector<CMultimediaEntryReference>& entries) const {
  for (const auto& [cachedId, cached] : m_records) {
    if (cachedId == id) {
      entries = cached;
      return true;
    }
  }
  return false;
}

void CMultimediaEntryCache::Set(uint32_t id,
                                const std::vector<CMultimediaEntryReference>& entries) {
  for (auto& [cachedId, cached] : m_records) {
    if (cachedId == id) {
      cached = entries;
      return;
    }
  }
  m_records.emplace_back(id, entries);
}

void AppendMultimediaEntries(IMultimediaManagerCollection& collection,
                             const fenk::CFENKString& symbol,
                             std::vector<CMultimediaEntryReference>& entries) {
  const fenk::CFENKString collectionSymbol = collection.GetSymbol();
  for (uint32_t i = 0; i < collection.GetCount(); ++i) {
    // Leaves out entries bound to a library as well as those that do not apply to this symbol.
    if (collection.IsLibraryEntry(i, symbol) || !collection.IsForLibrary(i, symbol)) continue;
    fenk::CFENKString library;
    uint16_t language = 0;
    fenk::CFENKString publication;
    int32_t year = 0;
    // Only the publication symbol is used; the other variables are there because the call fills
    // them too.
    collection.GetRestriction(i, library, language, publication, year);
    entries.push_back({1, collectionSymbol, static_cast<int32_t>(i), publication, 0});
  }
}

}  // namespace ure
