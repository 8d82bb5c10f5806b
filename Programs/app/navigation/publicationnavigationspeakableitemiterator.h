#pragma once
// CPublicationNavigationSpeakableItemIterator: the rows of a publication
// navigation list read aloud, one item per row ("item 2 of 5, publication:
// ..."), walking once round the list from the selected row (the first row
// when none is selected). The walk ends after as many rows as the list had
// when the iterator was made, also when the list changes meanwhile. It
// also answers the screen reader's question for the list's description.
// The list and its supplier are not owned and outlive the iterator.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "sggui/listeners.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"

class CPublicationNavigationListCtrl;
namespace ureapputil {
class ILibraryViewSupplier;
}

class CPublicationNavigationSpeakableItemIterator
    : public ureappframework::accessibility::ITextToSpeechItemIterator,
      public sggui::IAccessibleListener {
 public:
  CPublicationNavigationSpeakableItemIterator(CPublicationNavigationListCtrl& list,
                                              ureapputil::ILibraryViewSupplier& supplier);
  ~CPublicationNavigationSpeakableItemIterator() override = default;

  bool HasNext() override;
  bool HasPrevious() override { return false; }
  void Next() override;
  void Previous() override {}
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override {}

  // The list's name and its first selected row; false without one.
  bool GetAccessibleText(int32_t childId, std::u16string& text) override;

  // The spoken text of a displayed row.
  virtual std::u16string GetItemText(int32_t row);

 protected:
  // The list's name for the screen reader.
  virtual std::u16string Caption();
  int32_t RowCount();
  int32_t GetStartRow() const { return m_startRow; }
  // "item 2 of 5, " and the row's kind ("section: ", "publication: ").
  std::u16string ItemPrefix(int32_t row, int32_t count);
  // A cell's text as the list shows it.
  std::u16string CellText(int32_t row, int32_t column);

 private:
  CPublicationNavigationListCtrl& m_list;
  ureapputil::ILibraryViewSupplier& m_supplier;
  int32_t m_startRow = 0;
  int32_t m_currentRow = -1;
  int32_t m_remaining = 0;
};
