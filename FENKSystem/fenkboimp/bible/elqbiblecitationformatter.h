#pragma once
// CELQBibleCitationFormatter: writes Bible citations of the version "ELQ"
// as FENK text in a language: book names from the language's book-name
// information, numbers in the language's digits, separators from the
// language's Bible clues (entry 5 the verse-list separator, 7 the range
// separator, 8 the chapter-verse separator, 9 the citation separator, 11
// the superscription text), and the chapter counts of the Bible
// information. The three objects are the session's configuration's,
// fetched at construction through CFENKSystemObjectsProvider (whose
// exceptions pass); the session must outlive the formatter.
//
// The name style 0, 1 or 2 chooses the full, abbreviated or short book
// names (kinds 3-5 for a citation within one chapter, 6-8 across chapters);
// any other style is used as the kind itself. With the upper-case flag the
// book names and the superscription text are upper-cased in the language;
// with the superscription flag verse 0 is written as the clues'
// superscription text (when the clues have one) instead of the number 0.
//
// Citations are not checked: book numbers must be those of the version
// (the book-name information throws CBibleBookInvalidNumberException for
// others). A formatter holds no state between calls; one thread at a time.

#include <cstdint>
#include <optional>
#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IBibleInfo;
class IBibleBookNameInfo;
class IBibleCluesInfo;

class CELQBibleCitationFormatter : public IBibleCitationFormatter {
 public:
  CELQBibleCitationFormatter(sgutil::CSession* session, uint16_t language, int32_t style,
                             bool upperCase, bool superscription);
  CELQBibleCitationFormatter(const CELQBibleCitationFormatter&) = delete;
  CELQBibleCitationFormatter& operator=(const CELQBibleCitationFormatter&) = delete;

  CFENKString& FormatCitation(CFENKString& output, const CBibleCitation& citation) override;
  CFENKString& FormatCitations(CFENKString& output,
                               const std::vector<CBibleCitation>& citations) override;

 private:
  uint32_t NameKind(const CBibleCitation& citation) const;
  CFENKString BookName(const CBibleCitation& citation) const;
  CFENKString Number(uint32_t value) const;
  CFENKString Upper(const CFENKString& text) const;
  // Verse 0 as the superscription text when there is one, else the number.
  bool AppendVerse(CFENKString& output, uint8_t verse) const;
  // The end of a range within one chapter (an end verse of 255 as the
  // chapter's last verse); the previous verse becomes the end verse written
  // as a number, none after the superscription text.
  void AppendEndInChapter(CFENKString& output, const CBibleCitation& citation,
                          std::optional<uint32_t>& previousVerse) const;

  sgutil::CSession* m_session;
  uint16_t m_language;
  int32_t m_style;
  bool m_upperCase;
  bool m_superscription;
  IBibleInfo* m_bible;
  IBibleBookNameInfo* m_bookNames;
  IBibleCluesInfo* m_clues;
  // Read from the clues at construction.
  std::optional<char16_t> m_verseListSeparator;
  std::optional<char16_t> m_rangeSeparator;
  std::optional<char16_t> m_chapterVerseSeparator;
  std::optional<char16_t> m_citationSeparator;
  std::optional<CFENKString> m_superscriptionText;
};

// A formatter for the default session (fenk::GetDefaultSession; its
// CFENKSystemSessionUnavailableException passes), in a managed pointer.
sgutil::TMngPointer<IBibleCitationFormatter> CreateELQBibleCitationFormatter(uint16_t language,
                                                                             int32_t style,
                                                                             bool upperCase,
                                                                             bool superscription);

}  // namespace fenk
