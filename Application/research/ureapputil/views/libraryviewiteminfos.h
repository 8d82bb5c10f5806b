#pragma once
// The item information of the category view and the publications view: a
// section of publications, and one publication of the library named by
// its card. Both are fixed at construction; the publication's title and
// table-of-contents values are read from its card when asked.

#include <cstdint>
#include <string>

#include "ure/views/ilibraryview.h"

namespace ure {
class ILibrary;
}

namespace ureapputil {

// Display kinds of the items of these views.
constexpr int32_t kSectionKind = 3;
constexpr int32_t kEmptySectionKind = 6;
constexpr int32_t kPublicationKind = 4;

class CSectionItemInfo : public ure::ILibraryView::CItem::IItemInfo {
 public:
  CSectionItemInfo(std::u16string title, std::u16string secondText, int32_t kind)
      : m_title(std::move(title)), m_secondText(std::move(secondText)), m_kind(kind) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override { return m_title; }
  std::u16string GetIcon() override { return m_secondText; }
  int32_t GetKind() override { return m_kind; }
  bool IsPublication() override { return false; }
  int32_t GetPublicationIndex() override { return -1; }
  int32_t GetTOCOrder() override { return 0; }
  int32_t GetTOCGroup() override { return 0; }
  int32_t GetTOCSection() override { return 0; }
  bool IsDocument() override { return false; }
  bool GetDocumentReference(ure::CDocumentTextReference&) override { return false; }

 private:
  std::u16string m_title;
  std::u16string m_secondText;
  int32_t m_kind;
};

// A publication by its card number; the second text is a category name.
// The library must outlive the information; a card number past the
// catalogue throws std::out_of_range when the card is read.
class CPublicationItemInfo : public ure::ILibraryView::CItem::IItemInfo {
 public:
  CPublicationItemInfo(ure::ILibrary* library, int32_t publication, std::u16string category)
      : m_library(library), m_publication(publication), m_category(std::move(category)) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override;
  std::u16string GetIcon() override { return m_category; }
  int32_t GetKind() override { return kPublicationKind; }
  bool IsPublication() override { return true; }
  int32_t GetPublicationIndex() override { return m_publication; }
  // A volume set of a reference work opens at its first table-of-contents
  // group and order.
  int32_t GetTOCOrder() override { return VolumeSetValue(); }
  int32_t GetTOCGroup() override { return VolumeSetValue(); }
  int32_t GetTOCSection() override { return 0; }
  bool IsDocument() override { return false; }
  bool GetDocumentReference(ure::CDocumentTextReference&) override { return false; }

 private:
  int32_t VolumeSetValue();

  ure::ILibrary* m_library;
  int32_t m_publication;
  std::u16string m_category;
};

}  // namespace ureapputil
