/*
 * Builds the character tables of one language from the numbered string entries of its character
 * file, then answers questions about single codes from them. The constructor does all the loading:
 * the entries go into one buffer first, and the build steps that follow pair them by position,
 * reject lists whose counts differ, and keep copies of the buffer's text or views into it. Kinds
 * and flags meet in a class table that gives each code one byte. The question methods read these
 * tables without changing them, and where the file leaves a character type empty they turn to the
 * language's script or to fixed codes.
 */
#include "fenkboimp/languages/languagecharacterinfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/files/path.h"
#include "sgutil/text/hashbytes.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {

std::u16string CLanguageCharacterInfoLogicException::GetMessage() const {
  return u"A LanguageCharacterInfo logic exception has occurred.\r\n" +
         sgutil::CLogicException::GetMessage();
}

namespace {

using Provider = CFENKSystemObjectsProvider;

constexpr char16_t kCharDefFile[] = u"CHAR_DEF.INE";
// Entries 0 to kEntryCount - 1 are used; the file must have at least
// kLeastEntryCount.
constexpr std::size_t kEntryCount = 56;
constexpr uint32_t kLeastEntryCount = 3;
// Removed from every entry as it is read.
constexpr char16_t kIgnoredCode = 532;
constexpr uint32_t kCodeCount = 0x10000;
// A class number is stored in one byte per code, so numbers 0 to 255 are all there can be.
constexpr std::size_t kMaxClasses = 256;

// Flags of the class of a code.
constexpr uint16_t kLowerFlag = 0x0001;
constexpr uint16_t kUpperFlag = 0x0002;
constexpr uint16_t kLowerLigatureFlag = 0x0004;
constexpr uint16_t kUpperLigatureFlag = 0x0008;
constexpr uint16_t kEntry25Flag = 0x0010;
constexpr uint16_t kDiacriticLigatureFlag = 0x0020;
constexpr uint16_t kDroppedFlag = 0x0040;
constexpr uint16_t kFinalFormFlag = 0x0080;
constexpr uint16_t kInitialFormFlag = 0x0100;
constexpr uint16_t kIsolatedFormFlag = 0x0200;
constexpr uint16_t kMedialFormFlag = 0x0400;
constexpr uint16_t kSecondOfPairFlag = 0x0800;
constexpr uint16_t kFirstOfPairFlag = 0x1000;
constexpr uint16_t kEntry23Flag = 0x2000;
// The two quote pair flags mark narrower sets than the two pair flags: entry 14 sets only
// kSecondOfPairFlag and entry 13 only kFirstOfPairFlag, while entries 8, 10, 12, 22 and 7, 9, 11,
// 21 set the quote flag as well.
constexpr uint16_t kSecondQuotePairFlag = 0x4000;
constexpr uint16_t kFirstQuotePairFlag = 0x8000;
constexpr uint16_t kFormFlags =
    kFinalFormFlag | kInitialFormFlag | kIsolatedFormFlag | kMedialFormFlag;

// Kinds with a bit of their own in the property mask.
constexpr uint8_t kFirstMaskKind = 123;
constexpr uint8_t kLastMaskKind = 132;
constexpr uint8_t kUnclassifiedKind = 126;

// These codes are handled as if entry 16 listed them: BuildClasses gives them kDroppedFlag and,
// after the entries have set their kinds, kind 24.
constexpr char16_t kDroppedCodes[] = {512, 542, 543, 544};

// This language writes its numbers with its script's second digit set.
constexpr uint16_t kSecondDigitSetLanguage = 197;
constexpr int kSecondDigitSet = 2;

[[noreturn]] void ThrowLogic(const char16_t* message) {
  SG_THROW(CLanguageCharacterInfoLogicException, message);
}

// The entry of a character type 1 to 23; 0 for any other type.
std::size_t EntryOfType(int type) {
  // The types map to three runs of entries: 1 to 4 to entries 7 to 10, 5 to 9 to entries 18 to 22,
  // and 10 to 23 to entries 32 to 45. Entry 0 is never used by the file, so 0 can stand for an
  // invalid type.
  if (type >= 1 && type <= 4) return static_cast<std::size_t>(type) + 6;
  if (type >= 5 && type <= 9) return static_cast<std::size_t>(type) + 13;
  if (type >= 10 && type <= 23) return static_cast<std::size_t>(type) + 22;
  return 0;
}

// Whether a code of script 26 or 2 takes kind 131.
bool PassesClass131Test(int baseScript, char16_t code) {
  if (baseScript == 26) {
    constexpr char16_t kExcluded[] = {0xFB53, 0xFB55, 0xFB56, 0xFBA0, 0xFBA1, 0xFB67, 0xFBBE,
                                      0xF953, 0xF955, 0xF956, 0xFB6D, 0xFBB4, 0xFBB5};
    // A code refused here keeps the kind 132 that BuildClasses has just given to the codes of
    // script 26, unless one of its later steps sets another.
    if (code >= 0xFA80 && code <= 0xFABD) return false;
    return std::ranges::find(kExcluded, code) == std::end(kExcluded);
  }
  if (baseScript == 2) {
    // Four of these, 512 and 542 to 544, are the dropped codes, which so keep kind 24 through the
    // step that hands out kind 131.
    constexpr char16_t kExcluded[] = {512, 532, 533, 534, 537, 542, 543, 544};
    return std::ranges::find(kExcluded, code) == std::end(kExcluded);
  }
  return false;
}

}  // namespace

// ReadEntries must come first, since every later step takes its text from Entry. m_classes is
// empty until BuildClasses has run, so an earlier step must not ask for the class, flags or case
// of a code. An unknown language index throws before the try block and therefore names no file.
CLanguageCharacterInfo::CLanguageCharacterInfo(uint16_t language, IScriptsInfo& scripts)
    : m_language(language), m_scripts(scripts), m_classOfCode(new uint8_t[kCodeCount]) {
  const sgutil::TMngPointer<ILanguage> object = Provider::GetLanguagesInfo()->GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException);
  m_scriptNumber = object->GetScript();
  m_script = m_scripts.GetScript(m_scriptNumber);
  sgutil::CSession* const session = Provider::GetDefaultSession();
  try {
    ReadEntries(session, object->GetSymbol());
    BuildLigatureSplits();
    BuildCasePairs();
    // Lists 0 to 3 belong to entries 49 to 52. An empty entry leaves its optional without a value,
    // so users of a list must test it first. Entries 53 and 54 have to match each other and are
    // left to BuildEquivalents.
    for (std::size_t list = 0; list < 4; ++list) {
      if (!Entry(49 + list).empty()) m_lists[list].emplace(Entry(49 + list));
    }
    BuildContextualForms();
    BuildCaseTables();
    BuildClasses();
    BuildEquivalents();
  } catch (sgutil::CException& error) {
    // What is wrong with the language's character data names its file.
    internal::NameFailedFile(error, session, internal::kLanguageKey,
                             sgutil::CPath::Combine(object->GetSymbol(), kCharDefFile));
    // Rethrows the same exception object, so the caller still sees its original type after the
    // file has been named.
    throw;
  }
}

CLanguageCharacterInfo::~CLanguageCharacterInfo() {
  // Pages are made only when a conversion asks for one of their codes, so many slots can still be
  // null, which free ignores.
  for (std::atomic<uint32_t*>& page : m_simpleConversionPages) std::free(page.load());
}

void CLanguageCharacterInfo::ThrowBadData(const char16_t* message) const {
  SG_THROW(CInvalidLanguageCharDataException,
           std::u16string(u"An error has been encoundered in the CHAR_DEFINE file. ") + message);
}

// Gives an empty view for an entry past the end as well as for an empty one, so callers need no
// range check. The view points into m_entries, which must not change after ReadEntries because
// m_ligatures keeps such views for the life of the object.
std::u16string_view CLanguageCharacterInfo::Entry(std::size_t entry) const {
  if (entry + 1 >= m_entryStarts.size()) return {};
  return std::u16string_view(m_entries).substr(m_entryStarts[entry],
                                               m_entryStarts[entry + 1] - m_entryStarts[entry]);
}

void CLanguageCharacterInfo::ReadEntries(sgutil::CSession* session, const std::u16string& folder) {
  internal::CSystemStringFile file(session, internal::kLanguageKey,
                                   sgutil::CPath::Combine(folder, kCharDefFile));
  IDocumentStringData& strings = file.GetStringData();
  const uint32_t count = strings.GetEntryCount();
  if (count < kLeastEntryCount) ThrowBadData(u"Necessary string entries are missing.");
  // Entry i runs from start i to start i + 1, so the list needs one start more than there are
  // entries. With 5 codes in entry 1 and 4 in entry 2 the starts are 0, 0, 5, 9: entry 0 is empty
  // and entry 2 is [5, 9).
  m_entryStarts.assign(1, 0);
  m_entryStarts.push_back(0);  // entry 0 is not used
  for (uint32_t entry = 1; entry < kEntryCount; ++entry) {
    // An entry the file lacks adds no codes but still records a start, so it reads as empty.
    // Entries from kEntryCount on are not read.
    if (entry < count) {
      std::u16string codes = internal::ReadEntryCodes(strings, entry);
      // The code goes before the entry's end is recorded, so the pairing of entries by position
      // and the comparison of their counts see only the codes that remain.
      std::erase(codes, kIgnoredCode);
      m_entries += codes;
    }
    m_entryStarts.push_back(m_entries.size());
  }
}

// Cuts the text after each code that ends a character. If the codes at positions 1 and 4 of a text
// of six are end codes, the result is [0, 2) and [2, 5); the last code, which no end code follows,
// is left out. The pieces are views into the given text.
std::vector<std::u16string_view> CLanguageCharacterInfo::Characters(
    std::u16string_view text) const {
  std::vector<std::u16string_view> characters;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsCharacterEndCode(text[i])) {
      characters.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  return characters;
}

// The first code of a split entry serves as its delimiter, and every later occurrence of it starts
// another item, so a split form cannot contain it. For the split entry #ab#cd the delimiters are 0
// and 3, which calls for exactly two ligature codes. An empty split entry skips the count check
// and leaves no delimiters.
void CLanguageCharacterInfo::BuildLigatureSplits() {
  struct SPair {
    std::size_t codes;
    std::size_t splits;
    const char16_t* message;
  };
  constexpr SPair kPairs[] = {
      {3, 4,
       u"STRING_LOWER_LIGATURE (3) and STRING_LOWER_SPLIT_LIGATURE (4) do not contain the same "
       u"number of entries."},
      {5, 6,
       u"STRING_UPPER_LIGATURE entry (5) and STRING_UPPER_SPLIT_LIGATURE entry (6) do not "
       u"contain the same number of entries ."},
      {47, 48,
       u"STRING_DIAC_LIGATURE (47) and STRING_DIAC_SPLIT_LIGATURE (48) do not contain the same "
       u"number of entries."},
  };
  // The position in kPairs is the index LigaturesOf returns: 0 for lower case, 1 for upper case, 2
  // for diacritics. Changing the order here means changing it there.
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    SLigatures& ligatures = m_ligatures[i];
    ligatures.codes = Entry(kPairs[i].codes);
    ligatures.splits = Entry(kPairs[i].splits);
    if (ligatures.splits.empty()) continue;
    for (std::size_t at = 0; at < ligatures.splits.size(); ++at) {
      if (ligatures.splits[at] == ligatures.splits.front()) ligatures.delimiters.push_back(at);
    }
    if (ligatures.delimiters.size() != ligatures.codes.size()) ThrowBadData(kPairs[i].message);
  }
}

void CLanguageCharacterInfo::BuildCasePairs() {
  const auto lower = Characters(Entry(30));
  const auto upper = Characters(Entry(31));
  if (lower.size() != upper.size()) {
    ThrowBadData(
        u"STRING_LOWER_CASE_CHARS (30) and STRING_UPPER_CASE_CHARS (31) do not contain the same "
        u"number of entries.");
  }
  // Index 0 is a real pair, so the zeros the buckets start with would read as links to it; kNoPair
  // marks an empty chain instead.
  m_lowerBuckets.fill(kNoPair);
  m_upperBuckets.fill(kNoPair);
  auto bucket = [](const CForm& form) {
    return sgutil::HashBytes(form.data(), form.size() * sizeof(char16_t)) % kCaseBuckets;
  };
  // Each pair is linked into two chains, one by the hash of its lower form and one by that of its
  // upper form. The new pair becomes the head and remembers the old one: when pairs 0 and 7 share
  // a bucket, the head is 7, next of 7 is 0 and next of 0 is kNoPair. Forms are cut to
  // kMaxFormCodes codes before hashing, so a lookup has to hash the same cut form.
  for (std::size_t k = 0; k < lower.size(); ++k) {
    const auto index = static_cast<uint32_t>(m_casePairs.size());
    SCasePair& pair = m_casePairs.emplace_back(SCasePair{CForm(lower[k].substr(0, kMaxFormCodes)),
                                                         CForm(upper[k].substr(0, kMaxFormCodes))});
    uint32_t& lowerHead = m_lowerBuckets[bucket(pair.lower)];
    m_nextByLower.push_back(lowerHead);
    lowerHead = index;
    uint32_t& upperHead = m_upperBuckets[bucket(pair.upper)];
    m_nextByUpper.push_back(upperHead);
    upperHead = index;
  }
}

// Item k of entries 26 to 29 is one character in its isolated, initial, medial and final form,
// which is why the four counts must agree. A record is kept only when some form has more than one
// code; characters with four single-code forms leave none.
void CLanguageCharacterInfo::BuildContextualForms() {
  std::array<std::vector<std::u16string_view>, 4> forms;
  for (std::size_t f = 0; f < 4; ++f) forms[f] = Characters(Entry(26 + f));
  if (forms[1].size() != forms[0].size() || forms[2].size() != forms[0].size() ||
      forms[3].size() != forms[0].size()) {
    ThrowBadData(
        u"STRING_FORM_ISOLATED (26), STRING_FORM_INITIAL (27), and STRING_FORM_MEDIAL (28) and "
        u"STRING_FORM_FINAL (29) do not contain the same number of entries.");
  }
  for (std::size_t k = 0; k < forms[0].size(); ++k) {
    std::array<CForm, 4> record;
    bool multiCode = false;
    for (std::size_t f = 0; f < 4; ++f) {
      record[f] = CForm(forms[f][k].substr(0, kMaxFormCodes));
      multiCode = multiCode || record[f].size() > 1;
    }
    if (multiCode) m_formRecords.push_back(std::move(record));
  }
}

void CLanguageCharacterInfo::BuildCaseTables() {
  // A page number of 0 means the shared page of zeros, so a code's first pair on such a page
  // appends a new page and the shared one is never written.
  const auto set = [this](CCasePages& pages, char16_t code, char16_t added) {
    uint16_t& page = pages[code / kCasePageCodes];
    if (page == 0) {
      page = static_cast<uint16_t>(m_casePages.size());
      m_casePages.emplace_back();
    }
    // The stored value is a difference modulo 2^16. For lower code 700 and upper code 650,
    // lowering stores 50 on page 2 at offset 138, and raising stores 65486 on page 2 at offset
    // 188; 700 + 65486 wraps to 650.
    m_casePages[page][code % kCasePageCodes] = added;
  };
  const std::u16string_view lower = Entry(1);
  const std::u16string_view upper = Entry(2);
  // From the last pair to the first, so that the first occurrence wins.
  for (std::size_t k = std::min(lower.size(), upper.size()); k-- > 0;) {
    set(m_lowerPages, upper[k], static_cast<char16_t>(lower[k] - upper[k]));
    set(m_upperPages, lower[k], static_cast<char16_t>(upper[k] - lower[k]));
  }
}

// Works in two passes over one table. First every code gets a kind, where a later assignment
// replaces an earlier one, while its flags add up in a separate list. Then the codes are walked in
// ascending order and each kind is replaced in place by the number of its class. The order of the
// kind steps therefore decides the result, and the order of the flag steps does not.
void CLanguageCharacterInfo::BuildClasses() {
  // The table of classes holds each code's kind until the classes are
  // numbered; the flags, which few codes have, are collected apart.
  uint8_t* const kinds = m_classOfCode.get();
  std::memset(kinds, kUnclassifiedKind, kCodeCount);
  std::vector<std::pair<char16_t, uint16_t>> flags;
  // The codes given a kind or a flag; every other code keeps the
  // unclassified kind without flags.
  std::array<uint64_t, kCodeCount / 64> touched{};
  // One bit per code: code 542 is bit 30 of word 8. A code that gets a kind or flag without being
  // marked here would be overwritten as part of a gap in the numbering walk.
  auto touch = [&touched](char16_t code) { touched[code / 64] |= uint64_t{1} << (code % 64); };
  auto setFlag = [&](char16_t code, uint16_t flag) {
    flags.emplace_back(code, flag);
    touch(code);
  };
  auto setCodeKind = [&](char16_t code, uint8_t kind) {
    kinds[code] = kind;
    touch(code);
  };
  for (const char16_t code : kDroppedCodes) setFlag(code, kDroppedFlag);
  // These two codes carry the flag even when entry 23 does not list them, so IsGroupedCode accepts
  // them for every language.
  setFlag(0xFB68, kEntry23Flag);
  setFlag(0xFB6A, kEntry23Flag);

  auto addFlag = [&](std::initializer_list<std::size_t> entries, uint16_t flag) {
    for (const std::size_t entry : entries) {
      for (const char16_t code : Entry(entry)) setFlag(code, flag);
    }
  };
  addFlag({3}, kLowerLigatureFlag);
  addFlag({5}, kUpperLigatureFlag);
  addFlag({1}, kLowerFlag);
  addFlag({2}, kUpperFlag);
  addFlag({16}, kDroppedFlag);
  addFlag({25}, kEntry25Flag);
  addFlag({10, 8, 22, 12, 14}, kSecondOfPairFlag);
  addFlag({23}, kEntry23Flag);
  addFlag({9, 7, 21, 11, 13}, kFirstOfPairFlag);
  addFlag({47}, kDiacriticLigatureFlag);
  addFlag({26}, kIsolatedFormFlag);
  addFlag({27}, kInitialFormFlag);
  addFlag({28}, kMedialFormFlag);
  addFlag({29}, kFinalFormFlag);
  addFlag({12, 10, 22, 8}, kSecondQuotePairFlag);
  addFlag({11, 9, 21, 7}, kFirstQuotePairFlag);

  auto setKind = [&](std::size_t entry, uint8_t kind) {
    for (const char16_t code : Entry(entry)) setCodeKind(code, kind);
  };
  // The order of the rows matters, because a later row wins. A code in both entry 12 and entry 7
  // has kind 27 and then kind 1, while its flags keep both memberships: 0x0800, 0x4000, 0x1000 and
  // 0x8000, together 0xD800.
  const std::pair<std::size_t, uint8_t> kEntryKinds[] = {
      {16, 24}, {15, 123}, {14, 25}, {13, 26}, {12, 27}, {11, 28},
      {10, 4},  {9, 3},    {22, 9},  {21, 8},  {8, 2},   {7, 1},
  };
  for (const auto& [entry, kind] : kEntryKinds) setKind(entry, kind);
  for (const char16_t code : kDroppedCodes) setCodeKind(code, 24);

  // A script's codes in the order of their ordinals (its range, its extra
  // ranges, then the codes counted from the first code of each included
  // script), a run at a time rather than an ordinal at a time.
  auto forEachCodeOf = [this](int number, auto visit) {
    const sgutil::TMngPointer<IScript> script = m_scripts.GetScript(number);
    const auto run = [&visit](char16_t first, int count) {
      for (int i = 0; i < count; ++i) visit(static_cast<char16_t>(first + i));
    };
    const sgutil::TMngPointer<IScriptCodeRange> range = script->GetCodeRange();
    run(range->GetFirstCode(), range->GetCodeCount());
    for (int i = 0; i < script->GetExtraCodeRangeCount(); ++i) {
      const sgutil::TMngPointer<IScriptCodeRange> extra = script->GetExtraCodeRange(i);
      run(extra->GetFirstCode(), extra->GetCodeCount());
    }
    for (int i = 0; i < script->GetIncludedScriptCount(); ++i) {
      const sgutil::TMngPointer<IScript> included = script->GetIncludedScript(i);
      run(included->GetFirstCode(), included->GetCodeCount(false));
    }
  };
  // All codes of script 26 take kind 132 first, and the next loop moves those that pass the test
  // to 131. Swapping the two steps would put every one of them back to 132.
  forEachCodeOf(26, [&](char16_t code) { setCodeKind(code, 132); });
  for (const int number : {26, 2}) {
    forEachCodeOf(number, [&](char16_t code) {
      // The test uses the base script of the code itself, which need not be the script whose codes
      // are being walked, and asks for it only once the code is known to have a script.
      if (m_scripts.HasScript(code) &&
          PassesClass131Test(m_scripts.GetBaseScriptOfCode(code), code)) {
        setCodeKind(code, 131);
      }
    });
  }
  setKind(17, 124);
  setCodeKind(0xFB68, 127);
  setCodeKind(0xFB6A, 128);
  for (const char16_t code : {0xFB58, 0xFB5A, 0xFB5C, 0xFB5E, 0xFB60, 0xFB62, 0xFB6C}) {
    setCodeKind(code, 130);
  }
  for (const char16_t code : {0xFB57, 0xFB59, 0xFB5B, 0xFB5D, 0xFB5F, 0xFB6B}) {
    setCodeKind(code, 129);
  }
  for (const int number : {39, 1, 0, 3})
    forEachCodeOf(number, [&](char16_t code) { setCodeKind(code, 125); });
  // The three codes left out keep whatever kind the steps before gave them.
  forEachCodeOf(30, [&](char16_t code) {
    if (code != 0xF953 && code != 0xF955 && code != 0xF956) setCodeKind(code, 125);
  });
  setKind(24, 125);
  // Set after all entries and scripts, so the regular space has kind 129 whichever of them also
  // holds it.
  setCodeKind(fenk::kRegularSpaceCode, 129);

  // Classes are numbered in the order in which codes first use them, from
  // code 0 up. Only the touched codes are looked at one by one; a gap
  // between them is a run of the unclassified class. Neighbouring codes
  // mostly share a class, so only a change of class looks it up.
  std::unordered_map<uint32_t, uint8_t> numbers;
  // No key can equal this start value: a kind has 8 bits and the flags 16, so keys stay at or
  // below 0x00FFFFFF.
  uint32_t lastKey = UINT32_MAX;
  uint8_t lastNumber = 0;
  // Kind and flags together identify a class. Kind 24 with flag 0x0040 gives key 0x180040, and
  // every code with that pair shares one number. A new pair takes the next free number, which is
  // its position in m_classes.
  auto numberOf = [&](uint8_t kind, uint16_t flag) {
    const uint32_t key = (uint32_t{kind} << 16) | flag;
    if (key == lastKey) return lastNumber;
    auto [found, added] = numbers.try_emplace(key, static_cast<uint8_t>(m_classes.size()));
    if (added) {
      // Stops at the 257th distinct class, before its number, wrapped to 0 in a byte, can be given
      // to a code.
      if (m_classes.size() == kMaxClasses) {
        ThrowBadData(u"The entries define more than 256 character classes.");
      }
      m_classes.push_back({kind, flag});
    }
    lastKey = key;
    lastNumber = found->second;
    return lastNumber;
  };
  std::optional<uint8_t> unclassified;
  // Visits the marked codes in ascending order, clearing the lowest set bit of a word after each
  // visit. Both flagsOf and fillGap depend on that order.
  auto forEachTouched = [&touched](auto visit) {
    for (uint32_t word = 0; word < touched.size(); ++word) {
      for (uint64_t bits = touched[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + static_cast<uint32_t>(std::countr_zero(bits)));
      }
    }
  };
  // A code's flags are all its entries in the list, which sorting by code
  // brings together.
  std::ranges::sort(flags, {}, &std::pair<char16_t, uint16_t>::first);
  auto nextFlags = flags.begin();
  // Moves one iterator along the sorted list, so it must be asked about codes in ascending order
  // and about each flagged code. Skipping one would leave the iterator on it, and all later codes
  // would get no flags.
  auto flagsOf = [&](uint32_t code) {
    uint16_t all = 0;
    for (; nextFlags != flags.end() && nextFlags->first == code; ++nextFlags) {
      all |= nextFlags->second;
    }
    return all;
  };
  // Each gap between touched codes is filled with the unclassified class
  // when the walk reaches its end.
  uint32_t untouched = 0;  // the first code after the last touched one
  // Fills [untouched, end) and does nothing for neighbouring touched codes. After code 512, with
  // 542 the next touched one, it fills the 29 codes from 513 to 541. The unclassified class is
  // numbered at the first gap, so it takes its place in the order of first use.
  auto fillGap = [&](uint32_t end) {
    if (end <= untouched) return;
    if (!unclassified) unclassified = numberOf(kUnclassifiedKind, 0);
    std::memset(kinds + untouched, *unclassified, end - untouched);
  };
  forEachTouched([&](uint32_t code) {
    fillGap(code);
    // The old kind is read before the class number takes its place in the same byte, so each code
    // may be visited only once.
    kinds[code] = numberOf(kinds[code], flagsOf(code));
    untouched = code + 1;
  });
  // The codes after the last touched one have no visit to close their gap, so it is closed here.
  fillGap(kCodeCount);
}

// Lists 4 and 5 hold entries 53 and 54, whose items correspond by position. Either both are
// present with equal item counts or both are absent, which is why HasEquivalents needs to look at
// only one of them.
void CLanguageCharacterInfo::BuildEquivalents() {
  for (std::size_t list = 4; list < 6; ++list) {
    if (!Entry(49 + list).empty()) m_lists[list].emplace(Entry(49 + list));
  }
  if ((m_lists[4] || m_lists[5]) &&
      (!m_lists[4] || !m_lists[5] || m_lists[4]->GetItemCount() != m_lists[5]->GetItemCount())) {
    ThrowBadData(
        u"STRING_EQUIVALENT_ORIGINAL (53) and STRING_EQUIVALENT_CORRESPONDING (54) do not contain "
        u"the same number of entries.");
  }
}

// --- Per-code questions -----------------------------------------------------------

uint16_t CLanguageCharacterInfo::GetLanguageIndex() { return m_language; }

// The flags fill the low 16 bits, and a kind from 123 to 132 sets one of bits 16 to 25. Kind 125
// adds 0x40000, for example, and the unclassified kind 126 adds 0x80000. Other kinds add nothing.
uint32_t CLanguageCharacterInfo::GetCharacterProperties(char16_t code) {
  const SClass& c = ClassOf(code);
  uint32_t properties = c.flags;
  if (c.kind >= kFirstMaskKind && c.kind <= kLastMaskKind) {
    properties |= 0x10000u << (c.kind - kFirstMaskKind);
  }
  return properties;
}

// A property above 0xFFFF is tested by its high half only: 0x40001 asks for kind 125 and ignores
// the low bit. Several bits in the tested half mean any of them.
bool CLanguageCharacterInfo::HasCharacterProperty(char16_t code, uint32_t property) {
  if (property <= 0xFFFF) return (Flags(code) & property) != 0;
  return (GetCharacterProperties(code) & property & 0xFFFF0000u) != 0;
}

char16_t CLanguageCharacterInfo::GetFirstCharacterOfType(int type) {
  return GetCharacterOfType(type, 0);
}

int CLanguageCharacterInfo::GetCharacterOfTypeCount(int type) {
  const std::size_t entry = EntryOfType(type);
  if (entry != 0 && !Entry(entry).empty()) return static_cast<int>(Entry(entry).size());
  return type >= 20 && type <= 23 ? 10 : 1;
}

// Prefers the code the language's script has under that name. The fallbacks passed in are 2100
// plus the name, such as 2112 for name 12.
char16_t CLanguageCharacterInfo::SpecialCharacter(int name, char16_t fallback) const {
  return m_script->HasCodeName(name, true) ? m_script->GetCodeOfName(name, true) : fallback;
}

// The language's own entry decides when it is not empty, and the column is then a position in it.
// Otherwise types 1 to 19 have a single column, and types 20 to 23 have ten, whose column is the
// digit value from 0 to 9. Type 5 reads entry 18 and, if that is empty, takes name 12 of the
// script or else 2112.
char16_t CLanguageCharacterInfo::GetCharacterOfType(int type, int column) {
  const std::size_t entry = EntryOfType(type);
  if (entry == 0) ThrowLogic(u"An attempt was made to get a character for an invalid type.");
  const std::u16string_view codes = Entry(entry);
  const int columns =
      !codes.empty() ? static_cast<int>(codes.size()) : (type >= 20 && type <= 23 ? 10 : 1);
  if (column < 0 || column >= columns) {
    ThrowLogic(u"An attempt was made to access an unavailable character of the specified type.");
  }
  if (!codes.empty()) return codes[static_cast<std::size_t>(column)];
  switch (type) {
    case 1:
      return SpecialCharacter(23, 2123);
    case 2:
      return SpecialCharacter(24, 2124);
    case 3:
      return 2161;
    case 4:
      return 2162;
    case 5:
      return SpecialCharacter(12, 2112);
    case 6:
      return SpecialCharacter(25, 2125);
    case 7:
      return SpecialCharacter(20, 2120);
    case 8:
      return 2174;
    case 9:
      return 2175;
    case 10:
    case 14:
      return SpecialCharacter(26, 2126);
    case 11:
    case 15:
    case 19:
      return SpecialCharacter(16, 2116);
    case 12:
    case 17:
      return SpecialCharacter(14, 2114);
    case 13:
      return SpecialCharacter(13, 2113);
    case 16:
      return SpecialCharacter(27, 2127);
    case 18:
      return SpecialCharacter(15, 2115);
    default:
      return DigitScript()->GetDigitCode(column, true);
  }
}

sgutil::TMngPointer<IScript> CLanguageCharacterInfo::DigitScript() const {
  // A script without digits of its own writes numbers in those of script 9.
  return m_script->HasDigits(true) ? m_script : m_scripts.GetScript(9);
}

char16_t CLanguageCharacterInfo::GetDigit(int digit) {
  if (m_language == kSecondDigitSetLanguage) {
    return m_script->GetNumericCode(kSecondDigitSet, digit, true);
  }
  return DigitScript()->GetDigitCode(digit, true);
}

// For the language of the second digit set, a numeric code of another set is no digit here, which
// keeps the answer in step with what GetDigit returns.
bool CLanguageCharacterInfo::IsDigit(char16_t code) {
  if (m_language == kSecondDigitSetLanguage) {
    int system = 0;
    int value = 0;
    return m_script->GetNumericValue(code, system, value, true) && system == kSecondDigitSet;
  }
  return DigitScript()->IsDigitCode(code, true);
}

bool CLanguageCharacterInfo::IsCharacterOfType(char16_t code, int type) {
  return type >= 1 && type <= 23 && ClassOf(code).kind == type;
}

// A code flagged for both cases counts as lower, because that test comes first.
int CLanguageCharacterInfo::CaseOf(char16_t code) const {
  const uint16_t f = Flags(code);
  if ((f & (kLowerFlag | kLowerLigatureFlag)) != 0) return 1;
  if ((f & (kUpperFlag | kUpperLigatureFlag)) != 0) return 2;
  return 0;
}

char16_t CLanguageCharacterInfo::ThroughCase(const CCasePages& pages, char16_t code) const {
  return static_cast<char16_t>(code +
                               m_casePages[pages[code / kCasePageCodes]][code % kCasePageCodes]);
}

// Only codes with an upper case flag go through the table. A flagged code without a pair, such as
// one past the end of the shorter of entries 1 and 2, finds 0 there and comes back unchanged.
char16_t CLanguageCharacterInfo::LowerOf(char16_t code) const {
  if ((Flags(code) & (kUpperFlag | kUpperLigatureFlag)) == 0) return code;
  return ThroughCase(m_lowerPages, code);
}

char16_t CLanguageCharacterInfo::UpperOf(char16_t code) const {
  if ((Flags(code) & (kLowerFlag | kLowerLigatureFlag)) == 0) return code;
  return ThroughCase(m_upperPages, code);
}

int CLanguageCharacterInfo::GetCase(char16_t code) { return CaseOf(code); }
char16_t CLanguageCharacterInfo::ToLower(char16_t code) { return LowerOf(code); }
char16_t CLanguageCharacterInfo::ToUpper(char16_t code) { return UpperOf(code); }

// Compares the codes themselves rather than their kinds, so the answer is the same for every
// language.
bool CLanguageCharacterInfo::IsClass127Or128Code(char16_t code) {
  return code == 0xFB68 || code == 0xFB6A;
}

bool CLanguageCharacterInfo::IsClass128Code(char16_t code) { return code == 0xFB6A; }

bool CLanguageCharacterInfo::IsGroupedCode(char16_t code) {
  return ClassOf(code).kind == 123 ||
         (Flags(code) & (kSecondOfPairFlag | kFirstOfPairFlag | kEntry23Flag)) != 0;
}

// Searches the entry itself because the flags cannot tell entries apart: kFirstOfPairFlag, for
// one, is set alike by entries 7, 9, 11, 13 and 21.
bool CLanguageCharacterInfo::EntryHolds(std::size_t entry, char16_t code) const {
  return Entry(entry).find(code) != std::u16string_view::npos;
}

bool CLanguageCharacterInfo::IsInEntry11(char16_t code) { return EntryHolds(11, code); }
bool CLanguageCharacterInfo::IsInEntry12(char16_t code) { return EntryHolds(12, code); }
bool CLanguageCharacterInfo::IsInEntry13(char16_t code) { return EntryHolds(13, code); }
bool CLanguageCharacterInfo::IsInEntry14(char16_t code) { return EntryHolds(14, code); }

bool CLanguageCharacterInfo::IsEntry25Code(char16_t code) {
  return (Flags(code) & kEntry25Flag) != 0;
}

const CLanguageCharacterInfo::SLigatures* CLanguageCharacterInfo::LigaturesOf(char16_t code) const {
  const uint16_t f = Flags(code);
  if ((f & kLowerLigatureFlag) != 0) return &m_ligatures[0];
  if ((f & kUpperLigatureFlag) != 0) return &m_ligatures[1];
  if ((f & kDiacriticLigatureFlag) != 0) return &m_ligatures[2];
  return nullptr;
}

bool CLanguageCharacterInfo::HasLigatureSplit(char16_t code) {
  const SLigatures* ligatures = LigaturesOf(code);
  return ligatures != nullptr && ligatures->codes.find(code) != std::u16string_view::npos;
}

// A code without a split form yields itself as one code. Returns false with produced at 0 when
// output is null or the form does not fit, and writes nothing then.
bool CLanguageCharacterInfo::GetLigatureSplit(char16_t code, char16_t* output, uint32_t capacity,
                                              uint32_t& produced) {
  produced = 0;
  std::u16string_view split(&code, 1);
  if (const SLigatures* ligatures = LigaturesOf(code); ligatures != nullptr) {
    const std::size_t j = ligatures->codes.find(code);
    if (j != std::u16string_view::npos && j < ligatures->delimiters.size()) {
      // The form lies between its delimiter and the next, or the end of the entry for the last
      // one. With #ab#cd, ligature 0 takes [1, 3), which is ab, and ligature 1 takes [4, 6), which
      // is cd.
      const std::size_t start = ligatures->delimiters[j] + 1;
      const std::size_t end = j + 1 < ligatures->delimiters.size() ? ligatures->delimiters[j + 1]
                                                                   : ligatures->splits.size();
      split = ligatures->splits.substr(start, end - start);
    }
  }
  if (output == nullptr || split.size() > capacity) return false;
  std::copy(split.begin(), split.end(), output);
  produced = static_cast<uint32_t>(split.size());
  return true;
}

bool CLanguageCharacterInfo::HasContextualForms() { return !Entry(26).empty(); }

bool CLanguageCharacterInfo::HasContextualForm(char16_t code) {
  return (Flags(code) & kFormFlags) != 0;
}

bool CLanguageCharacterInfo::UsesIdeographicScript() {
  return m_scriptNumber == 23 || m_scriptNumber == 25 || m_scriptNumber == 29;
}

bool CLanguageCharacterInfo::HasEntry46() { return !Entry(46).empty(); }
bool CLanguageCharacterInfo::HasEquivalents() { return m_lists[4].has_value(); }
bool CLanguageCharacterInfo::HasEntry55() { return !Entry(55).empty(); }

}  // namespace fenk
