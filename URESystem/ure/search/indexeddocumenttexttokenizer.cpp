/*
 * Turns a text position into block, paragraph and page limits by finding the index record that
 * holds it. Positions up to m_lastIndexed go to the index's find calls; beyond that, or when a
 * find fails, each method has a fixed fallback. A block or page ends where the next record starts,
 * or at the end of the indexed text when there is no next one, while a paragraph ends at its start
 * plus its length.
 */
#include "ure/search/indexeddocumenttexttokenizer.h"

#include "ure/search/idocumentindex.h"

namespace ure {

namespace {

uint32_t Unsigned(int32_t position) { return static_cast<uint32_t>(position); }

}  // namespace

CIndexedDocumentTextTokenizer::CIndexedDocumentTextTokenizer(sgutil::TIRStream<char>& text,
                                                             IDocumentIndex& index,
                                                             uint16_t language)
    : CDocumentTextTokenizerBase(text, language), m_index(index) {
  // Word 1 of a paragraph range is its start and word 2 its length, so a last paragraph at 100
  // with length 20 gives 119: position 119 is inside and 120 is not. The sum is taken in 64 bits
  // so that it cannot wrap. The test for 0 keeps count - 1 from wrapping to a huge record number.
  const uint32_t count = m_index.GetParagraphCount();
  if (count != 0) {
    IDocumentIndex::CTextRange last;
    m_index.GetParagraph(last, count - 1);
    m_lastIndexed = int64_t{last.GetWord(1)} + last.GetWord(2) - 1;
  }
}

uint32_t CIndexedDocumentTextTokenizer::GetTextLength() {
  return Unsigned(m_index.GetIndexedTextLength());
}

// Within the indexed text, a position that no division holds answers 0; past it, the last
// division's start is given, as if that block ran on.
uint32_t CIndexedDocumentTextTokenizer::GetBlockStart(uint32_t position) {
  IDocumentIndex::CDivisionInfo division;
  if (Inside(position)) {
    return m_index.FindDivision(division, static_cast<int32_t>(position))
               ? Unsigned(division.GetTextStart())
               : 0;
  }
  const uint32_t count = m_index.GetDivisionCount();
  if (count == 0) return 0;
  m_index.GetDivision(division, count - 1);
  return Unsigned(division.GetTextStart());
}

uint32_t CIndexedDocumentTextTokenizer::GetBlockEnd(uint32_t position) {
  IDocumentIndex::CDivisionInfo division;
  if (Inside(position) && m_index.FindDivision(division, static_cast<int32_t>(position))) {
    const auto next = static_cast<uint32_t>(division.GetIndex()) + 1;
    if (next < m_index.GetDivisionCount()) {
      m_index.GetDivision(division, next);
      return Unsigned(division.GetTextStart());
    }
  }
  return GetTextLength();
}

// Where no paragraph is found the position counts as its own start, while GetParagraphEnd then
// answers the end of the indexed text.
uint32_t CIndexedDocumentTextTokenizer::GetParagraphStart(uint32_t position) {
  IDocumentIndex::CTextRange paragraph;
  if (!Inside(position) || !m_index.FindParagraph(paragraph, static_cast<int32_t>(position))) {
    return position;
  }
  return Unsigned(paragraph.GetWord(1));
}

uint32_t CIndexedDocumentTextTokenizer::GetParagraphEnd(uint32_t position) {
  IDocumentIndex::CTextRange paragraph;
  if (!Inside(position) || !m_index.FindParagraph(paragraph, static_cast<int32_t>(position))) {
    return GetTextLength();
  }
  return Unsigned(paragraph.GetWord(1) + paragraph.GetWord(2));
}

// The page count is asked before the position is tested, so an exception from GetPageCount comes
// out at every position, even where the count goes unused. In a page range word 2 is the start and
// word 0 the page's index, unlike in a paragraph range.
uint32_t CIndexedDocumentTextTokenizer::GetPageStart(uint32_t position) {
  const uint32_t count = m_index.GetPageCount();
  if (Inside(position)) {
    IDocumentIndex::CTextRange page;
    return m_index.FindPage(static_cast<int32_t>(position), page, true) ? Unsigned(page.GetWord(2))
                                                                        : 0;
  }
  return count == 0 ? 0 : Unsigned(m_index.GetPage(count - 1).GetWord(2));
}

uint32_t CIndexedDocumentTextTokenizer::GetPageEnd(uint32_t position) {
  const uint32_t count = m_index.GetPageCount();
  IDocumentIndex::CTextRange page;
  if (Inside(position) && m_index.FindPage(static_cast<int32_t>(position), page, true)) {
    const auto next = static_cast<uint32_t>(page.GetWord(0)) + 1;
    if (next < count) return Unsigned(m_index.GetPage(next).GetWord(2));
  }
  return GetTextLength();
}

}  // namespace ure
