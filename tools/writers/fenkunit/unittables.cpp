/*
 * Builds code page conversion and substitution tables in memory, in the pointer-based layouts that
 * fenk declares, and hands them out by key and name. Each mapping goes into the SSlot of its code
 * page, which owns the rows; the per-slot arrays of CUnitTables point into those rows, and
 * GetTable returns those arrays. Text that records point to is kept in m_units and m_bytes for the
 * life of the object. Fill an object first and pass it to ServeUnitTables afterwards, since it is
 * shared as const from then on. ServedUnitTables returns the one served last.
 */
#include "fenkunit/unittables.h"

#include <mutex>
#include <stdexcept>

#include "fenkbase/strings/namedconstants.h"
#include "fenkunit/systemfiles.h"

namespace fenkunit {

namespace {

// The slot of a code page, spelt out here rather than taken from the code
// under test.
int SlotOf(uint32_t codePage) {
  static const std::map<uint32_t, int> kSlots = {
      {874, 0},  {932, 1},  {936, 2},   {950, 3},   {949, 4},   {1361, 5},  {1258, 7},
      {1250, 8}, {1251, 9}, {1253, 10}, {1254, 11}, {1255, 12}, {1256, 13}, {1257, 14}};
  // The ISO 8859 pages follow the others in order: 28591 takes slot 15 and 28599 slot 23.
  if (codePage >= 28591 && codePage <= 28599) return static_cast<int>(codePage - 28591 + 15);
  const auto found = kSlots.find(codePage);
  // Slot 6 takes each code page without an entry of its own, 1252 among them. Two such pages share
  // one set of tables, and what is added for one shows for the other.
  return found == kSlots.end() ? 6 : found->second;
}

std::mutex& ServedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::shared_ptr<const CUnitTables>>& Served() {
  // Allocated once and never deleted, so served tables outlast the destruction of static objects
  // at exit. Nothing removes an element either, which is what keeps the raw pointers from
  // ServedUnitTables valid.
  static auto* served = new std::vector<std::shared_ptr<const CUnitTables>>();
  return *served;
}

// Low byte first, whatever the host's byte order: 0x0102 becomes 02 01.
void UnitTablesPutU16(std::string& block, uint16_t value) {
  block += static_cast<char>(value & 0xFF);
  block += static_cast<char>(value >> 8);
}

// A counted string: count, units, one 0 unit.
void PutCounted(std::string& block, const std::string& bytes) {
  // The count leaves out the closing zero: the bytes 81 40 are written as 02 00 81 40 00.
  UnitTablesPutU16(block, static_cast<uint16_t>(bytes.size()));
  block += bytes;
  block += '\0';
}
// Counts units, not bytes, and closes with a two-byte zero: the single unit 0x0041 gives 01 00 41
// 00 00 00.
void PutCounted(std::string& block, const std::u16string& units) {
  UnitTablesPutU16(block, static_cast<uint16_t>(units.size()));
  for (const char16_t unit : units) UnitTablesPutU16(block, unit);
  UnitTablesPutU16(block, 0);
}

// An extra-table block of the groups: direction 1 from FENK, 2 to FENK.
template <class Key, class Candidate, class Header>
std::string ExtraBlock(uint16_t direction, const std::vector<std::pair<char16_t, char16_t>>& ranges,
                       const std::vector<std::pair<Key, Candidate>>& groups) {
  std::string block;
  UnitTablesPutU16(block, 0);
  UnitTablesPutU16(block, direction);
  UnitTablesPutU16(block, 0);
  // Two empty counted strings. Header sets their width, 3 bytes each for std::string and 4 for
  // std::u16string, and the callers pass the same type as for the candidate. It cannot be deduced
  // from the arguments, so they must name it.
  PutCounted(block, Header());
  PutCounted(block, Header());
  UnitTablesPutU16(block, static_cast<uint16_t>(ranges.size()));
  for (const auto& [first, last] : ranges) {
    UnitTablesPutU16(block, first);
    UnitTablesPutU16(block, last);
  }
  UnitTablesPutU16(block, static_cast<uint16_t>(groups.size()));
  for (const auto& [key, candidate] : groups) {
    PutCounted(block, key);
    // Each group carries exactly one candidate. Groups with equal keys are not merged but written
    // one after the other, in the order they were added.
    UnitTablesPutU16(block, 1);
    PutCounted(block, candidate);
  }
  return block;
}

// The tables keep the block's bytes; the pointer only lends them.
fenk::ExtraConversionTable Lend(const std::string& block) {
  // The empty deleter leaves ownership with the caller, so the block must outlive the table. That
  // is why callers store it in m_bytes before lending it.
  return fenk::ExtraConversionTable(reinterpret_cast<uint8_t*>(const_cast<char*>(block.data())),
                                    [](void*) {});
}

}  // namespace

// Owns the rows of one slot. The tables hold raw pointers into these members, which works because
// map nodes and fixed arrays stay where they are as more is added; the two vectors of records can
// move and need their pointers set again after each insertion.
struct CUnitTables::SSlot {
  // Code page to FENK: rows by lead byte.
  std::array<fenk::CodePageToFENKRow, 256> rows{};
  std::array<fenk::CodePageToFENKUsageRow, 256> usageRows{};
  // Keyed by lead byte, with row 0 for single-byte characters. A new row starts with null
  // pointers, and its usages with 0, so bytes without a mapping can be told apart.
  std::map<int, std::array<const char16_t*, 256>> entries;
  std::map<int, std::array<uint8_t, 256>> usages;
  // FENK to code page: rows by script.
  std::array<const fenk::SFENKToCodePageRow*, fenk::kCodePageScriptRowCount> scriptRows{};
  std::array<const fenk::SFENKToCodePageUsageRow*, fenk::kCodePageScriptRowCount> scriptUsageRows{};
  std::map<int, fenk::SFENKToCodePageRow> scriptRowData;
  std::map<int, fenk::SFENKToCodePageUsageRow> scriptUsageRowData;
  std::map<int, std::vector<const char*>> scriptEntries;
  std::map<int, std::vector<uint8_t>> scriptUsages;
  // Starts with an all-null record that closes the list. New records go in before it, so it must
  // stay last.
  std::vector<fenk::SFENKToCodePageMultiCharRecord> multi{{nullptr, nullptr, 0}};
  std::vector<fenk::SCodePageSubstituteCharRecord> substitutes{{nullptr, nullptr}};
  // The extra tables' content: (key, candidate) groups and empty ranges.
  std::vector<std::pair<std::string, std::u16string>> toFENKExtra;
  std::vector<std::pair<std::u16string, std::string>> fromFENKExtra;
  std::vector<std::pair<char16_t, char16_t>> fromFENKRanges;
};

// Puts the closing record in place; AddUnicodeSubstitute inserts before the last element and
// relies on there being one.
CUnitTables::CUnitTables() { m_unicodeSubstitutes.push_back({nullptr, nullptr, 0}); }
// Defined here, where SSlot is complete, because destroying a unique_ptr to it needs the full
// type.
CUnitTables::~CUnitTables() = default;

// The pointer holds only as long as m_units leaves its elements in place while it grows: a short
// string keeps its characters inside the string object, so moving it would leave the tables
// pointing at nothing. The same goes for m_bytes.
const char16_t* CUnitTables::Keep(const std::u16string& units) {
  return m_units.emplace_back(units).c_str();
}

const char* CUnitTables::Keep(const std::string& bytes) {
  return m_bytes.emplace_back(bytes).c_str();
}

CUnitTables::SSlot& CUnitTables::Slot(uint32_t codePage) {
  std::unique_ptr<SSlot>& slot = m_slots[SlotOf(codePage)];
  if (!slot) slot = std::make_unique<SSlot>();
  return *slot;
}

void CUnitTables::SetCodePageFlags(uint32_t codePage, uint16_t flags) {
  // Word 0 of the header is not a slot's, hence the 1: code page 932 in slot 1 has its flags in
  // word 2.
  m_header[1 + SlotOf(codePage)] = flags;
}

void CUnitTables::AddCodePageMapping(const SCodePageMapping& mapping) {
  using EDirection = SCodePageMapping::EDirection;
  if (mapping.bytes.empty() || mapping.bytes.size() > 2 || mapping.codes.empty()) {
    throw std::invalid_argument("a mapping takes 1 or 2 bytes and at least one code");
  }
  const int slotNumber = SlotOf(mapping.codePage);
  SSlot& slot = Slot(mapping.codePage);
  // A direction other than kFromFENK and kToFENK runs through both halves of this method and maps
  // both ways.
  if (mapping.direction != EDirection::kFromFENK) {
    const auto first = static_cast<uint8_t>(mapping.bytes[0]);
    // The bytes 81 40 go to row 0x81, index 0x40; the single byte 41 goes to row 0, index 0x41.
    const int row = mapping.bytes.size() == 1 ? 0 : first;
    const uint8_t index =
        mapping.bytes.size() == 1 ? first : static_cast<uint8_t>(mapping.bytes[1]);
    auto& entries = slot.entries.try_emplace(row).first->second;
    auto& usages = slot.usages.try_emplace(row).first->second;
    // Mapping the same bytes again replaces the pointer, so the last mapping wins.
    entries[index] = Keep(mapping.codes);
    usages[index] = mapping.usage;
    slot.rows[row] = entries.data();
    slot.usageRows[row] = usages.data();
    m_toFENK[slotNumber] = slot.rows.data();
    m_toFENKUsage[slotNumber] = slot.usageRows.data();
  }
  if (mapping.direction == EDirection::kToFENK) return;
  // A sequence of codes has no place in the per-script rows, which are indexed by one code. It
  // goes to the record list instead, and its codes are not checked against the scripts.
  if (mapping.codes.size() > 1) {
    slot.multi.insert(slot.multi.end() - 1,
                      {Keep(mapping.codes), Keep(mapping.bytes), mapping.usage});
    // The insertion may have moved the records, so the pointer is taken afresh each time.
    m_multi[slotNumber] = slot.multi.data();
    return;
  }
  const char16_t code = mapping.codes[0];
  // Finds the script whose range holds the code. The ranges leave gaps, such as 0x6C80 to 0x6E7F,
  // and a code in one of them reaches the throw after the loop.
  for (const SScriptEntry& script : StandardScripts()) {
    if (code < script.firstCode || code > script.lastCode) continue;
    const int number = script.number;
    const auto count = static_cast<uint16_t>(script.lastCode - script.firstCode + 1);
    // The row is sized to the whole script when its first code arrives and never resized, so the
    // pointers stored below stay good. Latin gets 0x08FF - 0x0800 + 1 = 256 entries, with 'a'
    // (0x081A) at index 26.
    auto& entries = slot.scriptEntries.try_emplace(number, count, nullptr).first->second;
    auto& usages = slot.scriptUsages.try_emplace(number, count, uint8_t{0}).first->second;
    entries[code - script.firstCode] = Keep(mapping.bytes);
    usages[code - script.firstCode] = mapping.usage;
    slot.scriptRowData[number] = {script.firstCode, count, entries.data()};
    slot.scriptUsageRowData[number] = {script.firstCode, count, usages.data()};
    slot.scriptRows[number] = &slot.scriptRowData[number];
    slot.scriptUsageRows[number] = &slot.scriptUsageRowData[number];
    m_fromFENK[slotNumber] = slot.scriptRows.data();
    m_fromFENKUsage[slotNumber] = slot.scriptUsageRows.data();
    return;
  }
  throw std::invalid_argument("the code belongs to no script of the standard unit");
}

void CUnitTables::AddExtraMapping(const SCodePageMapping& mapping) {
  using EDirection = SCodePageMapping::EDirection;
  const int slotNumber = SlotOf(mapping.codePage);
  SSlot& slot = Slot(mapping.codePage);
  if (mapping.direction == EDirection::kToFENK) {
    slot.toFENKExtra.emplace_back(mapping.bytes, mapping.codes);
    // The block has its counts up front, so it is built anew from all groups so far. Earlier
    // blocks stay in m_bytes, and the slot's table now lends the newest.
    m_toFENKExtra[slotNumber] = Lend(m_bytes.emplace_back(
        ExtraBlock<std::string, std::u16string, std::u16string>(2, {}, slot.toFENKExtra)));
  } else if (mapping.direction == EDirection::kFromFENK) {
    slot.fromFENKExtra.emplace_back(mapping.codes, mapping.bytes);
    m_fromFENKExtra[slotNumber] =
        Lend(m_bytes.emplace_back(ExtraBlock<std::u16string, std::string, std::string>(
            1, slot.fromFENKRanges, slot.fromFENKExtra)));
  } else {
    throw std::invalid_argument("an extra table serves one direction");
  }
}

void CUnitTables::AddExtraEmptyRange(uint32_t codePage, char16_t first, char16_t last) {
  SSlot& slot = Slot(codePage);
  slot.fromFENKRanges.emplace_back(first, last);
  // Ranges and groups share one block, so this rebuild must pass on the groups already added, just
  // as AddExtraMapping passes on the ranges.
  m_fromFENKExtra[SlotOf(codePage)] =
      Lend(m_bytes.emplace_back(ExtraBlock<std::u16string, std::string, std::string>(
          1, slot.fromFENKRanges, slot.fromFENKExtra)));
}

void CUnitTables::SetUnicodeSubstituteHeader(uint16_t flags, uint16_t value) {
  m_unicodeHeader = {0, flags, value, 0};
}

void CUnitTables::AddUnicodeSubstitute(const std::u16string& text, const std::u16string& substitute,
                                       uint16_t value) {
  // Inserting can move the records, and GetTable returns their address directly, so ask for this
  // table only after the last substitute has been added.
  m_unicodeSubstitutes.insert(m_unicodeSubstitutes.end() - 1,
                              {Keep(text), Keep(substitute), value});
}

void CUnitTables::AddCodePageSubstitute(uint32_t codePage, const std::string& bytes,
                                        const std::string& substitute) {
  SSlot& slot = Slot(codePage);
  slot.substitutes.insert(slot.substitutes.end() - 1, {Keep(bytes), Keep(substitute)});
  m_codePageSubstitutes[SlotOf(codePage)] = slot.substitutes.data();
}

void CUnitTables::SetExtraTables(const fenk::ExtraConversionTables& fenkToCodePage,
                                 const fenk::ExtraConversionTables& codePageToFENK) {
  // Replaces the extra tables of all slots in both directions. The groups kept in the slots are
  // untouched, and a later AddExtraMapping or AddExtraEmptyRange puts a block made from them back
  // into its own slot.
  m_fromFENKExtra = fenkToCodePage;
  m_toFENKExtra = codePageToFENK;
}

const void* CUnitTables::GetTable(const std::u16string& key, const std::u16string& name) const {
  // Built on each call so that the addresses are current.
  const std::map<std::pair<std::u16string, std::u16string>, const void*> tables = {
      {{fenk::kCodePageConversionTableKey, fenk::kCodePageConversionHeaderTableName},
       m_header.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kCodePageToFENKTableName}, m_toFENK.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kCodePageToFENKUsageTypeTableName},
       m_toFENKUsage.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kCodePageToFENKExtraConversionTableName},
       m_toFENKExtra.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kFENKToCodePageSingleCharTableName},
       m_fromFENK.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kFENKToCodePageSingleCharUsageTypeTableName},
       m_fromFENKUsage.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kFENKToCodePageMultiCharTableName},
       m_multi.data()},
      {{fenk::kCodePageConversionTableKey, fenk::kFENKToCodePageExtraConversionTableName},
       m_fromFENKExtra.data()},
      {{fenk::kCodePageSubstituteCharTableKey, fenk::kCodePageSubstituteCharTableName},
       m_codePageSubstitutes.data()},
      {{fenk::kUnicodeSubstituteCharTableKey, fenk::kUnicodeSubstituteCharHeaderTableName},
       m_unicodeHeader.data()},
      {{fenk::kUnicodeSubstituteCharTableKey, fenk::kUnicodeSubstituteCharTableName},
       m_unicodeSubstitutes.data()},
  };
  const auto found = tables.find({key, name});
  // Null means an unknown key or name. A known table comes back even when nothing was added to it.
  return found == tables.end() ? nullptr : found->second;
}

void ServeUnitTables(std::shared_ptr<const CUnitTables> tables) {
  const std::lock_guard<std::mutex> lock(ServedMutex());
  Served().push_back(std::move(tables));
}

const CUnitTables* ServedUnitTables() {
  const std::lock_guard<std::mutex> lock(ServedMutex());
  // The lock covers only the list, not the tables. The pointer may be used after the lock is
  // released, because the list keeps its share of the object even when newer tables are served.
  return Served().empty() ? nullptr : Served().back().get();
}

}  // namespace fenkunit
