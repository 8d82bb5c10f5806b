/*
 * Builds, sorts and serves the entries that collection items of a library view read. A list's
 * constructor only stores its input. The first question from an item reaches GetCard, IsEmpty or
 * GetEntry, which loads or sorts the list once and then answers by position. Card lists and
 * document lists both turn their entries into sort keys, have SortedOrder compute a permutation of
 * positions, and rebuild their vector in that order. Positions therefore mean places in the sorted
 * list, not in the input.
 */
#include "ure/views/collectionviewitems.h"

#include <algorithm>
#include <numeric>

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/text/istringcompare.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/publication/ipublication.h"
#include "ure/views/viewlibraryaccess.h"

namespace ure {
namespace {

// What an entry is compared by. Parts left at their defaults still take part: a zero date precedes
// every later date in ascending order and follows it in descending order.
struct SSortKey {
  uint32_t year = 0;
  uint32_t month = 0;
  uint32_t day = 0;
  std::u16string title;
};

bool IsDateSort(int32_t code) { return code == 1 || code == 2; }
// A code outside 1 to 4 counts as no sort, as 0 does.
bool IsSort(int32_t code) { return code >= 1 && code <= 4; }

// -1, 0 or 1 as a orders before, with or after b under the code.
int CompareUnder(fenk::IStringCompare* collation, int32_t code, const SSortKey& a,
                 const SSortKey& b) {
  // Descending order swaps the operands instead of negating the answer. Under code 2 with a from
  // 1990 and b from 2000, x is 2000 and y is 1990, so the result is 1 and a goes after b. Equal
  // keys still give 0, which leaves ties to the second code or the incoming order.
  const bool descending = code == 2 || code == 4;
  const SSortKey& x = descending ? b : a;
  const SSortKey& y = descending ? a : b;
  if (IsDateSort(code)) {
    // The tuples compare year first, then month, then day, so 1999-12-31 comes before 2000-1-1.
    const auto left = std::tie(x.year, x.month, x.day);
    const auto right = std::tie(y.year, y.month, y.day);
    return left < right ? -1 : (right < left ? 1 : 0);
  }
  // Without a collation the titles compare by UTF-16 code unit, so an uppercase Z sorts before a
  // lowercase a.
  if (collation == nullptr) return x.title < y.title ? -1 : (y.title < x.title ? 1 : 0);
  const uint16_t answer = collation->Compare(x.title.data(), static_cast<uint32_t>(x.title.size()),
                                             y.title.data(), static_cast<uint32_t>(y.title.size()));
  // Compare answers 1 for before and 2 for after; any other answer counts as equal here.
  return answer == 1 ? -1 : (answer == 2 ? 1 : 0);
}

// The order of the keys' positions under the two codes. Stable, so that
// entries equal under both codes keep the order they came in.
std::vector<size_t> SortedOrder(sgutil::CSession* session, uint16_t language, int32_t firstSort,
                                int32_t secondSort, const std::vector<SSortKey>& keys) {
  // Positions are sorted, not keys, so the caller can apply the result to its own vector. Years
  // 2001, 1999, 2000 under code 1 give 1, 2, 0: each element is the old position of the entry that
  // belongs there.
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t{0});
  fenk::IStringCompare* collation = nullptr;
  // The collation is fetched only when one of the codes compares titles, so a pure date sort does
  // not depend on the language.
  if (!IsDateSort(firstSort) || (IsSort(secondSort) && !IsDateSort(secondSort))) {
    try {
      collation = fenk::GetStringCompare(language, session);
    } catch (const sgutil::CException&) {
      // A language the system cannot collate (not installed, its tables
      // missing) still gets its titles in code order rather than a view
      // that fails on every question.
    }
  }
  // Codes 1 then 3 use the second, since date and title differ; codes 3 then 4 do not, since both
  // compare titles.
  const bool useSecond = IsSort(secondSort) && IsDateSort(secondSort) != IsDateSort(firstSort);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Must answer false for entries equal under both codes: std::stable_sort requires a strict
    // ordering.
    const int first = CompareUnder(collation, firstSort, keys[a], keys[b]);
    if (first != 0) return first < 0;
    return useSecond && CompareUnder(collation, secondSort, keys[a], keys[b]) < 0;
  });
  return order;
}

// The first code alone decides whether to sort: codes 0 then 3 leave the order as it came.
bool NeedsSort(size_t count, int32_t firstSort) { return count >= 2 && IsSort(firstSort); }

void SortCards(sgutil::CSession* session, ILibrary& library, int32_t firstSort, int32_t secondSort,
               std::vector<int32_t>& cards) {
  if (!NeedsSort(cards.size(), firstSort)) return;
  // Has to match the condition under which SortedOrder may compare titles; if it were narrower,
  // titles would be compared while still empty.
  const bool byTitle = !IsDateSort(firstSort) || (IsSort(secondSort) && !IsDateSort(secondSort));
  std::vector<SSortKey> keys(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    // An entry that is no card keeps the default key, so it is still placed and the number of
    // entries does not change.
    if (!viewaccess::IsCard(library, cards[i])) continue;
    // Month and day stay 0, so cards of the same year tie under a date sort.
    keys[i].year = viewaccess::CardYear(library, cards[i]);
    if (byTitle) keys[i].title = viewaccess::CardTitle(library, cards[i]);
  }
  const std::vector<size_t> order =
      SortedOrder(session, library.GetLanguage(), firstSort, secondSort, keys);
  std::vector<int32_t> sorted;
  sorted.reserve(cards.size());
  for (const size_t i : order) sorted.push_back(cards[i]);
  cards = std::move(sorted);
}

// Negative parts become 0. A plain cast would turn -1 into 4294967295 and sort that entry after
// every real date.
uint32_t DatePart(int32_t value) { return value < 0 ? 0 : static_cast<uint32_t>(value); }

}  // namespace

void SortDocumentEntries(sgutil::CSession* session, uint16_t language, int32_t firstSort,
                         int32_t secondSort, std::vector<CCollectionDocumentEntry>& entries) {
  if (!NeedsSort(entries.size(), firstSort)) return;
  std::vector<SSortKey> keys;
  keys.reserve(entries.size());
  for (const CCollectionDocumentEntry& entry : entries) {
    // The title is copied, not moved, because the entry itself is still needed after sorting.
    keys.push_back({entry.year, entry.month, entry.day, entry.title});
  }
  const std::vector<size_t> order = SortedOrder(session, language, firstSort, secondSort, keys);
  std::vector<CCollectionDocumentEntry> sorted;
  sorted.reserve(entries.size());
  // The order holds every position exactly once, so no entry is moved from twice.
  for (const size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

// ---- Lists ------------------------------------------------------------------------------

CCollectionPublicationList::CCollectionPublicationList(sgutil::CSession* session, ILibrary* library,
                                                       std::u16string icon, int32_t firstSort,
                                                       int32_t secondSort,
                                                       std::vector<int32_t> cards)
    : m_session(session),
      m_library(library),
      m_icon(std::move(icon)),
      m_firstSort(firstSort),
      m_secondSort(secondSort),
      m_cards(std::move(cards)) {}

int32_t CCollectionPublicationList::GetCard(uint32_t position) {
  // Sorting waits until here because it reads the cards' years and titles from the library.
  if (!m_sorted) {
    m_sorted = true;
    SortCards(m_session, *m_library, m_firstSort, m_secondSort, m_cards);
  }
  return m_cards.at(position);
}

CCollectionCategoryList::CCollectionCategoryList(sgutil::CSession* session, ILibrary* library,
                                                 std::u16string category, std::u16string icon,
                                                 int32_t firstSort, int32_t secondSort)
    : m_session(session),
      m_library(library),
      m_category(std::move(category)),
      m_icon(std::move(icon)),
      m_firstSort(firstSort),
      m_secondSort(secondSort) {}

void CCollectionCategoryList::Load() {
  if (m_loaded) return;
  m_loaded = true;
  for (const uint32_t card : m_library->GetCardCatalog()->GetGroupEntries(m_category)) {
    // Card indexes become signed to share SortCards and the item template with the publication
    // list, where -1 marks an unusable entry.
    m_cards.push_back(static_cast<int32_t>(card));
  }
  SortCards(m_session, *m_library, m_firstSort, m_secondSort, m_cards);
}

bool CCollectionCategoryList::IsEmpty() {
  // Even this question loads and sorts the whole category.
  Load();
  return m_cards.empty();
}

int32_t CCollectionCategoryList::GetCard(uint32_t position) {
  Load();
  return m_cards.at(position);
}

CCollectionDocumentList::CCollectionDocumentList(sgutil::CSession* session, ILibrary* library,
                                                 std::vector<uint32_t> ids, uint16_t language,
                                                 std::u16string icon, int32_t firstSort,
                                                 int32_t secondSort)
    : m_session(session),
      m_library(library),
      m_ids(std::move(ids)),
      m_language(language),
      m_icon(std::move(icon)),
      m_firstSort(firstSort),
      m_secondSort(secondSort) {}

CCollectionDocumentList::CCollectionDocumentList(
    sgutil::CSession* session, ILibrary* library,
    const std::vector<CDocumentTextReference>& references, std::u16string icon, int32_t firstSort,
    int32_t secondSort)
    : m_session(session),
      m_library(library),
      m_language(library->GetLanguage()),
      m_icon(std::move(icon)),
      m_firstSort(firstSort),
      m_secondSort(secondSort) {
  // Only the references are filled in here; titles and dates stay blank until Load replaces each
  // entry.
  m_entries.reserve(references.size());
  for (const CDocumentTextReference& reference : references) {
    CCollectionDocumentEntry entry;
    entry.reference = reference;
    m_entries.push_back(std::move(entry));
  }
}

void CCollectionDocumentList::Load() {
  if (m_loaded) return;
  m_loaded = true;
  // Entries present before loading mean the list was built from references. An empty reference
  // list also takes the id path, but m_ids is then empty too and the loop does not run.
  const bool fromIds = m_entries.empty();
  const size_t count = fromIds ? m_ids.size() : m_entries.size();
  if (fromIds) m_entries.reserve(count);
  viewaccess::CPublicationCache publications(*m_library);
  for (size_t i = 0; i < count; ++i) {
    CDocumentTextReference reference;
    if (fromIds) {
      CDocumentReference found;
      if (m_library->FindDocument(m_language, m_ids[i], found)) {
        reference = CDocumentTextReference(found, -1, -1);
      }
    } else {
      reference = m_entries[i].reference;
    }
    CCollectionDocumentEntry entry;
    IPublication* publication =
        reference.GetPublication() == -1 ? nullptr : publications.Open(reference.GetPublication());
    // The reference is stored only once its publication opens and its document number is not
    // negative. Otherwise the entry keeps its default reference, title and dates.
    if (publication != nullptr && reference.GetDocument() >= 0) {
      const auto document = static_cast<uint32_t>(reference.GetDocument());
      entry.reference = reference;
      fenk::CFENKString title;
      publication->GetDocumentTitle(document, title);
      entry.title = title;
      // Dates are read even when the first code sorts by title, since the second may sort by date,
      // as in 3 then 1. Titles are read regardless, because the items show them.
      if (m_firstSort != 0) {
        const CResearchDocumentProperties properties = publication->GetDocumentProperties(document);
        entry.year = DatePart(properties.GetYear());
        entry.month = DatePart(properties.GetMonth());
        entry.day = DatePart(properties.GetDay());
      }
    }
    // Either way entry i answers input i until the sort below, which moves blank entries along
    // with the rest.
    if (fromIds) {
      m_entries.push_back(std::move(entry));
    } else {
      m_entries[i] = std::move(entry);
    }
  }
  SortDocumentEntries(m_session, m_language, m_firstSort, m_secondSort, m_entries);
}

// The returned reference points into the list's own vector. Later calls do not disturb it, since
// Load changes the vector only once.
const CCollectionDocumentEntry& CCollectionDocumentList::GetEntry(uint32_t position) {
  Load();
  return m_entries.at(position);
}

// ---- Item information -------------------------------------------------------------------

bool CCollectionDocumentItemInfo::IsAvailable() {
  return m_list->GetEntry(m_position).reference.GetDocument() != -1;
}

std::u16string CCollectionDocumentItemInfo::GetTitle() {
  const CCollectionDocumentEntry& entry = m_list->GetEntry(m_position);
  return entry.reference.GetDocument() == -1 ? std::u16string() : entry.title;
}

std::u16string CCollectionDocumentItemInfo::GetIcon() {
  return IsAvailable() ? m_list->GetIcon() : std::u16string();
}

bool CCollectionDocumentItemInfo::GetDocumentReference(CDocumentTextReference& reference) {
  const CCollectionDocumentEntry& entry = m_list->GetEntry(m_position);
  // On false the caller's reference is left untouched.
  if (entry.reference.GetDocument() == -1) return false;
  reference = entry.reference;
  return true;
}

}  // namespace ure
