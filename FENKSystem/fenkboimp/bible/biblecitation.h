#pragma once
// A Bible citation: a book and a start and end position of chapter and
// verse, as plain values, with the formatter interface that turns one
// citation or a list of them into FENK text. Verse 0 is a Psalm's
// superscription; verse 255 stands for no verse (the whole chapter, or the
// whole book of a book with one chapter).

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class CBibleCitation;

class IBibleCitationFormatter {
 public:
  virtual ~IBibleCitationFormatter() = default;
  // Both replace the output's text and return it.
  virtual CFENKString& FormatCitation(CFENKString& output, const CBibleCitation& citation) = 0;
  virtual CFENKString& FormatCitations(CFENKString& output,
                                       const std::vector<CBibleCitation>& citations) = 0;
};

class CBibleCitation {
 public:
  static constexpr uint8_t kNoVerse = 255;
  static constexpr uint8_t kSuperscription = 0;

  CBibleCitation(uint8_t book, uint8_t startChapter, uint8_t startVerse, uint8_t endChapter,
                 uint8_t endVerse);
  // A single verse.
  CBibleCitation(uint8_t book, uint8_t chapter, uint8_t verse);
  CBibleCitation(const CBibleCitation&) = default;
  CBibleCitation& operator=(const CBibleCitation&) = default;
  virtual ~CBibleCitation() = default;

  // Lexicographic over book, start chapter, start verse, end chapter, end
  // verse.
  bool operator<(const CBibleCitation& other) const;
  bool operator==(const CBibleCitation& other) const;

  // True unless start and end are the same chapter and verse.
  bool IsRange() const;
  // The formatter's text of the citation.
  CFENKString& Format(CFENKString& output, IBibleCitationFormatter& formatter) const;

  uint8_t GetBook() const { return m_book; }
  uint8_t GetStartChapter() const { return m_startChapter; }
  uint8_t GetStartVerse() const { return m_startVerse; }
  uint8_t GetEndChapter() const { return m_endChapter; }
  uint8_t GetEndVerse() const { return m_endVerse; }

 private:
  uint8_t m_book;
  uint8_t m_startChapter;
  uint8_t m_startVerse;
  uint8_t m_endChapter;
  uint8_t m_endVerse;
};

// A list of citations, copied element by element.
class CBibleCitationCollection {
 public:
  CBibleCitationCollection() = default;
  explicit CBibleCitationCollection(std::vector<CBibleCitation> citations)
      : m_citations(std::move(citations)) {}

  std::vector<CBibleCitation>& GetCitations() { return m_citations; }
  const std::vector<CBibleCitation>& GetCitations() const { return m_citations; }
  // The formatter's text of the list.
  CFENKString& Format(CFENKString& output, IBibleCitationFormatter& formatter) const;

 private:
  std::vector<CBibleCitation> m_citations;
};

}  // namespace fenk
