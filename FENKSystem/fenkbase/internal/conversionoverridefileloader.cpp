/*
 * Turns a keyword file into binary conversion table blocks. The derived constructors call Load,
 * and the configuration parser then calls back into the same object for each keyword and each
 * other paragraph. Between a start and an end keyword the ranges and rules gather in members; the
 * end serialises them through CBlockWriter and hands the block to the derived class, which stores
 * it by direction and, for code pages, by code page. The header number outlives a section, while
 * direction, ranges and rules are reset at every start.
 */
#include "fenkbase/internal/conversionoverridefileloader.h"

#include <algorithm>
#include <optional>

#include "fenkbase/conversion/codepageconversionoverridetables.h"
#include "fenkbase/conversion/overriderule.h"
#include "fenkbase/conversion/unicodeconversionoverridetables.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/fonts/fontregistry.h"
#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/strings/fenkstringcharacters.h"

namespace fenk::internal {

namespace {

// The keywords of the file, by their number in the loader's list, and the
// parse-key entry of each.
enum EKeyword : uint32_t { kHeader, kStart, kEnd, kOption, kMark1, kMark2, kRange };
// The parser gets the keywords in this order and reports them by index, so a change here must be
// matched in EKeyword.
constexpr uint32_t kKeywordEntries[] = {7, 4, 5, 8, 9, 10, 11};

// 22 blanks stand between "in" and "the" in the messages.
constexpr char16_t kMessageGap[] = u"                      ";

// The code pages of the code-page table names: value entries 2 + 2k (FENK
// to the page) and 3 + 2k (the page to FENK).
constexpr uint32_t kValueCodePages[] = {932,  949,  1250, 1252, 874,  936,  950, 1361,
                                        1258, 1251, 1253, 1254, 1255, 1256, 1257};
constexpr uint32_t kFirstCodePageValue = 2;

// Range values: <number[h]>-<number[h]>.
constexpr char16_t kRangeOpen = 0x0874;
constexpr char16_t kRangeClose = 0x0875;
constexpr char16_t kRangeDash = 0x084E;
constexpr char16_t kHexadecimal = 0x0807;

// Zero has the code after nine, hence its own test. Letters A to F count as 10 to 15 in either
// case.
std::optional<uint32_t> RangeDigit(char16_t code) {
  if (code >= 0x0834 && code <= 0x083C) return code - 0x0834 + 1;
  if (code == 0x083D) return 0;
  if (code >= 0x081A && code <= 0x081F) return code - 0x081A + 10;
  if (code >= 0x0800 && code <= 0x0805) return code - 0x0800 + 10;
  return std::nullopt;
}

// One bracketed number of a range at `at`, which it moves past.
std::optional<uint16_t> RangeNumber(std::u16string_view text, std::size_t& at) {
  // On failure `at` may already have moved, so a caller has to give up the whole range.
  if (at >= text.size() || text[at] != kRangeOpen) return std::nullopt;
  ++at;
  const std::size_t start = at;
  while (at < text.size() && RangeDigit(text[at])) ++at;
  if (at == start) return std::nullopt;
  const std::size_t end = at;
  // The radix is known only after the digits have been passed, so they are scanned first and
  // evaluated below. Only the capital H code (0x0800 + 7) is accepted as the suffix.
  const bool hexadecimal = at < text.size() && text[at] == kHexadecimal;
  if (hexadecimal) ++at;
  if (at >= text.size() || text[at] != kRangeClose) return std::nullopt;
  ++at;
  uint16_t value = 0;
  // With the suffix, 1F becomes 1 * 16 + 15 = 31; without it, 65537 wraps to 1.
  for (std::size_t i = start; i < end; ++i) {
    // 16-bit arithmetic: a long number keeps its low 16 bits.
    value = static_cast<uint16_t>(value * (hexadecimal ? 16u : 10u) + *RangeDigit(text[i]));
  }
  return value;
}

// Both ends are inclusive in the check, so a range of one code is valid. The comparison sees the
// wrapped 16-bit values, and text after the second bracket is ignored.
std::optional<std::pair<uint16_t, uint16_t>> ParseRange(const CFENKString& value) {
  std::size_t at = 0;
  const std::optional<uint16_t> first = RangeNumber(value, at);
  if (!first || at >= value.size() || value[at] != kRangeDash) return std::nullopt;
  ++at;
  const std::optional<uint16_t> last = RangeNumber(value, at);
  if (!last || *last < *first) return std::nullopt;
  return std::make_pair(*first, *last);
}

// The little-endian block of a table. Counts and lengths are words: one
// past 0xFFFF would leave a table whose counts no longer match what
// follows, so the writer reports it (Overflowed) instead of cutting it.
class CBlockWriter {
 public:
  // The flag stays set once raised, so one test after all writing is enough. A count of 0x10000
  // would be written as 0.
  void Count(std::size_t count) {
    if (count > 0xFFFF) m_overflowed = true;
    Word(static_cast<uint32_t>(count));
  }
  bool Overflowed() const { return m_overflowed; }
  void Word(uint32_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  // The length leaves out the closing zero word, so n units take 2n + 4 bytes.
  void Units(const CFENKString& text) {
    Count(text.size());
    for (const char16_t unit : text) Word(unit);
    Word(0);
  }
  // A unit below 256 as one byte, any other as two, high byte first.
  void Bytes(const CFENKString& text) {
    // The length in front counts bytes, not units, and is known only after the split: units 0x41
    // and 0x8140 give count 3, then 41 81 40 and a closing zero byte.
    std::vector<uint8_t> bytes;
    for (const char16_t unit : text) {
      if (unit >= 0x100) bytes.push_back(static_cast<uint8_t>(unit >> 8));
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    Count(bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bytes.push_back(0);
  }
  void String(const CFENKString& text, bool asBytes) { asBytes ? Bytes(text) : Units(text); }

  ExtraConversionTable Block() const {
    // The block carries its own deleter because memory from new[] must be released with delete[].
    ExtraConversionTable block(new uint8_t[m_bytes.size()],
                               [](void* data) { delete[] static_cast<uint8_t*>(data); });
    std::ranges::copy(m_bytes, block.Get());
    return block;
  }

 private:
  std::vector<uint8_t> m_bytes;
  bool m_overflowed = false;
};

}  // namespace

// Must run from a derived constructor, not the base one: parsing calls the pure virtual functions,
// which have overriders only once the derived part is under construction.
void CConversionOverrideFileLoader::Load(sgutil::TIStream<char>& file) {
  const CFENKParseKeys keys;
  const CFENKParseValues values;
  // Read only so that a missing or broken options file is reported.
  const CFENKParseOptions options;
  std::vector<CFENKString> keywords;
  for (const uint32_t entry : kKeywordEntries) keywords.push_back(keys.GetKey(entry));
  // The object is passed twice, as receiver of the keywords and of the other paragraphs.
  TDocumentStream<IDocumentStream> document(file, CFENKHeader::kSize, true, 0);
  ParseConfigurationFile(document, *this, keywords, *this);
}

bool CConversionOverrideFileLoader::ProcessKeyword(uint32_t keywordNumber, int32_t,
                                                   const CFENKString&, const CFENKString& value) {
  switch (keywordNumber) {
    case kHeader:
      m_header = static_cast<uint16_t>(FENKStringToLong(value));
      m_state = EState::Header;
      break;
    case kStart:
      // A start is accepted only after a header or an end, so sections cannot nest and the first
      // one needs a header before it.
      if (m_state != EState::Header && m_state != EState::End) {
        ThrowFormat(std::u16string(u"The start keyword is in an invalid location in") +
                    kMessageGap + u"the " + FileKind() + u" extra conversion file");
      }
      // Cleared before StartTable, which sets the direction, so nothing of the previous section
      // reaches this table.
      m_direction = 0;
      m_ranges.clear();
      m_entries.clear();
      StartTable(value);
      m_state = EState::Start;
      // Kept apart from m_state, which moves on with options, markers and ranges while the section
      // is still open.
      m_sectionOpen = true;
      break;
    case kEnd:
      // WriteTable throws on an oversized section before PutTable runs, so the output place keeps
      // what it held.
      PutTable(WriteTable());
      m_state = EState::End;
      m_sectionOpen = false;
      break;
    case kOption:
      // Rules leave the state alone, but a marker, a range or an earlier option changes it and so
      // rules out an option for the rest of the section.
      if (m_state != EState::Start) {
        ThrowFormat(std::u16string(u"The option keyword is in an invalid location in") +
                    kMessageGap + u"the " + FileKind() + u" extra conversion file");
      }
      m_state = EState::Option;
      break;
    case kMark1:
      m_state = EState::Mark1;
      break;
    case kMark2:
      m_state = EState::Mark2;
      break;
    case kRange:
      if (const auto range = ParseRange(value)) m_ranges.push_back(*range);
      m_state = EState::Range;
      break;
    default:
      break;
  }
  return true;
}

bool CConversionOverrideFileLoader::ProcessUnknownParagraph(const CFENKString& paragraph) {
  std::vector<CFENKString> keys;
  std::vector<OverrideConditions> keyConditions;
  std::vector<CFENKString> replacements;
  std::vector<OverrideConditions> replacementConditions;
  if (ParseOverrideRule(paragraph, keys, keyConditions, replacements, replacementConditions)) {
    // The table takes just the first key and the replacements; conditions are parsed but not
    // stored. A successful parse must deliver at least one key.
    m_entries.emplace_back(keys.front(), std::move(replacements));
  }
  return true;
}

void CConversionOverrideFileLoader::EndOfFile() {
  // A section without end would be lost without a word: the installation
  // must learn that its file is cut short.
  if (m_sectionOpen) {
    ThrowFormat(std::u16string(u"A section has no end keyword in the ") + FileKind() +
                u" extra conversion file");
  }
}

// Layout: header, direction, a zero word, two empty strings, the counted ranges, then the counted
// rules, each a key with its counted replacements. A section without ranges or rules takes 18
// bytes when strings are stored as units, 16 when as bytes.
ExtraConversionTable CConversionOverrideFileLoader::WriteTable() const {
  const bool bytes = HeaderAndReplacementsAsBytes();
  CBlockWriter writer;
  writer.Word(m_header);
  writer.Word(m_direction);
  writer.Word(0);
  writer.String(CFENKString(), bytes);
  writer.String(CFENKString(), bytes);
  writer.Count(m_ranges.size());
  for (const auto& [first, last] : m_ranges) {
    writer.Word(first);
    writer.Word(last);
  }
  writer.Count(m_entries.size());
  for (const auto& [key, replacements] : m_entries) {
    writer.String(key, KeysAsBytes());
    writer.Count(replacements.size());
    for (const CFENKString& replacement : replacements) writer.String(replacement, bytes);
  }
  // Tested before the block is made, so no table with cut counts gets out.
  if (writer.Overflowed()) {
    ThrowFormat(std::u16string(u"A section is too large for a table in the ") + FileKind() +
                u" extra conversion file");
  }
  return writer.Block();
}

CUnicodeConversionOverrideFileLoader::CUnicodeConversionOverrideFileLoader(
    sgutil::TIStream<char>& file, ExtraConversionTable& fenkToUnicode,
    ExtraConversionTable& unicodeToFENK)
    : m_fenkToUnicode(fenkToUnicode), m_unicodeToFENK(unicodeToFENK) {
  // The output references must be bound by now, since PutTable writes through them during the
  // parse.
  Load(file);
}

void CUnicodeConversionOverrideFileLoader::StartTable(const CFENKString& value) {
  const CFENKParseValues values;
  if (value == values.GetValue(0)) {
    m_direction = 1;
  } else if (value == values.GetValue(1)) {
    m_direction = 2;
  }
}

void CUnicodeConversionOverrideFileLoader::PutTable(ExtraConversionTable table) {
  (m_direction == 1 ? m_fenkToUnicode : m_unicodeToFENK) = std::move(table);
}

void CUnicodeConversionOverrideFileLoader::ThrowFormat(const std::u16string& message) const {
  SG_THROW(CUnicodeConversionOverrideFormatException, message);
}

CCodePageConversionOverrideFileLoader::CCodePageConversionOverrideFileLoader(
    sgutil::TIStream<char>& file, ExtraConversionTables& fenkToCodePage,
    ExtraConversionTables& codePageToFENK)
    : m_fenkToCodePage(fenkToCodePage), m_codePageToFENK(codePageToFENK) {
  // Runs after the members are initialised, because StartTable and PutTable use the code page and
  // both output references.
  Load(file);
}

void CCodePageConversionOverrideFileLoader::StartTable(const CFENKString& value) {
  const CFENKParseValues values;
  m_codePage = 0;
  for (uint32_t entry = kFirstCodePageValue; entry < kFENKParseValueCount; ++entry) {
    if (value == values.GetValue(entry)) {
      // Entry 5 gives pair 3: odd, so direction 2, and index 1, code page 949. Entry 8 gives pair
      // 6: direction 1 and code page 1252. The 15 pages cover entries 2 to 31; further entries
      // would need further pages.
      const uint32_t pair = entry - kFirstCodePageValue;
      m_direction = pair % 2 == 0 ? 1 : 2;
      m_codePage = kValueCodePages[pair / 2];
      return;
    }
  }
}

void CCodePageConversionOverrideFileLoader::PutTable(ExtraConversionTable table) {
  const auto slot = static_cast<std::size_t>(GetCodePageSlot(m_codePage));
  (m_direction == 1 ? m_fenkToCodePage : m_codePageToFENK).at(slot) = std::move(table);
}

void CCodePageConversionOverrideFileLoader::ThrowFormat(const std::u16string& message) const {
  SG_THROW(CCodePageConversionOverrideFormatException, message);
}

}  // namespace fenk::internal
