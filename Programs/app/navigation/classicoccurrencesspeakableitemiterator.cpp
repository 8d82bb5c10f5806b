/*
 * Makes the spoken sentence for a row of the categorized hit list and the list's caption. The base
 * class supplies the row count, the start row and the item prefix, while the hit count is fetched
 * from the list control through the row's supplier number.
 */
#include "app/navigation/classicoccurrencesspeakableitemiterator.h"

#include <string>

#include "app/navigation/publicationnavigationsearchlistctrl.h"
#include "sgutil/resources/applicationresources.h"

CClassicOccurrencesSpeakableItemIterator::CClassicOccurrencesSpeakableItemIterator(
    CPublicationNavigationSearchListCtrl& list,
    ureapputil::ILibraryViewOccurrenceSupplier& supplier, bool announce)
    : CPublicationNavigationSpeakableItemIterator(list, supplier),
      m_searchList(list),
      m_announce(announce) {}

std::u16string CClassicOccurrencesSpeakableItemIterator::GetItemText(int32_t row) {
  const int32_t count = RowCount();
  if (count <= 0) return u"There are no items available.";
  if (row < 0 || row >= count) return {};
  std::u16string text;
  if (m_announce && row == GetStartRow()) text = u"results: categorized occurrences. ";
  fenk::CFENKString title;
  fenk::CFENKString second;
  int32_t hits = 0;
  // The displayed row is mapped to its supplier row first, because sorting can make them differ.
  // Only the hits are used from this call; the spoken title comes from the cell text.
  m_searchList.GetRowTexts(m_searchList.SupplierRow(row), title, second, hits);
  const std::string digits = std::to_string(hits);
  return text + ItemPrefix(row, count) + CellText(row, 0) + u", count: " +
         std::u16string(digits.begin(), digits.end());
}

std::u16string CClassicOccurrencesSpeakableItemIterator::Caption() {
  return sgutil::LoadApplicationString(CPublicationNavigationSearchListCtrl::kCaptionStringId)
      .value_or(std::u16string(u"Kategorisierte Ergebnisse"));
}
