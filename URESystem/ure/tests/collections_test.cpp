#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/publicationwriter.h"
#include "platform/utf.h"
#include "publicationtestfile.h"
#include "sgcodec/sgcodec.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/biblecollection.h"
#include "ure/collections/biblecollectionfactory.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/librarycollection.h"
#include "ure/collections/librarycollectionfactory.h"
#include "ure/collections/listbasedpublicationcollection.h"
#include "ure/collections/listbasedpublicationcollectionfactory.h"
#include "ure/collections/referenceworkcollection.h"
#include "ure/collections/referenceworkcollectionfactory.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/libraryfilenames.h"
#include "ure/publication/publication.h"
#include "ure/ureexceptions.h"
#include "ureformats/internal/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace ure::tests {
namespace {

using librarywriter::EListKeyword;
using librarywriter::ListParagraph;
using testenvironment::MessageOf;
using ::testing::ElementsAre;

using K = EListKeyword;

constexpr uint16_t kLanguage = 0;
const std::u16string kGap16(16, u' ');
const std::u16string kGap13(13, u' ');

fenk::CFENKString L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }
std::u16string P(K keyword, const std::string& value = "") { return ListParagraph(keyword, L(value)); }
std::u16string Language() { return ListParagraph(K::kLanguage, internal::GetLanguageSymbol(kLanguage)); }

std::vector<std::u16string> Join(std::initializer_list<std::vector<std::u16string>> parts) {
  std::vector<std::u16string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A publication of two documents whose ids are firstId and firstId + 1.
std::string PublicationFile(const std::u16string& title, uint32_t firstId,
                            uint32_t textBytes = 16) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.AddDocument("a.doc", uretest::TextBytes(textBytes));
  writer.AddDocument("b.doc", uretest::TextBytes(textBytes + 8));
  librarywriter::SIDRangeMap identity;
  identity.identity = true;
  identity.total = 2;
  writer.SetChunk(12, librarywriter::DocumentIDChunk(0, firstId, identity, {}));
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                         .String(197, title)
                         .Word(69, kLanguage)
                         .Build());
  return writer.Build();
}

// A library information file of one included entry, GEN.PUB in the
// library's folder.
std::string InformationFile(const std::string& title, const std::string& symbol) {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, title}, {1, symbol}}, kLanguage));
  const std::string record = librarywriter::CTitleInfoRecordWriter()
                                 .String(197, u"Genesis")
                                 .String(200, u"GEN")
                                 .Byte(33, 1)
                                 .Word(69, kLanguage)
                                 .Tag(0)
                                 .Build();
  file.AddChunk(1, librarywriter::EntriesChunk({{"", "GEN", record}}, {}));
  file.AddChunk(2, librarywriter::WordTableChunk({{u"GEN", {{0, 0}}}}));
  return file.Build();
}

// The research folder of a FENK system that converts Latin text both ways.
class CollectionsTest : public testing::Test {
 protected:
  CollectionsTest() : m_research(Session()) {
    internal::UnloadParseKeys();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CollectionsTest() override {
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
    return sgdas::GetRedirector(Session())->CreateStreamBuffer(
        u"RESEARCH", std::u16string(name.begin(), name.end()), 33);
  }
  // The library "Main" in the folder Lib, listed with the title and symbol.
  void PutLibrary(const std::string& folder = "Lib") {
    Put(folder + "/Main.lib", InformationFile("Main Library", "MAIN"));
    librarywriter::CLibraryIndexWriter index;
    index.SetHeaderValues(kLanguage, 7, 99);
    Put(folder + "/Main.lidx", index.Build());
    Put(folder + "/GEN.PUB", PublicationFile(u"Genesis", 500));
  }
  std::string Text(const fenk::CFENKString& codes) {
    return platform::ToUtf8(fenk::ConvertFENKToWString(Session(), codes, 0xFFFF, 0));
  }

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
                const fenk::CFENKString&, const fenk::CFENKString&,
                const fenk::CFENKString& symbol, uint16_t language,
                const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>& volumePaths,
                const std::vector<std::u16string>& volumeBaseFileNames) override {
    std::u16string line = key + u":" + path + u"|" + baseFileName + u"|" + title + u"|" + symbol +
                          u"|" + char16_t(u'0' + language);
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
    AddEntry(key, path, baseFileName, title, shortTitle, category, symbol, language, {}, {}, {});
    entries.back() += u"|" + category + u"|" + char16_t(u'0' + year % 10);
    return true;
  }
  void AddLibrary(const std::u16string& path, const std::u16string& fileName,
                  const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                  uint16_t language, ICollectionIDProvider& provider) override {
    entries.push_back(path + u"|" + fileName + u"|" + title + u"|" + symbol + u"|" +
                      char16_t(u'0' + language) + u"|" + char16_t(u'0' + provider.GetNextID()));
  }
  void SetTitle(const fenk::CFENKString& value) override { title = value; }
  void SetSymbol(const fenk::CFENKString& value) override { symbol = value; }

  std::vector<std::u16string> entries;
  fenk::CFENKString title;
  fenk::CFENKString symbol;
};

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
    CRecordingLists lists;
    EXPECT_EQ(MessageOf<Exception>([&] { load(row.paragraphs, lists); }),
              platform::ToUtf8(row.message));
    EXPECT_EQ(lists.entries.size(), row.added);
  }
}

const std::vector<std::u16string> kEntry = {P(K::kPath, "A"), P(K::kBaseFileName, "FA"),
                                            P(K::kTitle, "Alpha"), P(K::kSymbol, "AL")};

TEST_F(CollectionsTest, ReferenceWorksListsHandEachEntryOverAtItsSymbol) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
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
              P(K::kTitle, "Two"), P(K::kSymbol, "TW"), P(K::kVolumeListStart),
              P(K::kPath, "V"), P(K::kBaseFileName, "ONE"), P(K::kVolumeListEnd),
              P(K::kVolumeSetEnd)},
             // A set still open at the end is left out.
             {P(K::kVolumeSetStart), P(K::kPath, "X"), P(K::kBaseFileName, "X")}}),
       lists);
  EXPECT_EQ(lists.title, L("Works"));
  EXPECT_EQ(lists.symbol, L("RW"));
  EXPECT_THAT(lists.entries,
              ElementsAre(u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0",
                          u"RESEARCH:S|SET|||0",
                          u"RESEARCH:T|TWO|" + L("Two") + u"|" + L("TW") + u"|0|RESEARCH:V|ONE"));

  const std::u16string in = u"in the Refworks.list file";
  ExpectMessages<CRefworksFileFormatException>(
      {
          {kEntry, u"The Language keyword was not specified before the first entry in the REFWORKS file", 0},
          {{Language(), P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid" + kGap16 + u"location " + in, 0},
          {{P(K::kCollectionTitle, "W"), P(K::kCollectionSymbol, "S"), P(K::kPath, "A")},
           u"The Path keyword is in an invalid location" + kGap16 + in, 0},
          {Join({{Language()}, kEntry, {P(K::kSymbol, "AGAIN")}}),
           u"The Symbol keyword is in an invalid location" + kGap16 + in, 1},
          {{Language(), Language()},
           u"The Language keyword is in an invalid location" + kGap16 + in, 0},
          {{Language(), P(K::kVolumeSetStart), P(K::kVolumeSetStart)},
           u"The VolumeSetStart keyword is in an invalid" + kGap16 + u"location " + in, 0},
          {Join({{Language()}, kEntry, {P(K::kVolumeListStart)}}),
           u"The VolumeSetStart keyword is in an invalid" + kGap16 + u"location " + in, 1},
          {{Language(), P(K::kVolumeSetEnd)},
           u"The End keyword is in an invalid location" + kGap16 + in, 0},
          {{Language(), P(K::kBaseFileName, "F")},
           u"The BaseFileName keyword is in an invalid" + kGap16 + u"location " + in, 0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kTitle, "T"),
            P(K::kCategory, "C"), P(K::kCategory, "C")},
           u"The Category keyword is in an invalid location" + kGap16 + in, 0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kTitle, "T"),
            P(K::kCategory, "C"), P(K::kShortTitle, "S")},
           u"The ShortTitle keyword is in an invalid" + kGap16 + u"location " + in, 0},
          {{P(K::kCollectionSymbol, "S")},
           u"The Collection symbol keyword is in an invalid location in the REFWORKS file", 0},
      },
      load);
}

TEST_F(CollectionsTest, BiblesListsHandEachEntryOverAtTheNextFolderLanguageOrEnd) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
    PutList("Bibles.list", paragraphs);
    LoadBiblesListFile(Session(), Open("Bibles.list"), lists, u"");
  };
  CRecordingLists lists;
  load(Join({{Language()},
             {P(K::kPath, "A"), P(K::kBaseFileName, "FA"), P(K::kTitle, "Alpha"),
              P(K::kCategory, "Cat"), P(K::kSymbol, "AL"), P(K::kYear, "1995")},
             // Without a file name nothing is handed over; the next entry
             // gives its own texts.
             {P(K::kPath, "N"), P(K::kBaseFileName, ""), P(K::kTitle, "None"),
              P(K::kSymbol, "NO")},
             kEntry}),
       lists);
  EXPECT_THAT(lists.entries,
              ElementsAre(u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0|" + L("Cat") +
                              u"|5",
                          u"RESEARCH:A|FA|" + L("Alpha") + u"|" + L("AL") + u"|0||0"));

  ExpectMessages<CBiblesFileFormatException>(
      {
          {kEntry, u"The Language keyword was not specified before the first entry in the BIBLES file", 0},
          // A folder right after the list's title is taken; the entry fails
          // at its end without a language.
          {Join({{P(K::kCollectionTitle, "B")}, kEntry}),
           u"The Language keyword was not specified before the first entry in the BIBLES file", 0},
          {Join({{Language()}, kEntry, {P(K::kYear, "1990"), P(K::kYear, "1991")}}),
           u"The Year keyword is in an invalid location" + kGap16 + u"in the Bibles.list file", 0},
          {{Language(), Language()},
           u"The Language keyword is in an invalid location in the BIBLES file", 0},
          {{P(K::kCollectionTitle, "B"), Language()},
           u"The Language keyword is in an invalid location in the BIBLES file", 0},
          {{Language(), P(K::kBaseFileName, "F")},
           u"The Base file name keyword is in an invalid" + kGap13 + u"location in the BIBLES file",
           0},
          {{Language(), P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid location in the BIBLES file", 0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kShortTitle, "S")},
           u"The ShortTitle keyword is in an invalid location in the BIBLES file", 0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kCategory, "C")},
           u"The Category keyword is in an invalid location in the Bibles.list file", 0},
          {{Language(), P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kSymbol, "S")},
           u"The Symbol keyword is in an invalid location in the BIBLES file", 0},
          {{Language(), P(K::kPath, "A"), P(K::kPath, "B")},
           u"The Path keyword is in an invalid location in the Bibles.list file", 0},
          {{P(K::kCollectionSymbol, "S")},
           u"The Collection symbol keyword is in an invalid location in the BIBLES file", 0},
      },
      load);
}

TEST_F(CollectionsTest, LibrariesListsTakeALanguageAnywhereAndKeepTheFieldsBefore) {
  const auto load = [&](const std::vector<std::u16string>& paragraphs, CRecordingLists& lists) {
    PutList("Libraries.list", paragraphs);
    CCollectionIDProvider provider;
    LoadLibrariesFile(Session(), Open("Libraries.list"), lists, provider, u"Base");
  };
  CRecordingLists lists;
  load({Language(), P(K::kPath, "A"), P(K::kBaseFileName, "Main"), P(K::kTitle, "First"),
        ListParagraph(K::kLanguage, internal::GetLanguageSymbol(1)), P(K::kSymbol, "ONE"),
        // Path, Language, Title, Symbol: the file name of the entry before.
        P(K::kPath, ""), Language(), P(K::kTitle, "Second"), P(K::kSymbol, "TWO")},
       lists);
  EXPECT_THAT(lists.entries,
              ElementsAre(u"Base\\A|Main|" + L("First") + u"|" + L("ONE") + u"|1|1",
                          u"Base|Main|" + L("Second") + u"|" + L("TWO") + u"|0|2"));

  const std::u16string in = kGap13 + u"in the Libraries file";
  ExpectMessages<CLibrariesFileFormatException>(
      {
          {{P(K::kPath, "A"), P(K::kTitle, "T")},
           u"The Title keyword is in an invalid location" + in, 0},
          {{P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kBaseFileName, "F")},
           u"The File name keyword is in an invalid location" + in, 0},
          {{P(K::kPath, "A"), P(K::kPath, "B")}, u"The Path keyword is in an invalid location" + in,
           0},
          {{P(K::kPath, "A"), P(K::kBaseFileName, "F"), P(K::kSymbol, "S")},
           u"The Symbol keyword is in an invalid location" + kGap13 + u"in the libraries file", 0},
      },
      load);
}

}  // namespace
}  // namespace ure::tests
