#pragma once
// Find-as-you-type over sorted entries that an entry cleaner normalises in
// levels: at cleaning level 0 the typed text and the entries are compared
// as they are, at level k both have had the cleaner's levels 1 to k
// applied. ICleanedEntrySetSupplier is a string set with a cleaner and a
// level; CAbstractCleanedEntrySetSupplier implements it but for the
// entries; FindInCleanedEntrySet tries the levels in turn until one
// matches, and otherwise selects the entry that shares the longest start
// with the text at any level.
//
// A set belongs to one thread; the cleaner is not owned and must outlive
// it.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "ureformats/libraryindex/ientrycleaner.h"

namespace ure {

class ICleanedEntrySetSupplier : public fenk::IFENKStringSetSupplier {
 public:
  virtual const IEntryCleaner& GetEntryCleaner() = 0;
  virtual uint32_t GetCleaningLevel() = 0;
  virtual void SetCleaningLevel(uint32_t level) = 0;
};

class CAbstractCleanedEntrySetSupplier
    : public fenk::TFENKStringSetSupplierBase<ICleanedEntrySetSupplier> {
 public:
  // The entries sort in the language's collation.
  CAbstractCleanedEntrySetSupplier(uint32_t language, const IEntryCleaner& cleaner);

  const IEntryCleaner& GetEntryCleaner() override { return m_cleaner; }
  uint32_t GetCleaningLevel() override { return m_level; }
  void SetCleaningLevel(uint32_t level) override { m_level = level; }

 protected:
  // The collation's order of the text and the entry text; when they differ
  // at a cleaning level above 0 and the entry cleaned to the level equals
  // the text, 0.
  uint16_t CompareCleaned(const fenk::CFENKString& text, const fenk::CFENKString& entry);
  // The entry cleaned to the level when that changes it, else the entry.
  fenk::CFENKString CleanedEntry(const fenk::CFENKString& entry);

 private:
  const IEntryCleaner& m_cleaner;
  uint32_t m_level = 0;
};

// Selects the entries that match the text at the first cleaning level that
// has a match, or (when a marked range removed from the text makes it match
// the nearest entry) that entry; otherwise the entry with the longest
// common start over all levels, with the match flag clear and that start's
// length. The supplier's level is the last one tried.
void FindInCleanedEntrySet(const fenk::CFENKString& text, ICleanedEntrySetSupplier& supplier);

// The same for entries in an order of their own (a table of contents lists
// its entries as the publication does, not sorted): at the first cleaning
// level where any entry begins with the text, selects every such entry in
// the list's order, with the match flag set and the text's length;
// otherwise (a marked range removed from the text making it equal an entry
// aside) the first entry that shares the longest start with the text at
// any level, with the match flag clear. Reads each entry once a level.
void FindInCleanedEntryList(const fenk::CFENKString& text, ICleanedEntrySetSupplier& supplier);

}  // namespace ure
