/*
 * Presents one level at a time of a tree of sections, publications and documents in a virtual list
 * whose rows come from a library view supplier. Opening a row or going up moves the supplier
 * itself; Refresh must follow so that columns, row count and display order match the new level,
 * and GetDispInfo then answers the list's requests for texts and images. Sorting changes only the
 * mapping in m_order, so displayed indexes and supplier rows must be converted with SupplierRow
 * and DisplayedRow. Selections and openings go to the parent window as notifications. m_generation
 * and m_alive let the long key build notice that the contents or the control went away while
 * messages were being handled.
 */
#include "app/navigation/publicationnavigationlistctrl.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "app/navigation/publicationnavigationspeakableitemiterator.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkctls/fenkwndadapter.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/menuresource.h"
#include "sgctls/progressdialog.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/views/ilibraryview.h"

namespace {

using sgctls::controls::LvItem;
using sgctls::controls::NmHdr;

// Used both as state and as mask, so moving the mark takes selection and focus from the old row
// together and gives both to the new one.
constexpr uint32_t kMarkState = sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused;
// The frame allowance on each side of the second column's text.
constexpr int32_t kFrame = 4;
// A walk through the levels stops after this many steps, whatever the
// supplier answers.
constexpr int32_t kWalkLimit = 1 << 20;

// The image of a section or publication row by its category symbol.
struct SCategoryImage {
  std::u16string_view symbol;
  int32_t image;
};
// RowImage searches this table from the top and the first equal symbol wins. The entry with image
// 18 also serves as the point where the documents' group name is tested, so moving that entry
// changes which categories get kOtherCategoryImage.
constexpr std::array<SCategoryImage, 16> kCategoryImages{{
    {u"\u081B\u0822", 0},
    {u"\u0822\u082D", 1},
    {u"\u081D\u0831", 2},
    {u"\u0830", 3},
    {u"\u0820", 3},
    {u"\u0824\u0826", 4},
    {u"\u081B\u0824", 5},
    {u"\u0832\u081B", 6},
    {u"\u081B\u082B\u081C\u0821", 7},
    {u"\u081B\u0824\u0825\u082D", 15},
    {u"\u0824\u0827", 14},
    {u"\u082D\u082B\u081C\u082D", 14},
    {u"\u0826\u0826", 10},
    {u"\u0821\u081E\u0825\u0829", 16},
    {u"\u082C\u0822\u084E\u081B\u082B\u081C\u0821", 18},
    {u"\u0830\u084E\u081B\u082B\u081C\u0821", 19},
}};
// Tested after the whole table has failed to match. A category that equals this symbol but is also
// the documents' group name has already received kOtherCategoryImage by then.
constexpr std::u16string_view kImage20Symbol = u"\u081D\u0822\u081C\u082D";
constexpr int32_t kDocumentImage = 8;
constexpr int32_t kVisitedDocumentImage = 9;
constexpr int32_t kSpecialDocumentImage = 21;
constexpr int32_t kVisitedSpecialDocumentImage = 22;
constexpr int32_t kOtherCategoryImage = 17;

// Shown for a row whose publication or document cannot be read.
const fenk::CFENKString kPublicationPlaceholder(21, u'\u0182');
// The placeholders also reach the sort keys, because BuildKeys takes its texts from GetRowTexts.
// Unreadable rows of one kind therefore have equal first-column texts and sort next to each other.
const fenk::CFENKString kDocumentPlaceholder(20, u'\u0182');

}  // namespace

CPublicationNavigationListCtrl::CPublicationNavigationListCtrl() = default;

CPublicationNavigationListCtrl::~CPublicationNavigationListCtrl() {
  *m_alive = false;
  // The flag is cleared before the window goes. BuildKeys holds its own share of it and can still
  // read it after this object is gone, which the object's members would not allow.
  DestroyControl();
}

// An id without a string gives an empty text instead of an error. Refresh treats an empty range or
// year header as no second column.
std::u16string CPublicationNavigationListCtrl::STexts::Resource(uint16_t id) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string());
}

// The class decides two things: which pair of images a document row gets, and whether a
// notification about the document asks for it to be opened directly.
bool CPublicationNavigationListCtrl::IsSpecialDocumentClass(int32_t documentClass) {
  static constexpr std::array<int32_t, 9> kClasses{3, 19, 68, 78, 91, 92, 93, 106, 121};
  return std::find(kClasses.begin(), kClasses.end(), documentClass) != kClasses.end();
}

bool CPublicationNavigationListCtrl::Create(const SCreateArgs& args) {
  // Drops the supplier of an earlier use, together with the row description, before new windows
  // are built.
  DetachSupplier();
  m_texts = args.texts;
  m_progressTemplate = args.progressTemplate;
  m_progressId = args.progressId;
  m_progressMessageId = args.progressMessageId;
  m_progressTitle = args.progressTitle;
  if (!CreateControl(args.exStyle | platform::kWsExControlParent, args.style, args.rect,
                     args.parent, args.id)) {
    return false;
  }
  // Both children need this window's handle as parent, so they come after CreateControl. They
  // start with an empty rectangle; the list gets its size in Layout, while the caption is created
  // without the visible style. If either fails, the outer window is destroyed again so that no
  // half-built control remains.
  if (!m_caption.CreateControl(0, platform::kWsChild, {0, 0, 0, 0}, GetHandle(), kCaptionId,
                               m_texts.caption) ||
      !m_list.Create(platform::kWsVisible | platform::kWsTabStop | platform::kWsVScroll,
                     {0, 0, 0, 0}, GetHandle(), kListId)) {
    DestroyControl();
    return false;
  }
  // The images are taken as a complete set or not at all, since RowImage returns fixed indexes
  // into it.
  if (args.rowImages.size() == kRowImageCount) m_list.SetSmallImages(args.rowImages);
  if (!CreateFindBar()) {
    DestroyControl();
    return false;
  }
  Layout();
  return true;
}

// --- Sources and levels ---

void CPublicationNavigationListCtrl::SetSources(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const sgutil::TMngPointer<ureapputil::ILibraryViewSupplier>& supplier) {
  m_provider = provider;
  // Without a provider or a library the language stays 0, and this value goes to text conversion,
  // number formatting and collation.
  m_language = 0;
  if (m_provider != nullptr) {
    if (const auto library = m_provider->GetLibrary(); library != nullptr) {
      m_language = library->GetLanguage();
    }
  }
  ++m_generation;
  // The description goes with the supplier it reads.
  ForgetRowDescription();
  m_supplier = supplier;
  // A provisional width for the second column, measured with the list's font. Refresh replaces it
  // with the width the level needs; it stays in place when InitialFill finds no rows and returns
  // early.
  SetColumnWidths({DigitsWidth(9, u"") + platform::GetSystemMetrics(platform::kSmCxVScroll) +
                   3 * platform::GetSystemMetrics(platform::kSmCxEdge)});
  // Clearing comes before the fill: rows, order, path and current document of the previous
  // supplier would otherwise be applied to the new one.
  Clear();
  if (m_supplier != nullptr) InitialFill();
  if (m_supplier != nullptr) {
    // The description is built with a reference to the supplier, so it has to be dropped through
    // ForgetRowDescription before m_supplier is released or replaced.
    m_rowDescription =
        std::make_unique<CPublicationNavigationSpeakableItemIterator>(*this, *m_supplier);
    m_list.SetAccessibleListener(m_rowDescription.get());
  }
}

// The listener is taken off the list before the object is destroyed; in the other order the list
// would be left with a pointer to freed memory.
void CPublicationNavigationListCtrl::ForgetRowDescription() {
  m_list.ClearAccessibleListener(m_rowDescription.get());
  m_rowDescription.reset();
}

// Empties the display and resets the supplier but keeps it attached. Nothing is filled in again
// here, so the list shows no rows until a later Refresh.
void CPublicationNavigationListCtrl::Reset() {
  Clear();
  if (m_supplier != nullptr) m_supplier->Reset();
}

// Forgets everything that belongs to the shown contents and leaves the supplier where it stands.
// The count goes to zero before the order is dropped, so SupplierRow answers -1 for any index the
// list might still ask about.
void CPublicationNavigationListCtrl::Clear() {
  ++m_generation;
  m_lastNotified = -1;
  m_path.clear();
  m_list.SetItemCount(0);
  m_order.clear();
  m_keys.clear();
  m_sorted = false;
  m_current = ure::CDocumentReference();
  ForgetFindState();
}

// Lets the supplier go but leaves the rows in the list. Handlers must therefore test m_supplier
// even when a displayed row converts to a valid index.
void CPublicationNavigationListCtrl::DetachSupplier() {
  ++m_generation;
  ForgetRowDescription();
  m_supplier.Reset();
  m_path.clear();
}

void CPublicationNavigationListCtrl::InitialFill() {
  if (m_supplier == nullptr) return;
  platform::CWaitCursor wait;
  // The supplier may arrive standing on some inner level, while the path has just been cleared, so
  // both are brought back to the top together.
  if (!m_supplier->IsAtTopLevel()) m_supplier->GoToTopLevel();
  if (GetItemCount() <= 0) return;
  Refresh();
}

bool CPublicationNavigationListCtrl::IsEmpty() const { return m_list.GetItemCount() == 0; }

void CPublicationNavigationListCtrl::EnsureSelectionVisible(bool partial) {
  const int32_t first = m_list.GetNextItem(-1, sgctls::controls::kLvniSelected);
  if (first >= 0) m_list.EnsureVisible(first, partial);
}

bool CPublicationNavigationListCtrl::CanGoUp() {
  return m_supplier != nullptr && !m_supplier->IsAtTopLevel();
}

bool CPublicationNavigationListCtrl::IsInPublication() {
  return m_supplier != nullptr && m_supplier->IsPublicationLevel();
}

void CPublicationNavigationListCtrl::SetCaption(const std::u16string& text) {
  platform::SetWindowText(m_caption.GetHandle(), text);
}

bool CPublicationNavigationListCtrl::GoUpOneLevel(bool refresh) {
  // An empty level can be left too: it is the only way out of it but the
  // top level.
  if (m_supplier == nullptr || m_supplier->IsAtTopLevel()) return false;
  // This is the row, in the parent level, of the item being left. It has to be read before the
  // supplier moves up, because afterwards the answer concerns the parent.
  const int32_t row = m_supplier->GetCurrentItemRow();
  m_supplier->GoUpOneLevel();
  if (refresh) {
    if (!m_path.empty()) m_path.pop_back();
    m_lastNotified = -1;
    Refresh();
    if (row >= 0 && row < GetItemCount()) {
      MarkAndSelect(row, true);
      // If marking the row has already led to a selection notification through OnItemChanged,
      // m_lastNotified equals this row and the call sends nothing; otherwise it reports the
      // selection now. The supplier row can serve as a displayed index because Refresh has just
      // emptied m_order.
      SelectRow(row);
    }
  }
  // A later click on the column sorted last flips this to true, so the parent level starts with an
  // ascending sort.
  m_ascending = false;
  return true;
}

bool CPublicationNavigationListCtrl::GoToTopLevel() {
  // The path is cleared even without a supplier, in which case the call still reports failure.
  m_path.clear();
  if (m_supplier == nullptr) return false;
  m_supplier->GoToTopLevel();
  m_lastNotified = -1;
  Refresh();
  if (GetItemCount() > 0) {
    MarkAndSelect(0, true);
    SelectRow(0);
  }
  return true;
}

// Takes a supplier row, not a displayed index. A row that can be opened becomes the current level;
// otherwise a document row is marked as visited and reported for opening, and any other row is
// ignored.
void CPublicationNavigationListCtrl::EnterRow(int32_t supplierRow, bool selectFirst, bool refresh) {
  if (m_supplier == nullptr || supplierRow < 0 || supplierRow >= GetItemCount()) return;
  if (m_supplier->CanOpenRow(supplierRow)) {
    if (!m_supplier->OpenRow(supplierRow)) return;
    const std::u16string title = ToDisplayText(m_supplier->GetCurrentItemTitle());
    // Each segment after the first carries its separator, so GetPathText only has to join them.
    // With a separator "/" the levels A and B are stored as "A" and "/B" and give "A/B". The title
    // is read after OpenRow, when the opened item is the current one.
    if (!title.empty()) m_path.push_back(m_path.empty() ? title : m_texts.pathSeparator + title);
    if (refresh) Refresh();
    if (selectFirst) SelectFirstRowIfNone();
    return;
  }
  if (m_supplier->GetRowKind(supplierRow) != kDocumentRow) return;
  ure::CDocumentTextReference reference;
  if (!m_supplier->GetRowDocumentReference(supplierRow, reference)) return;
  m_supplier->SetRowMarked(supplierRow, true);
  OpenItem(supplierRow, reference, false);
}

// Works like the document branch of EnterRow but asks for direct opening regardless of the
// document's class, so OpenItem skips its class lookup.
void CPublicationNavigationListCtrl::OpenRowInAllPublications(int32_t supplierRow) {
  if (m_supplier == nullptr || supplierRow < 0 || supplierRow >= GetItemCount()) return;
  ure::CDocumentTextReference reference;
  if (!m_supplier->GetRowDocumentReference(supplierRow, reference)) return;
  m_supplier->SetRowMarked(supplierRow, true);
  OpenItem(supplierRow, reference, true);
}

void CPublicationNavigationListCtrl::SelectFirstRowIfNone() {
  if (SelectionMark() >= 0 || m_list.GetItemCount() == 0) return;
  MarkAndSelect(0, true);
}

// --- Documents ---

ure::CDocumentReference CPublicationNavigationListCtrl::Defaulted(
    const ure::CDocumentReference& reference) {
  // A collection of 0 stands for the provider's library. With library id 7 a reference with
  // collection 0 becomes one with collection 7, which makes it comparable with a reference that
  // names the library explicitly. Without a provider it stays unchanged.
  if (reference.GetCollection() != 0 || m_provider == nullptr) return reference;
  return {reference.GetDocument(), reference.GetPublication(), m_provider->GetLibraryId()};
}

void CPublicationNavigationListCtrl::OpenItem(int32_t supplierRow,
                                              const ure::CDocumentReference& reference,
                                              bool openDirectly) {
  // The row is selected and m_current updated before the parent hears of the opening, so a handler
  // that asks this control for its selection finds the new document.
  SelectReference(reference);
  if (!openDirectly && m_supplier != nullptr) {
    ure::CDocumentTextReference text;
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString second;
    fenk::CFENKString title;
    // When the row's information cannot be read, the class is unknown and the document is reported
    // without the direct flag.
    if (m_supplier->GetDocumentRowInfo(supplierRow, text, properties, second, title) &&
        IsSpecialDocumentClass(properties.GetClassification())) {
      openDirectly = true;
    }
  }
  Notify(kOpenDocumentCode, reference, openDirectly);
}

// Makes the document current if it has a row in the present level. It does not change levels;
// OpenReference and LocateReference do that first.
void CPublicationNavigationListCtrl::SelectReference(const ure::CDocumentReference& reference) {
  int32_t row = -1;
  // A reference without a row in this level leaves every row as it is.
  if (m_supplier == nullptr || !m_supplier->FindDocumentRow(reference, row) || row < 0 ||
      row >= GetItemCount()) {
    return;
  }
  m_supplier->SetRowMarked(row, true);
  m_current = reference;
  const int32_t displayed = DisplayedRow(row);
  if (displayed < 0) return;
  MarkAndSelect(displayed, true);
  // The visited flag changes the row's image, for example from 8 to 9, and the list asks for
  // images again when it repaints.
  m_list.Invalidate();
}

void CPublicationNavigationListCtrl::OpenReference(const ure::CDocumentReference& reference) {
  if (m_supplier == nullptr) return;
  // The comparison uses the collections as given, without Defaulted. The document that is already
  // current is neither selected nor reported again.
  if (reference.GetPublication() == m_current.GetPublication() &&
      reference.GetDocument() == m_current.GetDocument() &&
      reference.GetCollection() == m_current.GetCollection()) {
    return;
  }
  // A publication of the same number in another collection (a list of new
  // publications beside the library) is another publication too.
  const bool otherPublication =
      reference.GetPublication() != m_current.GetPublication() ||
      Defaulted(reference).GetCollection() != Defaulted(m_current).GetCollection();
  // The path and rows are rebuilt only if the supplier really moved to the publication. If it
  // refuses, the present level stays on screen and the document is still reported below.
  if (otherPublication && m_supplier->SetCurrentPublication(ure::CPublicationReference(
                              reference.GetPublication(), reference.GetCollection()))) {
    RebuildPath();
    Refresh();
  }
  int32_t row = -1;
  if (m_supplier->FindDocumentRow(reference, row)) m_supplier->SetRowMarked(row, true);
  SelectReference(reference);
  // Sent even when no row was found for the reference. In that case SelectReference has left
  // m_current as it was.
  Notify(kOpenDocumentCode, reference, false);
}

// Brings the document's row into view and makes it current without sending the open notification.
void CPublicationNavigationListCtrl::LocateReference(const ure::CDocumentReference& reference,
                                                     bool centre) {
  if (m_supplier == nullptr) return;
  int32_t row = -1;
  // The present level is tried first. Otherwise LocateDocument names the item that holds the
  // document, the supplier moves there, and the row is looked up once more in the new level. When
  // either step fails before the move, the display stays unchanged.
  if (!m_supplier->FindDocumentRow(reference, row)) {
    int32_t item = -1;
    if (!m_supplier->LocateDocument(reference, item, row) || !m_supplier->SetCurrentItem(item)) {
      return;
    }
    RebuildPath();
    Refresh();
    if (!m_supplier->FindDocumentRow(reference, row)) return;
  }
  if (row < 0 || row >= GetItemCount()) return;
  m_supplier->SetRowMarked(row, true);
  const int32_t displayed = DisplayedRow(row);
  if (displayed < 0) return;
  m_list.SetItemState(displayed, kMarkState, kMarkState);
  if (centre) {
    // Puts the row near the middle: row 50 with 20 rows per page gives top row 40. Row 4 would
    // give -6, which is raised to 0.
    m_list.SetTopIndex(std::max(0, displayed - m_list.GetCountPerPage() / 2));
  } else {
    m_list.EnsureVisible(displayed, false);
  }
  m_current = reference;
}

// The output is reset first, so a false result leaves a default reference and no leftover from the
// caller.
bool CPublicationNavigationListCtrl::GetSelectedDocumentReference(
    ure::CDocumentReference& reference) {
  reference = ure::CDocumentReference();
  const int32_t row = SupplierRow(SelectionMark());
  if (m_supplier == nullptr || row < 0 || m_supplier->GetRowKind(row) != kDocumentRow) {
    return false;
  }
  ure::CDocumentTextReference text;
  ure::CResearchDocumentProperties properties;
  fenk::CFENKString second;
  fenk::CFENKString title;
  if (!m_supplier->GetDocumentRowInfo(row, text, properties, second, title)) return false;
  reference = text;
  return true;
}

// Searches for the nearest document from the given row onwards, that row included, going down into
// levels and back up as needed. It moves the supplier itself and leaves it where the search ended,
// also on failure, so the caller has to restore the position.
bool CPublicationNavigationListCtrl::Walk(bool next, int32_t row, int32_t& found) {
  const int32_t step = next ? 1 : -1;
  // Every pass moves one row on in tree order; an empty level is left at
  // once, as if its rows were exhausted.
  for (int32_t pass = 0; pass < kWalkLimit; ++pass) {
    const int32_t count = m_supplier->GetRowCount();
    if (row < 0 || row >= count) {
      if (m_supplier->IsAtTopLevel()) return false;
      const int32_t parentRow = m_supplier->GetCurrentItemRow();
      m_supplier->GoUpOneLevel();
      // Continues beside the item just left. If its row in the parent was 3, the forward walk goes
      // on at 4 and the backward walk at 2.
      row = parentRow + step;
      continue;
    }
    if (m_supplier->GetRowKind(row) == kDocumentRow) {
      found = row;
      return true;
    }
    if (m_supplier->CanOpenRow(row) && m_supplier->OpenRow(row)) {
      // A level is entered at its near end, so a backward walk starts on the last row. For an
      // empty level that is -1, which the range test at the top of the loop turns into leaving the
      // level.
      row = next ? 0 : m_supplier->GetRowCount() - 1;
      continue;
    }
    // A section or publication that cannot be opened is stepped over.
    row += step;
  }
  return false;
}

// If the selected document is not the current one, it is itself the answer, and no step is taken.
// Only when the selection is already current does the search go on to a neighbour.
bool CPublicationNavigationListCtrl::GetNextOrPreviousDocument(bool next,
                                                               ure::CDocumentReference& reference) {
  reference = ure::CDocumentReference();
  const int32_t mark = SelectionMark();
  const int32_t selected = SupplierRow(mark);
  if (m_supplier == nullptr || selected < 0 || m_supplier->GetRowKind(selected) != kDocumentRow) {
    return false;
  }
  ure::CDocumentTextReference own;
  if (!m_supplier->GetRowDocumentReference(selected, own)) return false;
  const ure::CDocumentReference selectedReference = Defaulted(own);
  int32_t row = selected;
  // A document number of -1 in m_current counts as no current document. The current collection is
  // defaulted like the selected one, so 0 and the explicit library id compare equal.
  const bool isCurrent = m_current.GetDocument() != -1 &&
                         selectedReference.GetDocument() == m_current.GetDocument() &&
                         selectedReference.GetPublication() == m_current.GetPublication() &&
                         selectedReference.GetCollection() == Defaulted(m_current).GetCollection();
  if (isCurrent) {
    const int32_t remembered = m_supplier->GetCurrentItemId();
    // The neighbour is chosen by its displayed position, so after a sort the step follows what the
    // user sees. With 10 rows and the mark on 9, the next position is 10, outside the level, and
    // Walk starts at row 10 and climbs at once.
    const int32_t displayed = mark + (next ? 1 : -1);
    bool ok = false;
    if (displayed >= 0 && displayed < GetItemCount()) {
      // Inside the level the rows go in the order shown.
      ok = Walk(next, SupplierRow(displayed), row);
    } else {
      // Past the level's ends the walk continues in the supplier's order.
      ok = Walk(next, next ? GetItemCount() : -1, row);
    }
    ure::CDocumentTextReference found;
    if (!ok || !m_supplier->GetRowDocumentReference(row, found)) {
      // Walk may have ended on a different level, while the list still shows the old one. Going
      // back keeps supplier and display in step.
      m_supplier->SetCurrentItem(remembered);
      return false;
    }
    // An unchanged item id means the document was found in the displayed level. Refresh is then
    // avoided, which also preserves the sort order.
    if (m_supplier->GetCurrentItemId() != remembered) {
      RebuildPath();
      Refresh();
    }
    own = found;
  }
  m_supplier->SetRowMarked(row, true);
  reference = Defaulted(own);
  SelectReference(reference);
  return true;
}

// Titles can only be read for the supplier's current item, so the supplier is moved along the path
// item by item and finally set back to where it was. Items that cannot be reached or have no title
// leave no segment.
void CPublicationNavigationListCtrl::RebuildPath() {
  m_path.clear();
  if (m_supplier == nullptr) return;
  const int32_t current = m_supplier->GetCurrentItemId();
  for (const int32_t id : m_supplier->GetCurrentPath()) {
    if (!m_supplier->SetCurrentItem(id)) continue;
    const std::u16string title = ToDisplayText(m_supplier->GetCurrentItemTitle());
    if (title.empty()) continue;
    m_path.push_back(m_path.empty() ? title : m_texts.pathSeparator + title);
  }
  m_supplier->SetCurrentItem(current);
}

std::u16string CPublicationNavigationListCtrl::GetPathText() {
  std::u16string text;
  for (const std::u16string& segment : m_path) text += segment;
  // The selected row is appended as the last part. Without a selection the text ends with the
  // current level.
  const int32_t row = SupplierRow(SelectionMark());
  if (row >= 0) {
    if (!m_path.empty()) text += m_texts.pathSeparator;
    text += GetRowText(row);
  }
  return text;
}

// --- Rows ---

int32_t CPublicationNavigationListCtrl::GetItemCount() {
  // This counts the supplier's rows, with negative answers taken as 0. It differs from the list's
  // own item count between a move of the supplier and the next Refresh.
  return m_supplier != nullptr ? std::max(0, m_supplier->GetRowCount()) : 0;
}

// An empty m_order means that both numberings agree. With the order {2, 0, 1}, displayed row 0 is
// supplier row 2. The result is -1 for an index outside the list.
int32_t CPublicationNavigationListCtrl::SupplierRow(int32_t displayed) const {
  if (displayed < 0 || displayed >= m_list.GetItemCount()) return -1;
  if (m_order.empty()) return displayed;
  if (static_cast<size_t>(displayed) >= m_order.size()) return -1;
  return static_cast<int32_t>(m_order[static_cast<size_t>(displayed)]);
}

// The inverse of SupplierRow, found by a linear search: with the order {2, 0, 1}, supplier row 2
// is displayed at 0.
int32_t CPublicationNavigationListCtrl::DisplayedRow(int32_t supplierRow) const {
  if (supplierRow < 0 || supplierRow >= m_list.GetItemCount()) return -1;
  if (m_order.empty()) return supplierRow;
  const auto found = std::find(m_order.begin(), m_order.end(), static_cast<uint32_t>(supplierRow));
  return found == m_order.end() ? -1 : static_cast<int32_t>(found - m_order.begin());
}

// The single source of cell texts for both display and sort keys, so rows sort by what they show.
// The caller must have checked the supplier and the row. Properties are filled for document rows
// only.
void CPublicationNavigationListCtrl::GetRowTexts(int32_t supplierRow,
                                                 ure::CResearchDocumentProperties& properties,
                                                 fenk::CFENKString& first,
                                                 fenk::CFENKString& second) {
  first.clear();
  second.clear();
  switch (m_supplier->GetRowKind(supplierRow)) {
    case kSectionRow:
      m_supplier->GetSectionRowTitle(supplierRow, first);
      break;
    case kPublicationRow: {
      ure::CPublicationReference publication;
      int32_t year = 0;
      if (!m_supplier->GetPublicationRowInfo(supplierRow, publication, year, first)) {
        first = kPublicationPlaceholder;
      } else if (year != 0) {
        // A year of 0 leaves the second cell empty, and ReadNumber turns that empty text back into
        // 0 for sorting.
        second = FormatNumber(year);
      }
      break;
    }
    default: {
      ure::CDocumentTextReference reference;
      if (!m_supplier->GetDocumentRowInfo(supplierRow, reference, properties, second, first)) {
        first = kDocumentPlaceholder;
        // The failed call may already have written into the second text, which must not appear
        // beside the placeholder.
        second.clear();
      }
      break;
    }
  }
}

std::u16string CPublicationNavigationListCtrl::GetRowText(int32_t supplierRow) {
  if (m_supplier == nullptr || supplierRow < 0 || supplierRow >= GetItemCount()) return {};
  ure::CResearchDocumentProperties properties;
  fenk::CFENKString first;
  fenk::CFENKString second;
  GetRowTexts(supplierRow, properties, first, second);
  return ToDisplayText(first);
}

// Document rows are told apart by class and visited state; section and publication rows by the
// symbol of their group.
int32_t CPublicationNavigationListCtrl::RowImage(int32_t supplierRow) {
  if (m_supplier->GetRowKind(supplierRow) == kDocumentRow) {
    ure::CDocumentTextReference reference;
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString second;
    fenk::CFENKString title;
    const bool special =
        m_supplier->GetDocumentRowInfo(supplierRow, reference, properties, second, title) &&
        IsSpecialDocumentClass(properties.GetClassification());
    // The flag is the one set through SetRowMarked when a document is opened, selected by
    // reference or located.
    const bool visited = m_supplier->IsRowMarked(supplierRow);
    if (special) return visited ? kVisitedSpecialDocumentImage : kSpecialDocumentImage;
    return visited ? kVisitedDocumentImage : kDocumentImage;
  }
  const fenk::CFENKString category = m_supplier->GetRowGroupName(supplierRow);
  for (const SCategoryImage& entry : kCategoryImages) {
    // The documents' own category comes before the last three symbols.
    if (entry.image == 18 && category == m_supplier->GetGroupName(1)) return kOtherCategoryImage;
    if (std::u16string_view(category) == entry.symbol) return entry.image;
  }
  if (std::u16string_view(category) == kImage20Symbol) return 20;
  return kOtherCategoryImage;
}

// Called with a displayed index and a mask that says which parts are wanted; the other fields stay
// untouched.
void CPublicationNavigationListCtrl::GetDispInfo(LvItem& item) {
  const int32_t row = SupplierRow(item.item);
  // The supplier can have moved to a shorter level before the list is refreshed, so the row is
  // checked against the supplier's count as well as the list's.
  if (m_supplier == nullptr || row < 0 || row >= GetItemCount()) return;
  if ((item.mask & sgctls::controls::kLvifText) != 0) {
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString first;
    fenk::CFENKString second;
    GetRowTexts(row, properties, first, second);
    m_displayText = item.subItem == 0 ? ToDisplayText(first)
                                      : (item.subItem == 1 ? ToDisplayText(second) : u"");
    sgctls::controls::CopyCellText(item, m_displayText);
  }
  if ((item.mask & sgctls::controls::kLvifImage) != 0) item.image = RowImage(row);
}

// --- Selection and notifications ---

int32_t CPublicationNavigationListCtrl::SelectionMark() {
  // The result is a displayed index, and callers read a negative value as no mark. It must pass
  // through SupplierRow before it is used with the supplier.
  return static_cast<int32_t>(
      platform::SendMessage(m_list.GetHandle(), sgctls::controls::kLvmGetSelectionMark, 0, 0));
}

// Clears the previously marked row before setting the new one, so the selection moves instead of
// growing. An index outside the list, such as 0 in an empty one, is ignored.
void CPublicationNavigationListCtrl::MarkAndSelect(int32_t displayed, bool scroll) {
  if (displayed < 0 || displayed >= m_list.GetItemCount()) return;
  const int32_t mark = SelectionMark();
  if (mark >= 0 && mark != displayed) m_list.SetItemState(mark, 0, kMarkState);
  m_list.SetItemState(displayed, kMarkState, kMarkState);
  if (scroll) m_list.EnsureVisible(displayed, false);
}

// Reports a selection to the parent and does not change the list. m_lastNotified suppresses
// repeats for the same index; Refresh sets it to -1 so that the same index in another level is
// reported again.
void CPublicationNavigationListCtrl::SelectRow(int32_t displayed) {
  if (displayed == -1 || displayed == m_lastNotified || m_supplier == nullptr) return;
  const int32_t row = SupplierRow(displayed);
  if (row < 0) return;
  // Recorded before the notification goes out, so a change event for the same row raised while the
  // parent handles it is not reported twice.
  m_lastNotified = displayed;
  ure::CDocumentReference reference;
  bool openDirectly = false;
  if (m_supplier->GetRowKind(row) == kDocumentRow) {
    ure::CDocumentTextReference text;
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString second;
    fenk::CFENKString title;
    if (m_supplier->GetDocumentRowInfo(row, text, properties, second, title)) {
      reference = text;
      openDirectly = IsSpecialDocumentClass(properties.GetClassification());
    }
  }
  // Section and publication rows, and documents that cannot be read, are reported with a default
  // reference.
  Notify(kSelectionChangedCode, reference, openDirectly);
}

// The collection is sent as it stands in the reference, so it can still be 0 unless the caller
// applied Defaulted.
void CPublicationNavigationListCtrl::Notify(int32_t code, const ure::CDocumentReference& reference,
                                            bool openDirectly) {
  SNavigationDocument record;
  record.hdr.code = code;
  record.publication = reference.GetPublication();
  record.document = reference.GetDocument();
  record.collection = reference.GetCollection();
  record.openDirectly = openDirectly ? 1 : 0;
  SendNotify(record.hdr);
}

void CPublicationNavigationListCtrl::NotifyHeader(int32_t code) {
  NmHdr header;
  header.code = code;
  SendNotify(header);
}

// Reacts when a row becomes selected; losing the selection or a change of other state is passed
// over. Clicks arrive here too, and SelectRow filters out the one that follows the matching change
// event.
void CPublicationNavigationListCtrl::OnItemChanged(const sgctls::controls::NmItemActivate& change) {
  if ((change.changed & sgctls::controls::kLvifState) == 0 ||
      (change.newState & sgctls::controls::kLvisSelected) == 0) {
    return;
  }
  UpdateCurrentMatch(SupplierRow(change.item));
  SelectRow(change.item);
}

// --- Columns and layout ---

void CPublicationNavigationListCtrl::SetRowOrder(std::vector<uint32_t> order) {
  m_order = std::move(order);
}

// The widths cover the columns after the first: Layout gives entry 0 to column 1, while column 0
// takes the remaining space.
void CPublicationNavigationListCtrl::SetColumnWidths(std::vector<int32_t> widths) {
  m_columnWidths = std::move(widths);
}

// Finds the width that holds any number of the given length by measuring each digit repeated,
// since digits may differ in width in the font. For 4 it measures 0000 to 9999 and keeps the
// widest, or the header if that is wider.
int32_t CPublicationNavigationListCtrl::DigitsWidth(int32_t digits, const std::u16string& header) {
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(m_list.GetFont());
  int32_t widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    int32_t width = 0;
    int32_t height = 0;
    measure.GetTextExtentPoint(std::u16string(static_cast<size_t>(std::max(0, digits)), digit),
                               width, height);
    widest = std::max(widest, width);
  }
  if (!header.empty()) {
    int32_t width = 0;
    int32_t height = 0;
    measure.GetTextExtentPoint(header, width, height);
    widest = std::max(widest, width);
  }
  return widest;
}

void CPublicationNavigationListCtrl::Refresh() {
  ++m_generation;
  // The list is emptied before columns and order are torn down, because the supplier may already
  // stand on another level and old indexes no longer fit it. A sort is lost here: the new rows
  // appear in the supplier's order.
  m_list.SetItemCount(0);
  m_lastNotified = -1;
  while (m_list.GetColumnCount() > 0) m_list.DeleteColumn(0);
  m_order.clear();
  m_keys.clear();
  ForgetFindState();
  if (m_supplier == nullptr) return;
  m_sorted = false;
  const int32_t count = GetItemCount();
  const int32_t top = 0;
  // The last row of the first page, cut to the rows that exist. With 20 rows per page and 5 rows
  // it becomes 4; with no rows it becomes -1, and the count test below keeps that away from
  // GetLocation.
  int32_t last = top + m_list.GetCountPerPage() - 1;
  if (last >= count || last < 0) last = count - top - 1;
  std::u16string secondHeader;
  int32_t length = 0;
  // The second column exists only if the supplier has something for it: the range header is tried
  // first, then the year. Either call also provides the number of digits to make room for.
  if (count > 0 && m_supplier->GetLocation(length, top, last)) {
    secondHeader = m_texts.rangeHeader;
  } else if (m_supplier->GetYearWidth(length)) {
    secondHeader = m_texts.yearHeader;
  }
  int32_t secondWidth = 0;
  if (!secondHeader.empty()) secondWidth = DigitsWidth(length, secondHeader) + 4 * kFrame;
  // The current item's title heads the first column; when it has none, the general category header
  // is used.
  std::u16string firstHeader = ToDisplayText(m_supplier->GetCurrentItemTitle());
  if (firstHeader.empty()) firstHeader = m_texts.categoryHeader;
  platform::Rect client;
  platform::GetClientRect(m_list.GetHandle(), client);
  // A first estimate without the scroll bar. Layout, called below, works out the final width once
  // the item count is known.
  const int32_t firstWidth = std::max(0, client.right - client.left) -
                             2 * platform::GetSystemMetrics(platform::kSmCxEdge) - secondWidth;
  m_list.InsertColumn(0, firstHeader, std::max(0, firstWidth));
  if (!secondHeader.empty()) {
    m_list.InsertColumn(1, secondHeader, secondWidth);
    m_list.SetColumnRightAligned(1, true);
  }
  SetColumnWidths({secondWidth});
  // The text source is set before the count, since the list may request rows as soon as it has a
  // count.
  m_list.SetSupplier(this);
  m_list.SetItemCount(count, sgctls::controls::kLvsicfNoScroll);
  // Column -1 removes the arrow, as the fresh rows are unsorted. m_sortColumn is kept, so a click
  // on that same column flips the stored direction.
  m_list.SetSortArrow(-1, m_ascending);
  Layout();
  m_list.Invalidate();
}

void CPublicationNavigationListCtrl::Layout() {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  // A window without area, such as one that has not been sized yet, has nothing to divide.
  if (width <= 0 || height <= 0) return;
  int32_t listHeight = height;
  LayoutFindBar(width, height, listHeight);
  platform::MoveWindow(m_list.GetHandle(), 0, 0, width, listHeight, true);
  // The find bar shares the height with the list and could push the marked row out of view.
  if (m_findBarShown) {
    if (const int32_t mark = SelectionMark(); mark >= 0) m_list.EnsureVisible(mark, false);
  }
  if (m_list.GetColumnCount() < 2) {
    // One column fills the list.
    if (m_list.GetColumnCount() == 1) {
      m_list.SetColumnWidth(
          0, std::max(0, width - 2 * platform::GetSystemMetrics(platform::kSmCxEdge)));
    }
    return;
  }
  // The first column gets what the others leave. With a width of 300, an edge of 2 and a second
  // column of 60, the rest is 236; a scroll bar of 17 reduces it to 219.
  int32_t rest = width - 2 * platform::GetSystemMetrics(platform::kSmCxEdge);
  for (const int32_t stored : m_columnWidths) rest -= stored;
  const bool bar = m_list.GetItemCount() > m_list.GetCountPerPage();
  // The first column keeps at least the width of four digits, even if the columns together then
  // exceed the window.
  if (rest < DigitsWidth(4, u"")) {
    rest = DigitsWidth(4, u"");
  } else if (bar) {
    rest -= platform::GetSystemMetrics(platform::kSmCxVScroll);
  }
  m_list.SetColumnWidth(0, rest);
  for (size_t column = 0; column < m_columnWidths.size(); ++column) {
    m_list.SetColumnWidth(static_cast<int32_t>(column) + 1, m_columnWidths[column]);
  }
}

// --- Sorting ---

void CPublicationNavigationListCtrl::UpdateSortState(int32_t column) {
  // A second click on a column reverses it. A different column starts ascending if its index is at
  // most 2, which covers both columns that Refresh creates.
  if (column == m_sortColumn) {
    m_ascending = !m_ascending;
  } else {
    m_sortColumn = column;
    m_ascending = column <= 2;
  }
  m_list.SetSortArrow(m_sortColumn, m_ascending);
}

// Returns null when no template was given. BuildKeys then runs without progress display and cannot
// be cancelled.
std::unique_ptr<sgctls::CSGProgressDialog> CPublicationNavigationListCtrl::MakeProgressDialog() {
  if (m_progressTemplate.items.empty()) return nullptr;
  return std::make_unique<sgctls::CSGProgressDialog>(
      m_progressTemplate, m_progressTitle, u"", 0, m_progressId, m_progressMessageId,
      GetParentWindow(), sgctls::CSGProgressDialog::kNormalMode);
}

// Reads the texts of every row in advance so that sorting works on prepared keys. The progress
// dialog handles messages meanwhile, so the level, the supplier or this control may disappear
// during the loop. On false nothing has been stored and the rows keep the supplier's order.
bool CPublicationNavigationListCtrl::BuildKeys() {
  const int32_t count = GetItemCount();
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  // The supplier stays alive for the build even when the list lets it go
  // in the dialog's message loop.
  const sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> supplier = m_supplier;
  // The flag has to be tested first: if the control was destroyed, evaluation stops there and
  // m_generation, which no longer exists, is not read.
  const auto changed = [&] { return !*alive || generation != m_generation; };
  std::unique_ptr<sgctls::CSGProgressDialog> dialog = MakeProgressDialog();
  if (dialog != nullptr && dialog->Create()) {
    platform::ShowWindow(dialog->GetHandle(), platform::kSwShow);
  }
  if (dialog != nullptr) dialog->Begin(0);
  fenk::IStringCompare* collation = GetCollation();
  const bool rightToLeft = IsRightToLeft();
  std::vector<uint32_t> order(static_cast<size_t>(count));
  std::vector<navigationrows::SRowKey> keys(static_cast<size_t>(count));
  bool cancelled = dialog != nullptr && dialog->IsCancelled();
  for (int32_t row = 0; row < count && !cancelled && !changed(); ++row) {
    if (dialog != nullptr) {
      dialog->Step(1);
      cancelled = dialog->IsCancelled();
      // Step may have handled messages that replaced the contents. Without this second test the
      // row could be read from another level or through a released supplier.
      if (changed()) break;
    }
    ure::CResearchDocumentProperties properties;
    fenk::CFENKString first;
    fenk::CFENKString second;
    GetRowTexts(row, properties, first, second);
    // Keys are indexed by supplier row and the order starts as the identity, so an entry of the
    // order is also the index of its key.
    navigationrows::SRowKey& key = keys[static_cast<size_t>(row)];
    key.first = navigationrows::CollationKey(first, collation);
    key.second = navigationrows::CollationKey(second, collation);
    key.number = navigationrows::RowNumber(ReadNumber(second), rightToLeft);
    order[static_cast<size_t>(row)] = static_cast<uint32_t>(row);
  }
  if (!*alive) {
    // The window is gone: nothing of it may be touched.
    if (dialog != nullptr) dialog->End();
    return false;
  }
  if (dialog != nullptr) dialog->End();
  dialog.reset();
  // A partial set of keys is of no use. Clearing the order makes displayed and supplier rows agree
  // again, and the repaint shows that.
  if (cancelled || changed()) {
    m_order.clear();
    m_keys.clear();
    m_sorted = false;
    m_list.Invalidate();
    return false;
  }
  // Stored only when complete, so SortByColumn can rely on order and keys having the same length.
  m_order = std::move(order);
  m_keys = std::move(keys);
  return true;
}

void CPublicationNavigationListCtrl::SortByColumn(int32_t column) {
  if (m_supplier == nullptr || column < 0 || column >= m_list.GetColumnCount()) return;
  const int32_t mark = SelectionMark();
  // The supplier row is remembered because it identifies the marked row across the sort, while its
  // displayed index changes.
  const int32_t markedRow = SupplierRow(mark);
  // Keys built once are reused for other columns and directions. Refresh and Clear empty them, and
  // the size checks catch a supplier whose row count has changed.
  if (m_order.empty() || static_cast<int32_t>(m_order.size()) != GetItemCount() ||
      m_keys.size() != m_order.size()) {
    // Leaving here after a cancelled build keeps the previous column, direction and arrow, because
    // UpdateSortState comes later.
    if (!BuildKeys()) return;
  }
  platform::CWaitCursor wait;
  UpdateSortState(column);
  navigationrows::SortRows(m_order, m_keys, m_sortColumn, m_ascending);
  if (markedRow >= 0) {
    const int32_t position = DisplayedRow(markedRow);
    // The row keeps its selection under its new position; it was reported
    // already, so the move sends nothing.
    m_lastNotified = position;
    if (mark >= 0) m_list.SetItemState(mark, 0, kMarkState);
    m_list.SetItemState(position, kMarkState, kMarkState);
    m_list.EnsureVisible(position, false);
    // The suppression applies to the move alone. The indexes now stand for other rows, so the next
    // selection must be reported whatever its index.
    m_lastNotified = -1;
  }
  m_list.Invalidate();
  m_list.Update();
  m_sorted = true;
}

// --- Context menu ---

uint32_t CPublicationNavigationListCtrl::TrackContextMenu(platform::MenuHandle popup,
                                                          platform::Point screen) {
  // Climbs to the outermost ancestor, which becomes the menu's owner window.
  platform::WindowHandle owner = GetHandle();
  for (platform::WindowHandle up = GetParentWindow(); up != platform::kNoWindow;
       up = platform::GetParent(up)) {
    owner = up;
  }
  // The chosen command is returned instead of being sent to the owner; 0 means the menu was closed
  // without a choice.
  return sgctls::controls::TrackMenu(
      popup, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen, owner);
}

void CPublicationNavigationListCtrl::ShowContextMenu(platform::Point screen, bool full) {
  const platform::MenuHandle menu = sgctls::LoadMenuResource(kContextMenuId);
  if (menu == platform::kNoMenu) return;
  const platform::MenuHandle popup = platform::GetSubMenu(menu, 0);
  if (popup == platform::kNoMenu) {
    platform::DestroyMenu(menu);
    return;
  }
  // The items by position: this list drops the top-level item of the
  // search list's key; the search list drops the find item, its separator
  // and the top-level item of this list's key.
  if (full) {
    platform::RemoveMenu(popup, 5);
  } else {
    // Removed from the highest position down, because each removal shifts the items behind it. If
    // 4 went first, the items at 9 and 10 would move to 8 and 9.
    for (const int32_t position : {10, 9, 4}) platform::RemoveMenu(popup, position);
  }
  const int32_t selected = SupplierRow(m_list.GetNextItem(-1, sgctls::controls::kLvniSelected));
  const bool levels = CanGoUp();
  const bool inPublication = m_supplier != nullptr && m_supplier->IsPublicationLevel();
  const bool document =
      selected >= 0 && m_supplier != nullptr && m_supplier->GetRowKind(selected) == kDocumentRow;
  for (int32_t position = 0; position < platform::GetMenuItemCount(popup); ++position) {
    bool enabled = true;
    switch (platform::GetMenuItemID(popup, position)) {
      case kUpOneLevelCommand:
      case kTopLevelCommand:
        enabled = levels;
        break;
      case kOpenCommand:
        enabled = selected >= 0;
        break;
      case kOpenInAllPublicationsCommand:
        enabled = document;
        break;
      case kNextItemCommand:
      case kPreviousItemCommand:
        enabled = selected >= 0 && inPublication;
        break;
      case kFindCommand:
        enabled = IsInPublication();
        break;
      default:
        break;
    }
    if (!enabled) platform::EnableMenuItem(popup, position, platform::kMfGrayed);
  }

  platform::Point at = screen;
  platform::Point client = screen;
  // Windows sends the point (-1, -1) when the context menu is requested from the keyboard.
  const bool given = !(screen.x == -1 && screen.y == -1);
  if (given) platform::ScreenToClient(m_list.GetHandle(), client);
  if (!given || m_list.HitTest(client) < 0) {
    // From the keyboard, or beside the rows: at the selected row.
    const int32_t row = std::max(0, SelectionMark());
    m_list.EnsureVisible(row, false);
    platform::Rect rect;
    platform::Rect area;
    platform::GetClientRect(m_list.GetHandle(), area);
    if (m_list.GetItemRect(row, rect, sgctls::controls::kLvirBounds)) {
      // Uses the middle of the row's height and moves in from the edge if the row starts at 0. A
      // row from 40 to 60 with left 0 gives (16, 50).
      at = {rect.left == 0 ? 16 : rect.left, (rect.top + rect.bottom) / 2};
    } else {
      at = {0, area.top};
    }
    if (!sgctls::controls::RectContains(area, at)) {
      at.x = 0;
      // Keeps the point within the client area: with an area from 0 to 200, a y of 230 becomes
      // 199. The inner maximum matters for an empty area, since std::clamp requires that the upper
      // bound is not below the lower one.
      at.y = std::clamp(at.y, area.top, std::max(area.top, area.bottom - 1));
    }
    platform::ClientToScreen(m_list.GetHandle(), at);
  }
  const uint32_t command = TrackContextMenu(popup, at);
  // Destroying the loaded menu also destroys its submenu, so popup must not be used from here on.
  platform::DestroyMenu(menu);
  const platform::WindowHandle parent = GetParentWindow();
  switch (command) {
    case 0:
      break;
    case kOpenCommand:
      if (selected >= 0) {
        EnterRow(selected, true, true);
      } else {
        platform::PostMessage(parent, platform::kWmCommand, command, 0);
      }
      break;
    case kOpenInAllPublicationsCommand:
      if (selected >= 0) {
        OpenRowInAllPublications(selected);
      } else {
        platform::PostMessage(parent, platform::kWmCommand, command, 0);
      }
      break;
    case kFindCommand:
      if (!IsFindBarVisible()) ShowFindBar(true, true);
      break;
    default:
      // Commands this control does not carry out itself go to the parent. They are posted, so they
      // run after this handler has returned.
      platform::PostMessage(parent, platform::kWmCommand, command, 0);
      break;
  }
}

// --- Text services ---

std::u16string CPublicationNavigationListCtrl::ToDisplayText(const fenk::CFENKString& text) {
  // The conversion can throw; the text is then shown unconverted, so a cell still has content.
  try {
    fenkctls::CFENKListCtrlAdapter adapter(m_list.GetHandle(), m_language);
    return adapter.ToWString(text);
  } catch (const sgutil::CException&) {
    return text;
  }
}

fenk::CFENKString CPublicationNavigationListCtrl::FormatNumber(int32_t value) {
  return fenk::LongToFENKString(value, m_language, 10);
}

int32_t CPublicationNavigationListCtrl::ReadNumber(const fenk::CFENKString& text) {
  // An empty text counts as 0 and does not reach the parser; rows without a year take this path.
  if (text.empty()) return 0;
  return fenk::FENKStringToLong(text);
}

fenk::IStringCompare* CPublicationNavigationListCtrl::GetCollation() {
  try {
    return fenk::GetStringCompare(m_language);
  } catch (const sgutil::CException&) {
    // Without a FENK session the texts compare code by code.
    return nullptr;
  }
}

bool CPublicationNavigationListCtrl::IsRightToLeft() {
  // If the language cannot be asked about, numbers are treated as in a left-to-right language.
  try {
    return fenk::IsRightToLeftLanguage(m_language);
  } catch (const sgutil::CException&) {
    return false;
  }
}

// --- Messages ---

void CPublicationNavigationListCtrl::OnDestroy() {
  // The window can be destroyed while the C++ object lives on, so m_alive stays true here. The
  // raised generation is what stops a key build in progress.
  ++m_generation;
  // Cut off before the children are destroyed, so the list cannot ask this control for rows during
  // its own destruction.
  m_list.SetSupplier(nullptr);
  DestroyFindBar();
  m_list.DestroyControl();
  m_caption.DestroyControl();
}

platform::LResult CPublicationNavigationListCtrl::WindowProc(uint32_t message,
                                                             platform::WParam wParam,
                                                             platform::LParam lParam) {
  switch (message) {
    case platform::kWmSize: {
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      Layout();
      Update();
      return result;
    }
    case platform::kWmSetFocus: {
      // Moving the focus makes the inner list send its own focus notification back here. The flag
      // suppresses that one, so the parent receives kFocusCode once, from the end of this case.
      m_passingFocus = true;
      platform::SetFocus(m_list.GetHandle());
      m_passingFocus = false;
      // Gives the keyboard a starting row when nothing is selected or marked. In an empty list
      // MarkAndSelect rejects row 0 and nothing happens.
      if (m_list.GetNextItem(-1, sgctls::controls::kLvniSelected) < 0 && SelectionMark() < 0) {
        MarkAndSelect(0, false);
      }
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      NotifyHeader(kFocusCode);
      return result;
    }
    case platform::kWmContextMenu:
      ShowContextMenu(sgctls::controls::PointFromLParam(lParam), true);
      return 0;
    case platform::kWmCommand:
      // The low word of wParam holds the id of the command's source and the high word its
      // notification code. Commands the find bar does not take go on to the base class.
      if (OnFindBarCommand(static_cast<int32_t>(wParam & 0xFFFF),
                           static_cast<uint32_t>((wParam >> 16) & 0xFFFF))) {
        return 0;
      }
      break;
    case sgctls::controls::kWmSettingChange: {
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      // The font comes first because the layout that follows has to work with the new one.
      MakeFindFont();
      Layout();
      Invalidate();
      Update();
      return result;
    }
    case sgctls::kWmVirtualListRightClick:
      ShowContextMenu(sgctls::controls::PointFromLParam(lParam), true);
      return 0;
    case platform::kWmNotify: {
      auto* header = reinterpret_cast<NmHdr*>(lParam);
      // Notifications from windows other than the inner list are left to the base class.
      if (header == nullptr || header->from != m_list.GetHandle()) break;
      switch (header->code) {
        // The view remembers which child had the focus by this control's
        // id, not the inner list's.
        case sgctls::controls::kNmSetFocus:
          ApplyFindImeState();
          if (!m_passingFocus) NotifyHeader(kFocusCode);
          return 0;
        case sgctls::controls::kNmKillFocus:
          SaveFindImeState();
          NotifyHeader(sgctls::controls::kNmKillFocus);
          return 0;
        case sgctls::controls::kLvnItemChanged:
        case sgctls::controls::kNmClick:
          OnItemChanged(*reinterpret_cast<const sgctls::controls::NmItemActivate*>(header));
          return 0;
        case sgctls::controls::kNmDblClk: {
          const auto* click = reinterpret_cast<const sgctls::controls::NmItemActivate*>(header);
          // An index of -1 is a double click beside the rows.
          if (click->item != -1) {
            MarkAndSelect(click->item, false);
            EnterRow(SupplierRow(click->item), true, true);
          }
          return 0;
        }
        case sgctls::controls::kNmReturn: {
          const int32_t mark = SelectionMark();
          const int32_t row = SupplierRow(mark);
          // Rows may still be shown after the supplier was let go.
          if (row < 0 || m_supplier == nullptr) return 0;
          // The high bit of the key state is set while the key is held down.
          const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
          if (shift) {
            // With Shift held, a section or publication row does nothing, although the find bar is
            // still closed below.
            if (m_supplier->GetRowKind(row) == kDocumentRow) OpenRowInAllPublications(row);
          } else {
            EnterRow(row, true, true);
          }
          if (m_findBarShown) ShowFindBar(false, true);
          return 0;
        }
        case sgctls::controls::kHdnItemClickW:
          // The header's item index is the column number, and SortByColumn checks its range.
          SortByColumn(reinterpret_cast<const sgctls::controls::NmColumnClick*>(header)->item);
          return 0;
        default:
          return 0;
      }
    }
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}
