/*
 * Presents one library view as a flat table of rows for whichever item is current, with -1
 * standing for the top level. Each change of level goes through SetCurrent, which only drops the
 * cached rows; the next row query rebuilds them through EnsureRows. At an ordinary level a row is
 * a child item id, while inside a publication it is an entry number of the table of contents, so
 * the row methods branch on m_publicationLevel after CheckRow has refreshed it. Per-item answers
 * are cached in m_records, whose document references are filled by KindOf and must not be read
 * before it.
 */
#include "ureapputil/views/libraryviewsupplier.h"

#include <stdexcept>

#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/ureexceptions.h"
#include "ureapputil/collections/publicationcollectionobjectsprovider.h"
#include "ureapputil/views/documentrowmoves.h"
#include "ureapputil/views/locationsupplier.h"
#include "ureapputil/views/viewgroupnames.h"

namespace ureapputil {

namespace {

// These numbers leave the class through GetRowKind and come back in through HasRowsOfKind, so
// callers depend on the values.
constexpr int32_t kSectionRow = 0;
constexpr int32_t kPublicationRow = 1;
constexpr int32_t kDocumentRow = 2;
constexpr int32_t kYearWidth = 4;

}  // namespace

CLibraryViewSupplier::CLibraryViewSupplier(
    sgutil::TMngPointer<ure::ILibrary> library, sgutil::TMngPointer<ure::ILibraryView> view,
    sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider)
    : CLibraryViewSupplier(library, view, provider, nullptr) {
  // The delegated constructor has already filled m_library here, so the location supplier can be
  // built from the member. Until this line m_locations is null.
  m_locations = std::make_unique<CLocationSupplier>(m_library.Get());
}

CLibraryViewSupplier::CLibraryViewSupplier(
    sgutil::TMngPointer<ure::ILibrary> library, sgutil::TMngPointer<ure::ILibraryView> view,
    sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider,
    std::unique_ptr<ILocationSupplier> locations)
    : m_library(std::move(library)),
      m_view(std::move(view)),
      m_provider(std::move(provider)),
      m_locations(std::move(locations)) {
  // The provider made here works on the library seen as a publication collection, which is why
  // m_library has to be set first.
  if (m_provider == nullptr) {
    m_provider = sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>(
        new CPublicationCollectionObjectsProvider(
            m_library.DynamicCast<ure::IPublicationCollection>()));
  }
  // One slot more than the view has items, because slot 0 belongs to id -1, the top level.
  m_records.resize(static_cast<size_t>(m_view->GetItemCount()) + 1);
  m_groupNames = MakeViewGroupNames(*m_library);
}

CLibraryViewSupplier::~CLibraryViewSupplier() = default;

ure::ILibraryView::CItem CLibraryViewSupplier::Item(int32_t id) {
  ure::ILibraryView::CItem item;
  m_view->GetItem(id, item);
  return item;
}

// The returned reference points into a vector that a later call may grow, so it must not be held
// across calls that can reach Record with another id. ContentKindOf and GroupOf look the record up
// again after their loops for this reason.
CLibraryViewSupplier::SRecord& CLibraryViewSupplier::Record(int32_t id) {
  // Id -1 is valid and gives slot 0; id 5 gives slot 6. Without this check id -2 would turn into a
  // huge unsigned slot number and reach the resize.
  if (id < -1) throw std::out_of_range("a library view item id below -1");
  const auto slot = static_cast<size_t>(id + 1);
  if (slot >= m_records.size()) m_records.resize(slot + 1);
  return m_records[slot];
}

// Reads the item once and remembers its kind. For a document it also stores the reference, which
// the marking and searching methods later read straight from the record. Reset does not clear
// this, so the answer lasts as long as the supplier.
int32_t CLibraryViewSupplier::KindOf(int32_t id) {
  SRecord& record = Record(id);
  if (!record.kindKnown) {
    const ure::ILibraryView::CItem item = Item(id);
    if (item.IsPublication()) {
      record.kind = kPublicationRow;
    } else if (item.IsDocument()) {
      record.kind = kDocumentRow;
      item.GetDocumentReference(record.reference);
    } else {
      record.kind = kSectionRow;
    }
    record.kindKnown = true;
  }
  return record.kind;
}

// Classifies what lies below an item. A non-zero kind given by the item itself wins; otherwise the
// direct children decide: 1 for mixed kinds, 2 for sections only, 3 for publications only, 4 for
// documents of one publication, 5 for documents of several, 6 for no children. A document itself
// counts as 6 and a publication as 4. Zero is not a result, so it can mean "not computed yet" in
// the record.
int32_t CLibraryViewSupplier::ContentKindOf(int32_t id) {
  SRecord& known = Record(id);
  if (known.contentKind != 0) return known.contentKind;
  const ure::ILibraryView::CItem item = Item(id);
  int32_t kind = item.GetKind();
  if (kind == 0 && item.IsDocument()) kind = 6;
  if (kind == 0 && item.IsPublication()) kind = 4;
  if (kind == 0) {
    int32_t child = -1;
    bool first = true;
    int32_t childKind = -1;
    int32_t publication = -1;
    bool several = false;
    bool differ = false;
    for (bool more = m_view->GetFirstChild(id, child); more;
         more = m_view->GetNextSibling(child, child)) {
      const int32_t next = KindOf(child);
      if (first) {
        childKind = next;
      } else if (next != childKind) {
        differ = true;
        // One differing child settles the result as mixed, so the remaining siblings need no look.
        break;
      }
      if (next == kDocumentRow) {
        const int32_t owner = Record(child).reference.GetPublication();
        // Each owner is compared with the one before it. Owners 3, 3, 7 set the flag at the third
        // child and give kind 5; owners 3, 3 give kind 4. The test for the first child keeps the
        // starting -1 from counting as an owner.
        if (!first && owner != publication) several = true;
        publication = owner;
      }
      first = false;
    }
    if (first) {
      kind = 6;
    } else if (differ) {
      kind = 1;
    } else if (childKind == kSectionRow) {
      kind = 2;
    } else if (childKind == kPublicationRow) {
      kind = 3;
    } else {
      kind = several ? 5 : 4;
    }
  }
  // Looked up afresh, since KindOf on the children may have grown m_records and moved the record.
  Record(id).contentKind = kind;
  return kind;
}

// Returns an index into m_groupNames. The item's icon text comes first, then the first category of
// a publication's card, then the fixed document group; a section takes the group its children
// agree on. Sections recurse, so the first call on a high item may walk the whole subtree below
// it, and later calls read the record.
int32_t CLibraryViewSupplier::GroupOf(int32_t id) {
  if (Record(id).groupKnown) return Record(id).group;
  const ure::ILibraryView::CItem item = Item(id);
  int32_t group = kDefaultCategoryGroup;
  const std::u16string second = item.GetIcon();
  if (!second.empty()) {
    // A text equal to the last name shares that entry. Any other is appended, which leaves the
    // indices already stored in records unchanged.
    if (m_groupNames.back() != second) m_groupNames.emplace_back(second);
    group = static_cast<int32_t>(m_groupNames.size()) - 1;
  } else if (item.IsPublication()) {
    const int32_t index = item.GetPublicationIndex();
    ure::ICardCatalog* catalog = m_library->GetCardCatalog();
    // The index is checked against the card count before GetCard. A publication that is not
    // available or has no card keeps the default category group.
    if (item.IsAvailable() && index >= 0 &&
        static_cast<uint32_t>(index) < catalog->GetCardCount()) {
      const std::vector<fenk::CFENKString> categories =
          catalog->GetCard(static_cast<uint32_t>(index))->GetCategories();
      if (!categories.empty()) {
        // Only the first category is looked up, and the search starts at the mixed group, so names
        // before it cannot match. A category without a matching name leaves the default in place.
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
    int32_t child = -1;
    int32_t found = -1;
    for (bool more = m_view->GetFirstChild(id, child); more;
         more = m_view->GetNextSibling(child, child)) {
      const int32_t childGroup = GroupOf(child);
      // Children in the document group or a lower one have no say, so a section holding only
      // documents ends with the default category group.
      if (childGroup <= kDocumentGroup) continue;
      if (found == -1) {
        found = childGroup;
      } else if (childGroup != found) {
        // Two different groups among the children make the section mixed, and no later child can
        // change that.
        found = kMixedCategoriesGroup;
        break;
      }
    }
    group = found == -1 ? kDefaultCategoryGroup : found;
  }
  SRecord& record = Record(id);
  record.groupKnown = true;
  record.group = group;
  return group;
}

ure::IPublicationTOC::CPosition CLibraryViewSupplier::PositionOf(
    const ure::ILibraryView::CItem& item) {
  ure::IPublicationTOC::CPosition position;
  position.first = item.GetTOCGroup();
  position.second = item.GetTOCOrder();
  position.third = item.GetTOCSection();
  return position;
}

// Gives an empty pointer for a negative index or a publication that is not available, so callers
// test for null. Other exceptions from the provider pass through.
sgutil::TMngPointer<ure::IPublication> CLibraryViewSupplier::FetchPublication(int32_t index) {
  sgutil::TMngPointer<ure::IPublication> publication;
  if (index < 0) return publication;
  try {
    m_provider->GetPublication(publication, static_cast<uint32_t>(index));
  } catch (const ure::CPublicationNotAvailableException&) {
    return sgutil::TMngPointer<ure::IPublication>();
  }
  return publication;
}

ure::CDocumentTextReference CLibraryViewSupplier::MakeReference(int32_t publication,
                                                                int32_t document) {
  ure::CDocumentReference reference;
  m_provider->MakeDocumentReference(reference, static_cast<uint32_t>(publication), document);
  // The reference is made with -1 as both text start and text length, as it names a document and
  // not a passage in it.
  return ure::CDocumentTextReference(reference, -1, -1);
}

// Does not check the id and reads nothing from the view. Marks are left alone, so they survive
// moving between levels.
void CLibraryViewSupplier::SetCurrent(int32_t id) {
  m_current = id;
  m_rowsValid = false;
}

// Fills either m_rows or the publication fields, after clearing what the previous level left.
// m_publicationLevel is current only after this has run, so methods must call it, or CheckRow,
// before they read the flag.
void CLibraryViewSupplier::EnsureRows() {
  if (m_rowsValid) return;
  m_rows.clear();
  m_levelPublication = sgutil::TMngPointer<ure::IPublication>();
  m_levelCount = 0;
  const ure::ILibraryView::CItem item = Item(m_current);
  // The top level is ruled out explicitly, so it is handled as an ordinary level whatever its item
  // reports.
  m_publicationLevel = m_current != -1 && item.IsPublication();
  if (m_publicationLevel) {
    m_levelPublication = FetchPublication(item.GetPublicationIndex());
    m_levelPosition = PositionOf(item);
    // A publication that cannot be provided leaves the count at 0. Such a level has no rows, and
    // CheckRow then rejects each row number.
    if (m_levelPublication != nullptr) {
      m_levelCount =
          static_cast<int32_t>(m_levelPublication->GetTOC()->GetEntryCount(m_levelPosition));
    }
  } else {
    m_rows.reserve(100);
    int32_t child = -1;
    for (bool more = m_view->GetFirstChild(m_current, child); more;
         more = m_view->GetNextSibling(child, child)) {
      m_rows.push_back(child);
    }
    m_levelCount = static_cast<int32_t>(m_rows.size());
  }
  // Set last, so that an exception above leaves the rows invalid and the next call starts over.
  m_rowsValid = true;
}

void CLibraryViewSupplier::CheckRow(int32_t row) {
  EnsureRows();
  if (row < 0 || row >= m_levelCount) throw std::out_of_range("a row past the current level");
}

int32_t CLibraryViewSupplier::RowItem(int32_t row) {
  CheckRow(row);
  // At a publication level m_rows is empty and at() throws, so callers deal with that level before
  // asking for an item.
  return m_rows.at(static_cast<size_t>(row));
}

bool CLibraryViewSupplier::RowDocument(int32_t row, uint32_t& document) {
  CheckRow(row);
  std::vector<uint32_t> documents;
  // Needs a publication level. A missing publication means a count of 0, so CheckRow has thrown
  // before the pointer is used. An entry may lead to several documents, and the first one stands
  // for the row.
  m_levelPublication->GetTOC()->GetEntryDocuments(static_cast<uint32_t>(row), m_levelPosition,
                                                  documents);
  if (documents.empty()) return false;
  document = documents.front();
  return true;
}

// Clears the marks and has the rows read again on next use. The current item and the cached kinds,
// content kinds and groups stay.
void CLibraryViewSupplier::Reset() {
  for (SRecord& record : m_records) record.marked = false;
  m_markedDocuments.clear();
  m_lastMarkedItem = -1;
  m_lastMarkedRow = -1;
  m_rowsValid = false;
}

bool CLibraryViewSupplier::SetCurrentItem(int32_t id) {
  // Returning early keeps the rows already read for this level.
  if (id == m_current) return true;
  try {
    // Called only to see whether the view throws for this id; the item itself is dropped.
    Item(id);
  } catch (...) {
    // An id the view does not know leaves the level as it is.
    return false;
  }
  SetCurrent(id);
  return true;
}

void CLibraryViewSupplier::GoUpOneLevel() {
  if (m_current == -1) return;
  int32_t parent = -1;
  // An item without a parent leads to the top level.
  if (!m_view->GetParent(m_current, parent)) parent = -1;
  SetCurrent(parent);
}

void CLibraryViewSupplier::GoToTopLevel() {
  if (m_current != -1) SetCurrent(-1);
}

bool CLibraryViewSupplier::SetCurrentPublication(const ure::CPublicationReference& publication) {
  const int32_t index = publication.GetPublication();
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  uint32_t card = 0;
  if (index < 0 || !catalog->FindCard(static_cast<uint32_t>(index), card)) return false;
  const ure::ILibraryView::CItem current = Item(m_current);
  // If the current item already shows this publication, it stays current, even when the search
  // below would find another item of the same publication.
  if (m_current != -1 && current.IsPublication() &&
      current.GetPublicationIndex() == static_cast<int32_t>(card)) {
    return true;
  }
  int32_t id = -1;
  if (!m_view->FindPublicationItem(static_cast<int32_t>(card), id, false)) return false;
  SetCurrent(id);
  KindOf(id);
  return true;
}

int32_t CLibraryViewSupplier::GetItemRow(int32_t id) { return m_view->GetChildIndex(id); }

fenk::CFENKString CLibraryViewSupplier::GetCurrentItemTitle() { return Item(m_current).GetTitle(); }

int32_t CLibraryViewSupplier::GetRowCount() {
  EnsureRows();
  return m_levelCount;
}

bool CLibraryViewSupplier::IsPublicationLevel() {
  EnsureRows();
  return m_publicationLevel;
}

// A publication row must be available and must really be provided, so this call may open it. A
// section needs at least one child, and a document row cannot be opened.
bool CLibraryViewSupplier::CanOpenRow(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  switch (KindOf(id)) {
    case kPublicationRow: {
      const ure::ILibraryView::CItem item = Item(id);
      return item.IsAvailable() && FetchPublication(item.GetPublicationIndex()) != nullptr;
    }
    case kSectionRow: {
      int32_t child = -1;
      return m_view->GetFirstChild(id, child);
    }
    default:
      return false;
  }
}

bool CLibraryViewSupplier::OpenRow(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  // The row's item is read before SetCurrent invalidates the rows. CanOpenRow is not consulted, so
  // the new level may turn out to have no rows.
  SetCurrent(RowItem(row));
  return true;
}

// Collects ids from the current item upwards, adds -1 once, then reverses them. With item 7 under
// top-level item 3 the list 7, 3, -1 is returned as -1, 3, 7; at the top level the result is just
// -1.
std::vector<int32_t> CLibraryViewSupplier::GetCurrentPath() {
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

int32_t CLibraryViewSupplier::GetRowKind(int32_t row) {
  CheckRow(row);
  return m_publicationLevel ? kDocumentRow : KindOf(RowItem(row));
}

bool CLibraryViewSupplier::HasRowsOfKind(int32_t kind) {
  EnsureRows();
  if (m_publicationLevel) return kind == kDocumentRow && m_levelCount > 0;
  for (const int32_t id : m_rows) {
    if (KindOf(id) == kind) return true;
  }
  return false;
}

fenk::CFENKString CLibraryViewSupplier::GetGroupName(int32_t index) {
  // Only the names up to the mixed group are served here. Names that GroupOf appended from icon
  // texts are reached through GetRowGroupName.
  if (index < 0 || index > kMixedCategoriesGroup) return {};
  return m_groupNames[static_cast<size_t>(index)];
}

fenk::CFENKString CLibraryViewSupplier::GetRowGroupName(int32_t row) {
  CheckRow(row);
  if (m_publicationLevel) return m_groupNames[kDocumentGroup];
  // GroupOf may append to m_groupNames, but it finishes before the subscript reads the vector, so
  // the growth does no harm here.
  return m_groupNames[static_cast<size_t>(GroupOf(RowItem(row)))];
}

// Succeeds only if each row is a publication and at least one has a non-zero year. Years 0 and
// 1998 give true; a single section or document row gives false with width 0.
bool CLibraryViewSupplier::GetYearWidth(int32_t& width) {
  width = 0;
  EnsureRows();
  if (m_publicationLevel) return false;
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  bool year = false;
  for (const int32_t id : m_rows) {
    if (KindOf(id) != kPublicationRow) return false;
    const ure::ILibraryView::CItem item = Item(id);
    const int32_t index = item.GetPublicationIndex();
    if (item.IsAvailable() && index >= 0 &&
        static_cast<uint32_t>(index) < catalog->GetCardCount() &&
        catalog->GetYear(static_cast<uint32_t>(index)) != 0) {
      // No early exit here, because a later row of another kind still has to turn the result to
      // false.
      year = true;
    }
  }
  if (year) width = kYearWidth;
  return year;
}

// Inside a publication the width comes from the whole publication and the row range is not used.
// At an ordinary level only the rows in the range are measured, and only for content kinds 4 and
// 5, the levels made of documents. A width of 0 is reported as false.
bool CLibraryViewSupplier::GetLocation(int32_t& width, int32_t firstRow, int32_t lastRow) {
  width = 0;
  EnsureRows();
  if (!m_locations->IsLocationShown(*m_view, m_current)) return false;
  if (m_publicationLevel) {
    if (m_levelPublication != nullptr) {
      width = static_cast<int32_t>(m_locations->GetPublicationLocationWidth(*m_levelPublication));
    }
  } else {
    const int32_t content = ContentKindOf(m_current);
    if (content == 4 || content == 5) {
      std::vector<int32_t> rows;
      // The range is cut to the level: with 5 rows, a request for -2 to 10 measures rows 0 to 4.
      for (int32_t row = std::max(firstRow, 0); row <= lastRow && row < m_levelCount; ++row) {
        rows.push_back(m_rows[static_cast<size_t>(row)]);
      }
      width = static_cast<int32_t>(m_locations->GetLocationWidth(*m_view, rows));
    }
  }
  return width != 0;
}

bool CLibraryViewSupplier::GetSectionRowTitle(int32_t row, fenk::CFENKString& title) {
  CheckRow(row);
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  if (KindOf(id) != kSectionRow) return false;
  title = Item(id).GetTitle();
  return true;
}

bool CLibraryViewSupplier::GetPublicationRowInfo(int32_t row,
                                                 ure::CPublicationReference& publication,
                                                 int32_t& year, fenk::CFENKString& title) {
  CheckRow(row);
  year = 0;
  if (m_publicationLevel) return false;
  const int32_t id = RowItem(row);
  if (KindOf(id) != kPublicationRow) return false;
  const ure::ILibraryView::CItem item = Item(id);
  if (!item.IsAvailable()) return false;
  // Set before the card lookup, so the title may be filled even when the method then returns
  // false.
  title = item.GetTitle();
  const int32_t index = item.GetPublicationIndex();
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  uint32_t card = 0;
  if (index < 0 || !catalog->FindCard(static_cast<uint32_t>(index), card)) return false;
  // Document 0 serves only to learn the collection from the provider, which the publication
  // reference needs.
  const ure::CDocumentTextReference first = MakeReference(static_cast<int32_t>(card), 0);
  publication = ure::CPublicationReference(static_cast<int32_t>(card), first.GetCollection());
  year = static_cast<int32_t>(catalog->GetYear(card));
  return true;
}

// Inside a publication the title is the entry text and the properties are those of the entry's
// first document. At an ordinary level the title comes from the view item. The location is written
// only where the location supplier shows one, so the caller's value otherwise stays.
bool CLibraryViewSupplier::GetDocumentRowInfo(int32_t row, ure::CDocumentTextReference& reference,
                                              ure::CResearchDocumentProperties& properties,
                                              fenk::CFENKString& location,
                                              fenk::CFENKString& title) {
  CheckRow(row);
  if (m_publicationLevel) {
    uint32_t document = 0;
    if (m_levelPublication == nullptr || !RowDocument(row, document)) return false;
    reference =
        MakeReference(Item(m_current).GetPublicationIndex(), static_cast<int32_t>(document));
    properties = m_levelPublication->GetDocumentProperties(document);
    m_levelPublication->GetTOC()->GetEntryText(static_cast<uint32_t>(row), m_levelPosition, title);
    if (m_locations->IsLocationShown(*m_view, m_current)) {
      location = m_locations->GetLocationText(*m_levelPublication, document);
    }
    return true;
  }
  const int32_t id = RowItem(row);
  if (KindOf(id) != kDocumentRow) return false;
  const ure::ILibraryView::CItem item = Item(id);
  // Filled before the availability test, so a document that cannot be provided still yields its
  // title along with false.
  title = item.GetTitle();
  ure::CDocumentTextReference own;
  if (!item.IsAvailable() || !item.GetDocumentReference(own)) return false;
  const sgutil::TMngPointer<ure::IPublication> publication = FetchPublication(own.GetPublication());
  if (publication == nullptr) return false;
  const ure::CDocumentTextReference made = MakeReference(own.GetPublication(), own.GetDocument());
  // Joins two sources: the collection comes from the provider's reference, while the document,
  // publication and text range come from the item, so a cited passage is kept.
  reference =
      ure::CDocumentTextReference(own.GetDocument(), own.GetPublication(), made.GetCollection(),
                                  own.GetTextStart(), own.GetTextLength());
  properties = publication->GetDocumentProperties(static_cast<uint32_t>(own.GetDocument()));
  if (m_locations->IsLocationShown(*m_view, m_current)) {
    location =
        m_locations->GetCitedLocationText(*publication, static_cast<uint32_t>(own.GetDocument()));
  }
  return true;
}

bool CLibraryViewSupplier::GetRowDocumentReference(int32_t row,
                                                   ure::CDocumentTextReference& reference) {
  CheckRow(row);
  if (m_publicationLevel) {
    uint32_t document = 0;
    if (m_levelPublication == nullptr || !RowDocument(row, document)) return false;
    reference =
        MakeReference(Item(m_current).GetPublicationIndex(), static_cast<int32_t>(document));
    return true;
  }
  const int32_t id = RowItem(row);
  // KindOf runs first and fills the stored reference. A document number of -1 there counts as
  // having no reference. The publication is not fetched here, so the call also works for one that
  // is not available.
  if (KindOf(id) != kDocumentRow || Record(id).reference.GetDocument() == -1) return false;
  reference = Record(id).reference;
  return true;
}

void CLibraryViewSupplier::SetRowMarked(int32_t row, bool marked) {
  CheckRow(row);
  if (m_publicationLevel) {
    // Keyed by the row's document, so that another position of the same
    // publication keeps its own marks.
    ure::CDocumentTextReference reference;
    // An entry that leads to no document cannot be marked, and the last marked row stays as it
    // was.
    if (!GetRowDocumentReference(row, reference)) return;
    // The key leaves out the text range and must be built the same way in IsRowMarked. Rows whose
    // first document is the same share one mark.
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
  // Only marking moves this pair; unmarking a row leaves it unchanged.
  if (marked) {
    m_lastMarkedItem = m_current;
    m_lastMarkedRow = row;
  }
}

bool CLibraryViewSupplier::IsRowMarked(int32_t row) {
  CheckRow(row);
  if (!m_publicationLevel) return Record(RowItem(row)).marked;
  ure::CDocumentTextReference reference;
  if (!GetRowDocumentReference(row, reference)) return false;
  return m_markedDocuments.count(ure::CDocumentReference(
             reference.GetDocument(), reference.GetPublication(), reference.GetCollection())) != 0;
}

bool CLibraryViewSupplier::GetLastMarkedRow(int32_t& item, int32_t& row) {
  // The row is tested and not the item, since -1 is a valid item here: the top level.
  if (m_lastMarkedRow == -1) return false;
  item = m_lastMarkedItem;
  row = m_lastMarkedRow;
  return true;
}

// Searches the current level only, and leaves row untouched when it returns false.
bool CLibraryViewSupplier::FindDocumentRow(const ure::CDocumentReference& document, int32_t& row) {
  EnsureRows();
  if (m_publicationLevel) {
    const ure::ILibraryView::CItem item = Item(m_current);
    if (m_levelPublication == nullptr || document.GetPublication() != item.GetPublicationIndex() ||
        document.GetDocument() < 0) {
      return false;
    }
    // Without a position, entries and documents are numbered alike, so document 12 is row 12 if
    // the level has more than 12 entries. With a position the table of contents has to translate.
    if (!HasPosition(item)) {
      if (document.GetDocument() >= m_levelCount) return false;
      row = document.GetDocument();
      return true;
    }
    uint32_t entry = 0;
    if (!m_levelPublication->GetTOC()->FindEntryOfDocument(
            static_cast<uint32_t>(document.GetDocument()), m_levelPosition, entry)) {
      return false;
    }
    row = static_cast<int32_t>(entry);
    return true;
  }
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const int32_t id = m_rows[r];
    if (KindOf(id) != kDocumentRow) continue;
    const ure::CDocumentTextReference& stored = Record(id).reference;
    // Compared as plain document references, so a differing text range does not prevent a match.
    if (static_cast<const ure::CDocumentReference&>(stored) == document) {
      row = static_cast<int32_t>(r);
      return true;
    }
  }
  return false;
}

// Finds a level and row for a document without changing the current item. It starts at the item
// the view finds for the card and goes on through that item's siblings, taking the first that
// fits: a matching document item, or a publication item that holds the document.
bool CLibraryViewSupplier::LocateDocument(const ure::CDocumentReference& document, int32_t& item,
                                          int32_t& row) {
  uint32_t card = 0;
  if (document.GetPublication() < 0 ||
      !m_library->GetCardCatalog()->FindCard(static_cast<uint32_t>(document.GetPublication()),
                                             card)) {
    return false;
  }
  int32_t id = -1;
  if (!m_view->FindPublicationItem(static_cast<int32_t>(card), id, true)) return false;
  for (bool more = true; more; more = m_view->GetNextSibling(id, id)) {
    const ure::ILibraryView::CItem candidate = Item(id);
    if (KindOf(id) == kDocumentRow) {
      if (static_cast<const ure::CDocumentReference&>(Record(id).reference) == document) {
        // Stays -1 if the view reports no parent, which places the document's row at the top
        // level.
        int32_t parent = -1;
        m_view->GetParent(id, parent);
        item = parent;
        row = m_view->GetChildIndex(id);
        return true;
      }
      continue;
    }
    if (KindOf(id) != kPublicationRow ||
        candidate.GetPublicationIndex() != static_cast<int32_t>(card)) {
      continue;
    }
    // A publication item without a position takes the document number as the row, so the
    // publication need not be fetched.
    if (!HasPosition(candidate)) {
      item = id;
      row = document.GetDocument();
      return true;
    }
    const sgutil::TMngPointer<ure::IPublication> publication =
        FetchPublication(candidate.GetPublicationIndex());
    uint32_t entry = 0;
    // A publication that cannot be provided, or a position that does not contain the document, is
    // no failure yet: the next sibling may cover another position of the same publication.
    if (publication != nullptr && document.GetDocument() >= 0 &&
        publication->GetTOC()->FindEntryOfDocument(static_cast<uint32_t>(document.GetDocument()),
                                                   PositionOf(candidate), entry)) {
      item = id;
      row = static_cast<int32_t>(entry);
      return true;
    }
  }
  return false;
}

// The search for the next document lies in a free function, which is handed this supplier together
// with the caller's row.
bool CLibraryViewSupplier::GoToNextDocumentRow(int32_t& row) {
  return MoveToNextDocumentRow(*this, row);
}

bool CLibraryViewSupplier::GoToPreviousDocumentRow(int32_t& row) {
  return MoveToPreviousDocumentRow(*this, row);
}

}  // namespace ureapputil
