/*
 * Finds the rule that matches the end of a text and builds the codes that replace it. The
 * constructor loads groups and rules from a document area and files the rules in hash buckets.
 * FindReplacement hashes the last plain codes, and Find tries the candidate rules in area order
 * through TryRule. There CRuleMatcher matches backward and records captures, CPostProcessor puts
 * them into the replacement, and CAttributeReapplier carries over the attributes of the replaced
 * text. The numbering counter and its ring live on between calls, so results depend on the calls
 * made before.
 */
#include "fenkbase/document/documentautomarkup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/internal/areabytes.h"
#include "fenkbase/internal/bytecursor.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentAutomarkupInvalidException, sgutil::CFormatException,
                    u"The Automarkup data is invalid.");

namespace {

// Format tags.
constexpr uint16_t kFormat16000 = 16000;
// Areas with this tag have short group descriptors, without pairs, ignorable count or flag.
constexpr uint16_t kFormat10080 = 10080;
// Table flags.
constexpr uint16_t kTableNumbering = 0x80;
// Without this flag the rules of kind 64 are loaded but never tried.
constexpr uint16_t kTableTriesKind64 = 0x40;
// Rule flags.
constexpr uint8_t kKeepReplacementAttributes = 0x01;
// Runs the post-processor whatever the pattern holds, and is also what turns numbering codes into
// digits. The next flag runs it only for rules that have kClasses as well.
constexpr uint8_t kPostProcess = 0x02;
constexpr uint8_t kPostProcessClasses = 0x04;
constexpr uint8_t kDiacriticSequences = 0x08;
// The rule is compared with the text including its attribute codes; without the flag, with the
// plain text.
constexpr uint8_t kMatchText = 0x10;
// The rule has a context that must fit the end of the plain text before its pattern is matched
// against the full text.
constexpr uint8_t kContext = 0x20;
constexpr uint8_t kClasses = 0x40;
// The matcher gets the whole source and not just a tail as long as the pattern, so a match may
// take more codes than the pattern has.
constexpr uint8_t kWholeSource = 0x80;
constexpr uint16_t kAlwaysTriedKind = 64;

// Codes with a role in patterns and replacements.
constexpr char16_t kAnyCode = 0xFB71;
constexpr char16_t kNumericCode = 0xFB76;
constexpr char16_t kNonNumericCode = 0xFB98;
constexpr char16_t kNumberingCode = 0xFBB6;
constexpr char16_t kCharacterCode = 0xFB79;
constexpr char16_t kLineEndCode = 0xFB68;
constexpr char16_t kVerbatimStartCode = 0xFB6D;
constexpr char16_t kVerbatimEndCode = 0x0844;
constexpr char16_t kFirstNumberingDigit = 0xFA5A;
// The counter stops here, so the numbering codes run from 0xFA5A to 0xFA7E and then repeat the
// last one.
constexpr uint32_t kMaxCounter = 36;
constexpr uint32_t kRingSize = 256;
constexpr std::size_t kMaxCapturedCodes = 24;
constexpr std::size_t kMaxHeldDiacritics = 25;

// The kinds of codes the matcher tells apart.
constexpr uint8_t kKindMarker = 1;
// The kinds are single bits, so that several can be tested with one mask.
constexpr uint8_t kKindStyle = 2;
constexpr uint8_t kKindBase = 4;
constexpr uint8_t kKindDiacritic = 8;
// Attribute codes and diacritics stand before the character they belong to. A match that began
// right after one of them would tear it from its character.
constexpr uint8_t kKindNotAtStart = kKindMarker | kKindStyle | kKindDiacritic;

// Load takes the first count above the number of rules, so chains stay short: 40 rules get 67
// buckets, and 1031 or more get 2053.
constexpr uint32_t kBucketCounts[] = {17, 37, 67, 131, 257, 521, 1031};
constexpr uint32_t kLargestBucketCount = 2053;

bool IsMarkerCode(char16_t code) { return code == 0xFB53 || code == 0xFB55 || code == 0xFB56; }
bool IsStyleAttributeCode(char16_t code) {
  return (code >= 0xFBD2 && code <= 0xFBDA) || (code >= 0xFC40 && code <= 0xFC4F);
}
bool IsAttributeCode(char16_t code) { return IsMarkerCode(code) || IsStyleAttributeCode(code); }
bool IsClassCode(char16_t code) {
  return code == kAnyCode || code == kNumericCode || code == kNonNumericCode ||
         code == kNumberingCode;
}
bool IsCaptureCode(char16_t code) { return IsClassCode(code) || code == kCharacterCode; }

// The attribute bit of an attribute code; 0 for the codes that add none.
uint32_t AttributeBit(char16_t code) {
  // Most of the style codes share bit 8 or give 0, so comparing bits is coarser than comparing
  // codes: a style code that gives 0 is never missed by a match.
  switch (code) {
    case 0xFB53:
      return 1;
    case 0xFB55:
      return 2;
    case 0xFB56:
      return 4;
    default:
      return (code >= 0xFC46 && code <= 0xFC4B) || code == 0xFC4E || code == 0xFC4F ? 8 : 0;
  }
}

struct SGroup {
  // The code that stands for this group in patterns and replacements.
  char16_t key = 0;
  std::u16string items;
  // (code, item number counted from 1); the first `value` pairs name the
  // ignorable diacritics, the others the diacritics each item requires.
  std::vector<std::pair<char16_t, uint16_t>> pairs;
  // How many of the pairs, from the front, name ignorable diacritics. The area may give more than
  // there are pairs, so read it through IgnorableCount.
  uint32_t value = 0;
  // A flagged group matches a whole character, a base code with its diacritics; an unflagged one
  // matches a single code.
  bool flagged = false;

  std::size_t IgnorableCount() const { return std::min<std::size_t>(value, pairs.size()); }
};

struct SRule {
  uint16_t kind = 0;
  uint32_t hashKey = 0;
  uint8_t flags = 0;
  // A stretch of the pattern or context that is compared literally before the slower matching.
  // Both fields stay 0 for rules without kClasses.
  uint8_t checkLength = 0;
  uint8_t checkOffset = 0;
  std::u16string pattern;
  std::u16string replacement;
  std::u16string context;
  // Index of the next rule in the same chain, or -1 at its end. Chains run in rising index order.
  int32_t next = -1;

  bool Has(uint8_t flag) const { return (flags & flag) != 0; }
};

struct SBucket {
  int32_t head = -1;
  int32_t tail = -1;
  // The kinds of all rules filed here, joined by OR, so that Find can pass over a bucket without
  // walking it.
  uint32_t kinds = 0;
};

struct SCapture {
  char16_t patternCode = 0;
  // Position of the matched code in its group's items, or -1 for a class code, which has no group.
  int32_t item = -1;
  // The matched codes in text order. For a whole character the base code is last and its
  // diacritics come before it.
  std::u16string codes;
};

// A code of a walk and where it began: with a character walk, the
// attribute codes directly before a character code belong to it and give
// its attribute bits.
struct SUnit {
  std::size_t begin = 0;
  char16_t code = 0;
  uint32_t bits = 0;
};

std::optional<SUnit> ReadUnitBack(std::u16string_view codes, std::size_t end, bool characterWalk) {
  // In a character walk over 0xFB53, 0xFC41, a base code and 0xFC42, the trailing 0xFC42 is
  // skipped, the base code is the unit, begin moves back to 0 and the bits are 1, since 0xFC41
  // adds none.
  if (end == 0) return std::nullopt;
  if (!characterWalk) return SUnit{end - 1, codes[end - 1], 0};
  // Attribute codes after the last character code belong to no character.
  std::size_t at = end;
  while (at > 0 && IsAttributeCode(codes[at - 1])) --at;
  // Only attribute codes were left, so there is no character to return.
  if (at == 0) return std::nullopt;
  SUnit unit{at - 1, codes[at - 1], 0};
  while (unit.begin > 0 && IsAttributeCode(codes[unit.begin - 1])) {
    unit.bits |= AttributeBit(codes[--unit.begin]);
  }
  return unit;
}

bool Contains(std::u16string_view codes, char16_t code) {
  return codes.find(code) != std::u16string_view::npos;
}

int32_t IndexOf(std::u16string_view codes, char16_t code) {
  const std::size_t at = codes.find(code);
  return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

// Two style codes of the text and of the replacement made into one.
char16_t CombineStyleCodes(char16_t text, char16_t replacement) {
  const auto either = [&](auto&& test) { return test(text) || test(replacement); };
  // Builds a two-bit index, where each bit is set when either code has that feature. 0xFC41 with
  // 0xFC42 sets both and gives 0xFC43; 0xFC48 with 0xFC41 is emphasised with index 1 and gives
  // 0xFC49. A result of 0 means that no style code is needed.
  const std::size_t index =
      (either([](char16_t code) { return (code & 1) != 0; }) ? 1 : 0) +
      (either([](char16_t code) { return code == 0xFC42 || code == 0xFC43 || code >= 0xFC4A; })
           ? 2
           : 0);
  const bool emphasised = either([](char16_t code) {
    return (code >= 0xFC46 && code <= 0xFC4B) || code == 0xFC4E || code == 0xFC4F;
  });
  constexpr std::array<char16_t, 4> kEmphasised = {0xFC48, 0xFC49, 0xFC4A, 0xFC4B};
  constexpr std::array<char16_t, 4> kPlain = {0, 0xFC41, 0xFC42, 0xFC43};
  return emphasised ? kEmphasised[index] : kPlain[index];
}

}  // namespace

namespace internal {

struct SAutomarkupTable {
  uint16_t flags = 0;
  std::array<uint16_t, 3> headerWords{};
  std::vector<SGroup> groups;
  // Maps a key to its position in groups. When two groups share a key, the first one stays.
  std::unordered_map<char16_t, std::size_t> groupOfKey;
  std::vector<SRule> rules;
  std::vector<SBucket> buckets;
  // The chain of the rules of kind 64, which belong to no bucket.
  int32_t alwaysTriedHead = -1;
  int32_t alwaysTriedTail = -1;
  // The scripts information of the default session, asked which codes are
  // diacritics or numeric; each Find fetches it before matching.
  IScriptsInfo* scripts = nullptr;
  // Paragraph numbering.
  uint32_t counter = 0;
  // One counter for each recent line, so that numbering can return to an earlier line when its
  // line end is replaced. After 256 lines the oldest slots are written over.
  std::array<uint32_t, kRingSize> ring{};
  uint32_t ringPosition = 0;

  void Load(std::span<const unsigned char> area);
  void File(int32_t rule);
  bool Find(std::u16string_view text, std::u16string_view plain, uint32_t& replacedCount,
            CFENKString& replacement);

  const SGroup* GroupOfKey(char16_t code) const {
    const auto found = groupOfKey.find(code);
    return found == groupOfKey.end() ? nullptr : &groups[found->second];
  }
  uint8_t Kind(char16_t code) const {
    // Only codes below 0xFA00 are looked up in the scripts information, so scripts must be set
    // before this is called for such a code.
    if (code < 0xFA00) return scripts->IsDiacritic(code) ? kKindDiacritic : kKindBase;
    if (IsMarkerCode(code)) return kKindMarker;
    if (IsStyleAttributeCode(code)) return kKindStyle;
    return kKindBase;
  }
  bool IsDiacritic(char16_t code) const { return Kind(code) == kKindDiacritic; }
  bool IsCharacterCode(char16_t code) const {
    return (Kind(code) & (kKindBase | kKindDiacritic)) != 0;
  }

  void AdvanceRing() {
    // With the counter at 3 in slot 0, this stores 3 there and starts slot 1 at 0; a following
    // RetreatRing returns to slot 0 and restores 3.
    ring[ringPosition] = counter;
    ringPosition = (ringPosition + 1) % kRingSize;
    ring[ringPosition] = 0;
    counter = 0;
  }
  void RetreatRing() {
    // The ring size is added first so that stepping back from slot 0 gives 255 and not an unsigned
    // wrap.
    ringPosition = (ringPosition + kRingSize - 1) % kRingSize;
    counter = ring[ringPosition];
  }
};

}  // namespace internal

namespace {

using STable = internal::SAutomarkupTable;

[[noreturn]] void ThrowInvalid() { SG_THROW(CDocumentAutomarkupInvalidException); }

template <class T>
T Checked(std::optional<T> value) {
  // Turns a read past the end of the data into the exception for invalid Automarkup data, so Load
  // can read field after field without testing each one.
  if (!value) ThrowInvalid();
  return *value;
}

std::u16string ReadCodes(internal::CByteCursor& cursor, std::size_t count) {
  const auto bytes = Checked(cursor.ReadBytes(2 * count));
  std::u16string codes(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) {
    codes[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return codes;
}

// Matches one rule against the end of a text; see TryRule.
class CRuleMatcher {
 public:
  // Only references are kept, so the table and the rule must outlive the matcher.
  CRuleMatcher(const STable& table, const SRule& rule) : m_table(table), m_rule(rule) {}

  // Matches the pattern backward against the end of `codes`; on success
  // `begin` is where the match starts.
  bool Match(std::u16string_view codes, bool characterWalk, std::size_t& begin);
  std::vector<SCapture>& GetCaptures() { return m_captures; }

 private:
  bool MatchCharacter(std::u16string_view pattern, std::size_t& p, const SUnit& patternUnit,
                      const SGroup* group, std::u16string_view codes, std::size_t& t,
                      bool characterWalk);
  bool MatchSequence(std::u16string_view pattern, std::size_t& p, std::u16string_view codes,
                     std::size_t& t);
  bool ClassMatches(char16_t patternCode, char16_t code) const;
  void Capture(char16_t patternCode, int32_t item, std::u16string codes) {
    // Drops codes from the front, which keeps the base code and the diacritics nearest to it.
    if (codes.size() > kMaxCapturedCodes) codes.erase(0, codes.size() - kMaxCapturedCodes);
    m_captures.push_back({patternCode, item, std::move(codes)});
  }

  const STable& m_table;
  const SRule& m_rule;
  std::vector<SCapture> m_captures;
};

bool CRuleMatcher::ClassMatches(char16_t patternCode, char16_t code) const {
  switch (patternCode) {
    case kAnyCode:
      return true;
    case kNumericCode:
      return m_table.scripts->IsDigitCode(code);
    case kNonNumericCode:
      return !m_table.scripts->IsDigitCode(code);
    case kNumberingCode:
      return code >= 0xFA40 && code <= 0xFA7D;
    default:
      return false;
  }
}

bool CRuleMatcher::Match(std::u16string_view codes, bool characterWalk, std::size_t& begin) {
  // Two positions, p in the pattern and t in the text, move from the ends toward the front. Each
  // round consumes a plain code, a class or group code, a whole character, or a run of diacritics;
  // the pattern has matched when p reaches 0.
  const std::u16string_view pattern = m_rule.pattern;
  const bool classes = m_rule.Has(kClasses);
  std::size_t p = pattern.size();
  std::size_t t = codes.size();
  while (p > 0) {
    const auto patternUnit = ReadUnitBack(pattern, p, characterWalk);
    // Happens in a character walk over a pattern with attribute codes alone, which has no
    // character to match.
    if (!patternUnit) break;
    const auto unit = ReadUnitBack(codes, t, characterWalk);
    if (!unit) return false;
    const char16_t patternCode = patternUnit->code;
    const char16_t code = unit->code;
    const SGroup* group = classes ? m_table.GroupOfKey(patternCode) : nullptr;
    const bool patternDiacritic = m_table.IsDiacritic(patternCode);
    const bool textDiacritic = m_table.IsDiacritic(code);

    // Both sides stand on diacritics that cannot simply be compared, because the codes differ or
    // the pattern has an unflagged group key. The helper then settles the whole run, since the
    // key's code may stand anywhere in it.
    if (classes && m_rule.Has(kDiacriticSequences) && !m_table.groups.empty() && patternDiacritic &&
        textDiacritic &&
        ((patternCode != code && group == nullptr) || (group != nullptr && !group->flagged))) {
      if (!MatchSequence(pattern, p, codes, t)) return false;
      continue;
    }
    // These pattern codes stand for a base code with its diacritics, so the helper may consume
    // several text codes for one pattern code.
    if (classes && (patternCode == kCharacterCode || (group != nullptr && group->flagged))) {
      if (!MatchCharacter(pattern, p, *patternUnit, group, codes, t, characterWalk)) return false;
      continue;
    }
    // The text may carry more attributes than the pattern asks for, but not fewer: pattern bits 1
    // against text bits 9 pass, pattern bits 8 against text bits 1 do not.
    const bool missingBits = characterWalk && (patternUnit->bits & ~unit->bits) != 0;
    if (classes && (IsClassCode(patternCode) || group != nullptr)) {
      // A class or group code that is no diacritic itself must not take a lone diacritic away from
      // its base code.
      if (textDiacritic && !patternDiacritic) return false;
      int32_t item = -1;
      if (group != nullptr) {
        item = IndexOf(group->items, code);
        if (item < 0) return false;
      } else if (!ClassMatches(patternCode, code)) {
        return false;
      }
      if (missingBits) return false;
      Capture(patternCode, item, std::u16string(1, code));
    } else if (patternCode != code || missingBits) {
      return false;
    }
    p = patternUnit->begin;
    t = unit->begin;
  }
  // The match must begin where a character begins.
  if (t > 0 && (m_table.Kind(codes[t - 1]) & kKindNotAtStart) != 0) return false;
  begin = t;
  return true;
}

bool CRuleMatcher::MatchCharacter(std::u16string_view pattern, std::size_t& p,
                                  const SUnit& patternUnit, const SGroup* group,
                                  std::u16string_view codes, std::size_t& t, bool characterWalk) {
  // The attribute codes written before the key that the character must
  // carry, when matching the text with its attribute codes code by code.
  std::size_t patternBegin = patternUnit.begin;
  // Filled only when the walk goes code by code over a text with attributes; in a character walk
  // the bits of the unit do this job.
  std::u16string required;
  if (!characterWalk && m_rule.Has(kMatchText)) {
    while (patternBegin > 0 && IsAttributeCode(pattern[patternBegin - 1])) {
      required.push_back(pattern[--patternBegin]);
    }
  }

  // A base code with the diacritics before it, attribute codes between and
  // before them.
  const auto base = ReadUnitBack(codes, t, characterWalk);
  // The character ends with its base code, so anything else at this place means no match.
  if (!base || m_table.Kind(base->code) != kKindBase) return false;
  std::u16string characterCodes(1, base->code);
  std::u16string attributes;
  uint32_t bits = base->bits;
  std::size_t begin = base->begin;
  for (;;) {
    // Attribute codes are stepped over and collected before each diacritic. When no further
    // diacritic follows, begin still moves in front of them, so they belong to the match.
    std::size_t at = begin;
    while (!characterWalk && at > 0 && IsAttributeCode(codes[at - 1])) {
      attributes.push_back(codes[--at]);
    }
    const auto diacritic = ReadUnitBack(codes, at, characterWalk);
    if (!diacritic || !m_table.IsDiacritic(diacritic->code)) {
      begin = at;
      break;
    }
    characterCodes.push_back(diacritic->code);
    bits |= diacritic->bits;
    begin = diacritic->begin;
  }
  // The codes were collected from the end to the front and are put back into text order here.
  std::reverse(characterCodes.begin(), characterCodes.end());
  const std::u16string_view diacritics =
      std::u16string_view(characterCodes).substr(0, characterCodes.size() - 1);

  int32_t item = -1;
  if (group != nullptr) {
    const std::size_t ignorable = group->IgnorableCount();
    const auto isIgnorable = [&](char16_t code) {
      for (std::size_t i = 0; i < ignorable; ++i) {
        if (group->pairs[i].first == code) return true;
      }
      return false;
    };
    // The same base code may stand in the items several times with different required diacritics,
    // and the first item that fits wins. Take items x and x, d1 ignorable and d2 required by item
    // 1: d2 x gives index 0, x or d1 x gives index 1, and d3 x matches neither.
    for (std::size_t k = 0; k < group->items.size() && item < 0; ++k) {
      if (group->items[k] != base->code) continue;
      std::u16string requiredByItem;
      for (std::size_t i = ignorable; i < group->pairs.size(); ++i) {
        // Pairs count items from 1 while k counts from 0, hence k + 1.
        if (group->pairs[i].second == k + 1) requiredByItem.push_back(group->pairs[i].first);
      }
      const bool hasRequired =
          std::all_of(requiredByItem.begin(), requiredByItem.end(),
                      [&](char16_t code) { return Contains(diacritics, code); });
      const bool othersIgnorable = std::all_of(
          diacritics.begin(), diacritics.end(),
          [&](char16_t code) { return Contains(requiredByItem, code) || isIgnorable(code); });
      if (hasRequired && othersIgnorable) item = static_cast<int32_t>(k);
    }
    if (item < 0) return false;
  }
  if (characterWalk) {
    if ((patternUnit.bits & ~bits) != 0) return false;
  } else {
    for (const char16_t code : required) {
      if (!Contains(attributes, code)) return false;
    }
  }
  // The diacritics view points into characterCodes, so it must not be used after this move.
  Capture(patternUnit.code, item, std::move(characterCodes));
  p = patternBegin;
  t = begin;
  return true;
}

bool CRuleMatcher::MatchSequence(std::u16string_view pattern, std::size_t& p,
                                 std::u16string_view codes, std::size_t& t) {
  // Walks the runs of diacritics backward together, one character code at
  // a time: the first group key found takes one text code that may stand
  // anywhere in the run, the other pattern codes must be met in order.
  const SGroup* keyGroup = nullptr;
  SUnit key;
  std::optional<SUnit> keyText;
  for (;;) {
    // Both sides are read as characters here even when Match itself walks code by code, so
    // attribute codes inside the run are compared as bits.
    const auto patternUnit = ReadUnitBack(pattern, p, true);
    if (!patternUnit || m_table.Kind(patternUnit->code) == kKindBase) break;
    if (keyGroup == nullptr) {
      // Only the first key gets its group's meaning; a later one in the same run is compared as an
      // ordinary code.
      if (const SGroup* group = m_table.GroupOfKey(patternUnit->code)) {
        keyGroup = group;
        key = *patternUnit;
        p = patternUnit->begin;
        continue;
      }
    }
    const auto unit = ReadUnitBack(codes, t, true);
    if (!unit) return false;
    if (patternUnit->code == unit->code && (patternUnit->bits & ~unit->bits) == 0) {
      p = patternUnit->begin;
      t = unit->begin;
      continue;
    }
    // The key takes the one text code that differs; a second one fails.
    if (keyText) return false;
    // Take the pattern K d1, with K a key. Against the text d1 d5, d5 differs from d1 and is set
    // aside for K, then d1 meets d1. Against d5 d1, no code differs, and K takes d5 after the
    // loop.
    keyText = unit;
    t = unit->begin;
  }
  // Without a key nothing can account for a code that differs.
  if (keyGroup == nullptr) return false;
  if (!keyText) {
    keyText = ReadUnitBack(codes, t, true);
    if (!keyText) return false;
    t = keyText->begin;
  }
  // The code set aside must be one of the group's items and carry the attributes written on the
  // key.
  const int32_t item = IndexOf(keyGroup->items, keyText->code);
  if (item < 0 || (key.bits & ~keyText->bits) != 0) return false;
  Capture(key.code, item, std::u16string(1, keyText->code));
  return true;
}

// The replacement after post-processing: captures put back, groups mapped,
// items numbered.
class CPostProcessor {
 public:
  // The table is not const here, because numbering changes its counter and ring.
  CPostProcessor(STable& table, const SRule& rule, const std::vector<SCapture>& captures)
      : m_table(table), m_rule(rule), m_captures(captures) {}

  CFENKString Run(CFENKString codes);

 private:
  // Puts the diacritic item at `at` into order among the diacritics of its
  // character; returns where the walk goes on.
  std::size_t OrderDiacritic(CFENKString& codes, std::size_t at) const;
  // The unit of the diacritic at `at`: it and a style code before it.
  static std::size_t UnitBegin(const CFENKString& codes, std::size_t at) {
    return at > 0 && IsStyleAttributeCode(codes[at - 1]) ? at - 1 : at;
  }

  STable& m_table;
  const SRule& m_rule;
  const std::vector<SCapture>& m_captures;
};

CFENKString CPostProcessor::Run(CFENKString codes) {
  const bool numbering = (m_table.flags & kTableNumbering) != 0;
  std::size_t nextCapture = 0;
  std::size_t at = 0;
  // The style code directly before a key already stands in the replacement and will apply to the
  // first inserted code only.
  const auto styleBefore = [&codes](std::size_t position) -> char16_t {
    return position > 0 && IsStyleAttributeCode(codes[position - 1]) ? codes[position - 1] : 0;
  };
  // Each inserted code followed by the style code, when there is one.
  const auto withStyle = [](std::u16string_view inserted, char16_t style) {
    // Gives the other codes the same style: with style S, inserting d1 d2 and a base code behind
    // an existing S results in S d1 S d2 S base.
    std::u16string result;
    for (const char16_t code : inserted) {
      result.push_back(code);
      if (style != 0) result.push_back(style);
    }
    return result;
  };
  while (at < codes.size()) {
    const char16_t code = codes[at];
    if (code == kNumberingCode && m_rule.Has(kPostProcess)) {
      // Counter 0 writes 0xFA5A, counter 2 writes 0xFA5C. No capture is used up for this.
      codes[at++] = static_cast<char16_t>(kFirstNumberingDigit + m_table.counter);
      if (m_table.counter < kMaxCounter) ++m_table.counter;
      continue;
    }
    const SGroup* group = m_table.GroupOfKey(code);
    if (IsCaptureCode(code) || group != nullptr) {
      if (nextCapture == m_captures.size()) {
        // Nothing left to put back: the code stays, and without numbering
        // the walk ends here.
        if (!numbering) break;
        ++at;
        continue;
      }
      // The capture is used up even when it does not fit the code found, so the codes that follow
      // meet the captures after it.
      const SCapture& capture = m_captures[nextCapture++];
      if (group == nullptr) {
        if (capture.patternCode == code && !capture.codes.empty()) {
          const std::u16string_view captured = capture.codes;
          const std::u16string inserted =
              withStyle(captured.substr(0, captured.size() - 1), styleBefore(at)) + captured.back();
          codes.replace(at, 1, inserted);
          // Moves past what was inserted, so captured text is never taken for keys or class codes.
          at += inserted.size();
        } else {
          ++at;
        }
      } else if (capture.item < 0 ||
                 static_cast<std::size_t>(capture.item) >= group->items.size()) {
        ++at;
      } else {
        // The capture's item number picks the item at the same place in this group, so a pattern
        // with one group and a replacement with another translate item by item.
        const char16_t item = group->items[static_cast<std::size_t>(capture.item)];
        if (group->flagged) {
          std::u16string attached;
          const SGroup* captureGroup = m_table.GroupOfKey(capture.patternCode);
          // If the pattern's group ignored diacritics, those found in the text are kept. Otherwise
          // the diacritics that the new item requires are attached.
          if (captureGroup != nullptr && captureGroup->value > 0 && !capture.codes.empty()) {
            attached = capture.codes.substr(0, capture.codes.size() - 1);
          } else {
            for (std::size_t i = group->IgnorableCount(); i < group->pairs.size(); ++i) {
              if (group->pairs[i].second == capture.item + 1)
                attached.push_back(group->pairs[i].first);
            }
          }
          const std::u16string inserted = withStyle(attached, styleBefore(at)) + item;
          codes.replace(at, 1, inserted);
          at += inserted.size();
        } else {
          codes[at] = item;
          const bool orders = m_rule.Has(kDiacriticSequences) && m_table.IsDiacritic(code) &&
                              m_table.IsDiacritic(item);
          at = orders ? OrderDiacritic(codes, at) : at + 1;
        }
      }
      if (nextCapture == m_captures.size() && !numbering) break;
      continue;
    }
    // A line end in the replacement begins a new line, so its numbering starts from 0 again.
    if (code == kLineEndCode && numbering) m_table.AdvanceRing();
    ++at;
  }
  return codes;
}

std::size_t CPostProcessor::OrderDiacritic(CFENKString& codes, std::size_t at) const {
  // Diacritics are kept in rising code order. The item moves together with a style code before it,
  // which is why positions are worked out for units and not for single codes.
  const char16_t item = codes[at];
  const std::size_t unitBegin = UnitBegin(codes, at);
  const std::size_t unitLength = at + 1 - unitBegin;
  const auto move = [&](std::size_t target) {
    const std::u16string unit = codes.substr(unitBegin, unitLength);
    codes.erase(unitBegin, unitLength);
    codes.insert(target, unit);
  };

  // Backward: the run of diacritic units directly before the item's unit.
  if (unitBegin > 0 && m_table.IsDiacritic(codes[unitBegin - 1]) && codes[unitBegin - 1] >= item) {
    // For d5 d7 d4 with d4 just placed, the target passes d7 and d5 and the order becomes d4 d5
    // d7. The walk stops at the first smaller diacritic.
    std::size_t target = unitBegin;
    for (std::size_t before = unitBegin; before > 0 && m_table.IsDiacritic(codes[before - 1]);) {
      const std::size_t diacritic = before - 1;
      if (codes[diacritic] < item) break;
      target = UnitBegin(codes, diacritic);
      before = target;
    }
    move(target);
    // The last of the shifted codes now stands at `at` and is looked at
    // again.
    return at;
  }

  // Forward: the next diacritic of the character, passing attribute codes;
  // a base code ends the character.
  const auto nextDiacritic = [&](std::size_t from) -> std::optional<std::size_t> {
    for (std::size_t i = from; i < codes.size(); ++i) {
      const uint8_t kind = m_table.Kind(codes[i]);
      if (kind == kKindDiacritic) return i;
      if (kind == kKindBase) return std::nullopt;
    }
    return std::nullopt;
  };
  const auto next = nextDiacritic(at + 1);
  if (!next || codes[*next] >= item) return at + 1;
  // For d7 just placed before d3 d5 d9, the target passes d3 and d5 and stops at d9, giving d3 d5
  // d7 d9.
  std::size_t target = *next + 1;
  for (auto later = nextDiacritic(*next + 1); later; later = nextDiacritic(*later + 1)) {
    if (codes[*later] > item) {
      target = UnitBegin(codes, *later);
      break;
    }
    target = *later + 1;
  }
  // The target was found with the unit still in its old place, and erasing it shifts later codes
  // down by its length. The target itself is then the index right after the moved unit.
  move(target - unitLength);
  return target;
}

// The text's attribute codes put in front of every character of the
// replacement.
class CAttributeReapplier {
 public:
  CAttributeReapplier(const STable& table, std::u16string_view replaced) : m_table(table) {
    // Only attribute codes at the very front count, those of the first replaced character. A later
    // code of the same sort replaces an earlier one, so at most three are kept.
    for (const char16_t code : replaced) {
      if (!IsAttributeCode(code)) break;
      if (code == 0xFB53) {
        m_marker = code;
      } else if (IsMarkerCode(code)) {
        m_position = code;
      } else {
        m_style = code;
      }
    }
  }

  bool HasAttributes() const { return m_marker != 0 || m_position != 0 || m_style != 0; }
  CFENKString Run(std::u16string_view replacement);

 private:
  void EmitCharacter(std::u16string& out, std::u16string_view character) const;

  const STable& m_table;
  char16_t m_marker = 0;
  char16_t m_position = 0;
  char16_t m_style = 0;
};

void CAttributeReapplier::EmitCharacter(std::u16string& out, std::u16string_view character) const {
  std::u16string own(character);
  char16_t style = m_style;
  // Only codes from 0xFC40 to 0xFC4F can be combined. A text style from the other range is put in
  // front, and the character's own style stays.
  const bool textStyleCode = m_style >= 0xFC40 && m_style <= 0xFC4F;
  const auto ownStyle = std::find_if(
      own.begin(), own.end(), [](char16_t code) { return code >= 0xFC40 && code <= 0xFC4F; });
  if (ownStyle != own.end() && textStyleCode) {
    style = CombineStyleCodes(m_style, *ownStyle);
    own.erase(ownStyle);
  }
  for (const char16_t attribute : {m_marker, m_position, style}) {
    // A code that the character already carries is not written twice, and 0 stands for no
    // attribute. With text style 0xFC41, a character under 0xFC42 comes out under 0xFC43.
    if (attribute != 0 && !Contains(own, attribute)) out.push_back(attribute);
  }
  out += own;
}

CFENKString CAttributeReapplier::Run(std::u16string_view replacement) {
  std::u16string out;
  // Collects attribute codes and diacritics until their base code arrives, so the attributes go in
  // front of the whole character and not between its parts.
  std::u16string held;
  std::size_t heldDiacritics = 0;
  for (std::size_t at = 0; at < replacement.size(); ++at) {
    const char16_t code = replacement[at];
    // A verbatim stretch is copied unchanged, both its end codes included; without an end code it
    // reaches to the end of the replacement.
    if (code == kVerbatimStartCode) {
      out += held;
      held.clear();
      heldDiacritics = 0;
      const std::size_t end = replacement.find(kVerbatimEndCode, at + 1);
      const std::size_t stop = end == std::u16string_view::npos ? replacement.size() : end + 1;
      out += replacement.substr(at, stop - at);
      // One less than the stop, because the loop adds one before the next round.
      at = stop - 1;
      continue;
    }
    const uint8_t kind = m_table.Kind(code);
    held.push_back(code);
    // The 25th diacritic without a base code falls through and is written out as a character,
    // which bounds what is held.
    if (kind == kKindDiacritic && ++heldDiacritics < kMaxHeldDiacritics) continue;
    if (kind == kKindMarker || kind == kKindStyle) continue;
    EmitCharacter(out, held);
    held.clear();
    heldDiacritics = 0;
  }
  // Diacritics left without a base code still get the attributes; attribute codes alone are
  // appended as they are.
  if (heldDiacritics > 0) {
    EmitCharacter(out, held);
  } else {
    out += held;
  }
  return out;
}

// The length of the longest tail of the text with exactly `characters`
// character codes; the whole text when it holds no more.
uint32_t TailLength(const STable& table, std::u16string_view text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t at = text.size(); at > 0; --at) {
    if (!table.IsCharacterCode(text[at - 1])) continue;
    // Stops only at the next character code, so attribute codes before the tail are counted in.
    // For b1 A b2 b3, with A an attribute code and 2 characters wanted, the result is 3.
    if (seen == characters) return static_cast<uint32_t>(text.size() - at);
    ++seen;
  }
  return static_cast<uint32_t>(text.size());
}

std::size_t CountCharacterCodes(const STable& table, std::u16string_view codes) {
  return static_cast<std::size_t>(std::count_if(
      codes.begin(), codes.end(), [&table](char16_t code) { return table.IsCharacterCode(code); }));
}

bool TryRule(STable& table, const SRule& rule, std::u16string_view text, std::u16string_view plain,
             uint32_t& replacedCount, CFENKString& replacement) {
  // The tests run from cheap to costly, and the outputs and the numbering change only after all
  // have passed, so a rule that fails leaves nothing behind for the next one.
  const std::u16string_view source = rule.Has(kMatchText) ? text : plain;
  const std::u16string_view pattern = rule.pattern;
  const std::size_t span = rule.Has(kContext) ? rule.context.size() : pattern.size();
  if (source.size() < span) return false;
  CRuleMatcher matcher(table, rule);
  const std::size_t checkEnd = std::size_t{rule.checkOffset} + rule.checkLength;
  std::size_t characters = 0;
  if (rule.Has(kContext)) {
    const std::u16string_view context = rule.context;
    if (plain.size() < context.size()) return false;
    const std::u16string_view plainTail = plain.substr(plain.size() - context.size());
    if (rule.Has(kClasses)) {
      // With classes the context holds codes that match many others, so only its literal stretch
      // can be compared directly.
      if (context.substr(rule.checkOffset, rule.checkLength) !=
          plainTail.substr(rule.checkOffset, rule.checkLength)) {
        return false;
      }
    } else if (context != plainTail) {
      return false;
    }
    std::size_t begin = 0;
    // Matches by characters over the full text, since its attribute codes make it longer than the
    // plain text that the context was compared with.
    if (!matcher.Match(text, true, begin)) return false;
    characters = CountCharacterCodes(table, text.substr(begin));
  } else {
    const std::u16string_view tail = source.substr(source.size() - pattern.size());
    if (rule.Has(kClasses)) {
      if (checkEnd > pattern.size() || pattern.substr(rule.checkOffset, rule.checkLength) !=
                                           tail.substr(rule.checkOffset, rule.checkLength)) {
        return false;
      }
      const std::u16string_view target = rule.Has(kWholeSource) ? source : tail;
      std::size_t begin = 0;
      if (!matcher.Match(target, false, begin)) return false;
      characters = CountCharacterCodes(table, target.substr(begin));
    } else {
      if (pattern != tail) return false;
      characters = CountCharacterCodes(table, tail);
    }
    // Here only the tail was compared, so the code in front of it still has to be looked at: it
    // must not be an attribute code or a diacritic.
    if (!rule.Has(kWholeSource) && source.size() > pattern.size() &&
        (table.Kind(source[source.size() - pattern.size() - 1]) & kKindNotAtStart) != 0) {
      return false;
    }
  }

  // A match on the plain text gives a number of characters, which TailLength turns into codes of
  // the real text. Two characters with 0xFB53 before each make 4 codes to replace.
  replacedCount = rule.Has(kMatchText) && !rule.Has(kWholeSource)
                      ? static_cast<uint32_t>(span)
                      : TailLength(table, text, characters);
  const std::u16string_view replaced = text.substr(text.size() - replacedCount);
  if ((table.flags & kTableNumbering) != 0) {
    for (const char16_t code : replaced) {
      // Each line end that is about to vanish takes the numbering back one line. This must come
      // before post-processing, which counts on from the restored number.
      if (code == kLineEndCode) table.RetreatRing();
    }
  }
  replacement = rule.replacement;
  if (rule.Has(kPostProcess) || (rule.Has(kClasses) && rule.Has(kPostProcessClasses))) {
    replacement = CPostProcessor(table, rule, matcher.GetCaptures()).Run(std::move(replacement));
  }
  // Runs last, so the codes put in from captures get the attributes of the replaced text too.
  if (!rule.Has(kKeepReplacementAttributes)) {
    CAttributeReapplier reapplier(table, replaced);
    if (reapplier.HasAttributes()) replacement = reapplier.Run(replacement);
  }
  return true;
}

}  // namespace

void internal::SAutomarkupTable::Load(std::span<const unsigned char> area) {
  internal::CByteCursor cursor(area);
  const uint16_t tag = Checked(cursor.ReadU16());
  if (tag != kFormat16000 && tag != kFormat10080) ThrowInvalid();
  // The header fields are picked by byte offset; the cursor then moves to 70, and from there on
  // the data is read in sequence.
  const auto wordAt = [&cursor](std::size_t offset) {
    if (!cursor.SeekTo(offset)) ThrowInvalid();
    return Checked(cursor.ReadU16());
  };
  flags = wordAt(24);
  headerWords = {wordAt(32), wordAt(34), wordAt(38)};
  const uint16_t groupCount = wordAt(44);
  const uint16_t ruleCount = wordAt(46);

  if (!cursor.SeekTo(70)) ThrowInvalid();
  groups.resize(groupCount);
  // All keys come first, then all descriptors, then the items and pairs of each group, so the
  // sizes have to be remembered between the loops.
  for (SGroup& group : groups) group.key = Checked(cursor.ReadU16());
  std::vector<std::pair<uint16_t, uint16_t>> sizes(groupCount);
  for (std::size_t i = 0; i < groupCount; ++i) {
    // The item count is at byte 4 in both formats. The long form adds the pair count, ignorable
    // count and flag at bytes 10, 12 and 14.
    const auto descriptor = Checked(cursor.ReadBytes(tag == kFormat16000 ? 16 : 6));
    internal::CByteCursor fields(descriptor);
    fields.SeekTo(4);
    sizes[i].first = Checked(fields.ReadU16());
    if (tag == kFormat16000) {
      fields.SeekTo(10);
      sizes[i].second = Checked(fields.ReadU16());
      groups[i].value = Checked(fields.ReadU16());
      groups[i].flagged = Checked(fields.ReadU16()) != 0;
    }
  }
  for (std::size_t i = 0; i < groupCount; ++i) {
    groups[i].items = ReadCodes(cursor, sizes[i].first);
    groups[i].pairs.resize(sizes[i].second);
    for (auto& [code, item] : groups[i].pairs) {
      code = Checked(cursor.ReadU16());
      item = Checked(cursor.ReadU16());
    }
    groupOfKey.emplace(groups[i].key, i);
  }

  rules.resize(ruleCount);
  for (SRule& rule : rules) {
    const std::size_t start = cursor.GetPosition();
    rule.kind = Checked(cursor.ReadU16());
    rule.hashKey = Checked(cursor.ReadU32());
    const uint16_t units = Checked(cursor.ReadU16());
    // The stored size counts 16-bit units after the first 8 bytes: with 10 units a rule takes 28
    // bytes.
    const std::size_t end = start + 8 + 2 * std::size_t{units};
    rule.flags = Checked(cursor.ReadU8());
    if (!cursor.Skip(3)) ThrowInvalid();
    const uint16_t replacementLength = Checked(cursor.ReadU16());
    const uint8_t patternLength = Checked(cursor.ReadU8());
    const uint8_t contextLength = Checked(cursor.ReadU8());
    if (rule.Has(kClasses)) {
      rule.checkLength = Checked(cursor.ReadU8());
      rule.checkOffset = Checked(cursor.ReadU8());
      // The checked span lies inside what it is compared with.
      const std::size_t checked = rule.Has(kContext) ? contextLength : patternLength;
      // TryRule cuts this span out of the context with substr, which would throw for an offset
      // past its end.
      if (std::size_t{rule.checkOffset} + rule.checkLength > checked) ThrowInvalid();
    }
    rule.pattern = ReadCodes(cursor, patternLength);
    rule.replacement = ReadCodes(cursor, replacementLength);
    if (rule.Has(kContext)) rule.context = ReadCodes(cursor, contextLength);
    // The codes lie inside the rule's own length, and the next rule after it.
    if (cursor.GetPosition() > end || !cursor.SeekTo(end)) ThrowInvalid();
  }

  const auto bucketCount = std::find_if(std::begin(kBucketCounts), std::end(kBucketCounts),
                                        [&](uint32_t count) { return count > ruleCount; });
  // The buckets must have their final size before File is called, since it takes hash keys modulo
  // that size.
  buckets.resize(bucketCount != std::end(kBucketCounts) ? *bucketCount : kLargestBucketCount);
  for (int32_t rule = 0; rule < static_cast<int32_t>(rules.size()); ++rule) File(rule);
}

void internal::SAutomarkupTable::File(int32_t index) {
  SRule& rule = rules[static_cast<std::size_t>(index)];
  int32_t* tail = &alwaysTriedTail;
  int32_t* head = &alwaysTriedHead;
  if (rule.kind != kAlwaysTriedKind) {
    SBucket& bucket = buckets[rule.hashKey % buckets.size()];
    // Records the kind even when the bucket already has a chain, because rules of different kinds
    // can share one.
    bucket.kinds |= rule.kind;
    head = &bucket.head;
    tail = &bucket.tail;
  }
  // Appending at the tail keeps the indexes in a chain rising, which Find needs to try rules in
  // area order.
  if (*tail >= 0) {
    rules[static_cast<std::size_t>(*tail)].next = index;
  } else {
    *head = index;
  }
  *tail = index;
}

bool internal::SAutomarkupTable::Find(std::u16string_view text, std::u16string_view plain,
                                      uint32_t& replacedCount, CFENKString& replacement) {
  const auto last = [&plain](std::size_t back) -> uint32_t {
    // Places before the start of a short text read as 0, so each hash can be computed for a text
    // of any length.
    return back < plain.size() ? plain[plain.size() - 1 - back] : 0;
  };
  const uint32_t c0 = last(0);
  const uint32_t c1 = last(1);
  const uint32_t c2 = last(2);
  const uint32_t c3 = last(3);
  // Done before the test for rules, so lines are counted even when the table has none.
  if ((flags & kTableNumbering) != 0 && c0 == kLineEndCode) AdvanceRing();
  if (rules.empty()) return false;
  // Must be set before TryRule, which asks for the kinds of codes.
  scripts = CFENKSystemObjectsProvider::GetScriptsInfo();

  std::vector<int32_t> heads;
  const auto consider = [&](uint64_t hash, uint32_t bit) {
    // A bucket may also hold rules of other kinds or other hash keys. That costs time only,
    // because TryRule compares the codes themselves.
    const SBucket& bucket = buckets[hash % buckets.size()];
    if ((bucket.kinds & bit) != 0 && bucket.head >= 0) heads.push_back(bucket.head);
  };
  consider(c0, 1);
  // With the last codes 0x42 and 0x41 this is 0x420041, or 4325441, which falls into bucket 12 of
  // 17. The other kinds hash other choices of the last four codes, and a rule's stored key must be
  // made in the same way.
  consider(uint64_t{c1} * 65536 + c0, 2);
  consider((c1 * 20011) % 65536, 4);
  consider(uint64_t{c2} * 65536 + (c1 % 256) * 256 + c0 % 256, 8);
  consider((c2 * 30011) % 65536, 16);
  consider((c3 * 50021) % 65536, 32);
  if ((flags & kTableTriesKind64) != 0 && alwaysTriedHead >= 0) heads.push_back(alwaysTriedHead);

  // The chains are tried together, the rule that comes first in the area
  // first.
  for (;;) {
    int32_t first = -1;
    for (const int32_t head : heads) {
      if (head >= 0 && (first < 0 || head < first)) first = head;
    }
    if (first < 0) return false;
    const SRule& rule = rules[static_cast<std::size_t>(first)];
    if (TryRule(*this, rule, text, plain, replacedCount, replacement)) return true;
    for (int32_t& head : heads) {
      // Two kinds can lead to the same bucket and so put the same chain in the list twice.
      // Advancing each equal head keeps a rule from being tried again.
      if (head == first) head = rule.next;
    }
  }
}

CDocumentAutomarkup::CDocumentAutomarkup(IDocumentAreaManager& areas)
    : m_table(std::make_unique<internal::SAutomarkupTable>()) {
  m_table->buckets.resize(kBucketCounts[0]);
  std::vector<unsigned char> area;
  try {
    area = internal::ReadWholeArea(areas, kAutomarkupArea);
  } catch (const sgutil::CException&) {
    ThrowInvalid();
  }
  // An empty area is no error: the table has no rules, and no replacement is ever found.
  if (area.empty()) return;
  try {
    m_table->Load(area);
  } catch (const CDocumentAutomarkupInvalidException&) {
    throw;
  } catch (const sgutil::CException&) {
    ThrowInvalid();
  }
}

// Defined here because deleting the table needs the complete type, which this file defines.
CDocumentAutomarkup::~CDocumentAutomarkup() = default;

bool CDocumentAutomarkup::FindReplacement(const char16_t* text, uint32_t textLength,
                                          const char16_t* plainText, uint32_t plainLength,
                                          uint32_t& replacedCount, CFENKString& replacement) {
  const std::u16string_view textView(text, textLength);
  std::u16string madePlain;
  if (plainText == nullptr) {
    // The made string stays alive until Find returns, as Find works on a view of it. Attribute
    // codes are dropped and everything else keeps its order.
    std::copy_if(textView.begin(), textView.end(), std::back_inserter(madePlain),
                 [](char16_t code) { return !IsAttributeCode(code); });
    plainText = madePlain.data();
    plainLength = static_cast<uint32_t>(madePlain.size());
  }
  // The count covers codes at the end of the text with its attributes, not of the plain text. When
  // false comes back, neither output has been written.
  return m_table->Find(textView, std::u16string_view(plainText, plainLength), replacedCount,
                       replacement);
}

// The numbers in these names are positions in 16-bit words: byte offsets 32, 34 and 38 are words
// 16, 17 and 19.
uint32_t CDocumentAutomarkup::GetHeaderWord16() { return m_table->headerWords[0]; }
uint32_t CDocumentAutomarkup::GetHeaderWord17() { return m_table->headerWords[1]; }
uint32_t CDocumentAutomarkup::GetHeaderWord19() { return m_table->headerWords[2]; }

void CDocumentAutomarkup::ResetNumbering() {
  // Numbering starts over at 0xFA5A, while the loaded groups and rules stay as they are.
  m_table->counter = 0;
  m_table->ringPosition = 0;
  m_table->ring[0] = 0;
}

}  // namespace fenk
