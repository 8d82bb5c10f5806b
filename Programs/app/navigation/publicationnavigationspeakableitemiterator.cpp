/*
 * Words the rows of the publication list for a screen reader, taking the cells from the list's own
 * GetDispInfo so that speech matches the display. A walk begins at the selected row, wraps after
 * the last and ends after as many steps as there were rows at construction; Next moves and
 * GetCurrentItem reads. GetAccessibleText stands apart from the walk and describes the row
 * selected at that moment.
 */
#include "app/navigation/publicationnavigationspeakableitemiterator.h"

#include <algorithm>
#include <string>

#include "app/navigation/publicationnavigationlistctrl.h"
#include "sgutil/resources/applicationresources.h"
#include "ureapputil/views/ilibraryviewsupplier.h"

namespace {

std::u16string Decimal(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

constexpr size_t kHeaderMax = 256;

}  // namespace

CPublicationNavigationSpeakableItemIterator::CPublicationNavigationSpeakableItemIterator(
    CPublicationNavigationListCtrl& list, ureapputil::ILibraryViewSupplier& supplier)
    : m_list(list), m_supplier(supplier) {
  const int32_t count = RowCount();
  // Starting from -1 searches from the first row on.
  const int32_t selected = m_list.GetListCtrl().GetNextItem(-1, sgctls::controls::kLvniSelected);
  // Without a selected row the walk starts at the first.
  m_startRow = selected >= 0 && selected < count ? selected : 0;
  // Five rows with row 3 selected are walked as 3, 4, 0, 1, 2.
  m_remaining = count;
}

int32_t CPublicationNavigationSpeakableItemIterator::RowCount() {
  // The smaller count wins, as a row has to exist in both to be read; during a refresh the control
  // can hold fewer rows than the supplier.
  return std::min(std::max(0, m_supplier.GetRowCount()), m_list.GetListCtrl().GetItemCount());
}

bool CPublicationNavigationSpeakableItemIterator::HasNext() {
  return m_remaining > 0 && RowCount() > 0;
}

void CPublicationNavigationSpeakableItemIterator::Next() {
  const int32_t count = RowCount();
  if (m_remaining <= 0 || count <= 0) return;
  --m_remaining;
  // A negative current row means the walk has not begun.
  m_currentRow = m_currentRow < 0 ? m_startRow : m_currentRow + 1;
  // A list that shrank meanwhile wraps at its new end.
  if (m_currentRow >= count) m_currentRow = 0;
}

std::u16string CPublicationNavigationSpeakableItemIterator::GetCurrentItem() {
  return GetItemText(m_currentRow);
}

std::u16string CPublicationNavigationSpeakableItemIterator::ItemPrefix(int32_t row, int32_t count) {
  // Row 2 of 12 is spoken as "item 3 of 12, "; a section or publication row gets its kind added,
  // other kinds get no word.
  std::u16string text = u"item " + Decimal(row + 1) + u" of " + Decimal(count) + u", ";
  const int32_t supplierRow = m_list.SupplierRow(row);
  if (supplierRow >= 0) {
    const int32_t kind = m_supplier.GetRowKind(supplierRow);
    if (kind == CPublicationNavigationListCtrl::kSectionRow) text += u"section: ";
    if (kind == CPublicationNavigationListCtrl::kPublicationRow) text += u"publication: ";
  }
  return text;
}

std::u16string CPublicationNavigationSpeakableItemIterator::CellText(int32_t row, int32_t column) {
  // Zeroed, so a row the list rejects reads as empty text.
  char16_t buffer[512] = {};
  sgctls::controls::LvItem item;
  item.mask = sgctls::controls::kLvifText;
  item.item = row;
  item.subItem = column;
  item.text = buffer;
  item.textMax = static_cast<int32_t>(std::size(buffer));
  m_list.GetDispInfo(item);
  // Read through the item rather than the buffer, because the call may have changed the pointer.
  return std::u16string(item.text != nullptr ? item.text : u"");
}

std::u16string CPublicationNavigationSpeakableItemIterator::GetItemText(int32_t row) {
  const int32_t count = RowCount();
  if (count <= 0) return u"There are no items available.";
  // Covers a row that vanished since the walk reached it.
  if (row < 0 || row >= count) return {};
  std::u16string text = ItemPrefix(row, count) + CellText(row, 0);
  sgctls::CSGVirtualListCtrl& control = m_list.GetListCtrl();
  // Only the first two columns are spoken, the second with its header before it.
  const std::u16string second = control.GetColumnCount() > 1 ? CellText(row, 1) : std::u16string();
  if (!second.empty()) {
    text += u", " + control.GetColumnTitle(1).substr(0, kHeaderMax) + u": " + second;
  }
  return text;
}

std::u16string CPublicationNavigationSpeakableItemIterator::Caption() {
  return sgutil::LoadApplicationString(32135).value_or(std::u16string());
}

bool CPublicationNavigationSpeakableItemIterator::GetAccessibleText(int32_t, std::u16string& text) {
  const int32_t selected = m_list.GetListCtrl().GetNextItem(-1, sgctls::controls::kLvniSelected);
  // Without a selection the caller's text stays unchanged.
  if (selected < 0) return false;
  text = Caption() + u" list control" + u", " + GetItemText(selected);
  return true;
}
