/*
 * Hands the base class the offending range as start and end, so position 5 with length 3 becomes 5
 * to 8.
 */
#include "uresearch/searchqueryexception.h"

namespace ure {

CSearchQueryException::CSearchQueryException(const fenk::CFENKString& text, int32_t position,
                                             int32_t length, const std::u16string& message,
                                             const std::u16string& sourceFile, int32_t line)
    : fenk::CParseException(position, position + length, message, sourceFile, line), m_text(text) {}

}  // namespace ure
