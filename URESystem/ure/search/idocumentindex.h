#pragma once
// IDocumentIndex: the index of one publication document (pages, paragraphs,
// chapters and verses, footnotes, dated texts, links and citations), and the
// small records with which it answers. The records are plain values, all
// zero when default-made; the index's queries are added by the document
// index itself.

#include <array>
#include <cstdint>

#include "fenkbase/fenkstring.h"

namespace ure {

class IDocumentIndex {
 public:
  // Four words read by the query that filled them: page queries (page
  // index, page number, text start, text length); paragraph queries
  // (paragraph index, text start, text length, paragraph number, 0 when
  // unnumbered); index-reference queries (text start and length in the
  // third and fourth words).
  class CTextRange {
   public:
    CTextRange() = default;
    CTextRange(int32_t first, int32_t second, int32_t third, int32_t fourth)
        : m_words{first, second, third, fourth} {}

    // Word 0 to 3; others throw std::out_of_range.
    int32_t GetWord(uint32_t index) const { return m_words.at(index); }
    // The fourth word, whether or not it is 0; true when it is not.
    bool GetExtra(int32_t& extra) const {
      extra = m_words[3];
      return extra != 0;
    }

   private:
    std::array<int32_t, 4> m_words{};
  };

  // A chapter: its index in the document, its number, a third word, its
  // verse count, its text range, its lead text (the text before its first
  // verse, verse 0) and two further words.
  class CChapterInfo {
   public:
    CChapterInfo() = default;
    CChapterInfo(int32_t index, int32_t number, int32_t third, int32_t verseCount,
                 int32_t textStart, int32_t textLength, int32_t leadStart, int32_t leadLength,
                 int32_t ninth, int32_t tenth)
        : m_words{index, number, third, verseCount, textStart, textLength, leadStart, leadLength,
                  ninth, tenth} {}

    // Word 0 to 9 in constructor order; others throw std::out_of_range.
    int32_t GetWord(uint32_t index) const { return m_words.at(index); }
    int32_t GetIndex() const { return m_words[0]; }
    int32_t GetNumber() const { return m_words[1]; }
    int32_t GetVerseCount() const { return m_words[3]; }
    int32_t GetTextStart() const { return m_words[4]; }
    int32_t GetTextLength() const { return m_words[5]; }
    int32_t GetLeadTextStart() const { return m_words[6]; }
    int32_t GetLeadTextLength() const { return m_words[7]; }

    // Whether the position lies in the lead text.
    bool Contains(int32_t position) const;

   private:
    std::array<int32_t, 10> m_words{};
  };

  // A verse: its index in its chapter, its number, a byte, its text range
  // and a second range.
  class CVerseInfo {
   public:
    CVerseInfo() = default;
    CVerseInfo(int32_t index, int32_t number, uint8_t byteValue, int32_t textStart,
               int32_t textLength, int32_t secondStart, int32_t secondLength)
        : m_index(index),
          m_number(number),
          m_byteValue(byteValue),
          m_textStart(textStart),
          m_textLength(textLength),
          m_secondStart(secondStart),
          m_secondLength(secondLength) {}

    int32_t GetIndex() const { return m_index; }
    int32_t GetNumber() const { return m_number; }
    uint8_t GetByteValue() const { return m_byteValue; }
    int32_t GetTextStart() const { return m_textStart; }
    int32_t GetTextLength() const { return m_textLength; }
    int32_t GetSecondStart() const { return m_secondStart; }
    int32_t GetSecondLength() const { return m_secondLength; }

    // Whether the position lies in the second range.
    bool Contains(int32_t position) const;

   private:
    int32_t m_index = 0;
    int32_t m_number = 0;
    uint8_t m_byteValue = 0;
    int32_t m_textStart = 0;
    int32_t m_textLength = 0;
    int32_t m_secondStart = 0;
    int32_t m_secondLength = 0;
  };

  // A footnote, reference footnote or question text: five words (for a
  // footnote its index, its anchor in the main text, its kind 2, its text
  // start and length), a 16-bit value, a 32-bit value and two bytes.
  class CFootnoteInfo {
   public:
    CFootnoteInfo() = default;
    CFootnoteInfo(int32_t first, uint16_t shortValue, int32_t longValue, int32_t second,
                  int32_t third, int32_t fourth, int32_t fifth, uint8_t firstByte,
                  uint8_t secondByte)
        : m_words{first, second, third, fourth, fifth},
          m_shortValue(shortValue),
          m_longValue(longValue),
          m_firstByte(firstByte),
          m_secondByte(secondByte) {}

    // Word 0 to 4; others throw std::out_of_range.
    int32_t GetWord(uint32_t index) const { return m_words.at(index); }
    uint16_t GetShortValue() const { return m_shortValue; }
    int32_t GetLongValue() const { return m_longValue; }
    uint8_t GetFirstByte() const { return m_firstByte; }
    uint8_t GetSecondByte() const { return m_secondByte; }

   private:
    std::array<int32_t, 5> m_words{};
    uint16_t m_shortValue = 0;
    int32_t m_longValue = 0;
    uint8_t m_firstByte = 0;
    uint8_t m_secondByte = 0;
  };

  // A dated text: four 16-bit values and two 32-bit values.
  class CDatedTextInfo {
   public:
    CDatedTextInfo() = default;
    CDatedTextInfo(uint16_t first, uint16_t second, uint16_t third, uint16_t fourth,
                   int32_t fifth, int32_t sixth)
        : m_shortValues{first, second, third, fourth}, m_longValues{fifth, sixth} {}

    // Value 0 to 3, and 0 to 1; others throw std::out_of_range.
    uint16_t GetShortValue(uint32_t index) const { return m_shortValues.at(index); }
    int32_t GetLongValue(uint32_t index) const { return m_longValues.at(index); }

   private:
    std::array<uint16_t, 4> m_shortValues{};
    std::array<int32_t, 2> m_longValues{};
  };

  // A link: five words and a text.
  class CGeneralLinkInfo {
   public:
    CGeneralLinkInfo() = default;
    CGeneralLinkInfo(int32_t first, int32_t second, int32_t third, int32_t fourth, int32_t fifth,
                     const fenk::CFENKString& text)
        : m_words{first, second, third, fourth, fifth}, m_text(text) {}

    // Word 0 to 4; others throw std::out_of_range.
    int32_t GetWord(uint32_t index) const { return m_words.at(index); }
    fenk::CFENKString GetText() const { return m_text; }

   private:
    std::array<int32_t, 5> m_words{};
    fenk::CFENKString m_text;
  };

  virtual ~IDocumentIndex() = default;
};

}  // namespace ure
