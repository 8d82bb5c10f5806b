/*
 * Searches a sorted string set for a typed text and records the result as the set's selection.
 * BinarySearch clears the selection and yields an index; a hit spreads to the matching neighbours,
 * while a miss selects either that index or the entry with the best common start. The searches
 * reach entries only through the set's virtual methods, so a subclass that widens MatchesEntry
 * changes what they select. UnifyScriptsForLookup stands apart and rewrites a text in place.
 */
#include "fenkbase/fenkstringsetsupplier.h"

#include <algorithm>

#include "fenkbase/fenksystemobjectsprovider.h"
#include "fenkboimp/iscript.h"
#include "fenkboimp/iscriptcoderange.h"
#include "fenkboimp/iscriptsinfo.h"
#include "fenkboimp/istringcompare.h"

namespace fenk {

namespace {

constexpr char16_t kRegularSpace = 0xFB61;
constexpr int kLatinScript = 9;
// Korean letters are looked up as Latin ones.
constexpr int kKoreanScript = 24;

uint32_t Size(const CFENKString& text) { return static_cast<uint32_t>(text.size()); }

uint32_t CountCharacters(const CFENKString& text) {
  return CFENKSystemObjectsProvider::GetScriptsInfo()->CountCharacters(text.data(), Size(text));
}

// The binary search of both select routines: whether the text was found,
// and the index where the search ended.
bool BinarySearch(const CFENKString& text, IFENKStringSetSupplier& set, uint32_t& mid) {
  set.ClearSelection();
  uint32_t lo = 0;
  uint32_t hi = set.GetCount();
  mid = 0;
  while (lo < hi) {
    // In a non-empty set mid is an index that was probed, so it stays below the count even when lo
    // runs off the end. With 5 entries and a text sorting after them all, mid goes 2, 4 and the
    // search ends with lo 5, mid 4.
    mid = lo + (hi - lo) / 2;
    switch (set.CompareWithEntry(text, mid)) {
      case 2:
        lo = mid + 1;
        break;
      case 1:
        hi = mid;
        break;
      default:
        return true;
    }
  }
  // The loop goes by collation order alone, so a widened MatchesEntry, such as a prefix match,
  // gets its say here on the last entry probed.
  return set.GetCount() != 0 && set.MatchesEntry(text, mid);
}

// Marks the match and selects the entry and its matching neighbours.
void SelectMatchAndNeighbours(const CFENKString& text, uint32_t mid, IFENKStringSetSupplier& set) {
  set.SetMatchLength(CountCharacters(text));
  set.SetMatchFound(true);
  set.Select(mid);
  // Entries are sorted, so each walk stops at the first entry that does not match. With matches at
  // 3 to 6 and mid 5, the selection order is 5, 4, 3, 6. Testing index before the decrement ends
  // the walk at 0 without wrapping.
  for (uint32_t index = mid; index-- > 0 && set.MatchesEntry(text, index);) set.Select(index);
  const uint32_t count = set.GetCount();
  for (uint32_t index = mid + 1; index < count && set.MatchesEntry(text, index); ++index) {
    set.Select(index);
  }
}

}  // namespace

uint16_t CAbstractFENKStringSetSupplier::Compare(const char16_t* text, uint32_t length,
                                                 const char16_t* entry, uint32_t entryLength) {
  return CFENKSystemObjectsProvider::GetStringCompare(static_cast<uint16_t>(m_language))
      ->Compare(text, length, entry, entryLength);
}

uint16_t CAbstractFENKStringSetSupplier::CompareWithEntry(const CFENKString& text, uint32_t index) {
  CFENKString entry;
  if (GetCount() != 0) GetEntry(index, entry);
  return Compare(text.data(), Size(text), entry.data(), Size(entry));
}

bool CAbstractFENKStringSetSupplier::MatchesEntry(const CFENKString& text, uint32_t index) {
  return CompareWithEntry(text, index) == 0;
}

// Steps through both texts a character at a time, each with its own position, since characters
// equal under the collation may differ in their number of codes.
void CAbstractFENKStringSetSupplier::CommonPrefix(const CFENKString& text, uint32_t& textPosition,
                                                  const CFENKString& entry, uint32_t& entryPosition,
                                                  uint32_t& count) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  IStringCompare& collation =
      *CFENKSystemObjectsProvider::GetStringCompare(static_cast<uint16_t>(m_language));
  textPosition = 0;
  entryPosition = 0;
  count = 0;
  while (textPosition < text.size() && entryPosition < entry.size()) {
    const uint32_t length =
        scripts.GetFirstCharacterLength(text.data() + textPosition, Size(text) - textPosition);
    const uint32_t entryLength =
        scripts.GetFirstCharacterLength(entry.data() + entryPosition, Size(entry) - entryPosition);
    // A zero length would never advance the position, so it ends the loop like a difference does.
    if (length == 0 || entryLength == 0 ||
        collation.CompareCharacters(text.data() + textPosition, length,
                                    entry.data() + entryPosition, entryLength) != 0) {
      break;
    }
    ++count;
    textPosition += length;
    entryPosition += entryLength;
  }
}

uint32_t CAbstractFENKStringSetSupplier::GetSelection(std::vector<uint32_t>& selection) {
  selection = m_selection;
  return static_cast<uint32_t>(m_selection.size());
}

void CAbstractFENKStringSetSupplier::Select(uint32_t index) {
  // The first selected index sets the lowest whatever its value; the 0 left by ClearSelection must
  // not count as a selected entry.
  if (m_selection.empty() || index < m_lowestSelected) m_lowestSelected = index;
  m_selection.push_back(index);
}

void CAbstractFENKStringSetSupplier::ClearSelection() {
  m_selection.clear();
  m_matchFound = false;
  m_matchLength = 0;
  m_lowestSelected = 0;
}

void SelectStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set) {
  uint32_t mid = 0;
  if (!BinarySearch(text, set, mid)) {
    // The fallback clears the selection again and starts from the last index probed. For an empty
    // set it returns with nothing selected.
    SelectStringSetBestPrefix(text, mid, set);
    return;
  }
  SelectMatchAndNeighbours(text, mid, set);
}

void FindStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set) {
  uint32_t mid = 0;
  const bool found = BinarySearch(text, set, mid);
  // An empty set has no entry to select.
  if (set.GetCount() == 0) return;
  if (found) {
    SelectMatchAndNeighbours(text, mid, set);
  } else {
    // The match length is still 0 from the clearing in BinarySearch.
    set.SetMatchFound(false);
    set.Select(mid);
  }
}

void SelectStringSetBestPrefix(const CFENKString& text, uint32_t index,
                               IFENKStringSetSupplier& set) {
  set.ClearSelection();
  const uint32_t count = set.GetCount();
  if (count == 0) return;
  const uint32_t characters = CountCharacters(text);
  CFENKString entry;
  uint32_t textPosition = 0;
  uint32_t entryPosition = 0;
  // Each call overwrites entry and both positions, so they describe the entry of the latest call;
  // the final loop relies on this.
  const auto common = [&](uint32_t at) {
    set.GetEntry(at, entry);
    uint32_t equal = 0;
    set.CommonPrefix(text, textPosition, entry, entryPosition, equal);
    return equal;
  };
  uint32_t best = std::min(index, count - 1);
  uint32_t longest = common(best);
  const uint32_t start = best;
  // The following entry wins only with a strictly longer common start, and then the preceding one
  // is not looked at.
  if (start + 1 < count && common(start + 1) > longest) {
    best = start + 1;
    longest = common(best);
  } else if (start > 0) {
    const uint32_t before = common(start - 1);
    if (before > longest || before == characters) {
      best = start - 1;
      longest = before;
      // The whole text starts the preceding entry, so go back to the first entry of that run. For
      // the text ab, entries a, ab, abc, abd and index 3, best moves to 2, then 1, and stops at
      // entry 0, which shares one character.
      if (before == characters) {
        for (uint32_t at = start - 1; at-- > 0;) {
          const uint32_t equal = common(at);
          if (equal < longest) break;
          best = at;
          longest = equal;
        }
      }
    }
  }
  if (longest != 0 && longest == characters) {
    // The whole text starts entry best: the first entry from there whose
    // start equals the text under the collation.
    for (uint32_t at = best; at < count; ++at) {
      if (common(at) < longest) break;
      // Characters equal one by one need not make the starts equal as a whole, so the starts are
      // compared again. If none is equal before the run ends, best stays as it was.
      if (set.Compare(text.data(), textPosition, entry.data(), entryPosition) == 0) {
        best = at;
        break;
      }
    }
  }
  set.SetMatchLength(longest);
  set.SetMatchFound(false);
  set.Select(best);
}

void UnifyScriptsForLookup(CFENKString& text) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  const auto isLetter = [&scripts](char16_t code) {
    return scripts.HasScript(code) && scripts.IsCharacterEnd(code);
  };
  // The first pass only picks the target: a letter without a code name cannot be carried to
  // another script, so the others must come to it. The name itself is not used here.
  int target = kLatinScript;
  for (const char16_t code : text) {
    if (!isLetter(code)) continue;
    const int base = scripts.GetBaseScriptOfCode(code);
    const sgutil::TMngPointer<IScript> script = scripts.GetScript(base);
    int name = 0;
    if (script != nullptr && script->HasCodeNames(false) &&
        !script->GetNameOfCode(code, name, false)) {
      target = base == kKoreanScript ? kLatinScript : base;
      break;
    }
  }
  const sgutil::TMngPointer<IScript> targetScript = scripts.GetScript(target);
  for (char16_t& code : text) {
    if (!isLetter(code)) continue;
    if (IsWhiteSpaceCode(code)) {
      code = kRegularSpace;
      continue;
    }
    const sgutil::TMngPointer<IScriptCodeRange> range =
        scripts.GetScriptCodeRange(scripts.GetScriptOfCode(code));
    int name = 0;
    // A letter is replaced only if its range names it and the target script has that name;
    // otherwise the code stays.
    if (range != nullptr && range->HasCodeNames() && range->GetNameOfCode(code, name) &&
        targetScript != nullptr && targetScript->HasCodeName(name, false)) {
      code = targetScript->GetCodeOfName(name, false);
    }
  }
}

}  // namespace fenk
