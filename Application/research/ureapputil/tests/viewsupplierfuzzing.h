#pragma once
// The body of the library view supplier fuzz target, shared with its test:
// the input builds a view fake (random sections as parents, documents,
// publications over table-of-contents positions with or without entries,
// publications that cannot be provided) and then drives the supplier with
// moves, opens, marks and look-ups. The occurrence supplier is driven the
// same way after a search whose result tables (hits per publication, per
// document, hit ranges) also come from the input. Every row handed to a
// supplier is below its row count; every answer must stay inside the
// level it names. A fault ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "libraryviewfakes.h"
#include "occurrencefakes.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"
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

inline void CheckRowAt(ureapputil::ILibraryViewSupplier& supplier, int32_t row) {
  Check(row >= 0 && row < supplier.GetRowCount());
  Check(supplier.GetRowKind(row) == 2);
}

struct SViewFixture {
  sgutil::TMngPointer<ureapputil_occurrencefakes::CSearchViewLibrary> library;
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeLibraryView> view;
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeProvider> provider;
  int32_t items = 0;
};

inline SViewFixture BuildViewFixture(CByteSource& bytes) {
  std::vector<ureapputil_viewfakes::SFakeCard> cards(kPublications);
  sgutil::TMngPointer<ureapputil_occurrencefakes::CSearchViewLibrary> library(
      new ureapputil_occurrencefakes::CSearchViewLibrary(cards, {}));
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeLibraryView> view(
      new ureapputil_viewfakes::CFakeLibraryView(library.Get()));
  sgutil::TMngPointer<ureapputil_viewfakes::CFakeProvider> provider(
      new ureapputil_viewfakes::CFakeProvider);
  // Publication 3 cannot be provided.
  for (uint32_t p = 0; p + 1 < kPublications; ++p) {
    const uint32_t documents = bytes.Next() % 5;
    std::vector<std::vector<uint32_t>> part;
    const uint32_t entries = bytes.Next() % 4;
    // Every second entry holds two documents where there are two.
    for (uint32_t e = 0; e < entries && documents > 0; ++e) {
      part.push_back({e % documents});
      if (e % 2 == 1 && documents > 1) part.back().push_back((e + 1) % documents);
    }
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
  return {library, view, provider, items};
}

// Moves, opens, marks and look-ups; an item made current by id must be
// accepted unless the supplier shows only items with hits.
inline void DriveSupplier(ureapputil::ILibraryViewSupplier& supplier, CByteSource& bytes,
                          int32_t items, bool everyItem) {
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
      case 5: {
        const int32_t id = static_cast<int32_t>(bytes.Next() % (items + 1)) - 1;
        const bool made = supplier.SetCurrentItem(id);
        Check(made || !everyItem);
        Check(supplier.GetCurrentItemId() == id || !made);
      } break;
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
}

inline int WalkViewSupplier(const uint8_t* data, std::size_t size) {
  CByteSource bytes(data, size);
  const SViewFixture fixture = BuildViewFixture(bytes);
  ureapputil::CLibraryViewSupplier supplier(
      fixture.library.DynamicCast<ure::ILibrary>(), fixture.view.DynamicCast<ure::ILibraryView>(),
      fixture.provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>(),
      std::make_unique<ureapputil::CDummyLocationSupplier>());
  DriveSupplier(supplier, bytes, fixture.items, true);
  return 0;
}

// The occurrence supplier over the same views, after a search whose hits
// (any counts, negative ones too, document numbers past the publication,
// hit ranges) the input gives.
inline int WalkOccurrenceSupplier(const uint8_t* data, std::size_t size) {
  CByteSource bytes(data, size);
  const SViewFixture fixture = BuildViewFixture(bytes);
  ureapputil_occurrencefakes::CFakeSearchLibrarian& librarian = fixture.library->librarian;
  for (uint32_t p = 0; p < kPublications; ++p) {
    const auto hits = static_cast<int32_t>(static_cast<int8_t>(bytes.Next()));
    if (hits == 0) continue;
    librarian.library.emplace_back(static_cast<int32_t>(p), hits);
    for (int32_t d = 0, documents = bytes.Next() % 4; d < documents; ++d) {
      const int32_t document = bytes.Next() % 7;
      librarian.publications[static_cast<int32_t>(p)].emplace_back(
          document, static_cast<int32_t>(static_cast<int8_t>(bytes.Next())));
      for (int32_t r = 0, ranges = bytes.Next() % 3; r < ranges; ++r) {
        librarian.positions[{static_cast<int32_t>(p), document}].emplace_back(bytes.Next(),
                                                                              bytes.Next());
      }
    }
  }
  ureapputil::CLibraryViewOccurrenceSupplier supplier(
      fixture.library.DynamicCast<ure::ILibrary>(), fixture.view.DynamicCast<ure::ILibraryView>(),
      fixture.provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>());
  const bool found = supplier.RunSearch(
      sgutil::TMngPointer<ure::ISearchStrategy>(new ureapputil_occurrencefakes::CFakeStrategy), 3,
      sgutil::TMngPointer<ure::IQueryCondition>(new ureapputil_occurrencefakes::CFakeQuery), {});
  Check(found == (supplier.GetTotalOccurrenceCount() != 0));
  Check(supplier.GetTotalOccurrenceCount() >= 0);
  for (int32_t row = 0; row < supplier.GetRowCount(); ++row) {
    int32_t count = 0;
    Check(supplier.GetRowOccurrenceCount(row, count) && count > 0);
  }
  DriveSupplier(supplier, bytes, fixture.items, false);
  // Hit counts and ranges of whatever level the walk ended at.
  for (int32_t row = 0; row < supplier.GetRowCount(); ++row) {
    int32_t count = 0;
    supplier.GetRowOccurrenceCount(row, count);
    Check(count >= 0);
    int32_t start = 0;
    int32_t end = 0;
    // At most three listings of a document with two ranges each.
    for (int32_t hit = 0; supplier.GetOccurrence(row, hit, start, end); ++hit) Check(hit < 6);
  }
  return 0;
}

}  // namespace viewsupplierfuzzing
