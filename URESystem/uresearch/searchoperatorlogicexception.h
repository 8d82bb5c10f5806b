#pragma once
// CSearchOperatorLogicException: an operator, bracket, quote, escape or
// wildcard of a query that stands where it cannot, with the query text and
// the offending range in it.

#include <cstdint>
#include <string>

#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CSearchOperatorLogicException : public fenk::CParseException {
 public:
  CSearchOperatorLogicException(const fenk::CFENKString& text, int32_t position, int32_t length,
                                const std::u16string& message, const std::u16string& sourceFile,
                                int32_t line);
  const fenk::CFENKString& GetText() const { return m_text; }

 private:
  fenk::CFENKString m_text;
};

}  // namespace ure
