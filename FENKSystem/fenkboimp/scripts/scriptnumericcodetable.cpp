/*
 * Builds the numeric code rows at compile time from short descriptions of digit sets and value
 * runs, then indexes them for lookup at run time. The index class walks the finished rows twice:
 * once for the maps by value and by code, and once for each script's row span and list of systems.
 * The second walk relies on the rows of a script standing together. Lookups return row numbers,
 * which the free functions turn back into rows or codes.
 */
#include "fenkboimp/scripts/scriptnumericcodetable.h"

#include <array>

#include "sgutil/core/vectorat.h"

namespace fenk {

namespace {

// A set of decimal digits: the values 1 to 9 on base to base + 8, and 0 on
// base + 9.
struct SDigitSet {
  uint16_t script;
  uint16_t system;
  char16_t base;
};

// A run of rows of one additive system whose codes follow each other.
struct SValueRun {
  uint16_t script;
  uint16_t system;
  char16_t firstCode;
  std::array<uint16_t, 9> values;
  // Only the first count entries of values are used; a shorter list leaves the others zero, and
  // they produce no rows.
  uint32_t count;
};

// 37 digit sets of 10 rows make 370, and the additive runs of 29 and 20 rows bring the total to
// 419. Adding a set or run means changing this number as well.
constexpr uint32_t kRowCount = 419;
constexpr uint32_t kDigitsPerSet = 10;

// The rows in their fixed order, built from the digit sets and value runs.
class CRowBuilder {
 public:
  constexpr void Digits(const SDigitSet& set) {
    for (uint32_t i = 0; i < kDigitsPerSet; ++i) {
      // The zero comes last: for the set {9, 0, 2100}, code 2100 writes 1, 2108 writes 9 and 2109
      // writes 0.
      const uint16_t value = i == kDigitsPerSet - 1 ? 0 : static_cast<uint16_t>(i + 1);
      Add(set.script, set.system, value, static_cast<char16_t>(set.base + i));
    }
  }
  constexpr void Values(const SValueRun& run) {
    for (uint32_t i = 0; i < run.count; ++i) {
      Add(run.script, run.system, run.values[i], static_cast<char16_t>(run.firstCode + i));
    }
  }
  constexpr const std::array<SNumericCodeRow, kRowCount>& Rows() const { return m_rows; }
  constexpr uint32_t Count() const { return m_count; }

 private:
  constexpr void Add(uint16_t script, uint16_t system, uint16_t value, char16_t code) {
    // There is no bounds check of its own: the table is a constant expression, so one row too many
    // stops the compilation.
    m_rows[m_count++] = SNumericCodeRow{script, system, value, code};
  }

  std::array<SNumericCodeRow, kRowCount> m_rows{};
  uint32_t m_count = 0;
};

constexpr std::array<uint16_t, 9> kOnes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<uint16_t, 9> kTens = {10, 20, 30, 40, 50, 60, 70, 80, 90};

constexpr CRowBuilder BuildRows() {
  CRowBuilder rows;
  // Script 31, system 3: 29 additive codes, some values twice (the first
  // row of a value wins a lookup by value).
  const auto script31System3 = [&rows] {
    rows.Values({31, 3, 51154, kOnes, 9});
    rows.Values({31, 3, 51163, kTens, 9});
    rows.Values({31, 3, 51172, {100, 200, 300, 400}, 4});
    rows.Values({31, 3, 51176, {10000}, 1});
    // These codes repeat values of the runs above or of this run. Code 51211 writes 1 like 51154,
    // so a lookup of 1 finds 51154, while a lookup by code still finds 51211. This run therefore
    // has to stay after the others.
    rows.Values({31, 3, 51211, {1, 20, 40, 20, 50, 50}, 6});
  };
  // Script 11, system 7: 20 additive codes.
  const auto script11System7 = [&rows] {
    rows.Values({11, 7, 2922, kOnes, 9});
    rows.Values({11, 7, 2931, kTens, 9});
    rows.Values({11, 7, 2940, {100, 10000}, 2});
  };

  // The order matters: all sets of a script have to follow each other, or its row span would be
  // started anew. It also fixes the order of the systems, so script 5 lists system 5 before system
  // 0.
  rows.Digits({9, 0, 2100});
  rows.Digits({22, 1, 47796});
  rows.Digits({22, 2, 47958});
  rows.Digits({6, 0, 1332});
  rows.Digits({31, 0, 51124});
  script31System3();
  rows.Digits({12, 4, 49716});
  rows.Digits({5, 5, 948});
  rows.Digits({5, 0, 1216});
  rows.Digits({25, 0, 10036});
  rows.Digits({10, 0, 2356});
  rows.Digits({11, 0, 2612});
  script11System7();
  for (const SDigitSet& set : std::array<SDigitSet, 26>{{
           {38, 0, 2996},   {8, 0, 1844},    {14, 8, 3636},   {13, 6, 3252},   {13, 0, 3281},
           {15, 0, 3892},   {15, 9, 3977},   {36, 0, 48436},  {7, 0, 1588},    {23, 0, 51892},
           {16, 0, 4148},   {16, 10, 4182},  {24, 0, 6452},   {32, 0, 51380},  {32, 11, 51465},
           {17, 0, 4404},   {35, 12, 50740}, {35, 13, 51015}, {33, 14, 49332}, {34, 15, 50100},
           {20, 0, 5172},   {18, 0, 4660},   {19, 0, 4916},   {21, 0, 5428},   {21, 16, 5457},
           {40, 17, 28340},
       }}) {
    rows.Digits(set);
  }
  return rows;
}

constexpr CRowBuilder kBuiltRows = BuildRows();
// Catches too few rows, which would otherwise leave zero rows at the end of the table.
static_assert(kBuiltRows.Count() == kRowCount, "the numeric code table has 419 rows");
constexpr const std::array<SNumericCodeRow, kRowCount>& kRows = kBuiltRows.Rows();

}  // namespace

uint32_t GetNumericCodeTableSize() { return kRowCount; }

const SNumericCodeRow& GetNumericCodeTableRow(uint32_t row) { return sgutil::VectorAt(kRows, row); }

char16_t GetNumericCodeTableCode(uint32_t row) { return GetNumericCodeTableRow(row).code; }

// Answers from the number alone, so a system that no row uses also counts as positional.
bool IsPositionalNumericSystem(int system) { return system != 3 && system != 7; }

// Packs three 16-bit fields into one key, so that different triples cannot collide. Wider numbers
// would be cut to 16 bits, which is why FindRow refuses them before it asks for a key.
uint64_t CScriptNumericCodeTable::ValueKey(int script, int system, int value) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(script)) << 32) |
         (static_cast<uint64_t>(static_cast<uint16_t>(system)) << 16) |
         static_cast<uint16_t>(value);
}

CScriptNumericCodeTable::CScriptNumericCodeTable() {
  m_byValue.reserve(kRowCount);
  m_byCode.reserve(kRowCount);
  uint16_t largestScript = 0;
  for (uint32_t row = 0; row < kRowCount; ++row) {
    const SNumericCodeRow& entry = kRows[row];
    // The first row of a value keeps it.
    m_byValue.emplace(ValueKey(entry.script, entry.system, entry.value), row);
    m_byCode.emplace(entry.code, row);
    if (entry.script > largestScript) largestScript = entry.script;
  }
  // Slots are indexed by script number, so the largest number, 40, needs 41 of them. Numbers
  // without rows keep an empty span and an empty list.
  m_spans.resize(largestScript + 1u);
  m_systems.resize(largestScript + 1u);
  for (uint32_t row = 0; row < kRowCount; ++row) {
    const SNumericCodeRow& entry = kRows[row];
    // Row 0 is tested first so that the row before it is never read.
    const bool newScript = row == 0 || kRows[row - 1].script != entry.script;
    if (newScript) {
      m_spans[entry.script] = SRowSpan{row, row};
    } else {
      // The span grows with each row, and its last row is inclusive: script 9 ends up with rows 0
      // to 9.
      m_spans[entry.script]->last = row;
    }
    // A system is listed once for each unbroken stretch of its rows, so script 22 gets 1 and then
    // 2.
    if (newScript || kRows[row - 1].system != entry.system) {
      m_systems[entry.script].push_back(entry.system);
    }
  }
}

std::optional<uint32_t> CScriptNumericCodeTable::FindRow(int script, int system, int value) const {
  // Without this check a number such as 65545 would be cut to 9 in the key and find a row of
  // script 9.
  if (script < 0 || system < 0 || value < 0 || script > 0xFFFF || system > 0xFFFF ||
      value > 0xFFFF) {
    return std::nullopt;
  }
  const auto found = m_byValue.find(ValueKey(script, system, value));
  if (found == m_byValue.end()) return std::nullopt;
  return found->second;
}

std::optional<uint32_t> CScriptNumericCodeTable::FindRowOfCode(char16_t code) const {
  const auto found = m_byCode.find(code);
  if (found == m_byCode.end()) return std::nullopt;
  return found->second;
}

std::optional<CScriptNumericCodeTable::SRowSpan> CScriptNumericCodeTable::GetRowSpan(
    int script) const {
  // The sign is tested before the cast, which would turn a negative number into a huge index.
  if (script < 0 || static_cast<std::size_t>(script) >= m_spans.size()) return std::nullopt;
  return m_spans[script];
}

const std::vector<int>& CScriptNumericCodeTable::GetSystems(int script) const {
  // A negative number turns into one far past the table.
  return sgutil::VectorAt(m_systems, static_cast<std::size_t>(script));
}

const CScriptNumericCodeTable& GetScriptNumericCodeTable() {
  // Built once, on first use, by whichever thread comes first.
  static const CScriptNumericCodeTable table;
  return table;
}

}  // namespace fenk
