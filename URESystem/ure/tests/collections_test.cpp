/*
 * Follows the way from list files in a research folder to the bytes of the documents they lead to.
 * Writers build the lists, library files and publications. Loaders parse a list into entries,
 * factories make collections of them, and a configuration hands the collections out under ids that
 * a document reference carries. The fixtures build on one another: one gives the session and
 * folder, the next a configuration not yet opened, the third a second, opened configuration whose
 * collections are registered elsewhere. Files must be in place before the step that reads them,
 * and ids end with the configuration's closing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/publicationwriter.h"
#include "platform/system/utf.h"
#include "publicationtestfile.h"
#include "sgcodec/sgcodec.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/utfconvert.h"
#include "testconfigurationmodule.h"
#include "testenvironment/messageof.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/biblecollection.h"
#include "ure/collections/biblecollectionfactory.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/library.h"
#include "ure/collections/librarycollection.h"
#include "ure/collections/librarycollectionfactory.h"
#include "ure/collections/listbasedpublicationcollection.h"
#include "ure/collections/listbasedpublicationcollectionfactory.h"
#include "ure/collections/referenceworkcollection.h"
#include "ure/collections/referenceworkcollectionfactory.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/registeronlyresearchconfiguration.h"
#include "ure/config/researchconfiguration.h"
#include "ure/config/uresystem.h"
#include "ure/library/organisationswitches.h"
#include "ure/libraryfilenames.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/ureexceptions.h"
#include "ureformats/library/libraryproperties.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace {

using librarywriter::EListKeyword;
using librarywriter::ListParagraph;
using testenvironment::MessageOf;
using ::testing::ElementsAre;

using K = EListKeyword;

// The one language whose file the fixtures install. Lists and publications use it throughout, and
// language 1 serves where a second one is needed.
constexpr uint16_t kLanguage = 0;
// Some messages hold a run of spaces in mid-sentence, 16 or 13 of them, and are compared exactly.
// Naming the runs keeps their lengths visible. Where the run stands depends on the keyword and the
// list.
const std::u16string kGap16(16, u' ');
const std::u16string kGap13(13, u' ');

// Turns ASCII text into the codes that the fixtures' Latin tables convert, so that expected titles
// and symbols compare equal to what a list hands over. CollectionsTest::Text goes the other way.
fenk::CFENKString L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }
// One paragraph of a list: the keyword and its value. Without a value it serves for keywords that
// stand alone, such as the start and end of a volume set.
std::u16string P(K keyword, const std::string& value = "") {
  return ListParagraph(keyword, L(value));
}
// The value is the language's symbol, which is taken as it is and not passed through L. The symbol
// must belong to an installed language, or reading the list fails.
std::u16string Language() { return ListParagraph(K::kLanguage, GetLanguageSymbol(kLanguage)); }

std::vector<std::u16string> Join(std::initializer_list<std::vector<std::u16string>> parts) {
  std::vector<std::u16string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A publication of two documents whose ids are firstId and firstId + 1, of
// the years 1990 and 1999.
std::string PublicationFile(const std::u16string& title, uint32_t firstId, uint32_t textBytes = 16,
                            bool withIdRange = false) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.AddDocument("a.doc", uretest::TextBytes(textBytes));
  // The second text is 8 bytes longer, so its length tells which document was read. With the
  // default size, document 0 has 16 bytes and document 1 has 24, the figures that the later checks
  // compare with.
  writer.AddDocument("b.doc", uretest::TextBytes(textBytes + 8));
  librarywriter::SIDRangeMap identity;
  // With an identity map of two, the ids simply count up from firstId: a publication made with 100
  // has document 0 under id 100 and document 1 under 101.
  identity.identity = true;
  identity.total = 2;
  writer.SetChunk(12, librarywriter::DocumentIDChunk(0, firstId, identity, {}));
  if (withIdRange) {
    // The location record's first pair, the range of the ids.
    const auto u32 = [](uint32_t value) {
      // Writes the number low byte first: 100 becomes the bytes 64 00 00 00 in hexadecimal.
      return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                         static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    };
    librarywriter::CTaggedRecordWriter location;
    // Both ends are part of the range: for firstId 100 the pair is 100 and 101. This chunk is
    // written on request only, because it lets a collection pass over the publication without
    // opening it again.
    location.Add(0, u32(firstId) + u32(firstId + 1));
    writer.SetChunk(2, location.Build());
  }
  // The two years are repeated fields with the same tag, and their order counts: a Bible whose
  // list gives no year answers with the first, 1990.
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                         .String(197, title)
                         .Word(69, kLanguage)
                         .Word(66, 1990)
                         .Word(66, 1999)
                         .Build());
  return writer.Build();
}

// A library information file of one included entry, GEN.PUB in the
// library's folder.
std::string InformationFile(const std::string& title, const std::string& symbol) {
  librarywriter::CLibraryInformationWriter file;
  // Property 0 is the title and property 1 the symbol. Callers choose texts that differ from those
  // in the Libraries list, so a check can tell whether an answer came from the list or from this
  // file.
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, title}, {1, symbol}}, kLanguage));
  const std::string record = librarywriter::CTitleInfoRecordWriter()
                                 .String(197, u"Genesis")
                                 .String(200, u"GEN")
                                 .Byte(33, 1)
                                 .Word(69, kLanguage)
                                 .Tag(0)
                                 .Build();
  // The empty first text stands for the library's own folder, and the base file name GEN leads to
  // GEN.PUB there, which PutLibraryFiles writes.
  file.AddChunk(1, librarywriter::EntriesChunk({{"", "GEN", record}}, {}));
  file.AddChunk(2, librarywriter::WordTableChunk({{u"GEN", {{0, 0}}}}));
  return file.Build();
}

// The library "Main" in the folder, with its index and GEN.PUB.
void PutLibraryFiles(testenvironment::CResearchDataAccess& research, const std::string& folder) {
  // The information file and the index share the base file name Main, which is also what the
  // Libraries list names. The publication's ids are 500 and 501, apart from those the other lists'
  // publications use.
  research.Put("RESEARCH", folder + "/Main.lib", InformationFile("Main Library", "MAIN"));
  librarywriter::CLibraryIndexWriter index;
  index.SetHeaderValues(kLanguage, 7, 99);
  research.Put("RESEARCH", folder + "/Main.lidx", index.Build());
  research.Put("RESEARCH", folder + "/GEN.PUB", PublicationFile(u"Genesis", 500));
}

// The research folder of a FENK system that converts Latin text both ways.
class CollectionsTest : public testing::Test {
 protected:
  CollectionsTest() : m_research(Session()) {
    // Parse keys outlive a fixture, so they are dropped before and after each test. Otherwise a
    // list could be read with keywords loaded through another test's session.
    internal::UnloadParseKeys();
    // The language of the lists is installed; the others are not.
    m_system.Standard().Unit().WriteLanguageFile(
        fenk::ConvertFENKToWString(Session(), GetLanguageSymbol(kLanguage), 0xFFFF, 0), u"ALPHABET",
        "");
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CollectionsTest() override {
    // Released only when this fixture's own start of the services succeeded, and while the session
    // still exists, since the members are destroyed after this body.
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    internal::UnloadParseKeys();
  }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", name, bytes);
  }
  void PutList(const std::string& name, const std::vector<std::u16string>& paragraphs) {
    Put(name, librarywriter::ListFile(paragraphs));
  }
  sgutil::TMngPointer<sgutil::IStreamBuffer> Open(const std::string& name) {
    // The name is widened character by character, which is right for ASCII names only.
    return sgdas::GetRedirector(Session())->CreateStreamBuffer(
        u"RESEARCH", std::u16string(name.begin(), name.end()), 33);
  }
  // The library "Main" in the folder Lib, listed with the title and symbol.
  void PutLibrary(const std::string& folder = "Lib") { PutLibraryFiles(m_research, folder); }
  std::string Text(const fenk::CFENKString& codes) {
    return platform::ToUtf8(fenk::ConvertFENKToWString(Session(), codes, 0xFFFF, 0));
  }

  // Declared first because m_research is built with the session this system owns. In reverse
  // order, the research folder is gone before the system is.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
  bool m_codecServices = false;
};

// ---- Keyword files ---------------------------------------------------------------------

// Records what a list hands over, one line per entry.
class CRecordingLists : public IReferenceWorkCollectionLoader,
                        public IBibleCollectionLoader,
                        public ILibraryCollectionLoader {
 public:
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString&, const fenk::CFENKString&, const fenk::CFENKString& symbol,
                uint16_t language, const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>& volumePaths,
                const std::vector<std::u16string>& volumeBaseFileNames) override {
    // Writes an entry as key:path|file|title|symbol|language, followed by |key:path|file for each
    // volume. The set T below reads RESEARCH:T|TWO|Two|TW|0|RESEARCH:V|ONE. The language is added
    // to the character 0, so it has to be a single digit.
    std::u16string line = key + u":" + path + u"|" + baseFileName + u"|" + title + u"|" + symbol +
                          u"|" + char16_t(u'0' + language);
    // The three volume lists run in parallel: position i of each describes the same volume, and
    // the count is taken from the keys.
    for (size_t i = 0; i < volumeKeys.size(); ++i) {
      line += u"|" + volumeKeys[i] + u":" + volumePaths[i] + u"|" + volumeBaseFileNames[i];
    }
    entries.push_back(line);
    return true;
  }
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                const fenk::CFENKString& symbol, int32_t year, uint16_t language) override {
    // A Bible's entry is written by the overload above, without volumes, and then gets its
    // category and the last digit of its year. The call must come first, since it pushes the line
    // that back() extends. The year 1995 shows as 5, a missing year as 0.
    AddEntry(key, path, baseFileName, title, shortTitle, category, symbol, language, {}, {}, {});
    entries.back() += u"|" + category + u"|" + char16_t(u'0' + year % 10);
    return true;
  }
  void AddLibrary(const std::u16string& path, const std::u16string& fileName,
                  const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                  uint16_t language, ICollectionIDProvider& provider) override {
    // Takes the next id from the provider while writing the line, so the line also shows the order
    // in which ids were given. Language and id each have to be a single digit.
    entries.push_back(path + u"|" + fileName + u"|" + title + u"|" + symbol + u"|" +
                      char16_t(u'0' + language) + u"|" + char16_t(u'0' + provider.GetNextID()));
  }
  void SetTitle(const fenk::CFENKString& value) override { title = value; }
  void SetSymbol(const fenk::CFENKString& value) override { symbol = value; }

  std::vector<std::u16string> entries;
  fenk::CFENKString title;
  fenk::CFENKString symbol;
};

// A list with a keyword out of place: its paragraphs, the exact message expected, and how many
// entries were handed over before the loader stopped.
struct SMisplaced {
  std::vector<std::u16string> paragraphs;
  std::u16string message;
  size_t added;
};

// Each row's list stops with its exact message after the entries before.
template <class Exception, class Load>
void ExpectMessages(const std::vector<SMisplaced>& rows, Load load) {
  for (const SMisplaced& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.message));
    // Fresh for each row, so that entries handed over for one list are not counted for the next.
    CRecordingLists lists;
    EXPECT_EQ(MessageOf<Exception>([&] { load(row.paragraphs, lists); }),
              platform::ToUtf8(row.message));
    EXPECT_EQ(lists.entries.size(), row.added);
  }
}

// The shortest complete entry: folder, file, title and symbol in the order the loaders take them.
// It holds no language, so on its own it also serves as a list that lacks one.
const std::vector<std::u16string> kEntry = {P(K::kPath, "A"), P(K::kBaseFileName, "FA"),
                                            P(K::kTitle, "Alpha"), P(K::kSymbol, "AL")};

TEST_F(CollectionsTest, ReferenceWorksListsHandEachEntryOverAtItsSymbol) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
    // The list is written to the same name on each call and opened anew, so a row reads its own
    // paragraphs and not those of the row before.
    PutList("Refworks.list", paragraphs);
    LoadReferenceWorksListFile(Session(), Open("Refworks.list"), lists, u"");
  };
  CRecordingLists lists;
  load(Join({{P(K::kCollectionTitle, "Works"), P(K::kCollectionSymbol, "RW"), Language()},
             kEntry,
             // A set whose list ends right after its own file name.
             {P(K::kVolumeSetStart), P(K::kPath, "S"), P(K::kBaseFileName, "SET"),
              P(K::kVolumeListEnd), P(K::kVolumeSetEnd)},
             {P(K::kVolumeSetStart), P(K::kPath, "T"), P(K::kBaseFileName, "TWO"),
              P(K::kTitle, "Two"), P(K::kSymbol, "TW"), P(K::kVolumeListStart), P(K::kPath, "V"),
              P(K::kBaseFileName, "ONE"), P(K::kVolumeListEnd), P(K::kVolumeSetEnd)},
             // A set still open at the end is left out.
             {P(K::kVolumeSetStart), P(K::kPath, "X"), P(K::kBaseFileName, "X")}}),
       lists);
  EXPECT_EQ(lists.title, L("Works"));
  EXPECT_EQ(lists.symbol, L("RW"));
  // The set S shows an empty title and symbol: the texts of Alpha, the entry before it, do not
  // carry over. T brings its one volume along, and X is missing because nothing closed it.
  EXPECT_THAT(
      lists.entries,
      ElementsAre(u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0", u"RESEARCH:S|SET|||0",
                  u"RESEARCH:T|TWO|" + L("Two") + u"|" + L("TW") + u"|0|RESEARCH:V|ONE"));

  const std::u16string in = u"in the Refworks.list file";
  // The count at the end of each row shows when an entry is handed over. A complete entry has
  // already gone out at its symbol, so a keyword that fails after it leaves 1. Rows that fail
  // before a symbol leave 0.
  ExpectMessages<CRefworksFileFormatException>(
      {
          {kEntry,
           u"The Language keyword was not specified before the first entry in the REFWORKS file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid" + kGap16 + u"location " + in,
           0},
          {{P(K::kCollectionTitle, "W"), P(K::kCollectionSymbol, "S"), P(K::kPath, "A")},
           u"The Path keyword is in an invalid location" + kGap16 + in,
           0},
          {Join({{Language()}, kEntry, {P(K::kSymbol, "AGAIN")}}),
           u"The Symbol keyword is in an invalid location" + kGap16 + in, 1},
          {{Language(), Language()},
           u"The Language keyword is in an invalid location" + kGap16 + in,
           0},
          {{Language(), P(K::kVolumeSetStart), P(K::kVolumeSetStart)},
           u"The VolumeSetStart keyword is in an invalid" + kGap16 + u"location " + in,
           0},
          {Join({{Language()}, kEntry, {P(K::kVolumeListStart)}}),
           u"The VolumeSetStart keyword is in an invalid" + kGap16 + u"location " + in, 1},
          {{Language(), P(K::kVolumeSetEnd)},
           u"The End keyword is in an invalid location" + kGap16 + in,
           0},
          {{Language(), P(K::kBaseFileName, "F")},
           u"The BaseFileName keyword is in an invalid" + kGap16 + u"location " + in,
           0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kTitle, "T"),
            P(K::kCategory, "C"), P(K::kCategory, "C")},
           u"The Category keyword is in an invalid location" + kGap16 + in,
           0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kTitle, "T"),
            P(K::kCategory, "C"), P(K::kShortTitle, "S")},
           u"The ShortTitle keyword is in an invalid" + kGap16 + u"location " + in,
           0},
          {{P(K::kCollectionSymbol, "S")},
           u"The Collection symbol keyword is in an invalid location in the REFWORKS file",
           0},
      },
      load);
}

TEST_F(CollectionsTest, BiblesListsHandEachEntryOverAtTheNextFolderLanguageOrEnd) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
    PutList("Bibles.list", paragraphs);
    LoadBiblesListFile(Session(), Open("Bibles.list"), lists, u"");
  };
  CRecordingLists lists;
  // The first entry has a category and a year, which the last one lacks. Between them stands an
  // entry whose file name is empty. The last entry has no paragraph after it and is handed over by
  // the end of the list.
  load(Join({{Language()},
             {P(K::kPath, "A"), P(K::kBaseFileName, "FA"), P(K::kTitle, "Alpha"),
              P(K::kCategory, "Cat"), P(K::kSymbol, "AL"), P(K::kYear, "1995")},
             // Without a file name nothing is handed over; the next entry
             // gives its own texts.
             {P(K::kPath, "N"), P(K::kBaseFileName, ""), P(K::kTitle, "None"), P(K::kSymbol, "NO")},
             kEntry}),
       lists);
  // The second line ends in an empty category and year 0, so neither Cat nor 1995 is carried over
  // from the entry before.
  EXPECT_THAT(
      lists.entries,
      ElementsAre(u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0|" + L("Cat") + u"|5",
                  u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0||0"));

  // The count is 0 even in rows with a complete entry. A Bible waits for the next folder, the next
  // language or the end of the list, because a year may still follow its symbol, so an error in
  // between comes before it is handed over.
  ExpectMessages<CBiblesFileFormatException>(
      {
          {kEntry,
           u"The Language keyword was not specified before the first entry in the BIBLES file", 0},
          // A folder right after the list's title is taken; the entry fails
          // at its end without a language.
          {Join({{P(K::kCollectionTitle, "B")}, kEntry}),
           u"The Language keyword was not specified before the first entry in the BIBLES file", 0},
          {Join({{Language()}, kEntry, {P(K::kYear, "1990"), P(K::kYear, "1991")}}),
           u"The Year keyword is in an invalid location" + kGap16 + u"in the Bibles.list file", 0},
          {{Language(), Language()},
           u"The Language keyword is in an invalid location in the BIBLES file",
           0},
          {{P(K::kCollectionTitle, "B"), Language()},
           u"The Language keyword is in an invalid location in the BIBLES file",
           0},
          {{Language(), P(K::kBaseFileName, "F")},
           u"The Base file name keyword is in an invalid" + kGap13 + u"location in the BIBLES file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid location in the BIBLES file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kShortTitle, "S")},
           u"The ShortTitle keyword is in an invalid location in the BIBLES file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kCategory, "C")},
           u"The Category keyword is in an invalid location in the Bibles.list file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kSymbol, "S")},
           u"The Symbol keyword is in an invalid location in the BIBLES file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kPath, "B")},
           u"The Path keyword is in an invalid location in the Bibles.list file",
           0},
          {{P(K::kCollectionSymbol, "S")},
           u"The Collection symbol keyword is in an invalid location in the BIBLES file",
           0},
      },
      load);
}

TEST_F(CollectionsTest, LibrariesListsTakeALanguageAnywhereAndKeepTheFieldsBefore) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
    PutList("Libraries.list", paragraphs);
    // A new provider for each list starts the ids at 1, which is why the expected lines below end
    // in 1 and 2.
    CCollectionIDProvider provider;
    LoadLibrariesFile(Session(), Open("Libraries.list"), lists, provider, u"Base");
  };
  CRecordingLists lists;
  load({Language(), P(K::kPath, "A"), P(K::kBaseFileName, "Main"), P(K::kTitle, "First"),
        ListParagraph(K::kLanguage, GetLanguageSymbol(1)), P(K::kSymbol, "ONE"),
        // Path, Language, Title, Symbol: the file name of the entry before.
        P(K::kPath, ""), Language(), P(K::kTitle, "Second"), P(K::kSymbol, "TWO")},
       lists);
  // The first entry ends with language 1, since the second Language paragraph replaced the first
  // before the symbol closed the entry. The second has an empty path, which leaves the bare base
  // folder without a backslash, keeps the file name Main, and is back at language 0.
  EXPECT_THAT(lists.entries, ElementsAre(u"Base\\A|Main|" + L("First") + u"|" + L("ONE") + u"|1|1",
                                         u"Base|Main|" + L("Second") + u"|" + L("TWO") + u"|0|2"));

  const std::u16string in = kGap13 + u"in the Libraries file";
  // No row has a complete entry, so nothing is handed over and no id is taken. The message for
  // Symbol differs from the rest in writing the libraries file with a small letter, and the
  // comparison is exact.
  ExpectMessages<CLibrariesFileFormatException>(
      {
          {{P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid location" + in,
           0},
          {{P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kBaseFileName, "F")},
           u"The File name keyword is in an invalid location" + in,
           0},
          {{P(K::kPath, "A"), P(K::kPath, "B")},
           u"The Path keyword is in an invalid location" + in,
           0},
          {{P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kSymbol, "S")},
           u"The Symbol keyword is in an invalid location" + kGap13 + u"in the libraries file",
           0},
      },
      load);
}

// ---- Collections ----------------------------------------------------------------------

std::u16string Symbol() { return GetLanguageSymbol(kLanguage); }

std::string Document(const sgutil::TMngPointer<IPublication>& publication, uint32_t document) {
  const auto text = publication->GetDocument(document);
  // Sized to the text's length first, because ReadBytes fills the buffer it is given. The result
  // is the whole document from byte 0, ready to compare with uretest::TextBytes.
  std::string bytes(text->GetTextLength(), '\0');
  text->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  return bytes;
}

// Works through one list of four entries: a publication, one whose file name differs in case, one
// without a file, and a set whose volume is missing. Entries are opened as they are needed, so
// answers that come from the list stay available for the last two.
TEST_F(CollectionsTest, APublicationListFindsDocumentsAndAnswersFromItsEntries) {
  const fenk::CFENKString& dated = kPublicationCategoryCodes[4];
  Put("Pubs/ALPHA.PUB", PublicationFile(u"Alpha", 100));
  // Files are found whatever the case of their names, when the list is
  // checked and later.
  Put("Pubs/beta.pub", PublicationFile(u"Beta", 200));
  // An empty file is enough for the set to be found in storage. It still counts as unavailable
  // below, since its volume V1 does not exist.
  Put("Pubs/SET.SET", "");
  PutList("OtherPubs.list",
          librarywriter::PublicationListParagraphs(
              Symbol(), {{u"Pubs", u"ALPHA", L("Alpha"), L("AL"), L("A"), dated, 1995},
                         {u"Pubs", u"BETA", L("Beta"), L("BE"), u"", dated, 5},
                         {u"Pubs", u"GONE", L("Gone"), L("GO")},
                         {u"Pubs", u"SET", L("Set"), L("ST"), u"", u"", 0, {{u"Pubs", u"V1"}}}}));
  const std::u16string list = m_research.Folder("RESEARCH") + u"\\OtherPubs.list";
  // The 9 is the id that references into this collection will carry. The last argument is false,
  // so entries are not checked and the list keeps its four. The same list with true keeps two at
  // the end of this test.
  CListBasedPublicationCollectionFactory factory(Session(), list, 9, false);
  ASSERT_TRUE(factory.Exists());
  const auto collection = factory.CreatePublicationCollection();
  // The factory makes a new collection on each call and does not hand out the first one again.
  EXPECT_NE(collection.Get(), factory.CreatePublicationCollection().Get());
  ASSERT_EQ(collection->GetEntryCount(), 4u);
  std::u16string text;
  collection->GetSymbol(text);
  // The symbol is pubs followed by the symbols of the entries in list order, joined by
  // underscores. An entry whose file is missing takes part like the others.
  EXPECT_EQ(text, u"pubs_AL_BE_GO_ST");
  collection->GetTitle(text);
  EXPECT_EQ(text, u"Publication list");

  CDocumentReference reference;
  ASSERT_TRUE(collection->FindDocument(0xFFFF, 201, reference));
  // A reference is written as document, publication, collection. Id 201 is the second document of
  // Beta, which is entry 1 of collection 9.
  EXPECT_EQ(reference, CDocumentReference(1, 1, 9));
  // The same question again is answered from memory, a failed one anew.
  m_research.Remove("RESEARCH", "Pubs/beta.pub");
  ASSERT_TRUE(collection->FindDocument(0xFFFF, 201, reference));
  EXPECT_EQ(reference, CDocumentReference(1, 1, 9));
  EXPECT_FALSE(collection->FindDocument(0xFFFF, 999, reference));
  // Id 200 lies in the same publication, but it was not asked for while the file was there, so
  // nothing is remembered and the search has to open the missing file.
  EXPECT_FALSE(collection->FindDocument(0xFFFF, 200, reference));
  ASSERT_TRUE(collection->FindDocument(kLanguage, 100, reference));
  EXPECT_EQ(reference, CDocumentReference(0, 0, 9));
  Put("Pubs/beta.pub", PublicationFile(u"Beta", 200));

  fenk::CFENKString field;
  collection->GetEntryShortTitle(field, 0);
  EXPECT_EQ(field, L("A"));
  collection->GetEntryShortTitle(field, 2);
  // An entry without a short title answers with its title. Its missing category becomes the
  // default category, and its missing year is 0.
  EXPECT_EQ(field, L("Gone"));
  collection->GetEntryCategory(field, 2);
  EXPECT_EQ(field, kDefaultCategory);
  EXPECT_EQ(collection->GetEntryYear(2), 0);
  EXPECT_TRUE(collection->IsEntryOfKind(3, IPublicationCollection::kVolumeSet));
  EXPECT_FALSE(collection->IsEntryOfKind(0, IPublicationCollection::kVolumeSet));
  EXPECT_FALSE(collection->IsEntryOfKind(0, IPublicationCollection::kReferenceWork));
  EXPECT_FALSE(collection->IsEntryAvailable(3));
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  // Finding the set's file and being able to use the set are separate questions: the entry is
  // unavailable, yet its storage is returned.
  ASSERT_TRUE(collection->GetEntryFileStorage(3, storage));
  EXPECT_TRUE(storage->GetPath().ends_with(u"SET.SET"));

  // Dated entries carry the year's last digits in their index title, a
  // year of one digit its only one.
  sgutil::TMngPointer<IPublication> publication;
  collection->GetPublication(publication, 0);
  const fenk::CFENKString year = fenk::ULongToFENKString(1995, kLanguage, 10);
  // The year's last two characters follow the symbol: 1995 gives AL and 95. They are taken from
  // the year written in the library's own codes, not in ASCII digits. Beta's year 5 has one digit,
  // so cutting two characters off it would not work.
  EXPECT_EQ(publication->GetTitleForIndex(false), L("AL") + year.substr(year.size() - 2));
  collection->GetPublication(publication, 1);
  EXPECT_EQ(publication->GetTitleForIndex(false),
            L("BE") + fenk::ULongToFENKString(5, kLanguage, 10));
  EXPECT_EQ(Document(publication, 1), uretest::TextBytes(24));
  // The set's volume is missing.
  EXPECT_THROW(collection->GetPublication(publication, 3), CPublicationNotAvailableException);

  // A document carried over to another list that holds its publication is
  // found there by its id; within one collection the numbers stay.
  const auto other = CListBasedPublicationCollectionFactory(Session(), list, 10, false)
                         .CreatePublicationCollection();
  // The arguments are publication and then document, the reverse of the order in a reference.
  ASSERT_TRUE(collection->TranslateDocumentReference(1, 1, *other, reference));
  EXPECT_EQ(reference, CDocumentReference(1, 1, 10));
  ASSERT_TRUE(other->ImportDocumentReference(*collection, 0, 1, reference));
  EXPECT_EQ(reference, CDocumentReference(1, 0, 10));
  // Entry 2 has no file, and 7 would be past the end of a publication written here. The call still
  // succeeds, because within one collection the numbers are passed on without opening anything.
  ASSERT_TRUE(collection->TranslateDocumentReference(2, 7, *collection, reference));
  EXPECT_EQ(reference, CDocumentReference(7, 2, 9));

  // Checked entries: the missing file and the set without its volume go.
  EXPECT_EQ(CListBasedPublicationCollectionFactory(Session(), list, 9, true)
                .CreatePublicationCollection()
                ->GetEntryCount(),
            2u);
}

TEST_F(CollectionsTest, APublicationListPassesOverPublicationsWhoseIdsItHasSeen) {
  // The last argument writes the range of ids into the file: 100 to 101 here, and 200 to 201 for
  // the second publication.
  Put("Pubs/ONE.PUB", PublicationFile(u"One", 100, 16, true));
  Put("Pubs/TWO.PUB", PublicationFile(u"Two", 200, 16, true));
  PutList("OtherPubs.list", librarywriter::PublicationListParagraphs(
                                Symbol(), {{u"Pubs", u"ONE", L("One"), L("ON")},
                                           {u"Pubs", u"TWO", L("Two"), L("TW")}}));
  const auto collection =
      CListBasedPublicationCollectionFactory(
          Session(), m_research.Folder("RESEARCH") + u"\\OtherPubs.list", 9, false)
          .CreatePublicationCollection();
  CDocumentReference reference;
  // The search goes through the first publication before it finds 200 in the second, and in
  // passing learns the first one's range.
  ASSERT_TRUE(collection->FindDocument(0xFFFF, 200, reference));
  // The first publication is not opened again for ids outside its range.
  Put("Pubs/ONE.PUB", "damaged");
  // Asks for 201 rather than 200, which would be answered from memory and prove nothing. Were the
  // first publication opened again, its damaged file would be in the way.
  ASSERT_TRUE(collection->FindDocument(0xFFFF, 201, reference));
  EXPECT_EQ(reference, CDocumentReference(1, 1, 9));
}

TEST_F(CollectionsTest, ListsOpenTheVolumeSetsOfTheirEntriesAndFindTheirDocuments) {
  // Two volumes of two documents each, ids 600 and 601, 700 and 701.
  Put("Sets/V1.PUB", PublicationFile(u"V1", 600));
  Put("Sets/V2.PUB", PublicationFile(u"V2", 700));
  uretest::SVolumeSetContents contents;
  contents.volumeNames = {u"V1", u"V2"};
  // Two documents in each volume give the set's documents 0 to 3. The second volume's 700 and 701
  // are therefore documents 2 and 3.
  contents.volumeCounts = {2, 2};
  contents.runs = {{0, 1}, {2, 3}};
  Put("Sets/CW.SET", uretest::VolumeSetFile(contents));
  // The list names the volumes as well as the set, and the same entry goes into both lists below.
  // Both collections are made with checking on, so the entry stays only because the set file and
  // its volumes are there.
  const librarywriter::SListEntry set{
      u"Sets", u"CW", L("Works"), L("CW"), u"", u"", 0, {{u"Sets", u"V1"}, {u"Sets", u"V2"}}};
  PutList("OtherPubs.list", librarywriter::PublicationListParagraphs(Symbol(), {set}));
  PutList("Refworks.list", librarywriter::ReferenceWorksListParagraphs(Symbol(), {set}));
  const sgutil::TMngPointer<IPublicationCollection> publications =
      CListBasedPublicationCollectionFactory(
          Session(), m_research.Folder("RESEARCH") + u"\\OtherPubs.list", 9, true)
          .CreatePublicationCollection();
  const auto works =
      CReferenceWorkCollectionFactory(Session(), 4, true).CreateReferenceWorkCollection();
  // Both collections go through the same steps behind their common interface. The id is needed to
  // build the expected references, because each collection puts its own into them.
  const struct {
    IPublicationCollection* collection;
    uint32_t id;
  } lists[] = {{publications.Get(), 9}, {works.Get(), 4}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.id);
    IPublicationCollection& collection = *list.collection;
    ASSERT_EQ(collection.GetEntryCount(), 1u);
    sgutil::TMngPointer<IPublication> publication;
    collection.GetPublication(publication, 0);
    EXPECT_EQ(publication->GetDocumentCount(), 4u);
    // Document 3 of the set is the second one of V2, which has the longer text of 24 bytes.
    EXPECT_EQ(Document(publication, 3), uretest::TextBytes(24));
    sgutil::TMngPointer<IVolumeSetPublication> volumes;
    collection.GetVolumeSetPublication(volumes, 0);
    EXPECT_EQ(volumes->GetVolumeCount(), 2u);
    // A document of the second volume, numbered in the set.
    CDocumentReference reference;
    ASSERT_TRUE(collection.FindDocument(0xFFFF, 701, reference));
    EXPECT_EQ(reference, CDocumentReference(3, 0, static_cast<int32_t>(list.id)));
    const auto other =
        CListBasedPublicationCollectionFactory(
            Session(), m_research.Folder("RESEARCH") + u"\\OtherPubs.list", 10, false)
            .CreatePublicationCollection();
    // Document 2 of the set, id 700, is found again in a fresh collection with id 10 that lists
    // the same set, and keeps its number.
    ASSERT_TRUE(collection.TranslateDocumentReference(0, 2, *other, reference));
    EXPECT_EQ(reference, CDocumentReference(2, 0, 10));
  }
  sgutil::TMngPointer<IReferenceWorkPublication> work;
  works->GetReferenceWorkPublication(work, 0);
  EXPECT_EQ(work->GetVolumeCount(), 2u);
  // The publication list hands its symbol to the set's multimedia manager.
  sgutil::TMngPointer<IPublication> publication;
  publications->GetPublication(publication, 0);
  // The cast reaches the concrete set, where the symbol can be read. It is the symbol of the whole
  // list, pubs_CW, and not the entry's own CW.
  EXPECT_EQ(dynamic_cast<CVolumeSet&>(*publication).GetCollectionSymbol(), u"pubs_CW");

  // Without its second volume the set cannot be opened and holds nothing.
  m_research.Remove("RESEARCH", "Sets/V2.PUB");
  EXPECT_THROW(publications->GetPublication(publication, 0), CPublicationNotAvailableException);
  CDocumentReference reference;
  // Id 600 belongs to the first volume, whose file is still there, yet it is not found: the set
  // opens whole or not at all. It was not asked for earlier, so no remembered answer can hide
  // that.
  EXPECT_FALSE(publications->FindDocument(0xFFFF, 600, reference));
}

// The files differ little, so what is compared here is how the two kinds of collection treat them:
// default categories, kinds, years, and which typed publication they give.
TEST_F(CollectionsTest, ReferenceWorksAndBiblesAnswerTheirKindsFromTheListAlone) {
  Put("Refs/DICT.PUB", PublicationFile(u"Dict", 300));
  PutList("Refworks.list",
          librarywriter::ReferenceWorksListParagraphs(
              Symbol(), {{u"Refs", u"DICT", L("Dict"), L("DI")},
                         {u"Refs", u"SET", L("Set"), L("ST"), u"", u"", 0, {{u"Refs", u"V"}}}}));
  Put("Bibles/KJV.PUB", PublicationFile(u"KJV", 400));
  PutList("Bibles.list", librarywriter::BiblesListParagraphs(
                             Symbol(), {{u"Bibles", u"KJV", L("King James"), L("KJV")}}));

  // Made without checking, so the set whose volume V has no file keeps its place as entry 1 and
  // can still be asked for its kind.
  const auto works =
      CReferenceWorkCollectionFactory(Session(), 4, false).CreateReferenceWorkCollection();
  const auto bibles = CBibleCollectionFactory(Session(), 5, false).CreateBibleCollection();
  ASSERT_EQ(works->GetEntryCount(), 2u);
  ASSERT_EQ(bibles->GetEntryCount(), 1u);
  fenk::CFENKString category;
  // Asked twice, because the answer must be the same on a repeated call. The string is shared by
  // both collections, so each call has to replace what the other left in it.
  for (int round = 0; round < 2; ++round) {
    works->GetReferenceWorkCategory(category, 0);
    EXPECT_EQ(category, kDefaultCategory);
    bibles->GetEntryCategory(category, 0);
    EXPECT_EQ(category, kPublicationCategoryCodes[1]);
  }
  // Each row asks one entry about one kind. The set in the reference works answers from the
  // volumes its list names, though it could not be opened.
  const struct {
    IPublicationCollection* collection;
    uint32_t entry;
    uint32_t mask;
    bool is;
  } kinds[] = {
      {works.Get(), 0, IPublicationCollection::kPeriodical, false},
      {works.Get(), 0, IPublicationCollection::kBible, false},
      {works.Get(), 0, IPublicationCollection::kReferenceWork, true},
      {works.Get(), 0, IPublicationCollection::kVolumeSet, false},
      {works.Get(), 1, IPublicationCollection::kVolumeSet, true},
      {bibles.Get(), 0, IPublicationCollection::kBible, true},
      {bibles.Get(), 0, IPublicationCollection::kReferenceWork, false},
      {bibles.Get(), 0, IPublicationCollection::kVolumeSet, false},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.mask);
    EXPECT_EQ(k.collection->IsEntryOfKind(k.entry, k.mask), k.is);
  }
  // A Bible without a listed year has its publication's first.
  EXPECT_EQ(works->GetEntryYear(0), 0);
  // The year comes from the publication file, which holds 1990 and 1999. The reference work above
  // has the same two years in its file and still answers 0.
  EXPECT_EQ(bibles->GetEntryYear(0), 1990);
  sgutil::TMngPointer<IVolumeSetPublication> set;
  // Entry 0 is a single publication, so asking for it as a volume set fails with a message of its
  // own and not with the one for a missing file.
  EXPECT_EQ(
      MessageOf<CPublicationNotFoundException>([&] { works->GetVolumeSetPublication(set, 0); }),
      "The requested publication is not a volume set publication.");
  sgutil::TMngPointer<IReferenceWorkPublication> work;
  works->GetReferenceWorkPublication(work, 0);
  EXPECT_FALSE(work == nullptr);
  sgutil::TMngPointer<IBiblePublication> bible;
  bibles->GetBiblePublication(bible, 0);
  EXPECT_FALSE(bible == nullptr);

  // A reference work's document carried over to the Bibles is looked up
  // there by its id: none has it.
  CDocumentReference reference;
  // The dictionary's document 1 has id 301, and the one Bible holds 400 and 401.
  EXPECT_FALSE(works->TranslateDocumentReference(0, 1, *bibles, reference));
  ASSERT_TRUE(bibles->FindDocument(kLanguage, 401, reference));
  EXPECT_EQ(reference, CDocumentReference(1, 0, 5));
  EXPECT_TRUE(bibles->ImportDocumentReference(*bibles, 0, 1, reference));

  // A misplaced keyword: the factory's exception with the list's message.
  PutList("Refworks.list", {Language(), P(K::kPath, "A"), P(K::kTitle, "T")});
  EXPECT_EQ(MessageOf<CFactoryReferenceWorkCollectionNotAvailable>([&] {
              CReferenceWorkCollectionFactory(Session(), 4, false).CreateReferenceWorkCollection();
            }),
            platform::ToUtf8(u"The Title keyword is in an invalid" + kGap16 +
                             u"location in the Refworks.list file"));
}

TEST_F(CollectionsTest, ALibraryCollectionKeepsTheLibrariesWhoseInformationIsThere) {
  PutLibrary();
  // The library without files is listed first, so that leaving it out moves the second to index 0.
  PutList("Libraries.list", librarywriter::LibrariesListParagraphs(
                                Symbol(), {{u"Missing", u"Main", L("Gone"), L("GO")},
                                           {u"Lib", u"Main", L("Listed"), L("LIB")}}));
  CCollectionIDProvider ids;
  // Passes on ids from its source and records those it gave. The size of that record shows how
  // many libraries took one.
  CLibraryCollectionIDProvider recorded;
  recorded.SetSource(&ids);
  CLibraryCollectionFactory factory(Session(), &recorded, true);
  ASSERT_TRUE(factory.Exists());
  // The cast to the concrete class is needed for the calls below that concern the list, such as
  // GetLibraryInfo and ReadLibraryProperties.
  const auto libraries = factory.CreateLibraryCollection().DynamicCast<CLibraryCollection>();
  ASSERT_EQ(libraries->GetCount(), 1u);
  // Only the kept library took an id.
  ASSERT_EQ(recorded.GetIDs().size(), 1u);
  // The title is the one from the list. The library's own information file says Main Library, and
  // the opened library below answers with the list's title as well.
  EXPECT_EQ(libraries->GetLibraryInfo(0).GetTitle(), L("Listed"));
  EXPECT_FALSE(libraries->GetFileStorage(0) == nullptr);
  EXPECT_TRUE(libraries->IsLibraryInformationAvailable(0));
  const auto library = libraries->OpenLibrary(0);
  std::u16string title;
  library->GetTitle(title);
  EXPECT_EQ(title, u"Listed");

  // A configuration beside the library names another information file.
  Put("Lib/Main.config", librarywriter::ListFile({fenkunit::StandardResearchParseKeys().at(29) +
                                                  u'\xFB61' + L("Other.lib")}));
  // The collection is not made again, so this answer shows that the configuration beside the
  // library is looked at when asked. Main.lib is still there, but it is no longer the file that
  // counts.
  EXPECT_FALSE(libraries->IsLibraryInformationAvailable(0));
  CLibraryProperties properties;
  EXPECT_FALSE(libraries->ReadLibraryProperties(0, properties));
  Put("Lib/Other.lib", InformationFile("Other Library", "OTHER"));
  EXPECT_TRUE(libraries->IsLibraryInformationAvailable(0));
  ASSERT_TRUE(libraries->ReadLibraryProperties(0, properties));
  // Property 1 is the symbol InformationFile wrote, so OTHER proves that the file named by the
  // configuration was read and not Main.lib.
  EXPECT_EQ(properties.GetText(1), u"OTHER");

  PutList("Libraries.list", {P(K::kPath, "A"), P(K::kTitle, "T")});
  EXPECT_EQ(
      MessageOf<CFactoryLibraryCollectionNotAvailable>([&] { factory.CreateLibraryCollection(); }),
      platform::ToUtf8(u"The Title keyword is in an invalid location" + kGap13 +
                       u"in the Libraries file"));
}

TEST_F(CollectionsTest, AListThatCannotBeReadForOtherReasonsGivesTheFactorysOwnMessage) {
  // An unknown language symbol is no fault of the list's form.
  const std::vector<std::u16string> unknown = {ListParagraph(K::kLanguage, L("Nowhere"))};
  // The four lists get the same single paragraph, so the only difference between the messages
  // below is the factory.
  for (const char* list : {"Refworks.list", "Bibles.list", "OtherPubs.list", "Libraries.list"}) {
    PutList(list, unknown);
  }
  EXPECT_EQ(MessageOf<CFactoryReferenceWorkCollectionNotAvailable>([&] {
              CReferenceWorkCollectionFactory(Session(), 1, false).CreateReferenceWorkCollection();
            }),
            "A valid reference work collection could not be returned");
  EXPECT_EQ(MessageOf<CFactoryBibleCollectionNotAvailable>(
                [&] { CBibleCollectionFactory(Session(), 1, false).CreateBibleCollection(); }),
            "A valid Bible collection could not be returned");
  EXPECT_EQ(MessageOf<CFactoryPublicationCollectionNotAvailable>([&] {
              CListBasedPublicationCollectionFactory(
                  Session(), m_research.Folder("RESEARCH") + u"\\OtherPubs.list", 1, false)
                  .CreatePublicationCollection();
            }),
            "A valid publication collection could not be returned");
  CCollectionIDProvider ids;
  const std::string library = MessageOf<CFactoryLibraryCollectionNotAvailable>(
      [&] { CLibraryCollectionFactory(Session(), &ids, false).CreateLibraryCollection(); });
  const std::string details = "A valid library collection could not be returned.\r\nDetails: ";
  EXPECT_THAT(library, ::testing::StartsWith(details));
  // The reason that follows the fixed beginning is not pinned down, but it must not be empty.
  EXPECT_GT(library.size(), details.size());
}

// ---- The research configuration -------------------------------------------------------

// All four kinds of list, each with one entry.
void PutAllListFiles(testenvironment::CResearchDataAccess& research) {
  const auto put = [&](const std::string& name, const std::string& bytes) {
    research.Put("RESEARCH", name, bytes);
  };
  // The publications take separate ids: 500 in the library, 300, 400 and 100 in the others. In
  // each, document 0 has 16 bytes and document 1 has 24, so a followed reference shows whether it
  // reached the right document.
  PutLibraryFiles(research, "Lib");
  put("Libraries.list", librarywriter::ListFile(librarywriter::LibrariesListParagraphs(
                            Symbol(), {{u"Lib", u"Main", L("Listed"), L("LIB")}})));
  put("Refs/DICT.PUB", PublicationFile(u"Dict", 300));
  put("Refworks.list", librarywriter::ListFile(librarywriter::ReferenceWorksListParagraphs(
                           Symbol(), {{u"Refs", u"DICT", L("Dict"), L("DI")}})));
  put("Bibles/KJV.PUB", PublicationFile(u"KJV", 400));
  put("Bibles.list", librarywriter::ListFile(librarywriter::BiblesListParagraphs(
                         Symbol(), {{u"Bibles", u"KJV", L("King James"), L("KJV")}})));
  put("Pubs/ALPHA.PUB", PublicationFile(u"Alpha", 100));
  put("OtherPubs.list", librarywriter::ListFile(librarywriter::PublicationListParagraphs(
                            Symbol(), {{u"Pubs", u"ALPHA", L("Alpha"), L("AL")}})));
}

// The text of the document a reference names.
std::string FollowIn(IResearchConfiguration& configuration, const CDocumentReference& reference) {
  // Goes the whole way a reference describes: the collection by its id, the publication by its
  // entry, then the document. The numbers are signed and are cast here, so the reference must be
  // filled in. An empty one has publication -1, which would turn into a huge index.
  const auto collection = configuration.GetCollection(reference.GetCollection());
  sgutil::TMngPointer<IPublication> publication;
  collection->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
  return Document(publication, static_cast<uint32_t>(reference.GetDocument()));
}

// Adds a configuration that is built but not opened, so a test can arrange its files first and
// then call Open.
class ResearchConfigurationTest : public CollectionsTest {
 protected:
  void PutAllLists() { PutAllListFiles(m_research); }
  std::string Follow(const CDocumentReference& reference) {
    return FollowIn(m_configuration, reference);
  }

  // One provider serves each opening, so ids go on counting. That is what lets a test tell a
  // collection's new id from its old one.
  sgutil::TMngPointer<ICollectionIDProvider> m_ids{new CCollectionIDProvider()};
  CResearchConfiguration m_configuration{Session(), true, false};
};

TEST_F(ResearchConfigurationTest, ACollectionIdLeadsToItsCollectionsDocuments) {
  PutAllLists();
  // Nothing can be loaded before the configuration is open.
  EXPECT_THROW(m_configuration.GetLibraryCount(), CPublicationCollectionUnavailableException);
  ASSERT_TRUE(m_configuration.Open(m_ids));

  const uint32_t library = m_configuration.GetCurrentLibraryID();
  ASSERT_EQ(m_configuration.GetLibraryCount(), 1u);
  EXPECT_EQ(m_configuration.GetLibraryID(0), library);
  // An index past the last library gives 0, the id that stands for no collection, and does not
  // throw.
  EXPECT_EQ(m_configuration.GetLibraryID(1), 0u);
  const uint32_t bibles = m_configuration.GetBibleCollectionID(0);
  const uint32_t works = m_configuration.GetCurrentReferenceWorkCollectionID();
  const uint32_t publications = m_configuration.GetPublicationCollectionID(0);
  EXPECT_EQ(m_configuration.GetReferenceWorkCollectionCount(), 1u);
  EXPECT_EQ(m_configuration.GetPublicationCollectionCount(), 1u);
  EXPECT_EQ(m_configuration.GetCollectionKind(library), IResearchConfiguration::kLibrary);
  EXPECT_EQ(m_configuration.GetCollectionKind(bibles), IResearchConfiguration::kBibleCollection);
  EXPECT_EQ(m_configuration.GetCollectionKind(works),
            IResearchConfiguration::kReferenceWorkCollection);
  EXPECT_EQ(m_configuration.GetCollectionKind(publications),
            IResearchConfiguration::kPublicationCollection);

  // Document 1 of the library's publication has 24 bytes, and document 0 of the Bible has 16.
  EXPECT_EQ(Follow(CDocumentReference(1, 0, library)), uretest::TextBytes(24));
  EXPECT_EQ(Follow(CDocumentReference(0, 0, bibles)), uretest::TextBytes(16));
  // Two sources answer for a library: its collection title comes from the list, while
  // GetLibraryInformation below reads the information file and gives Main Library.
  EXPECT_EQ(m_configuration.GetCollectionTitle(library), L("Listed"));
  EXPECT_EQ(Text(m_configuration.GetCollectionTitle(publications)), "Publication list");
  EXPECT_TRUE(m_configuration.IsCollectionAvailable(library));
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0xFFFF;
  ASSERT_TRUE(m_configuration.GetLibraryInformation(library, title, symbol, language));
  EXPECT_EQ(title, u"Main Library");
  EXPECT_EQ(language, kLanguage);
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  ASSERT_TRUE(m_configuration.GetCollectionFileStorage(works, storage));
  EXPECT_TRUE(storage->GetPath().ends_with(u"Refworks.list"));
  // The id exists, but it belongs to reference works. Asking for it as a library fails just as an
  // unknown id would.
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetLibrary(works); }),
            "Library is unavailable.");

  // Opened again, the same collections come with new ids.
  m_configuration.Close();
  ASSERT_TRUE(m_configuration.Open(m_ids));
  const uint32_t again = m_configuration.GetLibraryID(0);
  // Being greater than the four earlier ids shows that none of them is given out again, so a
  // reference kept from before the closing cannot land in another collection.
  EXPECT_GT(again, std::max({library, bibles, works, publications}));
  EXPECT_FALSE(m_configuration.HasCollection(library));
  EXPECT_EQ(Follow(CDocumentReference(1, 0, again)), uretest::TextBytes(24));
}

TEST_F(ResearchConfigurationTest, EachKindAnswersForItsOwnIds) {
  PutAllLists();
  PutLibrary("Lib2");
  PutList("Libraries.list", librarywriter::LibrariesListParagraphs(
                                Symbol(), {{u"Lib", u"Main", L("Listed"), L("LIB")},
                                           {u"Lib2", u"Main", L("Second"), L("SEC")}}));
  EXPECT_FALSE(m_configuration.IsOpen());
  // Ids come from the provider handed to Open, so there are none to give before that.
  EXPECT_THROW(m_configuration.NewCollectionID(), CPublicationCollectionUnavailableException);
  ASSERT_TRUE(m_configuration.Open(m_ids));
  EXPECT_TRUE(m_configuration.IsOpen());

  const uint32_t first = m_configuration.GetLibraryID(0);
  const uint32_t second = m_configuration.GetLibraryID(1);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), first);
  m_configuration.SelectLibrary(1);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), second);
  // Two libraries have the indexes 0 and 1. Selecting 2 is ignored and the selection stays where
  // it was.
  m_configuration.SelectLibrary(2);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), second);
  EXPECT_EQ(m_configuration.GetCollectionSymbol(second), L("SEC"));

  const uint32_t bibles = m_configuration.GetCurrentBibleCollectionID();
  const uint32_t works = m_configuration.GetCurrentReferenceWorkCollectionID();
  const uint32_t publications = m_configuration.GetPublicationCollectionID(0);
  EXPECT_EQ(m_configuration.GetBibleCollectionCount(), 1u);
  EXPECT_EQ(m_configuration.GetBibleCollectionID(1), 0u);
  ASSERT_FALSE(m_configuration.GetBibleCollection(bibles) == nullptr);
  // The message names the kind that was asked for, not the kind the id has. The general call below
  // speaks of a publication collection.
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetBibleCollection(works); }),
            "Bible collection is unavailable.");
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetCollection(second + 1000); }),
            "Publication collection is unavailable.");
  std::u16string listSymbol;
  m_configuration.GetCollection(publications)->GetSymbol(listSymbol);
  EXPECT_EQ(listSymbol, u"pubs_AL");
  // An unknown id gives an empty title, where GetCollection throws for the same id.
  EXPECT_EQ(m_configuration.GetCollectionTitle(second + 1000), fenk::CFENKString());

  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  ASSERT_TRUE(m_configuration.GetCollectionFileStorage(second, storage));
  // For a library the storage is its information file, for a list of publications the list itself.
  // A failed call empties the pointer, which still held the list from the call before.
  EXPECT_TRUE(storage->GetPath().ends_with(u"Main.lib"));
  ASSERT_TRUE(m_configuration.GetCollectionFileStorage(publications, storage));
  EXPECT_TRUE(storage->GetPath().ends_with(u"OtherPubs.list"));
  EXPECT_FALSE(m_configuration.GetCollectionFileStorage(second + 1000, storage));
  EXPECT_TRUE(storage == nullptr);

  // A library whose information file went away is no longer available.
  m_research.Remove("RESEARCH", "Lib2/Main.lib");
  // The configuration stays open and the library keeps its id. Availability follows the files on
  // disk at the moment of asking.
  EXPECT_FALSE(m_configuration.IsCollectionAvailable(second));
  EXPECT_TRUE(m_configuration.IsCollectionAvailable(first));
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0;
  EXPECT_FALSE(m_configuration.GetLibraryInformation(second, title, symbol, language));

  // A new id lies above those of the loaded collections, so a collection registered under it
  // cannot clash with them.
  EXPECT_GT(m_configuration.NewCollectionID(), std::max({second, bibles, works, publications}));
}

TEST_F(ResearchConfigurationTest, ALibrarysChoicesPutTheFirstInItsLanguageInFront) {
  PutLibrary();
  PutList("Libraries.list", librarywriter::LibrariesListParagraphs(
                                Symbol(), {{u"Lib", u"Main", L("Listed"), L("LIB")}}));
  Put("Bibles/A.PUB", PublicationFile(u"A", 400));
  Put("Bibles/B.PUB", PublicationFile(u"B", 410));
  Put("Bibles/C.PUB", PublicationFile(u"C", 420));
  // Entry 0 in another language, entries 1 and 2 in the library's.
  PutList(
      "Bibles.list",
      Join({librarywriter::BiblesListParagraphs(GetLanguageSymbol(1),
                                                {{u"Bibles", u"A", L("A"), L("AA")}}),
            librarywriter::BiblesListParagraphs(Symbol(), {{u"Bibles", u"B", L("B"), L("BB")},
                                                           {u"Bibles", u"C", L("C"), L("CC")}})}));
  CResearchConfiguration configuration(Session(), false, false);
  ASSERT_TRUE(configuration.Open(m_ids));
  const uint32_t library = configuration.GetCurrentLibraryID();
  std::vector<CPublicationChoice> choices;
  ASSERT_EQ(configuration.GetBibleChoices(library, choices), 3u);
  const uint32_t bibles = configuration.GetBibleCollectionID(0);
  std::vector<int32_t> order;
  for (const CPublicationChoice& choice : choices) {
    EXPECT_EQ(choice.reference.GetCollection(), bibles);
    EXPECT_TRUE(choice.flag);
    order.push_back(choice.reference.GetPublication());
  }
  // Entry 1 is the first in the library's language and moves to the front. The others keep their
  // order, so entry 2 stays behind entry 0 although its language fits too.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(configuration.GetPreferredBible(library).GetPublication(), 1);

  // Set choices are kept; a chosen index past them is refused.
  configuration.SetBibleChoices(library, choices, 2);
  EXPECT_EQ(configuration.GetPreferredBible(library).GetPublication(), 2);
  // Three choices allow the indexes 0 to 2. The refused call changes nothing: the preferred Bible
  // is still the one set before.
  EXPECT_THROW(configuration.SetBibleChoices(library, choices, 3), std::out_of_range);
  EXPECT_EQ(configuration.GetPreferredBible(library).GetPublication(), 2);

  // Without reference works: no choice, an empty reference.
  EXPECT_EQ(configuration.GetReferenceWorkChoices(library, choices), 0u);
  // Without a choice the reference is empty, which shows as publication -1. A caller has to check
  // for that before using it as an index.
  EXPECT_EQ(configuration.GetPreferredReferenceWork(library).GetPublication(), -1);
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { configuration.GetBibleChoices(bibles, choices); }),
            "Library is unavailable.");
}

TEST_F(ResearchConfigurationTest, AnAbsentListGivesNoCollectionNotOneOfIdZero) {
  // Opening succeeds with no list files in the folder. Each kind is then simply empty, and 0
  // stands for the collection that is not there.
  ASSERT_TRUE(m_configuration.Open(m_ids));
  EXPECT_EQ(m_configuration.GetReferenceWorkCollectionCount(), 0u);
  EXPECT_EQ(m_configuration.GetCurrentBibleCollectionID(), 0u);
  // Id 0 must not be taken for a collection, or the 0 returned for an absent kind would lead
  // somewhere.
  EXPECT_FALSE(m_configuration.HasCollection(0));
  EXPECT_FALSE(m_configuration.IsCollectionAvailable(0));
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetCollectionKind(0); }),
            "Library is unavailable.");
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetReferenceWorkCollection(0); }),
            "Reference work collection is unavailable.");
  EXPECT_EQ(m_configuration.GetLibraryCount(), 0u);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), 0u);
}

// A list that cannot be read leaves its kind empty and is named, while the
// other kinds load; it is tried again by the next operation that needs it.
TEST_F(ResearchConfigurationTest, AListThatFailsToLoadIsNamedAndTriedAgain) {
  PutAllLists();
  ASSERT_TRUE(m_configuration.Open(m_ids));
  // Replaced after Open and still taking effect, because a kind's list is read when it is first
  // asked for and not on opening.
  PutList("Refworks.list", {Language(), P(K::kPath, "A"), P(K::kTitle, "T")});
  EXPECT_EQ(m_configuration.GetReferenceWorkCollectionCount(), 0u);
  EXPECT_EQ(m_configuration.GetBibleCollectionCount(), 1u);
  EXPECT_EQ(m_configuration.GetLibraryCount(), 1u);
  std::vector<std::string> problems;
  for (const std::u16string& problem : m_configuration.GetLoadProblems()) {
    problems.push_back(platform::ToUtf8(problem));
  }
  // Named by the list's full path, as the user finds it.
  EXPECT_THAT(problems, ElementsAre(::testing::EndsWith(
                            platform::ToUtf8(u"/Refworks.list: The Title keyword is in an invalid" +
                                             kGap16 + u"location in the Refworks.list file"))));
  PutList("Refworks.list", librarywriter::ReferenceWorksListParagraphs(Symbol(), {}));
  // The mended list has no entries but still makes a collection, so the count is 1. Reading it
  // also clears the recorded problem, without closing the configuration.
  EXPECT_EQ(m_configuration.GetReferenceWorkCollectionCount(), 1u);
  EXPECT_THAT(m_configuration.GetLoadProblems(), ::testing::IsEmpty());
}

TEST_F(ResearchConfigurationTest, ThreadsReadDocumentsOfOneConfiguration) {
  PutAllLists();
  ASSERT_TRUE(m_configuration.Open(m_ids));
  std::vector<std::thread> threads;
  // Each thread adds to its own counter, and the counters are read after both have joined, so they
  // need no lock. They are ints, since the elements of a vector of bool can share storage.
  std::vector<int> wrong(2, 0);
  for (size_t i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 10; ++round) {
        // Nothing was loaded before the threads start, so the first rounds also load the lists,
        // possibly at the same time. One thread goes through the library and the other through the
        // Bibles.
        const uint32_t id =
            i == 0 ? m_configuration.GetLibraryID(0) : m_configuration.GetBibleCollectionID(0);
        wrong[i] += Follow(CDocumentReference(1, 0, id)) != uretest::TextBytes(24);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(wrong, ::testing::Each(0));
}

// A library opened through the configuration on an organisation machine
// whose blocking folder holds this user's block file for it.
TEST_F(ResearchConfigurationTest, ABlockedLibraryBlocksTheConfigurationWhileOpen) {
  PutAllLists();
  // Lists and library configurations are read once before the registry is
  // sandboxed, which loads their keywords.
  ASSERT_TRUE(m_configuration.Open(m_ids));
  m_configuration.GetLibrary(m_configuration.GetLibraryID(0));
  m_configuration.Close();

  testenvironment::CRegistrySandbox registry;
  sgutil::CProfile(sgutil::kRegistryUser, u"Software\\Sorrelgate\\Apps", 7)
      .SetNumberValue(u"Installed", 1);
  sgutil::CProfile(sgutil::kRegistryUser, internal::kBlockingSettingsKey, 7)
      .SetStringValue(u"Directory", m_research.Folder("RESEARCH") + u"\\Block");
  // The switches are remembered once read, so they are reset after the registry values are
  // written. The reset at the end keeps this test's values from reaching the next.
  internal::ResetOrganisationSwitches();
  // The block file is empty: its name, made from the library's base file name, is what counts.
  m_research.Put("RESEARCH", "Block/" + sgutil::Utf16ToUtf8(MakeBlockFileName(u"Main")), "");

  ASSERT_TRUE(m_configuration.Open(m_ids));
  EXPECT_FALSE(m_configuration.IsBlocked());  // no library opened yet
  const auto library = m_configuration.GetLibrary(m_configuration.GetLibraryID(0));
  // The library's user checks may still be running when it is returned. Without the wait,
  // IsBlocked could be asked too early.
  dynamic_cast<CLibrary&>(*library).WaitForUserChecks();
  EXPECT_TRUE(m_configuration.IsBlocked());
  m_configuration.Close();
  // The block belongs to the open library and goes with it when the configuration is closed.
  EXPECT_FALSE(m_configuration.IsBlocked());
  internal::ResetOrganisationSwitches();
}

TEST_F(ResearchConfigurationTest,
       ALibraryAndItsPublicationsKeepOneManagerOverTheirMultimediaFiles) {
  PutAllLists();
  // The multimedia files are named after the library, in its folder.
  librarywriter::CMultimediaDataWriter data;
  data.language = kLanguage;
  Put("Lib/Main.mmdb", data.Build());
  Put("Lib/Main.mmrx", librarywriter::CMultimediaIndexWriter().Build());
  ASSERT_TRUE(m_configuration.Open(m_ids));
  const auto library = m_configuration.GetLibrary(m_configuration.GetLibraryID(0));
  const auto manager = library->GetMultimediaManager();
  ASSERT_FALSE(manager == nullptr);
  // A second request gives the same manager, so its users share one object over the files.
  EXPECT_EQ(library->GetMultimediaManager().Get(), manager.Get());
  EXPECT_TRUE(manager->HasData());
  EXPECT_TRUE(manager->HasIndex());
  // Data and index were written and no dictionary, so the manager reports each file separately and
  // works without the missing one.
  EXPECT_FALSE(manager->HasDictionary());
  EXPECT_EQ(manager->GetKind(), CMultimediaManager::kLibraryKind);
  fenk::CFENKString symbol;
  fenk::CFENKString publication;
  int32_t year = -1;
  manager->GetRestrictions(symbol, publication, year);
  // LIB is the symbol from the Libraries list. The library's information file says MAIN.
  EXPECT_EQ(symbol, L("LIB"));
  EXPECT_TRUE(publication.empty());
  EXPECT_EQ(year, 0);

  // A publication's manager works over the files named after it, for the
  // library, the publication and its year.
  Put("Lib/GEN.mmdb", data.Build());
  sgutil::TMngPointer<IPublication> opened;
  library->GetPublication(opened, 0);
  const auto genesis = opened.DynamicCast<IVolumeSetPublication>();
  ASSERT_FALSE(genesis == nullptr);
  const auto own = genesis->GetMultimediaManager();
  EXPECT_EQ(genesis->GetMultimediaManager().Get(), own.Get());
  EXPECT_TRUE(own->HasData());
  // Only a data file was written under the name GEN. That there is no index shows that the
  // publication does not fall back on the library's Main.mmrx.
  EXPECT_FALSE(own->HasIndex());
  EXPECT_EQ(own->GetKind(), CMultimediaManager::kPublicationKind);
  own->GetRestrictions(symbol, publication, year);
  EXPECT_EQ(symbol, L("LIB"));
  EXPECT_EQ(publication, genesis->GetSymbol());
  EXPECT_EQ(year, genesis->GetYear());

  // A publication's volume has the manager the publication has, from its
  // factory and for its library.
  const auto volume = genesis->GetVolume(0);
  ASSERT_FALSE(volume == nullptr);
  volume->GetMultimediaManager()->GetRestrictions(symbol, publication, year);
  EXPECT_EQ(symbol, L("LIB"));
  EXPECT_TRUE(volume->GetMultimediaManager()->HasData());
  library->GetPublication(opened, 0);
  const auto unconfigured = opened.DynamicCast<CPublication>();
  // Replaces the factory that the library gave with one that has no settings. The volume's manager
  // then finds no data although GEN.mmdb is still there, so the volume must be using its
  // publication's factory.
  unconfigured->SetMultimediaManagerFactory(
      sgutil::TMngPointer<IMultimediaManagerFactory>(new CMultimediaManagerFactory(Session())));
  EXPECT_FALSE(unconfigured->GetVolume(0)->GetMultimediaManager()->HasData());

  // Without the files the manager is there, empty.
  m_research.Remove("RESEARCH", "Lib/Main.mmdb");
  m_research.Remove("RESEARCH", "Lib/Main.mmrx");
  const auto bare = m_configuration.GetLibrary(m_configuration.GetLibraryID(0));
  // The first library is still held here, yet the configuration returns another object, so the
  // files are looked for again. The manager exists all the same and reports no data.
  ASSERT_NE(bare.Get(), library.Get());
  EXPECT_FALSE(bare->GetMultimediaManager()->HasData());
}

// ---- Collections registered at run time ----------------------------------------------

// The collections of a configuration loaded from all four lists, to be
// registered elsewhere under ids of their own.
class RegisteredCollectionsTest : public ResearchConfigurationTest {
 protected:
  // The lists must be written before the source is first asked for a collection. The source is a
  // second configuration beside m_configuration and draws on the same provider, so their ids do
  // not overlap.
  RegisteredCollectionsTest() {
    PutAllLists();
    m_source.Open(m_ids);
    // The configuration returns a library by its own interface. The cast gives the common one,
    // under which collections are registered.
    m_library = m_source.GetLibrary(m_source.GetLibraryID(0)).DynamicCast<IPublicationCollection>();
    m_bibles = m_source.GetCollection(m_source.GetBibleCollectionID(0));
    m_works = m_source.GetCollection(m_source.GetReferenceWorkCollectionID(0));
    const uint32_t publications = m_source.GetPublicationCollectionID(0);
    m_publications = m_source.GetCollection(publications);
    m_source.GetCollectionFileStorage(publications, m_storage);
  }

  // Stays open as long as the fixture, so that the collections taken from it remain usable while
  // they are registered elsewhere.
  CResearchConfiguration m_source{Session(), true, false};
  sgutil::TMngPointer<IPublicationCollection> m_library;
  sgutil::TMngPointer<IPublicationCollection> m_bibles;
  sgutil::TMngPointer<IPublicationCollection> m_works;
  sgutil::TMngPointer<IPublicationCollection> m_publications;
  sgutil::TMngPointer<sgdas::IFileStorage> m_storage;
};

TEST_F(RegisteredCollectionsTest, ARegisterOnlyConfigurationFindsEachCollectionByIdAndKind) {
  CRegisterOnlyResearchConfiguration configuration(false);
  EXPECT_FALSE(configuration.IsOpen());
  ASSERT_TRUE(configuration.Open(m_ids));
  const uint32_t library = configuration.NewCollectionID();
  const uint32_t second = configuration.NewCollectionID();
  const uint32_t bibles = configuration.NewCollectionID();
  const uint32_t works = configuration.NewCollectionID();
  const uint32_t publications = configuration.NewCollectionID();

  // A collection of another interface than its kind names, an unknown kind
  // or id 0, is refused.
  EXPECT_FALSE(
      configuration.RegisterCollection({m_works, IResearchConfiguration::kLibrary, library, {}}));
  // Kinds run from 0 to 3, so 4 is the first unknown one. It is refused even though the collection
  // and the id are fine.
  EXPECT_FALSE(configuration.RegisterCollection({m_works, 4, works, {}}));
  EXPECT_FALSE(
      configuration.RegisterCollection({m_library, IResearchConfiguration::kLibrary, 0, {}}));
  EXPECT_EQ(configuration.GetLibraryCount(), 0u);
  EXPECT_EQ(configuration.GetCurrentLibraryID(), 0u);
  EXPECT_FALSE(configuration.HasCurrentLibrary());

  ASSERT_TRUE(
      configuration.RegisterCollection({m_library, IResearchConfiguration::kLibrary, library, {}}));
  ASSERT_TRUE(
      configuration.RegisterCollection({m_library, IResearchConfiguration::kLibrary, second, {}}));
  ASSERT_TRUE(configuration.RegisterCollection(
      {m_bibles, IResearchConfiguration::kBibleCollection, bibles, {}}));
  ASSERT_TRUE(configuration.RegisterCollection(
      {m_works, IResearchConfiguration::kReferenceWorkCollection, works, {}}));
  ASSERT_TRUE(configuration.RegisterCollection(
      {m_publications, IResearchConfiguration::kPublicationCollection, publications, m_storage}));
  // A repeated id is found as its first registration.
  ASSERT_TRUE(configuration.RegisterCollection(
      {m_bibles, IResearchConfiguration::kBibleCollection, library, {}}));

  EXPECT_EQ(configuration.GetCollectionKind(library), IResearchConfiguration::kLibrary);
  EXPECT_EQ(configuration.GetCollectionKind(bibles), IResearchConfiguration::kBibleCollection);
  EXPECT_EQ(configuration.GetCollectionKind(works),
            IResearchConfiguration::kReferenceWorkCollection);
  EXPECT_EQ(configuration.GetCollectionKind(publications),
            IResearchConfiguration::kPublicationCollection);
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { configuration.GetCollectionKind(publications + 1); }),
            "Library is unavailable.");
  EXPECT_TRUE(configuration.IsCollectionAvailable(works));
  EXPECT_FALSE(configuration.HasCollection(publications + 1));
  // This configuration returns null for an unknown id, where CResearchConfiguration throws.
  // Callers that work with both have to expect either.
  EXPECT_TRUE(configuration.GetCollection(publications + 1) == nullptr);
  EXPECT_EQ(configuration.GetCollection(publications).Get(), m_publications.Get());
  EXPECT_EQ(configuration.GetCollection(library).Get(), m_library.Get());
  EXPECT_EQ(configuration.GetCollectionSymbol(library), L("LIB"));
  EXPECT_EQ(Text(configuration.GetCollectionTitle(publications)), "Publication list");
  EXPECT_EQ(configuration.GetCollectionTitle(publications + 1), fenk::CFENKString());

  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  ASSERT_TRUE(configuration.GetCollectionFileStorage(publications, storage));
  EXPECT_EQ(storage.Get(), m_storage.Get());
  // The library was registered with an empty storage, so there is none to give, and the pointer
  // filled by the call before is emptied.
  EXPECT_FALSE(configuration.GetCollectionFileStorage(library, storage));
  EXPECT_TRUE(storage == nullptr);

  // The first library is current until another is selected or it is
  // cleared.
  EXPECT_EQ(configuration.GetLibraryCount(), 2u);
  EXPECT_EQ(configuration.GetCurrentLibraryID(), library);
  EXPECT_TRUE(configuration.HasCurrentLibrary());
  configuration.SelectLibrary(1);
  EXPECT_EQ(configuration.GetCurrentLibraryID(), second);
  configuration.ClearCurrentLibrary();
  EXPECT_FALSE(configuration.HasCurrentLibrary());
  // Clearing takes the selection away, but the current id falls back to the first library. Whether
  // one was selected is what HasCurrentLibrary tells.
  EXPECT_EQ(configuration.GetCurrentLibraryID(), library);
  // An index past the end throws here. CResearchConfiguration ignores such a selection and returns
  // 0 for such an id.
  EXPECT_THROW(configuration.SelectLibrary(2), std::out_of_range);
  EXPECT_THROW(configuration.GetBibleCollectionID(2), std::out_of_range);
  EXPECT_EQ(configuration.GetBibleCollectionID(1), library);
  EXPECT_EQ(configuration.GetCurrentReferenceWorkCollectionID(), works);

  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0xFFFF;
  ASSERT_TRUE(configuration.GetLibraryInformation(second, title, symbol, language));
  EXPECT_EQ(title, u"Main Library");
  EXPECT_EQ(language, kLanguage);
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { configuration.GetLibrary(bibles); }),
            "Library is unavailable.");
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { configuration.GetBibleCollection(works); }),
            "Bible collection is unavailable.");
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { configuration.GetReferenceWorkCollection(bibles); }),
            "Reference work collection is unavailable.");
  ASSERT_FALSE(configuration.GetBibleCollection(bibles) == nullptr);

  // The choices walk every registered collection of the kind.
  std::vector<CPublicationChoice> choices;
  // The same collection of one Bible is registered twice, so it gives two choices, told apart only
  // by the id in their references.
  ASSERT_EQ(configuration.GetBibleChoices(library, choices), 2u);
  EXPECT_EQ(choices[0].reference.GetCollection(), bibles);
  EXPECT_EQ(choices[1].reference.GetCollection(), library);
  EXPECT_EQ(configuration.GetPreferredReferenceWork(library).GetCollection(), works);

  configuration.Close();
  EXPECT_FALSE(configuration.HasCollection(library));
  EXPECT_EQ(configuration.GetLibraryCount(), 0u);
  EXPECT_FALSE(configuration.HasCurrentReferenceWorkCollection());
  // Closing also lets go of the provider, so no further ids can be given.
  EXPECT_THROW(configuration.NewCollectionID(), CPublicationCollectionUnavailableException);
}

TEST_F(RegisteredCollectionsTest,
       ARegisterOnlyConfigurationStartsItsMultimediaWithItsOwnCollection) {
  CRegisterOnlyResearchConfiguration configuration(true);
  EXPECT_TRUE(configuration.GetCreationFlag());
  EXPECT_FALSE(configuration.HasCurrentMultimediaCollection());
  // The first question about the collections creates the default one. Before it there is no
  // current collection, after it there is.
  EXPECT_EQ(configuration.GetMultimediaCollectionCount(), 1u);
  EXPECT_TRUE(configuration.HasCurrentMultimediaCollection());
  uint32_t index = 9;
  ASSERT_TRUE(configuration.FindMultimediaCollection(L("reg_multimedia"), index));
  EXPECT_EQ(index, 0u);
  const auto first = configuration.GetCurrentMultimediaCollection();
  EXPECT_EQ(first->GetTitle(), L("REGISTER_ONLY_MULTIMEDIA"));

  const sgutil::TMngPointer<IMultimediaManagerCollection> added(
      new CRegisterOnlyMultimediaManagerCollection(L("Added"), L("added")));
  ASSERT_TRUE(configuration.AddMultimediaCollection(added));
  EXPECT_EQ(configuration.GetMultimediaCollectionCount(), 2u);
  EXPECT_EQ(configuration.GetMultimediaCollection(1).Get(), added.Get());
  ASSERT_TRUE(configuration.FindMultimediaCollection(L("added"), index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(configuration.FindMultimediaCollection(L("none"), index));
  EXPECT_THROW(configuration.GetMultimediaCollection(2), std::out_of_range);
  // Selecting does not check the index. The error shows when the current collection is fetched,
  // and clearing the selection does not bring back the first one, unlike with libraries.
  configuration.SelectMultimediaCollection(5);
  EXPECT_THROW(configuration.GetCurrentMultimediaCollection(), std::out_of_range);
  configuration.ClearCurrentMultimediaCollection();
  EXPECT_FALSE(configuration.HasCurrentMultimediaCollection());
  EXPECT_THROW(configuration.GetCurrentMultimediaCollection(), std::out_of_range);

  // Closing drops the added collection; the default one is made anew.
  configuration.Close();
  EXPECT_EQ(configuration.GetMultimediaCollectionCount(), 1u);
  // The first collection is still held here, so a different address proves that a new one was
  // made.
  EXPECT_NE(configuration.GetCurrentMultimediaCollection().Get(), first.Get());

  // A fresh configuration adds after the default collection it makes.
  CRegisterOnlyResearchConfiguration fresh(false);
  // Nothing was asked of this configuration before, so adding has to create the default collection
  // first. The added one therefore has index 1.
  ASSERT_TRUE(fresh.AddMultimediaCollection(added));
  EXPECT_EQ(fresh.GetMultimediaCollectionCount(), 2u);
  EXPECT_EQ(fresh.GetMultimediaCollection(1).Get(), added.Get());
}

TEST_F(RegisteredCollectionsTest, RegisteredCollectionsFollowTheLoadedOnesOfTheirKind) {
  ASSERT_TRUE(m_configuration.Open(m_ids));
  const uint32_t loadedLibrary = m_configuration.GetCurrentLibraryID();
  const uint32_t loadedBibles = m_configuration.GetCurrentBibleCollectionID();
  const uint32_t loadedWorks = m_configuration.GetCurrentReferenceWorkCollectionID();
  const uint32_t library = m_configuration.NewCollectionID();
  const uint32_t bibles = m_configuration.NewCollectionID();
  const uint32_t works = m_configuration.NewCollectionID();
  const uint32_t publications = m_configuration.NewCollectionID();
  // A Bible collection does not offer the interface of reference works. The refused call leaves
  // the id free, and it is used for the proper collection below.
  EXPECT_FALSE(m_configuration.RegisterCollection(
      {m_bibles, IResearchConfiguration::kReferenceWorkCollection, works, {}}));
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_library, IResearchConfiguration::kLibrary, library, {}}));
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_bibles, IResearchConfiguration::kBibleCollection, bibles, {}}));
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_works, IResearchConfiguration::kReferenceWorkCollection, works, {}}));
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_publications, IResearchConfiguration::kPublicationCollection, publications, m_storage}));

  EXPECT_EQ(m_configuration.GetLibraryCount(), 2u);
  // Indexes run over the loaded collections first and then over the registered ones: 0 is from the
  // list, 1 was registered, and 2 gives no id.
  EXPECT_EQ(m_configuration.GetLibraryID(1), library);
  EXPECT_EQ(m_configuration.GetLibraryID(2), 0u);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), loadedLibrary);
  m_configuration.SelectLibrary(1);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), library);
  m_configuration.SelectLibrary(0);
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), loadedLibrary);
  // The registered object itself comes back, not a library opened anew from its files.
  EXPECT_EQ(m_configuration.GetLibrary(library).DynamicCast<IPublicationCollection>().Get(),
            m_library.Get());
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  uint16_t language = 0xFFFF;
  ASSERT_TRUE(m_configuration.GetLibraryInformation(library, title, symbol, language));
  EXPECT_EQ(title, u"Main Library");

  EXPECT_EQ(m_configuration.GetBibleCollectionCount(), 2u);
  EXPECT_EQ(m_configuration.GetBibleCollectionID(1), bibles);
  m_configuration.SelectBibleCollection(1);
  EXPECT_EQ(m_configuration.GetCurrentBibleCollectionID(), bibles);
  m_configuration.SelectBibleCollection(0);
  EXPECT_EQ(m_configuration.GetCurrentBibleCollectionID(), loadedBibles);
  EXPECT_EQ(m_configuration.GetReferenceWorkCollectionID(1), works);
  m_configuration.SelectReferenceWorkCollection(1);
  EXPECT_EQ(m_configuration.GetCurrentReferenceWorkCollectionID(), works);
  // Index 2 is past the two collections and is ignored, so the registered one stays current.
  m_configuration.SelectReferenceWorkCollection(2);
  EXPECT_EQ(m_configuration.GetCurrentReferenceWorkCollectionID(), works);
  m_configuration.SelectReferenceWorkCollection(0);
  EXPECT_EQ(m_configuration.GetCurrentReferenceWorkCollectionID(), loadedWorks);
  EXPECT_EQ(
      m_configuration.GetReferenceWorkCollection(works).DynamicCast<IPublicationCollection>().Get(),
      m_works.Get());
  EXPECT_EQ(MessageOf<CPublicationCollectionUnavailableException>(
                [&] { m_configuration.GetBibleCollection(works); }),
            "Bible collection is unavailable.");

  EXPECT_EQ(m_configuration.GetPublicationCollectionCount(), 2u);
  EXPECT_EQ(m_configuration.GetPublicationCollectionID(1), publications);
  EXPECT_EQ(m_configuration.GetPublicationCollectionID(2), 0u);
  EXPECT_EQ(m_configuration.GetCollectionKind(publications),
            IResearchConfiguration::kPublicationCollection);
  EXPECT_EQ(m_configuration.GetCollectionKind(library), IResearchConfiguration::kLibrary);
  EXPECT_EQ(m_configuration.GetCollectionSymbol(library), L("LIB"));
  // The reference leads through the registered id to the same document as the loaded library
  // would.
  EXPECT_EQ(Follow(CDocumentReference(1, 0, library)), uretest::TextBytes(24));
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  ASSERT_TRUE(m_configuration.GetCollectionFileStorage(publications, storage));
  // The storage is the pointer given at registration, so the configuration keeps it and does not
  // look for the list again.
  EXPECT_EQ(storage.Get(), m_storage.Get());

  // Registered collections go with the configuration's opening.
  m_configuration.Close();
  ASSERT_TRUE(m_configuration.Open(m_ids));
  EXPECT_FALSE(m_configuration.HasCollection(library));
  EXPECT_EQ(m_configuration.GetLibraryCount(), 1u);
}

TEST_F(RegisteredCollectionsTest, WithoutListsTheFirstRegisteredCollectionIsCurrent) {
  // The collections were taken in the constructor and are held by the fixture, so removing the
  // lists affects only what m_configuration will load. The publication list stays in place.
  for (const char* list : {"Libraries.list", "Bibles.list", "Refworks.list"}) {
    m_research.Remove("RESEARCH", list);
  }
  ASSERT_TRUE(m_configuration.Open(m_ids));
  const uint32_t library = m_configuration.NewCollectionID();
  const uint32_t bibles = m_configuration.NewCollectionID();
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_library, IResearchConfiguration::kLibrary, library, {}}));
  ASSERT_TRUE(m_configuration.RegisterCollection(
      {m_bibles, IResearchConfiguration::kBibleCollection, bibles, {}}));
  // With nothing loaded, registered collections start at index 0 and become current without being
  // selected. Reference works have neither a list nor a registration and stay at 0.
  EXPECT_EQ(m_configuration.GetCurrentLibraryID(), library);
  EXPECT_EQ(m_configuration.GetBibleCollectionID(0), bibles);
  EXPECT_EQ(m_configuration.GetCurrentBibleCollectionID(), bibles);
  EXPECT_EQ(m_configuration.GetCurrentReferenceWorkCollectionID(), 0u);
  std::vector<CPublicationChoice> choices;
  // The configuration's own choices walk its loaded Bibles only.
  EXPECT_EQ(m_configuration.GetBibleChoices(library, choices), 0u);
}

// The engine's start over a session whose tables convert Latin text both
// ways, so that the lists the writers make read as written.
class ResearchEngineStartTest : public testing::Test {
 protected:
  ResearchEngineStartTest() {
    internal::UnloadParseKeys();
    fenk::InitializeFENKSystem();
    // The tables have to be written before the session is opened below, and the research folder
    // needs that session. The language file comes last, because its name is converted through the
    // session.
    fenkunit::WriteConversionTables(m_unit.Unit(), fenkunit::LatinConversionTables());
    m_holder.Open(fenksystem::kTestSessionName);
    m_research.emplace(Session());
    m_unit.Unit().WriteLanguageFile(fenk::ConvertFENKToWString(Session(), Symbol(), 0xFFFF, 0),
                                    u"ALPHABET", "");
  }
  ~ResearchEngineStartTest() override { internal::UnloadParseKeys(); }

  sgutil::CSession* Session() { return m_holder.GetSession(); }

  fenksystem::CSessionFENKUnit m_unit;
  uretest::CTestModuleReset m_moduleReset;
  fenk::CFENKSystemSession m_holder;
  // Optional because its constructor takes the session, which exists only after m_holder has been
  // opened in the constructor's body. As the last member it is destroyed before the session
  // holder.
  std::optional<testenvironment::CResearchDataAccess> m_research;
};

TEST_F(ResearchEngineStartTest, TheDefaultConfigurationLeadsFromItsListsToDocuments) {
  PutAllListFiles(*m_research);
  // Starts the engine for this session. The configuration is then fetched by its default id, not
  // built here as in the tests above, so the engine's own set-up is covered too.
  ASSERT_TRUE(InitializeResearchConfigurations(Session()));
  const auto configuration =
      GetResearchConfiguration(Session(), GetDefaultResearchConfigurationId(Session()), true);

  const uint32_t library = configuration->GetLibraryID(0);
  const uint32_t bibles = configuration->GetBibleCollectionID(0);
  const uint32_t works = configuration->GetReferenceWorkCollectionID(0);
  const uint32_t publications = configuration->GetPublicationCollectionID(0);
  EXPECT_EQ(FollowIn(*configuration, CDocumentReference(1, 0, library)), uretest::TextBytes(24));
  EXPECT_EQ(FollowIn(*configuration, CDocumentReference(0, 0, works)), uretest::TextBytes(16));
  // Held as plain numbers, so that the values 0 to 3 themselves are fixed and not just the names
  // of the kinds.
  const std::vector<int> kinds = {
      configuration->GetCollectionKind(library), configuration->GetCollectionKind(bibles),
      configuration->GetCollectionKind(works), configuration->GetCollectionKind(publications)};
  EXPECT_THAT(kinds, ElementsAre(0, 1, 2, 3));

  // Opened again, the same collections come with new ids.
  configuration->Close();
  // The second opening uses the engine's own id provider, which goes on counting, so the new
  // library id is above the earlier ones.
  ASSERT_TRUE(configuration->Open(GetCollectionIDProvider()));
  const uint32_t again = configuration->GetLibraryID(0);
  EXPECT_GT(again, std::max({library, bibles, works, publications}));
  EXPECT_EQ(FollowIn(*configuration, CDocumentReference(1, 0, again)), uretest::TextBytes(24));

  configuration->Close();
  m_research->Put("RESEARCH", "Refworks.list",
                  librarywriter::ListFile({Language(), P(K::kPath, "A"), P(K::kTitle, "T")}));
  ASSERT_TRUE(configuration->Open(GetCollectionIDProvider()));
  // The damaged list is left out and named; the library still opens.
  EXPECT_EQ(configuration->GetReferenceWorkCollectionCount(), 0u);
  EXPECT_EQ(FollowIn(*configuration, CDocumentReference(1, 0, configuration->GetLibraryID(0))),
            uretest::TextBytes(24));
  // The load problems are read through the concrete class, to which the engine's configuration is
  // cast. The pointer stays valid for the loop below, as configuration still holds the object.
  auto* loaded = dynamic_cast<CResearchConfiguration*>(configuration.Get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetLoadProblems().size(), 1u);
  EXPECT_THAT(
      platform::ToUtf8(loaded->GetLoadProblems()[0]),
      ::testing::EndsWith(platform::ToUtf8(u"/Refworks.list: The Title keyword is in an invalid" +
                                           kGap16 + u"location in the Refworks.list file")));

  // A damaged multimedia list is left out and named as the other lists
  // are: the default multimedia collection stands in, and the library
  // still opens.
  for (const std::string& bytes : {std::string("\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5"),
                                   librarywriter::ListFile({Language(), P(K::kTitle, "T")})}) {
    configuration->Close();
    m_research->Put("RESEARCH", "Multimedia.list", bytes);
    ASSERT_TRUE(configuration->Open(GetCollectionIDProvider()));
    sgutil::TMngPointer<IMultimediaManagerCollection> media;
    // The first collection asked for after opening is the multimedia one, so this is where the
    // damaged file is met. It must give a collection with nothing in it and not an exception.
    ASSERT_NO_THROW(media = configuration->GetCurrentMultimediaCollection());
    ASSERT_NE(media.Get(), nullptr);
    EXPECT_EQ(media->GetCount(), 0u);
    EXPECT_EQ(FollowIn(*configuration, CDocumentReference(1, 0, configuration->GetLibraryID(0))),
              uretest::TextBytes(24));
    std::vector<std::string> named;
    for (const std::u16string& problem : loaded->GetLoadProblems()) {
      // Refworks.list is still damaged from the step before and may be named as well, so only the
      // problems of the multimedia list are counted. There must be one, however often the
      // configuration was used since it was opened.
      if (problem.find(u"/Multimedia.list: ") != std::u16string::npos)
        named.push_back(platform::ToUtf8(problem));
    }
    EXPECT_EQ(named.size(), 1u) << ::testing::PrintToString(named);
  }
}

}  // namespace
}  // namespace ure::tests
