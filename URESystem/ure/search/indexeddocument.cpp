/*
 * Answers document queries from three places over one stream: text and bytes from a plain FENK
 * document, stored values from the properties object, and unit limits from a tokenizer built by
 * the first query that needs it. Paragraph queries look at the stream's own paragraph table first
 * and reach the tokenizer only when that table is empty. The stream pointer must not be null,
 * since construction dereferences it.
 */
#include "ure/search/indexeddocument.h"

#include <utility>

#include "fenkbase/document/documenteparagraph.h"
#include "ure/search/idocumentindex.h"

namespace ure {

CIndexedDocument::CIndexedDocument(const sgutil::TMngPointer<fenk::IDocumentStream>& stream,
                                   const sgutil::TMngPointer<IDocumentIndex>& index)
    : CIndexedDocument(stream, [] { return sgutil::TMngPointer<IDocumentIndex>(); }) {
  // The delegated constructor was given a source that yields null, so a null index here makes
  // Tokenizer() ask that source, get null again and fall back to the plain tokenizer.
  m_index = index;
}

CIndexedDocument::CIndexedDocument(const sgutil::TMngPointer<fenk::IDocumentStream>& stream,
                                   FIndexSource indexSource)
    : m_streamOwner(stream),
      m_indexSource(std::move(indexSource)),
      m_stream(stream.Get()),
      m_document(stream.Get()),
      m_properties(*stream.Get()) {}

// The tokenizer and the properties go before the document, and the
// document before the index and the stream it reads.
CIndexedDocument::~CIndexedDocument() = default;

// The indexed tokenizer keeps a reference to the index, so m_index must hold it before the
// tokenizer is made. If the source or a tokenizer constructor throws, m_tokenizer stays empty and
// the next call tries again; an index already obtained is kept and not asked for twice.
fenk::CDocumentTextTokenizerBase& CIndexedDocument::Tokenizer() {
  if (!m_tokenizer) {
    if (m_index.Get() == nullptr) m_index = m_indexSource();
    const uint16_t language = m_stream->GetLanguage();
    if (m_index.Get() != nullptr) {
      m_tokenizer = std::make_unique<CIndexedDocumentTextTokenizer>(*m_stream, *m_index, language);
    } else {
      m_tokenizer = std::make_unique<fenk::CDocumentTextTokenizer>(*m_stream, language);
    }
  }
  return *m_tokenizer;
}

// Start, end and style all choose by this one test, so that the limits of a paragraph come from
// the same source.
bool CIndexedDocument::HasParagraphTable() {
  return m_stream->GetParagraphsOfArea0().GetParagraphCount() != 0;
}

void CIndexedDocument::SetProperties(const fenk::IDocumentProperties& properties) {
  m_document.SetProperties(properties);
}

// This is the plain document's length, not that of the indexed tokenizer, which stops where the
// indexed text does; block and page ends can therefore fall short of it.
uint32_t CIndexedDocument::GetTextLength() { return m_document.GetTextLength(); }

uint32_t CIndexedDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  return m_document.ReadText(buffer, count, position);
}

uint32_t CIndexedDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  return m_document.ReadBytes(buffer, count, position);
}

bool CIndexedDocument::GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                            char16_t& lastCode) {
  return Tokenizer().GetPreviousCharacter(position, start, end, lastCode);
}

bool CIndexedDocument::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                        char16_t& lastCode) {
  return Tokenizer().GetNextCharacter(position, start, end, lastCode);
}

int CIndexedDocument::GetParagraphStyle(uint32_t position) {
  return HasParagraphTable() ? m_document.GetParagraphStyle(position)
                             : Tokenizer().GetParagraphStyle(position);
}

uint32_t CIndexedDocument::GetParagraphStart(uint32_t position) {
  return HasParagraphTable() ? m_document.GetParagraphStart(position)
                             : Tokenizer().GetParagraphStart(position);
}

uint32_t CIndexedDocument::GetParagraphEnd(uint32_t position) {
  return HasParagraphTable() ? m_document.GetParagraphEnd(position)
                             : Tokenizer().GetParagraphEnd(position);
}

uint32_t CIndexedDocument::GetBlockStart(uint32_t position) {
  return Tokenizer().GetBlockStart(position);
}

uint32_t CIndexedDocument::GetBlockEnd(uint32_t position) {
  return Tokenizer().GetBlockEnd(position);
}

uint32_t CIndexedDocument::GetSentenceStart(uint32_t position) {
  return Tokenizer().GetSentenceStart(position);
}

uint32_t CIndexedDocument::GetSentenceEnd(uint32_t position) {
  return Tokenizer().GetSentenceEnd(position);
}

uint32_t CIndexedDocument::GetPageStart(uint32_t position) {
  return Tokenizer().GetPageStart(position);
}

uint32_t CIndexedDocument::GetPageEnd(uint32_t position) {
  return Tokenizer().GetPageEnd(position);
}

}  // namespace ure
