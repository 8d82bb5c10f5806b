#pragma once
// CTextDocument: a FENK document held as codes in memory, for tests and
// benchmarks of code that walks a document's text. A paragraph ends after
// each 0xFB68 (or at the end of the text); the character before a position
// is its one code. Counts the calls that walk paragraphs and read text, so
// that a test can see what a caller touched. Header only.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fenkbase/document/document.h"

namespace fenkdocument {

class CTextDocument : public fenk::IDocument {
 public:
  explicit CTextDocument(std::u16string codes, uint16_t language = 0) : m_codes(std::move(codes)) {
    m_properties = fenk::CDocumentProperties(u"", u"", u"", u"", u"", u"", u"", u"", false,
                                             language, fenk::CModificationInfo());
  }

  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties& properties) override {
    m_properties = fenk::CDocumentProperties(properties);
  }
  uint32_t GetTextLength() override { return static_cast<uint32_t>(m_codes.size() * 2); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    ++m_reads;
    const std::size_t first = position / 2;
    if (first >= m_codes.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, m_codes.size() - first);
    std::copy_n(m_codes.data() + first, n, buffer);
    return static_cast<uint32_t>(n);
  }
  uint32_t ReadBytes(void*, uint32_t, uint32_t) override { return 0; }
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override {
    if (position < 2 || position / 2 > m_codes.size()) return false;
    start = position - 2;
    end = position;
    lastCode = m_codes[position / 2 - 1];
    return true;
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    if (position / 2 >= m_codes.size()) return false;
    start = position;
    end = position + 2;
    lastCode = m_codes[position / 2];
    return true;
  }
  int GetParagraphStyle(uint32_t) override { return 0; }
  uint32_t GetBlockStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override {
    ++m_paragraphCalls;
    const std::size_t code = std::min<std::size_t>(position / 2, m_codes.size());
    const std::size_t mark =
        code == 0 ? std::u16string::npos : m_codes.rfind(kParagraphEnd, code - 1);
    return mark == std::u16string::npos ? 0 : static_cast<uint32_t>(mark + 1) * 2;
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    ++m_paragraphCalls;
    const std::size_t mark = m_codes.find(kParagraphEnd, position / 2);
    return static_cast<uint32_t>(mark == std::u16string::npos ? m_codes.size() : mark + 1) * 2;
  }
  uint32_t GetSentenceStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetSentenceEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }

  int ParagraphCalls() const { return m_paragraphCalls; }
  int Reads() const { return m_reads; }

  static constexpr char16_t kParagraphEnd = 0xFB68;

 private:
  std::u16string m_codes;
  fenk::CDocumentProperties m_properties;
  int m_paragraphCalls = 0;
  int m_reads = 0;
};

}  // namespace fenkdocument
