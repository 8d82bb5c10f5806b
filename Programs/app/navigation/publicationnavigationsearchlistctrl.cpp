/*
 * Shows the rows of an occurrence supplier in a virtual list, sorts them through a permutation of
 * row numbers and tells the parent which row was selected or opened, with its hit ranges. Two row
 * numbers are in play: the displayed position, used by the list control and its selection mark,
 * and the supplier row, taken by the supplier's calls; SupplierRow and DisplayedRow translate
 * between them. Refresh rebuilds the columns and drops order and sort keys, so the next header
 * click reads the keys again in BuildKeys, while later clicks reuse them. The generation counter
 * and the shared alive flag let that build notice that its rows or the whole list went away.
 */
#include "app/navigation/publicationnavigationsearchlistctrl.h"

#include <algorithm>
#include <string>

#include "app/internal/navigationroworder.h"
#include "app/navigation/classicoccurrencesspeakableitemiterator.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/text/istringcompare.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/media/beep.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgctls/progressdialog.h"
#include "sgctls/virtuallistctrl.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"

namespace {

using sgctls::controls::LvItem;

// Serves as value and as mask: 0 under this mask takes both states off a row, the constant itself
// puts both on.
constexpr uint32_t kMarkState = sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused;
// The frame allowance on each side of a column's text.
constexpr int32_t kFrame = 4;

// Widening each char is enough here, because std::to_string yields nothing but ASCII digits and a
// minus sign.
std::u16string Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CPublicationNavigationSearchListCtrl::CPublicationNavigationSearchListCtrl() = default;

CPublicationNavigationSearchListCtrl::~CPublicationNavigationSearchListCtrl() {
  *m_alive = false;
  // Together with the flag above this stops a key build still on the stack; the build holds its
  // own reference to the flag and can read it after the members are gone.
  ++m_generation;
  // The control must let go of the listener before m_description frees it, which happens after
  // this body.
  GetListCtrl().ClearAccessibleListener(m_description.get());
  // The window goes while the rows can still be asked for.
  DestroyControl();
}

bool CPublicationNavigationSearchListCtrl::Create(platform::WindowHandle parent, int32_t id,
                                                  uint32_t style, uint32_t exStyle) {
  SCreateArgs args;
  args.parent = parent;
  args.id = id;
  args.style = style;
  args.exStyle = exStyle;
  return Create(args);
}

bool CPublicationNavigationSearchListCtrl::Create(const SCreateArgs& args) {
  if (!CPublicationNavigationListCtrl::Create(args)) return false;
  // The caption needs the window, so it follows the base creation and is skipped when that fails.
  SetCaption(STexts::Resource(kCaptionStringId));
  return true;
}

void CPublicationNavigationSearchListCtrl::SetOccurrenceSupplier(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier>& supplier) {
  // Bumped before anything is replaced, so a build interrupted by this call drops the keys of the
  // old rows.
  ++m_generation;
  // Both members are set before SetSources, because the Refresh it leads to reads m_occurrences.
  m_provider = provider;
  m_occurrences = supplier;
  // Stays 0 without a provider or library; FromDisplayText converts typed text with this value.
  m_language = 0;
  m_hits.clear();
  m_lastSelected = -1;
  m_keys.clear();
  if (m_provider != nullptr) {
    if (const auto library = m_provider->GetLibrary(); library != nullptr)
      m_language = library->GetLanguage();
  }
  // The base list shows the supplier's top level, refreshing through this
  // list's Refresh.
  SetSources(provider, supplier.DynamicCast<ureapputil::ILibraryViewSupplier>());
  // Without a supplier, Refresh removes rows and columns and returns early, leaving an empty list.
  if (supplier == nullptr) Refresh();
  GetListCtrl().ClearAccessibleListener(m_description.get());
  m_description.reset();
  if (supplier != nullptr) {
    // The description is given the supplier by reference; m_occurrences holds the supplier while
    // the description is in use.
    m_description =
        std::make_unique<CClassicOccurrencesSpeakableItemIterator>(*this, *supplier, false);
    GetListCtrl().SetAccessibleListener(m_description.get());
  }
}

// --- rows ---------------------------------------------------------------------

int32_t CPublicationNavigationSearchListCtrl::GetRowTexts(int32_t supplierRow,
                                                          fenk::CFENKString& title,
                                                          fenk::CFENKString& second,
                                                          int32_t& count) {
  // The outputs are cleared first, so a rejected row gives empty texts and a count of 0 instead of
  // the caller's old values.
  title.clear();
  second.clear();
  count = 0;
  if (m_occurrences == nullptr || supplierRow < 0 || supplierRow >= GetItemCount()) return 0;
  switch (m_occurrences->GetRowKind(supplierRow)) {
    case kSectionRow:
      m_occurrences->GetSectionRowTitle(supplierRow, title);
      break;
    case kPublicationRow: {
      ure::CPublicationReference publication;
      int32_t year = 0;
      // A year of 0 counts as unknown and leaves the second text empty.
      if (m_occurrences->GetPublicationRowInfo(supplierRow, publication, year, title) &&
          year != 0) {
        second = FormatNumber(year);
      }
      break;
    }
    // Each kind other than section and publication is read as a document; note that the supplier
    // fills the second text before the title.
    default: {
      ure::CDocumentTextReference reference;
      ure::CResearchDocumentProperties properties;
      m_occurrences->GetDocumentRowInfo(supplierRow, reference, properties, second, title);
      break;
    }
  }
  // A failed or negative count becomes 0, which BuildKeys relies on when it stores the count
  // unsigned.
  if (!m_occurrences->GetRowOccurrenceCount(supplierRow, count) || count < 0) count = 0;
  return count;
}

// Reads the (start, length) pairs of a document row; other kinds and rows out of range give an
// empty list. The result can be shorter than the row's count, since unreadable hits and negative
// starts are skipped.
CPublicationNavigationSearchListCtrl::Hits CPublicationNavigationSearchListCtrl::CollectHits(
    int32_t supplierRow) {
  Hits hits;
  if (m_occurrences == nullptr || supplierRow < 0 || supplierRow >= GetItemCount() ||
      m_occurrences->GetRowKind(supplierRow) != kDocumentRow) {
    return hits;
  }
  int32_t count = 0;
  if (!m_occurrences->GetRowOccurrenceCount(supplierRow, count)) return hits;
  for (int32_t hit = 0; hit < count; ++hit) {
    int32_t start = 0;
    int32_t end = 0;
    if (!m_occurrences->GetOccurrence(supplierRow, hit, start, end) || start < 0) continue;
    // The positions come from the index: an end before the start is no
    // length, and the difference is taken where it cannot overflow.
    const int64_t length = std::max<int64_t>(0, static_cast<int64_t>(end) - start);
    // Start 10 and end 14 give (10, 4); start 10 and end 7 give (10, 0).
    hits.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(length));
  }
  return hits;
}

// Leaves hits untouched when it answers false.
bool CPublicationNavigationSearchListCtrl::GetSelectedOccurrences(Hits& hits) const {
  if (m_hits.empty()) return false;
  hits = m_hits;
  return true;
}

// The mark is a displayed position, so it has to pass through SupplierRow before the supplier can
// use it.
int32_t CPublicationNavigationSearchListCtrl::GetSelectionMark() {
  return static_cast<int32_t>(platform::SendMessage(GetListCtrl().GetHandle(),
                                                    sgctls::controls::kLvmGetSelectionMark, 0, 0));
}

// Callers that have reported the row, or are about to, set m_lastSelected beforehand, so that a
// SelectRow for this row returns at once.
void CPublicationNavigationSearchListCtrl::MarkRow(int32_t displayed) {
  sgctls::CSGVirtualListCtrl& list = GetListCtrl();
  if (displayed < 0 || displayed >= list.GetItemCount()) return;
  const int32_t mark = GetSelectionMark();
  // Only the previously marked row is cleared, and not when it is the target, which would
  // otherwise lose its states for a moment.
  if (mark >= 0 && mark != displayed) list.SetItemState(mark, 0, kMarkState);
  list.SetItemState(displayed, kMarkState, kMarkState);
  list.EnsureVisible(displayed, false);
}

bool CPublicationNavigationSearchListCtrl::GetNextOrPreviousDocument(
    bool next, ure::CDocumentReference& reference) {
  // The base call comes first because it moves the selection; the hits are then read from the row
  // under the new mark.
  const bool found = CPublicationNavigationListCtrl::GetNextOrPreviousDocument(next, reference);
  const int32_t row = SupplierRow(GetSelectionMark());
  // Without a marked row the earlier hits stay as they were.
  if (row >= 0) m_hits = CollectHits(row);
  return found;
}

// --- selection and opening ----------------------------------------------------

void CPublicationNavigationSearchListCtrl::Notify(int32_t code,
                                                  const ure::CDocumentReference& reference,
                                                  bool openDirectly) {
  SSearchNavigationDocument record;
  record.hdr.code = code;
  record.publication = reference.GetPublication();
  record.document = reference.GetDocument();
  record.collection = reference.GetCollection();
  record.openDirectly = openDirectly ? 1 : 0;
  // The record gets its own copy, so a handler that selects another row during the send still
  // reads the hits it was sent. Callers must therefore fill m_hits before calling Notify.
  record.hits = m_hits;
  SendNotify(record.hdr);
}

void CPublicationNavigationSearchListCtrl::SelectRow(int32_t displayed) {
  // A repeated selection of the same row is dropped here, so the parent hears of it once.
  if (displayed == -1 || displayed == m_lastSelected || m_occurrences == nullptr) return;
  const int32_t row = SupplierRow(displayed);
  if (row < 0) return;
  // Recorded before Notify, so that a nested call for the same row during the send returns at
  // once.
  m_lastSelected = displayed;
  m_hits.clear();
  // Section and publication rows are reported with this (-1, -1) reference and no hits.
  ure::CDocumentReference reference(-1, -1);
  if (m_occurrences->GetRowKind(row) == kDocumentRow) {
    ure::CDocumentTextReference text;
    if (m_occurrences->GetRowDocumentReference(row, text)) reference = text;
    m_hits = CollectHits(row);
  }
  Notify(kSelectionChangedCode, reference, false);
}

void CPublicationNavigationSearchListCtrl::OpenItem(int32_t supplierRow,
                                                    const ure::CDocumentReference& reference,
                                                    bool openDirectly) {
  SelectReference(reference);
  const int32_t displayed = DisplayedRow(supplierRow);
  // A row that is not displayed skips the marking but is still opened and reported.
  if (displayed >= 0) {
    // Reported as opened below: the selection itself sends nothing more.
    m_lastSelected = displayed;
    MarkRow(displayed);
  }
  if (m_occurrences != nullptr && supplierRow >= 0 && supplierRow < GetItemCount()) {
    // GetDispInfo then answers the visited image for a document row; the Invalidate below brings
    // it to the screen.
    m_occurrences->SetRowMarked(supplierRow, true);
  }
  // Collected here because setting m_lastSelected above keeps SelectRow from doing it.
  m_hits = CollectHits(supplierRow);
  GetListCtrl().Invalidate();
  Notify(kOpenDocumentCode, reference, openDirectly);
}

// --- columns ------------------------------------------------------------------

void CPublicationNavigationSearchListCtrl::SetRowOrder(std::vector<uint32_t> order) {
  CPublicationNavigationListCtrl::SetRowOrder(std::move(order));
}

void CPublicationNavigationSearchListCtrl::SetColumnWidths(std::vector<int32_t> widths) {
  CPublicationNavigationListCtrl::SetColumnWidths(std::move(widths));
}

// Digits can differ in width with the font, so each one is measured as a full run: for 3 digits
// that is 000, 111 and so on to 999. The header text competes with the widest run, and a digit
// count of 0 or less leaves the text alone to decide.
int32_t CPublicationNavigationSearchListCtrl::TextWidth(int32_t digits,
                                                        const std::u16string& text) {
  // One pixel by one is enough, as nothing is drawn on it.
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(GetListCtrl().GetFont());
  int32_t widest = 0;
  int32_t width = 0;
  int32_t height = 0;
  for (char16_t digit = u'0'; digit <= u'9' && digits > 0; ++digit) {
    measure.GetTextExtentPoint(std::u16string(static_cast<size_t>(digits), digit), width, height);
    widest = std::max(widest, width);
  }
  if (!text.empty() && measure.GetTextExtentPoint(text, width, height))
    widest = std::max(widest, width);
  return widest;
}

void CPublicationNavigationSearchListCtrl::Refresh() {
  // Makes a key build that is running in the dialog's message loop stop.
  ++m_generation;
  sgctls::CSGVirtualListCtrl& list = GetListCtrl();
  // The rows go before the columns, so no cell is asked for while the columns are being rebuilt.
  list.SetItemCount(0);
  m_lastSelected = -1;
  while (list.GetColumnCount() > 0) list.DeleteColumn(0);
  SetRowOrder({});
  SetSorted(false);
  // The keys belong to the rows of the level they were read from; another
  // level may have as many rows.
  m_keys.clear();
  if (m_occurrences == nullptr) return;
  const int32_t count = GetItemCount();
  // The last row of the first page, or the last row at all: 20 rows per page and 5 rows give 19,
  // cut to 4. A page size of 0 gives -1 and also ends at the last row.
  int32_t last = list.GetCountPerPage() - 1;
  if (last >= count || last < 0) last = count - 1;
  std::u16string middleHeader;
  int32_t length = 0;
  // The range width is taken from the first page only. The check for rows comes first because an
  // empty level would leave last at -1.
  if (count > 0 && m_occurrences->GetLocation(length, 0, last)) {
    middleHeader = STexts::Resource(32132);
  } else if (m_occurrences->GetYearWidth(length)) {
    // Years are tried only when there are no ranges, so there is one middle column at most.
    middleHeader = STexts::Resource(32134);
  }
  int32_t middleWidth = 0;
  if (!middleHeader.empty()) {
    middleWidth = TextWidth(length, middleHeader) + 2 * kFrame;
  }
  std::u16string titleHeader = ToDisplayText(m_occurrences->GetCurrentItemTitle());
  if (titleHeader.empty()) titleHeader = STexts::Resource(32133);
  const std::u16string countHeader = STexts::Resource(kCountHeaderStringId);
  int32_t digits = 0;
  int32_t countWidth = 0;
  // Without a total width the count column is still inserted, with width 0, so the last column is
  // the count in either layout.
  if (m_occurrences->GetTotalCountWidth(digits))
    countWidth = TextWidth(digits, countHeader) + 4 * kFrame;
  platform::Rect client{};
  platform::GetClientRect(list.GetHandle(), client);
  const int32_t edge = platform::GetSystemMetrics(platform::kSmCxEdge);
  // The title takes what the others leave: a client width of 400, an edge of 2, a middle of 60 and
  // a count of 50 give 400 - 4 - 60 - 50 = 286.
  int32_t titleWidth =
      std::max(0, client.right - client.left) - 2 * edge - middleWidth - countWidth;
  list.InsertColumn(0, titleHeader, std::max(0, titleWidth));
  int32_t column = 1;
  // The count column lands at index 2 after a middle column and at index 1 without one;
  // SortByColumn and GetDispInfo depend on this.
  if (!middleHeader.empty()) list.InsertColumn(column++, middleHeader, middleWidth);
  list.InsertColumn(column, countHeader, countWidth);
  list.SetColumnRightAligned(column, true);
  std::vector<int32_t> widths;
  // The title is left out; the base gets the widths of the columns after it.
  if (middleWidth >= 1) widths.push_back(middleWidth);
  widths.push_back(countWidth);
  SetColumnWidths(widths);
  // Set before the item count, so that the control has someone to ask once it has rows.
  list.SetSupplier(this);
  list.SetItemCount(count, sgctls::controls::kLvsicfNoScroll);
  list.SetSortArrow(-1, true);
  // Whether a scroll bar is needed is known only once the rows are in. With a bar 17 wide, the 286
  // above becomes 269.
  if (list.GetItemCount() > list.GetCountPerPage())
    titleWidth -= platform::GetSystemMetrics(platform::kSmCxVScroll);
  // The title never gets narrower than the middle column, even if the columns then exceed the
  // client width.
  list.SetColumnWidth(0, std::max(std::max(0, titleWidth), middleWidth));
  list.Invalidate();
}

// --- cells --------------------------------------------------------------------

void CPublicationNavigationSearchListCtrl::GetDispInfo(LvItem& item) {
  // The control asks by displayed position; from here on the supplier's row is used.
  const int32_t row = SupplierRow(item.item);
  if (m_occurrences == nullptr || row < 0 || row >= GetItemCount()) return;
  if ((item.mask & sgctls::controls::kLvifText) != 0) {
    fenk::CFENKString title;
    fenk::CFENKString second;
    int32_t count = 0;
    GetRowTexts(row, title, second, count);
    if (item.subItem == 0) {
      m_text = ToDisplayText(title);
    } else if (item.subItem == 1 && !second.empty()) {
      m_text = ToDisplayText(second);
    } else if (item.subItem == 1 && GetListCtrl().GetColumnCount() > 2) {
      // With three columns an empty second text leaves the middle cell blank. With two, column 1
      // is the count and falls to the branch below.
      m_text.clear();
    } else {
      m_text = Decimal(count);
    }
    sgctls::controls::CopyCellText(item, m_text);
  }
  if ((item.mask & sgctls::controls::kLvifImage) != 0) {
    if (m_occurrences->GetRowKind(row) == kDocumentRow) {
      item.image = m_occurrences->IsRowMarked(row) ? kVisitedDocumentImage : kDocumentImage;
    } else {
      // The base works on a copy that asks for the image alone, so it cannot write over the text
      // already placed in the item.
      LvItem image = item;
      image.mask = sgctls::controls::kLvifImage;
      CPublicationNavigationListCtrl::GetDispInfo(image);
      item.image = image.image;
    }
  }
}

fenk::CFENKString CPublicationNavigationSearchListCtrl::FromDisplayText(
    const std::u16string& text) {
  try {
    return fenk::WStringToFENK(text, m_language, 1);
  } catch (const sgutil::CException&) {
    // Text that cannot be converted is searched for as typed.
    return text;
  }
}

void CPublicationNavigationSearchListCtrl::Beep() { platform::Beep(); }

// Answers a displayed position, or -1 when there is nothing to search or nothing typed. The rows
// are compared in their sorted order, since each step goes through SupplierRow.
int32_t CPublicationNavigationSearchListCtrl::FindItem(int32_t /*start*/,
                                                       const sgctls::controls::LvFindInfo& find) {
  if (m_occurrences == nullptr || find.text == nullptr) return -1;
  const fenk::CFENKString typed = FromDisplayText(find.text);
  const int32_t count = GetItemCount();
  if (count <= 0 || typed.empty()) return -1;
  const int32_t mark = GetSelectionMark();
  // A mark left from a longer level counts as none.
  if (mark < 0 || mark >= count) return 0;
  // A single character starts after the mark, so repeating a key steps through its matches: mark 4
  // of 5 rows starts at (4 + 1) % 5 = 0. A longer text starts at the mark, so typing on keeps a
  // row that still fits.
  int32_t row = typed.size() == 1 ? (mark + 1) % count : mark;
  fenk::IStringCompare* collation = GetCollation();
  const auto n = static_cast<uint32_t>(typed.size());
  // One round of the rows at most, whatever the supplier answers.
  for (int32_t step = 0; step < count; ++step, row = (row + 1) % count) {
    fenk::CFENKString title;
    fenk::CFENKString second;
    int32_t hits = 0;
    GetRowTexts(SupplierRow(row), title, second, hits);
    // Only as much of the title as was typed is compared; a shorter title is compared whole.
    const auto length = static_cast<uint32_t>(std::min<size_t>(title.size(), n));
    const bool equal =
        collation != nullptr
            ? collation->CompareByMode(typed.data(), n, title.data(), length, 3) == 0
            : std::u16string_view(title).substr(0, length) == std::u16string_view(typed);
    if (equal) return row;
  }
  Beep();
  // Answering the mark keeps the selection where it was.
  return mark;
}

// --- sorting ------------------------------------------------------------------

bool CPublicationNavigationSearchListCtrl::BuildKeys() {
  const int32_t count = GetItemCount();
  // A local reference keeps the flag readable even if the list is destroyed while the dialog
  // handles messages.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  // The supplier stays alive for the build even when the list lets it go
  // in the dialog's message loop.
  const sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier> supplier = m_occurrences;
  // The flag is tested first because m_generation is a member and must not be read once the list
  // is gone.
  const auto changed = [&] { return !*alive || generation != m_generation; };
  std::unique_ptr<sgctls::CSGProgressDialog> dialog = MakeProgressDialog();
  if (dialog != nullptr && dialog->Create())
    platform::ShowWindow(dialog->GetHandle(), platform::kSwShow);
  if (dialog != nullptr) dialog->Begin(0);
  fenk::IStringCompare* collation = GetCollation();
  const bool rightToLeft = IsRightToLeft();
  // Filled locally and moved to m_keys only when complete, so keys as many as the rows always mean
  // a finished build.
  std::vector<searchrows::SRowKey> keys(static_cast<size_t>(count));
  bool cancelled = dialog != nullptr && dialog->IsCancelled();
  for (int32_t row = 0; row < count && !cancelled && !changed(); ++row) {
    if (dialog != nullptr) {
      dialog->Step(1);
      cancelled = dialog->IsCancelled();
      // Step can let messages run, so the list is checked again before the members are used below.
      if (changed()) break;
    }
    fenk::CFENKString title;
    fenk::CFENKString second;
    int32_t hits = 0;
    // The loop passes supplier rows, not displayed ones, so the keys stay valid whatever the
    // current order is.
    GetRowTexts(row, title, second, hits);
    searchrows::SRowKey& key = keys[static_cast<size_t>(row)];
    key.title = navigationrows::CollationKey(title, collation);
    key.second = navigationrows::CollationKey(second, collation);
    key.number = navigationrows::RowNumber(second.empty() ? 0 : ReadNumber(second), rightToLeft);
    key.count = static_cast<uint32_t>(hits);
  }
  if (dialog != nullptr) dialog->End();
  // Up to here only locals are used; past this line members are touched, so a destroyed list has
  // to leave now.
  if (!*alive) return false;
  dialog.reset();
  if (cancelled || changed()) {
    // A cancelled build falls back to the unsorted list without an arrow, even if an earlier order
    // was shown.
    m_keys.clear();
    SetRowOrder({});
    SetSorted(false);
    GetListCtrl().SetSortArrow(-1, true);
    GetListCtrl().Invalidate();
    return false;
  }
  m_keys = std::move(keys);
  return true;
}

void CPublicationNavigationSearchListCtrl::SortByColumn(int32_t column) {
  if (m_occurrences == nullptr || column < 0 || column >= GetListCtrl().GetColumnCount()) return;
  const int32_t mark = GetSelectionMark();
  // Remembered as a supplier row, because the displayed position loses its meaning once the order
  // changes.
  const int32_t markedRow = SupplierRow(mark);
  const int32_t count = GetItemCount();
  // The key count tells whether the keys fit: Refresh empties them, so the first click on a filled
  // list builds them. An empty list matches with 0 keys and shows no dialog.
  if (static_cast<int32_t>(m_keys.size()) != count && !BuildKeys()) return;
  platform::CWaitCursor wait;
  // Must run before IsAscending is read for the sort below.
  UpdateSortState(column);
  // The columns sorted by: title, the second text when shown, the count.
  int32_t key = column;
  // The last column is the count in both layouts: column 1 of two and column 2 of three both
  // become key 2.
  if (column == GetListCtrl().GetColumnCount() - 1) key = 2;
  // Starts as 0, 1, 2 and so on; the sort rearranges these row numbers while the keys stay indexed
  // by supplier row.
  std::vector<uint32_t> order(static_cast<size_t>(count));
  for (int32_t row = 0; row < count; ++row)
    order[static_cast<size_t>(row)] = static_cast<uint32_t>(row);
  searchrows::SortRows(order, m_keys, key, IsAscending());
  SetRowOrder(std::move(order));
  SetSorted(true);
  if (markedRow >= 0) {
    const int32_t position = DisplayedRow(markedRow);
    // The row keeps its selection under its new position; it was reported
    // already, so the move sends nothing.
    m_lastSelected = position;
    MarkRow(position);
  }
  GetListCtrl().Invalidate();
  GetListCtrl().Update();
}

// --- messages -----------------------------------------------------------------

void CPublicationNavigationSearchListCtrl::OnDestroy() {
  // The window can end while the progress dialog handles messages; the build then sees a changed
  // generation and stops.
  ++m_generation;
  CPublicationNavigationListCtrl::OnDestroy();
}

platform::LResult CPublicationNavigationSearchListCtrl::WindowProc(uint32_t message,
                                                                   platform::WParam wParam,
                                                                   platform::LParam lParam) {
  switch (message) {
    case platform::kWmContextMenu:
    case kContextMenuMessage:
      ShowContextMenu(sgctls::controls::PointFromLParam(lParam), false);
      return 0;
    case platform::kWmNotify: {
      auto* header = reinterpret_cast<sgctls::controls::NmHdr*>(lParam);
      // Only header clicks from this list's own control sort; other notifications go on to the
      // base.
      if (header != nullptr && header->from == GetListCtrl().GetHandle() &&
          header->code == sgctls::controls::kHdnItemClickW) {
        SortByColumn(reinterpret_cast<const sgctls::controls::NmColumnClick*>(header)->item);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CPublicationNavigationListCtrl::WindowProc(message, wParam, lParam);
}
