#pragma once
// CSearchTermInvalidException: a word, word id or wildcard of a query that
// cannot be searched, with the query text and the offending range in it.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/parsing/parseexception.h"

namespace ure {

class CSearchTermInvalidException : public fenk::CParseException {
 public:
  CSearchTermInvalidException(const fenk::CFENKString& text, int32_t position, int32_t length,
                              const std::u16string& message, const std::u16string& sourceFile,
                              int32_t line);
  const fenk::CFENKString& GetText() const { return m_text; }

 private:
  fenk::CFENKString m_text;
};

}  // namespace ure
