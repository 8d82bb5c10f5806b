// The find-as-you-type operations of CPublicationFile: the sets of its
// keywords and of a kind record's entries, plain and cleaned.

#include <vector>

#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "ureformats/libraryindex/cleanedentrysetsupplier.h"
#include "ureformats/publication/findsetsuppliers.h"
#include "ureformats/publication/publicationfile.h"

namespace {

using fenk::CFENKString;
using ure::CPublicationFile;

// The titles are fetched with value mode 2 and counted with the count flag.
constexpr uint32_t kValueMode = 2;
constexpr bool kCountFlag = true;
constexpr uint32_t kEntryNumbers = 2;

// What the entries of a set are: a kind record's titles or the keywords.
class CTitleEntries {
 public:
  CTitleEntries(CPublicationFile& file, uint32_t kind, uint32_t subKind)
      : m_file(file), m_kind(kind), m_subKind(subKind) {}
  // Tests for the index first because GetTitlesIndex throws without its chunk. A count of 0 lets
  // FindEntries finish with an empty result instead.
  uint32_t Count() const {
    return m_file.HasTitlesIndex()
               ? m_file.GetTitlesIndex().GetSequenceItemCount(m_kind, m_subKind, kCountFlag)
               : 0;
  }
  // GetKindEntryTitle leaves its text argument untouched when there is no titles index, so the
  // title must start as a fresh string for the result to be empty then.
  CFENKString Raw(uint32_t index) const {
    CFENKString title;
    m_file.GetKindEntryTitle(index, m_kind, m_subKind, kValueMode, title);
    return title;
  }

 private:
  // Held by reference: the publication file must outlive the entries object and the set supplier
  // built over it. The find methods keep both as locals.
  CPublicationFile& m_file;
  uint32_t m_kind;
  uint32_t m_subKind;
};

class CKeywordEntries {
 public:
  explicit CKeywordEntries(CPublicationFile& file) : m_file(file) {}
  uint32_t Count() const { return m_file.GetKeywordCount(); }
  CFENKString Raw(uint32_t index) const { return m_file.GetKeyword(index); }

 private:
  CPublicationFile& m_file;
};

using CFindTitleSetSupplier = ure::TFindSetSupplier<CTitleEntries>;
using CFindKeywordSetSupplier = ure::TFindSetSupplier<CKeywordEntries>;
using CFindCleanedTitleSetSupplier = ure::TFindCleanedSetSupplier<CTitleEntries>;
using CFindCleanedKeywordSetSupplier = ure::TFindCleanedSetSupplier<CKeywordEntries>;

// Runs the search over the set and turns its selection into the list.
template <class Search>
bool FindEntries(CPublicationFile& file, const CFENKString& text, uint32_t kind, uint32_t subKind,
                 uint32_t resultMode, fenk::IFENKStringSetSupplier& set, Search search,
                 std::vector<uint32_t>& out) {
  // Cleared before the early return, so a caller's earlier results never survive a search that had
  // nothing to search.
  out.clear();
  if (!file.HasTitlesIndex() || set.GetCount() == 0) {
    set.ClearSelection();
    return false;
  }
  search(text, set);
  // The search leaves its result in the set itself as a selection, which is read back here; the
  // callable's own return value is not used.
  std::vector<uint32_t> selection;
  set.GetSelection(selection);
  if (resultMode == kEntryNumbers) {
    out = selection;
  } else {
    ure::IPublicationTitleInfo& titles = file.GetTitlesIndex();
    std::vector<uint32_t> values;
    for (const uint32_t entry : selection) {
      // Maps in two steps: the entry to its values in mode 2, then each value to resultMode.
      // Values without a mapping are skipped, and repeats are kept in selection order. If entries
      // 4 and 7 have values 10, 11 and 11, and these map to 50 and 60, the list becomes 50, 60,
      // 60.
      titles.GetKindValues(entry, kind, subKind, kValueMode, values);
      for (const uint32_t v : values) {
        uint32_t value = 0;
        if (titles.GetKindValue(v, kind, subKind, resultMode, value)) out.push_back(value);
      }
    }
  }
  // The set decides the result, not the list's size: a match whose values map to nothing in
  // resultMode returns true with an empty list.
  return set.IsMatchFound();
}

}  // namespace

namespace ure {

bool CPublicationFile::FindKeywords(const CFENKString& text, uint32_t& entry) {
  // Set first so that the return without an index leaves a defined number. As 0 can also be a
  // selected keyword, callers must go by the return value.
  entry = 0;
  if (!HasTitlesIndex()) return false;
  CFindKeywordSetSupplier set(GetLanguage(), CKeywordEntries(*this));
  fenk::SelectStringSetMatches(text, set);
  entry = set.GetLowestSelected();
  return set.IsMatchFound();
}

bool CPublicationFile::FindCleanedKeywords(const CFENKString& text, const IEntryCleaner& cleaner,
                                           uint32_t& entry) {
  entry = 0;
  if (!HasTitlesIndex()) return false;
  CFindCleanedKeywordSetSupplier set(GetLanguage(), cleaner, CKeywordEntries(*this));
  FindInCleanedEntrySet(text, set);
  entry = set.GetLowestSelected();
  return set.IsMatchFound();
}

bool CPublicationFile::FindTitles(const CFENKString& text, uint32_t kind, uint32_t subKind,
                                  uint32_t resultMode, std::vector<uint32_t>& entries) {
  // Can be built without a titles index, since its entries then count 0; FindEntries makes the
  // test and clears the list.
  CFindTitleSetSupplier set(GetLanguage(), CTitleEntries(*this, kind, subKind));
  return FindEntries(*this, text, kind, subKind, resultMode, set, &fenk::SelectStringSetMatches,
                     entries);
}

bool CPublicationFile::FindCleanedTitles(const CFENKString& text, uint32_t kind, uint32_t subKind,
                                         uint32_t resultMode, const IEntryCleaner& cleaner,
                                         std::vector<uint32_t>& entries) {
  entries.clear();
  if (!HasTitlesIndex()) return false;
  CFindCleanedTitleSetSupplier set(GetLanguage(), cleaner, CTitleEntries(*this, kind, subKind));
  return FindEntries(
      *this, text, kind, subKind, resultMode, set,
      [&](const CFENKString& t, fenk::IFENKStringSetSupplier&) { FindInCleanedEntryList(t, set); },
      entries);
}

}  // namespace ure
