/*
 * Presents a library view as levels of rows that have hits of one search. RunSearch evaluates the
 * query over the library into m_libraryHits, and CountOf then adds counts up from the leaves into
 * one record per item. The current item decides the level: EnsureRows builds its rows when they
 * are needed, from those counts or, inside a publication, from PublicationHits; SetCurrent voids
 * them. The evaluations share m_settings, so each one sets result kind, publication and document
 * before it runs.
 */
#include "ureapputil/views/libraryviewoccurrencesupplier.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/search/idatafilter.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchstrategy.h"
#include "ure/ureexceptions.h"
#include "ureapputil/collections/publicationcollectionobjectsprovider.h"
#include "ureapputil/views/documentrowmoves.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureapputil/views/viewgroupnames.h"

namespace ureapputil {

namespace {

constexpr int32_t kOccurrenceSectionRow = 0;
constexpr int32_t kOccurrencePublicationRow = 1;
constexpr int32_t kOccurrenceDocumentRow = 2;
constexpr int32_t kOccurrenceYearWidth = 4;

// Result kinds of the librarian's evaluation.
constexpr int32_t kLibraryResult = 2;
// Field 2 of the first result row is the document's hit count.
constexpr int32_t kDocumentResult = 4;
// One result row per document: field 1 is its number, field 2 its hit count.
constexpr int32_t kPublicationResult = 6;
// One result row per hit: field 2 is the start of its text, field 3 the length.
constexpr int32_t kPositionResult = 8;

// Hit counts come from result sets: a negative one counts as none, and
// sums stop at the largest count.
int32_t OccurrenceCountOf(int32_t value) { return value < 0 ? 0 : value; }

int32_t OccurrenceSum(int64_t sum) {
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

}  // namespace

CLibraryViewOccurrenceSupplier::CLibraryViewOccurrenceSupplier(
    sgutil::TMngPointer<ure::ILibrary> library, sgutil::TMngPointer<ure::ILibraryView> view,
    sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider)
    : m_library(std::move(library)), m_view(std::move(view)), m_provider(std::move(provider)) {
  // Without a provider from the caller, publications are fetched through one made over the library
  // itself.
  if (m_provider == nullptr) {
    m_provider = sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>(
        new CPublicationCollectionObjectsProvider(
            m_library.DynamicCast<ure::IPublicationCollection>()));
  }
  m_settings.option = 1;
  m_settings.limit = 0xFFFF;
  // One record per item and one for the root, which has id -1 and therefore slot 0.
  m_records.resize(static_cast<size_t>(m_view->GetItemCount()) + 1);
  m_groupNames = MakeViewGroupNames(*m_library);
  m_locations = std::make_unique<CDummyLocationSupplier>();
}

// Defaulted here, where ilocationsupplier.h is included, so that m_locations deletes a complete
// type.
CLibraryViewOccurrenceSupplier::~CLibraryViewOccurrenceSupplier() = default;

ure::ILibraryView::CItem CLibraryViewOccurrenceSupplier::Item(int32_t id) {
  ure::ILibraryView::CItem item;
  m_view->GetItem(id, item);
  return item;
}

// Item id sits in slot id + 1, and the table grows when a larger id is asked for. Growing can move
// the records, so use the reference only until the next call; methods that recurse or read items
// in between fetch the record afterwards.
CLibraryViewOccurrenceSupplier::SRecord& CLibraryViewOccurrenceSupplier::Record(int32_t id) {
  if (id < -1) throw std::out_of_range("a library view item id below -1");
  const auto slot = static_cast<size_t>(id + 1);
  if (slot >= m_records.size()) m_records.resize(slot + 1);
  return m_records[slot];
}

// The kind is worked out once per item. For a document its reference is stored at the same time,
// because the row methods read it from the record; when the item gives none, readers notice it by
// document number -1. CountOf can settle the kind first, in which case CountDocument has stored
// the reference.
int32_t CLibraryViewOccurrenceSupplier::KindOf(int32_t id) {
  if (!Record(id).kindKnown) {
    const ure::ILibraryView::CItem item = Item(id);
    SRecord& record = Record(id);
    if (item.IsPublication()) {
      record.kind = kOccurrencePublicationRow;
    } else if (item.IsDocument()) {
      record.kind = kOccurrenceDocumentRow;
      item.GetDocumentReference(record.reference);
    } else {
      record.kind = kOccurrenceSectionRow;
    }
    record.kindKnown = true;
  }
  return Record(id).kind;
}

// Answers an index into m_groupNames and remembers it in the item's record. The second text
// decides first, then a publication's first category, then the document group; any other item
// takes its group from its children, by recursion.
int32_t CLibraryViewOccurrenceSupplier::GroupOf(int32_t id) {
  if (Record(id).groupKnown) return Record(id).group;
  const ure::ILibraryView::CItem item = Item(id);
  int32_t group = kDefaultCategoryGroup;
  const std::u16string second = item.GetIcon();
  if (!second.empty()) {
    if (m_groupNames.back() != second) m_groupNames.emplace_back(second);
    group = static_cast<int32_t>(m_groupNames.size()) - 1;
  } else if (item.IsPublication()) {
    const int32_t index = item.GetPublicationIndex();
    ure::ICardCatalog* catalog = m_library->GetCardCatalog();
    // The index is tested against the catalogue before the card is read; an item that fails the
    // test stays in the default category.
    if (item.IsAvailable() && index >= 0 &&
        static_cast<uint32_t>(index) < catalog->GetCardCount()) {
      const std::vector<fenk::CFENKString> categories =
          catalog->GetCard(static_cast<uint32_t>(index))->GetCategories();
      if (!categories.empty()) {
        for (size_t g = kMixedCategoriesGroup; g < m_groupNames.size(); ++g) {
          if (m_groupNames[g] == categories.front()) {
            group = static_cast<int32_t>(g);
            break;
          }
        }
      }
    }
  } else if (item.IsDocument()) {
    group = kDocumentGroup;
  } else {
    // Children in the default or document group say nothing about a category and are passed over.
    // With the group numbers of ILibraryViewSupplier, children in groups 5, 1, 5 give 5, while 5
    // and 6 give 2, the mixed group, and end the loop. No category at all gives the default one.
    int32_t child = -1;
    int32_t found = -1;
    for (bool more = m_view->GetFirstChild(id, child); more;
         more = m_view->GetNextSibling(child, child)) {
      const int32_t childGroup = GroupOf(child);
      if (childGroup <= kDocumentGroup) continue;
      if (found == -1) {
        found = childGroup;
      } else if (childGroup != found) {
        found = kMixedCategoriesGroup;
        break;
      }
    }
    group = found == -1 ? kDefaultCategoryGroup : found;
  }
  // Fetched only now, because the recursion above may have grown the record table.
  SRecord& record = Record(id);
  record.groupKnown = true;
  record.group = group;
  return group;
}

ure::IPublicationTOC::CPosition CLibraryViewOccurrenceSupplier::PositionOf(
    const ure::ILibraryView::CItem& item) {
  ure::IPublicationTOC::CPosition position;
  position.first = item.GetTOCGroup();
  position.second = item.GetTOCOrder();
  position.third = item.GetTOCSection();
  return position;
}

// Keeps the last publication fetched, so that repeated questions about one publication reach the
// provider once. One that is not available answers an empty pointer and leaves the cached one in
// place; other exceptions pass through to the caller.
sgutil::TMngPointer<ure::IPublication> CLibraryViewOccurrenceSupplier::FetchPublication(
    int32_t index) {
  if (index < 0) return {};
  if (index == m_cachedIndex) return m_cachedPublication;
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    m_provider->GetPublication(publication, static_cast<uint32_t>(index));
  } catch (const ure::CPublicationNotAvailableException&) {
    return {};
  }
  m_cachedIndex = index;
  m_cachedPublication = publication;
  return publication;
}

// Runs m_settings with the current strategy, within the restriction if one is set. False covers a
// search not yet run, a missing librarian, a failed evaluation and a missing result alike, so that
// callers may use result without a further test when the answer is true.
bool CLibraryViewOccurrenceSupplier::Evaluate(sgutil::TMngPointer<ure::IResultSet>& result,
                                              ure::ISearchCancelledCallback* cancel) {
  result = sgutil::TMngPointer<ure::IResultSet>();
  if (m_strategy == nullptr) return false;
  ure::ILibrarian* librarian = m_library->GetLibrarian();
  if (librarian == nullptr) return false;
  const bool evaluated =
      m_restriction != nullptr
          ? librarian->Evaluate(m_settings, *m_strategy, m_settings.condition, *m_restriction,
                                result, cancel)
          : librarian->Evaluate(m_settings, *m_strategy, m_settings.condition, result, cancel);
  return evaluated && result != nullptr;
}

const std::vector<CLibraryViewOccurrenceSupplier::SDocumentHits>&
CLibraryViewOccurrenceSupplier::PublicationHits(int32_t index) {
  const auto known = m_publicationHits.find(index);
  if (known != m_publicationHits.end()) return known->second;
  // The entry is made before anything is evaluated, so a publication without hits, or one whose
  // evaluation fails, is remembered as empty and not evaluated again until Reset.
  std::vector<SDocumentHits>& hits = m_publicationHits[index];
  // The library result already says whether the publication has hits.
  const auto library = m_libraryHits.find(index);
  if (library == m_libraryHits.end() || library->second == 0) return hits;
  m_settings.resultKind = kPublicationResult;
  m_settings.publication = index;
  m_settings.document = -1;
  sgutil::TMngPointer<ure::IResultSet> result;
  if (!Evaluate(result, nullptr)) return hits;
  hits.reserve(result->GetRowCount());
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    SDocumentHits row;
    result->GetField(1, row.document);
    result->GetField(2, row.count);
    row.count = OccurrenceCountOf(row.count);
    hits.push_back(row);
  }
  return hits;
}

// Builds the rows of a publication item in one of two shapes. If the item covers the whole
// publication, each document with hits is a row whose entry equals its document number; otherwise
// the rows are the table-of-contents entries under the item's position that contain a document
// with hits. The answer is false only when the publication cannot be fetched.
bool CLibraryViewOccurrenceSupplier::PublicationRows(
    const ure::ILibraryView::CItem& item, sgutil::TMngPointer<ure::IPublication>& publication,
    std::vector<SPublicationRow>& rows, bool& whole) {
  rows.clear();
  whole = true;
  const int32_t index = item.GetPublicationIndex();
  publication = FetchPublication(index);
  if (publication == nullptr) return false;
  const std::vector<SDocumentHits> hits = PublicationHits(index);
  ure::IPublicationTOC* toc = publication->GetTOC();
  const ure::IPublicationTOC::CPosition position = PositionOf(item);
  const int64_t documents = publication->GetDocumentCount();
  // An item with a position still covers everything when that position lists as many entries as
  // there are documents and the item's order is 0.
  whole = !HasPosition(item) || (toc->GetEntryCount(position) == publication->GetDocumentCount() &&
                                 item.GetTOCOrder() == 0);
  rows.reserve(hits.size());
  if (whole) {
    // A document number the publication does not have is no row.
    for (const SDocumentHits& hit : hits) {
      if (hit.document < 0 || hit.document >= documents) continue;
      rows.push_back({hit.document, hit.document, hit.count});
    }
    return true;
  }
  // The set merges documents that share an entry and puts the rows in entry order: hits in
  // documents 12 and 13 of entry 4 and in document 5 of entry 2 give entries 2 and 4.
  std::set<uint32_t> entries;
  for (const SDocumentHits& hit : hits) {
    uint32_t entry = 0;
    if (hit.document >= 0 && hit.document < documents &&
        toc->FindEntryOfDocument(static_cast<uint32_t>(hit.document), position, entry)) {
      entries.insert(entry);
    }
  }
  for (const uint32_t entry : entries) {
    std::vector<uint32_t> first;
    toc->GetEntryDocuments(entry, position, first);
    if (first.empty()) continue;
    // The entry's first document represents the row: its number is stored here and its own count
    // is looked up below.
    SPublicationRow row{static_cast<int32_t>(entry), static_cast<int32_t>(first.front()), 0};
    for (const SDocumentHits& hit : hits) {
      if (hit.document == row.document) {
        row.count = hit.count;
        break;
      }
    }
    rows.push_back(row);
  }
  return true;
}

// Finds the row on which a document stands, given rows made by PublicationRows with the same whole
// flag and position. row is written only when the answer is true.
bool CLibraryViewOccurrenceSupplier::PublicationRowOf(
    const std::vector<SPublicationRow>& rows, bool whole, ure::IPublication& publication,
    const ure::IPublicationTOC::CPosition& position, int32_t document, int32_t& row) {
  if (document < 0 || static_cast<uint32_t>(document) >= publication.GetDocumentCount()) {
    return false;
  }
  int32_t key = document;
  if (!whole) {
    // An entry may hold several documents; its row stands for all of them.
    uint32_t entry = 0;
    if (!publication.GetTOC()->FindEntryOfDocument(static_cast<uint32_t>(document), position,
                                                   entry)) {
      return false;
    }
    key = static_cast<int32_t>(entry);
  }
  // Suppose the rows are entries 2 and 4, and entry 4 holds documents 12 and 13: document 13 has
  // key 4 and is found on row 1, although that row carries document 12.
  for (size_t r = 0; r < rows.size(); ++r) {
    if ((whole ? rows[r].document : rows[r].entry) == key) {
      row = static_cast<int32_t>(r);
      return true;
    }
  }
  return false;
}

// The library result already holds the count of a whole publication, so the publication is opened
// only if it has hits and the item has a position that may narrow them. If it cannot be fetched,
// the count of the whole publication stands.
int32_t CLibraryViewOccurrenceSupplier::CountPublication(const ure::ILibraryView::CItem& item) {
  const int32_t index = item.GetPublicationIndex();
  const auto found = m_libraryHits.find(index);
  const int32_t count = found == m_libraryHits.end() ? 0 : found->second;
  if (count == 0 || !HasPosition(item)) return count;
  const sgutil::TMngPointer<ure::IPublication> publication = FetchPublication(index);
  if (publication == nullptr) return count;
  ure::IPublicationTOC* toc = publication->GetTOC();
  const ure::IPublicationTOC::CPosition position = PositionOf(item);
  if (toc->GetEntryCount(position) == publication->GetDocumentCount()) return count;
  // Only the documents under the item's position count.
  const int64_t documents = publication->GetDocumentCount();
  // Added in 64 bits, since several large counts can exceed 32 bits before OccurrenceSum caps
  // them.
  int64_t sum = 0;
  for (const SDocumentHits& hit : PublicationHits(index)) {
    uint32_t entry = 0;
    if (hit.document >= 0 && hit.document < documents &&
        toc->FindEntryOfDocument(static_cast<uint32_t>(hit.document), position, entry)) {
      sum += hit.count;
    }
  }
  return OccurrenceSum(sum);
}

int32_t CLibraryViewOccurrenceSupplier::CountDocument(SRecord& record,
                                                      const ure::ILibraryView::CItem& item) {
  ure::CDocumentTextReference reference;
  if (!item.GetDocumentReference(reference)) return 0;
  // Stored before the hits are looked at, so that the record has its reference even when the count
  // turns out to be 0.
  record.reference = reference;
  const auto library = m_libraryHits.find(reference.GetPublication());
  // A publication without hits has no document with hits, which saves an evaluation for each of
  // its document items.
  if (library == m_libraryHits.end() || library->second == 0) return 0;
  m_settings.resultKind = kDocumentResult;
  m_settings.publication = reference.GetPublication();
  m_settings.document = reference.GetDocument();
  sgutil::TMngPointer<ure::IResultSet> result;
  if (!Evaluate(result, nullptr)) return 0;
  result->Rewind();
  if (result->IsAtEnd()) return 0;
  int32_t count = 0;
  result->GetField(2, count);
  return OccurrenceCountOf(count);
}

// Answers an item's count from its record, or works it out and stores it. A section is the sum of
// its children, so counting it fills the records of everything below: publications with 3, 0 and 5
// hits make a section of 8. With force the stored counts are ignored all the way down, as a new
// search requires.
int32_t CLibraryViewOccurrenceSupplier::CountOf(int32_t id, bool force) {
  if (!force && Record(id).countKnown) return Record(id).count;
  const ure::ILibraryView::CItem item = Item(id);
  int32_t count = 0;
  int32_t kind = kOccurrenceSectionRow;
  if (item.IsPublication()) {
    kind = kOccurrencePublicationRow;
    count = CountPublication(item);
  } else if (item.IsDocument()) {
    kind = kOccurrenceDocumentRow;
    count = CountDocument(Record(id), item);
  } else {
    int64_t sum = 0;
    int32_t child = -1;
    for (bool more = m_view->GetFirstChild(id, child); more;
         more = m_view->GetNextSibling(child, child)) {
      sum += CountOf(child, force);
    }
    count = OccurrenceSum(sum);
  }
  // The record is looked up after the recursion, which may have moved the table.
  SRecord& record = Record(id);
  record.kind = kind;
  record.kindKnown = true;
  record.count = count;
  record.countKnown = true;
  return count;
}

bool CLibraryViewOccurrenceSupplier::HasHits(int32_t id) { return CountOf(id, false) != 0; }

ure::CDocumentTextReference CLibraryViewOccurrenceSupplier::MakeReference(int32_t publication,
                                                                          int32_t document) {
  ure::CDocumentReference reference;
  m_provider->MakeDocumentReference(reference, static_cast<uint32_t>(publication), document);
  return ure::CDocumentTextReference(reference, -1, -1);
}

// Every change of level goes through here, because rows built for the old item must not be read
// for the new one. They are rebuilt on the next request, so climbing several levels builds none in
// between.
void CLibraryViewOccurrenceSupplier::SetCurrent(int32_t id) {
  m_current = id;
  m_rowsValid = false;
}

// Builds the rows of the current level unless they are still valid. Everything belonging to the
// previous level is cleared first, so that no publication rows survive a move to an ordinary
// level.
void CLibraryViewOccurrenceSupplier::EnsureRows() {
  if (m_rowsValid) return;
  m_rows.clear();
  m_levelRows.clear();
  m_levelPublication = sgutil::TMngPointer<ure::IPublication>();
  m_publicationLevel = false;
  if (m_current != -1) {
    const ure::ILibraryView::CItem item = Item(m_current);
    if (item.IsPublication()) {
      m_publicationLevel = true;
      m_levelPosition = PositionOf(item);
      // The answer is not needed: a publication that cannot be fetched leaves a publication level
      // without rows and with an empty m_levelPublication.
      PublicationRows(item, m_levelPublication, m_levelRows, m_levelWhole);
    }
  }
  if (!m_publicationLevel) {
    m_rows.reserve(100);
    int32_t child = -1;
    for (bool more = m_view->GetFirstChild(m_current, child); more;
         more = m_view->GetNextSibling(child, child)) {
      // Row numbers count only children with hits: children 4, 5 and 6 with 2, 0 and 1 hits give
      // rows 4 and 6, so row 1 is item 6.
      if (HasHits(child)) m_rows.push_back(child);
    }
  }
  // Set last, so that an exception while building makes the next request start again.
  m_rowsValid = true;
}

// GetRowCount builds the rows if needed. Callers therefore call this first and may then read
// m_publicationLevel and the row vectors directly.
void CLibraryViewOccurrenceSupplier::CheckRow(int32_t row) {
  if (row < 0 || row >= GetRowCount()) throw std::out_of_range("a row past the current level");
}

// For ordinary levels only: at a publication level m_rows is empty and at() throws.
int32_t CLibraryViewOccurrenceSupplier::RowItem(int32_t row) {
  CheckRow(row);
  return m_rows.at(static_cast<size_t>(row));
}

// Drops the marks and everything cached from evaluations, but keeps the current item and the
// counts in the records, so the same items still have rows afterwards.
void CLibraryViewOccurrenceSupplier::Reset() {
  m_cachedPublication = sgutil::TMngPointer<ure::IPublication>();
  m_cachedIndex = -1;
  m_publicationHits.clear();
  // No row is -1, so this key matches none and the next GetOccurrence evaluates afresh.
  m_positionKey = {-1, -1};
  m_positions.clear();
  for (SRecord& record : m_records) record.marked = false;
  m_markedDocuments.clear();
  m_lastMarkedItem = -1;
  // Row -1 is the sign that nothing was marked; the item could not serve for that, because -1 is
  // also the root.
  m_lastMarkedRow = -1;
  m_rowsValid = false;
}

bool CLibraryViewOccurrenceSupplier::SetCurrentItem(int32_t id) {
  if (id == m_current) return true;
  if (id == -1) {
    SetCurrent(-1);
    return true;
  }
  // An id the view does not have counts as an item without hits.
  if (id < 0 || id >= m_view->GetItemCount()) return false;
  const SRecord& record = Record(id);
  // Only a count already stored is accepted: an item not yet counted for the current search is
  // refused, not counted here.
  if (!record.countKnown || record.count == 0) return false;
  SetCurrent(id);
  return true;
}

void CLibraryViewOccurrenceSupplier::GoUpOneLevel() {
  if (m_current == -1) return;
  int32_t parent = -1;
  if (!m_view->GetParent(m_current, parent)) parent = -1;
  SetCurrent(parent);
}

void CLibraryViewOccurrenceSupplier::GoToTopLevel() {
  if (m_current != -1) SetCurrent(-1);
}

bool CLibraryViewOccurrenceSupplier::SetCurrentPublication(
    const ure::CPublicationReference& publication) {
  const int32_t index = publication.GetPublication();
  uint32_t card = 0;
  // The view is searched by card number, so the caller's publication number is first looked up in
  // the catalogue.
  if (index < 0 || !m_library->GetCardCatalog()->FindCard(static_cast<uint32_t>(index), card)) {
    return false;
  }
  if (m_current != -1) {
    const ure::ILibraryView::CItem current = Item(m_current);
    if (current.IsPublication() && current.GetPublicationIndex() == static_cast<int32_t>(card)) {
      return true;
    }
  }
  int32_t id = -1;
  // Document items are excluded, since the item found becomes the current level and has to be the
  // publication itself.
  if (!m_view->FindPublicationItem(static_cast<int32_t>(card), id, false)) return false;
  const SRecord& record = Record(id);
  if (!record.countKnown || record.count == 0) return false;
  SetCurrent(id);
  return true;
}

// Counts the siblings with hits that stand before the item: among siblings with 3, 0 and 2 hits
// the third has row 1. The root and an item without hits also answer 0, so 0 does not prove that
// the item is a row.
int32_t CLibraryViewOccurrenceSupplier::GetItemRow(int32_t id) {
  if (id == -1) return 0;
  int32_t parent = -1;
  if (!m_view->GetParent(id, parent)) parent = -1;
  int32_t row = 0;
  int32_t child = -1;
  for (bool more = m_view->GetFirstChild(parent, child); more;
       more = m_view->GetNextSibling(child, child)) {
    if (!HasHits(child)) continue;
    if (child == id) return row;
    ++row;
  }
  return 0;
}

fenk::CFENKString CLibraryViewOccurrenceSupplier::GetCurrentItemTitle() {
  return Item(m_current).GetTitle();
}

int32_t CLibraryViewOccurrenceSupplier::GetRowCount() {
  EnsureRows();
  return static_cast<int32_t>(m_publicationLevel ? m_levelRows.size() : m_rows.size());
}

bool CLibraryViewOccurrenceSupplier::IsPublicationLevel() {
  EnsureRows();
  return m_publicationLevel;
}

bool CLibraryViewOccurrenceSupplier::CanOpenRow(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  switch (KindOf(id)) {
    case kOccurrencePublicationRow: {
      const ure::ILibraryView::CItem item = Item(id);
      // The publication is actually fetched, because one that cannot be provided must not be
      // opened. It stays cached, so opening the row next does not ask the provider again.
      return item.IsAvailable() && FetchPublication(item.GetPublicationIndex()) != nullptr;
    }
    case kOccurrenceSectionRow: {
      int32_t child = -1;
      return m_view->GetFirstChild(id, child);
    }
    default:
      return false;
  }
}

bool CLibraryViewOccurrenceSupplier::OpenRow(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  // CanOpenRow is not asked here, so the caller has to do it, as the document row moves do before
  // each opening.
  SetCurrent(RowItem(row));
  return true;
}

// Collected from the current item upwards and then reversed: item 7 under item 3 is gathered as 7,
// 3, -1 and answered as -1, 3, 7.
std::vector<int32_t> CLibraryViewOccurrenceSupplier::GetCurrentPath() {
  std::vector<int32_t> path;
  for (int32_t id = m_current; id != -1;) {
    path.push_back(id);
    int32_t parent = -1;
    if (!m_view->GetParent(id, parent)) break;
    id = parent;
  }
  path.push_back(-1);
  return {path.rbegin(), path.rend()};
}

int32_t CLibraryViewOccurrenceSupplier::GetRowKind(int32_t row) {
  CheckRow(row);
  return m_publicationLevel ? kOccurrenceDocumentRow : KindOf(RowItem(row));
}

bool CLibraryViewOccurrenceSupplier::HasRowsOfKind(int32_t kind) {
  EnsureRows();
  if (m_publicationLevel) return kind == kOccurrenceDocumentRow && !m_levelRows.empty();
  for (const int32_t id : m_rows) {
    if (KindOf(id) == kind) return true;
  }
  return false;
}

fenk::CFENKString CLibraryViewOccurrenceSupplier::GetGroupName(int32_t index) {
  if (index < 0 || index > kMixedCategoriesGroup) return {};
  return m_groupNames[static_cast<size_t>(index)];
}

fenk::CFENKString CLibraryViewOccurrenceSupplier::GetRowGroupName(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return m_groupNames[kDocumentGroup];
  return m_groupNames[static_cast<size_t>(GroupOf(RowItem(row)))];
}

// One available publication row with a year other than 0 is enough for the column, so the loop
// stops at the first.
bool CLibraryViewOccurrenceSupplier::GetYearWidth(int32_t& width) {
  width = 0;
  EnsureRows();
  if (m_publicationLevel) return false;
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  for (const int32_t id : m_rows) {
    if (KindOf(id) != kOccurrencePublicationRow) continue;
    const ure::ILibraryView::CItem item = Item(id);
    const int32_t index = item.GetPublicationIndex();
    if (item.IsAvailable() && index >= 0 &&
        static_cast<uint32_t>(index) < catalog->GetCardCount() &&
        catalog->GetCard(static_cast<uint32_t>(index))->GetYear() != 0) {
      width = kOccurrenceYearWidth;
      return true;
    }
  }
  return false;
}

bool CLibraryViewOccurrenceSupplier::GetLocation(int32_t& width, int32_t, int32_t) {
  // The occurrence rows show no locations.
  width = 0;
  return false;
}

bool CLibraryViewOccurrenceSupplier::GetSectionRowTitle(int32_t row, fenk::CFENKString& title) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  if (KindOf(id) != kOccurrenceSectionRow) return false;
  title = Item(id).GetTitle();
  return true;
}

bool CLibraryViewOccurrenceSupplier::GetPublicationRowInfo(int32_t row,
                                                           ure::CPublicationReference& publication,
                                                           int32_t& year,
                                                           fenk::CFENKString& title) {
  CheckRow(row);
  year = 0;
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  if (KindOf(id) != kOccurrencePublicationRow) return false;
  const ure::ILibraryView::CItem item = Item(id);
  if (!item.IsAvailable()) return false;
  title = item.GetTitle();
  const int32_t index = item.GetPublicationIndex();
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  uint32_t card = 0;
  if (index < 0 || !catalog->FindCard(static_cast<uint32_t>(index), card)) return false;
  // Document 0 serves only to learn the collection from the provider, which the publication
  // reference needs besides the card number.
  const ure::CDocumentTextReference first = MakeReference(static_cast<int32_t>(card), 0);
  publication = ure::CPublicationReference(static_cast<int32_t>(card), first.GetCollection());
  year = static_cast<int32_t>(catalog->GetCard(card)->GetYear());
  return true;
}

bool CLibraryViewOccurrenceSupplier::GetDocumentRowInfo(
    int32_t row, ure::CDocumentTextReference& reference,
    ure::CResearchDocumentProperties& properties, fenk::CFENKString&, fenk::CFENKString& title) {
  CheckRow(row);
  if (m_publicationLevel) {
    const SPublicationRow& entry = m_levelRows.at(static_cast<size_t>(row));
    reference = MakeReference(Item(m_current).GetPublicationIndex(), entry.document);
    // m_levelPublication is set here: a publication that could not be fetched has no rows, and
    // CheckRow would have thrown.
    properties = m_levelPublication->GetDocumentProperties(static_cast<uint32_t>(entry.document));
    m_levelPublication->GetTOC()->GetEntryText(static_cast<uint32_t>(entry.entry), m_levelPosition,
                                               title);
    return true;
  }
  const int32_t id = RowItem(row);
  if (KindOf(id) != kOccurrenceDocumentRow) return false;
  const ure::ILibraryView::CItem item = Item(id);
  title = item.GetTitle();
  ure::CDocumentTextReference own;
  if (!item.IsAvailable() || !item.GetDocumentReference(own)) return false;
  const sgutil::TMngPointer<ure::IPublication> publication = FetchPublication(own.GetPublication());
  if (publication == nullptr) return false;
  const ure::CDocumentTextReference made = MakeReference(own.GetPublication(), own.GetDocument());
  // Document, publication and text range come from the view's own reference; only the collection
  // is taken from the one made by the provider.
  reference =
      ure::CDocumentTextReference(own.GetDocument(), own.GetPublication(), made.GetCollection(),
                                  own.GetTextStart(), own.GetTextLength());
  properties = publication->GetDocumentProperties(static_cast<uint32_t>(own.GetDocument()));
  return true;
}

bool CLibraryViewOccurrenceSupplier::GetRowDocumentReference(
    int32_t row, ure::CDocumentTextReference& reference) {
  CheckRow(row);
  if (m_publicationLevel) {
    reference = MakeReference(Item(m_current).GetPublicationIndex(),
                              m_levelRows.at(static_cast<size_t>(row)).document);
    return true;
  }
  const int32_t id = RowItem(row);
  // KindOf has to run first, since it may be what fills the reference tested after it.
  if (KindOf(id) != kOccurrenceDocumentRow || Record(id).reference.GetDocument() == -1) {
    return false;
  }
  reference = Record(id).reference;
  return true;
}

// At a publication level the mark belongs to the document, without its text range, and elsewhere
// to the item's record; either way it outlasts leaving the level. Removing a mark does not change
// which row counts as the last marked one.
void CLibraryViewOccurrenceSupplier::SetRowMarked(int32_t row, bool marked) {
  CheckRow(row);
  if (m_publicationLevel) {
    ure::CDocumentTextReference reference;
    GetRowDocumentReference(row, reference);
    const ure::CDocumentReference key(reference.GetDocument(), reference.GetPublication(),
                                      reference.GetCollection());
    if (marked) {
      m_markedDocuments.insert(key);
    } else {
      m_markedDocuments.erase(key);
    }
  } else {
    Record(RowItem(row)).marked = marked;
  }
  if (marked) {
    m_lastMarkedItem = m_current;
    m_lastMarkedRow = row;
  }
}

bool CLibraryViewOccurrenceSupplier::IsRowMarked(int32_t row) {
  CheckRow(row);
  if (!m_publicationLevel) return Record(RowItem(row)).marked;
  ure::CDocumentTextReference reference;
  GetRowDocumentReference(row, reference);
  return m_markedDocuments.count(ure::CDocumentReference(
             reference.GetDocument(), reference.GetPublication(), reference.GetCollection())) != 0;
}

bool CLibraryViewOccurrenceSupplier::GetLastMarkedRow(int32_t& item, int32_t& row) {
  if (m_lastMarkedRow == -1) return false;
  item = m_lastMarkedItem;
  row = m_lastMarkedRow;
  return true;
}

bool CLibraryViewOccurrenceSupplier::FindDocumentRow(const ure::CDocumentReference& document,
                                                     int32_t& row) {
  EnsureRows();
  if (m_publicationLevel) {
    // The publication is empty when it could not be fetched, and must not be dereferenced below.
    if (m_levelPublication == nullptr ||
        document.GetPublication() != Item(m_current).GetPublicationIndex()) {
      return false;
    }
    return PublicationRowOf(m_levelRows, m_levelWhole, *m_levelPublication, m_levelPosition,
                            document.GetDocument(), row);
  }
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const int32_t id = m_rows[r];
    if (KindOf(id) != kOccurrenceDocumentRow) continue;
    if (static_cast<const ure::CDocumentReference&>(Record(id).reference) == document) {
      row = static_cast<int32_t>(r);
      return true;
    }
  }
  return false;
}

// Starts at the first item that is the publication or one of its documents and goes on through the
// siblings after it. For a document item the answer is its parent and its row there; for a
// publication item it is that item and the row inside it. The current level stays as it is.
bool CLibraryViewOccurrenceSupplier::LocateDocument(const ure::CDocumentReference& document,
                                                    int32_t& item, int32_t& row) {
  uint32_t card = 0;
  if (document.GetPublication() < 0 ||
      !m_library->GetCardCatalog()->FindCard(static_cast<uint32_t>(document.GetPublication()),
                                             card)) {
    return false;
  }
  int32_t id = -1;
  if (!m_view->FindPublicationItem(static_cast<int32_t>(card), id, true)) return false;
  for (bool more = true; more; more = m_view->GetNextSibling(id, id)) {
    if (!HasHits(id)) continue;
    const int32_t kind = KindOf(id);
    if (kind == kOccurrenceDocumentRow) {
      if (static_cast<const ure::CDocumentReference&>(Record(id).reference) == document) {
        int32_t parent = -1;
        if (!m_view->GetParent(id, parent)) parent = -1;
        item = parent;
        row = GetItemRow(id);
        return true;
      }
      continue;
    }
    const ure::ILibraryView::CItem candidate = Item(id);
    if (kind != kOccurrencePublicationRow ||
        candidate.GetPublicationIndex() != static_cast<int32_t>(card)) {
      continue;
    }
    // The candidate's rows go into local variables, because m_levelRows belongs to the current
    // level.
    sgutil::TMngPointer<ure::IPublication> publication;
    std::vector<SPublicationRow> rows;
    bool whole = true;
    if (!PublicationRows(candidate, publication, rows, whole)) continue;
    if (PublicationRowOf(rows, whole, *publication, PositionOf(candidate), document.GetDocument(),
                         row)) {
      item = id;
      return true;
    }
  }
  return false;
}

// The walk changes the current item as it goes, so even when the answer is false the supplier may
// stand on another level than before.
bool CLibraryViewOccurrenceSupplier::GoToNextDocumentRow(int32_t& row) {
  return MoveToNextDocumentRow(*this, row);
}

bool CLibraryViewOccurrenceSupplier::GoToPreviousDocumentRow(int32_t& row) {
  return MoveToPreviousDocumentRow(*this, row);
}

bool CLibraryViewOccurrenceSupplier::RunRestrictedSearch(
    sgutil::TMngPointer<ure::ISearchStrategy> strategy, int32_t scope,
    sgutil::TMngPointer<ure::IQueryCondition> query,
    sgutil::TMngPointer<ure::ISearchCancelledCallback> callback,
    sgutil::TMngPointer<ure::IDataFilter> restriction) {
  // Stored before the search, which picks it up in Evaluate. An empty restriction lifts an earlier
  // one.
  m_restriction = std::move(restriction);
  return RunSearch(std::move(strategy), scope, std::move(query), std::move(callback));
}

bool CLibraryViewOccurrenceSupplier::RunSearch(
    sgutil::TMngPointer<ure::ISearchStrategy> strategy, int32_t scope,
    sgutil::TMngPointer<ure::IQueryCondition> query,
    sgutil::TMngPointer<ure::ISearchCancelledCallback> callback) {
  m_strategy = std::move(strategy);
  m_callback = std::move(callback);
  m_total = 0;
  // The cached hits and text ranges belong to the previous query and would otherwise be answered
  // for the new one. The top level follows because the current item may have no hits in the new
  // search.
  Reset();
  GoToTopLevel();
  // Emptied before anything can fail: after a failed search the counting methods find no
  // publication here and answer 0 without evaluating.
  m_libraryHits.clear();
  // The counts of an earlier search are void: a cancelled or failed search
  // leaves every item without hits.
  for (SRecord& record : m_records) {
    record.countKnown = false;
    record.count = 0;
  }
  // The evaluations for single publications and documents leave their numbers in the shared
  // settings, so both are put back for the whole library.
  m_settings.publication = -1;
  m_settings.document = -1;
  m_settings.condition = std::move(query);
  m_settings.scope = scope;
  m_settings.resultKind = kLibraryResult;
  m_settings.option = 1;
  m_settings.limit = 0xFFFF;
  sgutil::TMngPointer<ure::IResultSet> result;
  if (!Evaluate(result, m_callback.Get())) return false;
  // A cancelled search may still have produced a result; leaving here keeps m_libraryHits empty,
  // so none of it is shown.
  if (m_callback != nullptr && m_callback->IsCancelled()) return false;
  // One pass over the library result; the items then look their
  // publication up instead of reading the result again.
  m_libraryHits.reserve(result->GetRowCount());
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    int32_t publication = 0;
    int32_t count = 0;
    result->GetField(0, publication);
    result->GetField(1, count);
    // emplace keeps the first count if a publication comes up twice.
    m_libraryHits.emplace(publication, OccurrenceCountOf(count));
  }
  // Counting the top-level items fills the records of all items below them. The total is a sum
  // over the view and not over the library result, so a publication that the view does not contain
  // adds nothing, and one that it contains twice adds its hits twice.
  int64_t total = 0;
  int32_t child = -1;
  for (bool more = m_view->GetFirstChild(-1, child); more;
       more = m_view->GetNextSibling(child, child)) {
    total += CountOf(child, true);
  }
  m_total = OccurrenceSum(total);
  m_rowsValid = false;
  return m_total != 0;
}

// Each division by 10 that leaves something adds a digit: 1234 leaves 123, 12 and 1, which gives
// width 4. A total of 0 gives width 1 and the answer false.
bool CLibraryViewOccurrenceSupplier::GetTotalCountWidth(int32_t& width) {
  width = 1;
  for (int32_t rest = m_total / 10; rest != 0; rest /= 10) ++width;
  return m_total != 0;
}

bool CLibraryViewOccurrenceSupplier::GetRowOccurrenceCount(int32_t row, int32_t& count) {
  CheckRow(row);
  count = m_publicationLevel ? m_levelRows.at(static_cast<size_t>(row)).count
                             : CountOf(RowItem(row), false);
  return count != 0;
}

// Reads the text ranges of one row's document and keeps them under the pair of current item and
// row, so that asking for hits 0, 1, 2 in turn evaluates once.
bool CLibraryViewOccurrenceSupplier::GetOccurrence(int32_t row, int32_t hit, int32_t& start,
                                                   int32_t& end) {
  CheckRow(row);
  if (m_positionKey != std::make_pair(m_current, row)) {
    // Set before the evaluation, so that a row without a document, or a failed evaluation, answers
    // false for its other hits without trying again.
    m_positionKey = {m_current, row};
    m_positions.clear();
    int32_t publication = -1;
    int32_t document = -1;
    if (m_publicationLevel) {
      publication = Item(m_current).GetPublicationIndex();
      document = m_levelRows.at(static_cast<size_t>(row)).document;
    } else {
      const int32_t id = RowItem(row);
      if (KindOf(id) == kOccurrenceDocumentRow && Record(id).reference.GetDocument() != -1) {
        publication = Record(id).reference.GetPublication();
        document = Record(id).reference.GetDocument();
      }
    }
    // Section and publication rows have no document and keep an empty list, so every hit number
    // answers false.
    if (document != -1) {
      m_settings.resultKind = kPositionResult;
      m_settings.publication = publication;
      m_settings.document = document;
      sgutil::TMngPointer<ure::IResultSet> result;
      if (Evaluate(result, nullptr)) {
        // The text ranges come as a start and a length, answered here as
        // the range's start and end.
        for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
          int32_t first = 0;
          int32_t length = 0;
          result->GetField(2, first);
          result->GetField(3, length);
          // Start 10 and length 5 give end 15; a negative length counts as 0. The sum is made in
          // 64 bits, so that a start of 2147483640 with length 100 stops at 2147483647 instead of
          // overflowing.
          const int64_t last =
              std::clamp<int64_t>(int64_t{first} + std::max(0, length), INT32_MIN, INT32_MAX);
          m_positions.emplace_back(first, static_cast<int32_t>(last));
        }
      }
    }
  }
  if (hit < 0 || static_cast<size_t>(hit) >= m_positions.size()) return false;
  start = m_positions[static_cast<size_t>(hit)].first;
  end = m_positions[static_cast<size_t>(hit)].second;
  return true;
}

}  // namespace ureapputil
