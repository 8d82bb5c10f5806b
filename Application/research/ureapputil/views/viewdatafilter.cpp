/*
 * Turns what a library view shows into a filter of library entry numbers. MakeViewDataFilter has
 * the view feed its items to a CItemCollector, which resolves each item to an entry and adds it to
 * the filter if the library holds it. The collector also notes whether anything was added, which
 * decides between a filter and null.
 */
#include "ureapputil/views/viewdatafilter.h"

#include <cstdint>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/views/ilibraryview.h"
#include "uresearch/sorteddatafilter.h"

namespace ureapputil {

namespace viewdatafilter {

class CItemCollector : public ure::ILibraryView::IItemProcessor {
 public:
  // The entry count is read once here and bounds every later check. Filter and library are held by
  // reference and must outlive the collector.
  CItemCollector(ure::CSortedDataFilter& filter, ure::ILibrary& library)
      : m_filter(filter), m_library(library), m_entries(library.GetEntryCount()) {}

  void ProcessItem(const ure::ILibraryView::CItem& item) override {
    if (!item.IsAvailable()) return;
    uint32_t entry = 0;
    if (item.IsPublication()) {
      // A publication item names its card; the searches count the
      // library's entries.
      if (!EntryOfCard(item.GetPublicationIndex(), entry)) return;
    } else {
      ure::CDocumentTextReference reference;
      if (!item.GetDocumentReference(reference) || reference.GetDocument() < 0 ||
          !IsHeld(reference.GetPublication())) {
        return;
      }
      entry = static_cast<uint32_t>(reference.GetPublication());
    }
    m_filter.AddPublication(entry);
    m_any = true;
  }
  bool Any() const { return m_any; }

 private:
  // Resolves a card index to an entry number. The output may be written even when the result is
  // false, so it counts only on true.
  bool EntryOfCard(int32_t card, uint32_t& entry) {
    ure::ICardCatalog* catalogue = m_library.GetCardCatalog();
    if (card < 0 || catalogue == nullptr ||
        static_cast<uint32_t>(card) >= catalogue->GetCardCount())
      return false;
    ure::IPublicationCard* found = catalogue->GetCard(static_cast<uint32_t>(card));
    // IsHeld takes a signed number, and a larger entry would turn negative in the cast.
    if (found == nullptr || found->GetEntry() > static_cast<uint32_t>(INT32_MAX)) return false;
    entry = found->GetEntry();
    return IsHeld(static_cast<int32_t>(entry));
  }
  bool IsHeld(int32_t entry) {
    // The range test must come first, so that the library is asked only about entries it has.
    return entry >= 0 && static_cast<uint32_t>(entry) < m_entries &&
           m_library.IsEntryAvailable(static_cast<uint32_t>(entry));
  }

  ure::CSortedDataFilter& m_filter;
  ure::ILibrary& m_library;
  uint32_t m_entries;
  bool m_any = false;
};

}  // namespace viewdatafilter

sgutil::TMngPointer<ure::IDataFilter> MakeViewDataFilter(ure::ILibrary& library,
                                                         ure::ILibraryView& view) {
  sgutil::TMngPointer<ure::CSortedDataFilter> filter(new ure::CSortedDataFilter());
  viewdatafilter::CItemCollector collector(*filter, library);
  view.ProcessItems(collector);
  // Null, not an empty filter, tells the caller that nothing was resolved.
  if (!collector.Any()) return {};
  return filter.DynamicCast<ure::IDataFilter>();
}

}  // namespace ureapputil
