/*
 * Serves one small text document through a library, its publication and a paragraph index. SetText
 * stores the text as 16-bit codes in the publication, and each fetch of the document or index
 * builds a new object from the codes held then. Positions are in bytes, two per code.
 */
#include "favoritefixtures/favoritefixtures.h"

namespace favoritefixtures {

std::u16string FenkText(std::string_view ascii) {
  std::u16string codes;
  for (char c : ascii) {
    codes += c == ' ' ? char16_t{0xFB61} : c == '\n' ? char16_t{0xFB68} : static_cast<char16_t>(c);
  }
  codes += u'\0';
  return codes;
}

uint32_t PositionOf(std::string_view text, std::string_view what) {
  // In "ab cd", "cd" is at 6. Text that does not occur gives 0xFFFFFFFE, not an error.
  return static_cast<uint32_t>(2 * text.find(what));
}

bool CParagraphIndex::FindParagraph(CTextRange& paragraph, int32_t position) {
  // The unsigned cast turns a negative position into a huge one, which the bounds test rejects;
  // the position just past the last code is accepted.
  const std::size_t code = static_cast<uint32_t>(position) / 2;
  if (code > m_codes.size()) return false;
  int32_t index = 0;
  std::size_t start = 0;
  // Only marks before the position count, so a mark belongs to the paragraph it ends. For
  // "ab\ncd", byte 8 is code 4: index 1, start 6, length 6 with the terminator.
  for (std::size_t i = 0; i < code && i < m_codes.size(); ++i) {
    if (m_codes[i] == 0xFB68) {
      ++index;
      start = i + 1;
    }
  }
  std::size_t end = m_codes.find(char16_t{0xFB68}, start);
  end = end == std::u16string::npos ? m_codes.size() : end + 1;
  paragraph = CTextRange(index, static_cast<int32_t>(2 * start),
                         static_cast<int32_t>(2 * (end - start)), 0);
  return true;
}

sgutil::TMngPointer<fenk::IDocument> CFavoritePublication::GetDocument(uint32_t document) {
  if (document != kFavoriteDocumentNumber) return {};
  auto* text = new fenkdocument::CTextDocument(codes);
  text->SetProperties(
      fenk::CDocumentProperties(u"", u"", u"", u"", u"", u"", u"", u"", false, 0, modification));
  return sgutil::TMngPointer<fenk::IDocument>(text);
}

sgutil::TMngPointer<ure::IDocumentIndex> CFavoritePublication::GetDocumentIndex(uint32_t document) {
  if (document != kFavoriteDocumentNumber) return {};
  return sgutil::TMngPointer<ure::IDocumentIndex>(new CParagraphIndex(codes));
}

CFavoriteLibrary::CFavoriteLibrary(std::string_view ascii, uint16_t language)
    : m_language(language),
      m_librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }),
      m_publication(new CFavoritePublication) {
  m_librarian.documents[kFavoriteDocumentId] =
      ure::CDocumentReference(kFavoriteDocumentNumber, kFavoritePublication);
  SetText(ascii);
}

void CFavoriteLibrary::SetText(std::string_view ascii, bool keepId) {
  m_publication->codes = FenkText(ascii);
  if (keepId) return;
  ++m_generation;
  // The generation fills the first eight digits in hexadecimal, lowest digit last: 26 gives
  // 0000001A. The constructor's text is generation 1.
  std::u16string id = u"00000000-0000-4000-8000-000000000000";
  const std::u16string digits = u"0123456789ABCDEF";
  for (uint32_t i = 0, value = m_generation; i < 8; ++i, value >>= 4)
    id[7 - i] = digits[value & 15];
  m_publication->modification = fenk::CModificationInfo(sgutil::CUuid(id));
}

void CFavoriteLibrary::GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                                      uint32_t entry) {
  // Clears what the caller passed in, so an unknown entry yields an empty pointer.
  publication.Reset();
  if (entry == static_cast<uint32_t>(kFavoritePublication)) publication = m_publication;
}

}  // namespace favoritefixtures
