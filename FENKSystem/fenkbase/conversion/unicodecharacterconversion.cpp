#include "fenkbase/conversion/unicodecharacterconversion.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "fenkbase/conversion/extraconversiontable.h"
#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/internal/arabicdata.h"
#include "fenkbase/internal/services.h"
#include "fenkbase/internal/unicodeboundaries.h"
#include "fenkbase/internal/unitmemo.h"
#include "fenkbase/strings/data.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/strings/unicodestringcharacterdatasource.h"
#include "fenkbase/strings/unicodestringdatasource.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgres/resourcemanager.h"
#include "sgres/sgres.h"
#include "sgutil/doublearray/doublearrayconversiontable.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;
using sgutil::CDoubleArrayConversionTable;

constexpr char16_t kRightToLeftMark = 0x200F;
// Stands for a mark that the other side cannot write.
constexpr char16_t kReplacementCharacter = 0xFFFD;

// Extra-table blocks come from this system's own loaders (override files
// are checked when they are read, the defaults are compiled in), which
// hand them out without a size: they are read up to their own structure.
constexpr std::size_t kUnsizedBlock = 0x7FFFFFFF;

// --- Private-use area ---------------------------------------------------------------

struct SPrivateRange {
  int script;
  char16_t first;
  char16_t last;
};

constexpr SPrivateRange kPrivateRanges[] = {
    {30, 0xEE00, 0xF27F}, {0, 0xF280, 0xF2FF},  {1, 0xF300, 0xF37F},
    {2, 0xF380, 0xF3FF},  {3, 0xF400, 0xF47F},  {4, 0xF480, 0xF4FF},
    {41, 0xF500, 0xF5FF}, {42, 0xF600, 0xF6FF}, {26, 0xF700, 0xF8FF},
};

}  // namespace

bool IsPrivateAreaConversionOn() {
  static const bool on = [] {
    constexpr char16_t kKey[] =
        u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\RTF Conversion";
    constexpr char16_t kValue[] = u"Unicode Private Area Conversion";
    uint32_t setting = 0;
    // The user's value, when present, replaces the machine's.
    for (int compartment : {sgutil::kRegistryMachine, sgutil::kRegistryUser}) {
      if (!sgutil::CRegistry::KeyExists(compartment, kKey)) continue;
      sgutil::CRegistry key(compartment, kKey, sgutil::kRegistryRead);
      uint32_t number = 0;
      if (key.ValueExists(kValue) && key.GetNumberValue(kValue, number)) setting = number;
    }
    return setting != 0;
  }();
  return on;
}

namespace {

char16_t FirstCodeOfScript(int script) {
  const sgutil::TMngPointer<IScriptCodeRange> range =
      internal::Scripts().GetScriptCodeRange(script);
  if (range == nullptr) SG_THROW(CInvalidScriptException, u"The script has no code range.");
  return range->GetFirstCode();
}

// --- Table sets ---------------------------------------------------------------------

uint64_t NextTablesId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The tables of one direction as loaded together. The binary table points
// into its block, which the keeper holds.
struct STables {
  // Tells these tables from any loaded before or after, for the caches of
  // choices made over them.
  uint64_t id = NextTablesId();
  std::shared_ptr<const void> keeper;
  std::unique_ptr<CDoubleArrayConversionTable> binary;
  // The direction: in FENK text the match passes over attribute codes.
  bool fromFENK = false;
  // Per unit, whether a longer key that could match where the unit is a
  // character of its own begins with it (see SUnitMatch): 0 not known yet,
  // 1 no, 2 yes. Found once for all threads, since the search is long.
  std::unique_ptr<std::atomic<uint8_t>[]> continues =
      std::make_unique<std::atomic<uint8_t>[]>(0x10000);
  // FENK to Unicode: the extra table, null when there is none.
  std::unique_ptr<CCodeSequenceTable> extra;
  // Unicode to FENK: a copy of the extra block (empty when there is none)
  // and the tables built from it, one per language script.
  std::vector<uint8_t> extraBlock;
  mutable std::mutex languageMutex;
  mutable std::map<int, std::shared_ptr<const CCodeSequenceTable>> extraByScript;
};

// One direction's published tables. A load publishes a complete set or
// nothing; an invalidation moves to a new generation, and each thread keeps
// the set it last used, so a set lives until no thread converts with it.
class CTableSet {
 public:
  using Loader = std::unique_ptr<STables> (*)();

  explicit CTableSet(Loader loader) : m_loader(loader) {}

  void Invalidate() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_tables.reset();
  }

  // The current tables, held by the thread's threadTables: they stay valid
  // until the thread's next Get, which is enough for one character and
  // spares two atomic counts per character. The loader's exceptions pass,
  // publishing nothing.
  const STables& Get(std::shared_ptr<const STables>& threadTables, uint64_t& threadGeneration) {
    const uint64_t generation = m_generation.load(std::memory_order_acquire);
    if (threadTables != nullptr && threadGeneration == generation) return *threadTables;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tables == nullptr) m_tables = std::shared_ptr<const STables>(m_loader());
    threadTables = m_tables;
    threadGeneration = m_generation.load(std::memory_order_acquire);
    return *threadTables;
  }

 private:
  Loader m_loader;
  std::mutex m_mutex;
  std::atomic<uint64_t> m_generation{1};
  std::shared_ptr<const STables> m_tables;
};

sgres::CResourceManager* Resources() {
  return sgres::GetResourceManager(Provider::GetDefaultSession());
}

std::unique_ptr<CDoubleArrayConversionTable> LoadBinaryTable(
    const char16_t* name, CDoubleArrayConversionTable::EDirection direction,
    std::shared_ptr<const void>& keeper) {
  const auto* block = static_cast<const SBinaryConversionTable*>(
      Resources()->GetTable(kUnicodeConversionTableKey, name));
  if (block == nullptr || block->data == nullptr) {
    SG_THROW(sgutil::CResourceException,
             u"The FENK-Unicode conversion table has no data: " + std::u16string(name));
  }
  keeper = block->keeper;
  try {
    return std::make_unique<CDoubleArrayConversionTable>(block->data, block->size, direction);
  } catch (const sgutil::CFormatException& error) {
    // The trie's own text says what is wrong, not in which file.
    const std::u16string source = block->source.empty() ? std::u16string(name) : block->source;
    SG_THROW(sgutil::CFormatException, u"The FENK-Unicode conversion table " + source +
                                           u" is damaged: " +
                                           error.sgutil::CException::GetMessage());
  }
}

const void* GetExtraBlock(const char16_t* name) {
  const void* block = Resources()->GetTable(kUnicodeConversionTableKey, name);
  return CCodeSequenceTable::IsTable(block, kUnsizedBlock) ? block : nullptr;
}

std::unique_ptr<STables> LoadFENKToUnicodeTables() {
  auto tables = std::make_unique<STables>();
  tables->fromFENK = true;
  if (const void* block = GetExtraBlock(kFENKToUnicodeExtraConversionTableName)) {
    tables->extra = std::make_unique<CCodeSequenceTable>(block, kUnsizedBlock);
  }
  tables->binary =
      LoadBinaryTable(kFENKToUnicodeBinaryConversionTableName,
                      CDoubleArrayConversionTable::EDirection::kFromFENK, tables->keeper);
  return tables;
}

std::unique_ptr<STables> LoadUnicodeToFENKTables() {
  auto tables = std::make_unique<STables>();
  if (const void* block = GetExtraBlock(kUnicodeToFENKExtraConversionTableName)) {
    // Kept as a copy: the tables of further languages are built from it
    // later, when the supplier may be gone.
    const std::size_t size = CCodeSequenceTable::GetBlockSize(block, kUnsizedBlock);
    const auto* bytes = static_cast<const uint8_t*>(block);
    tables->extraBlock.assign(bytes, bytes + size);
  }
  tables->binary =
      LoadBinaryTable(kUnicodeToFENKBinaryConversionTableName,
                      CDoubleArrayConversionTable::EDirection::kToFENK, tables->keeper);
  return tables;
}

CTableSet& FENKToUnicodeSet() {
  static CTableSet set(&LoadFENKToUnicodeTables);
  return set;
}

CTableSet& UnicodeToFENKSet() {
  static CTableSet set(&LoadUnicodeToFENKTables);
  return set;
}

const STables& FENKToUnicodeTables() {
  thread_local std::shared_ptr<const STables> tables;
  thread_local uint64_t generation = 0;
  return FENKToUnicodeSet().Get(tables, generation);
}

const STables& UnicodeToFENKTables() {
  thread_local std::shared_ptr<const STables> tables;
  thread_local uint64_t generation = 0;
  return UnicodeToFENKSet().Get(tables, generation);
}

int ScriptOfLanguage(uint16_t language) {
  return internal::ScriptOfLanguage(internal::Languages(), language);
}

// The Unicode-to-FENK extra table for the language (0xFFFF: language 0),
// built on first use for the language's script; null when there is none.
const CCodeSequenceTable* UnicodeToFENKExtra(const STables& tables, uint16_t language) {
  if (tables.extraBlock.empty()) return nullptr;
  const int script = ScriptOfLanguage(language == kNoLanguageIndex ? 0 : language);
  const std::lock_guard<std::mutex> lock(tables.languageMutex);
  auto& table = tables.extraByScript[script];
  if (table == nullptr) {
    IScriptsInfo* scripts = &internal::Scripts();
    table = std::make_shared<const CCodeSequenceTable>(
        tables.extraBlock.data(), tables.extraBlock.size(), script,
        [scripts](char16_t code) { return scripts->GetScriptOfCode(code); });
  }
  return table.get();
}

// --- Binary lookup ------------------------------------------------------------------

// The value to use for a key with several: the first selection entry
// present, in order of preference; value 0 when none is.
uint32_t SearchValue(const CDoubleArrayConversionTable& table, uint32_t node, int32_t language,
                     int32_t mode) {
  constexpr uint16_t kAnyLanguage = CDoubleArrayConversionTable::kAnyLanguage;
  constexpr uint8_t kAnyScript = CDoubleArrayConversionTable::kAnyScript;
  constexpr uint8_t kAnyMode = CDoubleArrayConversionTable::kAnyMode;
  const uint16_t lang = language < 0 ? kAnyLanguage : static_cast<uint16_t>(language);
  const auto modeByte = static_cast<uint8_t>(mode);
  if (lang == kAnyLanguage && modeByte == kAnyMode) return 0;
  const uint8_t script =
      lang == kAnyLanguage ? kAnyScript : static_cast<uint8_t>(ScriptOfLanguage(lang));
  const struct {
    uint16_t language;
    uint8_t script;
    uint8_t mode;
  } tries[] = {{lang, kAnyScript, modeByte},
               {kAnyLanguage, script, modeByte},
               {lang, kAnyScript, kAnyMode},
               {kAnyLanguage, script, kAnyMode},
               {kAnyLanguage, kAnyScript, modeByte}};
  for (const auto& key : tries) {
    uint32_t value = 0;
    if (table.Select(node, key.language, key.script, key.mode, value)) return value;
  }
  return 0;
}

// A value chosen for a key, with its units when they are few.
struct SChoice {
  static constexpr uint32_t kMaxUnits = 6;
  uint64_t tables = 0;
  uint32_t node = 0;
  int32_t language = 0;
  int32_t mode = 0;
  uint32_t value = 0;
  // The value's units; count is kMaxUnits + 1 when there are more than fit.
  uint32_t count = 0;
  char16_t units[kMaxUnits] = {};
  // How many of them come before a zero unit, which ends what a character
  // appends.
  uint32_t shown = 0;
};

// The value for a key, remembered per thread with its units: text repeats
// its characters, and a choice costs the key's value count, up to five
// selection searches and the checked read of the value. Entries name the
// tables they were made over, so a reload never answers from old ones.
const SChoice& ChooseValue(const STables& tables, uint32_t node, int32_t language, int32_t mode) {
  thread_local SChoice choices[256];
  SChoice& choice = choices[(node * 31u + static_cast<uint32_t>(language)) & 255u];
  if (choice.tables != tables.id || choice.node != node || choice.language != language ||
      choice.mode != mode) {
    const CDoubleArrayConversionTable& table = *tables.binary;
    const uint32_t value =
        table.GetValueCount(node) > 1 ? SearchValue(table, node, language, mode) : 0;
    std::u16string units;
    table.AppendValue(node, value, units);
    choice = {tables.id, node, language, mode, value, SChoice::kMaxUnits + 1, {}, 0};
    if (units.size() <= SChoice::kMaxUnits) {
      choice.count = static_cast<uint32_t>(units.size());
      std::copy(units.begin(), units.end(), choice.units);
      choice.shown =
          static_cast<uint32_t>(std::find(units.begin(), units.end(), u'\0') - units.begin());
    }
  }
  return choice;
}

// What the binary table holds of a unit alone: whether it is a key, its
// node, and whether a longer key that could match where the unit is a
// character of its own begins with it (any in FENK text, where attribute
// codes in the text are passed over; in Unicode one going on with a unit
// that is no non-spacing mark). Remembered per thread and direction,
// keyed by the tables.
struct SUnitMatch {
  uint64_t tables = 0;
  char16_t unit = 0;
  bool key = false;
  bool continues = true;
  uint32_t node = 0;
  // The value last chosen for the key, and for which language and mode.
  const SChoice* choice = nullptr;
  SChoice chosen;
};
// Direct-mapped by a hash of the unit, so that the letters of one text
// (U+03C7 and U+1FC7, say) seldom share an entry.
struct UnitMatches {
  SUnitMatch entries[1024];
  SUnitMatch& operator[](char16_t unit) { return entries[((unit * 40503u) >> 6) & 1023u]; }
};

// The calling thread's entries of one direction (the source's kind of
// text), made on its first use.
template <class String>
UnitMatches& ThreadUnitMatches() {
  thread_local std::unique_ptr<UnitMatches> matches;
  if (matches == nullptr) matches = std::make_unique<UnitMatches>();
  return *matches;
}

bool IsNoNonSpacingMark(char16_t unit) { return !internal::IsNonSpacingMark(unit); }

// Fills the entry for the unit over these tables.
[[gnu::noinline]] SUnitMatch& MatchUnitAgain(const STables& tables, char16_t unit,
                                             SUnitMatch& match) {
  const char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  uint32_t node = 0;
  const bool key = tables.binary->Match(bytes, 2, node) == 2;
  std::atomic<uint8_t>& known = tables.continues[unit];
  uint8_t state = known.load(std::memory_order_relaxed);
  if (state == 0) {
    state =
        tables.binary->HasLongerKey(unit, tables.fromFENK ? nullptr : &IsNoNonSpacingMark) ? 2 : 1;
    known.store(state, std::memory_order_relaxed);
  }
  const bool continues = state == 2;
  match = {tables.id, unit, key, continues, key ? node : 0, nullptr, {}};
  return match;
}

// Inline, since it runs at every character: the entry is mostly there.
inline SUnitMatch& MatchUnit(const STables& tables, char16_t unit, UnitMatches& matches) {
  SUnitMatch& match = matches[unit];
  if (match.tables == tables.id && match.unit == unit) return match;
  return MatchUnitAgain(tables, unit, match);
}

// The units of a unit that is a character of its own when its conversion
// is known from the unit alone (see SUnitMatch) and is short; null when
// the whole look-up must run.
const SChoice* ChooseForLoneUnit(const STables& tables, char16_t unit, int32_t language,
                                 int32_t mode, UnitMatches& matches) {
  SUnitMatch& match = MatchUnit(tables, unit, matches);
  if (!match.key || match.continues) return nullptr;
  if (match.choice == nullptr || match.chosen.language != language || match.chosen.mode != mode) {
    match.chosen = ChooseValue(tables, match.node, language, mode);
    match.choice = &match.chosen;
  }
  const SChoice& choice = match.chosen;
  if (choice.count == 0 || choice.count > SChoice::kMaxUnits) return nullptr;
  return &choice;
}

// As ChooseForLoneUnit, for the one-unit character at the position.
template <class Source>
const SChoice* ChooseForUnit(const STables& tables, Source& source, char16_t unit,
                             uint32_t position, uint32_t length, int32_t language, int32_t mode,
                             UnitMatches& matches) {
  const SChoice* choice = ChooseForLoneUnit(tables, unit, language, mode, matches);
  if (choice == nullptr) return nullptr;
  // For a Unicode string source the caller has found the character one
  // unit long, which there means just this (both look at the next unit).
  if constexpr (!std::is_same_v<Source, CUnicodeStringDataSource>) {
    if (position + 1 < length && source.FindCharacterBoundary(position + 1, true) != position + 1) {
      return nullptr;
    }
  }
  return choice;
}

// Appends the chosen value of the longest key at the position; end is the
// position after the match, or the position itself when nothing matched or
// the value is empty.
template <class String>
bool BinaryLookup(const STables& tables, TICharacterDataSource<String>& source, uint32_t position,
                  int32_t language, int32_t mode, std::u16string& result, uint32_t& end) {
  const CDoubleArrayConversionTable& table = *tables.binary;
  end = position;
  uint32_t node = 0;
  uint32_t bytes = 0;
  const auto* units = source.GetUnits();
  if constexpr (std::endian::native == std::endian::little) {
    // The units in memory are already the key's bytes, low byte first.
    if (units != nullptr) {
      bytes = table.Match(reinterpret_cast<const char*>(units + position),
                          2 * (source.GetLength() - position), node);
    } else {
      bytes = table.Match(CData<String>(source, position), node);
    }
  } else {
    bytes = table.Match(CData<String>(source, position), node);
  }
  if (bytes < 2) return false;
  const SChoice& choice = ChooseValue(tables, node, language, mode);
  if (choice.count <= SChoice::kMaxUnits) {
    if (choice.count == 0) return false;
    result.append(choice.units, choice.count);
  } else if (table.AppendValue(node, choice.value, result) == 0) {
    return false;
  }
  end = position + bytes / 2;
  return true;
}

// Appends the chosen value of the key made of exactly these units; false
// when the table holds no such key or its value is empty.
bool LookupWhole(const STables& tables, const char16_t* units, std::size_t count, int32_t language,
                 int32_t mode, std::u16string& result) {
  std::string bytes;
  bytes.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<char>(units[i] & 0xFF));
    bytes.push_back(static_cast<char>(units[i] >> 8));
  }
  uint32_t node = 0;
  if (tables.binary->Match(bytes.data(), static_cast<uint32_t>(bytes.size()), node) !=
      bytes.size()) {
    return false;
  }
  const SChoice& choice = ChooseValue(tables, node, language, mode);
  if (choice.count <= SChoice::kMaxUnits) {
    result.append(choice.units, choice.count);
    return choice.count > 0;
  }
  return tables.binary->AppendValue(node, choice.value, result) > 0;
}

// A match is used only when it ends at the end of the text or at a
// character boundary.
template <class String>
bool EndsAtBoundary(TICharacterDataSource<String>& source, uint32_t end, uint32_t length) {
  return end >= length || source.FindCharacterBoundary(end, true) == end;
}

int32_t LookupLanguage(uint16_t language) {
  return language == kNoLanguageIndex ? -1 : static_cast<int32_t>(language);
}

bool IsArabicCode(IScriptsInfo* scripts, char16_t code) {
  return scripts->HasScript(code) && scripts->GetBaseScriptOfCode(code) == internal::kArabicScript;
}

template <class Output>
void AppendUpToZero(Output& output, std::u16string_view units) {
  const std::size_t zero = units.find(char16_t(0));
  output.append(units.data(), zero == std::u16string_view::npos ? units.size() : zero);
}

// Appends the value of the one-unit character at the position (the unit)
// when ChooseForUnit knows it; false, appending nothing, when the whole
// look-up must run.
template <class Source, class Output>
bool AppendForUnit(const STables& tables, UnitMatches& matches, Source& source, char16_t unit,
                   uint32_t position, uint32_t length, uint16_t language, int32_t mode,
                   Output& output) {
  const SChoice* choice = ChooseForUnit(tables, source, unit, position, length,
                                        LookupLanguage(language), mode, matches);
  if (choice == nullptr) return false;
  if (choice->shown == 1) {
    output.push_back(choice->units[0]);
  } else {
    output.append(choice->units, choice->shown);
  }
  return true;
}

// What a thread knows of whole characters of several units (a letter with
// its marks), which otherwise take the whole conversion of a character at
// every position: pointed Hebrew and polytonic Greek are mostly such
// characters, and a text repeats few of them. An entry holds a character's
// conversion only where nothing around the character can change it (see
// StandsAlone); for the others it says so, so that they are not asked
// again. Direct-mapped by a hash of the units; entries name the tables,
// language and mode they were made under. Per thread and direction.
struct SCharacterEntry {
  static constexpr uint32_t kMaxUnits = 8;
  uint64_t tables = 0;
  int32_t language = 0;
  int32_t mode = 0;
  uint32_t length = 0;
  char16_t units[kMaxUnits] = {};
  // Whether the conversion below is the character's wherever it stands.
  bool alone = false;
  uint32_t count = 0;
  char16_t converted[kMaxUnits] = {};
};

struct CharacterMemo {
  SCharacterEntry entries[1024];

  SCharacterEntry& Entry(const char16_t* units, uint32_t length) {
    uint32_t hash = length;
    for (uint32_t i = 0; i < length; ++i) hash = (hash ^ units[i]) * 0x9E3779B1u;
    return entries[(hash >> 16) & 1023u];
  }
};

template <class String>
CharacterMemo& ThreadCharacterMemo() {
  thread_local std::unique_ptr<CharacterMemo> memo;
  if (memo == nullptr) memo = std::make_unique<CharacterMemo>();
  return *memo;
}

bool Holds(const SCharacterEntry& entry, const STables& tables, int32_t language, int32_t mode,
           const char16_t* units, uint32_t length) {
  if (entry.tables != tables.id || entry.language != language || entry.mode != mode ||
      entry.length != length) {
    return false;
  }
  // A few units: compared here rather than through a call.
  for (uint32_t i = 0; i < length; ++i) {
    if (units[i] != entry.units[i]) return false;
  }
  return true;
}

// Whether the whole conversion of a character of these units gives the
// same wherever it stands. No key of the table may go on past the units
// (in Unicode, with a unit that can follow a whole character: one that is
// no non-spacing mark), so that no match reaches into the next character.
// FENK: no attribute codes (which a match passes over) and no Arabic
// letter, whose fallback and direction mark look at the characters around
// it. Unicode: no letter with Arabic contextual forms, which depend on its
// neighbours.
bool StandsAlone(const STables& tables, const char16_t* units, uint32_t length) {
  if (tables.fromFENK) {
    if (std::any_of(units, units + length, AllFenkAttributes)) return false;
    const char16_t last = units[length - 1];
    if (internal::IsInFirstRightToLeftMarkSet(last) || IsArabicCode(&internal::Scripts(), last)) {
      return false;
    }
    return !tables.binary->HasLongerKey(units, length, nullptr);
  }
  if (internal::HasContextualForms(units[0])) return false;
  return !tables.binary->HasLongerKey(units, length, &IsNoNonSpacingMark);
}

// The entry for the character of these units when the memo may hold it
// (two units or more, not too many); known tells whether it holds it.
inline SCharacterEntry* CharacterEntry(CharacterMemo& memo, const STables& tables, int32_t language,
                                       int32_t mode, const char16_t* units, uint32_t length,
                                       bool& known) {
  known = false;
  if (length < 2 || length > SCharacterEntry::kMaxUnits) return nullptr;
  SCharacterEntry& entry = memo.Entry(units, length);
  known = Holds(entry, tables, language, mode, units, length);
  return &entry;
}

// Fills the entry with the whole conversion of the character, which took
// consumed units and gave the converted ones.
void RememberCharacter(SCharacterEntry& entry, const STables& tables, int32_t language,
                       int32_t mode, const char16_t* units, uint32_t length, uint32_t consumed,
                       const char16_t* converted, std::size_t count) {
  entry = {tables.id, language, mode, length, {}, false, 0, {}};
  std::copy(units, units + length, entry.units);
  if (consumed == length && count <= SCharacterEntry::kMaxUnits &&
      StandsAlone(tables, units, length)) {
    entry.alone = true;
    entry.count = static_cast<uint32_t>(count);
    std::copy(converted, converted + count, entry.converted);
  }
}

// --- FENK to Unicode ----------------------------------------------------------------

// A character of Arabic script that the table does not know whole: the
// first offset from which the table matches up to a boundary gives the
// base, and the diacritic codes before it their Unicode marks.
bool ArabicFallback(const STables& table, TICharacterDataSource<CFENKString>& source,
                    uint32_t position, uint32_t length, uint32_t characterLength, int32_t language,
                    int32_t mode, std::u16string& result, uint32_t& consumed) {
  IScriptsInfo* scripts = &internal::Scripts();
  if (!IsArabicCode(scripts, source.GetAt(position + characterLength - 1))) return false;
  std::u16string marks;
  for (uint32_t g = 0; g < characterLength; ++g) {
    std::u16string base;
    uint32_t end = 0;
    if (BinaryLookup(table, source, position + g, language, mode, base, end) &&
        EndsAtBoundary(source, end, length)) {
      result = base + marks;
      consumed = end - position;
      return true;
    }
    const char16_t code = source.GetAt(position + g);
    if (scripts->HasScript(code) && scripts->IsDiacritic(code)) {
      marks += internal::GetDiacriticMarks(code);
    }
  }
  return false;
}

// A letter with marks that the tables do not hold whole (codes without
// attribute codes, the marks before their letter): the letter with as many
// of its first marks as the tables hold together, then each further mark
// on its own, composed as Unicode composes them (so that a letter the
// tables lack, such as i with caron, comes back as its one character, and
// marks in another order of classes come back in canonical order). A mark
// the tables do not know becomes the replacement character after the
// letter; the letter is never lost.
bool ConvertLetterAndMarks(const STables& tables, const std::u16string& codes, int32_t language,
                           int32_t mode, std::u16string& result) {
  if (codes.size() < 2) return false;
  const std::size_t marks = codes.size() - 1;
  for (std::size_t taken = marks + 1; taken-- > 0;) {
    std::u16string key = codes.substr(0, taken);
    key.push_back(codes.back());
    std::u16string letter;
    if (!LookupWhole(tables, key.data(), key.size(), language, mode, letter)) continue;
    std::size_t unknown = 0;
    for (std::size_t i = taken; i < marks; ++i) {
      if (!LookupWhole(tables, &codes[i], 1, language, mode, letter)) ++unknown;
    }
    // A value may end at a 0 unit; composition must not reach past it.
    const std::size_t zero = letter.find(char16_t(0));
    if (zero != std::u16string::npos) letter.resize(zero);
    result = sgutil::ComposeCanonically(letter);
    result.append(unknown, kReplacementCharacter);
    return true;
  }
  return false;
}

// The last code of the character that starts at a position.
char16_t LastCodeOfCharacter(TICharacterDataSource<CFENKString>& source, uint32_t start,
                             uint32_t length) {
  const uint32_t characterLength = std::max<uint32_t>(1, source.GetCharacterLength(start));
  return source.GetAt(std::min(start + characterLength, length) - 1);
}

bool NeedsRightToLeftMark(TICharacterDataSource<CFENKString>& source, uint32_t position,
                          uint32_t consumed, uint32_t length) {
  const uint32_t end = position + consumed;
  if (end >= length) return false;
  const char16_t last = source.GetAt(end - 1);
  if (!internal::IsInFirstRightToLeftMarkSet(last)) return false;
  if (!IsArabicCode(&internal::Scripts(), last)) return false;
  const uint32_t next = source.FindCharacterBoundary(end, true);
  if (next >= length) return false;
  return internal::IsInSecondRightToLeftMarkSet(LastCodeOfCharacter(source, next, length));
}

// A character of one code whose value is known from the code alone
// (AppendForUnit), with the mark that may follow it; false, appending
// nothing, when the whole look-up must run.
// Source is the interface, or a final source of FENK text, whose calls
// then bind directly.
template <class Source>
bool ConvertFENKUnitToUnicode(const STables& tables, UnitMatches& matches, Source& source,
                              char16_t unit, uint32_t position, uint32_t length, uint16_t language,
                              int32_t mode, std::u16string& output) {
  if (tables.extra != nullptr || AllFenkAttributes(unit) ||
      !AppendForUnit(tables, matches, source, unit, position, length, language, mode, output)) {
    return false;
  }
  // The mark's first condition, on this code, spares most codes the call.
  if (internal::IsInFirstRightToLeftMarkSet(unit) &&
      NeedsRightToLeftMark(source, position, 1, length)) {
    output.push_back(kRightToLeftMark);
  }
  return true;
}

// --- Unicode to FENK ----------------------------------------------------------------

bool IsPrivateAreaUnit(char16_t unit) {
  return std::any_of(
      std::begin(kPrivateRanges), std::end(kPrivateRanges),
      [unit](const SPrivateRange& range) { return unit >= range.first && unit <= range.last; });
}

bool PrivateAreaCode(char16_t unit, char16_t& code) {
  for (const SPrivateRange& range : kPrivateRanges) {
    if (unit >= range.first && unit <= range.last) {
      code = static_cast<char16_t>(FirstCodeOfScript(range.script) + (unit - range.first));
      return true;
    }
  }
  return false;
}

// A character of one unit, without extra table or private-area code, whose
// value is known from the unit alone; false, appending nothing, when the
// whole look-up must run.
template <class Source>
bool ConvertUnicodeUnitToFENK(const STables& tables, UnitMatches& matches, Source& source,
                              char16_t unit, uint32_t position, uint32_t length, uint16_t language,
                              int32_t mode, CFENKString& output) {
  return tables.extraBlock.empty() && source.GetCharacterLength(position) == 1 &&
         !(IsPrivateAreaConversionOn() && IsPrivateAreaUnit(unit)) &&
         AppendForUnit(tables, matches, source, unit, position, length, language, mode, output);
}

// A letter followed by marks that the tables do not hold together (a
// decomposed letter whose marks have no precomposed form with it, pointed
// Hebrew): the longest start of the character that the tables hold is the
// letter, and each further mark converts on its own. FENK keeps a letter's
// marks before its last code, in the order they come. A mark the tables
// do not know becomes the codes of the replacement character after the
// letter, where the tables hold it: never silently left out.
bool ConvertLetterAndMarks(const STables& tables, const std::u16string& units, int32_t language,
                           int32_t mode, CFENKString& output) {
  for (std::size_t letterLength = units.size() - 1; letterLength > 0; --letterLength) {
    std::u16string letter;
    if (!LookupWhole(tables, units.data(), letterLength, language, mode, letter)) continue;
    const std::size_t zero = letter.find(char16_t(0));
    if (zero != std::u16string::npos) letter.resize(zero);
    if (letter.empty()) continue;
    std::u16string marks;
    std::size_t unknown = 0;
    for (std::size_t i = letterLength; i < units.size(); ++i) {
      if (!LookupWhole(tables, &units[i], 1, language, mode, marks)) ++unknown;
    }
    letter.insert(letter.size() - 1, marks);
    AppendUpToZero(output, letter);
    if (unknown > 0) {
      std::u16string replacement;
      const char16_t unit = kReplacementCharacter;
      if (LookupWhole(tables, &unit, 1, language, mode, replacement)) {
        for (std::size_t i = 0; i < unknown; ++i) AppendUpToZero(output, replacement);
      }
    }
    return true;
  }
  return false;
}

// A character that the tables hold neither whole nor as a letter with
// marks in the form it comes in: its canonical decomposition (a letter of
// the extended Latin blocks that has no entry of its own, such as i with
// caron, is its letter and its marks), whole when the tables hold that
// form, else as a letter with marks.
bool ConvertDecomposed(const STables& tables, const std::u16string& units, int32_t language,
                       int32_t mode, CFENKString& output) {
  const std::u16string decomposed = sgutil::DecomposeCanonically(units);
  if (decomposed != units) {
    std::u16string whole;
    if (LookupWhole(tables, decomposed.data(), decomposed.size(), language, mode, whole)) {
      const std::size_t before = output.size();
      AppendUpToZero(output, whole);
      if (output.size() > before) return true;
    }
  }
  if (decomposed.size() < 2) return false;
  if (ConvertLetterAndMarks(tables, decomposed, language, mode, output)) return true;
  // A letter with marks whose letter the tables cannot write is not lost
  // without a trace: it becomes the replacement character, where the
  // tables hold one.
  std::u16string replacement;
  const char16_t unit = kReplacementCharacter;
  if (!LookupWhole(tables, &unit, 1, language, mode, replacement)) return false;
  const std::size_t before = output.size();
  AppendUpToZero(output, replacement);
  return output.size() > before;
}

// Contextual forms of an Arabic letter that the tables do not know.
void ArabicShaping(TICharacterDataSource<std::u16string>& source, uint32_t position,
                   uint32_t length, uint32_t characterLength, CFENKString& result,
                   uint32_t& consumed) {
  const char16_t letter = source.GetAt(position);
  if (!internal::HasContextualForms(letter)) return;
  char16_t previous = 0;
  if (position > 0) previous = source.GetAt(source.FindCharacterBoundary(position - 1, false));
  char16_t next = 0;
  uint32_t nextLength = 0;
  const uint32_t nextStart = source.FindCharacterBoundary(position + characterLength, true);
  if (nextStart < length) {
    next = source.GetAt(nextStart);
    nextLength = std::min(source.GetCharacterLength(nextStart), length - nextStart);
  }
  if (characterLength >= 2) {
    std::u16string marks(characterLength - 1, u'\0');
    source.Read(marks.data(), position + 1, characterLength - 1);
    if (const char16_t code = internal::GetMarkSequenceCode(marks)) result.push_back(code);
  }
  const bool previousJoins = previous != 0 && internal::JoinsFollowingLetter(previous);
  if (letter == 0x0644 && (next == 0x0623 || next == 0x0627 || next == 0x0671)) {
    result.push_back(previousJoins ? 0xBCB7 : 0xBCB5);
    if (next == 0x0623) result.push_back(0xBB33);
    if (next == 0x0671) result.push_back(0xBB3F);
    result.push_back(previousJoins ? 0xBCB6 : 0xBCB4);
    consumed = characterLength + nextLength;
    return;
  }
  const bool nextIsLetter = next != 0 && internal::HasContextualForms(next);
  int form = internal::kIsolatedForm;
  if (previousJoins && nextIsLetter) {
    form = internal::kMedialForm;
  } else if (previousJoins) {
    form = internal::kFinalForm;
  } else if (nextIsLetter) {
    form = internal::kInitialForm;
  }
  result.append(internal::GetArabicForm(letter, form));
  consumed = characterLength;
}

}  // namespace

namespace {

// The whole conversion of a FENK character that is not one code known from
// the code alone (ConvertFENKCharacterToUnicode).
void ConvertFENKCharacterInFull(const STables& tables, TICharacterDataSource<CFENKString>& source,
                                uint32_t position, uint32_t length, uint32_t characterLength,
                                uint16_t language, int32_t mode, std::u16string& output,
                                uint32_t& consumed) {
  std::u16string result;
  bool found = false;
  if (tables.extra != nullptr) {
    std::u16string codes;
    for (uint32_t i = 0; i < characterLength; ++i) {
      const char16_t code = source.GetAt(position + i);
      if (!AllFenkAttributes(code)) codes.push_back(code);
    }
    if (const std::u16string* extra = tables.extra->Lookup(codes.data(), codes.size())) {
      result = *extra;
      consumed = characterLength;
      found = true;
    }
  }
  const int32_t lookupLanguage = LookupLanguage(language);
  if (!found) {
    // The common case appends straight to the output, and takes it back
    // when the match is not used.
    const std::size_t before = output.size();
    uint32_t end = 0;
    if (BinaryLookup(tables, source, position, lookupLanguage, mode, output, end) &&
        EndsAtBoundary(source, end, length)) {
      consumed = end - position;
      const std::size_t zero = output.find(char16_t(0), before);
      if (zero != std::u16string::npos) output.resize(zero);
      if (NeedsRightToLeftMark(source, position, consumed, length)) {
        output.push_back(kRightToLeftMark);
      }
      return;
    }
    output.resize(before);
  }
  if (!found && !ArabicFallback(tables, source, position, length, characterLength, lookupLanguage,
                                mode, result, consumed)) {
    std::u16string codes;
    for (uint32_t i = 0; i < characterLength; ++i) {
      const char16_t code = source.GetAt(position + i);
      if (!AllFenkAttributes(code)) codes.push_back(code);
    }
    if (!ConvertLetterAndMarks(tables, codes, lookupLanguage, mode, result)) {
      consumed = 0;
      return;
    }
    consumed = characterLength;
  }
  AppendUpToZero(output, result);
  if (consumed > 0 && NeedsRightToLeftMark(source, position, consumed, length)) {
    output.push_back(kRightToLeftMark);
  }
}

// As the per-character conversions, for a character of several units: from
// the thread's memo where it holds the character, else in full (remembered
// for the next time).
template <class String, class Output, class Full>
void ConvertWholeCharacter(const STables& tables, TICharacterDataSource<String>& source,
                           uint32_t position, uint32_t characterLength, uint16_t language,
                           int32_t mode, Output& output, uint32_t& consumed, Full&& full) {
  char16_t units[SCharacterEntry::kMaxUnits];
  SCharacterEntry* entry = nullptr;
  const int32_t lookupLanguage = LookupLanguage(language);
  if (characterLength <= SCharacterEntry::kMaxUnits &&
      source.Read(units, position, characterLength)) {
    bool known = false;
    entry = CharacterEntry(ThreadCharacterMemo<String>(), tables, lookupLanguage, mode, units,
                           characterLength, known);
    if (known) {
      if (entry->alone) {
        output.append(entry->converted, entry->count);
        consumed = characterLength;
        return;
      }
      entry = nullptr;
    }
  }
  const std::size_t before = output.size();
  full();
  if (entry != nullptr) {
    RememberCharacter(*entry, tables, lookupLanguage, mode, units, characterLength, consumed,
                      output.data() + before, output.size() - before);
  }
}

}  // namespace

void ConvertFENKCharacterToUnicode(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                   uint32_t length, uint16_t language, int32_t mode,
                                   std::u16string& output, uint32_t& consumed) {
  consumed = 0;
  if (position >= length) return;
  const STables& tables = FENKToUnicodeTables();
  // Most characters are one code whose key no longer key extends: their
  // value is known without the whole look-up.
  if (ConvertFENKUnitToUnicode(tables, ThreadUnitMatches<CFENKString>(), source,
                               static_cast<char16_t>(source.GetAt(position)), position, length,
                               language, mode, output)) {
    consumed = 1;
    return;
  }
  const uint32_t characterLength =
      std::clamp<uint32_t>(source.GetCharacterLength(position), 1, length - position);
  ConvertWholeCharacter(
      tables, source, position, characterLength, language, mode, output, consumed, [&] {
        ConvertFENKCharacterInFull(tables, source, position, length, characterLength, language,
                                   mode, output, consumed);
      });
}

namespace {

// The whole conversion of a Unicode character that is not one unit known
// from the unit alone (ConvertUnicodeCharacterToFENK).
void ConvertUnicodeCharacterInFull(const STables& tables,
                                   TICharacterDataSource<std::u16string>& source, uint32_t position,
                                   uint32_t length, uint32_t characterLength, uint16_t language,
                                   int32_t mode, CFENKString& output, uint32_t& consumed) {
  std::u16string units(characterLength, u'\0');
  source.Read(units.data(), position, characterLength);

  if (const CCodeSequenceTable* extra = UnicodeToFENKExtra(tables, language)) {
    if (const std::u16string* found = extra->Lookup(units.data(), units.size())) {
      consumed = characterLength;
      AppendUpToZero(output, *found);
      return;
    }
  }
  char16_t privateCode = 0;
  if (IsPrivateAreaConversionOn() && PrivateAreaCode(units.back(), privateCode)) {
    consumed = characterLength;
    output.push_back(privateCode);
    return;
  }
  std::u16string result;
  uint32_t end = 0;
  if (BinaryLookup(tables, source, position, LookupLanguage(language), mode, result, end) &&
      EndsAtBoundary(source, end, length)) {
    consumed = end - position;
    AppendUpToZero(output, result);
    return;
  }
  if (!internal::HasContextualForms(units.front()) &&
      ConvertDecomposed(tables, units, LookupLanguage(language), mode, output)) {
    consumed = characterLength;
    return;
  }
  CFENKString shaped;
  ArabicShaping(source, position, length, characterLength, shaped, consumed);
  output.append(shaped);
}

}  // namespace

void ConvertUnicodeCharacterToFENK(TICharacterDataSource<std::u16string>& source, uint32_t position,
                                   uint32_t length, uint16_t language, int32_t mode,
                                   CFENKString& output, uint32_t& consumed) {
  consumed = 0;
  if (position >= length) return;
  const STables& tables = UnicodeToFENKTables();
  if (ConvertUnicodeUnitToFENK(tables, ThreadUnitMatches<std::u16string>(), source,
                               static_cast<char16_t>(source.GetAt(position)), position, length,
                               language, mode, output)) {
    consumed = 1;
    return;
  }
  const uint32_t characterLength =
      std::clamp<uint32_t>(source.GetCharacterLength(position), 1, length - position);
  ConvertWholeCharacter(
      tables, source, position, characterLength, language, mode, output, consumed, [&] {
        ConvertUnicodeCharacterInFull(tables, source, position, length, characterLength, language,
                                      mode, output, consumed);
      });
}

void AppendUnconvertibleUnicodeToFENK(TICharacterDataSource<std::u16string>& source,
                                      uint32_t position, uint16_t language, int32_t mode,
                                      CFENKString& output) {
  if (position >= source.GetLength()) return;
  const auto unit = static_cast<char16_t>(source.GetAt(position));
  // The two halves of a character beyond the basic plane are one character.
  if (unit >= 0xDC00 && unit <= 0xDFFF && position > 0) {
    const auto before = static_cast<char16_t>(source.GetAt(position - 1));
    if (before >= 0xD800 && before <= 0xDBFF) return;
  }
  const int category = sgutil::GetUnicodeGeneralCategory(unit);
  if (category == sgutil::kCategoryCc || category == sgutil::kCategoryCf) return;
  std::u16string replacement;
  const char16_t replaced = kReplacementCharacter;
  if (LookupWhole(UnicodeToFENKTables(), &replaced, 1, LookupLanguage(language), mode,
                  replacement)) {
    AppendUpToZero(output, replacement);
  }
}

namespace {

// The words of a run's memo (internal::CUnitMemo) for a unit: what the
// tables and the unit alone say, under the run's tables, language and mode.
// kLoneWord: a character of just this unit converts to the units in the low
// 48 bits, as many as the count says (one to three, the first lowest), as
// ConvertFENKUnitToUnicode or ConvertUnicodeUnitToFENK would convert it;
// only the unit after it is left to check. kMarkWord: a non-spacing mark,
// which belongs to the character before it.
constexpr uint32_t kMaxWordUnits = 3;
constexpr int kWordCountShift = 48;
constexpr uint64_t kKnownWord = uint64_t{1} << 50;
constexpr uint64_t kLoneWord = uint64_t{1} << 51;
constexpr uint64_t kMarkWord = uint64_t{1} << 52;

uint32_t WordUnitCount(uint64_t word) { return (word >> kWordCountShift) & 3; }

uint64_t LoneWord(const SChoice* choice) {
  if (choice == nullptr || choice->shown == 0 || choice->shown > kMaxWordUnits) return 0;
  uint64_t word = kLoneWord | uint64_t{choice->shown} << kWordCountShift;
  for (uint32_t i = 0; i < choice->shown; ++i) word |= uint64_t{choice->units[i]} << (16 * i);
  return word;
}

uint64_t FENKCodeWord(const STables& tables, UnitMatches& matches, char16_t code, int32_t language,
                      int32_t mode) {
  if (tables.extra != nullptr || AllFenkAttributes(code) ||
      internal::IsInFirstRightToLeftMarkSet(code)) {
    return kKnownWord;
  }
  return kKnownWord | LoneWord(ChooseForLoneUnit(tables, code, language, mode, matches));
}

uint64_t UnicodeUnitWord(const STables& tables, UnitMatches& matches, char16_t unit,
                         int32_t language, int32_t mode) {
  uint64_t word = kKnownWord;
  if (internal::IsNonSpacingMark(unit)) word |= kMarkWord;
  if (!tables.extraBlock.empty() || (IsPrivateAreaConversionOn() && IsPrivateAreaUnit(unit))) {
    return word;
  }
  return word | LoneWord(ChooseForLoneUnit(tables, unit, language, mode, matches));
}

// Whether the unit at the position, which is not the text's last, is a
// character of its own: in FENK text it ends a character (known once per
// run, since the source's scripts answer it), in Unicode no non-spacing
// mark follows it (next is then the word of the unit after it).
template <class Word>
bool EndsAtNextUnit(CFENKStringDataSource& source, internal::CUnitMemo& memo, Word&&, char16_t code,
                    uint32_t, uint64_t&) {
  bool ends = false;
  if (!memo.GetRunBit(code, ends)) {
    ends = source.EndsCharacter(code);
    memo.SetRunBit(code, ends);
  }
  return ends;
}

template <class Word>
bool EndsAtNextUnit(CUnicodeStringDataSource& source, internal::CUnitMemo&, Word&& word, char16_t,
                    uint32_t position, uint64_t& next) {
  next = word(source.GetAt(position + 1));
  return (next & kMarkWord) == 0;
}

// The length of the character at the position, as the source's
// GetCharacterLength gives it, from what the run knows of its units: FENK
// text ends a character at the first code that ends one (the run bits),
// Unicode text after the non-spacing marks that follow the unit (the
// words). Asks the source where the character is longer than the units
// looked at.
template <class Word>
uint32_t CharacterLengthAt(CFENKStringDataSource& source, internal::CUnitMemo& memo, Word&&,
                           const char16_t* units, uint32_t position, uint32_t length) {
  if (units == nullptr || position + 1 >= length) return source.GetCharacterLength(position);
  const uint32_t last = std::min(length, position + SCharacterEntry::kMaxUnits);
  for (uint32_t i = position; i < last; ++i) {
    bool ends = false;
    if (!memo.GetRunBit(units[i], ends)) {
      ends = source.EndsCharacter(units[i]);
      memo.SetRunBit(units[i], ends);
    }
    if (ends) return i + 1 - position;
  }
  return source.GetCharacterLength(position);
}

template <class Word>
uint32_t CharacterLengthAt(CUnicodeStringDataSource& source, internal::CUnitMemo&, Word&& word,
                           const char16_t* units, uint32_t position, uint32_t length) {
  if (units == nullptr) return source.GetCharacterLength(position);
  uint32_t end = position + 1;
  while (end < length && (word(units[end]) & kMarkWord) != 0) ++end;
  return end - position;
}

// The calling thread's memos of one direction.
template <class String>
internal::CUnitMemos& ThreadUnitMemos() {
  thread_local std::unique_ptr<internal::CUnitMemos> memos;
  if (memos == nullptr) memos = std::make_unique<internal::CUnitMemos>();
  return *memos;
}

// The loop of the run functions: what a step with no transforms does at
// each character. A character of one unit whose memo word tells its
// conversion is converted from the word; the other one-unit characters
// found in place (ConvertUnit); every other through the whole conversion
// of a character (Convert). The source's language is asked once, since it
// is fixed.
template <class String, auto TablesOf, auto ConvertUnit, auto Convert, auto UnitWord, class Source,
          class Output>
uint32_t ConvertRun(Source& source, uint32_t position, uint32_t stop, int32_t mode,
                    Output& output) {
  const uint32_t length = source.GetLength();
  stop = std::min(stop, length);
  // A source that tracks the language changes it as it is asked, once per
  // character: such text goes step by step.
  if (position >= stop || source.IsLanguageTracking()) return position;
  const uint16_t language = source.GetLanguage(position);
  const int32_t lookupLanguage = LookupLanguage(language);
  const auto* units = source.GetUnits();
  // The tables stay held by this thread until its next look-up of them,
  // which the whole conversion of a character makes: they are looked up
  // again after it, since a reload may have replaced them.
  const STables* tables = &TablesOf();
  UnitMatches& matches = ThreadUnitMatches<String>();
  internal::CUnitMemos& memos = ThreadUnitMemos<String>();
  internal::CUnitMemo* memo = &memos.For({tables->id, lookupLanguage, mode});
  CharacterMemo& characterMemo = ThreadCharacterMemo<String>();
  memo->StartRun();
  uint32_t run = memo->GetRun();
  const auto word = [&](char16_t unit) {
    uint64_t& known = memo->Word(unit);
    if (known == 0) known = UnitWord(*tables, matches, unit, lookupLanguage, mode);
    return known;
  };
  // Units converted from their words gather here and reach the output in
  // blocks.
  char16_t pending[256];
  uint32_t pendingCount = 0;
  // The word of the unit at the position when the last one looked it up.
  uint64_t next = 0;
  while (position < stop) {
    const auto unit =
        static_cast<char16_t>(units != nullptr ? units[position] : source.GetAt(position));
    const uint64_t known = next != 0 ? next : word(unit);
    next = 0;
    if ((known & kLoneWord) != 0 &&
        (position + 1 >= length || EndsAtNextUnit(source, *memo, word, unit, position, next))) {
      const uint32_t count = WordUnitCount(known);
      for (uint32_t i = 0; i < count; ++i) {
        pending[pendingCount + i] = static_cast<char16_t>(known >> (16 * i));
      }
      pendingCount += count;
      if (pendingCount > std::size(pending) - kMaxWordUnits) {
        output.append(pending, pendingCount);
        pendingCount = 0;
      }
      ++position;
      continue;
    }
    next = 0;
    // A character of several units that the memo knows joins the units
    // gathered.
    const uint32_t characterLength = std::clamp<uint32_t>(
        CharacterLengthAt(source, *memo, word, units, position, length), 1, length - position);
    if (characterLength >= 2 && characterLength <= SCharacterEntry::kMaxUnits) {
      char16_t read[SCharacterEntry::kMaxUnits];
      const char16_t* characterUnits = units != nullptr ? units + position : read;
      if (units == nullptr) {
        for (uint32_t i = 0; i < characterLength; ++i) {
          read[i] = static_cast<char16_t>(source.GetAt(position + i));
        }
      }
      bool known = false;
      const SCharacterEntry* entry = CharacterEntry(characterMemo, *tables, lookupLanguage, mode,
                                                    characterUnits, characterLength, known);
      if (known && entry->alone) {
        if (pendingCount + entry->count > std::size(pending)) {
          output.append(pending, pendingCount);
          pendingCount = 0;
        }
        for (uint32_t i = 0; i < entry->count; ++i) pending[pendingCount + i] = entry->converted[i];
        pendingCount += entry->count;
        // Room for the next unit's word, as above.
        if (pendingCount > std::size(pending) - kMaxWordUnits) {
          output.append(pending, pendingCount);
          pendingCount = 0;
        }
        position += characterLength;
        continue;
      }
    }
    output.append(pending, pendingCount);
    pendingCount = 0;
    // A character of several units is never one that ConvertUnit knows.
    if (characterLength == 1 &&
        ConvertUnit(*tables, matches, source, unit, position, length, language, mode, output)) {
      ++position;
      continue;
    }
    // The whole conversion remembers the character for the next time.
    uint32_t consumed = 0;
    Convert(source, position, length, language, mode, output, consumed);
    tables = &TablesOf();
    // A reload of the tables, or a conversion run while converting the
    // character, may have taken the memo over.
    if (!memo->Serves({tables->id, lookupLanguage, mode}) || memo->GetRun() != run) {
      memo = &memos.For({tables->id, lookupLanguage, mode});
      memo->StartRun();
      run = memo->GetRun();
    }
    // A character that nothing converts is handled as a step handles it.
    if (consumed == 0) {
      if constexpr (std::is_same_v<String, std::u16string>) {
        AppendUnconvertibleUnicodeToFENK(source, position, language, mode, output);
      }
      consumed = std::max<uint32_t>(1, source.GetCharacterLength(position));
    }
    position = std::min(position + consumed, length);
  }
  output.append(pending, pendingCount);
  return position;
}

}  // namespace

uint32_t ConvertFENKRunToUnicode(CFENKStringDataSource& source, uint32_t position, uint32_t stop,
                                 int32_t mode, std::u16string& output) {
  return ConvertRun<CFENKString, &FENKToUnicodeTables,
                    &ConvertFENKUnitToUnicode<CFENKStringDataSource>,
                    &ConvertFENKCharacterToUnicode, &FENKCodeWord>(source, position, stop, mode,
                                                                   output);
}

uint32_t ConvertUnicodeRunToFENK(CUnicodeStringDataSource& source, uint32_t position, uint32_t stop,
                                 int32_t mode, CFENKString& output) {
  return ConvertRun<std::u16string, &UnicodeToFENKTables,
                    &ConvertUnicodeUnitToFENK<CUnicodeStringDataSource>,
                    &ConvertUnicodeCharacterToFENK, &UnicodeUnitWord>(source, position, stop, mode,
                                                                      output);
}

void ConvertFENKBufferToUnicode(const char16_t* codes, uint32_t count, uint16_t language,
                                int32_t mode, std::u16string& output) {
  CFENKStringDataSource source(codes, count, language, false);
  for (uint32_t position = 0; position < count;) {
    uint32_t consumed = 0;
    ConvertFENKCharacterToUnicode(source, position, count, source.GetLanguage(position), mode,
                                  output, consumed);
    if (consumed == 0) consumed = std::max<uint32_t>(1, source.GetCharacterLength(position));
    position += consumed;
  }
}

void ConvertUnicodeBufferToFENK(const char16_t* units, uint32_t count, uint16_t language,
                                int32_t mode, CFENKString& output) {
  CUnicodeStringCharacterDataSource source(units, count, language, true);
  for (uint32_t position = 0; position < count;) {
    uint32_t consumed = 0;
    ConvertUnicodeCharacterToFENK(source, position, count, language, mode, output, consumed);
    if (consumed == 0) {
      AppendUnconvertibleUnicodeToFENK(source, position, language, mode, output);
      consumed = std::max<uint32_t>(1, source.GetCharacterLength(position));
    }
    position += consumed;
  }
}

bool GetPrivateAreaUnicode(char16_t code, char16_t& unit) {
  const int script = internal::Scripts().GetScriptOfCode(code);
  for (const SPrivateRange& range : kPrivateRanges) {
    if (range.script != script) continue;
    const int offset = code - FirstCodeOfScript(script);
    if (offset < 0 || offset > range.last - range.first) return false;
    unit = static_cast<char16_t>(range.first + offset);
    return true;
  }
  return false;
}

void InvalidateFENKToUnicodeTables() { FENKToUnicodeSet().Invalidate(); }
void InvalidateUnicodeToFENKTables() { UnicodeToFENKSet().Invalidate(); }

}  // namespace fenk
