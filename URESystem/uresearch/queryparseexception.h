#pragma once
// CQueryParseException: a parse error of a search query, with the query
// text and the offending range in it; the base of the parser's two
// exceptions, CSearchOperatorLogicException (an operator, bracket, quote,
// escape or wildcard where it cannot stand) and
// CSearchTermInvalidException (a word, word id, wildcard or citation that
// cannot be searched).

#include <cstdint>
#include <string>

#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CQueryParseException : public fenk::CParseException {
 public:
  CQueryParseException(const fenk::CFENKString& text, int32_t position, int32_t length,
                       const std::u16string& message, const std::u16string& sourceFile,
                       int32_t line)
      : fenk::CParseException(position, position + length, message, sourceFile, line),
        m_text(text) {}
  const fenk::CFENKString& GetText() const { return m_text; }

 private:
  fenk::CFENKString m_text;
};

}  // namespace ure
