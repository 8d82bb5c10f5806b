/*
 * Reads numbered texts from one binary area of a document and rewrites that area from changes held
 * in memory. Loading takes in just the header and the directory; a text is fetched from the area
 * when it is asked for. SetEntry and RemoveEntry touch only m_set, m_removed and m_entryCount, and
 * Commit merges these with the stored entries through WriteText and EncodeStringDataText. Calls
 * that read or change entries start with Refresh, so an area replaced meanwhile is read anew
 * beneath the pending changes. EncodeEntries writes the layout that Load and ReadEntry take apart,
 * so these three must change together.
 */
#include "fenkbase/document/documentstringdata.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/internal/latincodes.h"
#include "fenkbase/internal/latinnumbers.h"
#include "fenkbase/internal/writeback.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/memstream.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentStringDataInvalidException, sgutil::CFormatException,
                    u"The StringData data is invalid.");
SG_DEFINE_EXCEPTION(CDocumentStringEntryNumberInvalidException, sgutil::CLogicException,
                    u"An attempt has been made to access an invalid string entry number.");
SG_DEFINE_EXCEPTION(CDocumentStringEntryMissingException, sgutil::CLogicException,
                    u"An attempt has been made to access a missing string entry.");
SG_DEFINE_EXCEPTION(CDocumentStringEntryParameterOverflowException, sgutil::CLogicException,
                    u"The data for the string entry contains too many parameters.");

namespace {

// Binary form.
constexpr uint32_t kStringDataCountOffset = 4;
// The directory follows a 4-byte total length and the 2-byte entry count; each of its items is a
// 16-bit offset and a 16-bit length in codes.
constexpr uint32_t kDirectoryOffset = 6;
constexpr uint32_t kMaxPlaceholders = 10;
constexpr uint32_t kMaxPlaceholderPosition = 255;
// Entry offsets are 16-bit: every byte of entry data lies below this.
constexpr uint32_t kMaxAreaLength = 0x10000;
constexpr char16_t kPlaceholderCode = 2300;

// Text form.
constexpr char16_t kEqualsCode = 389;
constexpr char16_t kReturnCode = 0xFB68;
constexpr char16_t kAlternativeReturnCode = 0xFB93;
constexpr char16_t kCommentBeginCode = 0xFB50;
constexpr char16_t kCommentEndCode = 0xFB51;
constexpr char16_t kLeftChevronCode = 2164;
constexpr char16_t kRightChevronCode = 2165;
constexpr char16_t kHexMarkCodes[] = {2055, 2081};
constexpr char16_t kStringDataEndCode = 0xFB6A;
// The number before the equals code has at most this many codes.
constexpr std::size_t kMaxNumberLength = 4;

[[noreturn]] void StringDataThrowInvalid() { SG_THROW(CDocumentStringDataInvalidException); }

[[noreturn]] void ThrowSyntax(const char16_t* text) {
  SG_THROW(CDocumentStringDataEncodingException, text);
}

// The codes with a role in the text form, which a value carries as escapes.
bool MustEscape(char16_t code) {
  // An unescaped Return in a value would end its line early, and a pair of comment codes would be
  // cut out by RemoveComments before the value is read.
  return code == kEqualsCode || code == kLeftChevronCode || code == kRightChevronCode ||
         code == kCommentBeginCode || code == kCommentEndCode || code == kReturnCode ||
         code == kAlternativeReturnCode;
}

CFENKString DecimalCodes(uint32_t value) { return internal::FormatLatinDecimal(value); }

// The text without its comments, each from a Comment Begin to the first
// Comment End after it, both included.
CFENKString RemoveComments(std::u16string_view text) {
  CFENKString kept;
  std::size_t from = 0;
  for (;;) {
    const std::size_t begin = text.find(kCommentBeginCode, from);
    if (begin == std::u16string_view::npos) break;
    // Every Comment End before `from` went with an earlier comment.
    const std::size_t end = text.find(kCommentEndCode, from);
    if (end == std::u16string_view::npos) {
      ThrowSyntax(u"Syntax error. Commend End symbol expected...");
    }
    if (end < begin) {
      ThrowSyntax(u"Syntax error. Commend End symbol expected after Comment Begin symbol...");
    }
    kept.append(text.substr(from, begin - from));
    from = end + 1;
  }
  kept.append(text.substr(from));
  return kept;
}

// Returns for line ends, one for each run of them.
CFENKString NormalizeLineEnds(const CFENKString& text) {
  CFENKString normal;
  normal.reserve(text.size());
  for (char16_t code : text) {
    if (code == kAlternativeReturnCode) code = kReturnCode;
    if (code == kReturnCode && !normal.empty() && normal.back() == kReturnCode) continue;
    normal.push_back(code);
  }
  return normal;
}

// The number of a code escape: hexadecimal when its last code is a hex
// mark, else decimal; the low 16 bits.
char16_t EscapedCode(std::u16string_view digits) {
  uint32_t value = 0;
  if (!digits.empty() &&
      std::ranges::find(kHexMarkCodes, digits.back()) != std::end(kHexMarkCodes)) {
    digits.remove_suffix(1);
    uint64_t number = 0;
    for (const char16_t code : digits) {
      const auto digit = internal::LatinDigitValue(code, 16);
      if (!digit) break;
      number = number * 16 + static_cast<uint64_t>(*digit);
      // A number beyond the 32-bit range reads as 0.
      if (number > 0x7FFFFFFF) {
        number = 0;
        break;
      }
    }
    value = static_cast<uint32_t>(number);
  } else {
    value = static_cast<uint32_t>(internal::ParseLatinDecimal(digits));
  }
  // Hexadecimal 10041 comes out as 0x41, and 10000 as 0, which DecodeEscapes refuses.
  return static_cast<char16_t>(value & 0xFFFF);
}

CFENKString DecodeEscapes(std::u16string_view value) {
  CFENKString decoded;
  std::size_t from = 0;
  for (std::size_t left = value.find(kLeftChevronCode); left != std::u16string_view::npos;
       left = value.find(kLeftChevronCode, from)) {
    const std::size_t right = value.find(kRightChevronCode, from);
    if (right == std::u16string_view::npos) {
      ThrowSyntax(u"Syntax error. No matching right chevron...");
    }
    if (right < left) ThrowSyntax(u"Syntax error. Mismatching chevrons...");
    const char16_t code = EscapedCode(value.substr(left + 1, right - left - 1));
    if (code == 0) ThrowSyntax(u"Syntax error. Fenkcode is invalid...");
    decoded.append(value.substr(from, left - from));
    // The search resumes behind the right chevron and does not look at the decoded code again, so
    // an escaped chevron is not taken for the start of another escape.
    decoded.push_back(code);
    from = right + 1;
  }
  decoded.append(value.substr(from));
  return decoded;
}

// The number that ends at the equals code of a line starting at `start`.
int32_t LineNumber(std::u16string_view text, std::size_t start, std::size_t equals) {
  if (equals - start > kMaxNumberLength) ThrowSyntax(u"Syntax error. Invalid number length...");
  return internal::ParseLatinDecimal(text.substr(start, equals - start));
}

void AppendU16(std::string& bytes, uint32_t value) { sgutil::AppendLittleEndian(bytes, value, 2); }

// The binary form of the entries 0 to count - 1.
std::string EncodeEntries(const std::map<int32_t, CFENKString>& entries, uint32_t count) {
  // Example: one entry of two codes without placeholders has dataStart 10, then a count byte, 4
  // bytes of text and 1 byte of padding, so the area is 16 bytes long.
  std::string directory;
  std::string data;
  const uint32_t dataStart = kDirectoryOffset + 4 * count;
  for (uint32_t i = 0; i < count; ++i) {
    const auto found = entries.find(static_cast<int32_t>(i));
    // A number without an entry gets an empty text but still a nonzero offset, so after a reload
    // HasEntry reports it as present with length 0.
    const std::u16string_view value =
        found != entries.end() ? std::u16string_view(found->second) : std::u16string_view();
    std::string positions;
    // Positions count codes from the start of the text: placeholders at codes 0 and 5 give the
    // count byte 2 followed by the bytes 0 and 5. The placeholder codes stay in the text as well.
    for (std::size_t at = value.find(kPlaceholderCode); at != std::u16string_view::npos;
         at = value.find(kPlaceholderCode, at + 1)) {
      if (positions.size() == kMaxPlaceholders) {
        SG_THROW(CDocumentStringEntryParameterOverflowException);
      }
      if (at > kMaxPlaceholderPosition) {
        SG_THROW(CDocumentStringEntryParameterOverflowException,
                 u"A placeholder of the string entry lies beyond its code 255.");
      }
      positions.push_back(static_cast<char>(at));
    }
    // Checked before the offset is stored: entry data ends below 64K.
    if (dataStart + data.size() + 1 + positions.size() + 2 * value.size() > kMaxAreaLength) {
      SG_THROW(CDocumentStringDataEncodingException,
               u"The string data does not fit its area: its entries must end within 65536 bytes.");
    }
    // The check above includes the count byte, so even for an empty text the offset is below 65536
    // and the cast loses nothing.
    AppendU16(directory, static_cast<uint32_t>(dataStart + data.size()));
    AppendU16(directory, static_cast<uint32_t>(value.size()));
    data.push_back(static_cast<char>(positions.size()));
    data.append(positions);
    for (const char16_t code : value) AppendU16(data, code);
    // Every entry starts at an even offset.
    if (data.size() % 2 != 0) data.push_back('\0');
  }
  if (dataStart + data.size() > kMaxAreaLength) {
    SG_THROW(CDocumentStringDataEncodingException,
             u"The string data does not fit its area: its entries must end within 65536 bytes.");
  }
  std::string bytes;
  // The total takes 4 bytes, since a full area of 65536 bytes would not fit into 16 bits.
  sgutil::AppendLittleEndian(bytes, dataStart + data.size(), 4);
  AppendU16(bytes, count);
  bytes.append(directory);
  bytes.append(data);
  return bytes;
}

}  // namespace

bool EncodeStringDataText(std::u16string_view source, sgutil::TIWStream<char>& out) {
  if (!source.empty() && source.back() == kStringDataEndCode) source.remove_suffix(1);
  if (source.empty()) return false;
  // Comments go first, so that Returns on both sides of a removed comment meet and collapse into
  // one. Escapes are decoded later, line by line, so an escaped comment or Return code is still
  // part of a value here.
  CFENKString text = NormalizeLineEnds(RemoveComments(source));
  if (text.empty()) return false;
  // After the line ends are normalized at most one Return can lead the text, so erasing one code
  // is enough.
  if (text.front() == kReturnCode) text.erase(0, 1);
  const std::size_t lastReturn = text.rfind(kReturnCode);
  if (lastReturn == CFENKString::npos) {
    ThrowSyntax(u"Syntax error. At least one Return symbol is required...");
  }

  // The last line's number gives the entry count.
  const std::size_t previousReturn =
      lastReturn == 0 ? CFENKString::npos : text.rfind(kReturnCode, lastReturn - 1);
  const std::size_t lastLine = previousReturn == CFENKString::npos ? 0 : previousReturn + 1;
  const std::size_t lastEquals = text.find(kEqualsCode, lastLine);
  if (lastEquals == CFENKString::npos || lastEquals > lastReturn) {
    ThrowSyntax(u"Syntax error. Equals sign expected...");
  }
  // Numbers have at most 4 digits, so the count stays within 0 to 10000.
  const uint32_t count =
      static_cast<uint32_t>(std::max(LineNumber(text, lastLine, lastEquals) + 1, 0));

  std::map<int32_t, CFENKString> entries;
  // Each pass takes one line: the number up to the first equals code, the value up to the next
  // Return. A further equals code belongs to the value. Text behind the last Return leads to one
  // more pass, which throws for want of an equals or Return code.
  for (std::size_t start = 0;;) {
    const std::size_t equals = text.find(kEqualsCode, start);
    if (equals == CFENKString::npos) ThrowSyntax(u"Syntax error. Equals sign expected...");
    const int32_t key = LineNumber(text, start, equals);
    const std::size_t end = text.find(kReturnCode, equals + 1);
    if (end == CFENKString::npos) ThrowSyntax(u"Syntax error. Return symbol expected...");
    // A number given twice keeps the later value. Numbers above that of the last line are parsed
    // but not encoded, because the count comes from the last line.
    entries[key] = DecodeEscapes(std::u16string_view(text).substr(equals + 1, end - equals - 1));
    if (end + 1 == text.size()) break;
    start = end + 1;
  }

  const std::string bytes = EncodeEntries(entries, count);
  out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return true;
}

CDocumentStringData::CDocumentStringData(IDocumentAreaManager& areas) : m_areas(areas) {
  LoadChecked();
}

CDocumentStringData::~CDocumentStringData() {
  // Commit uses m_areas here, so the area manager must outlive this object.
  internal::WriteBackQuietly(u"the string data", [this] { Commit(); });
}

// An area of length 0 is a table without entries; otherwise the header and the complete directory
// must be readable. Of the header just the count is used, not the stored total length.
void CDocumentStringData::Load() {
  m_stale = false;
  m_directory.clear();
  m_areaLength = m_areas.GetAreaLength(kStringDataArea);
  if (m_areaLength > 0) {
    unsigned char header[kDirectoryOffset];
    if (m_areas.ReadArea(header, kDirectoryOffset, 0, kStringDataArea) != kDirectoryOffset) {
      StringDataThrowInvalid();
    }
    const uint16_t count = sgutil::LoadU16(header + kStringDataCountOffset);
    std::vector<unsigned char> directory(4 * std::size_t{count});
    if (!directory.empty()) {
      const auto size = static_cast<uint32_t>(directory.size());
      if (m_areas.ReadArea(directory.data(), size, kDirectoryOffset, kStringDataArea) != size) {
        StringDataThrowInvalid();
      }
    }
    m_directory.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      m_directory[i] = {sgutil::LoadU16(&directory[4 * i]), sgutil::LoadU16(&directory[4 * i + 2])};
    }
  }
  m_entryCount = static_cast<uint32_t>(m_directory.size());
}

void CDocumentStringData::LoadChecked() {
  try {
    Load();
  } catch (const CDocumentStringDataInvalidException&) {
    throw;
  } catch (const sgutil::CException&) {
    StringDataThrowInvalid();
  }
}

void CDocumentStringData::Refresh() {
  if (!m_stale) return;
  // Load sets m_entryCount from the directory alone, so it has to be raised again for pending
  // entries; the last key of the ordered map is the highest.
  LoadChecked();
  // The entries set since stay: the count covers them.
  if (!m_set.empty()) m_entryCount = std::max(m_entryCount, m_set.rbegin()->first + 1);
}

uint32_t CDocumentStringData::GetEntryCount() {
  Refresh();
  return m_entryCount;
}

uint32_t CDocumentStringData::GetEntryLength(uint32_t index) {
  Refresh();
  if (index >= m_directory.size()) SG_THROW(CDocumentStringEntryNumberInvalidException);
  return 2 * uint32_t{m_directory[index].length};
}

uint32_t CDocumentStringData::GetMaxEntryLength() {
  Refresh();
  uint32_t longest = 0;
  for (const SDirectoryEntry& entry : m_directory) {
    longest = std::max<uint32_t>(longest, entry.length);
  }
  return 2 * longest;
}

bool CDocumentStringData::HasEntry(uint32_t index) {
  Refresh();
  if (index >= m_entryCount) return false;
  // SetEntry and RemoveEntry keep m_set and m_removed disjoint. A number in m_removed hides the
  // stored entry of that number until the next commit.
  if (m_set.contains(index)) return true;
  if (m_removed.contains(index) || index >= m_directory.size()) return false;
  return m_directory[index].offset != 0;
}

CFENKString CDocumentStringData::GetEntry(uint32_t index) {
  Refresh();
  // A pending text wins over the stored one. m_removed is not looked at here; WriteText asks
  // HasEntry first for that reason.
  if (const auto set = m_set.find(index); set != m_set.end()) return set->second;
  if (index >= m_directory.size() || m_directory[index].length == 0) return {};
  CFENKString text(m_directory[index].length, u'\0');
  ReadEntry(index, text.data(), static_cast<uint32_t>(2 * text.size()));
  return text;
}

// Serves stored entries only: a pending text in m_set for the same number is not seen, which is
// why GetEntry checks that map before it calls here.
void CDocumentStringData::ReadEntry(uint32_t index, char16_t* buffer, uint32_t bufferBytes) {
  Refresh();
  if (index >= m_directory.size()) SG_THROW(CDocumentStringEntryNumberInvalidException);
  const SDirectoryEntry entry = m_directory[index];
  if (entry.offset == 0) SG_THROW(CDocumentStringEntryMissingException);
  const uint32_t textBytes = 2 * uint32_t{entry.length};
  if (bufferBytes < textBytes) {
    SG_THROW(sgutil::CLogicException, u"Invalid table entry buffer length.");
  }

  // An odd offset is read from the even byte before it. The data holds a
  // count byte, at most 10 placeholder positions, then the text.
  const uint32_t start = entry.offset & ~uint32_t{1};
  const uint32_t skip = entry.offset & 1;
  if (start >= m_areaLength) StringDataThrowInvalid();
  std::array<unsigned char, 2 + kMaxPlaceholders> head{};
  const uint32_t headSize = std::min<uint32_t>(m_areaLength - start, head.size());
  if (m_areas.ReadArea(head.data(), headSize, start, kStringDataArea) != headSize)
    StringDataThrowInvalid();
  if (skip + 1 > headSize) StringDataThrowInvalid();
  // Example: offset 21 gives start 20 and skip 1, so the count is head[1]; with 2 placeholders the
  // text starts at 20 + 1 + 1 + 2 = 24.
  const uint32_t placeholders = head[skip];
  if (placeholders > kMaxPlaceholders) SG_THROW(CDocumentStringEntryParameterOverflowException);
  // The text goes straight into the caller's buffer (no copy of its own
  // per entry, which every reader of a string file paid for every entry),
  // then each unit is put in the host's order in place.
  const uint32_t textStart = start + skip + 1 + placeholders;
  if (textStart > m_areaLength || m_areaLength - textStart < textBytes) StringDataThrowInvalid();
  auto* const bytes = reinterpret_cast<unsigned char*>(buffer);
  if (textBytes != 0 &&
      m_areas.ReadArea(bytes, textBytes, textStart, kStringDataArea) != textBytes) {
    StringDataThrowInvalid();
  }
  // Unit i is loaded from the same two bytes it is stored to, so converting in place overwrites
  // nothing still to be read.
  for (uint32_t i = 0; i < entry.length; ++i) {
    buffer[i] = static_cast<char16_t>(sgutil::LoadU16(bytes + 2 * i));
  }
}

void CDocumentStringData::SetEntry(uint32_t index, const CFENKString& text) {
  Refresh();
  if (index > kMaxEntryNumber) SG_THROW(CDocumentStringEntryNumberInvalidException);
  m_set[index] = text;
  m_removed.erase(index);
  m_entryCount = std::max(m_entryCount, index + 1);
}

void CDocumentStringData::RemoveEntry(uint32_t index) {
  Refresh();
  // A stored entry is not removed by itself; after a SetEntry for its number, the removal drops
  // the new text and, through m_removed, hides the stored one.
  if (m_set.erase(index) == 0) return;
  m_removed.insert(index);
  // Example: with 5 stored entries and 7 set, the count is 8; removing 7 brings it back to 5, or
  // to 7 when 6 is set too.
  if (m_entryCount == index + 1) {
    // The stored entries still count: they stay in the area.
    const uint32_t highestSet = m_set.empty() ? 0 : m_set.rbegin()->first + 1;
    m_entryCount = std::max(static_cast<uint32_t>(m_directory.size()), highestSet);
  }
}

// The entries come out in ascending order, so the last line carries the highest number, from which
// EncodeStringDataText takes the count. Without entries the text is the end code alone.
CFENKString CDocumentStringData::WriteText() {
  CFENKString text;
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    if (!HasEntry(i)) continue;
    text += DecimalCodes(i);
    text.push_back(kEqualsCode);
    for (const char16_t code : GetEntry(i)) {
      if (MustEscape(code)) {
        text.push_back(kLeftChevronCode);
        text += DecimalCodes(code);
        text.push_back(kRightChevronCode);
      } else {
        text.push_back(code);
      }
    }
    text.push_back(kReturnCode);
  }
  text.push_back(kStringDataEndCode);
  return text;
}

void CDocumentStringData::Commit() {
  if (m_set.empty() && m_removed.empty()) return;
  // Without this the count that bounds the loop in WriteText could still be that of a replaced
  // area.
  Refresh();
  // With every entry gone the area is left empty.
  sgutil::TMemStream<char> area;
  EncodeStringDataText(WriteText(), area);
  m_areas.ReplaceArea(area, kStringDataArea);
  // The pending changes are dropped only once the area is replaced, and before Load, so the count
  // Load takes from the directory is right with nothing pending. Load also clears m_stale, in case
  // the replacement set it.
  m_set.clear();
  m_removed.clear();
  Load();
}

}  // namespace fenk
