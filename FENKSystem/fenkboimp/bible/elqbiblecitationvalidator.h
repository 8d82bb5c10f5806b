#pragma once
// CELQBibleCitationValidator: the validator of the Bible citation parser
// for one language and the "ELQ" Bible: the language's scripts and
// character classes, book names and citation clues answer the lexer's
// questions, and the Bible's books, chapter and verse counts and Psalm
// superscriptions decide which references exist.
//
// Validate resolves what the text leaves open: a bare chapter number (a
// book and one number, or several such numbers in a list) is the whole
// chapter, starting at verse 0 in a Psalm with a superscription; after a
// chapter and verse, single numbers of the same group are verses of the
// chapter before them. References of a group must ascend strictly.
//
// The data objects belong to the session's FENK configuration and are
// read-only, so one validator may be asked from several threads at once.

#include <cstdint>

#include "fenkboimp/bible/ibiblecitationvalidator.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IBibleBookNameInfo;
class IBibleCluesInfo;
class IBibleInfo;
class ILanguageCharacterInfo;
class IScript;
class IScriptsInfo;

class CELQBibleCitationValidator : public IBibleCitationValidator {
 public:
  // Takes the session's scripts and the language's character information,
  // the "ELQ" Bible and the language's book names and clues; the
  // configuration's exceptions for missing data pass on, and a language
  // index that names no language throws CInvalidLanguageIndexException.
  CELQBibleCitationValidator(sgutil::CSession* session, uint16_t language);
  ~CELQBibleCitationValidator() override;
  CELQBibleCitationValidator(const CELQBibleCitationValidator&) = delete;
  CELQBibleCitationValidator& operator=(const CELQBibleCitationValidator&) = delete;

  int GetBookNumber(const CFENKString& text) override;
  bool IsRightToLeft() override { return m_rightToLeft; }
  bool IsWhiteSpace(char16_t code) override;
  bool IsDigit(char16_t code) override;
  bool IsChapterVerseSeparator(char16_t code) override;
  bool IsListSeparator(char16_t code) override;
  bool IsRangeSeparator(char16_t code) override;
  bool IsCitationSeparator(char16_t code) override;
  int GetMaxBookNameLength() override;
  bool Validate(CCitationResult& groups, int& errorStart, int& errorEnd) override;

  // False also for a book the Bible does not have.
  bool IsSingleChapterBook(int book) const;
  bool IsValidChapter(int book, int chapter) const;
  // Verse 0 is valid only in the Psalms with a superscription.
  bool IsValidVerse(int book, int chapter, int verse) const;
  // Whether (book1, chapter1, verse1) comes strictly before the other.
  static bool IsBefore(int book1, int chapter1, int verse1, int book2, int chapter2, int verse2);

 private:
  // Check and resolve one group's items; on a rejection, false with the
  // offending token's or reference's offsets.
  bool ValidateSingleChapterGroup(int book, CitationGroup& group, int& errorStart,
                                  int& errorEnd) const;
  bool ValidateGroup(int book, CitationGroup& group, int& errorStart, int& errorEnd) const;
  bool ResolvePart(int book, const CitationPart& part, bool isEnd, int chapterBefore,
                   bool& chapterKnown, int& chapter, int& verse, int& errorStart,
                   int& errorEnd) const;
  int FirstVerse(int book, int chapter) const;
  int VerseCount(int book, int chapter) const;

  uint16_t m_language;
  bool m_rightToLeft = false;
  IScriptsInfo* m_scripts;
  ILanguageCharacterInfo* m_characters;
  sgutil::TMngPointer<IScript> m_script;
  IBibleInfo* m_bible;
  IBibleBookNameInfo* m_bookNames;
  IBibleCluesInfo* m_clues;
};

}  // namespace fenk
