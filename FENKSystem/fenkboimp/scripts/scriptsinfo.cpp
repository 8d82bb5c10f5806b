/*
 * Loads the scripts from two system text files and answers questions about codes and the
 * characters they form. Loading fills two byte tables with one slot for each 16-bit code: the
 * script it belongs to, and its role, which is either a code type or a diacritic kind. Later
 * writes replace earlier ones, so the order of the loading steps decides the final role of a code.
 * The records gathered on the way become code ranges and then scripts, which are linked to their
 * bases at the end. The character functions work on the role table, while the script lookups use
 * the other table and the name maps.
 */
#include "fenkboimp/scripts/scriptsinfo.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/scripts/script.h"
#include "fenkboimp/scripts/scriptcoderangefactory.h"
#include "fenkboimp/scripts/scriptnumericcodetable.h"

namespace fenk {

// What the two files say about one script, kept only until the ranges and scripts are made. The
// position in the vector is the script number, whatever the order of the entries in the file.
struct CScriptsInfo::SRecord {
  CFENKString name;
  CFENKString longName;
  int number = 0;
  int base = 0;
  int codeCount = 0;
  char16_t firstCode = 0;
};

namespace {

// Fills the script table where no script owns a code, so a real script number has to be below it.
constexpr uint8_t kNoScript = 255;
// The three code types stay below 4, because SetDiacriticKind stores its kind from bit 2 upwards.
constexpr uint8_t kRangeCode = 1;
constexpr uint8_t kDigitCode = 2;
constexpr uint8_t kRangeMark = 3;
constexpr uint32_t kCodeCount = 0x10000;

// "SCRIPTS" entries: the fixed part, then three units per diacritic range.
constexpr uint32_t kShortestEntryBytes = 30;
constexpr uint32_t kMaxDiacriticRanges = 360;
// A diacritic range takes three units of two bytes, so the limit is 30 + 360 * 6 = 2190 bytes. The
// 30 bytes of the fixed part are the 15 units in front of kFirstDiacriticUnit.
constexpr uint32_t kLongestEntryBytes = kShortestEntryBytes + kMaxDiacriticRanges * 6;
constexpr std::size_t kNameUnits = 11;
constexpr std::size_t kNumberUnit = 11;
constexpr std::size_t kBaseUnit = 12;
constexpr std::size_t kFirstCodeUnit = 13;
constexpr std::size_t kLastCodeUnit = 14;
constexpr std::size_t kFirstDiacriticUnit = 15;

// Scripts 29 and 43 extend 23 and 9. A file of fewer entries than
// kFullScriptCount gets script 43 from the built-in record.
constexpr int kExtension29 = 29;
constexpr int kExtension43 = 43;
constexpr int kFullScriptCount = 44;
constexpr char16_t kExtension43FirstCode = 0x6C80;
constexpr int kExtension43CodeCount = 512;
constexpr char16_t kExtension43Name[] = {0x0811, 0x080E, 0x080C, 0x0800, 0x080D,
                                         0x005F, 0x0804, 0x0817, 0x0813, 0};
constexpr char16_t kExtension43LongName[] = {0x0811, 0x0828, 0x0826, 0x081A, 0x0827, 0x084E,
                                             0x081E, 0x0831, 0x082D, 0x081E, 0x0827, 0x082C,
                                             0x0822, 0x0828, 0x0827, 0};

// Scripts that are their own base get range marks at these offsets, all
// but two scripts without code names.
constexpr uint32_t kFirstRangeMarkOffset = 128;
constexpr uint32_t kLastRangeMarkOffset = 135;
// CreateScriptCodeRange leaves the same two numbers without code names; a change to one place
// concerns the other too.
constexpr int kScriptsWithoutRangeMarks[] = {28, 37};

bool IsAttributeCode(char16_t code) {
  return code == 0xFB53 || code == 0xFB55 || code == 0xFB56 || (code >= 0xFBD2 && code <= 0xFBDA);
}

bool IsStyleCode(char16_t code) { return code >= 0xFC40 && code <= 0xFC4F; }

// Called only while entries are read, inside the constructor's try block, where the error is given
// the name of the failed file before it goes on.
[[noreturn]] void ThrowFormat(const std::u16string& message) {
  SG_THROW(CScriptsInfoFormatException, message);
}

bool IsNameCode(char16_t code) {
  // These are the codes that ScriptNameToUnicode can convert, so a short name read from an entry
  // loses nothing in Unicode.
  return (code >= 0x0800 && code <= 0x0833) || code == 0x084E || code == 0x020C;
}

// The attributes a style code stands for.
void SetStyleAttributes(char16_t style, SCharacterAttributes& attributes) {
  // All four flags are assigned, so a style code replaces an earlier one instead of adding to it.
  // Bold is the lowest bit and the others follow ranges: 0xFC47 gives bold, underline and the
  // fourth style but not italic, and 0xFC40 clears all four.
  attributes.italic = style == 0xFC42 || style == 0xFC43 || (style >= 0xFC4A && style <= 0xFC4F);
  attributes.bold = (style & 1) != 0;
  attributes.underline = (style >= 0xFC46 && style <= 0xFC4B) || style == 0xFC4E || style == 0xFC4F;
  attributes.fourthStyle =
      (style >= 0xFC44 && style <= 0xFC47) || (style >= 0xFC4C && style <= 0xFC4F);
}

}  // namespace

SG_DEFINE_EXCEPTION(CScriptsInfoFormatException, sgutil::CFormatException,
                    u"The scripts file is not valid.");

// The object exists only if both files were read and every script was made; any failure leaves
// through the catch block. The role table starts with zeros, meaning neither a type nor a
// diacritic kind.
CScriptsInfo::CScriptsInfo(sgutil::CSession* session)
    : m_scriptOfCode(new uint8_t[kCodeCount]), m_roles(new uint8_t[kCodeCount]()) {
  std::memset(m_scriptOfCode.get(), kNoScript, kCodeCount);
  std::vector<SRecord> records;
  // The file being read, which a failure names.
  const char16_t* reading = u"SCRIPTS";
  try {
    internal::CSystemStringFile scripts(session, internal::kSystemTextKey, u"SCRIPTS");
    // Set before the file is opened, since opening it can already fail.
    reading = u"SCRIPT";
    internal::CSystemStringFile longNames(session, internal::kSystemTextKey, u"SCRIPT");
    reading = u"SCRIPTS";
    IDocumentStringData& entries = scripts.GetStringData();
    if (entries.GetEntryCount() < static_cast<uint32_t>(kFullScriptCount)) {
      // A short file may still give any number below its entry count, so all 44 slots exist
      // beforehand, each its own base and without codes.
      for (int i = 0; i < kFullScriptCount; ++i) records.push_back({{}, {}, i, i, 0, 0});
      SRecord& extension = records[kExtension43];
      extension = {kExtension43Name,      kExtension43LongName, kExtension43, 9,
                   kExtension43CodeCount, kExtension43FirstCode};
      // Written before the entries are read, so a range in the file that covers these codes takes
      // them over.
      std::memset(&m_scriptOfCode[kExtension43FirstCode], kExtension43, kExtension43CodeCount);
      std::memset(&m_roles[kExtension43FirstCode], kRangeCode, kExtension43CodeCount);
      // Counts the built-in script; the entries are added to it later. A file of 43 entries thus
      // gives 44 scripts, numbered 0 to 43.
      m_scriptCount = 1;
    }
    ReadScriptEntries(entries, records);
    // A long name without a script record is left unread.
    reading = u"SCRIPT";
    IDocumentStringData& names = longNames.GetStringData();
    // Scripts beyond the last long name keep what their record already holds.
    const auto nameCount = std::min<std::size_t>(names.GetEntryCount(), records.size());
    for (std::size_t i = 0; i < nameCount; ++i) {
      records[i].longName = internal::ReadEntryCodes(names, static_cast<uint32_t>(i));
    }
    // From here on a failure comes from the script records, not from the long names.
    reading = u"SCRIPTS";
    CreateScripts(records);
  } catch (sgutil::CException& error) {
    internal::NameFailedFile(error, session, internal::kSystemTextKey, reading);
    throw;
  }
  // Has to follow the reading of the entries, because a script range that covers these codes would
  // give them a role again.
  ClearAttributeCodes();
  internal::RegisterCriticalFile(session, internal::kSystemTextKey, u"SCRIPT");
}

CScriptsInfo::~CScriptsInfo() = default;

void CScriptsInfo::ReadScriptEntries(IDocumentStringData& scripts, std::vector<SRecord>& records) {
  const uint32_t entryCount = scripts.GetEntryCount();
  // Adds to the count, which may already include the built-in script.
  m_scriptCount += static_cast<int>(entryCount);
  // A number that no entry gives stays a script of its own without codes.
  for (std::size_t i = records.size(); i < entryCount; ++i) {
    records.push_back({{}, {}, static_cast<int>(i), static_cast<int>(i), 0, 0});
  }
  for (uint32_t entry = 0; entry < entryCount; ++entry) {
    const uint32_t bytes = scripts.GetEntryLength(entry);
    // Checked before the entry is used: ReadScriptEntry indexes the 15 fixed units directly and
    // subtracts 15 from the unit count in unsigned arithmetic.
    if (bytes > kLongestEntryBytes) ThrowFormat(u"An entry in the scripts file is too long.");
    if (bytes < kShortestEntryBytes) ThrowFormat(u"An entry in the scripts file is not complete.");
    ReadScriptEntry(internal::ReadEntryCodes(scripts, entry), entryCount, records);
  }
  // Digits come after all entries, since filling a script range would set them back to plain range
  // codes. They also replace a diacritic kind or range mark on the same code.
  for (uint32_t row = 0; row < GetNumericCodeTableSize(); ++row) {
    SetCodeType(GetNumericCodeTableCode(row), kDigitCode);
  }
}

void CScriptsInfo::ReadScriptEntry(const std::u16string& units, uint32_t entryCount,
                                   std::vector<SRecord>& records) {
  CFENKString name;
  // The name ends at 0xFB5E, at a regular space or after 11 units, whichever comes first; the rest
  // of the name field is not checked.
  for (std::size_t i = 0; i < kNameUnits; ++i) {
    const char16_t code = units[i];
    if (code == 0xFB5E || code == fenk::kRegularSpaceCode) break;
    if (!IsNameCode(code)) ThrowFormat(u"Script name is invalid");
    name.push_back(code);
  }
  const uint32_t number = units[kNumberUnit];
  const uint32_t base = units[kBaseUnit];
  // The code table keeps script numbers in a byte, 255 meaning none.
  if (number >= entryCount || base >= entryCount || number >= kNoScript || base >= kNoScript) {
    ThrowFormat(u"Script number is invalid");
  }
  const uint32_t first = units[kFirstCodeUnit];
  const uint32_t last = units[kLastCodeUnit];
  // Equal codes are allowed and give a range of one code. The check also keeps the unsigned
  // lengths below from wrapping around.
  if (last < first) ThrowFormat(u"Script range is invalid");

  SRecord& record = records[number];
  record.name = name;
  record.number = static_cast<int>(number);
  record.base = static_cast<int>(base);
  // Both ends belong to the range: 2048 to 2303 gives 256 codes.
  record.codeCount = static_cast<int>(last - first + 1);
  record.firstCode = static_cast<char16_t>(first);

  // One or two units left over at the end do not make a range and are ignored.
  const std::size_t rangeCount = (units.size() - kFirstDiacriticUnit) / 3;
  if (rangeCount > kMaxDiacriticRanges) ThrowFormat(u"Too many diacritics defined");
  // The fill covers the whole range, so where the ranges of two entries overlap, the later entry
  // takes the codes. Diacritics and range marks are set after it, or they would be wiped out.
  std::memset(&m_scriptOfCode[first], static_cast<uint8_t>(number), last - first + 1);
  std::memset(&m_roles[first], kRangeCode, last - first + 1);
  for (std::size_t range = 0; range < rangeCount; ++range) {
    const std::size_t at = kFirstDiacriticUnit + 3 * range;
    uint8_t kind = 0;
    if (units[at + 1] == 0x0808) {
      kind = 8;
    } else if (units[at + 1] == 0x0812) {
      kind = 2;
    } else {
      ThrowFormat(u"Unknown diacritic type.");
    }
    // Offsets count from 1; a run must stay inside the code table.
    const int64_t from = int64_t{first} + units[at] - 1;
    const int64_t to = int64_t{first} + units[at + 2] - 1;
    if (from > to || from < 0 || to >= kCodeCount) ThrowFormat(u"Diacritic range is not valid.");
    for (int64_t code = from; code <= to; ++code) {
      SetDiacriticKind(static_cast<char16_t>(code), kind);
    }
  }
  if (number == base && std::ranges::find(kScriptsWithoutRangeMarks, static_cast<int>(number)) ==
                            std::end(kScriptsWithoutRangeMarks)) {
    // Marks past the last code of the table are not made.
    for (uint32_t code = first + kFirstRangeMarkOffset;
         code <= first + kLastRangeMarkOffset && code < kCodeCount; ++code) {
      // Replaces a diacritic kind that the loop above may have given the code.
      SetCodeType(static_cast<char16_t>(code), kRangeMark);
    }
  }
}

// Makes all ranges, then all scripts, then the links between them, since a script needs its range
// and a link needs both scripts.
void CScriptsInfo::CreateScripts(const std::vector<SRecord>& records) {
  const auto count = static_cast<std::size_t>(m_scriptCount);
  m_ranges.reserve(count);
  m_scripts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const SRecord& record = records[i];
    m_ranges.push_back(CreateScriptCodeRange(record.name, record.longName, static_cast<int>(i),
                                             record.base, record.codeCount, record.firstCode));
  }
  for (const auto& range : m_ranges) {
    m_scripts.push_back(sgutil::TMngPointer<IScript>(new CScript(range)));
  }
  // A pass of its own, because a base script may have a higher number than the script that refers
  // to it.
  for (std::size_t i = 0; i < count; ++i) {
    if (records[i].base != static_cast<int>(i)) {
      m_scripts[i]->SetBaseScript(m_scripts[static_cast<std::size_t>(records[i].base)]);
    }
  }
  // Both links need scripts 9, 23, 29 and 43: a file of fewer scripts is
  // refused here.
  const sgutil::TMngPointer<IScriptCodeRange> range43 = GetScriptCodeRange(kExtension43);
  // The extensions are attached in different ways: 43 lends its codes to script 9 as a further
  // range, while 29 stays a script that 23 includes. The range is fetched because GetScript would
  // answer 43 with script 9.
  m_scripts[9]->AddCodeRange(range43);
  m_scripts[23]->AddIncludedScript(GetScript(kExtension29));
  for (std::size_t i = 0; i < count; ++i) {
    // If two scripts share a name, the higher number wins, as the assignment replaces the earlier
    // one.
    m_unicodeNames[m_ranges[i]->GetName()] = static_cast<int>(i);
    m_fenkNames[m_ranges[i]->GetFENKName()] = static_cast<int>(i);
  }
}

void CScriptsInfo::ClearAttributeCodes() {
  // The bounds enclose every code the two tests accept; other codes in between keep their role.
  // Only the role is cleared, so such a code may still belong to a script.
  for (uint32_t code = 0xFB00; code <= 0xFC4F; ++code) {
    const auto c = static_cast<char16_t>(code);
    if (IsAttributeCode(c) || IsStyleCode(c)) m_roles[code] = 0;
  }
}

// Overwrites the whole byte, and with it a diacritic kind set earlier.
void CScriptsInfo::SetCodeType(char16_t code, uint8_t type) { m_roles[code] = type; }

void CScriptsInfo::SetDiacriticKind(char16_t code, uint8_t kind) {
  // Kind 8 is stored as 32 and kind 2 as 8. The type bits become zero, so a code has either a type
  // or a kind, depending on which was set last.
  m_roles[code] = static_cast<uint8_t>(kind << 2);
}

int CScriptsInfo::GetScriptCount() { return m_scriptCount; }

// Compares numbers only; a number that no script has also gives true.
bool CScriptsInfo::IsNotExtensionScript(int script) {
  return script != kExtension29 && script != kExtension43;
}

bool CScriptsInfo::IsExtensionScript29(int script) { return script == kExtension29; }

bool CScriptsInfo::IsExtensionScript43(int script) { return script == kExtension43; }

// Uses the two fixed extension numbers and not the bases in the records, so every other valid
// script is its own base here.
int CScriptsInfo::GetBaseScriptNumber(int script) {
  if (script < 0 || script >= m_scriptCount) {
    SG_THROW(CInvalidScriptException, u"Script index is invalid.");
  }
  if (script == kExtension29) return 23;
  if (script == kExtension43) return 9;
  return script;
}

// The script is left unchanged when the name is not found.
bool CScriptsInfo::FindScriptNumber(const std::u16string& name, int& script) {
  const auto found = m_unicodeNames.find(name);
  if (found == m_unicodeNames.end()) return false;
  script = found->second;
  return true;
}

bool CScriptsInfo::FindScriptNumber(const CFENKString& name, int& script) {
  const auto found = m_fenkNames.find(name);
  if (found == m_fenkNames.end()) return false;
  script = found->second;
  return true;
}

// Takes one character off the front: walks up to and including its end code and returns the number
// of codes walked, or count if no end code comes. For a subscript code, 0xFC41 and an end code it
// reports subscript and bold, copies only the end code and returns 3.
uint32_t CScriptsInfo::AnalyzeCharacter(const char16_t* codes, uint32_t count,
                                        SCharacterAttributes& attributes, char16_t* destination,
                                        uint32_t capacity, uint32_t& destinationCount) {
  attributes = SCharacterAttributes();
  destinationCount = 0;
  uint32_t walked = 0;
  while (walked < count) {
    const char16_t code = codes[walked++];
    if (IsStyleCode(code)) {
      SetStyleAttributes(code, attributes);
    } else if (code == 0xFB53) {
      attributes.attributeFB53 = true;
    } else if (code == 0xFB55) {
      attributes.subscript = true;
    } else if (code == 0xFB56) {
      attributes.superscript = true;
    } else if (code == 0xFBD2) {
      attributes.strikeThrough = true;
    } else if (code == 0xFBD3) {
      // The codes 0xFBD4 to 0xFBDA are skipped: they set no attribute and are not copied either.
      attributes.doubleUnderline = true;
    } else if (code < 0xFBD4 || code > 0xFBDA) {
      // When the destination is full, further codes are dropped without an error, but the walk
      // goes on, so the return value does not depend on the capacity.
      if (destination != nullptr && destinationCount < capacity) {
        destination[destinationCount++] = code;
      }
    }
    // Tested after the code was handled, so that the end code itself is counted and copied.
    if (IsCharacterEnd(code)) break;
  }
  return walked;
}

uint32_t CScriptsInfo::AnalyzeCharacter(const char16_t* codes, uint32_t count,
                                        SCharacterAttributes& attributes) {
  uint32_t ignored = 0;
  return AnalyzeCharacter(codes, count, attributes, nullptr, 0, ignored);
}

// Codes after the last end code form no complete character and are not counted.
uint32_t CScriptsInfo::CountCharacters(const char16_t* codes, uint32_t count) {
  return static_cast<uint32_t>(
      std::count_if(codes, codes + count, [this](char16_t code) { return IsCharacterEnd(code); }));
}

uint32_t CScriptsInfo::GetFirstCharacterLength(const char16_t* codes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (IsCharacterEnd(codes[i])) return i + 1;
  }
  // No end code was found, so there is no complete first character.
  return 0;
}

// Walks back from the end until the code in front is the end of the previous character. Trailing
// codes without an end code count as the last character, and an empty input gives 0.
uint32_t CScriptsInfo::GetLastCharacterLength(const char16_t* codes, uint32_t count) {
  uint32_t length = 0;
  while (length < count) {
    ++length;
    if (length < count && IsCharacterEnd(codes[count - length - 1])) break;
  }
  return length;
}

// Works in place on fixed arrays of 25 codes; shorter than two or longer than that, the input
// stays as it is.
void CScriptsInfo::SortCharacterCodes(char16_t* codes, uint32_t count) {
  constexpr uint32_t kMaxCodes = 25;
  if (count < 2 || count > kMaxCodes) return;
  // The attribute codes go first, in ascending order; then each diacritic
  // with the code before it (a style code) as a pair, the pairs ordered by
  // their diacritics. Codes that fit neither stay where they are relative
  // to the pairs, and pairs are only reordered when no such code stands
  // between them, so that no code is lost or doubled.
  std::array<char16_t, kMaxCodes> attributes{};
  std::array<char16_t, kMaxCodes> rest{};
  uint32_t attributeCount = 0;
  uint32_t restCount = 0;
  // The loop stops before the last code, which keeps its place at the end; the steps below write
  // back exactly count - 1 codes.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    if (IsAttributeCode(codes[i])) {
      attributes[attributeCount++] = codes[i];
    } else {
      rest[restCount++] = codes[i];
    }
  }
  std::sort(attributes.begin(), attributes.begin() + attributeCount);

  struct SPair {
    uint32_t start;   // in rest
    uint32_t length;  // 1 or 2
    char16_t diacritic;
  };
  std::array<SPair, kMaxCodes> pairs{};
  uint32_t pairCount = 0;
  uint32_t pairedUpTo = 0;  // rest[0, pairedUpTo) is covered by pairs
  bool contiguous = true;
  for (uint32_t i = 0; i < restCount; ++i) {
    if (!IsDiacritic(rest[i])) continue;
    // A code belongs to the pair only if no earlier pair has taken it, so of two diacritics in a
    // row the second stands alone with length 1.
    const bool withPrevious = i > pairedUpTo && !IsDiacritic(rest[i - 1]);
    const uint32_t start = withPrevious ? i - 1 : i;
    // A gap means that an unpaired code stands before this pair, and moving pairs across it would
    // change its place.
    if (start != pairedUpTo) contiguous = false;
    pairs[pairCount++] = {start, withPrevious ? 2u : 1u, rest[i]};
    pairedUpTo = i + 1;
  }
  uint32_t out = 0;
  for (uint32_t i = 0; i < attributeCount; ++i) codes[out++] = attributes[i];
  if (pairCount >= 2 && contiguous) {
    // Stable, so pairs with equal diacritics keep their order. The codes S1 D9 S2 D3, ordered by
    // D, become S2 D3 S1 D9.
    std::stable_sort(pairs.begin(), pairs.begin() + pairCount,
                     [](const SPair& a, const SPair& b) { return a.diacritic < b.diacritic; });
    for (uint32_t p = 0; p < pairCount; ++p) {
      for (uint32_t k = 0; k < pairs[p].length; ++k) codes[out++] = rest[pairs[p].start + k];
    }
    // Codes behind the last pair follow unchanged.
    for (uint32_t i = pairedUpTo; i < restCount; ++i) codes[out++] = rest[i];
  } else {
    for (uint32_t i = 0; i < restCount; ++i) codes[out++] = rest[i];
  }
}

// Throws for a code without a script, like GetScriptOfCode, but turns the extensions 29 and 43
// into 23 and 9.
int CScriptsInfo::GetBaseScriptOfCode(char16_t code) {
  return GetBaseScriptNumber(GetScriptOfCode(code));
}

int CScriptsInfo::GetScriptOfCode(char16_t code) {
  if (!HasScript(code)) {
    SG_THROW(CInvalidScriptException, u"Fenkcode does not belong to a valid script.");
  }
  return m_scriptOfCode[code];
}

bool CScriptsInfo::IsCodeMappedTo(char16_t code, char16_t other) {
  if (!HasScript(code)) return false;
  int name = 0;
  // The second argument is compared with a code name and not with a code: in script 9 with first
  // code 2048, code 2100 has name 0 and matches 0.
  return m_ranges[m_scriptOfCode[code]]->GetNameOfCode(code, name) && name == other;
}

// Any of the three code types ends a character, be it a plain range code, a digit or a range mark.
bool CScriptsInfo::IsCharacterEnd(char16_t code) { return CodeType(code) != 0; }

bool CScriptsInfo::GetDiacriticKind(char16_t code, int& kind) {
  // The kind is written in either case and is 0 when the code is no diacritic.
  kind = DiacriticKind(code);
  return kind != 0;
}

bool CScriptsInfo::IsDiacritic(char16_t code) { return DiacriticKind(code) != 0; }

bool CScriptsInfo::IsDigitCode(char16_t code) {
  // The script is asked for as well, because the numeric table marks its digits even where no
  // loaded script covers them.
  return HasScript(code) && CodeType(code) == kDigitCode;
}

bool CScriptsInfo::IsRangeMarkCode(char16_t code) {
  // Marks are set at fixed offsets without regard to the script's last code, so one may lie on a
  // code that has no script.
  return HasScript(code) && CodeType(code) == kRangeMark;
}

bool CScriptsInfo::HasScript(char16_t code) { return m_scriptOfCode[code] != kNoScript; }

// Accepts the extension numbers too and returns their own ranges, unlike GetScript for 43.
sgutil::TMngPointer<IScriptCodeRange> CScriptsInfo::GetScriptCodeRange(int script) {
  if (script < 0 || script >= m_scriptCount) {
    SG_THROW(CInvalidScriptException, u"Script number is invalid.");
  }
  return m_ranges[static_cast<std::size_t>(script)];
}

sgutil::TMngPointer<IScript> CScriptsInfo::GetScript(int script) {
  // Replaced before the range check, so 43 leads to script 9 however many scripts there are.
  // Number 29 is not replaced, and CreateScripts depends on that when it links it to 23.
  if (script == kExtension43) script = 9;
  if (script < 0 || script >= m_scriptCount) {
    SG_THROW(CInvalidScriptException,
             u"Script number is invalid or refers to an extension script code range.");
  }
  return m_scripts[static_cast<std::size_t>(script)];
}

}  // namespace fenk
