#pragma once
// The body of the library view supplier fuzz target, shared with its test:
// the input builds a view fake (random sections as parents, documents,
// publications over table-of-contents positions with or without entries,
// publications that cannot be provided) and then drives the supplier with
// moves, opens, marks and look-ups. Every row handed to the supplier is
// below its row count; every answer must stay inside the level it names.
// A fault ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "libraryviewfakes.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureapputil/views/libraryviewsupplier.h"

namespace viewsupplierfuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads bytes from the input, zeros past its end.
class CByteSource {
 public:
  CByteSource(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  uint8_t Next() { return m_position < m_size ? m_data[m_position++] : 0; }
  bool AtEnd() const { return m_position >= m_size; }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

constexpr uint32_t kPublications = 4;

inline void CheckRowAt(ureapputil::CLibraryViewSupplier& supplier, int32_t row) {
  Check(row >= 0 && row < supplier.GetRowCount());
  Check(supplier.GetRowKind(row) == 2);
}

inline int WalkViewSupplier(const uint8_t* data, std::size_t size) {
  CByteSource bytes(data, size);
  std::vector<ureapputil_viewfakes::SFakeCard> cards(kPublications);
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeViewLibrary> library(
      new ureapputil_viewfakes::CFakeViewLibrary(cards, {}));
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeLibraryView> view(
      new ureapputil_viewfakes::CFakeLibraryView(library.Get()));
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeProvider> provider(
      new ureapputil_viewfakes::CFakeProvider);
  // Publication 3 cannot be provided.
  for (uint32_t p = 0; p + 1 < kPublications; ++p) {
    const uint32_t documents = bytes.Next() % 5;
    std::vector<std::vector<uint32_t>> part;
    const uint32_t entries = bytes.Next() % 4;
    for (uint32_t e = 0; e < entries && documents > 0; ++e) part.push_back({e % documents});
    provider->publications[p] = sgutil::TMngPointer<ure::IPublication>(
        new ureapputil_viewfakes::CFakeTOCPublication(documents, {{1, part}}));
  }
  // As in views read from files, only sections hold items.
  std::vector<int32_t> parents{-1};
  const int32_t items = bytes.Next() % 24;
  for (int32_t id = 0; id < items; ++id) {
    const int32_t parent = parents[bytes.Next() % parents.size()];
    const uint8_t shape = bytes.Next();
    if (shape % 4 == 0) parents.push_back(id);
    const int32_t publication = shape / 8 % kPublications;
    ure::ILibraryView::CItem::IItemInfo* info = nullptr;
    switch (shape % 4) {
      case 0:
        info = new ureapputil_viewfakes::CFakeItemInfo(0);
        break;
      case 1:
        info = new ureapputil_viewfakes::CFakeItemInfo(
            0, -1, true, ure::CDocumentTextReference(shape / 32 % 4, publication, -1, -1));
        break;
      default:
        info = new ureapputil_viewfakes::CFakeItemInfo(0, publication, false, {}, shape % 4 - 2);
        break;
    }
    view->Add(parent, info);
  }
  view->Done();
  ureapputil::CLibraryViewSupplier supplier(
      library.DynamicCast<ure::ILibrary>(), view.DynamicCast<ure::ILibraryView>(),
      provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>(),
      std::make_unique<ureapputil::CDummyLocationSupplier>());

  for (int steps = 0; steps < 200 && !bytes.AtEnd(); ++steps) {
    const uint8_t operation = bytes.Next();
    const int32_t count = supplier.GetRowCount();
    Check(count >= 0);
    int32_t row = count > 0 ? static_cast<int32_t>(bytes.Next() % count) : 0;
    switch (operation % 10) {
      case 0:
        if (count > 0 && supplier.CanOpenRow(row)) Check(supplier.OpenRow(row));
        break;
      case 1:
        supplier.GoUpOneLevel();
        break;
      case 2:
        if (count > 0 && supplier.GoToNextDocumentRow(row)) CheckRowAt(supplier, row);
        break;
      case 3:
        if (count > 0 && supplier.GoToPreviousDocumentRow(row)) CheckRowAt(supplier, row);
        break;
      case 4:
        if (count > 0) {
          supplier.SetRowMarked(row, true);
          const bool marked = supplier.IsRowMarked(row);
          // A publication row of a publication that cannot give the row's
          // document keeps no mark.
          ure::CDocumentTextReference reference;
          Check(marked || (supplier.IsPublicationLevel() &&
                           !supplier.GetRowDocumentReference(row, reference)));
        }
        break;
      case 5:
        Check(supplier.SetCurrentItem(static_cast<int32_t>(bytes.Next() % (items + 1)) - 1));
        break;
      case 6:
        supplier.Reset();
        break;
      case 7:
        if (count > 0) {
          ure::CDocumentTextReference reference;
          ure::CResearchDocumentProperties properties;
          fenk::CFENKString location;
          fenk::CFENKString title;
          supplier.GetDocumentRowInfo(row, reference, properties, location, title);
          fenk::CFENKString section;
          supplier.GetSectionRowTitle(row, section);
          supplier.GetRowGroupName(row);
        }
        break;
      case 8: {
        const ure::CDocumentReference document(bytes.Next() % 5, bytes.Next() % kPublications, 3);
        int32_t found = -1;
        if (supplier.FindDocumentRow(document, found)) {
          Check(found >= 0 && found < supplier.GetRowCount());
        }
        int32_t item = -2;
        if (supplier.LocateDocument(document, item, found)) Check(item >= -1 && item < items);
        break;
      }
      default: {
        int32_t width = 0;
        supplier.GetYearWidth(width);
        Check(width == 0 || width == 4);
        const std::vector<int32_t> path = supplier.GetCurrentPath();
        Check(!path.empty() && path.front() == -1 && path.back() == supplier.GetCurrentItemId());
        break;
      }
    }
  }
  return 0;
}

}  // namespace viewsupplierfuzzing
