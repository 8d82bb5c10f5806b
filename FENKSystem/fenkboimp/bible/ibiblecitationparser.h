#pragma once
// IBibleCitationParser: finds the Bible citations written at the start of a
// FENK text ("Book 3:3,4,5; 7") and hands each, checked and resolved, to a
// handler. IBibleCitationParserHandler receives them.

namespace fenk {

class CFENKString;

class IBibleCitationParserHandler {
 public:
  virtual ~IBibleCitationParserHandler() = default;

  // One citation; for a single verse the end equals the start and isRange
  // is false.
  virtual void AddCitation(bool isRange, int book, int startChapter, int startVerse, int endChapter,
                           int endVerse) = 0;
};

class IBibleCitationParser {
 public:
  virtual ~IBibleCitationParser() = default;

  // Parses the codes from begin to end. failed is set false first, and true
  // when the grammar stops before the end of the text or the validator
  // rejects a group; only then are errorStart and errorEnd written: the
  // offsets in codes of the offending token or reference. lastEnd is the
  // end offset of the last token of the last accepted item, 0 when nothing
  // was accepted. The citations before a failure are still handed to the
  // handler (which may be null). Returns 0 when at least one citation
  // group was accepted, 1 when none.
  virtual int Parse(const char16_t* begin, const char16_t* end, bool& failed, int& errorStart,
                    int& errorEnd, int& lastEnd, IBibleCitationParserHandler* handler) = 0;
  // The same over the string's codes.
  virtual int ParseString(const CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                          int& lastEnd, IBibleCitationParserHandler* handler) = 0;
};

}  // namespace fenk
