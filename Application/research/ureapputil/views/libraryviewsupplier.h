#pragma once
// CLibraryViewSupplier: the plain row supplier over one library view:
// every child of the current item is a row; inside a publication the rows
// are its table-of-contents entries under the item's position. Kinds,
// content kinds and groups are computed once per item; the current
// level's rows are kept until the current item changes or Reset runs.
// Marks inside a publication are kept per document, so that two items
// over different positions of one publication keep their own marks.
// Moving to the next or previous document leaves a level without rows at
// once. One thread (the user-interface thread).

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/views/ilibraryviewsupplier.h"

namespace ure {
class ILibrary;
class IPublicationCollectionObjectsProvider;
}  // namespace ure

namespace ureapputil {

class ILocationSupplier;

class CLibraryViewSupplier : public ILibraryViewSupplier {
 public:
  // provider may be empty: one over the library is made. The FENK
  // system's exceptions of the location supplier pass.
  CLibraryViewSupplier(sgutil::TMngPointer<ure::ILibrary> library,
                       sgutil::TMngPointer<ure::ILibraryView> view,
                       sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider);
  // With the location supplier given.
  CLibraryViewSupplier(sgutil::TMngPointer<ure::ILibrary> library,
                       sgutil::TMngPointer<ure::ILibraryView> view,
                       sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider,
                       std::unique_ptr<ILocationSupplier> locations);
  ~CLibraryViewSupplier() override;
  CLibraryViewSupplier(const CLibraryViewSupplier&) = delete;
  CLibraryViewSupplier& operator=(const CLibraryViewSupplier&) = delete;

  void Reset() override;
  int32_t GetCurrentItemId() override { return m_current; }
  bool SetCurrentItem(int32_t id) override;
  void GoUpOneLevel() override;
  void GoToTopLevel() override;
  bool SetCurrentPublication(const ure::CPublicationReference& publication) override;
  bool IsAtTopLevel() override { return m_current == -1; }
  int32_t GetItemRow(int32_t id) override;
  int32_t GetCurrentItemRow() override { return GetItemRow(m_current); }
  fenk::CFENKString GetCurrentItemTitle() override;
  int32_t GetRowCount() override;
  bool CanOpenRow(int32_t row) override;
  bool OpenRow(int32_t row) override;
  std::vector<int32_t> GetCurrentPath() override;
  bool IsPublicationLevel() override;
  int32_t GetRowKind(int32_t row) override;
  bool HasRowsOfKind(int32_t kind) override;
  fenk::CFENKString GetGroupName(int32_t index) override;
  fenk::CFENKString GetRowGroupName(int32_t row) override;
  bool GetYearWidth(int32_t& width) override;
  bool GetLocation(int32_t& width, int32_t firstRow, int32_t lastRow) override;
  bool GetSectionRowTitle(int32_t row, fenk::CFENKString& title) override;
  bool GetPublicationRowInfo(int32_t row, ure::CPublicationReference& publication, int32_t& year,
                             fenk::CFENKString& title) override;
  bool GetDocumentRowInfo(int32_t row, ure::CDocumentTextReference& reference,
                          ure::CResearchDocumentProperties& properties, fenk::CFENKString& location,
                          fenk::CFENKString& title) override;
  bool GetRowDocumentReference(int32_t row, ure::CDocumentTextReference& reference) override;
  void SetRowMarked(int32_t row, bool marked) override;
  bool IsRowMarked(int32_t row) override;
  bool GetLastMarkedRow(int32_t& item, int32_t& row) override;
  bool FindDocumentRow(const ure::CDocumentReference& document, int32_t& row) override;
  bool LocateDocument(const ure::CDocumentReference& document, int32_t& item,
                      int32_t& row) override;
  bool GoToNextDocumentRow(int32_t& row) override;
  bool GoToPreviousDocumentRow(int32_t& row) override;

 private:
  struct SRecord {
    bool kindKnown = false;
    int32_t kind = 0;
    int32_t contentKind = 0;
    bool groupKnown = false;
    int32_t group = -1;
    bool marked = false;
    ure::CDocumentTextReference reference;
  };

  ure::ILibraryView::CItem Item(int32_t id);
  SRecord& Record(int32_t id);
  int32_t KindOf(int32_t id);
  int32_t ContentKindOf(int32_t id);
  int32_t GroupOf(int32_t id);
  void SetCurrent(int32_t id);
  // Reads the current level's rows when they are not known.
  void EnsureRows();
  // The row's item at an ordinary level; std::out_of_range past the rows.
  int32_t RowItem(int32_t row);
  // The first document of the row at a publication level; false when the
  // entry leads to none.
  bool RowDocument(int32_t row, uint32_t& document);
  void CheckRow(int32_t row);
  sgutil::TMngPointer<ure::IPublication> FetchPublication(int32_t index);
  ure::CDocumentTextReference MakeReference(int32_t publication, int32_t document);
  // The item carries a table-of-contents position.
  static bool HasPosition(const ure::ILibraryView::CItem& item) { return item.GetTOCGroup() != 0; }
  static ure::IPublicationTOC::CPosition PositionOf(const ure::ILibraryView::CItem& item);

  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::ILibraryView> m_view;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_provider;
  int32_t m_current = -1;
  bool m_rowsValid = false;
  std::vector<int32_t> m_rows;
  // The current publication level: its publication (empty when it cannot
  // be provided), position and entry count.
  sgutil::TMngPointer<ure::IPublication> m_levelPublication;
  ure::IPublicationTOC::CPosition m_levelPosition;
  int32_t m_levelCount = 0;
  bool m_publicationLevel = false;
  int32_t m_lastMarkedItem = -1;
  int32_t m_lastMarkedRow = -1;
  std::set<ure::CDocumentReference> m_markedDocuments;
  std::vector<SRecord> m_records;
  std::vector<fenk::CFENKString> m_groupNames;
  std::unique_ptr<ILocationSupplier> m_locations;
};

}  // namespace ureapputil
