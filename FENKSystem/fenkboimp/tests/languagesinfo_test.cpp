/*
 * Checks how the language table is built from LANGUAGES.XML and the optional
 * LANGUAGESPREFERRED.XML, and how lookups by index, symbol and script answer. The tests write
 * their input into a temporary standard system, load a fresh table from its session and compare
 * the answers. The order matters: input files must be in place before the load whose result is
 * checked. Malformed content must end in an exception during loading, while lookups of unknown
 * scripts give 0 or 0xFFFF instead of failing.
 */
#include "fenkboimp/languages/languagesinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgdas/istreambuffercreator.h"
#include "sgutil/core/bitvector.h"

namespace {

using fenkunit::SLanguage;
using fenkunit::SPreferredScript;

// Gives each test its own standard system, since GoogleTest builds a new fixture object per test.
// Files that one test overwrites or removes are therefore back for the next.
class LanguagesInfoTest : public testing::Test {
 protected:
  // Builds a new table on each call, so a test can change a file and call this again to see the
  // effect.
  fenk::CLanguagesInfo Load() { return fenk::CLanguagesInfo(standard.System().GetSession()); }
  void WriteLanguages(const std::string& xml) {
    standard.Unit().WriteSystemFile(u"LANGUAGES.XML", xml);
  }
  void WritePreferred(const std::vector<SPreferredScript>& scripts) {
    standard.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML",
                                    fenkunit::PreferredLanguagesXml(scripts));
  }
  // Collects a script's list through the count and the indexed getter, so a comparison with it
  // covers both, including order and repeats.
  std::vector<uint16_t> List(fenk::CLanguagesInfo& languages, int script) {
    std::vector<uint16_t> list;
    for (int i = 0; i < languages.GetScriptLanguageCount(script); ++i) {
      list.push_back(languages.GetScriptLanguage(script, i));
    }
    return list;
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(LanguagesInfoTest, ReadsTheLanguagesAndTheirProperties) {
  fenk::CLanguagesInfo languages = Load();
  // This counts slots, not languages: the highest index in use is 250, which makes 251 slots, and
  // some of them, such as slot 2, are empty.
  EXPECT_EQ(languages.GetLanguageCount(), 251);
  const auto english = languages.GetLanguage(0);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->GetIndex(), 0);
  EXPECT_EQ(english->GetSymbol(), u"ENG");
  EXPECT_EQ(english->GetScript(), 9);
  EXPECT_EQ(english->GetDisplayName(), u"English");
  EXPECT_EQ(english->GetISOLanguageName(), u"English");
  EXPECT_EQ(english->GetISO639_1Code(), u"en");
  EXPECT_EQ(english->GetISO639_3Code(), u"eng");
  EXPECT_TRUE(english->HasFullFenkSupport());
  EXPECT_EQ(english->GetGuid(), sgutil::CUuid(u"6F3B1D52-8A9C-4E0F-9B57-2C4D1E6A7B80"));
  EXPECT_EQ(languages.GetLanguage(14)->GetScript(), 22);
  // Slots that no element fills hold no language.
  EXPECT_EQ(languages.GetLanguage(2), nullptr);
  // An empty slot gives null, but an index past the last slot, 250, throws. Callers have to deal
  // with both.
  EXPECT_THROW(languages.GetLanguage(251), fenk::CInvalidLanguageIndexException);
}

TEST_F(LanguagesInfoTest, ListsEachScriptsLanguagesInIndexOrderWithoutAPreferredFile) {
  fenk::CLanguagesInfo languages = Load();
  EXPECT_EQ(List(languages, 9), (std::vector<uint16_t>{0, 1, 11, 250}));
  EXPECT_EQ(List(languages, 6), (std::vector<uint16_t>{5}));
  // The default is the first entry of the script's list, here 0 from {0, 1, 11, 250}. A script
  // without languages gives 0xFFFF.
  EXPECT_EQ(languages.GetDefaultLanguage(9, false), 0);
  EXPECT_EQ(languages.GetDefaultLanguage(26, false), 0xFFFF);
  // With 251 slots the lists run from script 0 to 250, so these values lie just below, just above
  // and far above that range. None of them may throw.
  for (const int script : {-1, 251, 1000}) {
    EXPECT_EQ(languages.GetScriptLanguageCount(script), 0);
    EXPECT_EQ(languages.GetScriptLanguage(script, 0), 0xFFFF);
    EXPECT_EQ(languages.GetDefaultLanguage(script, false), 0xFFFF);
  }
}

// A script's list starts with its preferred languages as written, repeats included, followed by
// its remaining languages in index order. For script 9 that is 250, 1, 250 and then 11. Language 0
// belongs to script 9 but is missing there, because being preferred for script 8 takes it out of
// the remainder. Script 400 has no list, and its entry is ignored without an error.
TEST_F(LanguagesInfoTest, PutsThePreferredLanguagesFirst) {
  // ENG is preferred for Greek text only; TUR twice for Latin.
  WritePreferred({{9, {250, 1, 250}}, {8, {72, 0}}, {400, {1}}});
  fenk::CLanguagesInfo languages = Load();
  EXPECT_EQ(List(languages, 9), (std::vector<uint16_t>{250, 1, 250, 11}));
  EXPECT_EQ(List(languages, 8), (std::vector<uint16_t>{72, 0}));
  EXPECT_EQ(languages.GetScriptLanguageCount(9), 4);
  EXPECT_EQ(languages.GetDefaultLanguage(9, false), 250);
}

// With true as second argument, the default skips languages that have no ALPHABET file. Script 9
// lists 0, 1, 11 and 250; once CES, index 11, has the file, it is chosen although 0 and 1 come
// earlier. With false the answer stays 0.
TEST_F(LanguagesInfoTest, TheDefaultAvailableLanguageHasItsAlphabet) {
  fenk::CLanguagesInfo none = Load();
  EXPECT_EQ(none.GetDefaultLanguage(9, true), 0xFFFF);
  standard.Unit().WriteLanguageFile(u"CES", u"ALPHABET", "data");
  fenk::CLanguagesInfo languages = Load();
  EXPECT_EQ(languages.GetDefaultLanguage(9, true), 11);
  EXPECT_EQ(languages.GetDefaultLanguage(9, false), 0);
}

// Covers both overloads, for UTF-16 strings and for CFENKString. The match is case-sensitive, so
// "deu" does not find DEU, and an unknown symbol throws instead of giving 0xFFFF.
TEST_F(LanguagesInfoTest, FindsLanguagesBySymbol) {
  fenk::CLanguagesInfo languages = Load();
  EXPECT_EQ(languages.GetLanguageIndex(std::u16string(u"DEU")), 1);
  EXPECT_EQ(languages.GetLanguageIndex(fenk::CFENKString(fenkunit::LatinCodes("RUS"))), 207);
  EXPECT_THROW(languages.GetLanguageIndex(std::u16string(u"deu")),
               fenk::CLanguageSymbolNotFoundException);
  EXPECT_THROW(languages.GetLanguageIndex(fenk::CFENKString(fenkunit::LatinCodes("XYZ"))),
               fenk::CLanguageSymbolNotFoundException);
}

TEST_F(LanguagesInfoTest, ReadsTheFileAsItMayBeWritten) {
  // Each case holds a whole file, the slot to look at and the symbol expected there. They fix what
  // the reader tolerates: Languages may sit below the root, FenkLanguage may be nested deeper in
  // its element, and a second element with the same index replaces the first.
  struct {
    const char* name;
    std::string xml;
    int language;
    std::u16string symbol;
  } const cases[] = {
      {"no byte-order mark", fenkunit::LanguagesXml({{3, u"ABC"}}, "1.0", false), 3, u"ABC"},
      {"a deeper Languages node",
       "<Root><Other/><Box><Languages version=\"1.0\"><L><FenkLanguage index=\"2\"/>"
       "<Symbol>XY</Symbol></L></Languages></Box></Root>",
       2, u"XY"},
      {"an element without FenkLanguage is no language",
       "<Languages version=\"1.0\"><L><Symbol>NO</Symbol></L>"
       "<L><Symbol>YES</Symbol><X><FenkLanguage index=\"1\"/></X></L></Languages>",
       1, u"YES"},
      {"the later of two elements of an index", fenkunit::LanguagesXml({{4, u"OLD"}, {4, u"NEW"}}),
       4, u"NEW"},
      {"entities", fenkunit::LanguagesXml({{0, u"A&B"}}), 0, u"A&B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLanguages(c.xml);
    fenk::CLanguagesInfo languages = Load();
    // The next line dereferences the result, so a null has to stop here. A failed ASSERT leaves
    // the whole test, which means that later cases do not run.
    ASSERT_NE(languages.GetLanguage(static_cast<uint16_t>(c.language)), nullptr);
    EXPECT_EQ(languages.GetLanguage(static_cast<uint16_t>(c.language))->GetSymbol(), c.symbol);
  }
  // A file under the other spelling of its name.
  std::filesystem::remove(standard.Unit().GetRoot() / "unit/SYSTEM_TEXT/LANGUAGES.XML");
  // The old file has been removed first, so that the symbol SIX can come from nowhere but this
  // spelling.
  standard.Unit().WriteSystemFile(u"Languages.xml", fenkunit::LanguagesXml({{6, u"SIX"}}));
  EXPECT_EQ(Load().GetLanguage(6)->GetSymbol(), u"SIX");
}

// The word true counts in upper, lower or mixed case; other texts, even "yes" and "1", mean false.
// The outer IsSignLanguage always says the opposite of the expected value, so the check passes
// only if the inner one decides.
TEST_F(LanguagesInfoTest, FlagsAreTrueOnlyForTrue) {
  const char* texts[] = {"true", "TRUE", "True", "yes", "1", ""};
  const bool values[] = {true, true, true, false, false, false};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i]);
    // The FenkLanguage level is read last and wins.
    WriteLanguages(std::string("<Languages version=\"1.0\"><L><IsSignLanguage>") +
                   (values[i] ? "false" : "true") + "</IsSignLanguage><IsDeprecated>" + texts[i] +
                   "</IsDeprecated><FenkLanguage index=\"0\"><IsSignLanguage>" + texts[i] +
                   "</IsSignLanguage><IsDeprecated>true</IsDeprecated></FenkLanguage></L>"
                   "</Languages>");
    // The table returned by Load is gone after this statement, so the checks below need a result
    // that stays valid without it.
    const auto language = Load().GetLanguage(0);
    EXPECT_EQ(language->IsSignLanguage(), values[i]);
    // IsDeprecated is taken from the outer level: for "yes" the FenkLanguage level says true, and
    // still false is expected.
    EXPECT_EQ(language->IsDeprecated(), values[i]);
  }
}

TEST_F(LanguagesInfoTest, RefusesMalformedLanguagesFiles) {
  // The cases share one exception type, so the message fragment is what tells the reasons apart.
  // The version is compared as text, which is why "1.00" is refused. Index 65535 equals 0xFFFF,
  // the answer for no language, and cannot be a slot. In the bad UTF-8 case, 0xC3 needs a
  // continuation byte, which 0x28 is not.
  struct {
    const char* name;
    std::string xml;
    const char* message;
  } const cases[] = {
      {"no Languages node", "<Other version=\"1.0\"/>", "Cannot find Languages node"},
      {"unreadable", "<Languages version=\"1.0\">", "Cannot find Languages node"},
      {"version 1.00", fenkunit::LanguagesXml({{0, u"A"}}, "1.00"), "unsupported version"},
      {"no version", "<Languages><L/></Languages>", "unsupported version"},
      {"no index", "<Languages version=\"1.0\"><L><FenkLanguage/></L></Languages>",
       "did not specify a FENK language index"},
      {"index 65535", fenkunit::LanguagesXml({{65535, u"A"}}), "invalid FENK language index"},
      {"negative index", fenkunit::LanguagesXml({{-1, u"A"}}), "invalid FENK language index"},
      {"ISO name",
       "<Languages version=\"1.0\"><L><FenkLanguage index=\"0\"/><ISOLanguage/></L></Languages>",
       "did not specify an ISO language name"},
      {"bad UTF-8", "<Languages version=\"1.0\"><L>\xC3\x28</L></Languages>",
       "Invalid LANGUAGES.XML file:"},
      {"too short", "<a", "Invalid LANGUAGES.XML file:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLanguages(c.xml);
    EXPECT_THAT([&] { Load(); }, testing::ThrowsMessage<fenk::CInvalidLanguageFileException>(
                                     testing::HasSubstr(c.message)));
  }
}

TEST_F(LanguagesInfoTest, RefusesMalformedPreferredFiles) {
  // Wraps the body in a Scripts node with an accepted version, so that a case fails for the defect
  // it names.
  auto file = [](const std::string& body, const char* version = "1.0") {
    return std::string("<Scripts version=\"") + version + "\">" + body + "</Scripts>";
  };
  // LANGUAGES.XML stays intact here, so the errors stem from the preferred file. The byte 0xFF can
  // never occur in UTF-8.
  struct {
    const char* name;
    std::string xml;
    const char* message;
  } const cases[] = {
      {"no Scripts node", "<Other version=\"1.0\"/>", "Cannot find Scripts node"},
      {"version", file("", "2.0"), "LANGUAGESPREFERRED.XML file is an unsupported version"},
      {"no index", file("<S><Languages/></S>"), "missing the index attribute"},
      {"no Languages", file("<S index=\"9\"/>"), "Cannot find Languages node inside"},
      {"no fenkIndex", file("<S index=\"9\"><Languages><L/></Languages></S>"),
       "missing the fenkIndex attribute"},
      {"bad UTF-8", file("\xFF"), "Invalid LANGUAGESPREFERRED.XML file:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standard.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML", c.xml);
    EXPECT_THAT([&] { Load(); }, testing::ThrowsMessage<fenk::CInvalidLanguageFileException>(
                                     testing::HasSubstr(c.message)));
  }
  // A preferred index that is no language slot.
  WritePreferred({{9, {300}}});
  // The standard file has slots 0 to 250, so 300 is out of range. Unlike the cases above, this
  // surfaces as the bit vector's own exception, and unlike an unknown script number it is not
  // ignored.
  EXPECT_THROW(Load(), sgutil::CBitVectorIndexOutOfRangeException);
}

// LANGUAGES.XML is required, while a missing LANGUAGESPREFERRED.XML is accepted. The error is the
// data layer's own and is not turned into CInvalidLanguageFileException.
TEST_F(LanguagesInfoTest, AMissingLanguagesFileFailsInTheDataAccess) {
  std::filesystem::remove(standard.Unit().GetRoot() / "unit/SYSTEM_TEXT/LANGUAGES.XML");
  EXPECT_THROW(Load(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
}

TEST_F(LanguagesInfoTest, LanguagesWithoutAScriptListAreInNoList) {
  // The lists are as many as the language slots: here scripts 0 to 2.
  WriteLanguages(fenkunit::LanguagesXml({{0, u"A", 2}, {1, u"B", 7000}, {2, u"C", -1}}));
  // Three slots give lists for scripts 0 to 2. A, with script 2, is listed; B with 7000 and C with
  // -1 load without error but appear in no list.
  fenk::CLanguagesInfo languages = Load();
  EXPECT_EQ(languages.GetLanguageCount(), 3);
  EXPECT_EQ(List(languages, 2), (std::vector<uint16_t>{0}));
  EXPECT_EQ(languages.GetScriptLanguageCount(9), 0);
  EXPECT_EQ(languages.GetDefaultLanguage(9, false), 0xFFFF);
  // The script number is kept as read, even though no list exists for it.
  EXPECT_EQ(languages.GetLanguage(1)->GetScript(), 7000);
}

}  // namespace
