#pragma once
// The document a browser shows: a FENK document, or a window [start, end)
// of one. Positions stay absolute: callers address the document as it is
// and learn the window from GetStartPosition and GetEndPosition, which is
// what every caller that needs a position must use; GetTextLength answers
// the window's length.

#include <cstdint>

#include "fenkbase/document/document.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IBrowserDocument : public IDocument {
 public:
  virtual uint32_t GetStartPosition() = 0;
  virtual uint32_t GetEndPosition() = 0;
};

class CBrowserDocument : public IBrowserDocument {
 public:
  // An end of 0 stands for the document's text length.
  CBrowserDocument(const sgutil::TMngPointer<IDocument>& document, uint32_t start, uint32_t end);

  IDocumentProperties* GetProperties() override { return m_document->GetProperties(); }
  void SetProperties(const IDocumentProperties& properties) override {
    m_document->SetProperties(properties);
  }
  // end − start.
  uint32_t GetTextLength() override { return m_end - m_start; }
  // At most the codes up to the window's end; a position at or past the end
  // reads as the document reads it.
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    return m_document->ReadBytes(buffer, count, position);
  }
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override {
    return m_document->GetPreviousCharacter(position, start, end, lastCode);
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    return m_document->GetNextCharacter(position, start, end, lastCode);
  }
  int GetParagraphStyle(uint32_t position) override {
    return m_document->GetParagraphStyle(position);
  }
  uint32_t GetBlockStart(uint32_t position) override { return m_document->GetBlockStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return m_document->GetBlockEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override {
    return m_document->GetParagraphStart(position);
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    return m_document->GetParagraphEnd(position);
  }
  uint32_t GetSentenceStart(uint32_t position) override {
    return m_document->GetSentenceStart(position);
  }
  uint32_t GetSentenceEnd(uint32_t position) override {
    return m_document->GetSentenceEnd(position);
  }
  uint32_t GetPageStart(uint32_t position) override { return m_document->GetPageStart(position); }
  uint32_t GetPageEnd(uint32_t position) override { return m_document->GetPageEnd(position); }
  uint32_t GetStartPosition() override { return m_start; }
  uint32_t GetEndPosition() override { return m_end; }

 private:
  sgutil::TMngPointer<IDocument> m_document;
  uint32_t m_start;
  uint32_t m_end;
};

}  // namespace fenk
