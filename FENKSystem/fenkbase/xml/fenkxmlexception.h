#pragma once
// CFENKXMLException: a fenk-xml parse error that says where: an error code
// (1 a mismatched element, 2 a bad attribute value), the offset of the
// offending span in FENK codes from the start of the parsed text, and its
// length. Its message is the error's text followed by " at offset " and the
// offset. The parser raises it for those two errors; every other parse
// error is a plain sgutil::CException (fenkbase/xml/fenkminixmlparser.h).

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace fenk {

class CFENKXMLException : public sgutil::CException {
 public:
  static constexpr int32_t kNoError = 0;
  static constexpr int32_t kMismatchedElement = 1;
  static constexpr int32_t kBadAttributeValue = 2;

  CFENKXMLException(int32_t errorType, int32_t errorCode, int32_t offset, int32_t length);
  CFENKXMLException(const CFENKXMLException&) = default;

  std::u16string GetMessage() const override;
  int32_t GetErrorCode() const { return m_errorCode; }
  int32_t GetErrorType() const { return m_errorType; }
  int32_t GetOffset() const { return m_offset; }
  int32_t GetLength() const { return m_length; }

 private:
  int32_t m_errorType;
  int32_t m_errorCode;
  int32_t m_offset;
  int32_t m_length;
};

}  // namespace fenk
