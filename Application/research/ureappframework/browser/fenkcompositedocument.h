#pragma once
// fenk::CCompositeDocument: a read-only FENK document whose text is
// assembled from pieces appended one after another: literal codes, ranges
// of other documents and ranges of streams. The text is a combined stream
// over the pieces; literal codes are kept in a memory stream of the
// document's own. Text-unit queries go to a tokenizer made at the first
// query after an append, so building costs no more than the appends.
//
// Positions are byte offsets (two a code); the append operations take
// counts of codes. A document or stream appended by managed pointer is kept
// alive by the composite; one appended by reference must outlive it. A
// range is cut to what its source holds when it is appended (a document's
// range also to whole codes); a source that becomes shorter later reads
// short. SetProperties replaces the properties. One thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/combinedstream.h"
#include "sgutil/streams/memstream.h"

namespace fenk {

class CDocumentTextTokenizer;

class CCompositeDocument : public IDocument {
 public:
  explicit CCompositeDocument(uint16_t language);
  ~CCompositeDocument() override;
  CCompositeDocument(const CCompositeDocument&) = delete;
  CCompositeDocument& operator=(const CCompositeDocument&) = delete;

  IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const IDocumentProperties& properties) override;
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

  // `count` codes of the document from the byte position `start`.
  void AppendDocument(const sgutil::TMngPointer<IDocument>& document, uint32_t count,
                      uint32_t start);
  void AppendDocument(IDocument& document, uint32_t count, uint32_t start);
  // `count` codes of the stream from the byte `start`.
  void AppendStream(const sgutil::TMngPointer<sgutil::TIStream<char>>& stream, uint32_t count,
                    uint32_t start);
  void AppendStream(sgutil::TIStream<char>& stream, uint32_t count, uint32_t start);
  void AppendText(const CFENKString& text);
  void AppendCodes(const char16_t* codes, uint32_t count);
  void AppendCode(char16_t code);

 private:
  // Cuts count (codes) to the source's bytes from start; the bytes left.
  static uint32_t ClampedBytes(uint32_t sourceLength, uint32_t& count, uint32_t start);
  CDocumentTextTokenizer& Tokenizer();
  void Changed();

  uint16_t m_language;
  CDocumentProperties m_properties;
  sgutil::CCombinedStream m_text;
  sgutil::TMngPointer<sgutil::TMemStream<char>> m_literals;
  std::unique_ptr<CDocumentTextTokenizer> m_tokenizer;
  std::vector<sgutil::TMngPointer<IDocument>> m_keptDocuments;
};

}  // namespace fenk
