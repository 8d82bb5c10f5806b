#pragma once
// CSearchQueryException: what the errors of a query text that cannot be
// searched share: the query text and the offending range in it.

#include <cstdint>
#include <string>

#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CSearchQueryException : public fenk::CParseException {
 public:
  CSearchQueryException(const fenk::CFENKString& text, int32_t position, int32_t length,
                        const std::u16string& message, const std::u16string& sourceFile,
                        int32_t line);
  const fenk::CFENKString& GetText() const { return m_text; }

 private:
  fenk::CFENKString m_text;
};

}  // namespace ure
