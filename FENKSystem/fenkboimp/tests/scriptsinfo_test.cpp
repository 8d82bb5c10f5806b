/*
 * Checks what CScriptsInfo answers about scripts, codes and characters, and which system files it
 * refuses. The constructor reads the files, so a test first writes its changed SCRIPTS or SCRIPT
 * file into the test unit and then calls Load; bad data shows up as an exception from Load.
 * Without a changed file the standard entries apply. The character tests rest on one rule:
 * diacritics, style and attribute codes stand before the code that ends their character.
 */
#include "fenkboimp/scripts/scriptsinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "platform/system/utf.h"
#include "sgdas/istreambuffercreator.h"

namespace scriptsinfo_test {

using fenkunit::LatinCodes;
using fenkunit::SScriptEntry;

constexpr char16_t kDiacriticA = fenkunit::kLatinDiacriticA;
constexpr char16_t kDiacriticB = fenkunit::kLatinDiacriticB;
constexpr char16_t kDiacriticC = fenkunit::kLatinDiacriticC;
const char16_t kA = LatinCodes("a")[0];
const char16_t kB = LatinCodes("b")[0];

class ScriptsInfoTest : public testing::Test {
 protected:
  fenk::CScriptsInfo Load() { return fenk::CScriptsInfo(standard.System().GetSession()); }
  void WriteScripts(const std::vector<SScriptEntry>& entries) {
    // Has no effect on an object that is already loaded, so it must come before Load.
    standard.Unit().WriteSystemFile(u"SCRIPTS", fenkunit::ScriptsFile(entries));
  }

  // GoogleTest builds a new fixture for each test, so each one starts with a system of its own.
  fenksystem::CStandardFENKSystem standard;
};

TEST_F(ScriptsInfoTest, AStandardFileOf43EntriesGetsScript43FromTheBuiltInRecord) {
  fenk::CScriptsInfo scripts = Load();
  // The file holds the numbers 0 to 42; the built-in record adds 43, which makes 44.
  EXPECT_EQ(scripts.GetScriptCount(), 44);
  // The two extension scripts differ here: asking for 43 gives the script object of its base 9,
  // while 29 has an object of its own although its base is 23.
  EXPECT_EQ(scripts.GetScript(43)->GetNumber(), 9);
  EXPECT_EQ(scripts.GetScript(29)->GetNumber(), 29);
  EXPECT_EQ(scripts.GetBaseScriptNumber(43), 9);
  EXPECT_EQ(scripts.GetBaseScriptNumber(29), 23);
  EXPECT_EQ(scripts.GetBaseScriptNumber(22), 22);
  EXPECT_TRUE(scripts.IsExtensionScript43(43));
  EXPECT_FALSE(scripts.IsNotExtensionScript(29));

  const auto range43 = scripts.GetScriptCodeRange(43);
  // 0x6C80 + 512 is 0x6E80, so 0x6E7F is the last code of the range and 0x6E80 already belongs to
  // script 40.
  EXPECT_EQ(range43->GetFirstCode(), 0x6C80);
  EXPECT_EQ(range43->GetCodeCount(), 512);
  EXPECT_EQ(scripts.GetScriptOfCode(0x6C80), 43);
  EXPECT_EQ(scripts.GetScriptOfCode(0x6E7F), 43);
  EXPECT_EQ(scripts.GetBaseScriptOfCode(0x6E7F), 9);
  EXPECT_EQ(scripts.GetScriptOfCode(0x6E80), 40);
  // Script 9 holds range 43 among its codes, script 23 the codes of 29.
  EXPECT_TRUE(scripts.GetScript(9)->Contains(0x6C80, false));
  EXPECT_TRUE(scripts.GetScript(23)->Contains(0xCC00, true));
  // A script that is its own base has no base script object, so callers must expect null.
  EXPECT_EQ(scripts.GetScript(22)->GetBaseScript(), nullptr);
}

TEST_F(ScriptsInfoTest, AFileOf44EntriesUsesItsOwnScript43) {
  std::vector<SScriptEntry> entries = fenkunit::StandardScripts();
  entries.push_back({LatinCodes("Extra"), 43, 9, 0x7600, 0x76FF});
  WriteScripts(entries);
  fenk::CScriptsInfo scripts = Load();
  EXPECT_EQ(scripts.GetScriptCount(), 44);
  // 0x6C80 is the first code of the built-in record. That it has no script now shows that the
  // file's entry replaces the record and is not merged with it.
  EXPECT_FALSE(scripts.HasScript(0x6C80));
  EXPECT_EQ(scripts.GetScriptOfCode(0x7600), 43);
  EXPECT_EQ(scripts.GetScriptCodeRange(43)->GetName(), u"Extra");
}

TEST_F(ScriptsInfoTest, KnowsEachCodesScriptAndRole) {
  fenk::CScriptsInfo scripts = Load();
  struct {
    char16_t code;
    bool hasScript;
    bool end;
    int diacriticKind;
    bool digit;
    bool rangeMark;
  } const cases[] = {
      {kA, true, true, 0, false, false},
      {kDiacriticA, true, false, 8, false, false},
      {fenkunit::kLatinDiacriticKind2, true, false, 2, false, false},
      {0x0834, true, true, 0, true, false},   // the Latin digit 1
      {0x0880, true, true, 0, false, true},   // Latin's first range mark
      {0x7180, true, true, 0, false, false},  // script 28 has no range marks
      {0xBAB4, true, true, 0, true, false},   // an Arabic digit of the numeric table
      {0x1700, false, false, 0, false, false},
      {0xFC41, true, false, 0, false, false},  // style and attribute codes end nothing
      {0xFB53, true, false, 0, false, false},
      {0xFBDA, true, false, 0, false, false},
      {0xFB54, true, true, 0, false, false},
      {0xFB61, true, true, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.code});
    EXPECT_EQ(scripts.HasScript(c.code), c.hasScript);
    EXPECT_EQ(scripts.IsCharacterEnd(c.code), c.end);
    // The kind is written in either case: for a code that is no diacritic the call answers false
    // and sets 0, so the -1 must be gone.
    int kind = -1;
    EXPECT_EQ(scripts.GetDiacriticKind(c.code, kind), c.diacriticKind != 0);
    EXPECT_EQ(kind, c.diacriticKind);
    EXPECT_EQ(scripts.IsDiacritic(c.code), c.diacriticKind != 0);
    EXPECT_EQ(scripts.IsDigitCode(c.code), c.digit);
    EXPECT_EQ(scripts.IsRangeMarkCode(c.code), c.rangeMark);
  }
  EXPECT_EQ(scripts.GetScriptOfCode(kA), 9);
  // HasScript answers false for a code of no script, but GetScriptOfCode throws. Code that may
  // meet such values has to ask HasScript first.
  EXPECT_THROW(scripts.GetScriptOfCode(0x1700), fenk::CInvalidScriptException);
  // Valid numbers are 0 to 43, so 44 and -1 are the nearest bad ones on either side.
  EXPECT_THROW(scripts.GetBaseScriptNumber(44), fenk::CInvalidScriptException);
  EXPECT_THROW(scripts.GetScriptCodeRange(-1), fenk::CInvalidScriptException);
  EXPECT_THROW(scripts.GetScript(44), fenk::CInvalidScriptException);
  // The hyphen is the code that the Latin range names 26.
  EXPECT_TRUE(scripts.IsCodeMappedTo(0x084E, 26));
  EXPECT_FALSE(scripts.IsCodeMappedTo(kA, 26));
  // A code without a script gives false here and no exception.
  EXPECT_FALSE(scripts.IsCodeMappedTo(0x1700, 26));
}

TEST_F(ScriptsInfoTest, FindsCharacterEnds) {
  fenk::CScriptsInfo scripts = Load();
  // The first length runs through the first ending code and is 0 if there is none. The last length
  // runs back to the ending code before, or to the start: in letter, diacritic, letter it is 2.
  // Codes after the last ending code make no character, so a style code and a diacritic alone
  // count 0, yet their last length is 2.
  struct {
    std::u16string codes;
    uint32_t count;
    uint32_t first;
    uint32_t last;
  } const cases[] = {
      {u"", 0, 0, 0},
      {{kDiacriticA, kDiacriticB, kA}, 1, 3, 3},
      {{kA, kDiacriticA, kB}, 2, 1, 2},
      {{kA, kDiacriticA}, 1, 1, 1},  // the last character counts back to the last end
      {{0xFC41, kDiacriticA}, 0, 0, 2},
      {{kA, 0xFC41, kB, kB}, 3, 1, 1},
  };
  for (const auto& c : cases) {
    const auto n = static_cast<uint32_t>(c.codes.size());
    EXPECT_EQ(scripts.CountCharacters(c.codes.data(), n), c.count);
    EXPECT_EQ(scripts.GetFirstCharacterLength(c.codes.data(), n), c.first);
    EXPECT_EQ(scripts.GetLastCharacterLength(c.codes.data(), n), c.last);
  }
}

TEST_F(ScriptsInfoTest, AnalyzesTheAttributesOfACharacter) {
  fenk::CScriptsInfo scripts = Load();
  // The length counts the codes consumed and the copy leaves out style and most attribute codes.
  // In the second case seven of eight codes are consumed, up to the first letter, and only the
  // diacritic and that letter are copied. Without an ending code, as in the fourth, all codes are
  // consumed.
  struct {
    std::u16string codes;
    fenk::SCharacterAttributes attributes;
    uint32_t length;
    std::u16string copied;
  } const cases[] = {
      {{0xFC4B, kA}, {true, true, false, false, false, true, false, false, false}, 2, {kA}},
      {{0xFB53, 0xFB56, 0xFBD3, 0xFBD2, 0xFC44, kDiacriticA, kA, kB},
       {false, false, true, false, true, false, true, true, true},
       7,
       {kDiacriticA, kA}},
      {{0xFB55, 0xFBD5, 0xFB54},
       {false, false, false, true, false, false, false, false, false},
       3,
       {0xFB54}},
      {{0xFC41, kDiacriticA},
       {false, true, false, false, false, false, false, false, false},
       2,
       {kDiacriticA}},
      {u"", {}, 0, u""},
  };
  for (const auto& c : cases) {
    // All flags start as true, so a flag the call fails to reset shows up. The count of 99 does
    // the same for the copied length.
    fenk::SCharacterAttributes attributes{true, true, true, true, true, true, true, true, true};
    char16_t copied[4] = {};
    uint32_t copiedCount = 99;
    EXPECT_EQ(scripts.AnalyzeCharacter(c.codes.data(), static_cast<uint32_t>(c.codes.size()),
                                       attributes, copied, 4, copiedCount),
              c.length);
    EXPECT_EQ(attributes, c.attributes);
    EXPECT_EQ(std::u16string(copied, copiedCount), c.copied);
  }
  // A full destination takes no more codes.
  const std::u16string codes = {kDiacriticA, kDiacriticB, kA};
  char16_t one[1] = {};
  uint32_t copiedCount = 0;
  fenk::SCharacterAttributes attributes;
  // The returned length is still 3 although only one code fits: the destination limits the copy
  // and not the analysis, so a caller can step to the next character.
  EXPECT_EQ(scripts.AnalyzeCharacter(codes.data(), 3, attributes, one, 1, copiedCount), 3u);
  EXPECT_EQ(copiedCount, 1u);
}

TEST_F(ScriptsInfoTest, SortsTheCodesOfACharacterWithoutLosingAny) {
  fenk::CScriptsInfo scripts = Load();
  const char16_t p = 0xFC41;
  // Attribute codes come first in ascending order, then the diacritics. A single style code
  // travels with the diacritic behind it: in the third case the pairs of 0xFC41 and a diacritic
  // change places as pairs, and the last 0xFC41 stays before the letter.
  struct {
    std::u16string codes;
    std::u16string sorted;
  } const cases[] = {
      {{0xFB56, 0xFB53, kA}, {0xFB53, 0xFB56, kA}},
      {{0xFB53, kDiacriticB, kDiacriticA, kA}, {0xFB53, kDiacriticA, kDiacriticB, kA}},
      {{p, kDiacriticC, p, kDiacriticA, p, kA}, {p, kDiacriticA, p, kDiacriticC, p, kA}},
      {{kDiacriticB, 0xFBD3, kDiacriticA, 0xFB53, kA},
       {0xFB53, 0xFBD3, kDiacriticA, kDiacriticB, kA}},
      // Two codes before a diacritic: the pairs stay as they are.
      {{0xFC42, p, kDiacriticB, kDiacriticA, kA}, {0xFC42, p, kDiacriticB, kDiacriticA, kA}},
      // Attribute codes behind a style code move ahead of it.
      {{p, 0xFB53, kA}, {0xFB53, p, kA}},
      {{kA}, {kA}},
  };
  for (const auto& c : cases) {
    // The sort works in place, so it gets a copy. Comparing whole strings also reveals a code that
    // was lost or doubled.
    std::u16string codes = c.codes;
    scripts.SortCharacterCodes(codes.data(), static_cast<uint32_t>(codes.size()));
    EXPECT_EQ(codes, c.sorted);
  }
}

TEST_F(ScriptsInfoTest, FindsScriptsByName) {
  fenk::CScriptsInfo scripts = Load();
  int number = -1;
  EXPECT_TRUE(scripts.FindScriptNumber(std::u16string(u"Latin"), number));
  EXPECT_EQ(number, 9);
  EXPECT_TRUE(scripts.FindScriptNumber(fenk::CFENKString(LatinCodes("Arabic")), number));
  EXPECT_EQ(number, 22);
  EXPECT_FALSE(scripts.FindScriptNumber(std::u16string(u"Klingon"), number));
  // A failed search leaves the number of the previous one in place, so only the returned bool
  // tells whether it counts.
  EXPECT_EQ(number, 22);
  EXPECT_EQ(scripts.GetScript(9)->GetFENKDisplayName(), LatinCodes("Latin Script"));
  // The built-in record's name holds a code no script name takes (0x005F),
  // which its Unicode name leaves out.
  const std::u16string name43 = {0x0811, 0x080E, 0x080C, 0x0800, 0x080D,
                                 0x005F, 0x0804, 0x0817, 0x0813};
  EXPECT_EQ(scripts.GetScriptCodeRange(43)->GetFENKName(), name43);
  EXPECT_EQ(scripts.GetScriptCodeRange(43)->GetName(), u"ROMANEXT");
  // The search by FENK name compares the stored codes, including 0x005F, and not the shortened
  // Unicode name ROMANEXT.
  EXPECT_TRUE(scripts.FindScriptNumber(fenk::CFENKString(name43), number));
  EXPECT_EQ(number, 43);
}

TEST_F(ScriptsInfoTest, RefusesBadEntries) {
  // Each call starts from fresh standard entries and changes only Latin, entry 9, so a case has a
  // single fault that its message must name.
  auto latin = [](auto change) {
    std::vector<SScriptEntry> entries = fenkunit::StandardScripts();
    change(entries[9]);
    return entries;
  };
  struct {
    const char* name;
    std::vector<SScriptEntry> entries;
    const char* message;
  } const cases[] = {
      {"name code", latin([](SScriptEntry& e) { e.name[2] = 0x0834; }), "Script name is invalid"},
      {"number", latin([](SScriptEntry& e) { e.number = 43; }), "Script number is invalid"},
      {"base", latin([](SScriptEntry& e) { e.base = 50; }), "Script number is invalid"},
      {"range", latin([](SScriptEntry& e) { e.lastCode = 0x07FF; }), "Script range is invalid"},
      {"diacritic kind", latin([](SScriptEntry& e) { e.diacritics[0].kindCode = 0x0809; }),
       "Unknown diacritic type."},
      {"diacritic order", latin([](SScriptEntry& e) {
         // The range starts at 5 and ends at 4.
         e.diacritics[0] = {5, 0x0808, 4};
       }),
       "Diacritic range is not valid."},
      {"diacritic past the last code", latin([](SScriptEntry& e) {
         // Counted from Latin's first code 0x0800, even with 1 as the first position, 0xF801
         // reaches 0x10000, which is past any 16-bit code.
         e.diacritics[0] = {1, 0x0808, 0xF801};
       }),
       "Diacritic range is not valid."},
      {"diacritic before the first code",
       [] {
         std::vector<SScriptEntry> entries = fenkunit::StandardScripts();
         // A start of 0 is refused, while a range from 1 to 1 is valid, as the length test further
         // down shows.
         entries[0].diacritics = {{0, 0x0808, 1}};
         return entries;
       }(),
       "Diacritic range is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScripts(c.entries);
    EXPECT_THAT([&] { Load(); }, testing::ThrowsMessage<fenk::CScriptsInfoFormatException>(
                                     testing::HasSubstr(c.message)));
  }
}

TEST_F(ScriptsInfoTest, BoundsEntryLengths) {
  std::vector<std::u16string> units;
  for (const SScriptEntry& entry : fenkunit::StandardScripts()) {
    units.push_back(fenkunit::ScriptEntryUnits(entry));
  }
  const std::u16string latin = units[9];
  auto withLatin = [&](std::u16string entry) {
    std::vector<std::u16string> changed = units;
    changed[9] = std::move(entry);
    return changed;
  };
  auto load = [&](const std::vector<std::u16string>& entries) {
    standard.Unit().WriteSystemFile(u"SCRIPTS", fenkunit::ScriptsFileOfUnits(entries));
    Load();
  };
  // 2190 bytes: the largest entry, of 360 diacritic ranges. Its ranges of
  // zeros are no valid ranges, so an entry of valid ranges is used.
  std::u16string full = latin.substr(0, 15);
  // The fixed part is 15 units, or 30 bytes, and each range takes 3 units, or 6 bytes: 30 + 360 *
  // 6 = 2190.
  for (int i = 0; i < 360; ++i) full += {1, 0x0808, 1};
  ASSERT_EQ(full.size() * 2, 2190u);
  EXPECT_NO_THROW(load(withLatin(full)));
  // One more unit makes 2192 bytes. An incomplete range is ignored in a short entry, but here the
  // upper limit applies first.
  EXPECT_THROW(load(withLatin(full + u'\x0001')), fenk::CScriptsInfoFormatException);
  // A remainder of less than one range is ignored.
  EXPECT_NO_THROW(load(withLatin(latin.substr(0, 15) + u'\x0808')));
  // 14 units do not even hold the fixed part of 15, so nothing can be read from the entry.
  EXPECT_THROW(load(withLatin(latin.substr(0, 14))), fenk::CScriptsInfoFormatException);
}

// Each refusal names the file on the disk in its cause, and a file that
// cannot be opened what the system said of it.
TEST_F(ScriptsInfoTest, RefusesFilesWithTooFewScriptsOrWithoutDocuments) {
  const auto causeOf = [&] {
    try {
      Load();
    } catch (const sgutil::CException& error) {
      // The cause is kept as UTF-16, so it is converted before it is compared with the plain
      // string.
      return platform::ToUtf8(error.GetNativeCause());
    }
    // Reached only when nothing was thrown; the text then fails the search for the file name and
    // shows why.
    return std::string("loaded");
  };
  const std::filesystem::path path = standard.Unit().GetRoot() / "unit/SYSTEM_TEXT/SCRIPTS";
  // The file as the data access names it (its own separators).
  const std::string file = "SYSTEM_TEXT\\SCRIPTS";
  std::vector<SScriptEntry> entries = fenkunit::StandardScripts();
  entries.resize(20);
  WriteScripts(entries);
  // Each entry is well formed, so the short list is refused as an invalid script and not as a
  // format error. The file is loaded twice: once for the type and once for the cause.
  EXPECT_THROW(Load(), fenk::CInvalidScriptException);
  EXPECT_THAT(causeOf(), testing::HasSubstr(file));

  standard.Unit().WriteSystemFile(u"SCRIPTS", "not a FENK document");
  EXPECT_THROW(Load(), sgutil::CException);
  EXPECT_THAT(causeOf(), testing::HasSubstr(file));

  std::filesystem::remove(path);
  EXPECT_THROW(Load(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
  EXPECT_THAT(causeOf(), testing::HasSubstr(file));
}

TEST_F(ScriptsInfoTest, ScriptNumbersMustFitTheCodeTable) {
  // 300 entries allow numbers up to 299, but the code table keeps 255 for
  // "no script".
  std::vector<SScriptEntry> entries = fenkunit::StandardScripts();
  // 43 standard entries and 257 more make 300, so each number is below the entry count and passes
  // that check. Only the limit of the code table, where 255 is taken, can refuse the file.
  for (uint16_t number = 43; number < 300; ++number) {
    entries.push_back({LatinCodes("More"), number, number, 0x7700, 0x7700});
  }
  WriteScripts(entries);
  EXPECT_THROW(Load(), fenk::CScriptsInfoFormatException);
}

TEST_F(ScriptsInfoTest, IgnoresLongNamesBeyondTheScripts) {
  std::vector<std::u16string> names = fenkunit::StandardScriptLongNames();
  names.resize(100, LatinCodes("Spare"));
  standard.Unit().WriteSystemFile(u"SCRIPT", fenkunit::ScriptFile(names));
  fenk::CScriptsInfo scripts = Load();
  // The padding runs far past the last script, yet script 42 must keep its own long name.
  EXPECT_EQ(scripts.GetScript(42)->GetFENKDisplayName(), LatinCodes("Dingbats Script"));
}

TEST_F(ScriptsInfoTest, EveryTruncatedFileFailsCleanly) {
  const std::string bytes = fenkunit::ScriptsFile(fenkunit::StandardScripts());
  // The step of 17 is odd, so the cuts fall on odd and even bytes and at changing places in the
  // entries. The full length is never reached, since that file is valid.
  for (std::size_t length = 0; length < bytes.size(); length += 17) {
    SCOPED_TRACE(length);
    standard.Unit().WriteSystemFile(u"SCRIPTS", bytes.substr(0, length));
    // Which exception comes depends on where the cut falls, so only the common base class is
    // required.
    EXPECT_THROW(Load(), sgutil::CException);
  }
}

}  // namespace scriptsinfo_test
