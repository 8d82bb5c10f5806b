#pragma once
// ILibraryView: a tree of items over a library (categories, publications,
// documents), read from a view file. Items are small values that share the
// information behind them; an item without information answers fixed
// values. Items are named by id (0 up to the item count), the root by -1.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"

namespace ure {

class ILibraryView {
 public:
  class CItem {
   public:
    // What stands behind an item.
    class IItemInfo {
     public:
      virtual ~IItemInfo() = default;
      // The item stands for something that exists; deferred information
      // resolves here.
      virtual bool IsAvailable() = 0;
      virtual std::u16string GetTitle() = 0;
      virtual std::u16string GetIcon() = 0;
      virtual int32_t GetKind() = 0;
      virtual bool IsPublication() = 0;
      // -1 for an item that is not a publication.
      virtual int32_t GetPublicationIndex() = 0;
      // The item's place in its publication's table of contents.
      virtual int32_t GetTOCOrder() = 0;
      virtual int32_t GetTOCGroup() = 0;
      virtual int32_t GetTOCSection() = 0;
      virtual bool IsDocument() = 0;
      // The whole document the item stands for; false when none.
      virtual bool GetDocumentReference(CDocumentTextReference& reference) = 0;
    };

    // No item: id -1, no second index, no information.
    CItem() = default;
    CItem(int32_t id, int32_t secondIndex, const sgutil::TMngPointer<IItemInfo>& info)
        : m_id(id), m_secondIndex(secondIndex), m_info(info) {}

    int32_t GetId() const { return m_id; }
    int32_t GetSecondIndex() const { return m_secondIndex; }
    bool IsNull() const { return m_id == -1; }
    bool HasSecondIndex() const { return m_secondIndex != -1; }
    // An item with an id whose information resolves.
    bool IsAvailable() const { return m_id != -1 && HasInfo() && m_info->IsAvailable(); }

    std::u16string GetTitle() const { return HasInfo() ? m_info->GetTitle() : std::u16string(); }
    std::u16string GetIcon() const { return HasInfo() ? m_info->GetIcon() : std::u16string(); }
    int32_t GetKind() const { return HasInfo() ? m_info->GetKind() : 0; }
    bool IsPublication() const { return HasInfo() && m_info->IsPublication(); }
    int32_t GetPublicationIndex() const { return HasInfo() ? m_info->GetPublicationIndex() : -1; }
    int32_t GetTOCOrder() const { return HasInfo() ? m_info->GetTOCOrder() : 0; }
    int32_t GetTOCGroup() const { return HasInfo() ? m_info->GetTOCGroup() : 0; }
    int32_t GetTOCSection() const { return HasInfo() ? m_info->GetTOCSection() : 0; }
    bool IsDocument() const { return HasInfo() && m_info->IsDocument(); }
    bool GetDocumentReference(CDocumentTextReference& reference) const {
      return HasInfo() && m_info->GetDocumentReference(reference);
    }

   private:
    bool HasInfo() const { return !(m_info == nullptr); }

    int32_t m_id = -1;
    int32_t m_secondIndex = -1;
    sgutil::TMngPointer<IItemInfo> m_info;
  };

  // Visits the items of a view.
  class IItemProcessor {
   public:
    virtual ~IItemProcessor() = default;
    virtual void ProcessItem(const CItem& item) = 0;
  };

  virtual ~ILibraryView() = default;

  // Every item but the root, in id order.
  virtual void ProcessItems(IItemProcessor& processor) = 0;
  virtual std::u16string GetTitle() = 0;
  // The title when the view has no symbol.
  virtual std::u16string GetSymbol() = 0;
  virtual CItem GetRootItem() = 0;
  // The navigation below answers false for id -1 and where there is no
  // such item. An id past the items throws std::out_of_range.
  virtual bool GetParent(int32_t id, int32_t& parent) = 0;
  // parent -1: the first top-level item.
  virtual bool GetFirstChild(int32_t parent, int32_t& child) = 0;
  virtual bool GetNextSibling(int32_t id, int32_t& sibling) = 0;
  virtual bool GetPreviousSibling(int32_t id, int32_t& sibling) = 0;
  // The item's position among its siblings.
  virtual int32_t GetChildIndex(int32_t id) = 0;
  // The root is not counted.
  virtual int32_t GetItemCount() = 0;
  // id -1: the root item.
  virtual void GetItem(int32_t id, CItem& item) = 0;
  virtual bool FindPublicationItem(int32_t publication, int32_t& id, bool includeDocuments) = 0;
  virtual bool FindDocumentItem(const CDocumentReference& reference, int32_t& id) = 0;
};

}  // namespace ure
