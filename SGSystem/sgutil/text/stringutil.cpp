#include "sgutil/text/stringutil.h"

#include <array>
#include <cwctype>
#include <limits>
#include <optional>
#include <utility>

#include "platform/system/codepage.h"
#include "platform/system/errors.h"
#include "sgutil/core/exception.h"
#include "sgutil/internal/utf8decoder.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "sgutil/text/utfconvert.h"

namespace sgutil {

namespace {

// --- Numbers ----------------------------------------------------------------

bool IsBlank(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 36;  // no digit in any radix
}

// The number at the start of the text as the C runtime's wide conversion
// reads it: blanks, an optional sign, an optional radix prefix, digits. The
// magnitude saturates just above the 32-bit range, so that any longer digit
// run still reads as out of range without overflowing the accumulator.
struct ParsedNumber {
  bool negative = false;
  uint64_t magnitude = 0;
};

std::optional<ParsedNumber> ParseLeadingNumber(std::u16string_view text, int radix) {
  if (radix < 0 || radix == 1 || radix > 36) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  ParsedNumber result;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    result.negative = text[i] == u'-';
    ++i;
  }
  const bool hexPrefix =
      i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X');
  if (radix == 0) {
    if (hexPrefix) {
      radix = 16;
    } else if (i < text.size() && text[i] == u'0') {
      radix = 8;
    } else {
      radix = 10;
    }
  }
  if (radix == 16 && hexPrefix) i += 2;
  constexpr uint64_t kSaturated = uint64_t{1} << 33;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= radix) break;
    anyDigit = true;
    if (result.magnitude < kSaturated) {
      result.magnitude =
          result.magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
  }
  if (!anyDigit) return std::nullopt;
  return result;
}

std::u16string UnsignedToText(uint32_t magnitude, bool negative, int radix) {
  if (radix < 2 || radix > 36) return std::u16string();
  static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
  std::array<char16_t, 33> buffer;  // 32 binary digits and a sign
  std::size_t start = buffer.size();
  do {
    buffer[--start] = kDigits[magnitude % static_cast<uint32_t>(radix)];
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);
  if (negative) buffer[--start] = u'-';
  return std::u16string(buffer.data() + start, buffer.size() - start);
}

std::u16string SignedToText(int32_t value, int radix) {
  if (radix == 10 && value < 0) {
    // Negated in unsigned arithmetic, so that the most negative value works.
    return UnsignedToText(0u - static_cast<uint32_t>(value), true, radix);
  }
  return UnsignedToText(static_cast<uint32_t>(value), false, radix);
}

template <class Map>
std::u16string MapSubstring(std::u16string_view text, std::size_t position, std::size_t count,
                            Map map) {
  if (position >= text.size()) return std::u16string();
  std::u16string result(text.substr(position, count));
  for (char16_t& c : result) {
    const std::wint_t mapped = map(static_cast<std::wint_t>(c));
    // Surrogate units map to themselves; a mapping outside the 16-bit range
    // cannot be written in one unit and leaves the unit alone.
    if (mapped <= 0xFFFF) c = static_cast<char16_t>(mapped);
  }
  return result;
}

// --- Code pages -------------------------------------------------------------

struct CodePageCharSet {
  uint32_t codePage;
  uint32_t charSet;
};

constexpr CodePageCharSet kCodePageCharSets[] = {
    {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
    {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162},
    {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},
};

constexpr int kDefaultCharSet = 1;

void AppendUnits(std::u16string& out, const char16_t* units) {
  for (; *units != u'\0'; ++units) out.push_back(*units);
}

void AppendBytes(std::string& out, const char* bytes) {
  for (; *bytes != '\0'; ++bytes) out.push_back(*bytes);
}

// --- Text decoding ----------------------------------------------------------

[[noreturn]] void ThrowBadUtf32() { SG_THROW(CFormatException, u"Badly formatted UTF-32 string!"); }

bool Utf32Valid(char32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

uint32_t ReadUInt16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 8 | p[1]) : (uint32_t{p[1]} << 8 | p[0]);
}

uint32_t ReadUInt32(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                   : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// The units after a two-byte mark; an odd last byte is no unit.
std::u16string DecodeUtf16(const uint8_t* bytes, std::size_t length, bool bigEndian) {
  const std::size_t count = length / 2 - 1;
  std::u16string out(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<char16_t>(ReadUInt16(bytes + 2 + 2 * i, bigEndian));
  }
  return out;
}

// The units after a four-byte mark; an incomplete last unit is ignored.
std::u16string DecodeUtf32(const uint8_t* bytes, std::size_t length, bool bigEndian) {
  const std::size_t count = length / 4 - 1;
  std::u32string units(count, U'\0');
  for (std::size_t i = 0; i < count; ++i) {
    units[i] = static_cast<char32_t>(ReadUInt32(bytes + 4 + 4 * i, bigEndian));
  }
  return Utf32ToUtf16(units);
}

std::string_view AsChars(const uint8_t* bytes, std::size_t length) {
  return std::string_view(reinterpret_cast<const char*>(bytes), length);
}

}  // namespace

// --- Numbers and text -------------------------------------------------------

int32_t StringToLong(std::u16string_view text) { return StringToLongRadix(text, 10); }

int32_t StringToLongRadix(std::u16string_view text, int radix) {
  const std::optional<ParsedNumber> number = ParseLeadingNumber(text, radix);
  if (!number) return 0;
  constexpr uint64_t kMaxPositive = std::numeric_limits<int32_t>::max();
  if (number->magnitude > kMaxPositive + (number->negative ? 1 : 0)) return 0;
  return number->negative ? static_cast<int32_t>(0 - number->magnitude)
                          : static_cast<int32_t>(number->magnitude);
}

int StringToInt(std::u16string_view text) {
  const std::optional<ParsedNumber> number = ParseLeadingNumber(text, 10);
  if (!number) return 0;
  constexpr uint64_t kMaxPositive = std::numeric_limits<int>::max();
  if (number->negative) {
    if (number->magnitude > kMaxPositive + 1) return std::numeric_limits<int>::min();
    return static_cast<int>(0 - number->magnitude);
  }
  if (number->magnitude > kMaxPositive) return std::numeric_limits<int>::max();
  return static_cast<int>(number->magnitude);
}

std::u16string ByteToWString(uint32_t value, int radix) {
  return UnsignedToText(value & 0xFF, false, radix);
}

std::u16string UShortToWString(uint32_t value, int radix) {
  return UnsignedToText(value & 0xFFFF, false, radix);
}

std::u16string IntToWString(int value, int radix) { return SignedToText(value, radix); }

std::u16string LongToWString(int32_t value, int radix) { return SignedToText(value, radix); }

std::u16string UIntToWString(uint32_t value, int radix) {
  return UnsignedToText(value, false, radix);
}

std::u16string IntToWStringStatic(int value, int radix) { return SignedToText(value, radix); }

std::u16string LongToWStringStatic(int32_t value, int radix) { return SignedToText(value, radix); }

std::u16string ToUpperSubstring(std::u16string_view text, std::size_t position, std::size_t count) {
  return MapSubstring(text, position, count, [](std::wint_t c) { return std::towupper(c); });
}

std::u16string ToLowerSubstring(std::u16string_view text, std::size_t position, std::size_t count) {
  return MapSubstring(text, position, count, [](std::wint_t c) { return std::towlower(c); });
}

// --- Code pages and Unicode -------------------------------------------------

uint32_t CodePageToCharSet(uint32_t codePage) {
  for (const CodePageCharSet& entry : kCodePageCharSets) {
    if (entry.codePage == codePage) return entry.charSet;
  }
  return kDefaultCharSet;
}

uint32_t CharSetToCodePage(uint32_t charSet) {
  const uint32_t low = charSet & 0xFF;
  for (const CodePageCharSet& entry : kCodePageCharSets) {
    if (entry.charSet == low) return entry.codePage;
  }
  return 0;
}

std::u16string NarrowToWide(std::string_view text, uint32_t codePage) {
  CCodePageToUnicodeConverter converter(codePage);
  if (platform::IsSingleByteCodePage(converter.GetCodePage())) {
    // One unit per byte: the whole text converts in one call. Only a text
    // with a byte the page does not define takes the byte-by-byte way below,
    // which drops that byte.
    std::u16string out(text.size(), u'\0');
    const platform::ConversionResult converted =
        platform::MultiByteToWideChar(converter.GetCodePage(), text, out, true);
    if (converted.error == platform::kErrorSuccess) return out;
  }
  std::u16string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') {
      // The converter ends its output at a zero unit, so a zero byte would
      // vanish; it is written directly, after whatever was pending.
      if (converter.Flush()) AppendUnits(out, converter.GetResult());
      out.push_back(u'\0');
      continue;
    }
    if (converter.Put(static_cast<uint8_t>(c))) AppendUnits(out, converter.GetResult());
  }
  if (converter.Flush()) AppendUnits(out, converter.GetResult());
  return out;
}

std::string WideToNarrow(std::u16string_view text, uint32_t codePage) {
  CUnicodeToCodePageConverter converter(codePage);
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) {
    if (unit == u'\0') {
      // The pending character goes out first, so that the zero byte keeps
      // its place in the text.
      if (converter.Flush()) AppendBytes(out, converter.GetResult());
      out.push_back('\0');
      continue;
    }
    if (converter.Put(unit)) AppendBytes(out, converter.GetResult());
  }
  if (converter.Flush()) AppendBytes(out, converter.GetResult());
  return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char32_t value : text) {
    if (!Utf32Valid(value)) ThrowBadUtf32();
    if (value < 0x10000) {
      out.push_back(static_cast<char16_t>(value));
    } else {
      out.push_back(static_cast<char16_t>(0xD7C0 + (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (value & 0x3FF)));
    }
  }
  return out;
}

ByteOrderMark DetectByteOrderMark(const uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr || length < 2) return kBomNone;
  if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
    if (length >= 4 && bytes[2] == 0x00 && bytes[3] == 0x00) return kBomUtf32LittleEndian;
    return kBomUtf16LittleEndian;
  }
  if (bytes[0] == 0xFE && bytes[1] == 0xFF) return kBomUtf16BigEndian;
  if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return kBomUtf8;
  if (length >= 4 && bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
    return kBomUtf32BigEndian;
  }
  return kBomNone;
}

int GetUtf8SequenceLength(uint8_t lead) {
  if (lead <= 0x7F) return 0;
  if (lead <= 0xBF) return -1;
  if (lead <= 0xDF) return 1;
  if (lead <= 0xEF) return 2;
  if (lead <= 0xF7) return 3;
  if (lead <= 0xFB) return 4;
  if (lead <= 0xFD) return 5;
  return -1;
}

bool IsValidUtf8(const uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return length == 0;
  std::size_t i = 0;
  while (i < length) {
    const uint8_t lead = bytes[i];
    if (lead == 0x00 && i + 1 != length) return false;
    const int continuations = GetUtf8SequenceLength(lead);
    if (continuations < 0) return false;
    ++i;
    if (length - i < static_cast<std::size_t>(continuations)) return false;
    for (int k = 0; k < continuations; ++k, ++i) {
      if ((bytes[i] & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

std::u16string DecodeTextBytes(const uint8_t* bytes, std::size_t length, uint32_t codePage) {
  if (bytes == nullptr) length = 0;
  switch (DetectByteOrderMark(bytes, length)) {
    case kBomUtf8:
      return Utf8ToUtf16(AsChars(bytes + 3, length - 3));
    case kBomUtf16LittleEndian:
      return DecodeUtf16(bytes, length, false);
    case kBomUtf16BigEndian:
      return DecodeUtf16(bytes, length, true);
    case kBomUtf32LittleEndian:
      return DecodeUtf32(bytes, length, false);
    case kBomUtf32BigEndian:
      return DecodeUtf32(bytes, length, true);
    case kBomNone:
      break;
  }
  // The shape test alone also passes forms that strict decoding refuses
  // (overlong, surrogates, five- and six-byte forms); such text was most
  // likely written in a code page, so it is read in one rather than failing.
  if (IsValidUtf8(bytes, length)) {
    if (std::optional<std::u16string> text = internal::DecodeUtf8(AsChars(bytes, length))) {
      return std::move(*text);
    }
  }
  return NarrowToWide(AsChars(bytes, length), codePage);
}

}  // namespace sgutil
