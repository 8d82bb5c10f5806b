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

// The item of one card of a publication list; unusable entries (-1) are
// unavailable, and their publication index and table-of-contents values
// throw CAccessedInvalidViewItemException.
class CCollectionPublicationItemInfo : public CPublicationItemInfoBase {
 public:
  CCollectionPublicationItemInfo(sgutil::TMngPointer<CCollectionPublicationList> list,
                                 uint32_t position)
      : m_list(std::move(list)), m_position(position) {}
  bool IsAvailable() override;
  std::u16string GetTitle() override;
  std::u16string GetIcon() override;
  int32_t GetPublicationIndex() override;
  int32_t GetTOCOrder() override;
  int32_t GetTOCGroup() override;
  int32_t GetTOCSection() override { return 0; }

 private:
  int32_t UsableCard();

  sgutil::TMngPointer<CCollectionPublicationList> m_list;
  uint32_t m_position;
};

// The item of one card of a category; every item of an empty category is
// unavailable.
class CCollectionCategoryItemInfo : public CPublicationItemInfoBase {
 public:
  CCollectionCategoryItemInfo(sgutil::TMngPointer<CCollectionCategoryList> list, uint32_t position)
      : m_list(std::move(list)), m_position(position) {}
  bool IsAvailable() override { return !m_list->IsEmpty(); }
  std::u16string GetTitle() override;
  std::u16string GetIcon() override;
  int32_t GetPublicationIndex() override;
  int32_t GetTOCOrder() override;
  int32_t GetTOCGroup() override;
  int32_t GetTOCSection() override { return 0; }

 private:
  int32_t UsableCard();

  sgutil::TMngPointer<CCollectionCategoryList> m_list;
  uint32_t m_position;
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
