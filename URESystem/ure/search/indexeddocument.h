#pragma once
// CIndexedDocument: a publication document as a FENK document whose text
// comes from its document stream and whose blocks, paragraphs and pages come
// from its document index where the index covers the text (through a
// CIndexedDocumentTextTokenizer made on first use). A stream with a
// paragraph table of its own answers paragraph starts, ends and styles
// from that table everywhere. Properties set on the document are written
// through a plain FENK document over the same stream; the properties it
// answers are read once (CIndexedDocumentProperties).
//
// Keeps a reference on the stream and the index. One thread at a time.
// Index failures (a document without the needed kind of data) pass through
// as the index's exceptions. A document whose index source gives no index
// has the plain FENK tokenizer, which reads its units from the text.

#include <cstdint>
#include <functional>
#include <memory>

#include "fenkbase/document/document.h"
#include "fenkbase/document/idocumentstream.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/indexeddocumentproperties.h"
#include "ure/search/indexeddocumenttexttokenizer.h"

namespace ure {

class IDocumentIndex;

class CIndexedDocument : public fenk::IDocument {
 public:
  CIndexedDocument(const sgutil::TMngPointer<fenk::IDocumentStream>& stream,
                   const sgutil::TMngPointer<IDocumentIndex>& index);
  ~CIndexedDocument() override;
  CIndexedDocument(const CIndexedDocument&) = delete;
  CIndexedDocument& operator=(const CIndexedDocument&) = delete;

  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties& properties) override;
  uint32_t GetTextLength() override;
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override;
  int GetParagraphStyle(uint32_t position) override;
  uint32_t GetBlockStart(uint32_t position) override;
  uint32_t GetBlockEnd(uint32_t position) override;
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override;
  uint32_t GetSentenceEnd(uint32_t position) override;
  uint32_t GetPageStart(uint32_t position) override;
  uint32_t GetPageEnd(uint32_t position) override;

 protected:
  // The index, or null for none; asked once, when the tokenizer is first
  // needed.
  using FIndexSource = std::function<sgutil::TMngPointer<IDocumentIndex>()>;
  CIndexedDocument(const sgutil::TMngPointer<fenk::IDocumentStream>& stream,
                   FIndexSource indexSource);

 private:
  fenk::CDocumentTextTokenizerBase& Tokenizer();
  bool HasParagraphTable();

  sgutil::TMngPointer<fenk::IDocumentStream> m_streamOwner;
  FIndexSource m_indexSource;
  sgutil::TMngPointer<IDocumentIndex> m_index;
  fenk::IDocumentStream* m_stream;
  fenk::CDocument m_document;
  CIndexedDocumentProperties m_properties;
  std::unique_ptr<fenk::CDocumentTextTokenizerBase> m_tokenizer;
};

}  // namespace ure
