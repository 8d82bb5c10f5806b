#pragma once
// One library, one publication (index 1), one indexed document (number 3,
// id kFavoriteDocumentId) for the favorites: the text is given as ASCII,
// where ' ' stands for the FENK space 0xFB61 and '\n' for the paragraph mark
// 0xFB68; every other character is its own code. The text ends with the
// terminator 0. The document's modification id changes with every SetText.

#include <cstdint>
#include <string>
#include <string_view>

#include "fenkdocument/textdocument.h"
#include "librarystubs.h"
#include "queryfakes/queryfakes.h"
#include "stubpublication.h"

namespace favoritefixtures {

inline constexpr uint32_t kFavoriteDocumentId = 77;
inline constexpr int32_t kFavoritePublication = 1;
inline constexpr int32_t kFavoriteDocumentNumber = 3;

std::u16string FenkText(std::string_view ascii);
// The byte position of the first occurrence of the ASCII text.
uint32_t PositionOf(std::string_view text, std::string_view what);

// Paragraph records of a text document: a paragraph ends after each mark.
class CParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CParagraphIndex(std::u16string codes) : m_codes(std::move(codes)) {}
  bool FindParagraph(CTextRange& paragraph, int32_t position) override;

 private:
  std::u16string m_codes;
};

class CFavoritePublication : public uretest::CStubPublication {
 public:
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override;
  bool HasDocumentIndex(uint32_t document) override {
    return document == kFavoriteDocumentNumber && indexed;
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t document) override;

  std::u16string codes;
  fenk::CModificationInfo modification;
  bool indexed = true;
};

class CFavoriteLibrary : public stubs::CStubLibrary {
 public:
  explicit CFavoriteLibrary(std::string_view ascii, uint16_t language = 0);

  // Replaces the document's text; a new modification id unless keepId.
  void SetText(std::string_view ascii, bool keepId = false);
  sgutil::TMngPointer<fenk::IDocument> Document() {
    return m_publication->GetDocument(kFavoriteDocumentNumber);
  }
  sgutil::TMngPointer<ure::IDocumentIndex> Index() {
    return m_publication->GetDocumentIndex(kFavoriteDocumentNumber);
  }
  CFavoritePublication& Publication() { return *m_publication; }

  fenk::CFENKString GetInformationTitle() override { return u"Sample Library"; }
  uint16_t GetLanguage() override { return m_language; }
  ure::ILibrarian* GetLibrarian() override { return &m_librarian; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t entry) override;

 private:
  uint16_t m_language;
  queryfakes::CScriptedLibrarian m_librarian;
  sgutil::TMngPointer<CFavoritePublication> m_publication;
  uint32_t m_generation = 0;
};

}  // namespace favoritefixtures
