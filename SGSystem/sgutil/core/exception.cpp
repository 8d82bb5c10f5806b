/*
 * Builds the text of an exception in two stages. GetMessage composes UTF-16 text from the inside
 * out: the base returns the stored message and each kind puts its header before what its base
 * returns. what() calls that virtual method, so the header follows the object's real type, then
 * appends source file and line, converts the whole to narrow text and caches it. Whatever
 * GetMessage depends on therefore has to be in place before the first what().
 */
#include "sgutil/core/exception.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/lasterror.h"
#include "sgutil/text/unicodecodepageconvert.h"

namespace sgutil {

namespace {

// An empty message stays empty, so a kind's header is not followed by a blank line.
std::u16string WithLineBreak(const std::u16string& message) {
  if (message.empty() || message.back() == u'\n') return message;
  return message + u"\r\n";
}

// Digits and the minus sign are ASCII, so each char widens directly to one UTF-16 unit. The 64-bit
// parameter takes both the signed line and the unsigned error number without changing their value.
std::u16string DecimalText(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Converts the text unit by unit with the thread code page's encoder and
// hands each piece of output to the sink. A NUL unit is passed through as a
// NUL byte directly, as the encoder treats zero as the end of its output;
// the character pending before it is written first, to keep the order.
template <class Sink>
void EncodeForNarrowText(const std::u16string& text, Sink&& sink) {
  CUnicodeToCodePageConverter converter(0);
  auto emitResult = [&] {
    for (const char* p = converter.GetResult(); *p != '\0'; ++p) sink(*p);
  };
  for (char16_t unit : text) {
    if (unit == u'\0') {
      if (converter.Flush()) emitResult();
      sink('\0');
      continue;
    }
    try {
      if (converter.Put(unit)) emitResult();
    } catch (const CConverterInternalOverrunException&) {
      // A base character with more than 20 marks: what() must not throw, so
      // the group is converted in pieces instead.
      if (converter.Flush()) emitResult();
      // Offers the unit whose Put threw once more, now that the pending group is out. A second
      // throw leaves this function and ends in the catch of what().
      if (converter.Put(unit)) emitResult();
    }
  }
  // The last character is still pending when the loop ends; without this Flush it would be
  // missing.
  if (converter.Flush()) emitResult();
}

}  // namespace

CException::CException(const std::u16string& message, const std::u16string& sourceFile,
                       int32_t line)
    : m_sourceFile(sourceFile), m_message(WithLineBreak(message)), m_line(line) {}

CException::CException(const std::u16string& sourceFile, int32_t line)
    : m_sourceFile(sourceFile), m_line(line) {}

// m_narrowText is a unique_ptr and stays null here, so the copy converts again on its own first
// what(). A member added to the class must be added to this list too, or copies lose it.
CException::CException(const CException& other)
    : std::exception(other),
      m_sourceFile(other.m_sourceFile),
      m_message(other.m_message),
      m_line(other.m_line),
      m_nativeCause(other.m_nativeCause) {}

CException::~CException() = default;

const char* CException::what() const noexcept {
  if (m_narrowText) return m_narrowText.get();
  // An exception that escaped this noexcept method would end the program. The cache is assigned
  // last, so a failed attempt leaves it null and the next call tries again.
  try {
    const std::u16string wide = GetMessage() + m_sourceFile + u": " + DecimalText(m_line) + u"\r\n";
    std::size_t count = 0;
    // This pass only counts, as the number of bytes can differ from the number of UTF-16 units.
    EncodeForNarrowText(wide, [&](char) { ++count; });
    auto narrow = std::make_unique<char[]>(count + 1);
    std::size_t written = 0;
    EncodeForNarrowText(wide, [&](char c) {
      // Keeps the second pass inside the buffer even if it yields more bytes than were counted.
      if (written < count) narrow[written++] = c;
    });
    narrow[written] = '\0';
    m_narrowText = std::move(narrow);
    return m_narrowText.get();
  } catch (...) {
    // Out of memory while describing a failure: there is nothing better to
    // show than the kind of the object.
    return "An exception occurred.\r\n";
  }
}

std::u16string CException::GetSourceFile() const { return m_sourceFile; }

int32_t CException::GetLine() const { return m_line; }

std::u16string CException::GetMessage() const { return m_message.value_or(std::u16string()); }

CMemException::CMemException(const std::u16string& message, const std::u16string& sourceFile,
                             int32_t line)
    : CException(message, sourceFile, line) {}

std::u16string CMemException::GetMessage() const {
  // The qualified call is required: a plain GetMessage() would dispatch back to this override and
  // recurse without end. The other kinds follow the same pattern.
  return u"A memory exception occurred.\r\n" + CException::GetMessage();
}

CFileException::CFileException(const std::u16string& message, const std::u16string& fileName,
                               const std::u16string& sourceFile, int32_t line)
    : CException(message, sourceFile, line), m_fileName(fileName) {}

std::u16string CFileException::GetMessage() const {
  return u"A file exception occurred for file " + m_fileName + u"\r\n" + CException::GetMessage();
}

CNotSupportedException::CNotSupportedException(const std::u16string& operation,
                                               const std::u16string& sourceFile, int32_t line)
    : CException(sourceFile, line), m_operation(operation) {}

std::u16string CNotSupportedException::GetMessage() const {
  return u"A Not-supported exception occurred for " + m_operation + u"\r\n" +
         CException::GetMessage();
}

CLogicException::CLogicException(const std::u16string& message, const std::u16string& sourceFile,
                                 int32_t line)
    : CException(message, sourceFile, line) {}

CLogicException::CLogicException(const std::u16string& sourceFile, int32_t line)
    : CException(sourceFile, line) {}

std::u16string CLogicException::GetMessage() const {
  return u"A logic exception occurred.\r\n" + CException::GetMessage();
}

CResourceException::CResourceException(const std::u16string& message,
                                       const std::u16string& sourceFile, int32_t line)
    : CException(message, sourceFile, line) {}

std::u16string CResourceException::GetMessage() const {
  return u"A resource exception occurred.\r\n" + CException::GetMessage();
}

CFormatException::CFormatException(const std::u16string& message, const std::u16string& sourceFile,
                                   int32_t line)
    : CException(message, sourceFile, line) {}

std::u16string CFormatException::GetMessage() const {
  return u"A format exception occurred.\r\n" + CException::GetMessage();
}

CUnexpectedEndOfDataException::CUnexpectedEndOfDataException(const std::u16string& sourceFile,
                                                             int32_t line)
    : CLogicException(sourceFile, line) {}

std::u16string CUnexpectedEndOfDataException::GetMessage() const {
  return u"An unexpected end of data exception occurred.\r\n" + CLogicException::GetMessage();
}

COperatingSystemException::COperatingSystemException(uint32_t errorNumber,
                                                     const std::u16string& description,
                                                     const std::u16string& sourceFile, int32_t line)
    : CException(sourceFile, line), m_errorNumber(errorNumber), m_description(description) {}

// The description gets its line break unconditionally, unlike a message passed through
// WithLineBreak.
std::u16string COperatingSystemException::GetMessage() const {
  return u"An operating system exception occurred.\r\n" + m_description +
         u"\r\nException number: " + DecimalText(m_errorNumber) + u"\r\n" +
         CException::GetMessage();
}

// The text goes to the base as its message, so it shows below the logic exception's header.
SG_DEFINE_EXCEPTION(CIteratorInvalidException, CLogicException, u"An iterator was invalid.")

std::u16string LastPlatformFailureCause() { return platform::GetLastErrorCause(); }

}  // namespace sgutil
