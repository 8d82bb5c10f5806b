/*
 * Builds the ordered table of operator spellings that callers read by index through GetCount and
 * GetOperator. Both constructors work the same way: each script's special characters are gathered
 * into an array of codes by kind, AddScriptSpecialCodes turns that array into entries, and
 * AddFixedEntries appends the fixed codes last. One constructor reads the session's scripts
 * directly, the other takes records of the form that GetScriptSpecials returns. Nothing looks for
 * duplicates, so one text can stand in several entries with different kinds.
 */
#include "uresearch/standardbooleansearchoperatorset.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace ure {

namespace {

// One group of codes of the fixed list: its opening and closing quotation
// marks and its XOR codes (two-code strings written as 0xHHHHLLLL).
struct SQuoteRow {
  // A code listed here and in close gets two entries, one of each kind, so the table alone does
  // not tell which side such a mark is on.
  std::initializer_list<char16_t> open;
  std::initializer_list<char16_t> close;
  std::initializer_list<uint32_t> exclusive;
};

// A value above 0xFFFF is a pair with its first code in the high half: 0x08680214 gives 0x0868,
// then 0x0214. A pair that began with code 0 could not be told from a single code.
fenk::CFENKString CodeString(uint32_t codes) {
  if (codes > 0xFFFF) {
    return fenk::CFENKString{static_cast<char16_t>(codes >> 16), static_cast<char16_t>(codes)};
  }
  return fenk::CFENKString(1, static_cast<char16_t>(codes));
}

// The special-character kinds that are operators.
constexpr int32_t kScriptSpecialKinds[] = {12, 19, 20, 22, 23, 24, 25, 26, 27, 28};

// A script's special characters by kind.
using ScriptSpecialCodes = std::array<std::optional<char16_t>, 29>;

// False for an extension script; leaves the codes empty for a script
// without code names.
bool ReadScriptSpecialCodes(fenk::IScriptsInfo& scripts, int number, bool& rightToLeft,
                            ScriptSpecialCodes& codes) {
  if (!scripts.IsNotExtensionScript(number)) return false;
  sgutil::TMngPointer<fenk::IScript> script = scripts.GetScript(number);
  // This counts as a script without operators, not as an extension. rightToLeft is left unwritten
  // here, so the caller must have set it before.
  if (script == nullptr || !script->HasCodeNames(false)) return true;
  rightToLeft = script->IsRightToLeft();
  for (int32_t kind : kScriptSpecialKinds) {
    if (script->HasCodeName(kind, false)) codes[kind] = script->GetCodeOfName(kind, false);
  }
  return true;
}

void AddScriptSpecialCodes(CStandardBooleanSearchOperatorSet& set, bool rightToLeft,
                           const ScriptSpecialCodes& codes) {
  auto add = [&](int32_t kind, int32_t special) {
    if (codes[special]) set.AddOperator(fenk::CFENKString(1, *codes[special]), kind);
  };
  // In a right-to-left script special character 24 opens a group and 23 closes it.
  add(ISearchOperatorSet::kOpenGroup, rightToLeft ? 24 : 23);
  add(ISearchOperatorSet::kCloseGroup, rightToLeft ? 23 : 24);
  add(ISearchOperatorSet::kAnyCharacters, 22);
  add(ISearchOperatorSet::kOneCharacter, 19);
  add(ISearchOperatorSet::kNot, 20);
  add(ISearchOperatorSet::kNotSign, 26);
  add(ISearchOperatorSet::kNotSign, 27);
  add(ISearchOperatorSet::kNotSign, 28);
  add(ISearchOperatorSet::kAnd, 12);
  add(ISearchOperatorSet::kOr, 25);
  // Adjacency has no special character of its own: it is the AND character typed twice, so a
  // script without kind 12 gets neither.
  if (codes[12]) {
    set.AddOperator(fenk::CFENKString(2, *codes[12]), ISearchOperatorSet::kAdjacency);
  }
}

}  // namespace

CStandardBooleanSearchOperatorSet::CStandardBooleanSearchOperatorSet() {
  // The scripts' characters go straight into the entries: a strategy makes
  // this set for its first parser, and a map per script would cost more
  // than the rest of that parser.
  fenk::IScriptsInfo& scripts = *fenk::GetScriptsInfo();
  const int count = scripts.GetScriptCount();
  for (int number = 0; number < count; ++number) {
    // Both variables start afresh for each script. The read writes only what it finds, so values
    // kept from the script before would be entered again under this one.
    bool rightToLeft = false;
    ScriptSpecialCodes codes{};
    if (ReadScriptSpecialCodes(scripts, number, rightToLeft, codes)) {
      AddScriptSpecialCodes(*this, rightToLeft, codes);
    }
  }
  AddFixedEntries();
}

std::vector<CStandardBooleanSearchOperatorSet::SScriptSpecials>
CStandardBooleanSearchOperatorSet::GetScriptSpecials(fenk::IScriptsInfo& scripts) {
  std::vector<SScriptSpecials> specials;
  const int count = scripts.GetScriptCount();
  for (int number = 0; number < count; ++number) {
    // An extension script gets a record too, with no characters, so that a record's index stays
    // equal to its script number.
    SScriptSpecials& entry = specials.emplace_back();
    ScriptSpecialCodes codes{};
    entry.extension = !ReadScriptSpecialCodes(scripts, number, entry.rightToLeft, codes);
    for (int32_t kind : kScriptSpecialKinds) {
      if (codes[kind]) entry.characters[kind] = *codes[kind];
    }
  }
  return specials;
}

CStandardBooleanSearchOperatorSet::CStandardBooleanSearchOperatorSet(
    const std::vector<SScriptSpecials>& scripts) {
  for (const SScriptSpecials& script : scripts) AddScript(script);
  AddFixedEntries();
}

fenk::CFENKString& CStandardBooleanSearchOperatorSet::GetOperator(fenk::CFENKString& text,
                                                                  uint32_t index, int32_t& kind,
                                                                  bool& singleBlank) {
  if (index >= m_entries.size()) throw std::out_of_range("invalid vector<T> subscript");
  const SEntry& entry = m_entries[index];
  text = entry.text;
  kind = entry.kind;
  // An entry of two blanks does not count; the text must be exactly one regular space.
  singleBlank = entry.text.size() == 1 && entry.text[0] == fenk::kRegularSpaceCode;
  return text;
}

void CStandardBooleanSearchOperatorSet::AddOperator(const fenk::CFENKString& text, int32_t kind) {
  m_entries.push_back({kind, text});
}

void CStandardBooleanSearchOperatorSet::AddScript(const SScriptSpecials& script) {
  if (script.extension) return;
  ScriptSpecialCodes codes{};
  for (const auto& [kind, code] : script.characters) {
    // The map may hold any number as a kind; one outside 0 to 28 would index past the array. A
    // kind inside the range that AddScriptSpecialCodes does not ask for, such as 21, has no
    // effect.
    if (kind >= 0 && static_cast<size_t>(kind) < codes.size()) codes[kind] = code;
  }
  AddScriptSpecialCodes(*this, script.rightToLeft, codes);
}

// Five single entries come first, then 157 from the rows, with 5 more tied to two of the rows,
// which makes 167.
void CStandardBooleanSearchOperatorSet::AddFixedEntries() {
  AddOperator(CodeString(0x0180), kWordIdMarker);
  AddOperator(CodeString(0x0181), kAnd);
  AddOperator(CodeString(0x01810181), kAdjacency);
  AddOperator(CodeString(0x0217), kOr);
  AddOperator(CodeString(0x0218), kEscape);

  static const SQuoteRow kRows[] = {
      {{0x0871, 0x0872, 0x0873}, {0x0871, 0x0872}, {0x0897, 0x08FC, 0x08680214}},
      {{0xBAF2, 0xBAF3, 0xBAF6, 0xBAF7}, {0xBAF2, 0xBAF3, 0xBAF6, 0xBAF7}, {0xBB7C, 0x05FC}},
      {{0xC7F1, 0xC7F2}, {0xC7F1, 0xC7F2}, {0xC87C}},
      {{0xC271, 0xC272}, {0xC271, 0xC272}, {0xC2FC}},
      {{0x03F1, 0x03F2}, {0x03F1, 0x03F2}, {0x047C}},
      {{0x2771, 0x2772, 0x2773, 0x2757, 0x2758}, {0x2771, 0x2772, 0x2757, 0x2758}, {0x27FC}},
      {{0x0971, 0x0972, 0x0973, 0x0976}, {0x0971, 0x0972, 0x0977}, {0x09FC, 0x098D0214}},
      {{0x0CF1, 0x0CF2}, {0x0CF1, 0x0CF2}, {0x0D7C}},
      {{0x0A51, 0x0A52}, {0x0A51, 0x0A52}, {}},
      {{0x0BF1, 0x0BF3}, {0x0BF1, 0x0BF3}, {0x0C7C}},
      {{0x0776}, {0x0777}, {0x07FC}},
      {{0x0E71, 0x0E72}, {0x0E71, 0x0E72}, {0x0EFC}},
      {{0x0F71, 0x0F72}, {0x0F71, 0x0F72}, {0x0FFC}},
      {{0xBD71, 0xBD72, 0xBD73}, {0xBD71, 0xBD72}, {0xBDFC}},
      {{0x0671, 0x0672, 0x0673}, {0x0671, 0x0672}, {0x06FC}},
      {{0xCAF1, 0xCAF2, 0xCAF3}, {0xCAF1, 0xCAF2}, {}},
      {{0x1071, 0x1072}, {0x1071, 0x1072}, {0x10FC}},
      {{0x197B, 0x197C}, {0x197B, 0x197C}, {0x19FC}},
      {{0xC8F1, 0xC8F2, 0xC8F3}, {0xC8F1, 0xC8F2}, {0xC97C}},
      {{0x1172, 0x1173}, {0x1172, 0x1173}, {0x11FC}},
      {{0xC671, 0xC672}, {0xC671, 0xC672}, {0xC6FC}},
      {{0xC0F1, 0xC0F2}, {0xC0F1, 0xC0F2}, {0xC17C}},
      {{0xC3F2, 0xC3F3}, {0xC3F2, 0xC3F3}, {0xC47C}},
      {{0x1471, 0x1472}, {0x1471, 0x1472}, {0x14FC}},
      {{0x1272, 0x1273}, {0x1272, 0x1273}, {0x12FC}},
      {{0x1371, 0x1372}, {0x1371, 0x1372}, {0x13FC}},
      {{0x1571, 0x1572}, {0x1571, 0x1572}, {0x15FC}},
      {{0x6EF2, 0x6EF3}, {0x6EF2, 0x6EF3}, {0x6F7C}},
  };
  for (const SQuoteRow& row : kRows) {
    for (char16_t code : row.open) AddOperator(CodeString(code), kOpenQuote);
    for (char16_t code : row.close) AddOperator(CodeString(code), kCloseQuote);
    for (uint32_t codes : row.exclusive) AddOperator(CodeString(codes), kXor);
    // The row is known by its place, counted from 0: 15 is the group of 0xCAF1 and 17 that of
    // 0x197B. A row inserted above them shifts both indexes. The XOR code of row 15 is added here,
    // after its OR, and so its own XOR list is empty.
    if (&row == &kRows[15]) {
      // This group also spells OR, and two escapes.
      AddOperator(CodeString(0xCB17), kOr);
      AddOperator(CodeString(0xCB7C), kXor);
      AddOperator(CodeString(0xCB15), kEscape);
      AddOperator(CodeString(0xCB04), kEscape);
    } else if (&row == &kRows[17]) {
      AddOperator(CodeString(0x1987), kEscape);
    }
  }
}

}  // namespace ure
