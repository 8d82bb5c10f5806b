/*
 * Searches an entry set for typed text, loosening the comparison one cleaning level at a time. The
 * text is cleaned step by step here, while the supplier is told the level and deals with the
 * entries, so the two must be moved on together before each search. One search relies on sorted
 * entries and the other scans a list in its own order; both report through the supplier's
 * selection, match flag and match length.
 */
#include "ureformats/libraryindex/cleanedentrysetsupplier.h"

#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ureformats/publication/markedranges.h"

namespace ure {

CAbstractCleanedEntrySetSupplier::CAbstractCleanedEntrySetSupplier(uint32_t language,
                                                                   const IEntryCleaner& cleaner)
    : fenk::TFENKStringSetSupplierBase<ICleanedEntrySetSupplier>(language), m_cleaner(cleaner) {
  ClearSelection();
}

// Cleaning can only turn a difference into equality. Otherwise the order of the uncleaned entry is
// returned, because the entries are sorted in that form and a search must see an order that agrees
// with it.
uint16_t CAbstractCleanedEntrySetSupplier::CompareCleaned(const fenk::CFENKString& text,
                                                          const fenk::CFENKString& entry) {
  const auto length = [](const fenk::CFENKString& s) { return static_cast<uint32_t>(s.size()); };
  const uint16_t order = Compare(text.data(), length(text), entry.data(), length(entry));
  if (order == 0 || m_level == 0) return order;
  fenk::CFENKString cleaned;
  if (m_cleaner.CleanAll(entry, m_level, cleaned) &&
      Compare(text.data(), length(text), cleaned.data(), length(cleaned)) == 0) {
    return 0;
  }
  return order;
}

fenk::CFENKString CAbstractCleanedEntrySetSupplier::CleanedEntry(const fenk::CFENKString& entry) {
  fenk::CFENKString cleaned;
  if (m_level != 0 && m_cleaner.CleanAll(entry, m_level, cleaned)) return cleaned;
  return entry;
}

void FindInCleanedEntrySet(const fenk::CFENKString& text, ICleanedEntrySetSupplier& supplier) {
  const IEntryCleaner& cleaner = supplier.GetEntryCleaner();
  const uint32_t levels = cleaner.GetLevelCount();
  // The text cleaned by the levels up to this one.
  const auto cleanStep = [&](fenk::CFENKString& s, uint32_t level) {
    fenk::CFENKString cleaned;
    if (level > 0 && cleaner.CleanLevel(s, level, cleaned)) s = cleaned;
  };
  // Cleaning adds up: the text for level 2 is the result of level 1 cleaned once more.
  fenk::CFENKString trimmed = text;
  trimmed.TrimWhiteSpace();

  // Two levels make three tries, 0, 1 and 2, hence the extra slot. Each try leaves its nearest
  // entry here as the starting point for the prefix pass below.
  std::vector<uint32_t> nearest(levels + 1, 0);
  fenk::CFENKString s = trimmed;
  for (uint32_t level = 0; level <= levels; ++level) {
    cleanStep(s, level);
    supplier.SetCleaningLevel(level);
    fenk::FindStringSetMatches(s, supplier);
    nearest[level] = supplier.GetLowestSelected();
    if (supplier.IsMatchFound()) return;
  }

  // The text without its marked ranges may match the nearest entry.
  const fenk::CFENKString unmarked = fenk::RemoveMarkedRanges(text);
  // A changed size shows that a range was removed. Both sizes are of the untrimmed text, so
  // trimming cannot be mistaken for a removal.
  if (unmarked.size() != text.size()) {
    const bool matches =
        supplier.GetCount() != 0 && supplier.MatchesEntry(unmarked, supplier.GetLowestSelected());
    supplier.SetMatchFound(matches);
    if (matches) return;
  }

  // The longest common start at any level.
  uint32_t best = 0;
  uint32_t bestEntry = supplier.GetLowestSelected();
  // The first pass left s cleaned to the last level, so this pass starts again from the trimmed
  // text.
  s = trimmed;
  for (uint32_t level = 0; level <= levels; ++level) {
    cleanStep(s, level);
    supplier.SetCleaningLevel(level);
    fenk::SelectStringSetBestPrefix(s, nearest[level], supplier);
    // Only a longer start replaces the best, so the lowest level wins a tie: lengths 3, 5, 5 keep
    // the entry of level 1.
    if (supplier.GetMatchLength() > best) {
      best = supplier.GetMatchLength();
      bestEntry = supplier.GetLowestSelected();
    }
  }
  if (best != 0) {
    // The last level tried may have left another entry selected.
    supplier.ClearSelection();
    supplier.SetMatchFound(false);
    supplier.SetMatchLength(best);
    supplier.Select(bestEntry);
  }
}

void FindInCleanedEntryList(const fenk::CFENKString& text, ICleanedEntrySetSupplier& supplier) {
  const IEntryCleaner& cleaner = supplier.GetEntryCleaner();
  const uint32_t levels = cleaner.GetLevelCount();
  const uint32_t count = supplier.GetCount();
  // The text is measured in characters, not 16-bit units, to be comparable with the common length
  // from CommonPrefix.
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  supplier.ClearSelection();
  fenk::CFENKString s = text;
  s.TrimWhiteSpace();

  uint32_t best = 0;
  uint32_t bestEntry = 0;
  fenk::CFENKString entry;
  for (uint32_t level = 0; level <= levels; ++level) {
    fenk::CFENKString cleaned;
    if (level > 0 && cleaner.CleanLevel(s, level, cleaned)) s = cleaned;
    supplier.SetCleaningLevel(level);
    const uint32_t characters = scripts.CountCharacters(s.data(), static_cast<uint32_t>(s.size()));
    // Text that is empty at this level would share its whole length, 0, with entries that have
    // nothing in common with it and select them.
    if (characters == 0) continue;
    bool found = false;
    for (uint32_t index = 0; index < count; ++index) {
      supplier.GetEntry(index, entry);
      uint32_t textPosition = 0;
      uint32_t entryPosition = 0;
      uint32_t common = 0;
      supplier.CommonPrefix(s, textPosition, entry, entryPosition, common);
      // For a text of 4 characters, an entry sharing 4 is selected at once, while one sharing 3 is
      // only a candidate for the fallback.
      if (common == characters) {
        supplier.Select(index);
        found = true;
      }
      // Being strict, this keeps the earliest entry of the lowest level among equals.
      if (common > best) {
        best = common;
        bestEntry = index;
      }
    }
    if (found) {
      supplier.SetMatchFound(true);
      supplier.SetMatchLength(characters);
      return;
    }
  }

  const fenk::CFENKString unmarked = fenk::RemoveMarkedRanges(text);
  if (unmarked.size() != text.size()) {
    for (uint32_t index = 0; index < count; ++index) {
      if (!supplier.MatchesEntry(unmarked, index)) continue;
      supplier.Select(index);
      supplier.SetMatchFound(true);
      return;
    }
  }
  // Nothing is selected yet, since each selection above is followed by a return, so no clearing is
  // needed.
  if (best != 0) {
    supplier.SetMatchFound(false);
    supplier.SetMatchLength(best);
    supplier.Select(bestEntry);
  }
}

}  // namespace ure
