/*
 * Presents a library view and a set of publication lists as one tree: the lists appear as folders
 * after the library's root rows, their entries below them and the documents below those. The
 * cursor is either in the inner supplier, with m_current at 0, or on a folder or entry whose id
 * m_current holds. Each call first works out that place, then forwards to the inner supplier or
 * answers from the lists. While the cursor is in a list, the inner supplier waits at its root,
 * since folder rows are counted from there. Ids above the inner supplier's last one belong to the
 * lists.
 */
#include "app/navigation/collectionsviewsupplier.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace {

// The most items looked for after the last one reached by entering rows.
constexpr int32_t kProbeLimit = 1 << 16;

}  // namespace

CCollectionsViewSupplier::CCollectionsViewSupplier(
    sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> inner,
    std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> lists,
    std::shared_ptr<ureapputil::ILocationSupplier> locations, TitleConversion toStoredText)
    : m_inner(std::move(inner)),
      m_lists(std::move(lists)),
      m_toStoredText(std::move(toStoredText)),
      m_locations(std::move(locations)) {
  // The member is tested because the parameter has already been moved from.
  if (m_inner == nullptr) throw std::invalid_argument("collections view without a library view");
  if (!m_lists.empty()) {
    // The last item in tree order: entering the last row as long as that
    // succeeds. The inner ids are all at most it.
    const int32_t remembered = m_inner->GetCurrentItemId();
    // The walk and the probing below move the inner supplier's own cursor, which is why its item
    // is remembered before and set again afterwards. Without lists none of this runs and the
    // cursor stays untouched.
    m_inner->GoToTopLevel();
    int32_t last = 0;
    for (;;) {
      const int32_t rows = m_inner->GetRowCount();
      // The order matters: a level without rows has no last row to ask about, and OpenRow is what
      // takes the walk one level down.
      if (rows <= 0 || !m_inner->CanOpenRow(rows - 1) || !m_inner->OpenRow(rows - 1)) break;
      last = std::max(last, m_inner->GetCurrentItemId());
    }
    // A last row that cannot be entered (a publication whose file is
    // missing) still has an id: the items after the walk's end are taken
    // as long as the view gives them, so that no folder shares an id with
    // an item of the view.
    for (int32_t probe = 0;
         probe < kProbeLimit && last < INT32_MAX && m_inner->SetCurrentItem(last + 1); ++probe) {
      ++last;
    }
    m_lastInnerId = last;
    m_inner->SetCurrentItem(remembered);
  }
  // Ids are handed out in blocks, a folder followed by its entries. With 40 as the last inner id
  // and lists of 3 and 2 entries, the folders get 41 and 45, the entries 42 to 44 and 46 to 47.
  int32_t next = m_lastInnerId + 1;
  for (const auto& list : m_lists) {
    if (list == nullptr) throw std::invalid_argument("empty publication list");
    const uint32_t count = list->GetEntryCount();
    m_folderIds.push_back(next);
    m_entryCounts.push_back(count);
    ure::CDocumentReference probe;
    // The list's collection number is read from a reference made for its first entry and document.
    // It later tells which list a publication or document belongs to.
    m_collections.push_back(list->MakeDocumentReference(probe, 0, 0).GetCollection());
    next += 1 + static_cast<int32_t>(count);
  }
}

CCollectionsViewSupplier::~CCollectionsViewSupplier() = default;

// --- Places ---

bool CCollectionsViewSupplier::Locate(int32_t id, SPlace& place) const {
  // Finds the folder or entry that an id stands for, and returns false for an inner id or one past
  // the lists.
  if (m_lists.empty() || id <= m_lastInnerId) return false;
  // Going backwards, the first folder whose id is not above the searched one owns the block. With
  // folders 41 and 45 and 3 entries in the first, id 44 skips 45 and has offset 3 from 41, which
  // is entry 2.
  for (size_t k = m_folderIds.size(); k-- > 0;) {
    if (id < m_folderIds[k]) continue;
    // Taken in 64 bits so that the subtraction and the comparison with the unsigned entry count
    // cannot wrap.
    const int64_t offset = int64_t{id} - m_folderIds[k];
    if (offset == 0) {
      place = {EArea::kFolder, k, 0};
      return true;
    }
    if (offset - 1 >= m_entryCounts[k]) return false;
    place = {EArea::kEntry, k, static_cast<uint32_t>(offset - 1)};
    return true;
  }
  return false;
}

// The place is derived from m_current on each call, so a move has just that one number to change.
CCollectionsViewSupplier::SPlace CCollectionsViewSupplier::Current() const {
  SPlace place;
  if (m_current != 0 && Locate(m_current, place)) return place;
  return {};
}

bool CCollectionsViewSupplier::AtInnerRoot() {
  return Current().area == EArea::kInner && m_inner->IsAtTopLevel();
}

// Counts the level the inner supplier stands on, so the result is the number of root rows only
// while it is at its root. A negative count is taken as no rows.
int32_t CCollectionsViewSupplier::InnerRootRows() { return std::max(0, m_inner->GetRowCount()); }

ure::IPublicationCollection& CCollectionsViewSupplier::List(size_t list) const {
  return *m_lists.at(list);
}

int32_t CCollectionsViewSupplier::EntryId(size_t list, uint32_t entry) const {
  // The reverse of Locate for entries: the folder's id comes first, so entry 0 is one above it.
  return m_folderIds.at(list) + 1 + static_cast<int32_t>(entry);
}

// Gives null when the list reports the publication as not available; other exceptions pass on.
// Callers must test the result, and they treat null as a publication without documents to show.
sgutil::TMngPointer<ure::IPublication> CCollectionsViewSupplier::Publication(size_t list,
                                                                             uint32_t entry) const {
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    List(list).GetPublication(publication, entry);
  } catch (const ure::CPublicationNotAvailableException&) {
    publication.Reset();
  }
  return publication;
}

ure::CDocumentReference CCollectionsViewSupplier::EntryDocument(size_t list, uint32_t entry,
                                                                int32_t document) const {
  ure::CDocumentReference reference;
  return List(list).MakeDocumentReference(reference, entry, document);
}

int32_t CCollectionsViewSupplier::ListOfCollection(uint32_t collection) const {
  // Zero stands for no list here, so a reference without a collection is left to the inner
  // supplier.
  if (collection == 0) return -1;
  for (size_t k = 0; k < m_collections.size(); ++k) {
    if (m_collections[k] == collection) return static_cast<int32_t>(k);
  }
  return -1;
}

// Guards the indexing and the unsigned casts that follow it in the callers. The bound is that of
// the current level, so it has to be called before the cursor moves.
void CCollectionsViewSupplier::CheckRow(int32_t row) {
  if (row < 0 || row >= GetRowCount()) throw std::out_of_range("row outside the level");
}

// --- Moves ---

void CCollectionsViewSupplier::Reset() {
  // The marks of list documents are kept in this class and those of library documents by the inner
  // supplier, so both have to be reset.
  m_inner->Reset();
  m_current = 0;
  m_marked.clear();
  m_lastMarkedItem = -1;
  m_lastMarkedRow = -1;
}

int32_t CCollectionsViewSupplier::GetCurrentItemId() {
  return Current().area == EArea::kInner ? m_inner->GetCurrentItemId() : m_current;
}

bool CCollectionsViewSupplier::SetCurrentItem(int32_t id) {
  if (id != -1 && id > m_lastInnerId && !m_lists.empty()) {
    SPlace place;
    // An unknown id leaves the cursor where it was.
    if (!Locate(id, place)) return false;
    // Folder rows stand at the root: the inner supplier waits there.
    if (Current().area == EArea::kInner) m_inner->GoToTopLevel();
    // Set after the test above, which needs the old place: once m_current names a list item, the
    // inner supplier no longer counts as holding the cursor and would not be sent to its root.
    m_current = id;
    return true;
  }
  m_current = 0;
  return m_inner->SetCurrentItem(id);
}

void CCollectionsViewSupplier::GoUpOneLevel() {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      m_inner->GoUpOneLevel();
      break;
    case EArea::kFolder:
      // A folder's parent is the shared root, where the inner supplier takes the cursor over
      // again.
      GoToTopLevel();
      break;
    case EArea::kEntry:
      m_current = m_folderIds[place.list];
      break;
  }
}

void CCollectionsViewSupplier::GoToTopLevel() {
  m_inner->GoToTopLevel();
  m_current = 0;
}

// The collection number decides who answers: a list's publication becomes the current entry,
// anything else is tried in the inner supplier.
bool CCollectionsViewSupplier::SetCurrentPublication(
    const ure::CPublicationReference& publication) {
  const int32_t list = ListOfCollection(publication.GetCollection());
  if (list >= 0) {
    const auto k = static_cast<size_t>(list);
    const int32_t entry = publication.GetPublication();
    // The sign is tested before the cast, since a negative number would turn into a large unsigned
    // one.
    if (entry < 0 || static_cast<uint32_t>(entry) >= m_entryCounts[k]) return false;
    if (Current().area == EArea::kInner) m_inner->GoToTopLevel();
    m_current = EntryId(k, static_cast<uint32_t>(entry));
    return true;
  }
  if (!m_inner->SetCurrentPublication(publication)) return false;
  // Cleared after the inner supplier has succeeded, so that a failed search leaves the cursor in
  // its folder or entry.
  m_current = 0;
  return true;
}

bool CCollectionsViewSupplier::IsAtTopLevel() {
  return Current().area == EArea::kInner && m_inner->IsAtTopLevel();
}

int32_t CCollectionsViewSupplier::GetItemRow(int32_t id) {
  if (id <= m_lastInnerId || m_lists.empty()) return m_inner->GetItemRow(id);
  SPlace place;
  if (!Locate(id, place)) return -1;
  if (place.area == EArea::kFolder) {
    // Folders follow the inner root rows in list order: with 5 inner rows the second list's folder
    // is row 6.
    return InnerRootRows() + static_cast<int32_t>(place.list);
  }
  // A folder shows its entries in the list's order, so the entry's index is also its row.
  return static_cast<int32_t>(place.entry);
}

int32_t CCollectionsViewSupplier::GetCurrentItemRow() {
  if (Current().area == EArea::kInner) return m_inner->GetCurrentItemRow();
  return GetItemRow(m_current);
}

fenk::CFENKString CCollectionsViewSupplier::GetCurrentItemTitle() {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      return m_inner->GetCurrentItemTitle();
    case EArea::kFolder: {
      std::u16string title;
      List(place.list).GetTitle(title);
      // A list's own title is UTF-16 text and goes through the conversion if one was given. Entry
      // titles are already delivered as stored text and need none.
      return m_toStoredText ? m_toStoredText(title) : fenk::CFENKString(title);
    }
    case EArea::kEntry: {
      fenk::CFENKString title;
      List(place.list).GetEntryTitle(title, place.entry);
      return title;
    }
  }
  return {};
}

int32_t CCollectionsViewSupplier::GetRowCount() {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      if (m_inner->IsAtTopLevel()) return InnerRootRows() + static_cast<int32_t>(m_lists.size());
      return m_inner->GetRowCount();
    case EArea::kFolder:
      return static_cast<int32_t>(m_entryCounts[place.list]);
    case EArea::kEntry: {
      const auto publication = Publication(place.list, place.entry);
      // A publication that is not available counts as an empty level, which makes row checks in it
      // fail.
      return publication != nullptr ? static_cast<int32_t>(publication->GetDocumentCount()) : 0;
    }
  }
  return 0;
}

bool CCollectionsViewSupplier::CanOpenRow(int32_t row) {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner: {
      if (!m_inner->IsAtTopLevel()) return m_inner->CanOpenRow(row);
      const int32_t n = InnerRootRows();
      if (row < n) return m_inner->CanOpenRow(row);
      // Rows from n on are folders. The check throws for a row past the last folder, so the index
      // into the lists below stays in range.
      CheckRow(row);
      return m_entryCounts[static_cast<size_t>(row - n)] > 0;
    }
    case EArea::kFolder: {
      CheckRow(row);
      // The publication itself has to be fetched to answer this, as the list's entry data alone
      // does not tell whether it is available and has documents.
      const auto publication = Publication(place.list, static_cast<uint32_t>(row));
      return publication != nullptr && publication->GetDocumentCount() > 0;
    }
    case EArea::kEntry:
      return false;
  }
  return false;
}

bool CCollectionsViewSupplier::OpenRow(int32_t row) {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner: {
      if (!m_inner->IsAtTopLevel()) return m_inner->OpenRow(row);
      const int32_t n = InnerRootRows();
      if (row < n) return m_inner->OpenRow(row);
      CheckRow(row);
      m_current = m_folderIds[static_cast<size_t>(row - n)];
      return true;
    }
    case EArea::kFolder:
      CheckRow(row);
      // Entering does not fetch the publication. If it turns out to be unavailable, the level
      // simply has no rows.
      m_current = EntryId(place.list, static_cast<uint32_t>(row));
      return true;
    case EArea::kEntry:
      return false;
  }
  return false;
}

std::vector<int32_t> CCollectionsViewSupplier::GetCurrentPath() {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      return m_inner->GetCurrentPath();
    case EArea::kFolder:
      // Paths start with -1 for the root. For entry 47 in folder 45 the result is -1, 45, 47.
      return {-1, m_folderIds[place.list]};
    case EArea::kEntry:
      return {-1, m_folderIds[place.list], m_current};
  }
  return {};
}

bool CCollectionsViewSupplier::IsPublicationLevel() {
  const SPlace place = Current();
  if (place.area == EArea::kInner) return m_inner->IsPublicationLevel();
  return place.area == EArea::kEntry;
}

// --- Rows ---

int32_t CCollectionsViewSupplier::GetRowKind(int32_t row) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) {
    if (m_inner->IsAtTopLevel() && row >= InnerRootRows()) {
      CheckRow(row);
      // The kinds follow the depth in the tree: 0 for a section row such as a folder, 1 for a
      // publication, 2 for a document.
      return 0;
    }
    return m_inner->GetRowKind(row);
  }
  CheckRow(row);
  return place.area == EArea::kFolder ? 1 : 2;
}

bool CCollectionsViewSupplier::HasRowsOfKind(int32_t kind) {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      // The folders are section rows at the root.
      if (kind == 0 && m_inner->IsAtTopLevel() && !m_lists.empty()) return true;
      return m_inner->HasRowsOfKind(kind);
    case EArea::kFolder:
      return kind == 1;
    case EArea::kEntry:
      return kind == 2;
  }
  return false;
}

fenk::CFENKString CCollectionsViewSupplier::GetGroupName(int32_t index) {
  return m_inner->GetGroupName(index);
}

fenk::CFENKString CCollectionsViewSupplier::GetRowGroupName(int32_t row) {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      if (m_inner->IsAtTopLevel() && row >= InnerRootRows()) {
        CheckRow(row);
        return {};
      }
      return m_inner->GetRowGroupName(row);
    case EArea::kFolder: {
      CheckRow(row);
      fenk::CFENKString category;
      // Entries are grouped by the category their list gives them; folder and document rows have
      // no group.
      List(place.list).GetEntryCategory(category, static_cast<uint32_t>(row));
      return category;
    }
    case EArea::kEntry:
      CheckRow(row);
      return {};
  }
  return {};
}

bool CCollectionsViewSupplier::GetYearWidth(int32_t& width) {
  const SPlace place = Current();
  width = 0;
  switch (place.area) {
    case EArea::kInner:
      return m_inner->GetYearWidth(width);
    case EArea::kFolder:
      for (uint32_t entry = 0; entry < m_entryCounts[place.list]; ++entry) {
        // One entry with a year other than 0 is enough to need the column, so the search stops
        // there.
        if (List(place.list).GetEntryYear(entry) != 0) {
          width = 4;
          return true;
        }
      }
      return false;
    case EArea::kEntry:
      return false;
  }
  return false;
}

bool CCollectionsViewSupplier::GetLocation(int32_t& width, int32_t firstRow, int32_t lastRow) {
  const SPlace place = Current();
  width = 0;
  switch (place.area) {
    case EArea::kInner: {
      // The folder rows have no location: only the inner rows are asked.
      const int32_t count = m_inner->GetRowCount();
      if (firstRow < 0 || firstRow >= count) return false;
      // The range may run on into the folder rows and is cut to the inner ones: with 5 inner rows,
      // a request for 3 to 6 is passed on as 3 to 4.
      lastRow = std::min(lastRow, count - 1);
      if (firstRow >= lastRow) return false;
      return m_inner->GetLocation(width, firstRow, lastRow);
    }
    case EArea::kFolder:
      return false;
    case EArea::kEntry: {
      if (m_locations == nullptr) return false;
      const auto publication = Publication(place.list, place.entry);
      if (publication == nullptr) return false;
      // The width is taken for the whole publication, so the requested rows play no part here.
      width = static_cast<int32_t>(m_locations->GetPublicationLocationWidth(*publication));
      return width != 0;
    }
  }
  return false;
}

bool CCollectionsViewSupplier::GetSectionRowTitle(int32_t row, fenk::CFENKString& title) {
  const SPlace place = Current();
  if (place.area != EArea::kInner) return false;
  if (!m_inner->IsAtTopLevel()) return m_inner->GetSectionRowTitle(row, title);
  const int32_t n = InnerRootRows();
  if (row < n) return m_inner->GetSectionRowTitle(row, title);
  // Unlike the calls that use CheckRow, a row past the last folder gives false here and does not
  // throw.
  if (row >= n + static_cast<int32_t>(m_lists.size())) return false;
  std::u16string text;
  List(static_cast<size_t>(row - n)).GetTitle(text);
  title = m_toStoredText ? m_toStoredText(text) : fenk::CFENKString(text);
  return true;
}

bool CCollectionsViewSupplier::GetPublicationRowInfo(int32_t row,
                                                     ure::CPublicationReference& publication,
                                                     int32_t& year, fenk::CFENKString& title) {
  const SPlace place = Current();
  switch (place.area) {
    case EArea::kInner:
      return m_inner->GetPublicationRowInfo(row, publication, year, title);
    case EArea::kFolder: {
      CheckRow(row);
      const auto entry = static_cast<uint32_t>(row);
      // The row serves as the publication number within the list's collection.
      // SetCurrentPublication takes the same pair apart again, so a reference obtained here leads
      // back to this entry.
      publication = ure::CPublicationReference(row, m_collections[place.list]);
      year = List(place.list).GetEntryYear(entry);
      List(place.list).GetEntryShortTitle(title, entry);
      return true;
    }
    case EArea::kEntry:
      return false;
  }
  return false;
}

bool CCollectionsViewSupplier::GetDocumentRowInfo(int32_t row,
                                                  ure::CDocumentTextReference& reference,
                                                  ure::CResearchDocumentProperties& properties,
                                                  fenk::CFENKString& location,
                                                  fenk::CFENKString& title) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) {
    return m_inner->GetDocumentRowInfo(row, reference, properties, location, title);
  }
  if (place.area != EArea::kEntry) return false;
  const auto publication = Publication(place.list, place.entry);
  // An unavailable publication and a row outside its documents are reported as false, before any
  // of the output values is changed.
  if (publication == nullptr || row < 0 ||
      static_cast<uint32_t>(row) >= publication->GetDocumentCount()) {
    return false;
  }
  const auto document = static_cast<uint32_t>(row);
  // The list opens and steps through its documents by this reference, and
  // opens some classes directly: both are filled as for the library's rows.
  reference = ure::CDocumentTextReference(EntryDocument(place.list, place.entry, row), -1, -1);
  properties = publication->GetDocumentProperties(document);
  location = m_locations != nullptr ? m_locations->GetLocationText(*publication, document)
                                    : fenk::CFENKString();
  publication->GetDocumentTitle(document, title);
  return true;
}

bool CCollectionsViewSupplier::GetRowDocumentReference(int32_t row,
                                                       ure::CDocumentTextReference& reference) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) return m_inner->GetRowDocumentReference(row, reference);
  // The row count is 0 for an unavailable publication, so this test covers that case as well.
  if (place.area != EArea::kEntry || row < 0 || row >= GetRowCount()) return false;
  reference = ure::CDocumentTextReference(EntryDocument(place.list, place.entry, row), -1, -1);
  return true;
}

void CCollectionsViewSupplier::SetRowMarked(int32_t row, bool marked) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) {
    // Folder rows cannot be marked, and the inner supplier must not be asked about rows it does
    // not have.
    if (m_inner->IsAtTopLevel() && row >= InnerRootRows()) return;
    m_inner->SetRowMarked(row, marked);
    return;
  }
  if (place.area != EArea::kEntry) return;
  // The key is made of collection, entry and document numbers, so a mark stays with its document
  // while the cursor moves elsewhere and back. IsRowMarked has to build the same key.
  const auto key =
      std::make_tuple(m_collections[place.list], static_cast<int32_t>(place.entry), row);
  if (marked) {
    m_marked.insert(key);
    // The entry's id is stored with the row, because a row number means nothing without the level
    // it belongs to.
    m_lastMarkedItem = m_current;
    m_lastMarkedRow = row;
  } else {
    m_marked.erase(key);
  }
}

bool CCollectionsViewSupplier::IsRowMarked(int32_t row) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) {
    if (m_inner->IsAtTopLevel() && row >= InnerRootRows()) return false;
    return m_inner->IsRowMarked(row);
  }
  if (place.area != EArea::kEntry) return false;
  return m_marked.contains(
      std::make_tuple(m_collections[place.list], static_cast<int32_t>(place.entry), row));
}

bool CCollectionsViewSupplier::GetLastMarkedRow(int32_t& item, int32_t& row) {
  // Each side remembers its own last mark, and the cursor's place decides which one is reported.
  if (Current().area == EArea::kInner) return m_inner->GetLastMarkedRow(item, row);
  if (m_lastMarkedRow == -1) return false;
  item = m_lastMarkedItem;
  row = m_lastMarkedRow;
  return true;
}

bool CCollectionsViewSupplier::FindDocumentRow(const ure::CDocumentReference& document,
                                               int32_t& row) {
  const SPlace place = Current();
  if (place.area == EArea::kInner) {
    // A document of a list is not the library view's, whatever its numbers.
    if (ListOfCollection(document.GetCollection()) >= 0) return false;
    return m_inner->FindDocumentRow(document, row);
  }
  if (place.area != EArea::kEntry) return false;
  const uint32_t collection = document.GetCollection();
  // A document without a collection number is accepted as one of the current list; a different
  // number rules it out.
  if (collection != 0 && collection != m_collections[place.list]) return false;
  if (document.GetPublication() != static_cast<int32_t>(place.entry)) return false;
  const auto publication = Publication(place.list, place.entry);
  if (publication == nullptr || document.GetDocument() < 0 ||
      static_cast<uint32_t>(document.GetDocument()) >= publication->GetDocumentCount()) {
    return false;
  }
  row = document.GetDocument();
  return true;
}

// Works out where a document stands without moving the cursor. The caller gets the item to enter
// and the row in it: with the ids above, document 3 in entry 1 of the second list gives item 47
// and row 3.
bool CCollectionsViewSupplier::LocateDocument(const ure::CDocumentReference& document,
                                              int32_t& item, int32_t& row) {
  const int32_t list = ListOfCollection(document.GetCollection());
  // The library view finds its documents wherever the cursor stands, also
  // while it is in a list's folder or entry.
  if (list < 0) return m_inner->LocateDocument(document, item, row);
  const auto k = static_cast<size_t>(list);
  const int32_t entry = document.GetPublication();
  if (entry < 0 || static_cast<uint32_t>(entry) >= m_entryCounts[k]) return false;
  const auto publication = Publication(k, static_cast<uint32_t>(entry));
  if (publication == nullptr || document.GetDocument() < 0 ||
      static_cast<uint32_t>(document.GetDocument()) >= publication->GetDocumentCount()) {
    return false;
  }
  item = EntryId(k, static_cast<uint32_t>(entry));
  row = document.GetDocument();
  return true;
}

bool CCollectionsViewSupplier::GoToNextDocumentRow(int32_t& row) {
  // Stepping from row to row exists for the inner supplier alone. In a folder or entry the answer
  // is false and the row is left unchanged.
  if (Current().area != EArea::kInner) return false;
  return m_inner->GoToNextDocumentRow(row);
}

bool CCollectionsViewSupplier::GoToPreviousDocumentRow(int32_t& row) {
  if (Current().area != EArea::kInner) return false;
  return m_inner->GoToPreviousDocumentRow(row);
}
