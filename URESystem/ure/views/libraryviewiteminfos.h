#pragma once
// The information behind the single items of a library view: the root and
// the sections, and the items that stand for one publication or one
// document. A resolved item was checked against the library while the view
// loaded; a deferred one resolves itself on the first question that needs
// it, once: a failure is final, and the item then reports itself
// unavailable. None of them owns the library, which outlives the view.

#include <cstdint>
#include <string>

#include "ure/references/documenttextreference.h"
#include "ure/views/ilibraryview.h"

namespace ure {

class ILibrary;

// Throws CAccessedInvalidViewItemException: an item that does not resolve
// was asked what only a resolved one can answer.
[[noreturn]] void ThrowInvalidViewItem();

// Answers of an item that is neither a publication nor a document.
class CStructureItemInfo : public ILibraryView::CItem::IItemInfo {
 public:
  CStructureItemInfo(std::u16string title, std::u16string icon, int32_t kind)
      : m_title(std::move(title)), m_icon(std::move(icon)), m_kind(kind) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override { return m_title; }
  std::u16string GetIcon() override { return m_icon; }
  int32_t GetKind() override { return m_kind; }
  bool IsPublication() override { return false; }
  int32_t GetPublicationIndex() override { return -1; }
  int32_t GetTOCOrder() override { return 0; }
  int32_t GetTOCGroup() override { return 0; }
  int32_t GetTOCSection() override { return 0; }
  bool IsDocument() override { return false; }
  bool GetDocumentReference(CDocumentTextReference&) override { return false; }

 private:
  std::u16string m_title;
  std::u16string m_icon;
  int32_t m_kind;
};

class CRootItemInfo : public CStructureItemInfo {
 public:
  explicit CRootItemInfo(int32_t kind) : CStructureItemInfo(u"", u"", kind) {}
};

class CSectionItemInfo : public CStructureItemInfo {
 public:
  CSectionItemInfo(std::u16string title, std::u16string icon, int32_t kind)
      : CStructureItemInfo(std::move(title), std::move(icon), kind) {}
};

// Answers shared by the publication items: kind 4, never a document.
class CPublicationItemInfoBase : public ILibraryView::CItem::IItemInfo {
 public:
  int32_t GetKind() override { return 4; }
  bool IsPublication() override { return true; }
  bool IsDocument() override { return false; }
  bool GetDocumentReference(CDocumentTextReference&) override { return false; }
};

// Answers shared by the document items: kind 6, no publication index, no
// table-of-contents place.
class CDocumentItemInfoBase : public ILibraryView::CItem::IItemInfo {
 public:
  int32_t GetKind() override { return 6; }
  bool IsPublication() override { return false; }
  int32_t GetPublicationIndex() override { return -1; }
  int32_t GetTOCOrder() override { return 0; }
  int32_t GetTOCGroup() override { return 0; }
  int32_t GetTOCSection() override { return 0; }
  bool IsDocument() override { return true; }
};

// A publication named by symbol and year (0: any), resolved to its card
// on first use. Whether the publication file exists is not asked.
// GetPublicationIndex of an unresolvable one throws
// CAccessedInvalidViewItemException.
class CPublicationItemInfo : public CPublicationItemInfoBase {
 public:
  CPublicationItemInfo(ILibrary* library, std::u16string title, std::u16string symbol, int32_t year,
                       std::u16string icon, int32_t tocGroup, int32_t tocOrder, int32_t tocSection);
  bool IsAvailable() override;
  std::u16string GetTitle() override;
  std::u16string GetIcon() override { return m_icon; }
  int32_t GetPublicationIndex() override;
  int32_t GetTOCOrder() override { return m_tocOrder; }
  int32_t GetTOCGroup() override { return m_tocGroup; }
  int32_t GetTOCSection() override { return m_tocSection; }

 private:
  void Resolve();

  ILibrary* m_library;
  std::u16string m_title;
  std::u16string m_symbol;
  int32_t m_year;
  std::u16string m_icon;
  int32_t m_tocGroup;
  int32_t m_tocOrder;
  int32_t m_tocSection;
  bool m_resolved = false;
  int32_t m_card = -1;
};

// A publication whose card was confirmed while loading. An empty title is
// the card's, fetched once; without given table-of-contents values the
// group and order come from the card, once.
class CResolvedPublicationItemInfo : public CPublicationItemInfoBase {
 public:
  // Table-of-contents values not given.
  CResolvedPublicationItemInfo(ILibrary* library, std::u16string title, int32_t card,
                               std::u16string icon);
  CResolvedPublicationItemInfo(ILibrary* library, std::u16string title, int32_t card,
                               std::u16string icon, int32_t tocGroup, int32_t tocOrder,
                               int32_t tocSection);
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override;
  std::u16string GetIcon() override { return m_icon; }
  int32_t GetPublicationIndex() override { return m_card; }
  int32_t GetTOCOrder() override;
  int32_t GetTOCGroup() override;
  int32_t GetTOCSection() override { return m_tocSection; }

 private:
  void ComputeTOCValues();

  ILibrary* m_library;
  std::u16string m_title;
  int32_t m_card;
  std::u16string m_icon;
  bool m_tocGiven;
  int32_t m_tocGroup = 0;
  int32_t m_tocOrder = 0;
  int32_t m_tocSection = 0;
};

// A document named by a reference or by a document id, resolved on first
// use: the id is looked up, the publication must be available, and an
// empty title is read from the publication. Language 0xFFFF finds an id
// in any language.
class CDocumentItemInfo : public CDocumentItemInfoBase {
 public:
  CDocumentItemInfo(ILibrary* library, const CDocumentReference& reference, std::u16string icon);
  CDocumentItemInfo(ILibrary* library, std::u16string title, uint32_t documentId, uint16_t language,
                    std::u16string icon);
  bool IsAvailable() override;
  std::u16string GetTitle() override;
  std::u16string GetIcon() override { return m_icon; }
  bool GetDocumentReference(CDocumentTextReference& reference) override;

 private:
  void Resolve();

  ILibrary* m_library;
  std::u16string m_title;
  int32_t m_documentId = -1;
  uint16_t m_language = 0xFFFF;
  std::u16string m_icon;
  bool m_resolved = false;
  CDocumentReference m_reference;
};

class CResolvedDocumentItemInfo : public CDocumentItemInfoBase {
 public:
  CResolvedDocumentItemInfo(const CDocumentTextReference& reference, std::u16string title,
                            std::u16string icon)
      : m_reference(reference), m_title(std::move(title)), m_icon(std::move(icon)) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override { return m_title; }
  std::u16string GetIcon() override { return m_icon; }
  bool GetDocumentReference(CDocumentTextReference& reference) override {
    reference = m_reference;
    return true;
  }

 private:
  CDocumentTextReference m_reference;
  std::u16string m_title;
  std::u16string m_icon;
};

}  // namespace ure
