// The multimedia manager over a set's files in the research folder: which
// files it opens, the title and symbol it builds or takes from the data,
// the path symbols of its configuration, a set that fails to open, and the
// rules that choose a manager for a library or publication.

#include "ure/multimedia/multimediamanager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "fenkunit/unittables.h"
#include "librarywriter/multimediawriter.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure::tests {
namespace {

using librarywriter::CMultimediaDataWriter;
using librarywriter::CMultimediaIndexWriter;

// Code-page text of the configurations: letters and digits as their Latin
// codes, "=", 0xE9, the brackets and the line break as codes of their own.
fenk::CFENKString CodePageCodes(const std::string& text) {
  // Each character is looked up in a short list of specials, and its place there is added to
  // 0x0850: "=" becomes 0x0850, 0xE9 becomes 0x0851 and the line feed, sixth in the list, 0x0855.
  // Other characters go through LatinCodes one at a time.
  fenk::CFENKString codes;
  for (const char c : text) {
    const std::size_t own = std::string_view("=\xE9[]\r\n").find(c);
    codes += own != std::string_view::npos ? std::u16string(1, static_cast<char16_t>(0x0850 + own))
                                           : fenkunit::LatinCodes(std::string(1, c));
  }
  return codes;
}

// Maps single characters of code page 1252 to the codes CodePageCodes gives them, so text read
// from a configuration file can be compared with codes built directly in a test. A character
// outside the list, such as "/" or a blank, gets no mapping here; extend the list before a test
// expects one in a symbol's name or value.
std::shared_ptr<fenkunit::CUnitTables> CodePageTables() {
  auto tables = std::make_shared<fenkunit::CUnitTables>();
  const std::string characters =
      "=\xE9[]\r\n"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (const char c : characters) {
    tables->AddCodePageMapping({1252, std::string(1, c), CodePageCodes(std::string(1, c))});
  }
  fenkunit::ServeUnitTables(tables);
  return tables;
}

// Fixture that pairs a conversion system with a research folder. A test first puts the files of
// the set "MM\set" there, then opens a manager on it.
class MultimediaManagerTest : public testing::Test {
 protected:
  // Session() reads m_system, so this initializer works only while m_system is declared before
  // m_research.
  MultimediaManagerTest() : m_research(Session()) {}

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  fenk::CFENKString L(const std::u16string& text) {
    return fenk::ConvertWStringToFENK(Session(), text, 0xFFFF, 0);
  }
  // Names are given with their extension, such as "set.mmdb"; Open passes only "MM\set", and the
  // manager finds the files of that stem. Putting the same name again replaces the file for the
  // next Open.
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", "MM/" + name, bytes);
  }
  std::unique_ptr<CMultimediaManager> Open(int32_t kind = 0, const std::u16string& library = u"",
                                           const std::u16string& publication = u"",
                                           int32_t year = 0) {
    return std::make_unique<CMultimediaManager>(Session(), u"RESEARCH", u"MM\\set", kind,
                                                L(library), L(publication), year);
  }
  // The placeholders the data reader was given.
  std::map<std::u16string, std::u16string> Placeholders(CMultimediaManager& manager) {
    // GetData throws when the set has no data, so callers assert HasData first. The cast reaches
    // the concrete reader, whose placeholders already include the configuration's symbols.
    const auto data = manager.GetData().DynamicCast<CMultimediaData>();
    return data->GetPlaceholders();
  }

  // Members are built in the order they are declared: the code page tables are served first, then
  // the conversion system starts, and the research folder comes last because it needs that
  // system's session. Reordering them breaks the constructor.
  std::shared_ptr<fenkunit::CUnitTables> m_tables = CodePageTables();
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
};

// Expects the three getters to throw the same exception with the same text. It leaves the Has
// methods alone, because a manager may report an index and still refuse to hand it out.
void ExpectNoMultimedia(CMultimediaManager& manager) {
  const auto message = [](const auto& call) {
    return testenvironment::MessageOf<CMultimediaManagerContainsNoMultimediaException>(call);
  };
  EXPECT_EQ(message([&] { manager.GetIndex(); }), "Multimedia Data Not Available");
  EXPECT_EQ(message([&] { manager.GetDictionary(); }), "Multimedia Data Not Available");
  EXPECT_EQ(message([&] { manager.GetData(); }), "Multimedia Data Not Available");
}

TEST_F(MultimediaManagerTest, AnEmptyManagerHasNothingAndSaysSo) {
  // A manager made from a session alone has no path to look in; the one opened below has a path
  // but finds no files. Both must end in the same state.
  CMultimediaManager empty(Session());
  EXPECT_FALSE(empty.HasData());
  EXPECT_EQ(empty.GetKind(), 0);
  EXPECT_EQ(empty.GetTitle(), L(u"empty_multimedia"));
  EXPECT_EQ(empty.GetSymbol(), L(u"empty_mm"));
  ExpectNoMultimedia(empty);

  // No files at all: the same.
  const auto none = Open();
  EXPECT_FALSE(none->HasData() || none->HasIndex() || none->HasDictionary());
  EXPECT_EQ(none->GetSymbol(), L(u"empty_mm"));
}

TEST_F(MultimediaManagerTest, OpensTheSetsFilesAndTakesItsNames) {
  CMultimediaDataWriter data;
  // These texts become the symbol and the title. They are compared below without L, since they
  // come back with the codes they were stored with.
  data.keyText = u"KEY";
  data.idText = u"Pictures";
  Put("set.mmdb", data.Build());
  CMultimediaIndexWriter index;
  // One record under number 5 with a single entry, which is what GetEntries(5) must count at the
  // end of the test.
  index.records = {{5, {librarywriter::MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, 3)}}};
  Put("set.mmrx", index.Build());
  Put("set.mmdx", librarywriter::MultimediaDictionaryFile(0));
  // Declared outside the block so that it outlives the manager it is taken from.
  sgutil::TMngPointer<IMultimediaIndex> kept;
  {
    // A library, a publication and a year are given as well, which shows that names stored in the
    // data win over names built from these restrictions.
    const auto manager = Open(2, u"LIB", u"PUB", 1990);
    EXPECT_TRUE(manager->HasData() && manager->HasIndex() && manager->HasDictionary());
    EXPECT_EQ(manager->GetTitle(), u"Pictures");
    EXPECT_EQ(manager->GetSymbol(), u"KEY");
    fenk::CFENKString library;
    fenk::CFENKString publication;
    int32_t year = 0;
    manager->GetRestrictions(library, publication, year);
    EXPECT_EQ(library, L(u"LIB"));
    EXPECT_EQ(publication, L(u"PUB"));
    EXPECT_EQ(year, 1990);
    kept = manager->GetIndex();
  }
  // A reader keeps its file open after the manager is gone.
  std::vector<CMultimediaIndexEntry> entries;
  EXPECT_EQ(kept->GetEntries(5, entries), 1u);
}

TEST_F(MultimediaManagerTest, BuildsTheTitleAndSymbolFromItsPlace) {
  // The first language of the system's table has a symbol; 0xFFFE is
  // none.
  const uint16_t english = 0;
  const std::u16string englishSymbol =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(english)->GetSymbol();
  // With an empty symbol the second case would expect "__mm" and no longer show that the language
  // takes part.
  ASSERT_FALSE(englishSymbol.empty());
  struct Case {
    uint16_t language;
    std::u16string library, publication;
    int32_t year;
    std::u16string title, symbol;
  };
  // Library, publication and year are joined with "_" before the ending: "LIB", "PUB" and 2000
  // give "LIB_PUB_2000_mm". Without a publication the year is dropped too, so "LIB" and 2000 give
  // only "LIB_mm". With none of the three the title is general, and only the symbol depends on the
  // data's language.
  const std::vector<Case> cases = {
      {0xFFFE, u"", u"", 0, u"general_multimedia", u"unknown"},
      {english, u"", u"", 0, u"general_multimedia", u"_" + englishSymbol + u"_mm"},
      {0xFFFE, u"LIB", u"PUB", 2000, u"LIB_PUB_2000_multimedia", u"LIB_PUB_2000_mm"},
      {0xFFFE, u"LIB", u"", 2000, u"LIB_multimedia", u"LIB_mm"},
      // Without a library the publication is left out, the year not.
      {0xFFFE, u"", u"PUB", 7, u"_7_multimedia", u"_7_mm"},
  };
  for (const Case& c : cases) {
    // No key or title text is set, so the manager has to build both names itself.
    CMultimediaDataWriter data;
    data.language = c.language;
    Put("set.mmdb", data.Build());
    const auto manager = Open(1, c.library, c.publication, c.year);
    EXPECT_EQ(manager->GetTitle(), L(c.title)) << c.year << " " << c.language;
    EXPECT_EQ(manager->GetSymbol(), L(c.symbol)) << c.year << " " << c.language;
    manager->SetTitle(u"T");
    EXPECT_EQ(manager->GetTitle(), u"T");
  }
  // A year read from a list file may be negative; it keeps its sign.
  const auto negative = Open(1, u"LIB", u"PUB", -5);
  const fenk::CFENKString year = fenk::LongToFENKString(-5, 0xFFFF, 10);
  EXPECT_EQ(negative->GetTitle(), L(u"LIB_PUB_") + year + L(u"_multimedia"));
  EXPECT_EQ(negative->GetSymbol(), L(u"LIB_PUB_") + year + L(u"_mm"));
}

TEST_F(MultimediaManagerTest, AnIndexWithoutDataIsNotHandedOut) {
  Put("set.mmrx", CMultimediaIndexWriter().Build());
  const auto manager = Open();
  // HasIndex reports the file, yet GetIndex throws, so a caller has to check HasData before asking
  // for the index.
  EXPECT_TRUE(manager->HasIndex());
  EXPECT_FALSE(manager->HasData());
  ExpectNoMultimedia(*manager);
}

TEST_F(MultimediaManagerTest, ADamagedFileLeavesAnEmptyManager) {
  Put("set.mmrx", CMultimediaIndexWriter().Build());
  // The data file is cut to 17 bytes while the index file is whole. One file that fails to open
  // discards the readers of the others too, and the failure does not leave the constructor as an
  // exception.
  Put("set.mmdb", CMultimediaDataWriter().Build().substr(0, 17));
  const auto manager = Open();
  EXPECT_FALSE(manager->HasIndex() || manager->HasData());
  EXPECT_EQ(manager->GetTitle(), L(u"empty_multimedia"));
}

TEST_F(MultimediaManagerTest, ReadsThePathSymbolsOfItsConfiguration) {
  // Makes a line of 3005 characters with its "LONG=". The short line after it shows that reading
  // goes on at the right place.
  const std::string longValue(3000, 'v');
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::map<std::u16string, std::u16string> symbols;
  };
  const auto F = CodePageCodes;
  // A line is split at its first "=", so "A=one=two" gives A the value "one=two", and "B=" gives
  // an empty value. The next section header or an empty line ends the reading. The header must
  // match exactly, so a trailing blank hides the section. A line without "=" discards the symbols
  // read before it as well, here A.
  const std::vector<Case> cases = {
      {"section",
       {"// note", "[Other]", "X=1", "[PathSymbols]", "A=one=two", "B=", "[Other]", "C=3"},
       {{F("A"), F("one=two")}, {F("B"), u""}}},
      {"empty line ends", {"[PathSymbols]", "A=1", "", "B=2"}, {{F("A"), F("1")}}},
      {"blank after section", {"[PathSymbols] ", "A=1"}, {}},
      {"line without =", {"[PathSymbols]", "A=1", "broken"}, {}},
      {"long line",
       {"[PathSymbols]", "LONG=" + longValue, "S=\xE9"},
       {{F("LONG"), F(longValue)}, {F("S"), F("\xE9")}}},
  };
  CMultimediaDataWriter data;
  // A is also defined by some configurations below, Z by none, so the two show what is replaced
  // and what is kept.
  data.placeholders = {{F("A"), u"from file"}, {F("Z"), u"z"}};
  Put("set.mmdb", data.Build());
  for (const Case& c : cases) {
    Put("set.mmconfig", librarywriter::MultimediaConfiguration(c.lines));
    const auto manager = Open();
    // A configuration that yields no symbols must not cost the set its data.
    ASSERT_TRUE(manager->HasData()) << c.name;
    std::map<std::u16string, std::u16string> expected = {{F("A"), u"from file"}, {F("Z"), u"z"}};
    // The configuration's value replaces a placeholder of the same name from the data file; the
    // rest stay.
    for (const auto& [name, value] : c.symbols) expected[name] = value;
    EXPECT_EQ(Placeholders(*manager), expected) << c.name;
  }
}

TEST_F(MultimediaManagerTest, ReadsPathSymbolsFromAConfigurationDocument) {
  CMultimediaDataWriter data;
  Put("set.mmdb", data.Build());
  // Here the configuration is a document instead of plain text, and its symbols must come out the
  // same. The last line has no line break after it and still counts.
  Put("set.mmconfig", fenkdocument::CDocumentWriter()
                          .SetText(CodePageCodes("[PathSymbols]\r\nA=1\r\nB=\xE9"))
                          .Build());
  const auto manager = Open();
  ASSERT_TRUE(manager->HasData());
  const std::map<std::u16string, std::u16string> expected = {
      {CodePageCodes("A"), CodePageCodes("1")}, {CodePageCodes("B"), CodePageCodes("\xE9")}};
  EXPECT_EQ(Placeholders(*manager), expected);
}

// A manager restricted as given, with data in a language or without data.
class CPlacedManager : public IMultimediaManager {
 public:
  CPlacedManager(int32_t kind, std::u16string library, std::u16string publication, int32_t year)
      : m_kind(kind),
        m_library(std::move(library)),
        m_publication(std::move(publication)),
        m_year(year) {}
  int32_t GetKind() override { return m_kind; }
  void GetRestrictions(fenk::CFENKString& library, fenk::CFENKString& publication,
                       int32_t& year) override {
    library = m_library;
    publication = m_publication;
    year = m_year;
  }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  // No instance has data, so the rules below are tried without a data language to compare.
  bool HasData() override { return false; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<IMultimediaData> GetData() override { return {}; }

 private:
  int32_t m_kind;
  std::u16string m_library;
  std::u16string m_publication;
  int32_t m_year;
};

TEST(MultimediaManagerRules, ChooseByLibraryPublicationLanguageAndYear) {
  struct Case {
    const char* name;
    CPlacedManager manager;
    // The expected results of MatchesLibrary, MatchesPublication, IsLibraryManager and
    // IsPublicationManager, in that order.
    bool library, publication, libraryManager, publicationManager;
  };
  // Asked for library "L", language 0xFFFF, publication "P", year 1990.
  std::vector<Case> cases = {
      {"general", {0, u"", u"", 0}, true, true, false, false},
      {"library's own", {1, u"L", u"", 0}, true, true, true, false},
      {"other library", {1, u"M", u"", 0}, false, false, false, false},
      {"publication's own", {2, u"L", u"P", 0}, true, true, false, true},
      {"publication of the year", {2, u"L", u"P", 1990}, true, true, false, true},
      {"other year", {2, u"L", u"P", 1991}, true, false, false, false},
      {"other publication", {2, u"L", u"Q", 0}, true, false, false, false},
      {"publication of any library", {2, u"", u"P", 0}, true, true, false, false},
      {"listed for the publication", {0, u"L", u"P", 0}, true, true, false, false},
  };
  // The Matches rules take an empty name or year 0 in the manager as no restriction, so the
  // general manager passes both. The Is rules also look at the kind and want the names themselves:
  // kind 2 with "P" but no library matches, yet is not the publication's own manager.
  for (Case& c : cases) {
    EXPECT_EQ(MatchesLibrary(c.manager, u"L"), c.library) << c.name;
    EXPECT_EQ(MatchesPublication(c.manager, u"L", 0xFFFF, u"P", 1990), c.publication) << c.name;
    EXPECT_EQ(IsLibraryManager(c.manager, u"L"), c.libraryManager) << c.name;
    EXPECT_EQ(IsPublicationManager(c.manager, u"L", 0xFFFF, u"P", 1990), c.publicationManager)
        << c.name;
  }
  // Without data, a publication manager's language is taken to be the one
  // asked for; a matching one must have data in that language.
  CPlacedManager own(2, u"L", u"P", 0);
  EXPECT_TRUE(IsPublicationManager(own, u"L", 3, u"P", 1990));
  // The same restrictions match in the table, where the language asked for is 0xFFFF; asking for
  // language 3 is what makes the difference.
  EXPECT_FALSE(MatchesPublication(own, u"L", 3, u"P", 1990));
  // An empty library asked for accepts any.
  EXPECT_TRUE(IsPublicationManager(own, u"", 0xFFFF, u"P", 1990));
  CPlacedManager general(1, u"", u"", 0);
  // Here the library is empty on both sides, and kind 1 makes it a library manager.
  EXPECT_TRUE(IsLibraryManager(general, u""));
}

TEST_F(MultimediaManagerTest, TheFactoryMakesManagersOverItsPathOrEmptyOnes) {
  CMultimediaDataWriter data;
  data.keyText = u"K";
  Put("set.mmdb", data.Build());
  // Filled by both factories in turn; the second call replaces the first manager.
  sgutil::TMngPointer<IMultimediaManager> manager;
  CMultimediaManagerFactory(Session(), u"RESEARCH", u"MM\\set")
      .CreateManager(manager, 2, L(u"L"), L(u"P"), 5);
  EXPECT_TRUE(manager->HasData());
  EXPECT_EQ(manager->GetKind(), 2);
  // This factory has no path, so the data file still in the folder is not opened, although the
  // kind and restrictions are the same.
  CMultimediaManagerFactory(Session()).CreateManager(manager, 2, L(u"L"), L(u"P"), 5);
  EXPECT_FALSE(manager->HasData());
}

}  // namespace
}  // namespace ure::tests
