#pragma once
// The engine of the Bible citation parser: a lexer that asks the validator
// about every character, and a table-driven LALR(1) parser of the citation
// grammar (citationparserengine.cpp lists it with its automaton).
//
// One engine serves one parse and holds everything that parse changes (the
// cursor, the book-name state, the state and value stacks and the
// lookahead), so parses on different threads, or one started from the
// handler of another, never meet.

#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkboimp/bible/ibiblecitationvalidator.h"

namespace fenk {
class IScriptsInfo;
}

namespace fenk::internal {

// The terminals of the grammar, as the lexer returns them.
enum ECitationToken : int {
  kCitationEndOfInput = -1,
  kCitationBook = 257,
  kCitationNumber = 258,
  kCitationSeparatorToken = 259,
  kCitationListSeparator = 260,
  kCitationChapterVerseSeparator = 261,
  kCitationRangeSeparator = 262,
  kCitationOther = 263,
};

class CCitationParserEngine {
 public:
  // The codes from begin to end (a null or reversed range is empty; a text
  // of more than 2^31 - 1 codes is read up to there, so that every offset
  // fits an int). Character ends and digit values come from the scripts
  // information of the default session.
  CCitationParserEngine(IBibleCitationValidator& validator, const char16_t* begin,
                        const char16_t* end);
  CCitationParserEngine(const CCitationParserEngine&) = delete;
  CCitationParserEngine& operator=(const CCitationParserEngine&) = delete;

  // Parses the text into the groups and has the validator check them.
  // Outputs as IBibleCitationParser::Parse; returns 0 when a group remains,
  // 1 when none. Call once.
  int Run(CCitationResult& groups, bool& failed, int& errorStart, int& errorEnd, int& lastEnd);
  // The next token and its value; exposed for the tests of the lexer.
  int NextToken(CitationToken& value);

 private:
  char16_t GetCharacterCodeAt(const char16_t* position) const;
  const char16_t* NextCharacter(const char16_t* position) const;
  const char16_t* PreviousCharacter(const char16_t* position) const;
  int Offset(const char16_t* position) const;
  void SkipWhiteSpace();
  bool ReadBookName(CitationToken& value);
  CFENKString BookNameCandidate(const char16_t* candidateEnd) const;
  bool DigitFollows() const;
  int ReadNumber();
  int GetDigitValue(char16_t code) const;
  bool DriveGrammar(CCitationResult& groups);

  IBibleCitationValidator& m_validator;
  IScriptsInfo& m_scripts;
  const char16_t* m_begin;
  const char16_t* m_end;
  const char16_t* m_cursor;
  const char16_t* m_tokenStart;
  // 0 while the next token may be a book name: at the start and after a
  // citation separator.
  int m_bookNameState = 0;
};

// A whole parse as IBibleCitationParser::Parse: Run, then the accepted
// groups to the handler (when given and a group remains), in order, one
// call per citation. A group without a book takes the last book written
// before it; items that continue the citation before them verse by verse
// (same chapter, next verse) extend it into one range.
int ParseCitations(IBibleCitationValidator& validator, const char16_t* begin, const char16_t* end,
                   bool& failed, int& errorStart, int& errorEnd, int& lastEnd,
                   IBibleCitationParserHandler* handler);

}  // namespace fenk::internal
