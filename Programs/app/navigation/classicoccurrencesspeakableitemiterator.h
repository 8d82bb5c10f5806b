#pragma once
// CClassicOccurrencesSpeakableItemIterator: the rows of the categorized hit
// list spoken in English, one item per row ("item 2 of 5, publication:
// Bibel, count: 9"), walked as the publication list's rows are (once round
// from the selected row, ending also when the list is empty or shrinks).
// With announce the walk's first row opens with the list's announcement.
// Its description for the screen reader names the list "Kategorisierte
// Ergebnisse". The list and the supplier are not owned and outlive the
// iterator. User-interface thread only.

#include <cstdint>
#include <string>

#include "app/navigation/publicationnavigationspeakableitemiterator.h"

class CPublicationNavigationSearchListCtrl;
namespace ureapputil {
class ILibraryViewOccurrenceSupplier;
}

class CClassicOccurrencesSpeakableItemIterator
    : public CPublicationNavigationSpeakableItemIterator {
 public:
  CClassicOccurrencesSpeakableItemIterator(CPublicationNavigationSearchListCtrl& list,
                                           ureapputil::ILibraryViewOccurrenceSupplier& supplier,
                                           bool announce);

  std::u16string GetItemText(int32_t row) override;

 protected:
  std::u16string Caption() override;

 private:
  CPublicationNavigationSearchListCtrl& m_searchList;
  bool m_announce;
};
