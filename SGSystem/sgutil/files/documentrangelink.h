#pragma once
// The range part of a link into a document: where the range begins and ends,
// each as paragraph, offset and pad, and as begin and end positions. Every
// field is -1 (unset) until set. The research link derives from it.

#include <cstdint>

namespace sgutil {

class CDocumentRangeLink {
 public:
  CDocumentRangeLink() = default;
  CDocumentRangeLink(const CDocumentRangeLink&) = default;
  CDocumentRangeLink& operator=(const CDocumentRangeLink&) = default;
  virtual ~CDocumentRangeLink();

  virtual int32_t GetBeginParagraph() const { return m_beginParagraph; }
  virtual void SetBeginParagraph(int32_t value) { m_beginParagraph = value; }
  virtual int32_t GetBeginOffset() const { return m_beginOffset; }
  virtual void SetBeginOffset(int32_t value) { m_beginOffset = value; }
  virtual int32_t GetBeginPad() const { return m_beginPad; }
  virtual void SetBeginPad(int32_t value) { m_beginPad = value; }
  virtual int32_t GetEndParagraph() const { return m_endParagraph; }
  virtual void SetEndParagraph(int32_t value) { m_endParagraph = value; }
  virtual int32_t GetEndOffset() const { return m_endOffset; }
  virtual void SetEndOffset(int32_t value) { m_endOffset = value; }
  virtual int32_t GetEndPad() const { return m_endPad; }
  virtual void SetEndPad(int32_t value) { m_endPad = value; }
  virtual int32_t GetBeginPosition() const { return m_beginPosition; }
  virtual void SetBeginPosition(int32_t value) { m_beginPosition = value; }
  virtual int32_t GetEndPosition() const { return m_endPosition; }
  virtual void SetEndPosition(int32_t value) { m_endPosition = value; }

 private:
  int32_t m_beginParagraph = -1;
  int32_t m_beginOffset = -1;
  int32_t m_beginPad = -1;
  int32_t m_endParagraph = -1;
  int32_t m_endOffset = -1;
  int32_t m_endPad = -1;
  int32_t m_beginPosition = -1;
  int32_t m_endPosition = -1;
};

}  // namespace sgutil
