/*
 * Searches a sorted set by halving and leaves the result in the set itself, as selected indexes, a
 * match flag and a match length. A hit is widened to its matching neighbours; a miss goes to the
 * best-prefix search or just selects the entry reached, depending on the function called. The
 * entries must be sorted in the order that the set's CompareWithEntry uses, or the halving passes
 * over matches.
 */
#include "fenkbase/strings/fenkstringsetsupplier.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/text/istringcompare.h"
#include "sgutil/core/exception.h"

namespace fenk {

namespace {

IStringCompare& Collation(uint32_t language) {
  IStringCompare* collation =
      CFENKSystemObjectsProvider::GetStringCompare(static_cast<uint16_t>(language));
  if (collation == nullptr) {
    SG_THROW(sgutil::CResourceException, u"The FENK system has no collation of the language.");
  }
  return *collation;
}

uint32_t CountCharacters(const CFENKString& text) {
  return CFENKSystemObjectsProvider::GetScriptsInfo()->CountCharacters(
      text.data(), static_cast<uint32_t>(text.size()));
}

uint32_t Common(IFENKStringSetSupplier& set, const CFENKString& text, uint32_t index,
                uint32_t& textPosition, uint32_t& entryPosition) {
  CFENKString entry;
  set.GetEntry(index, entry);
  uint32_t count = 0;
  set.CommonPrefix(text, textPosition, entry, entryPosition, count);
  return count;
}

uint32_t Common(IFENKStringSetSupplier& set, const CFENKString& text, uint32_t index) {
  uint32_t textPosition = 0;
  uint32_t entryPosition = 0;
  return Common(set, text, index, textPosition, entryPosition);
}

// The halving search: true when the text was found (or matches the entry
// where the search ended), with that entry's index.
bool Search(const CFENKString& text, IFENKStringSetSupplier& set, uint32_t& middle) {
  set.ClearSelection();
  const uint32_t count = set.GetCount();
  uint32_t low = 0;
  uint32_t high = count;
  middle = 0;
  // When nothing is equal, middle ends as the last entry compared, which is directly before or at
  // the place where the text would be inserted. With 4 entries and a text between entries 1 and 2,
  // middle goes to 2, then 1, and stays 1.
  while (low < high) {
    middle = low + (high - low) / 2;
    const uint16_t order = set.CompareWithEntry(text, middle);
    if (order == 0) return true;
    if (order == 2) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // MatchesEntry may accept more than order 0, so the last entry gets a second test; an empty set
  // has none to test.
  return count != 0 && set.MatchesEntry(text, middle);
}

// Selects the entry and its matching neighbours below and above it.
void SelectMatches(const CFENKString& text, IFENKStringSetSupplier& set, uint32_t middle) {
  set.SetMatchLength(CountCharacters(text));
  set.SetMatchFound(true);
  set.Select(middle);
  // Each walk stops at the first entry that does not match. A hit at 5 with matches from 3 to 6
  // selects 5, 4, 3, 6 in that order.
  for (uint32_t k = middle; k > 0 && set.MatchesEntry(text, k - 1); --k) set.Select(k - 1);
  const uint32_t count = set.GetCount();
  for (uint32_t k = middle + 1; k < count && set.MatchesEntry(text, k); ++k) set.Select(k);
}

}  // namespace

uint16_t CompareInLanguage(uint32_t language, const char16_t* a, uint32_t countA, const char16_t* b,
                           uint32_t countB) {
  return Collation(language).Compare(a, countA, b, countB);
}

void CommonPrefixInLanguage(uint32_t language, const CFENKString& text, uint32_t& textPosition,
                            const CFENKString& entry, uint32_t& entryPosition, uint32_t& count) {
  textPosition = 0;
  entryPosition = 0;
  count = 0;
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  IStringCompare& collation = Collation(language);
  const auto textLength = static_cast<uint32_t>(text.size());
  const auto entryLength = static_cast<uint32_t>(entry.size());
  while (textPosition < textLength && entryPosition < entryLength) {
    const uint32_t a =
        scripts.GetFirstCharacterLength(text.data() + textPosition, textLength - textPosition);
    const uint32_t b =
        scripts.GetFirstCharacterLength(entry.data() + entryPosition, entryLength - entryPosition);
    // A length of 0 would leave a position unmoved and the loop without an end.
    if (a == 0 || b == 0) return;
    if (collation.CompareCharacters(text.data() + textPosition, a, entry.data() + entryPosition,
                                    b) != 0) {
      return;
    }
    ++count;
    // The positions advance separately because the two characters can differ in their number of
    // codes: 2 codes against 1 gives positions 2 and 1 with count 1.
    textPosition += a;
    entryPosition += b;
  }
}

void SelectStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set) {
  uint32_t middle = 0;
  if (!Search(text, set, middle)) {
    SelectStringSetBestPrefix(text, middle, set);
    return;
  }
  SelectMatches(text, set, middle);
}

void FindStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set) {
  uint32_t middle = 0;
  const bool found = Search(text, set, middle);
  // An empty set has no entry to select.
  if (set.GetCount() == 0) return;
  if (!found) {
    // The match flag and length keep the false and 0 that ClearSelection set in Search.
    set.Select(middle);
    return;
  }
  SelectMatches(text, set, middle);
}

void SelectStringSetBestPrefix(const CFENKString& text, uint32_t index,
                               IFENKStringSetSupplier& set) {
  set.ClearSelection();
  const uint32_t count = set.GetCount();
  if (count == 0) return;
  if (index >= count) index = count - 1;
  const uint32_t characters = CountCharacters(text);
  uint32_t best = index;
  uint32_t common = Common(set, text, index);
  const uint32_t above = index + 1 < count ? Common(set, text, index + 1) : 0;
  // The search can end on either side of the insertion place, so both neighbours are candidates.
  // The upper one needs a strictly longer common start to win.
  if (index + 1 < count && above > common) {
    best = index + 1;
    common = above;
  } else if (index > 0) {
    uint32_t k = index - 1;
    const uint32_t below = Common(set, text, k);
    // On a tie the lower entry still wins if it starts with the whole text, so that the walk below
    // can reach the first entry of that group.
    if (below > common || below == characters) {
      best = k;
      common = below;
      // The whole text starts the entry: go on up the list while the
      // entries keep that start.
      while (below == characters && k > 0 && Common(set, text, k - 1) >= common) {
        --k;
        best = k;
      }
    }
  }
  // Here the set's Compare judges just the codes that CommonPrefix covered in both texts. If no
  // entry gives 0 before the common start gets shorter, best stays as it was.
  if (common != 0 && common == characters) {
    // The first entry from best on whose start equals the text's.
    for (uint32_t k = best; k < count; ++k) {
      uint32_t textPosition = 0;
      uint32_t entryPosition = 0;
      if (Common(set, text, k, textPosition, entryPosition) < common) break;
      CFENKString entry;
      set.GetEntry(k, entry);
      if (set.Compare(text.data(), textPosition, entry.data(), entryPosition) == 0) {
        best = k;
        break;
      }
    }
  }
  set.SetMatchLength(common);
  set.SetMatchFound(false);
  set.Select(best);
}

}  // namespace fenk
