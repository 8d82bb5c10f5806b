#include "platform/system/codepage.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/internal/utf8.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/systeminfo.h"

namespace platform {

namespace {

// A single-byte page: the unit of every byte, and per high byte of a code
// point the block (of kByteEncodeBlocks) that holds its byte.
struct SingleBytePage {
  uint32_t codePage;
  uint16_t decode[256];
  uint16_t encode[256];
};

// A double-byte page: the unit of every single-byte character; per lead byte
// the block (of kDecodeBlocks) of its trail bytes, kNoLead for other bytes;
// per high byte of a code point the block (of kCodeEncodeBlocks) of its
// codes, a byte below 0x100, else lead << 8 | trail.
struct DoubleBytePage {
  uint32_t codePage;
  uint16_t single[256];
  uint16_t lead[256];
  uint16_t encode[256];
};

// kUndefinedUnit, kNoLead, the blocks and the pages.
#include "codepagetables.inc"

// Every supported page writes '?' for a character it lacks.
constexpr char kDefaultChar = '?';
constexpr char16_t kDefaultUnit = u'?';
constexpr char16_t kReplacementUnit = 0xFFFD;

struct Page {
  uint32_t codePage = 0;
  const SingleBytePage* single = nullptr;
  const DoubleBytePage* dbcs = nullptr;
  bool utf8 = false;
};

constexpr std::size_t kPageCount = std::size(kSingleBytePages) + std::size(kDoubleBytePages) + 1;

// The pages by number in one small array: every conversion looks its page up,
// and the tables themselves are too large to scan.
constexpr std::array<Page, kPageCount> kPages = [] {
  std::array<Page, kPageCount> pages{};
  std::size_t i = 0;
  for (const SingleBytePage& page : kSingleBytePages) pages[i++] = {page.codePage, &page};
  for (const DoubleBytePage& page : kDoubleBytePages) {
    pages[i++] = {page.codePage, nullptr, &page};
  }
  pages[i] = {kCodePageUtf8, nullptr, nullptr, true};
  return pages;
}();

bool FindPage(uint32_t codePage, Page& page) {
  if (codePage == kCodePageThreadAnsi) codePage = ThreadAnsiCodePage();
  for (const Page& entry : kPages) {
    if (entry.codePage == codePage) {
      page = entry;
      return true;
    }
  }
  return false;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes into the output span, or only counts when it is empty; remembers
// when the output was too small.
template <class Unit>
class Writer {
 public:
  explicit Writer(std::span<Unit> output) : m_output(output) {}

  void Put(Unit unit) {
    if (!m_output.empty()) {
      if (m_count == m_output.size()) {
        m_overflow = true;
        return;
      }
      m_output[m_count] = unit;
    }
    ++m_count;
  }

  ConversionResult Result() const {
    if (m_overflow) return {0, SetLastError(kErrorInsufficientBuffer)};
    return {m_count, kErrorSuccess};
  }

  bool Overflowed() const { return m_overflow; }

 private:
  std::span<Unit> m_output;
  std::size_t m_count = 0;
  bool m_overflow = false;
};

// A lone surrogate has no UTF-8 form and becomes U+FFFD.
void EncodeUtf8(std::u16string_view input, Writer<char>& out) {
  for (std::size_t i = 0; i < input.size() && !out.Overflowed();) {
    const char32_t c = internal::NextCodePoint(input, i);
    char bytes[4];
    const std::size_t length =
        internal::EncodeUtf8(internal::IsSurrogate(c) ? kReplacementUnit : c, bytes);
    for (std::size_t k = 0; k < length; ++k) out.Put(bytes[k]);
  }
}

// The page's code for the unit (a byte, or lead << 8 | trail), 0 when the
// page lacks it.
uint16_t CodeOf(const Page& page, char16_t unit) {
  if (page.single) {
    return kByteEncodeBlocks[page.single->encode[unit >> 8]][unit & 0xFF];
  }
  return kCodeEncodeBlocks[page.dbcs->encode[unit >> 8]][unit & 0xFF];
}

// usedDefault is set when a character became the default character.
void EncodeTable(const Page& page, std::u16string_view input, Writer<char>& out,
                 bool& usedDefault) {
  for (std::size_t i = 0; i < input.size() && !out.Overflowed(); ++i) {
    const char16_t unit = input[i];
    if (unit == 0) {
      out.Put('\0');
      continue;
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // No supported page has characters beyond the BMP: a pair is one
      // missing character.
      if (IsHighSurrogate(unit) && i + 1 < input.size() && IsLowSurrogate(input[i + 1])) ++i;
      out.Put(kDefaultChar);
      usedDefault = true;
      continue;
    }
    const uint16_t code = CodeOf(page, unit);
    if (code == 0) {
      out.Put(kDefaultChar);
      usedDefault = true;
    } else if (code < 0x100) {
      out.Put(static_cast<char>(code));
    } else {
      out.Put(static_cast<char>(code >> 8));
      out.Put(static_cast<char>(code & 0xFF));
    }
  }
}

// False when a sequence is invalid and failOnInvalid is set. Otherwise each
// maximal invalid piece becomes U+FFFD.
bool DecodeUtf8(std::string_view input, Writer<char16_t>& out, bool failOnInvalid) {
  for (std::size_t i = 0; i < input.size() && !out.Overflowed();) {
    const internal::Utf8Sequence sequence = internal::DecodeUtf8(input, i);
    i += sequence.length;
    if (!sequence.wellFormed && failOnInvalid) return false;
    const char32_t c = sequence.wellFormed ? sequence.c : kReplacementUnit;
    if (c >= 0x10000) {
      out.Put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.Put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.Put(static_cast<char16_t>(c));
    }
  }
  return true;
}

// A single-byte page gives one unit per byte, so the output's size is known
// and whole texts convert by table lookups alone, with no test per unit for
// room or validity; the errors are then those of the unit-by-unit loop below:
// an invalid byte that the loop would reach before running out of room fails
// the call (with failOnInvalid), else a short output does.
ConversionResult DecodeSingleByte(const SingleBytePage& page, std::string_view input,
                                  std::span<char16_t> output, bool failOnInvalid) {
  const bool countOnly = output.empty();
  const std::size_t writable = countOnly ? 0 : std::min(input.size(), output.size());
  bool undefined = false;
  for (std::size_t i = 0; i < writable; ++i) {
    const uint16_t unit = page.decode[static_cast<uint8_t>(input[i])];
    output[i] = unit;
    undefined |= unit == kUndefinedUnit;
  }
  // The bytes the loop would still read: all of them when only counting, and
  // the one that finds the output full.
  std::string_view unread = input.substr(writable, countOnly ? std::string_view::npos : 1);
  if (failOnInvalid) {
    for (const char byte : unread) {
      undefined |= page.decode[static_cast<uint8_t>(byte)] == kUndefinedUnit;
    }
    if (undefined) return {0, SetLastError(kErrorNoUnicodeTranslation)};
  } else if (undefined) {
    for (std::size_t i = 0; i < writable; ++i) {
      if (output[i] == kUndefinedUnit) output[i] = kDefaultUnit;
    }
  }
  if (writable < input.size() && !countOnly) return {0, SetLastError(kErrorInsufficientBuffer)};
  return {input.size(), kErrorSuccess};
}

// False when a byte is invalid and failOnInvalid is set. Otherwise an invalid
// byte becomes '?'; a lead byte whose pair is undefined is invalid on its
// own, and the byte after it is read afresh, so that a damaged pair cannot
// swallow the ASCII character that follows.
bool DecodeDoubleByte(const DoubleBytePage& page, std::string_view input, Writer<char16_t>& out,
                      bool failOnInvalid) {
  std::size_t i = 0;
  while (i < input.size() && !out.Overflowed()) {
    const auto byte = static_cast<uint8_t>(input[i]);
    uint16_t unit = kUndefinedUnit;
    std::size_t taken = 1;
    if (page.lead[byte] == kNoLead) {
      unit = page.single[byte];
    } else if (i + 1 < input.size()) {
      unit = kDecodeBlocks[page.lead[byte]][static_cast<uint8_t>(input[i + 1])];
      if (unit != kUndefinedUnit) taken = 2;
    }
    i += taken;
    if (unit == kUndefinedUnit) {
      if (failOnInvalid) return false;
      unit = kDefaultUnit;
    }
    out.Put(unit);
  }
  return true;
}

}  // namespace

bool IsValidCodePage(uint32_t codePage) {
  Page page;
  return codePage != kCodePageThreadAnsi && FindPage(codePage, page);
}

bool IsSingleByteCodePage(uint32_t codePage) {
  Page page;
  return codePage != kCodePageThreadAnsi && FindPage(codePage, page) && page.single;
}

bool IsDbcsLeadByte(uint32_t codePage, uint8_t byte) {
  Page page;
  return FindPage(codePage, page) && page.dbcs && page.dbcs->lead[byte] != kNoLead;
}

ConversionResult WideCharToMultiByte(uint32_t codePage, std::u16string_view input,
                                     std::span<char> output) {
  bool usedDefault = false;
  return WideCharToMultiByte(codePage, input, output, usedDefault);
}

ConversionResult WideCharToMultiByte(uint32_t codePage, std::u16string_view input,
                                     std::span<char> output, bool& usedDefaultChar) {
  usedDefaultChar = false;
  Page page;
  if (!FindPage(codePage, page)) return {0, SetLastError(kErrorInvalidParameter)};
  Writer<char> out(output);
  if (page.utf8) {
    EncodeUtf8(input, out);
  } else {
    EncodeTable(page, input, out, usedDefaultChar);
  }
  return out.Result();
}

ConversionResult MultiByteToWideChar(uint32_t codePage, std::string_view input,
                                     std::span<char16_t> output, bool failOnInvalid) {
  Page page;
  if (!FindPage(codePage, page)) return {0, SetLastError(kErrorInvalidParameter)};
  if (page.single) return DecodeSingleByte(*page.single, input, output, failOnInvalid);
  Writer<char16_t> out(output);
  const bool valid = page.utf8 ? DecodeUtf8(input, out, failOnInvalid)
                               : DecodeDoubleByte(*page.dbcs, input, out, failOnInvalid);
  if (!valid) return {0, SetLastError(kErrorNoUnicodeTranslation)};
  return out.Result();
}

}  // namespace platform
