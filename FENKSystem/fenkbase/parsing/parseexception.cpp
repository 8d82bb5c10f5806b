/*
 * Passes message, source file and line to the base exception and keeps the range exactly as given.
 */
#include "fenkbase/parsing/parseexception.h"

namespace fenk {

CParseException::CParseException(int32_t start, int32_t end, const std::u16string& message,
                                 const std::u16string& sourceFile, int32_t line)
    : sgutil::CLogicException(message, sourceFile, line), m_start(start), m_end(end) {}

}  // namespace fenk
