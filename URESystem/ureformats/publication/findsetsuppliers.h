#pragma once
// The find-as-you-type sets over the titles or keywords of a publication or
// volume set. Entries is a small value type with Count() and Raw(index), the
// entry's text as stored; the sets show an entry without its marker codes
// and match it without its marked ranges (markedranges.h), plain or through
// an entry cleaner at the set's level.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "ureformats/libraryindex/cleanedentrysetsupplier.h"
#include "ureformats/publication/markedranges.h"

namespace ure {

template <class Entries>
class TFindSetSupplier : public fenk::CAbstractFENKStringSetSupplier {
 public:
  TFindSetSupplier(uint32_t language, Entries entries)
      : fenk::CAbstractFENKStringSetSupplier(language), m_entries(entries) {}

  uint32_t GetCount() override { return m_entries.Count(); }
  void GetEntry(uint32_t index, fenk::CFENKString& out) override {
    out = fenk::RemoveMarkerCodes(m_entries.Raw(index));
  }
  bool MatchesEntry(const fenk::CFENKString& text, uint32_t index) override {
    const fenk::CFENKString entry = fenk::RemoveMarkedRanges(m_entries.Raw(index));
    return Compare(text.data(), static_cast<uint32_t>(text.size()), entry.data(),
                   static_cast<uint32_t>(entry.size())) == 0;
  }

 private:
  Entries m_entries;
};

template <class Entries>
class TFindCleanedSetSupplier : public CAbstractCleanedEntrySetSupplier {
 public:
  TFindCleanedSetSupplier(uint32_t language, const IEntryCleaner& cleaner, Entries entries)
      : CAbstractCleanedEntrySetSupplier(language, cleaner), m_entries(entries) {}

  uint32_t GetCount() override { return m_entries.Count(); }
  void GetEntry(uint32_t index, fenk::CFENKString& out) override {
    out = CleanedEntry(fenk::RemoveMarkerCodes(m_entries.Raw(index)));
  }
  uint16_t CompareWithEntry(const fenk::CFENKString& text, uint32_t index) override {
    fenk::CFENKString entry;
    if (GetCount() != 0) entry = fenk::RemoveMarkerCodes(m_entries.Raw(index));
    return CompareCleaned(text, entry);
  }
  bool MatchesEntry(const fenk::CFENKString& text, uint32_t index) override {
    return CompareCleaned(text, fenk::RemoveMarkedRanges(m_entries.Raw(index))) == 0;
  }

 private:
  Entries m_entries;
};

}  // namespace ure
