#pragma once
// IDocumentIndex: the index of one publication document (pages, paragraphs,
// chapters and verses, footnotes, dated texts, links and citations), and the
// small records with which it answers. The records are plain values, all
// zero when default-made. Positions and lengths are byte offsets into the
// document's text of 16-bit codes. Queries change the index's lazy state, so
// one index is used by one thread at a time.

#include <array>
#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/documenttextreference.h"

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
        : m_words{index,      number,    third,      verseCount, textStart,
                  textLength, leadStart, leadLength, ninth,      tenth} {}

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

  // A footnote, reference footnote, question text or range link: five
  // words (its index, then its first range's start and length and its
  // second range's start and length; a footnote has its anchor, kind 2 and
  // its text range), the language, a number and two flag bytes.
  class CElementInfo {
   public:
    CElementInfo() = default;
    CElementInfo(int32_t first, uint16_t shortValue, int32_t longValue, int32_t second,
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
    CDatedTextInfo(uint16_t first, uint16_t second, uint16_t third, uint16_t fourth, int32_t fifth,
                   int32_t sixth)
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

  // A division: its index, the text start of its first paragraph, its kind.
  class CDivisionInfo {
   public:
    CDivisionInfo() = default;
    CDivisionInfo(int32_t index, int32_t textStart, int32_t kind)
        : m_index(index), m_textStart(textStart), m_kind(kind) {}

    int32_t GetIndex() const { return m_index; }
    int32_t GetTextStart() const { return m_textStart; }
    int32_t GetKind() const { return m_kind; }

   private:
    int32_t m_index = 0;
    int32_t m_textStart = 0;
    int32_t m_kind = 0;
  };

  // Where a word lies: its index in its sentence, the length of a match
  // starting there, its sentence in its paragraph, its paragraph in its
  // section, the section, document and publication, and 0 (a word
  // occurrence's fields in reverse order).
  struct CWordPosition {
    uint32_t word = 0;
    uint32_t length = 0;
    uint32_t sentence = 0;
    uint32_t paragraph = 0;
    uint32_t section = 0;
    uint32_t document = 0;
    uint32_t publication = 0;
    uint32_t reserved = 0;
  };

  virtual ~IDocumentIndex() = default;

  // Which areas the index holds. Divisions and paragraphs share one area.
  virtual bool HasPages() = 0;
  virtual bool HasTextCitations() = 0;
  virtual bool HasRangeLinks() = 0;
  virtual bool HasGeneralLinks() = 0;
  virtual bool HasFootnotes() = 0;
  virtual bool HasReferenceFootnotes() = 0;
  virtual bool HasQuestionTexts() = 0;
  virtual bool HasDivisions() = 0;
  virtual bool HasIndexReferences() = 0;
  virtual bool HasBibleCitations() = 0;
  virtual bool HasPublicationCitations() = 0;
  virtual bool HasParagraphs() = 0;
  virtual bool HasDatedTexts() = 0;
  virtual bool HasChapters() = 0;
  virtual bool HasVerses() = 0;
  virtual bool HasDivisionOfKind6() = 0;
  virtual bool HasParagraphNumbers() = 0;
  virtual uint16_t GetLanguage() = 0;

  // The document's properties; false (outputs untouched) when absent. A
  // date answers each absent part as 0 and is absent when all three are;
  // the page range writes only the pages it has.
  virtual bool GetDocumentID(int32_t& value) = 0;
  virtual bool GetDocumentProperty2(int32_t& value) = 0;
  virtual bool GetDocumentProperty3(int32_t& value) = 0;
  virtual bool GetDocumentDate(int32_t& year, int32_t& month, int32_t& day) = 0;
  virtual bool GetDocumentProperty7(int32_t& value) = 0;
  virtual bool GetDocumentProperty8(int32_t& value) = 0;
  virtual bool GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) = 0;
  // False, leaving the output, for 0xFFFF.
  virtual bool GetDocumentProperty11(uint16_t& value) = 0;
  virtual uint16_t GetDocumentProperty12() = 0;
  // This document with the two values as given.
  virtual CDocumentTextReference MakeTextReference(int32_t start, int32_t end) = 0;

  // The end of the last paragraph (0 without paragraphs), and where the
  // trailing run of divisions that are not main text begins.
  virtual int32_t GetIndexedTextLength() = 0;
  virtual int32_t GetMainTextEnd() = 0;

  // Bible citations, in groups (one place in the text each). The count is
  // 0 without the area; the others throw CDocumentIndexDataNotIndexed
  // without it, and a group index past the table throws
  // CDocumentIndexElementIndexOutOfBounds.
  virtual uint32_t GetBibleCitationGroupCount() = 0;
  virtual void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                                     int32_t& length) = 0;
  // Appends the group's citations up to the end of the indexed text.
  virtual void GetBibleCitationsOfGroup(uint32_t group,
                                        std::vector<CDocumentIndexBibleCitation>& citations) = 0;
  // The group holding the position, else the first after it; false when
  // none ends at or after it (or without the area).
  virtual bool FindBibleCitationGroup(int32_t position, uint32_t& group) = 0;
  // The range of the citation holding the position (its end included);
  // false when none does.
  virtual bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                                      int32_t& length) = 0;
  // As many as GetBibleCitations would give.
  virtual uint32_t CountBibleCitations(int32_t start, int32_t end) = 0;
  virtual void GetBibleCitationsAt(int32_t position,
                                   std::vector<CDocumentIndexBibleCitation>& citations) = 0;
  virtual void GetBibleCitations(int32_t start, int32_t end,
                                 std::vector<CDocumentIndexBibleCitation>& citations) = 0;

  // Publication citations, in blocks (one place in the text each): as the
  // Bible citations. Escaped citations come only when asked for.
  virtual uint32_t GetPublicationCitationBlockCount() = 0;
  virtual void GetPublicationCitationBlock(uint32_t block, int32_t& start, int32_t& length) = 0;
  virtual void GetPublicationCitationsOfBlock(
      uint32_t block, bool escaped, std::vector<CDocumentIndexPublicationCitationInfo>& out) = 0;
  virtual bool FindPublicationCitationBlock(int32_t position, uint32_t& block) = 0;
  virtual bool FindPublicationCitationRange(int32_t position, int32_t& start, int32_t& length) = 0;
  virtual void GetPublicationCitationsAt(
      int32_t position, bool escaped, std::vector<CDocumentIndexPublicationCitationInfo>& out) = 0;
  virtual void GetPublicationCitations(int32_t start, int32_t end, bool escaped,
                                       std::vector<CDocumentIndexPublicationCitationInfo>& out) = 0;

  // Pages. Each throws CDocumentIndexDataNotIndexed without a page area.
  virtual uint32_t GetPageCount() = 0;
  // The page holding the position; with `footnoteAnchor`, a position in a
  // footnote's text counts as its anchor.
  virtual bool FindPage(int32_t position, CTextRange& page, bool footnoteAnchor) = 0;
  // Append the pages covering [start, end) without gaps; the second form
  // also the page of each footnote text met, with the footnote's index
  // beside it (-1 for main text).
  virtual void GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages) = 0;
  virtual void GetPageAndFootnoteIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages,
                                         std::vector<int32_t>& footnotes) = 0;
  // Throws CDocumentIndexElementIndexOutOfBounds past the last page.
  virtual CTextRange GetPage(uint32_t index) = 0;
  virtual bool FindPageByNumber(int32_t number, CTextRange& page) = 0;

  // Paragraphs on pages. Throw CDocumentIndexDataNotIndexed without pages
  // and CDocumentIndexElementIndexOutOfBounds for a page or paragraph past
  // its table.
  virtual uint32_t GetPageParagraphCount(const CTextRange& page) = 0;
  virtual void GetPageParagraph(CTextRange& paragraph, const CTextRange& page, uint32_t k) = 0;
  // Throws CDocumentIndexDataNotIndexed without paragraphs.
  virtual void GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) = 0;
  virtual bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) = 0;

  // Divisions and paragraphs; false, 0 or nothing without the area. An
  // element index past its table throws CDocumentIndexElementIndexOutOfBounds.
  virtual uint32_t GetDivisionCount() = 0;
  virtual bool FindDivision(CDivisionInfo& division, int32_t position) = 0;
  // An index past the table gives kind 0.
  virtual void GetDivision(CDivisionInfo& division, uint32_t index) = 0;
  virtual uint32_t GetDivisionParagraphCount(const CDivisionInfo& division) = 0;
  virtual void GetDivisionParagraph(CTextRange& paragraph, const CDivisionInfo& division,
                                    uint32_t k) = 0;
  virtual uint32_t GetParagraphCount() = 0;
  // The paragraph holding the position; past the text, the last one.
  virtual bool FindParagraph(CTextRange& paragraph, int32_t position) = 0;
  virtual bool FindParagraphPage(const CTextRange& paragraph, CTextRange& page,
                                 uint32_t& ordinal) = 0;
  virtual void GetParagraph(CTextRange& paragraph, uint32_t index) = 0;
  // The tokens before the word in its paragraph and the word's own; count
  // 0 for a word the paragraph does not have.
  virtual void GetWordTokenRange(const CWordPosition& word, uint32_t& offset, uint32_t& count) = 0;

  // Chapters and verses. The count is 0 without chapters; the others throw
  // CDocumentIndexDataNotIndexed without chapters (or verses) and
  // CDocumentIndexElementIndexOutOfBounds for an index past the table.
  virtual uint32_t GetChapterCount() = 0;
  virtual void GetChapter(CChapterInfo& chapter, uint32_t index) = 0;
  virtual void GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index) = 0;
  // The first chapter with the number; false without chapters.
  virtual bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) = 0;
  // The verses numbered `verse` of the first chapter numbered `chapter`
  // that has any, in text order; a later one shorter than 12 bytes that
  // runs into what follows it is left out.
  virtual bool FindVersesByNumber(int32_t chapter, int32_t verse,
                                  std::vector<CVerseInfo>& verses) = 0;
  // The chapter holding the position (exact), else the first that ends
  // after it; false when none does. With `footnoteAnchor`, a position in
  // a footnote's text counts as its anchor.
  virtual bool FindChapter(int32_t position, bool footnoteAnchor, bool& exact,
                           CChapterInfo& chapter) = 0;
  // The verse holding the position within its chapter's verses; needs
  // only the verse area to be present.
  virtual bool FindVerse(int32_t position, bool footnoteAnchor, bool& exact, CVerseInfo& verse) = 0;

  // Text citations; none without the area. GetTextCitation throws
  // CDocumentIndexElementIndexOutOfBounds past the table.
  virtual uint32_t GetTextCitationCount() = 0;
  virtual CDocumentIndexTextCitationInfo GetTextCitation(uint32_t index) = 0;
  virtual bool IsTextCitationAt(int32_t position) = 0;
  virtual void GetTextCitationsAt(int32_t position,
                                  std::vector<CDocumentIndexTextCitationInfo>& citations) = 0;
  virtual void GetTextCitations(int32_t start, int32_t end,
                                std::vector<CDocumentIndexTextCitationInfo>& citations) = 0;

  // Typed links, named by their type symbol; an empty symbol means every
  // link. None without the area. A link or type index past its table
  // throws CDocumentIndexElementIndexOutOfBounds.
  virtual uint32_t GetGeneralLinkCountOfType(const fenk::CFENKString& symbol) = 0;
  virtual uint32_t GetGeneralLinkCount() = 0;
  virtual CGeneralLinkInfo GetGeneralLinkOfType(uint32_t k, const fenk::CFENKString& symbol) = 0;
  virtual CGeneralLinkInfo GetGeneralLink(uint32_t index) = 0;
  virtual bool IsGeneralLinkOfTypeAt(int32_t position, const fenk::CFENKString& symbol) = 0;
  virtual bool IsGeneralLinkAt(int32_t position) = 0;
  virtual void GetGeneralLinksOfTypeAt(int32_t position, const fenk::CFENKString& symbol,
                                       std::vector<CGeneralLinkInfo>& links) = 0;
  virtual void GetGeneralLinksAt(int32_t position, std::vector<CGeneralLinkInfo>& links) = 0;
  virtual void GetGeneralLinksOfType(int32_t start, int32_t end, const fenk::CFENKString& symbol,
                                     std::vector<CGeneralLinkInfo>& links) = 0;
  virtual void GetGeneralLinks(int32_t start, int32_t end,
                               std::vector<CGeneralLinkInfo>& links) = 0;
  virtual void GetGeneralLinkTypes(std::vector<fenk::CFENKString>& symbols) = 0;

  // Range links: a link range and a target range in the same document.
  // None without the area; GetRangeLink throws past the table.
  virtual uint32_t GetRangeLinkCount() = 0;
  virtual CElementInfo GetRangeLink(uint32_t index) = 0;
  virtual bool IsRangeLinkAt(int32_t position) = 0;
  virtual void GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) = 0;
  virtual void GetRangeLinks(int32_t start, int32_t end, std::vector<CElementInfo>& links) = 0;
  virtual bool IsRangeLinkTargetAt(int32_t position) = 0;
  virtual void GetRangeLinkTargetsAt(int32_t position, std::vector<CElementInfo>& links) = 0;
  virtual void GetRangeLinkTargets(int32_t start, int32_t end,
                                   std::vector<CElementInfo>& links) = 0;

  // Footnotes and reference footnotes: each throws
  // CDocumentIndexDataNotIndexed without its area. Range queries clear
  // the vector only when they find a record at or after the start.
  virtual uint32_t GetFootnoteCount() = 0;
  virtual CElementInfo GetFootnote(uint32_t index) = 0;
  virtual bool IsFootnoteAnchorAt(int32_t position) = 0;
  virtual void GetFootnotesAnchoredAt(int32_t position, std::vector<CElementInfo>& notes) = 0;
  virtual void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                                      std::vector<CElementInfo>& notes) = 0;
  virtual bool IsFootnoteTextAt(int32_t position) = 0;
  virtual void GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) = 0;
  virtual void GetFootnotesWithTextIn(int32_t start, int32_t end,
                                      std::vector<CElementInfo>& notes) = 0;
  virtual uint32_t GetReferenceFootnoteCount() = 0;
  virtual CElementInfo GetReferenceFootnote(uint32_t index) = 0;
  virtual bool IsReferenceFootnoteAnchorAt(int32_t position) = 0;
  virtual void GetReferenceFootnotesAnchoredAt(int32_t position,
                                               std::vector<CElementInfo>& notes) = 0;
  virtual void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                               std::vector<CElementInfo>& notes) = 0;
  virtual bool IsReferenceFootnoteTextAt(int32_t position) = 0;
  virtual void GetReferenceFootnotesWithTextAt(int32_t position,
                                               std::vector<CElementInfo>& notes) = 0;
  virtual void GetReferenceFootnotesWithTextIn(int32_t start, int32_t end,
                                               std::vector<CElementInfo>& notes) = 0;

  // Question texts: a question range and the range it belongs to (its
  // target). Each throws CDocumentIndexDataNotIndexed without the area.
  // Range queries clear the vector only when a question ends at or after
  // the start, and leave it alone for an empty range.
  virtual uint32_t GetQuestionTextCount() = 0;
  virtual CElementInfo GetQuestionText(uint32_t index) = 0;
  virtual bool IsQuestionAt(int32_t position) = 0;
  virtual void GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& questions) = 0;
  virtual void GetQuestionTexts(int32_t start, int32_t end,
                                std::vector<CElementInfo>& questions) = 0;
  virtual bool IsQuestionTargetAt(int32_t position) = 0;
  virtual void GetQuestionTextsByTargetAt(int32_t position,
                                          std::vector<CElementInfo>& questions) = 0;
  virtual void GetQuestionTextsByTarget(int32_t start, int32_t end,
                                        std::vector<CElementInfo>& questions) = 0;

  // Index references: the count is 0 without the area, the others throw
  // CDocumentIndexDataNotIndexed. GetIndexReferencesAt only appends.
  virtual uint32_t GetIndexReferenceCount() = 0;
  virtual CTextRange GetIndexReference(uint32_t index) = 0;
  virtual bool IsIndexReferenceAt(int32_t position) = 0;
  virtual bool FindIndexReferenceByNumber(int32_t number, CTextRange& reference) = 0;
  virtual bool GetIndexReferencesAt(int32_t position, std::vector<CTextRange>& references) = 0;

  // The start of the first division of kind 5 (6); false without one, the
  // output then -1 (untouched without paragraphs).
  virtual bool GetDivisionOfKind5Start(int32_t& position) = 0;
  virtual bool GetDivisionOfKind6Start(int32_t& position) = 0;

  // Dated texts, in text order or by rank in date order: (year, month,
  // day, value, text start, text length). Each but the date search throws
  // CDocumentIndexDataNotIndexed without the area, and an index or rank
  // past the table throws CDocumentIndexElementIndexOutOfBounds. The date
  // search answers false without the area.
  virtual uint32_t GetDatedTextCount() = 0;
  virtual CDatedTextInfo GetDatedText(uint32_t index) = 0;
  virtual CDatedTextInfo GetDatedTextInDateOrder(uint32_t rank) = 0;
  virtual bool GetDatedTextsOnDate(int32_t year, int32_t month, int32_t day,
                                   std::vector<CDatedTextInfo>& texts) = 0;
};

}  // namespace ure
