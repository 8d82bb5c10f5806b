#pragma once
// Incremental converters between UTF-16 and a Windows code page, fed one unit
// or one byte at a time so that texts of any length convert with small fixed
// buffers. Neither allocates. A converter belongs to one caller at a time.

#include <cstdint>

#include "sgutil/core/exception.h"

namespace sgutil {

// Thrown when a character group or its converted form does not fit the
// converters' fixed buffers. Fixed text "Internal buffer overrun occurred in
// the converter."
SG_DECLARE_EXCEPTION(CConverterInternalOverrunException, CLogicException);

// Thrown by factories that find no creator for a key. Fixed text "A creator
// was not found in the factory."
SG_DECLARE_EXCEPTION(CFactoryNoCreatorFoundException, CLogicException);

// Thrown by factories asked to register a creator under a key they have.
// Fixed text "A duplicate creator was found in the factory."
SG_DECLARE_EXCEPTION(CFactoryDuplicateCreatorFoundException, CLogicException);

// UTF-16 to code-page bytes. A base unit and the nonspacing marks after it
// (at most 20 units) convert together, and so do the two halves of a
// surrogate pair; the left-to-right and right-to-left marks are dropped;
// characters the page lacks become its default character.
class CUnicodeToCodePageConverter {
 public:
  // Code page 0, or one the platform does not know, means the thread's code
  // page (GetThreadCodePage).
  explicit CUnicodeToCodePageConverter(uint32_t codePage);

  // Feeds one unit. True when this finished the previous group and its bytes
  // are in GetResult(). Throws CConverterInternalOverrunException for a
  // group of more than 20 units.
  bool Put(char16_t unit);
  // Converts the pending group; true when that gave bytes.
  bool Flush();
  // Zero-terminated bytes of the last finished group, valid until the next
  // call; null when the last call gave nothing.
  const char* GetResult() const { return m_result; }

  uint32_t GetCodePage() const { return m_codePage; }

 private:
  bool ConvertPending();

  uint32_t m_codePage;
  const char* m_result = nullptr;
  char m_output[21] = {};
  char16_t m_pending[21] = {};
  uint32_t m_pendingCount = 0;
};

// Code-page bytes to UTF-16. A lead byte of a double-byte page waits for its
// trail byte, a UTF-8 sequence for its last byte; invalid sequences are
// dropped.
class CCodePageToUnicodeConverter {
 public:
  // Code page 0, or one the platform does not know, means the thread's code
  // page (GetThreadCodePage).
  explicit CCodePageToUnicodeConverter(uint32_t codePage);

  // Feeds one byte. True when it completed a character whose units are in
  // GetResult(). Throws CConverterInternalOverrunException when the output
  // does not fit 20 units.
  bool Put(uint8_t byte);
  // Converts a pending lone lead byte; true when that gave units.
  bool Flush();
  // Zero-terminated units of the last completed character, valid until the
  // next call; null when the last call gave nothing.
  const char16_t* GetResult() const { return m_result; }

  uint32_t GetCodePage() const { return m_codePage; }

 private:
  // Bytes of the character that starts with the byte: 2 for a lead byte of
  // a double-byte page, up to 4 in UTF-8, otherwise 1.
  uint32_t SequenceLength(uint8_t first) const;
  bool ConvertPending();

  uint32_t m_codePage;
  const char16_t* m_result = nullptr;
  uint8_t m_pending[21] = {};
  uint32_t m_pendingCount = 0;
  char16_t m_output[21] = {};
};

}  // namespace sgutil
