#pragma once
// ISearchOperatorSet: the spellings of the query language's operators, an
// ordered list of (operator kind, operator string) entries that a query
// parser reads once into its operator table. A string may stand under two
// kinds (a straight quote opens and closes a phrase).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class ISearchOperatorSet {
 public:
  // The operator kinds of the entries.
  enum : int32_t {
    kAnd = 0,
    kOr = 1,
    kXor = 2,
    kNot = 3,
    // An operator only right after AND, word text anywhere else.
    kNotSign = 4,
    kJoiner = 5,
    kAdjacency = 6,
    kOpenQuote = 7,
    kCloseQuote = 8,
    kOpenGroup = 9,
    kCloseGroup = 10,
    kAnyCharacters = 11,
    kOneCharacter = 12,
    kWordIdMarker = 13,
    kEscape = 14,
  };

  virtual ~ISearchOperatorSet() = default;
  virtual uint32_t GetCount() = 0;
  // Copies entry index's string into text and returns it, with its kind,
  // and whether the string is the single regular space code. Throws
  // std::out_of_range for an index not below the count.
  virtual fenk::CFENKString& GetOperator(fenk::CFENKString& text, uint32_t index, int32_t& kind,
                                         bool& singleBlank) = 0;
};

}  // namespace ure
