// The table-of-contents formats of a publication: reading the format
// texts, choosing one for a document and composing its line.

#include "ure/publication/publicationtocformats.h"

#include <bit>
#include <optional>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/languages/dateinfo.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

namespace {

using Properties = CResearchDocumentProperties;

// A format text may open with a condition between the header codes; the two key marks in it
// introduce the numbers that a document's first and second value must equal.
constexpr char16_t kHeaderStart = 0xFBE4;
constexpr char16_t kHeaderEnd = 0xFBE5;
constexpr char16_t kFirstKeyMark = 0xFBE6;
constexpr char16_t kSecondKeyMark = 0xFBE7;

// Codes in a format text that FormatEntry replaces. kSecond, kThird and kEntryText also serve as
// marks inside a header, where ReadFormat reads them as conditions.
constexpr char16_t kYearShort = 0xFB7A;
constexpr char16_t kYear = 0xFB8C;
constexpr char16_t kMonth = 0xFB7B;
constexpr char16_t kMonthName = 0xFB7C;
constexpr char16_t kDay = 0xFB7D;
constexpr char16_t kSeventh = 0xFB83;
constexpr char16_t kEighth = 0xFB7F;
constexpr char16_t kSecond = 0xFB87;
constexpr char16_t kThird = 0xFB88;
constexpr char16_t kPages = 0xFB82;
constexpr char16_t kDocumentId = 0xFB8A;
constexpr char16_t kName = 0xFB89;
constexpr char16_t kEntryText = 0xFB8D;
constexpr char16_t kSymbol = 0xFB8E;

// Modifiers that may follow a placeholder, the padding code before the width code. The nine width
// codes are consecutive, so the width is the code less 0xFA33: 0xFA37 means 4.
constexpr char16_t kDigitZeroPadding = 0xFA3D;
constexpr char16_t kWidth1 = 0xFA34;
constexpr char16_t kWidth9 = 0xFA3C;

// One bit per property, so that what a format needs and what a document has can be compared with
// mask operations. Both year codes share a bit, as do both month codes.
constexpr uint16_t kYearFlag = 0x80;
constexpr uint16_t kMonthFlag = 0x40;
constexpr uint16_t kDayFlag = 0x20;
constexpr uint16_t kSeventhFlag = 0x10;
constexpr uint16_t kEighthFlag = 0x08;
constexpr uint16_t kSecondFlag = 0x04;
constexpr uint16_t kThirdFlag = 0x02;
constexpr uint16_t kPagesFlag = 0x01;

constexpr uint32_t kTocFormatsInfoStringListTag = 204;

// Returns 0 for literal text and also for the document id, name, entry text and symbol codes, so
// these never influence the choice of a format. FormatEntry relies on a nonzero flag to recognise
// the placeholders that take a width.
uint16_t PlaceholderFlag(char16_t code) {
  switch (code) {
    case kYearShort:
    case kYear:
      return kYearFlag;
    case kMonth:
    case kMonthName:
      return kMonthFlag;
    case kDay:
      return kDayFlag;
    case kSeventh:
      return kSeventhFlag;
    case kEighth:
      return kEighthFlag;
    case kSecond:
      return kSecondFlag;
    case kThird:
      return kThirdFlag;
    case kPages:
      return kPagesFlag;
    default:
      return 0;
  }
}

bool Present(int32_t value) { return value != Properties::kUnknown; }

bool IsWidthCode(char16_t code) { return code >= kWidth1 && code <= kWidth9; }

// The decimal number at index start of the text; 0 past its end.
int32_t NumberAt(const fenk::CFENKString& text, std::size_t start, std::size_t& consumed) {
  consumed = 0;
  if (start >= text.size()) return 0;
  return fenk::ParseLong(text, start, consumed);
}

// Reads the header of a format text into the entry's kind and keys; the
// entry's text is what follows the header.
void ReadFormat(const fenk::CFENKString& text, CPublicationTOCFormats::SFormat& format) {
  // Without a complete header the whole text is the format and the kind stays 0, which applies to
  // any document.
  format.text = text;
  const std::size_t end = text.find(kHeaderEnd);
  if (text.empty() || text[0] != kHeaderStart || end == fenk::CFENKString::npos) return;
  format.text = text.substr(end + 1);
  // An empty header has no mark to read. From end 2 on, text[1] and text[2] both exist, text[2]
  // being at worst the header's end code.
  if (end < 2) return;
  const char16_t mark = text[1];
  std::size_t consumed = 0;
  if (mark == kEntryText) {
    if (text[2] == kWidth1) format.kind = 1;
    if (text[2] == kWidth1 + 1) format.kind = 2;
  } else if (mark == kFirstKeyMark || mark == kSecond) {
    // A key of 0 counts as no key and leaves the kind as it was.
    format.firstKey = NumberAt(text, 2, consumed);
    if (format.firstKey != 0) format.kind = 3;
    // For 0xFBE4 0xFBE6 "12" 0xFBE7 "3" 0xFBE5 the first number takes 2 codes, so next is 4, the
    // second key is read from index 5, and the result is kind 5 with keys 12 and 3.
    const std::size_t next = 2 + consumed;
    if (next < text.size() &&
        ((text[next] == kSecondKeyMark && next < end) || text[next] == kThird)) {
      format.secondKey = NumberAt(text, next + 1, consumed);
      if (format.secondKey != 0) format.kind = 5;
    }
  } else if (mark == kSecondKeyMark || mark == kThird) {
    format.secondKey = NumberAt(text, 2, consumed);
    if (format.secondKey != 0) format.kind = 4;
  }
}

// The keys' properties count as used even when the text does not show them. A format made for a
// certain key therefore has more bits than the same text without a header, and ChooseFormat
// prefers it.
uint16_t FlagsOf(const CPublicationTOCFormats::SFormat& format) {
  uint16_t flags = 0;
  for (const char16_t code : format.text) flags |= PlaceholderFlag(code);
  if (format.kind == 4 || format.kind == 5) flags |= kThirdFlag;
  if (format.kind == 3 || format.kind == 5) flags |= kSecondFlag;
  return flags;
}

}  // namespace

CPublicationTOCFormats::CPublicationTOCFormats(const fenk::CFENKString& symbol,
                                               const fenk::CFENKString& name, uint16_t language,
                                               const std::vector<fenk::CFENKString>& formats)
    : m_symbol(symbol), m_name(name), m_language(language) {
  m_formats.reserve(formats.size());
  for (const fenk::CFENKString& text : formats) {
    SFormat format;
    ReadFormat(text, format);
    format.flags = FlagsOf(format);
    m_formats.push_back(std::move(format));
  }
}

// Kinds 1 and 2 split the documents on whether the last value is 1; kinds 3, 4 and 5 ask for the
// first key, the second key or both. An unknown property matches no key.
bool CPublicationTOCFormats::Applies(const SFormat& format, const Properties& p) const {
  const bool second = Present(p.GetFirstValue()) && p.GetFirstValue() == format.firstKey;
  const bool third = Present(p.GetSecondValue()) && p.GetSecondValue() == format.secondKey;
  switch (format.kind) {
    case 0:
      return true;
    case 1:
      return p.GetLastValue() != 1;
    case 2:
      return p.GetLastValue() == 1;
    case 3:
      return second;
    case 4:
      return third;
    case 5:
      return second && third;
    default:
      return false;
  }
}

// What the document can fill in, limited to what the applicable formats use; without that limit a
// property no format mentions would spoil the exact comparison in ChooseFormat. One known page is
// enough for the pages bit.
uint16_t CPublicationTOCFormats::AvailableFlags(uint16_t wanted, const Properties& p) const {
  uint16_t available = 0;
  if (Present(p.GetFirstPage()) || Present(p.GetLastPage())) available |= kPagesFlag;
  if (Present(p.GetSecondValue())) available |= kThirdFlag;
  if (Present(p.GetFirstValue())) available |= kSecondFlag;
  if (Present(p.GetFourthValue())) available |= kEighthFlag;
  if (Present(p.GetThirdValue())) available |= kSeventhFlag;
  if (Present(p.GetYear()) || Present(p.GetMonth()) || Present(p.GetDay())) {
    // A date part of 0 counts as missing, whereas 0 is a valid content for the numbered values and
    // pages.
    const auto given = [](int32_t v) { return v != 0 && Present(v); };
    if (given(p.GetYear())) available |= kYearFlag;
    if (given(p.GetMonth())) available |= kMonthFlag;
    if (given(p.GetDay())) available |= kDayFlag;
  }
  return static_cast<uint16_t>(available & wanted);
}

// An exact fit wins at once, then the applicable format using the most available properties, then
// one without placeholders. Say the formats use year (0x80), year and month (0xC0) and first value
// (0x04), and the document has all three: available is 0xC4, nothing equals it, and 0xC0 wins with
// two bits.
const fenk::CFENKString& CPublicationTOCFormats::ChooseFormat(const Properties& properties) const {
  uint16_t wanted = 0;
  for (const SFormat& format : m_formats) {
    if (Applies(format, properties)) wanted |= format.flags;
  }
  const uint16_t available = AvailableFlags(wanted, properties);
  const SFormat* choice = nullptr;
  const SFormat* best = nullptr;
  for (const SFormat& format : m_formats) {
    if (!Applies(format, properties)) continue;
    // Among formats without flags the last one stands, while among equally good partial fits the
    // strict comparison below keeps the first.
    if (format.flags == 0) {
      choice = &format;
    } else if (format.flags == available) {
      return format.text;
    } else if (available != 0 && (format.flags & ~available) == 0) {
      if (best == nullptr || std::popcount(format.flags) > std::popcount(best->flags)) {
        best = &format;
      }
    }
  }
  if (best != nullptr) choice = best;
  // The reference points into this object, so it is valid no longer than the object. The default
  // is empty, which makes FormatEntry give the bare entry text.
  return choice == nullptr ? m_default : choice->text;
}

// The result is cleared before the inputs are read, so it must not be the same string as the entry
// text or the format.
void CPublicationTOCFormats::FormatEntry(const fenk::CFENKString& entryText,
                                         const fenk::CFENKString& format,
                                         const Properties& properties,
                                         fenk::CFENKString& result) const {
  result.clear();
  if (format.empty()) {
    result = entryText;
    return;
  }
  // The language's own zero, obtained by formatting 0, so that padding matches the digits of the
  // number.
  const char16_t digitZero = fenk::FormatUnsignedLong(0, m_language, 10).front();
  const auto number = [&](uint32_t value, uint32_t width, char16_t fill) {
    result.append(
        fenk::PadToWidth(fenk::FormatUnsignedLong(value, m_language, 10), m_language, width, fill));
  };
  const auto datePart = [](int32_t v) -> std::optional<uint32_t> {
    if (v == 0 || !Present(v)) return std::nullopt;
    return static_cast<uint32_t>(v);
  };
  uint32_t pagesWritten = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t code = format[i];
    // Handled ahead of the numeric placeholders, whose test the month name would also pass. Here a
    // width code selects a form instead of a width: none gives form 0, width 1 gives form 1, and
    // widths 2 to 9 suppress the name.
    if (code == kMonthName) {
      int form = 0;
      bool write = true;
      if (i + 1 < format.size() && format[i + 1] == kDigitZeroPadding) ++i;
      if (i + 1 < format.size() && IsWidthCode(format[i + 1])) {
        form = format[i + 1] == kWidth1 ? 1 : 0;
        write = format[i + 1] == kWidth1;
        ++i;
      }
      const std::optional<uint32_t> month = datePart(properties.GetMonth());
      fenk::CFENKString name;
      // Without a language there are no date texts to take a name from.
      if (write && month && m_language != fenk::kNoLanguageIndex &&
          fenk::CDateInfo(m_language).GetMonthName(static_cast<int>(*month), form, name)) {
        result.append(name);
      }
      continue;
    }
    if (PlaceholderFlag(code) != 0) {
      // Years are zero-filled by default, to 2 or 4 digits; other numbers have width 1 and would
      // be filled with spaces.
      uint32_t width = 1;
      char16_t fill = fenk::kRegularSpaceCode;
      if (code == kYearShort || code == kYear) {
        width = code == kYearShort ? 2 : 4;
        fill = digitZero;
      }
      // Both modifiers are consumed here so that they are not copied out as text. A day code
      // followed by 0xFA3D 0xFA35 turns day 7 into 07.
      if (i + 1 < format.size() && format[i + 1] == kDigitZeroPadding) {
        fill = digitZero;
        ++i;
      }
      if (i + 1 < format.size() && IsWidthCode(format[i + 1])) {
        width = format[i + 1] - (kWidth1 - 1);
        ++i;
      }
      std::optional<uint32_t> value;
      switch (code) {
        case kYearShort:
          // The remainder may be 0 and still be a value: 2000 gives 00, and 1905 gives 05.
          if (const auto year = datePart(properties.GetYear())) value = *year % 100;
          break;
        case kYear:
          value = datePart(properties.GetYear());
          break;
        case kMonth:
          value = datePart(properties.GetMonth());
          break;
        case kDay:
          value = datePart(properties.GetDay());
          break;
        case kPages: {
          const int32_t first = properties.GetFirstPage();
          const int32_t last = properties.GetLastPage();
          // The first pages code stands for the first page, the second for the last, and further
          // ones write nothing: two codes around a hyphen give 12-15. If just one of the two pages
          // is known, the other is written as 0.
          if ((Present(first) || Present(last)) && pagesWritten < 2) {
            const int32_t page = pagesWritten == 0 ? first : last;
            value = Present(page) ? static_cast<uint32_t>(page) : 0;
          }
          ++pagesWritten;
          break;
        }
        default: {
          const int32_t v = code == kSeventh  ? properties.GetThirdValue()
                            : code == kEighth ? properties.GetFourthValue()
                            : code == kSecond ? properties.GetFirstValue()
                                              : properties.GetSecondValue();
          if (Present(v)) value = static_cast<uint32_t>(v);
        }
      }
      // A missing value writes nothing, but the literal text around it stays; hence the care
      // ChooseFormat takes to pick a format the document can fill.
      if (value) number(*value, width, fill);
      continue;
    }
    switch (code) {
      case kDocumentId:
        if (Present(properties.GetDocumentId())) {
          result.append(fenk::FormatUnsignedLong(static_cast<uint32_t>(properties.GetDocumentId()),
                                                 m_language, 10));
        }
        break;
      case kName:
        result.append(m_name);
        break;
      case kEntryText:
        result.append(entryText);
        break;
      case kSymbol:
        result.append(m_symbol);
        break;
      default:
        result.push_back(code);
    }
  }
}

// The caller owns the result. A record without a language still gets formats, with
// kNoLanguageIndex, under which month names are left out.
CPublicationTOCFormats* MakePublicationTOCFormats(const CTitleInfoRecord& record) {
  fenk::CFENKString name = record.GetInfoString(2);
  if (name.empty()) name = record.GetInfoString(0);
  if (name.empty()) name = record.GetInfoString(1);
  uint16_t language = fenk::kNoLanguageIndex;
  if (!record.GetLanguage(language)) language = fenk::kNoLanguageIndex;
  return new CPublicationTOCFormats(record.GetInfoString(3), name, language,
                                    record.GetStringList(kTocFormatsInfoStringListTag));
}

}  // namespace ure
