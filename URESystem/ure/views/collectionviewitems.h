#pragma once
// The items of a library view that stand for one entry of a collection
// (the publications of a category, a list of documents). The entries are
// kept once, in a list that all items of the collection share; the list
// sorts itself, and fetches or resolves its entries, on the first question
// to any of its items, once. A position past the list's end throws
// std::out_of_range.
//
// Sort codes: 0 none, 1/2 by date, 3/4 by title, ascending/descending. A
// second code decides between entries equal under the first only when it
// sorts by the other key. Publications are dated by their card's year,
// documents by year, month and day; titles compare in the collation of the
// library's language.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ure/views/libraryviewiteminfos.h"
#include "ure/views/viewlibraryaccess.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ILibrary;

// Publications by card index.
class CCollectionPublicationList {
 public:
  CCollectionPublicationList(sgutil::CSession* session, ILibrary* library, std::u16string icon,
                             int32_t firstSort, int32_t secondSort, std::vector<int32_t> cards);
  // The card at the position, after the first sort.
  int32_t GetCard(uint32_t position);
  bool IsUsable(uint32_t position) { return GetCard(position) != -1; }
  const std::u16string& GetIcon() const { return m_icon; }
  ILibrary* GetLibrary() const { return m_library; }

 private:
  sgutil::CSession* m_session;
  ILibrary* m_library;
  std::u16string m_icon;
  int32_t m_firstSort;
  int32_t m_secondSort;
  std::vector<int32_t> m_cards;
  bool m_sorted = false;
};

// The publications of a catalogue category, read when first asked.
class CCollectionCategoryList {
 public:
  CCollectionCategoryList(sgutil::CSession* session, ILibrary* library, std::u16string category,
                          std::u16string icon, int32_t firstSort, int32_t secondSort);
  bool IsEmpty();
  // The position is not tested: a category that has cards has them all.
  bool IsUsable(uint32_t) { return !IsEmpty(); }
  int32_t GetCard(uint32_t position);
  const std::u16string& GetIcon() const { return m_icon; }
  ILibrary* GetLibrary() const { return m_library; }

 private:
  void Load();

  sgutil::CSession* m_session;
  ILibrary* m_library;
  std::u16string m_category;
  std::u16string m_icon;
  int32_t m_firstSort;
  int32_t m_secondSort;
  std::vector<int32_t> m_cards;
  bool m_loaded = false;
};

// One document of a document list; a blank entry has no publication.
struct CCollectionDocumentEntry {
  CDocumentTextReference reference;
  std::u16string title;
  uint32_t year = 0;
  uint32_t month = 0;
  uint32_t day = 0;
};

// Documents by id or by reference, resolved when first asked. Entries that
// do not resolve stay, blank, so that every item keeps its position.
class CCollectionDocumentList {
 public:
  CCollectionDocumentList(sgutil::CSession* session, ILibrary* library, std::vector<uint32_t> ids,
                          uint16_t language, std::u16string icon, int32_t firstSort,
                          int32_t secondSort);
  CCollectionDocumentList(sgutil::CSession* session, ILibrary* library,
                          const std::vector<CDocumentTextReference>& references,
                          std::u16string icon, int32_t firstSort, int32_t secondSort);
  const CCollectionDocumentEntry& GetEntry(uint32_t position);
  const std::u16string& GetIcon() const { return m_icon; }

 private:
  void Load();

  sgutil::CSession* m_session;
  ILibrary* m_library;
  std::vector<uint32_t> m_ids;
  uint16_t m_language = 0xFFFF;
  std::u16string m_icon;
  int32_t m_firstSort;
  int32_t m_secondSort;
  std::vector<CCollectionDocumentEntry> m_entries;
  bool m_loaded = false;
};

// Sorts document entries by the two sort codes (see above).
void SortDocumentEntries(sgutil::CSession* session, uint16_t language, int32_t firstSort,
                         int32_t secondSort, std::vector<CCollectionDocumentEntry>& entries);

// The item of one card of a card list. An unusable entry is unavailable,
// and its publication index and table-of-contents values throw
// CAccessedInvalidViewItemException.
template <class List>
class TCollectionCardItemInfo : public CPublicationItemInfoBase {
 public:
  TCollectionCardItemInfo(sgutil::TMngPointer<List> list, uint32_t position)
      : m_list(std::move(list)), m_position(position) {}
  bool IsAvailable() override { return m_list->IsUsable(m_position); }
  std::u16string GetTitle() override {
    if (!IsAvailable()) return {};
    return viewaccess::CardTitle(*m_list->GetLibrary(), m_list->GetCard(m_position));
  }
  std::u16string GetIcon() override { return IsAvailable() ? m_list->GetIcon() : std::u16string(); }
  int32_t GetPublicationIndex() override { return UsableCard(); }
  int32_t GetTOCOrder() override {
    return viewaccess::CardTOCValue(*m_list->GetLibrary(), UsableCard());
  }
  int32_t GetTOCGroup() override { return GetTOCOrder(); }
  int32_t GetTOCSection() override { return 0; }

 private:
  int32_t UsableCard() {
    if (!IsAvailable()) ThrowInvalidViewItem();
    return m_list->GetCard(m_position);
  }

  sgutil::TMngPointer<List> m_list;
  uint32_t m_position;
};

// Unusable entries are -1.
class CCollectionPublicationItemInfo : public TCollectionCardItemInfo<CCollectionPublicationList> {
 public:
  using TCollectionCardItemInfo::TCollectionCardItemInfo;
};

// Every item of an empty category is unavailable.
class CCollectionCategoryItemInfo : public TCollectionCardItemInfo<CCollectionCategoryList> {
 public:
  using TCollectionCardItemInfo::TCollectionCardItemInfo;
};

class CCollectionDocumentItemInfo : public CDocumentItemInfoBase {
 public:
  CCollectionDocumentItemInfo(sgutil::TMngPointer<CCollectionDocumentList> list, uint32_t position)
      : m_list(std::move(list)), m_position(position) {}
  bool IsAvailable() override;
  std::u16string GetTitle() override;
  std::u16string GetIcon() override;
  bool GetDocumentReference(CDocumentTextReference& reference) override;

 private:
  sgutil::TMngPointer<CCollectionDocumentList> m_list;
  uint32_t m_position;
};

}  // namespace ure
