#pragma once
// CLibraryViewOccurrenceSupplier: the occurrence rows of one library view.
// A search evaluates the query once over the library; its result is
// indexed by publication once, so that counting the view's items stays
// linear in the size of the view. Publication results are evaluated once
// per publication and search, document hit ranges once per row. Counts
// and groups are kept per item; Reset drops results and marks but keeps
// the counts. Locations are never shown. One thread (the user-interface
// thread).

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"
#include "ure/search/searchsettings.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"

namespace ure {
class ILibrary;
class IPublicationCollectionObjectsProvider;
class IResultSet;
}  // namespace ure

namespace ureapputil {

class ILocationSupplier;

class CLibraryViewOccurrenceSupplier : public ILibraryViewOccurrenceSupplier {
 public:
  // provider may be empty: one over the library is made. The librarian's
  // and the view's exceptions pass; a publication that cannot be provided
  // has no rows and no hits.
  CLibraryViewOccurrenceSupplier(
      sgutil::TMngPointer<ure::ILibrary> library, sgutil::TMngPointer<ure::ILibraryView> view,
      sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider);
  ~CLibraryViewOccurrenceSupplier() override;
  CLibraryViewOccurrenceSupplier(const CLibraryViewOccurrenceSupplier&) = delete;
  CLibraryViewOccurrenceSupplier& operator=(const CLibraryViewOccurrenceSupplier&) = delete;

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

  bool RunRestrictedSearch(sgutil::TMngPointer<ure::ISearchStrategy> strategy, int32_t scope,
                           sgutil::TMngPointer<ure::IQueryCondition> query,
                           sgutil::TMngPointer<ure::ISearchCancelledCallback> callback,
                           sgutil::TMngPointer<ure::IDataFilter> restriction) override;
  bool RunSearch(sgutil::TMngPointer<ure::ISearchStrategy> strategy, int32_t scope,
                 sgutil::TMngPointer<ure::IQueryCondition> query,
                 sgutil::TMngPointer<ure::ISearchCancelledCallback> callback) override;
  bool HasSearch() override { return m_strategy != nullptr; }
  int32_t GetTotalOccurrenceCount() override { return m_total; }
  bool GetTotalCountWidth(int32_t& width) override;
  bool GetRowOccurrenceCount(int32_t row, int32_t& count) override;
  bool GetOccurrence(int32_t row, int32_t hit, int32_t& start, int32_t& end) override;

 private:
  struct SRecord {
    bool kindKnown = false;
    int32_t kind = 0;
    bool groupKnown = false;
    int32_t group = -1;
    bool marked = false;
    bool countKnown = false;
    int32_t count = 0;
    ure::CDocumentTextReference reference;
  };
  // A document of a publication result and its hits.
  struct SDocumentHits {
    int32_t document = 0;
    int32_t count = 0;
  };
  // One row of a publication level: the table-of-contents entry under the
  // item's position, its first document and that document's hits.
  struct SPublicationRow {
    int32_t entry = 0;
    int32_t document = 0;
    int32_t count = 0;
  };

  ure::ILibraryView::CItem Item(int32_t id);
  SRecord& Record(int32_t id);
  int32_t KindOf(int32_t id);
  int32_t GroupOf(int32_t id);
  // The item's hits; force counts it (and its children) again.
  int32_t CountOf(int32_t id, bool force);
  int32_t CountPublication(const ure::ILibraryView::CItem& item);
  int32_t CountDocument(SRecord& record, const ure::ILibraryView::CItem& item);
  bool HasHits(int32_t id);
  void SetCurrent(int32_t id);
  void EnsureRows();
  void CheckRow(int32_t row);
  int32_t RowItem(int32_t row);
  // The publication level's rows of a publication item; false when the
  // publication cannot be provided.
  // whole: the rows are the publication's documents, not entries under a
  // position.
  bool PublicationRows(const ure::ILibraryView::CItem& item,
                       sgutil::TMngPointer<ure::IPublication>& publication,
                       std::vector<SPublicationRow>& rows, bool& whole);
  // The row of a document among a publication level's rows: under a
  // position, the row of the entry that holds it.
  static bool PublicationRowOf(const std::vector<SPublicationRow>& rows, bool whole,
                               ure::IPublication& publication,
                               const ure::IPublicationTOC::CPosition& position, int32_t document,
                               int32_t& row);
  sgutil::TMngPointer<ure::IPublication> FetchPublication(int32_t index);
  // The documents of the publication with hits, in the publication
  // result's order; evaluated once per publication and search.
  const std::vector<SDocumentHits>& PublicationHits(int32_t index);
  // The search's cancel callback is asked only during the search: the
  // counts and places looked up afterwards, as the user opens items, go
  // without it, since the callback takes every key pending in the queue.
  bool Evaluate(sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* cancel);
  ure::CDocumentTextReference MakeReference(int32_t publication, int32_t document);
  static bool HasPosition(const ure::ILibraryView::CItem& item) { return item.GetTOCGroup() != 0; }
  static ure::IPublicationTOC::CPosition PositionOf(const ure::ILibraryView::CItem& item);

  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::ILibraryView> m_view;
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_provider;
  sgutil::TMngPointer<ure::ISearchStrategy> m_strategy;
  sgutil::TMngPointer<ure::ISearchCancelledCallback> m_callback;
  sgutil::TMngPointer<ure::IDataFilter> m_restriction;
  ure::CSearchSettings m_settings;
  int32_t m_total = 0;
  // The library result's hits by publication index.
  std::unordered_map<int32_t, int32_t> m_libraryHits;
  std::unordered_map<int32_t, std::vector<SDocumentHits>> m_publicationHits;
  // The last publication fetched (index -1: none).
  int32_t m_cachedIndex = -1;
  sgutil::TMngPointer<ure::IPublication> m_cachedPublication;
  // The hit ranges of the row (item, row) of the key.
  std::pair<int32_t, int32_t> m_positionKey{-1, -1};
  std::vector<std::pair<int32_t, int32_t>> m_positions;
  int32_t m_current = -1;
  bool m_rowsValid = false;
  bool m_publicationLevel = false;
  std::vector<int32_t> m_rows;
  sgutil::TMngPointer<ure::IPublication> m_levelPublication;
  ure::IPublicationTOC::CPosition m_levelPosition;
  std::vector<SPublicationRow> m_levelRows;
  bool m_levelWhole = false;
  int32_t m_lastMarkedItem = -1;
  int32_t m_lastMarkedRow = -1;
  std::set<ure::CDocumentReference> m_markedDocuments;
  std::vector<SRecord> m_records;
  std::vector<fenk::CFENKString> m_groupNames;
  std::unique_ptr<ILocationSupplier> m_locations;
};

}  // namespace ureapputil
