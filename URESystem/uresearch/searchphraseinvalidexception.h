#pragma once
// CSearchPhraseInvalidException: a run of query text that cannot be split
// into indexed words, with the query text and the offending range in it.

#include <cstdint>
#include <string>

#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CSearchPhraseInvalidException : public fenk::CParseException {
 public:
  CSearchPhraseInvalidException(const fenk::CFENKString& text, int32_t position, int32_t length,
                                const std::u16string& message, const std::u16string& sourceFile,
                                int32_t line);
  const fenk::CFENKString& GetText() const { return m_text; }

 private:
  fenk::CFENKString m_text;
};

}  // namespace ure
