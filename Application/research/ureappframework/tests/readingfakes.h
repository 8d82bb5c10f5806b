/*
 * Codes turns an ASCII text into document codes, and the preprocessors read a range of the
 * document and spell it back, so that a test can write both input and expected result as plain
 * strings. CReadingIndex answers from public lists that the test fills beforehand. Positions and
 * lengths are in bytes, two to a code, so the records must use the same measure as the text.
 * Question and footnote queries clear the output list first, while citation queries and CLinkList
 * append to it.
 */
#pragma once
// Stand-ins for reading documents aloud, shared by the iterators' tests and
// their fuzz target: a document index that answers from record lists (its
// questions, paragraphs, verses, footnotes and scripture citations), a link
// provider over a list of links, and preprocessors that spell the codes of
// the test texts as ASCII (a blank for the space code, '|' for a paragraph
// end, '*' for a footnote mark, '?' for anything else), so that items can
// be compared as plain strings. Whatever the index is not set up for it
// answers as an index without that data. Header only.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbrowser/model/textlink.h"
#include "librarystubs.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace readingfakes {

// The test texts' codes: Latin letters and digits of the test unit, the
// blank 0xFB61, the paragraph end 0xFB68, the footnote mark 0xFB65.
inline char16_t CodeOf(char c) {
  // The small letters follow directly on the capitals: Z is 0x0819 and a is 0x081A.
  if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(0x0800 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<char16_t>(0x081A + (c - 'a'));
  // Zero needs its own case because its code comes after that of 9, which is 0x083C, and not
  // before that of 1.
  if (c == '0') return 0x083D;
  if (c >= '1' && c <= '9') return static_cast<char16_t>(0x0834 + (c - '1'));
  switch (c) {
    case '.':
      return 0x0843;
    case '?':
      return 0x0844;
    case ' ':
      return 0xFB61;
    case '|':
      return 0xFB68;
    case '*':
      return 0xFB65;
    case '$':
      return 0xFB6A;
    default:
      // Every other character falls together on this code, which AsciiOf spells as '~'; such
      // characters cannot be told apart again.
      return 0x084E;
  }
}

inline std::u16string Codes(std::string_view ascii) {
  std::u16string codes;
  for (const char c : ascii) codes.push_back(CodeOf(c));
  return codes;
}

inline char AsciiOf(char16_t code) {
  static const std::string kKnown =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789. |*$";
  // The inverse is found by trying CodeOf on each known character, so the two cannot drift apart.
  // A character newly added to CodeOf must also be added to kKnown, or it is spelled as '~'.
  for (const char c : kKnown) {
    if (CodeOf(c) == code) return c;
  }
  return code == CodeOf('?') ? '?' : '~';
}

inline std::u16string Spell(const std::u16string& codes) {
  std::u16string text;
  for (const char16_t code : codes) text.push_back(static_cast<char16_t>(AsciiOf(code)));
  return text;
}

inline std::u16string ReadRange(fenk::IDocument& document, uint32_t start, uint32_t end) {
  // The first test also guards the unsigned subtraction below, which would wrap to a huge size for
  // a reversed range.
  if (end <= start || start >= document.GetTextLength()) return {};
  std::u16string codes((end - start) / 2, u'\0');
  // Shrinks the text to what was really read, so a range running past the end of the document
  // gives only the codes that exist, without trailing zeros.
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), start));
  return codes;
}

class CSpellingRangePreprocessor
    : public ureappframework::accessibility::IUREIndexedTextToSpeechPreprocessor {
 public:
  std::u16string Preprocess(ure::IDocumentIndex*, fenk::IDocument& document, uint32_t start,
                            uint32_t end) override {
    // Counts the ranges asked for, so that a test can see how often text was really preprocessed.
    // The index is not consulted.
    ++calls;
    return Spell(ReadRange(document, start, end));
  }
  int calls = 0;
};

class CSpellingDocumentPreprocessor
    : public ureappframework::accessibility::IFENKDocumentTextToSpeechPreprocessor {
 public:
  std::u16string Preprocess(fenk::IDocument& document, uint32_t start, uint32_t end) override {
    return Spell(ReadRange(document, start, end));
  }
};

class CSpellingTextPreprocessor
    : public ureappframework::accessibility::IFENKTextToSpeechPreprocessor {
 public:
  std::u16string Preprocess(const fenk::CFENKString& text) override { return Spell(text); }
};

class CLinkList : public fenk::ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& out) override {
    for (const fenk::CTextLink& link : links) {
      // Links come in list order, without sorting. A link at [10, 20) is given for [18, 30) but
      // not for [20, 30).
      if (link.GetStart() < end && start < link.GetEnd()) out.push_back(link);
    }
  }
  void MarkLink(const fenk::CTextLink&) override {}
  std::vector<fenk::CTextLink> links;
};

// A record of a range: first range [start, start + length), second range
// [textStart, textStart + textLength).
inline ure::IDocumentIndex::CElementInfo Element(int32_t start, int32_t length,
                                                 int32_t textStart = 0, int32_t textLength = 0) {
  return ure::IDocumentIndex::CElementInfo(0, 0, 0, start, length, textStart, textLength, 0, 0);
}

// The two flags reach the caller by different ways: notRead through GetBibleCitationGroup,
// marginal through FindBibleCitationRange.
struct SCitationGroup {
  uint8_t notRead = 0;
  int32_t start = 0;
  int32_t length = 0;
  // Marks the group's citations as marginal references.
  uint8_t marginal = 0;
  std::vector<ure::CDocumentIndexBibleCitation> citations;
};

// Paragraphs and citations count as present as soon as their lists are filled, whereas questions
// and verses also need their switch set, since the lists alone do not change what the Has methods
// answer. Verses and citation groups have to be listed in text order, because their searches stop
// at the first record that ends after the position.
class CReadingIndex : public stubs::CStubDocumentIndex {
 public:
  // Areas present.
  bool questions = false;
  bool paragraphNumbers = false;
  bool pages = false;
  bool perPageNumbers = false;
  bool verses = false;
  int32_t bookNumber = -1;
  std::vector<CElementInfo> questionRecords;
  std::vector<CElementInfo> footnotes;
  // Paragraphs: (index, start, length, number).
  std::vector<CTextRange> paragraphs;
  // Chapters' verses: the index of a verse within its chapter (0 first).
  std::vector<CVerseInfo> verseRecords;
  std::vector<SCitationGroup> groups;

  bool HasPages() override { return pages; }
  bool HasQuestionTexts() override { return questions; }
  bool HasParagraphNumbers() override { return paragraphNumbers; }
  bool HasParagraphs() override { return !paragraphs.empty(); }
  // True even with an empty list; the queries then simply find nothing.
  bool HasFootnotes() override { return true; }
  bool HasReferenceFootnotes() override { return true; }
  bool HasBibleCitations() override { return !groups.empty(); }
  bool HasVerses() override { return verses; }
  bool HasChapters() override { return verses; }
  uint32_t GetChapterCount() override { return verses ? 1 : 0; }
  bool GetDocumentProperty3(int32_t& value) override {
    // A negative number means the document has no such property, and value is left untouched.
    if (bookNumber < 0) return false;
    value = bookNumber;
    return true;
  }

  void GetQuestionTexts(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Overlapping(questionRecords, start, end, out);
  }
  void GetQuestionTextsAt(int32_t position, std::vector<CElementInfo>& out) override {
    // A position is widened to the two bytes of one code, so that the overlap test for ranges
    // serves here as well.
    Overlapping(questionRecords, position, position + 2, out);
  }
  void GetFootnotesAnchoredIn(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Overlapping(footnotes, start, end, out);
  }
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& out) override {
    // Both kinds of footnote share one list, so a record added once is returned by either query.
    Overlapping(footnotes, start, end, out);
  }

  void GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) override {
    first = 1;
    // Without paragraphs this gives the range 1 to 0, which is empty.
    last = static_cast<int32_t>(paragraphs.size());
    numbered = perPageNumbers;
  }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    for (const CTextRange& p : paragraphs) {
      // Compares the distance from the start with the length, so that start and length need not be
      // added, which could overflow for extreme records.
      if (position >= p.GetWord(1) && position - p.GetWord(1) < p.GetWord(2)) {
        paragraph = p;
        return true;
      }
    }
    return false;
  }

  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    for (const CVerseInfo& v : verseRecords) {
      // Finds the verse at the position or else the next one, and exact tells which. With verses
      // at [10, 20) and [30, 40), position 25 gives the second with exact false, 35 gives it with
      // exact true, and 40 finds none.
      if (position < v.GetTextStart() + v.GetTextLength()) {
        exact = position >= v.GetTextStart();
        verse = v;
        return true;
      }
    }
    return false;
  }

  bool FindBibleCitationGroup(int32_t position, uint32_t& group) override {
    for (size_t g = 0; g < groups.size(); ++g) {
      // The sum is made in 64 bits so that extreme records cannot overflow it. The group found may
      // still lie ahead: one at [10, 16) is the answer for position 4, but no longer for 16.
      if (int64_t{groups[g].start} + groups[g].length > position) {
        group = static_cast<uint32_t>(g);
        return true;
      }
    }
    return false;
  }
  void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                             int32_t& length) override {
    // A group number beyond the list throws std::out_of_range.
    const SCitationGroup& g = groups.at(group);
    flag = g.notRead;
    start = g.start;
    length = g.length;
  }
  void GetBibleCitationsOfGroup(uint32_t group,
                                std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    const SCitationGroup& g = groups.at(group);
    out.insert(out.end(), g.citations.begin(), g.citations.end());
  }
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    for (const SCitationGroup& g : groups) {
      // Here the end counts as inside, unlike in FindBibleCitationGroup: a group with start 10 and
      // length 6 still answers for position 16. Where two groups touch, the earlier one wins.
      if (position >= g.start && position <= g.start + g.length) {
        flag = g.marginal;
        start = g.start;
        length = g.length;
        return true;
      }
    }
    return false;
  }
  void GetBibleCitationsAt(int32_t position,
                           std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    for (const SCitationGroup& g : groups) {
      // Takes the end as inside too but goes on after a match, so at the place where two groups
      // touch the citations of both are collected.
      if (position >= g.start && position <= g.start + g.length) {
        out.insert(out.end(), g.citations.begin(), g.citations.end());
      }
    }
  }

 private:
  static void Overlapping(const std::vector<CElementInfo>& records, int32_t start, int32_t end,
                          std::vector<CElementInfo>& out) {
    out.clear();
    for (const CElementInfo& r : records) {
      // Only the record's first range is compared, in 64 bits against overflow. A record of length
      // 0 is found only when it lies strictly between start and end.
      if (int64_t{r.GetWord(1)} < end && int64_t{r.GetWord(1)} + r.GetWord(2) > start)
        out.push_back(r);
    }
  }
};

}  // namespace readingfakes
