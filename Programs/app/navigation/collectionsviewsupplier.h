#pragma once
// CCollectionsViewSupplier: the rows of the publication navigation list
// over a library view and, after the view's top-level rows, one folder per
// extra publication list (the lists of new publications). Inside a folder
// the rows are the list's entries (publications); inside an entry, the
// documents of its publication. Everything of the library view itself is
// the inner supplier's; the list does not know which rows come from where.
//
// Ids: the inner supplier's ids are kept; the extra items are numbered
// after the last inner id L (the last item reached from the root by
// entering the last row while that succeeds, and the items the inner
// supplier still gives after it): folder k is F(k), with
// F(0) = L + 1 and F(k + 1) = F(k) + 1 + the entry count of list k, and
// entry j of list k is F(k) + 1 + j. The entry counts are read once, at
// construction, so ids handed out stay valid for the supplier's life.
//
// A publication that cannot be opened (its file is missing) gives no rows
// and cannot be entered. Rows past a level's rows throw std::out_of_range.
// One thread (the user-interface thread).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/collections/ipublicationcollection.h"
#include "ureapputil/views/ilibraryviewsupplier.h"

namespace ureapputil {
class ILocationSupplier;
}

class CCollectionsViewSupplier : public ureapputil::ILibraryViewSupplier {
 public:
  // How a list's own (Unicode) title becomes the stored text that rows
  // show.
  using TitleConversion = std::function<fenk::CFENKString(const std::u16string&)>;

  // inner: the library view's supplier (not empty); lists: the extra
  // publication lists in the order of their folders. locations gives the
  // range column and the range texts of list documents; null shows none.
  // Without a title conversion the titles' characters pass as they are.
  CCollectionsViewSupplier(sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> inner,
                           std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> lists,
                           std::shared_ptr<ureapputil::ILocationSupplier> locations,
                           TitleConversion toStoredText = {});
  ~CCollectionsViewSupplier() override;
  CCollectionsViewSupplier(const CCollectionsViewSupplier&) = delete;
  CCollectionsViewSupplier& operator=(const CCollectionsViewSupplier&) = delete;

  // The last inner id and the folder ids (for the view and for tests).
  int32_t GetLastInnerId() const { return m_lastInnerId; }
  const std::vector<int32_t>& GetFolderIds() const { return m_folderIds; }

  void Reset() override;
  int32_t GetCurrentItemId() override;
  // Outside the inner ids only the folder and entry ids are accepted; any
  // other id answers false and leaves the current item.
  bool SetCurrentItem(int32_t id) override;
  void GoUpOneLevel() override;
  void GoToTopLevel() override;
  // A reference into one of the lists moves to its entry (from anywhere);
  // any other reference is the inner supplier's.
  bool SetCurrentPublication(const ure::CPublicationReference& publication) override;
  bool IsAtTopLevel() override;
  int32_t GetItemRow(int32_t id) override;
  int32_t GetCurrentItemRow() override;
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
  enum class EArea { kInner, kFolder, kEntry };
  struct SPlace {
    EArea area = EArea::kInner;
    size_t list = 0;
    uint32_t entry = 0;
  };

  // Where an id of the extra area stands; false for any other id.
  bool Locate(int32_t id, SPlace& place) const;
  SPlace Current() const;
  bool AtInnerRoot();
  int32_t InnerRootRows();
  ure::IPublicationCollection& List(size_t list) const;
  int32_t EntryId(size_t list, uint32_t entry) const;
  // The entry's publication; empty when it cannot be opened.
  sgutil::TMngPointer<ure::IPublication> Publication(size_t list, uint32_t entry) const;
  // Throws std::out_of_range past the rows of the current extra level.
  void CheckRow(int32_t row);
  ure::CDocumentReference EntryDocument(size_t list, uint32_t entry, int32_t document) const;
  // The list whose collection the reference names, or -1.
  int32_t ListOfCollection(uint32_t collection) const;

  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> m_inner;
  std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> m_lists;
  TitleConversion m_toStoredText;
  std::shared_ptr<ureapputil::ILocationSupplier> m_locations;
  std::vector<int32_t> m_folderIds;
  std::vector<uint32_t> m_entryCounts;
  // The collection id each list gives its references.
  std::vector<uint32_t> m_collections;
  int32_t m_current = 0;
  int32_t m_lastInnerId = 0;
  // Marked documents of list entries: collection, entry, document.
  std::set<std::tuple<uint32_t, int32_t, int32_t>> m_marked;
  int32_t m_lastMarkedItem = -1;
  int32_t m_lastMarkedRow = -1;
};
