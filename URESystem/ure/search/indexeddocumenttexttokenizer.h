#pragma once
// CIndexedDocumentTextTokenizer: the text tokenizer of a publication
// document that has an index. Characters, words, sentences and paragraph
// styles come from scanning the text (the base); blocks (the index's
// divisions), paragraphs and pages come from the index for every position
// up to the end of the indexed text, and the text ends where the indexed
// text does. A document without indexed paragraphs has everything outside.
//
// The index and the text stream are borrowed and must outlive the
// tokenizer. Page queries throw the index's CDocumentIndexDataNotIndexed
// when the document has no pages.

#include <cstdint>

#include "fenkbase/document/documenttexttokenizer.h"

namespace ure {

class IDocumentIndex;

class CIndexedDocumentTextTokenizer : public fenk::CDocumentTextTokenizerBase {
 public:
  CIndexedDocumentTextTokenizer(sgutil::TIRStream<char>& text, IDocumentIndex& index,
                                uint16_t language);

  uint32_t GetBlockStart(uint32_t position) override;
  uint32_t GetBlockEnd(uint32_t position) override;
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetPageStart(uint32_t position) override;
  uint32_t GetPageEnd(uint32_t position) override;
  // The end of the indexed text.
  uint32_t GetTextLength() override;

 private:
  bool Inside(uint32_t position) const { return int64_t{position} <= m_lastIndexed; }

  IDocumentIndex& m_index;
  // The last byte of the last indexed paragraph; -1 without paragraphs.
  int64_t m_lastIndexed = -1;
};

}  // namespace ure
