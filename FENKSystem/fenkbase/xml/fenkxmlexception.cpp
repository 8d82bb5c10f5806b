/*
 * Stores the place of a parse error beside a base exception with empty texts, and builds the
 * message only when asked.
 */
#include "fenkbase/xml/fenkxmlexception.h"

namespace fenk {

CFENKXMLException::CFENKXMLException(int32_t errorType, int32_t errorCode, int32_t offset,
                                     int32_t length)
    : sgutil::CException(u"", u"", 0),
      m_errorType(errorType),
      m_errorCode(errorCode),
      m_offset(offset),
      m_length(length) {}

std::u16string CFENKXMLException::GetMessage() const {
  std::u16string text;
  switch (m_errorCode) {
    case kNoError:
      text = u"(no error code)";
      break;
    case kMismatchedElement:
      text = u"mismatched element";
      break;
    case kBadAttributeValue:
      text = u"bad attribute value";
      break;
    default:
      text = u"(unrecognized error code)";
      break;
  }
  // Digits and the minus sign are ASCII, so each char widens to one UTF-16 unit: code 2 at 14
  // gives "bad attribute value at offset 14".
  const std::string offset = std::to_string(m_offset);
  return text + u" at offset " + std::u16string(offset.begin(), offset.end());
}

}  // namespace fenk
