#pragma once
// CFixedLibraryView: a library view whose items are made once by its
// constructor and only read afterwards, the common part of the category
// view and the publications view. Item i has id i; a parent comes before
// its children. The library is not owned and must outlive the view.
// Navigation from an id past the items throws std::out_of_range, except
// where ILibraryView answers false or 0 instead.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ure/views/ilibraryview.h"

namespace ure {
class ILibrary;
}

namespace ureapputil {

class CFixedLibraryView : public ure::ILibraryView {
 public:
  CFixedLibraryView(const CFixedLibraryView&) = delete;
  CFixedLibraryView& operator=(const CFixedLibraryView&) = delete;

  void ProcessItems(IItemProcessor& processor) override;
  // The name is converted on first request, so that a view is made
  // without asking the FENK system.
  std::u16string GetTitle() override;
  // The second name is empty.
  std::u16string GetSymbol() override { return std::u16string(); }
  CItem GetRootItem() override { return CItem(); }
  bool GetParent(int32_t id, int32_t& parent) override;
  bool GetFirstChild(int32_t parent, int32_t& child) override;
  bool GetNextSibling(int32_t id, int32_t& sibling) override;
  bool GetPreviousSibling(int32_t id, int32_t& sibling) override;
  int32_t GetChildIndex(int32_t id) override;
  int32_t GetItemCount() override { return static_cast<int32_t>(m_items.size()); }
  void GetItem(int32_t id, CItem& item) override;
  bool FindPublicationItem(int32_t publication, int32_t& id, bool includeDocuments) override;
  bool FindDocumentItem(const ure::CDocumentReference& reference, int32_t& id) override;

 protected:
  // name: the view's name as Unicode text, converted with the language
  // and mode given.
  CFixedLibraryView(ure::ILibrary* library, std::u16string name, uint16_t language, int32_t mode);

  // Appends an item under parent (-1: the top level); the view takes the
  // information. Answers the new item's id.
  int32_t AddItem(int32_t parent, CItem::IItemInfo* info);
  void RemoveLastItem() { m_items.pop_back(); }
  // Links the items for navigation; called once when construction is over.
  void Seal();

  ure::ILibrary* Library() const { return m_library; }

 private:
  const CItem& ItemAt(int32_t id) const { return m_items.at(static_cast<size_t>(id)); }

  ure::ILibrary* m_library;
  std::u16string m_name;
  uint16_t m_language;
  int32_t m_mode;
  std::optional<std::u16string> m_title;
  std::vector<CItem> m_items;
  // Per item its neighbours among its siblings and its position among
  // them; per parent (at id + 1, the top level at 0) its first child.
  std::vector<int32_t> m_nextSibling;
  std::vector<int32_t> m_previousSibling;
  std::vector<int32_t> m_childIndex;
  std::vector<int32_t> m_firstChild;
};

}  // namespace ureapputil
