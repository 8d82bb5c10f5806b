#pragma once
// Queries for the tests of the query parser, written with readable
// stand-ins: a blank for the space code, '"' for the symmetric quote, '<'
// and '>' for an open-only and a close-only quote, '\' for the escape, '#'
// for the word-id marker, '^' for XOR and '0'-'9' for the Latin script's digits.
// The test script spells the group brackets '(' ')', the wildcards '*' '?',
// NOT '~', the NOT sign '-', AND '&' (doubled for adjacency) and OR '|' as
// themselves; '+' is the joiner.

#include <memory>
#include <string_view>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace querynotation {

// The codes of a query in the notation.
fenk::CFENKString QueryCodes(std::u16string_view notation);
// An expression's text with the operator codes written in the notation
// ('(' ')' for a group, '&' AND, '|' OR, '^' XOR, '&-' NOT, '"' around a
// phrase, a blank for the space code).
std::u16string ExpressionNotation(const fenk::CFENKString& text);

// The operator set of the test script, then the fixed list and the joiner.
std::unique_ptr<ure::CStandardBooleanSearchOperatorSet> MakeTestOperators();

// Citations of book 19: 'G', a chapter, optionally ':' and a verse,
// optionally '-' and an end chapter with an optional verse; FENK digits.
// Chapter 0 is refused (failed, over its number), as a citation of a
// chapter the book does not have.
class CTestCitationParser : public fenk::IBibleCitationParser {
 public:
  int Parse(const char16_t* begin, const char16_t* end, bool& failed, int& errorStart,
            int& errorEnd, int& lastEnd, fenk::IBibleCitationParserHandler* handler) override;
  int ParseString(const fenk::CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                  int& lastEnd, fenk::IBibleCitationParserHandler* handler) override;

  // Reports every citation as taking no text.
  bool zeroLength = false;
  // The texts it was asked to parse.
  int parses = 0;
};

}  // namespace querynotation
