/*
 * Maps code names to offsets and back, chooses the range class for a script number, and turns
 * script names into Unicode. The reverse map is filled from the offset table, so a changed offset
 * takes effect in both directions. Scripts that deviate from the table get their changes inside
 * the factory, before the range is handed out.
 */
#include "fenkboimp/scripts/scriptcoderangefactory.h"

#include <array>
#include <unordered_map>

#include "fenkboimp/scripts/scriptcoderange.h"

namespace fenk {

namespace {

// The index is the name: name 0 gives 52 and name 28 gives 80, and the last four are set singly.
// An entry not set here would stay at offset 0.
constexpr std::array<uint16_t, kCodeNameCount> kCodeNameOffsets = [] {
  std::array<uint16_t, kCodeNameCount> offsets{};
  for (int name = 0; name <= 28; ++name) offsets[name] = static_cast<uint16_t>(52 + name);
  offsets[29] = 128;
  offsets[30] = 135;
  offsets[31] = 251;
  offsets[32] = 252;
  return offsets;
}();

const std::unordered_map<uint16_t, int>& NamesByOffset() {
  static const std::unordered_map<uint16_t, int> names = [] {
    std::unordered_map<uint16_t, int> byOffset;
    // If two names ever shared an offset, the lower one would win the reverse lookup, because
    // emplace keeps the first entry.
    for (int name = 0; name < kCodeNameCount; ++name)
      byOffset.emplace(kCodeNameOffsets[name], name);
    return byOffset;
  }();
  return names;
}

// Latin letter codes and the two other codes of script names.
constexpr char16_t kFirstUpperLetter = 2048;
constexpr char16_t kFirstLowerLetter = 2074;
constexpr char16_t kLetterCount = 26;
constexpr char16_t kUnderscoreCode = 524;
constexpr char16_t kHyphenCode = 2126;

}  // namespace

std::optional<uint16_t> GetCodeNameOffset(int name) {
  if (name < 0 || name >= kCodeNameCount) return std::nullopt;
  return kCodeNameOffsets[name];
}

// The name is written only on success; otherwise the caller's value stays as it was.
bool FindCodeNameOfOffset(uint16_t offset, int& name) {
  const auto& names = NamesByOffset();
  const auto found = names.find(offset);
  if (found == names.end()) return false;
  name = found->second;
  return true;
}

sgutil::TMngPointer<IScriptCodeRange> CreateScriptCodeRange(const CFENKString& name,
                                                            const CFENKString& displayName,
                                                            int scriptNumber, int baseScriptNumber,
                                                            int codeCount, char16_t firstCode) {
  // Tested before the base script, so these five numbers get their own names even if their record
  // names another base.
  const bool overrides = scriptNumber == 5 || scriptNumber == 6 || scriptNumber == 11 ||
                         scriptNumber == 32 || scriptNumber == 38;
  if (overrides) {
    auto* range = new CScriptCodeRangeWithCodeNameOverrides(name, displayName, scriptNumber,
                                                            codeCount, firstCode);
    // The managed pointer owns the range from here on; the raw pointer is kept to call the setters
    // of the derived class.
    sgutil::TMngPointer<IScriptCodeRange> owned(range);
    switch (scriptNumber) {
      case 5:
        // Moves name 31 from the table's 251: with first code 1000 it lies at 1255 instead of
        // 1251.
        range->SetCodeNameOffset(31, 255);
        break;
      case 6:
        range->RemoveCodeName(12);
        range->RemoveCodeName(14);
        break;
      case 11:
        range->RemoveCodeName(31);
        range->RemoveCodeName(32);
        break;
      default:  // 32 and 38
        range->RemoveCodeName(31);
        break;
    }
    return owned;
  }
  if (scriptNumber != 28 && scriptNumber != 37 && scriptNumber == baseScriptNumber) {
    return sgutil::TMngPointer<IScriptCodeRange>(
        new CScriptCodeRange(name, displayName, scriptNumber, codeCount, firstCode));
  }
  return sgutil::TMngPointer<IScriptCodeRange>(
      new CNoCodeNamesScriptCodeRange(name, displayName, scriptNumber, codeCount, firstCode));
}

// The result can be shorter than the name, as dropped codes leave no gap. By the ranges, 2073
// gives Z and 2074 gives a.
std::u16string ScriptNameToUnicode(const CFENKString& name) {
  std::u16string text;
  text.reserve(name.size());
  for (const char16_t code : name) {
    if (code >= kFirstUpperLetter && code < kFirstUpperLetter + kLetterCount) {
      text.push_back(static_cast<char16_t>(u'A' + (code - kFirstUpperLetter)));
    } else if (code >= kFirstLowerLetter && code < kFirstLowerLetter + kLetterCount) {
      text.push_back(static_cast<char16_t>(u'a' + (code - kFirstLowerLetter)));
    } else if (code == kUnderscoreCode) {
      text.push_back(u'_');
    } else if (code == kHyphenCode) {
      text.push_back(u'-');
    }
  }
  return text;
}

}  // namespace fenk
