#pragma once
// CParseException: a text parser's failure with the range of the text that
// failed to parse (start and end, in the parser's own units), so that the
// caller can select it.

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace fenk {

class CParseException : public sgutil::CLogicException {
 public:
  CParseException(int32_t start, int32_t end, const std::u16string& message,
                  const std::u16string& sourceFile, int32_t line);

  int32_t GetStart() const { return m_start; }
  int32_t GetEnd() const { return m_end; }

 private:
  int32_t m_start;
  int32_t m_end;
};

}  // namespace fenk
