#pragma once
// IBibleCitationValidator: the language-dependent half of the Bible citation
// parser (fenkboimp/bible/elqbiblecitationparser.h). The parser knows no
// characters: it asks the validator which codes are blanks, digits and
// separators and which texts name a book, and hands it the parsed groups to
// check against the Bible's structure, resolving bare chapter numbers and
// filling in every item's resolved chapter and verse numbers.
//
// Every code argument is the code that ends one FENK character. A
// validator answers from read-only data; whether one object may be asked
// from several threads at once is the implementation's to say.
//
// The parsed structure: a citation is a list of groups (one per citation
// separator), a group a book and a list of items, an item one reference or
// a range of two, a reference (part) one number or a chapter and a verse.

#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// A token's value (book number or number) and its place: offsets in codes
// from the start of the parsed text, the end exclusive.
struct CitationToken {
  int value = 0;
  int start = 0;
  int end = 0;
};

// One number (a chapter or a verse, as the validator decides), or two
// (chapter, verse).
struct CitationPart {
  bool hasSecondNumber = false;
  CitationToken first;
  CitationToken second;
};

// A reference or a range; `to` counts only for a range. The resolved
// numbers are the validator's.
struct CitationItem {
  bool isRange = false;
  CitationPart from;
  CitationPart to;
  int resolvedStartChapter = 0;
  int resolvedStartVerse = 0;
  int resolvedEndChapter = 0;
  int resolvedEndVerse = 0;
};

// A book (0: none written, the book of the group before counts) with its
// items. start and end are the book name's offsets, or both the start of
// the first number when no book was written.
struct CitationGroup {
  int book = 0;
  int start = 0;
  int end = 0;
  std::vector<CitationItem> items;
};

// The groups of one parse in text order; the list owns them and their
// items.
using CCitationResult = std::vector<CitationGroup>;

class IBibleCitationValidator {
 public:
  virtual ~IBibleCitationValidator() = default;

  // The book that the text names; 0 when it names none.
  virtual int GetBookNumber(const CFENKString& text) = 0;
  // Whether numbers are written least significant digit first.
  virtual bool IsRightToLeft() = 0;
  virtual bool IsWhiteSpace(char16_t code) = 0;
  virtual bool IsDigit(char16_t code) = 0;
  virtual bool IsChapterVerseSeparator(char16_t code) = 0;
  virtual bool IsListSeparator(char16_t code) = 0;
  virtual bool IsRangeSeparator(char16_t code) = 0;
  virtual bool IsCitationSeparator(char16_t code) = 0;
  // The length of the longest book name, in characters.
  virtual int GetMaxBookNameLength() = 0;
  // Checks the groups in order and resolves their items. The first group
  // that fails is removed with every group after it, the offsets of the
  // offending token or reference go to the error span, and the answer is
  // false; when all pass, the span is left alone. Never throws for bad
  // citations.
  virtual bool Validate(CCitationResult& groups, int& errorStart, int& errorEnd) = 0;
};

}  // namespace fenk
