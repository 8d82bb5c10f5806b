#pragma once
// CLibraryView: the tree of a library view. The view file loader fills it
// once through ILibraryViewLoader; afterwards it is only read, through
// ILibraryView, on one thread at a time (deferred items resolve themselves
// on first use). An item's id is its position in load order, and parents
// come before their children. The library is not owned and must outlive
// the view.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/ilibraryviewloader.h"
#include "ure/views/viewlibraryaccess.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ILibrary;

class CLibraryView : public ILibraryView, public ILibraryViewLoader {
 public:
  CLibraryView(sgutil::CSession* session, ILibrary* library);
  CLibraryView(const CLibraryView&) = delete;
  CLibraryView& operator=(const CLibraryView&) = delete;

  // ILibraryView
  void ProcessItems(IItemProcessor& processor) override;
  std::u16string GetTitle() override { return m_title; }
  std::u16string GetSymbol() override { return m_symbol.empty() ? m_title : m_symbol; }
  CItem GetRootItem() override;
  bool GetParent(int32_t id, int32_t& parent) override;
  bool GetFirstChild(int32_t parent, int32_t& child) override;
  bool GetNextSibling(int32_t id, int32_t& sibling) override;
  bool GetPreviousSibling(int32_t id, int32_t& sibling) override;
  int32_t GetChildIndex(int32_t id) override;
  int32_t GetItemCount() override { return static_cast<int32_t>(m_items.size()); }
  void GetItem(int32_t id, CItem& item) override;
  bool FindPublicationItem(int32_t publication, int32_t& id, bool includeDocuments) override;
  bool FindDocumentItem(const CDocumentReference& reference, int32_t& id) override;

  // ILibraryViewLoader
  void AddPublication(const fenk::CFENKString& symbol, int32_t year, const fenk::CFENKString& title,
                      const fenk::CFENKString& icon, int32_t tocGroup, int32_t tocOrder,
                      int32_t tocSection, bool deferred) override;
  void AddPublicationByNumber(int32_t number, const fenk::CFENKString& title,
                              const fenk::CFENKString& icon, int32_t tocGroup, int32_t tocOrder,
                              int32_t tocSection, bool deferred) override;
  void AddCategory(const fenk::CFENKString& category, const fenk::CFENKString& icon,
                   int32_t firstYear, int32_t lastYear,
                   const std::vector<fenk::CFENKString>& excluded, int32_t firstSort,
                   int32_t secondSort, bool deferred) override;
  void AddDocuments(const std::vector<CDocumentTextReference>& references,
                    const fenk::CFENKString& icon, int32_t firstSort, int32_t secondSort,
                    bool deferred) override;
  void AddDocumentIds(const std::vector<uint32_t>& ids, const fenk::CFENKString& icon,
                      int32_t firstSort, int32_t secondSort, bool deferred) override;
  void AddDocumentClassification(uint16_t classification, const fenk::CFENKString& icon,
                                 int32_t firstYear, int32_t lastYear, int32_t firstSort,
                                 int32_t secondSort, bool deferred) override;
  void AddIssue(const fenk::CFENKString& symbol, int32_t year, int32_t issueNumber,
                int32_t issueMonth, int32_t issueDay, const fenk::CFENKString& icon,
                int32_t tocGroup, int32_t tocOrder, int32_t tocSection, bool deferred) override;
  void AddDocument(const CDocumentTextReference& reference, const fenk::CFENKString& title,
                   const fenk::CFENKString& icon, bool deferred) override;
  void AddDocumentId(uint32_t id, const fenk::CFENKString& title, const fenk::CFENKString& icon,
                     bool deferred) override;
  void SetRootKind(int32_t kind) override { m_rootKind = kind; }
  void AddSection(const fenk::CFENKString& title, const fenk::CFENKString& icon,
                  int32_t kind) override;
  void EndSection() override;
  void SetTitle(const fenk::CFENKString& title) override { m_title = title; }
  void SetSymbol(const fenk::CFENKString& symbol) override { m_symbol = symbol; }

 private:
  // Appends an item under the open section; std::out_of_range when every
  // section, the top level included, was ended.
  void Append(CItem::IItemInfo* info);
  // The publication entry exists and its file is there.
  bool IsEntryAvailable(int32_t entry);
  const CItem& ItemAt(int32_t id) const { return m_items.at(static_cast<size_t>(id)); }

  std::vector<CItem> m_items;
  // Links kept beside the items so that navigation needs no scan: per item
  // its neighbours among its siblings and its position among them; per
  // parent (at id + 1, the top level at 0) its first and last child.
  std::vector<int32_t> m_nextSibling;
  std::vector<int32_t> m_previousSibling;
  std::vector<int32_t> m_childIndex;
  std::vector<int32_t> m_firstChild{-1};
  std::vector<int32_t> m_lastChild{-1};
  std::vector<int32_t> m_parents{-1};
  sgutil::CSession* m_session;
  ILibrary* m_library;
  std::u16string m_title;
  std::u16string m_symbol;
  viewaccess::CPublicationCache m_publications;
  int32_t m_rootKind = 0;
};

}  // namespace ure
