#pragma once
// What the research configurations keep per library and per collection:
// the choice lists of reference works and Bibles, with the chosen element,
// and the lists of multimedia entries. Each list is made on first request
// and kept until it is replaced or the configuration closes.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ure/config/iresearchconfiguration.h"

namespace ure {

class IPublicationCollection;

// The choice lists of one kind, by library id.
class CChoiceCache {
 public:
  // Copies the library's list into choices; false when none is kept.
  bool Find(uint32_t libraryId, std::vector<CPublicationChoice>& choices) const;
  // The reference of the library's chosen element, an empty one for an
  // empty list; nothing when no list is kept. A chosen index past the list
  // throws std::out_of_range.
  std::optional<CPublicationReference> Chosen(uint32_t libraryId) const;
  // Replaces or adds the library's list. A chosen index past a non-empty
  // list throws std::out_of_range and changes nothing.
  void Set(uint32_t libraryId, const std::vector<CPublicationChoice>& choices, uint32_t chosen);
  void Clear() { m_records.clear(); }

 private:
  struct SRecord {
    uint32_t libraryId;
    uint32_t chosen;
    std::vector<CPublicationChoice> choices;
  };
  std::vector<SRecord> m_records;
};

// The library's chosen Bible (or reference work): the cache's chosen one,
// else the first of the list the configuration makes (and keeps); an empty
// reference without choices.
CPublicationReference PreferredChoice(IResearchConfiguration& configuration, CChoiceCache& cache,
                                      uint32_t libraryId, bool bibles);

// The library's choices among the entries of the collections (each with
// its id), kept in the cache: the first entry in the library's language in
// front, the others in collection and entry order. Throws as the
// configuration's GetLibraryInformation for an id that names no library.
uint32_t LibraryChoices(
    IResearchConfiguration& configuration, CChoiceCache& cache, uint32_t libraryId,
    const std::vector<std::pair<IPublicationCollection*, uint32_t>>& collections,
    std::vector<CPublicationChoice>& choices);

// The multimedia entry lists, by collection id.
class CMultimediaEntryCache {
 public:
  // Copies the collection's list into entries; false when none is kept.
  bool Find(uint32_t id, std::vector<CMultimediaEntryReference>& entries) const;
  void Set(uint32_t id, const std::vector<CMultimediaEntryReference>& entries);
  void Clear() { m_records.clear(); }

 private:
  std::vector<std::pair<uint32_t, std::vector<CMultimediaEntryReference>>> m_records;
};

// Appends the entries of the multimedia collection that may serve the
// collection of the symbol without being bound to a library.
void AppendMultimediaEntries(IMultimediaManagerCollection& collection,
                             const fenk::CFENKString& symbol,
                             std::vector<CMultimediaEntryReference>& entries);

}  // namespace ure
