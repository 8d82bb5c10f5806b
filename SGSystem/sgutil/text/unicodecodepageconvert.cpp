#include "sgutil/text/unicodecodepageconvert.h"

#include <span>
#include <string_view>

#include "platform/system/codepage.h"
#include "platform/system/errors.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/text/unicodeproperties.h"

namespace sgutil {

SG_DEFINE_EXCEPTION(CConverterInternalOverrunException, CLogicException,
                    u"Internal buffer overrun occurred in the converter.")
SG_DEFINE_EXCEPTION(CFactoryNoCreatorFoundException, CLogicException,
                    u"A creator was not found in the factory.")
SG_DEFINE_EXCEPTION(CFactoryDuplicateCreatorFoundException, CLogicException,
                    u"A duplicate creator was found in the factory.")

namespace {

// Both converters report their overruns under this name rather than their
// source path.
constexpr char16_t kCodePageSourceFile[] = u"unicodecodepageconvert";

constexpr uint32_t kCapacity = 20;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kRightToLeftMark = 0x200F;

[[noreturn]] void ThrowOverrun(int32_t line) {
  throw CConverterInternalOverrunException(kCodePageSourceFile, line);
}

uint32_t ResolveCodePage(uint32_t codePage) {
  if (codePage == 0 || !platform::IsValidCodePage(codePage)) return GetThreadCodePage();
  return codePage;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Bytes of the UTF-8 sequence that the byte starts; 1 for ASCII and for bytes
// that start no sequence (they fail on their own).
uint32_t Utf8SequenceLength(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 1;
}

}  // namespace

CUnicodeToCodePageConverter::CUnicodeToCodePageConverter(uint32_t codePage)
    : m_codePage(ResolveCodePage(codePage)) {}

bool CUnicodeToCodePageConverter::Put(char16_t unit) {
  m_result = nullptr;
  // A low surrogate after a high one completes its character, so that the
  // pair converts as one (a page that lacks it writes one default character,
  // UTF-8 its four bytes).
  const bool completesPair =
      IsLowSurrogate(unit) && m_pendingCount > 0 && IsHighSurrogate(m_pending[m_pendingCount - 1]);
  if (completesPair || GetUnicodeGeneralCategory(unit) == kCategoryMn) {
    if (m_pendingCount >= kCapacity) ThrowOverrun(__LINE__);
    m_pending[m_pendingCount++] = unit;
    return false;
  }
  const bool converted = m_pendingCount > 0 && ConvertPending();
  m_pendingCount = 0;
  if (unit != kLeftToRightMark && unit != kRightToLeftMark) {
    m_pending[0] = unit;
    m_pendingCount = 1;
  }
  return converted;
}

bool CUnicodeToCodePageConverter::Flush() {
  m_result = nullptr;
  if (m_pendingCount == 0) return false;
  const bool converted = ConvertPending();
  m_pendingCount = 0;
  return converted;
}

bool CUnicodeToCodePageConverter::ConvertPending() {
  const platform::ConversionResult converted = platform::WideCharToMultiByte(
      m_codePage, std::u16string_view(m_pending, m_pendingCount), std::span(m_output, kCapacity));
  if (converted.count > 0) {
    m_output[converted.count] = '\0';
    m_result = m_output;
    return true;
  }
  if (converted.error == platform::kErrorInsufficientBuffer) {
    // The group can never fit: it is dropped, so the converter stays usable.
    m_pendingCount = 0;
    ThrowOverrun(__LINE__);
  }
  return false;
}

CCodePageToUnicodeConverter::CCodePageToUnicodeConverter(uint32_t codePage)
    : m_codePage(ResolveCodePage(codePage)) {}

bool CCodePageToUnicodeConverter::Put(uint8_t byte) {
  m_result = nullptr;
  if (m_pendingCount == 0) {
    if (SequenceLength(byte) > 1) {
      m_pending[m_pendingCount++] = byte;
      return false;
    }
  } else if (m_codePage == platform::kCodePageUtf8 && (byte < 0x80 || byte > 0xBF)) {
    // A UTF-8 sequence cut short: its bytes are invalid, and the byte that
    // cut it starts afresh.
    m_pendingCount = 0;
    return Put(byte);
  }
  if (m_pendingCount >= kCapacity) {
    m_pendingCount = 0;
    ThrowOverrun(__LINE__);
  }
  m_pending[m_pendingCount++] = byte;
  if (m_pendingCount < SequenceLength(m_pending[0])) return false;
  return ConvertPending();
}

bool CCodePageToUnicodeConverter::Flush() {
  m_result = nullptr;
  if (m_pendingCount == 0) return false;
  return ConvertPending();
}

uint32_t CCodePageToUnicodeConverter::SequenceLength(uint8_t first) const {
  if (m_codePage == platform::kCodePageUtf8) return Utf8SequenceLength(first);
  return platform::IsDbcsLeadByte(m_codePage, first) ? 2 : 1;
}

bool CCodePageToUnicodeConverter::ConvertPending() {
  const platform::ConversionResult converted = platform::MultiByteToWideChar(
      m_codePage, std::string_view(reinterpret_cast<const char*>(m_pending), m_pendingCount),
      std::span(m_output, kCapacity), true);
  m_pendingCount = 0;
  if (converted.count > 0) {
    m_output[converted.count] = u'\0';
    m_result = m_output;
    return true;
  }
  if (converted.error == platform::kErrorInsufficientBuffer) ThrowOverrun(__LINE__);
  return false;
}

}  // namespace sgutil
