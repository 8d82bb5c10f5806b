/*
 * Exercises a library from its configuration, information and index files up to librarians, card
 * catalogue, citations, themes, views and publication lists. Helper functions build the bytes of
 * those files, the fixtures put them into a research folder, and a library, index or configuration
 * opened afterwards reads them, so files have to be in place before the open. The entry number
 * ties the files together: the position of an entry in the information file is also its position
 * in the index sections and the publication number in references. Derived fixtures replace some of
 * the main library's files and reopen it where they need other contents.
 */
#include "ure/collections/library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/bytes.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/documentruntablewriter.h"
#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/pageddocuments.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "platform/system/utf.h"
#include "publicationtestfile.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/utfconvert.h"
#include "testenvironment/messageof.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/tracecollector.h"
#include "ure/collections/publicationlistfileloader.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ure/library/cardcatalog.h"
#include "ure/library/idocumentclassificationcursor.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/library/libraryconfiguration.h"
#include "ure/library/libraryindex.h"
#include "ure/library/organisationswitches.h"
#include "ure/library/researchresources.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/ibibleverseset.h"
#include "ure/search/iwordset.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibrarytheme.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/libraryitemcollections.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexedtitles.h"
#include "ureformats/libraryindex/libraryindexfile.h"
#include "ureformats/libraryindex/libraryindexproperties.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace library_test {

using librarywriter::CTitleInfoRecordWriter;
using testenvironment::MessageOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Written into the title records, the publications and the index header alike. Expected values are
// built from it too, such as the digits of an index title or the language a formatter is told, so
// changing it means checking those.
constexpr uint16_t kLanguage = 0;

// Turns ASCII into the codes the FENK files hold. Literals written as u"..." without it go into
// the files as they stand, which works as long as the writing and the expecting side use the same
// form. Text that has to come out readable in an error message, such as "BAD" and "NONE" in the
// volume set test, goes through here.
fenk::CFENKString L(const char* ascii) { return fenkunit::LatinCodes(ascii); }

// A keyword paragraph: the keyword, a blank, the value.
std::u16string Line(const char* keyword, const std::u16string& value) {
  // The separator has to be this code and not an ASCII space; the card text test looks for the
  // same code between a keyword and its value.
  return L(keyword) + u'\xFB61' + value;
}

// One entry of the library information.
struct SEntry {
  std::u16string title;
  // What the configuration's "Symbol" paragraphs and the members of a volume set refer to. Entries
  // may share one; the catalogue tests rely on that.
  std::u16string symbol;
  std::vector<uint16_t> years;
  // A mask of kind bits, not a number: the main library gives Genesis 2 | 1, and a question for
  // several bits finds the entries that have one of them.
  uint8_t kinds = 1;
  // Folder and file stand beside the record and not in it, so they reach the file for included
  // entries; for the others InformationFile drops them.
  std::string folder;
  std::string file;
  // The symbols of a volume set's members. An entry with members answers as a volume set even
  // though its kinds stay 1.
  std::vector<std::u16string> members = {};
  std::u16string displayTitle = u"";
  std::u16string shortTitle = u"";
  std::u16string indexTitle = u"";
};

// Builds one title record. An empty short, display or index title leaves its tag out altogether,
// so that the reader meets an absent title and takes its fallback. Years and members repeat their
// tag once per value, in list order. The bare tag 0 is written last, after all values.
std::string Record(const SEntry& entry) {
  CTitleInfoRecordWriter record;
  record.String(197, entry.title).String(200, entry.symbol).Byte(33, entry.kinds);
  if (!entry.shortTitle.empty()) record.String(198, entry.shortTitle);
  if (!entry.displayTitle.empty()) record.String(199, entry.displayTitle);
  if (!entry.indexTitle.empty()) record.String(218, entry.indexTitle);
  for (const uint16_t year : entry.years) record.Word(66, year);
  for (const std::u16string& member : entry.members) record.String(204, member);
  record.Word(69, kLanguage).Tag(0);
  return record.Build();
}

// The library information file: included entries, then the others; each
// symbol is found in word table A.
std::string InformationFile(const std::vector<SEntry>& included,
                            const std::vector<SEntry>& others) {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(
      0, librarywriter::LibraryPropertiesChunk({{0, "Main Library"}, {1, "MAIN"}}, kLanguage));
  std::vector<librarywriter::SNamedEntry> named;
  // Record takes no account of the list an entry is in; being passed as a named entry here, with
  // its folder and file, is what makes it an included one.
  for (const SEntry& entry : included) named.push_back({entry.folder, entry.file, Record(entry)});
  std::vector<std::string> further;
  for (const SEntry& entry : others) further.push_back(Record(entry));
  file.AddChunk(1, librarywriter::EntriesChunk(named, further));
  std::vector<librarywriter::SWordValues> words;
  // Runs on from the included entries into the others, so a number here is the entry's position in
  // the whole file. In the catalogue fixture "A" gets 0, "SAME" 1 and 2, "DATED" 3 and 4, and "F",
  // the one entry not included, 5.
  uint16_t number = 0;
  for (const auto* list : {&included, &others}) {
    for (const SEntry& entry : *list) {
      // Entries of one symbol share one word that carries several values; a second word with the
      // same text would split the entries a symbol look-up has to find together.
      auto same =
          std::ranges::find_if(words, [&](const auto& w) { return w.word == entry.symbol; });
      if (same == words.end()) {
        words.push_back({entry.symbol, {}});
        // The push_back may have moved the vector's storage, so the iterator found before it can
        // no longer be used and is taken anew.
        same = words.end() - 1;
      }
      same->values.push_back({0, number++});
    }
  }
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  file.AddChunk(
      3, librarywriter::GroupsChunk({{L("G1"), L("First"), {0}}, {L("G2"), L("Second"), {1}}}));
  return file.Build();
}

// An index file whose titles section titles the documents of each entry.
std::string IndexFile(const std::vector<std::vector<std::u16string>>& titles) {
  // The dictionary is fitted to the text it has to encode, so the titles of all entries are first
  // joined, with a blank after each, and the section is encoded afterwards with the finished
  // dictionary.
  std::u16string all;
  std::vector<std::vector<std::vector<std::u16string>>> entries;
  for (const auto& entry : titles) {
    // The outer position is the entry number. An entry without titles still needs its empty list,
    // as the volume set in the test over its members has, or the titles after it would belong to
    // the wrong entries.
    entries.push_back({entry});
    for (const auto& title : entry) all += title + u" ";
  }
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(all);
  librarywriter::CLibraryIndexWriter index;
  index.SetHeaderValues(kLanguage, 7, 99);
  index.AddSection(13, librarywriter::TitlesSection(entries, dictionary, 8, 40));
  return index.Build();
}

// A publication file of two documents without titles of its own.
std::string PublicationFile(const std::u16string& title) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  // The documents carry text but no titles. A title such as "The flood" read through a publication
  // therefore proves that it came from the library index.
  writer.AddDocument("a.doc", uretest::TextBytes(16));
  writer.AddDocument("b.doc", uretest::TextBytes(16));
  writer.SetChunk(0, CTitleInfoRecordWriter().String(197, title).Word(69, kLanguage).Build());
  return writer.Build();
}

// A library folder "Lib" in the research folder, over a FENK system that
// converts Latin text both ways and decompresses titles.
class LibraryTest : public testing::Test {
 protected:
  LibraryTest() : m_research(Session()) {
    // The keyword tables are kept outside the fixture. They are dropped before the test and again
    // after it, so that no test reads keywords loaded under another test's system.
    internal::UnloadParseKeys();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~LibraryTest() override {
    // Released only if the initialisation reported success. The destructor's body runs before the
    // members go, so the session is still there for it.
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    internal::UnloadParseKeys();
  }

  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }
  // The library folder by its full path, which the data access finds below
  // "RESEARCH" and the file system opens as it stands.
  std::u16string LibraryPath() { return m_research.Folder("RESEARCH") + u"\\Lib"; }
  // Names are relative to the library folder. Tests put a file of the main library a second time
  // to replace it, and must do so before opening what reads it.
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", "Lib/" + name, bytes);
  }
  void Remove(const std::string& name) { m_research.Remove("RESEARCH", "Lib/" + name); }
  void PutConfig(const std::vector<std::u16string>& paragraphs) {
    Put("Main.config", fenkunit::KeywordFile(paragraphs));
  }
  std::unique_ptr<CLibraryConfiguration> Configuration() {
    // The file is read during construction: the test of misplaced keywords catches its exceptions
    // from this call alone. Without a Main.config the construction succeeds and gives the default
    // names.
    return std::make_unique<CLibraryConfiguration>(Session(), LibraryPath(), u"Main");
  }
  // The acceptance library: entry 0 placed by the configuration, entry 1
  // by the information, entry 2 listed but not included.
  void PutMainLibrary() {
    // Places the entry with symbol GEN and year 1990 in Books\GENESIS. Both have to match the
    // record below for the placement to apply to it.
    PutConfig({Line("Symbol", u"GEN"), Line("Year", L("1990")), Line("Path", L("Books")),
               Line("File name", L("GENESIS"))});
    // The file name "unused" does not exist on disk. Genesis opens only because the
    // configuration's location is taken before the one in the information. Notes has no
    // configuration entry and is found by the name given here.
    Put("main.LIB", InformationFile({{u"Genesis", u"GEN", {1990}, 2 | 1, "", "unused"},
                                     {u"Notes", u"NOTES", {}, 1, "", "NOTES"}},
                                    {{u"Hidden", u"HID", {}, 1, "", "HIDDEN"}}));
    // Titles for the two included entries; the listed but not included entry 2 has none.
    Put("Main.lidx", IndexFile({{u"In the beginning", u"The flood"}, {u"Note one"}}));
    Put("Books/GENESIS.PUB", PublicationFile(u"Genesis"));
    // Files are found whatever the case of their names.
    Put("Notes.pub", PublicationFile(u"Notes"));
  }
  std::unique_ptr<CLibrary> Open(uint32_t identity = 7) {
    // The identity becomes the collection number in the references the library hands out. The
    // citation fixture builds its references with collection 7, so the default here and the number
    // there have to agree.
    return std::make_unique<CLibrary>(Session(), LibraryPath(), u"Main", identity, u"", u"");
  }

  // Declared before m_research, which takes its session during construction, and for the same
  // reason destroyed after it.
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  testenvironment::CResearchDataAccess m_research;
  bool m_codecServices = false;
};

// ---- Configuration --------------------------------------------------------------------

TEST_F(LibraryTest, AConfigurationWithoutFileNamesEveryFileAfterTheLibrary) {
  // No configuration file exists at this point. The names then follow from the library name
  // "Main", and the paths count as not set.
  const auto configuration = Configuration();
  EXPECT_EQ(configuration->GetLibraryPath(), LibraryPath());
  EXPECT_EQ(configuration->GetLibraryInformationFileName(), u"Main.lib");
  EXPECT_EQ(configuration->GetLibraryIndexFileName(), u"Main.lidx");
  EXPECT_EQ(configuration->GetThemeFileName(), u"Main.theme");
  EXPECT_EQ(configuration->GetViewFileName(), u"Main.view");
  EXPECT_EQ(configuration->GetMultimediaBaseFileName(), u"Main");
  EXPECT_EQ(configuration->GetMultimediaPath(), u"");
  EXPECT_FALSE(configuration->HasPublicationsPath() || configuration->HasThemesPath() ||
               configuration->HasViewsPath() || configuration->HasTrackingPath() ||
               configuration->HasBlockingPath());

  // Values the file names replace the defaults one by one; the information and view files, which
  // it does not name, keep theirs. The unknown keyword in the middle does not stop the paragraphs
  // after it from being read.
  PutConfig({Line("Theme file", L("Other.theme")), Line("Themes path", L("T")),
             Line("Unknown keyword", L("skipped")), Line("Publications path", L("Pubs"))});
  const auto set = Configuration();
  EXPECT_EQ(set->GetThemeFileName(), u"Other.theme");
  EXPECT_EQ(set->GetThemesPath(), u"T");
  EXPECT_TRUE(set->HasThemesPath());
  EXPECT_EQ(set->GetPublicationsPath(), u"Pubs");
  EXPECT_EQ(set->GetLibraryInformationFileName(), u"Main.lib");
  EXPECT_EQ(set->GetViewFileName(), u"Main.view");
}

// The cases spell out the order of an entry: Year and Path need a Symbol before them, a second
// Path is refused, File name needs a Path, and a new Symbol may not begin while the last one has
// no location. A link override needs the prefix it belongs to.
TEST_F(LibraryTest, AMisplacedConfigurationKeywordStopsTheRead) {
  const struct {
    std::vector<std::u16string> paragraphs;
    const char* message;
  } cases[] = {
      {{Line("Path", L("P"))}, "The path keyword is in an invalid location"},
      {{Line("Symbol", u"A"), Line("Path", L("P")), Line("Path", L("Q"))},
       "The path keyword is in an invalid location"},
      {{Line("Symbol", u"A"), Line("File name", L("F"))},
       "The base file name keyword is in an invalid location"},
      {{Line("Year", L("1990"))}, "The year keyword is in an invalid location"},
      {{Line("Symbol", u"A"), Line("Symbol", u"B")},
       "The symbol keyword is in an invalid location"},
      {{Line("Cover images path:", L("C"))}, "The cover images path keyword is in an invalid"},
      {{Line("Link override", L("x"))},
       "The link URL prefix keyword does not have a matching link URL prefix override"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Replaces the file of the previous case; the configuration is then constructed anew inside
    // the check, so no state carries over between cases.
    PutConfig(c.paragraphs);
    const std::string message =
        MessageOf<CLibraryConfigurationNotAvailable>([&] { Configuration(); });
    EXPECT_THAT(message, HasSubstr("Processing library config file: "));
    EXPECT_THAT(message, HasSubstr(c.message));
  }
}

TEST_F(LibraryTest, PublicationLocationsFallBackFromTheDatedToTheUndatedEntry) {
  // Symbol A has a dated and an undated entry, B a dated one alone. In A's first entry the second
  // Year takes the place of the first, so 1989 is not a date of its own: asking for it gives P0\F0
  // and not P1\F1.
  PutConfig({Line("Symbol", u"A"), Line("Year", L("1989")), Line("Year", L("1990")),
             Line("Path", L("P1")), Line("File name", L("F1")), Line("Symbol", u"A"),
             Line("Path", L("P0")), Line("File name", L("F0")), Line("Symbol", u"B"),
             Line("Year", L("1990")), Line("Path", L("PB")), Line("File name", L("FB"))});
  const auto configuration = Configuration();
  const struct {
    const char16_t* symbol;
    int32_t year;
    const char16_t* expected;  // null: not found
  } cases[] = {
      {u"A", 1990, u"P1\\F1"}, {u"A", 1991, u"P0\\F0"}, {u"A", 0, u"P0\\F0"},
      {u"A", 1989, u"P0\\F0"}, {u"B", 1990, u"PB\\FB"}, {u"B", 0, nullptr},
  };
  for (const auto& c : cases) {
    std::u16string path = u"untouched";
    std::u16string file;
    // A year without an entry falls back to the undated one of the same symbol: A in 1991 gives
    // P0\F0. B in year 0 has nothing to fall back to and is not found, since a dated entry does
    // not answer an undated question.
    const bool found = configuration->FindPublicationLocation(c.symbol, c.year, path, file);
    EXPECT_EQ(found ? path + u"\\" + file : u"(none)", c.expected ? c.expected : u"(none)");
  }
}

TEST_F(LibraryTest, ATrailingLinkPrefixWithoutOverrideIsLeftOut) {
  PutMainLibrary();
  // Replaces the configuration written by PutMainLibrary, so Genesis has no placement here. That
  // does no harm, as the test asks for no publication.
  PutConfig({Line("Link prefix", L("http://old/")), Line("Link override", L("https://new/")),
             Line("Link prefix", L("ftp://"))});
  // Two prefixes but one override make one pair; the ftp prefix left over at the end is dropped
  // and does not raise an error, unlike an override without a prefix.
  EXPECT_EQ(Configuration()->GetLinkUrlPrefixOverrides().size(), 1u);
  {
    // Tracing sandboxes the registry: read again with the tables loaded.
    testenvironment::CTracingSandbox tracing;
    testenvironment::CTraceCollector collector;
    Configuration();
    EXPECT_THAT(collector.Collect(),
                ::testing::Contains(u"\\\\ure\\LibraryConfiguration: The library configuration "
                                    u"of Main ends with a link URL prefix that has no override; it "
                                    u"is ignored."));
  }
  const auto library = Open();
  const struct {
    fenk::CFENKString link;
    fenk::CFENKString expected;
    bool replaced;
  } cases[] = {
      {L("HTTP://Old/Page"), L("https://new/Page"), true},
      {L("http://other/"), L("http://other/"), false},
      {L("ftp://x"), L("ftp://x"), false},
      {L("http:"), L("http:"), false},
      {u"", u"", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so the check fails if the call leaves the
    // flag unwritten.
    bool replaced = !c.replaced;
    fenk::CFENKString result;
    library->ApplyLinkUrlPrefixOverride(result, c.link, replaced);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(replaced, c.replaced);
  }
}

// ---- Library index ----------------------------------------------------------------------

TEST_F(LibraryTest, TheLibraryIndexKeepsItsSectionDecoders) {
  librarywriter::CLibraryIndexWriter writer;
  writer.SetHeaderValues(5, 6, 77);
  // The triple gives the first document, the number of documents and their class: documents 0 and
  // 1 of entry 0 have class 3.
  writer.AddSection(11, librarywriter::ClassificationSection({{{0, 2, 3}}}));
  writer.AddSection(19, librarywriter::IndexModificationSection({1, 2, 3}));
  Put("Main.lidx", writer.Build());
  CLibraryIndex index(Session(), u"RESEARCH", u"Lib\\Main.lidx");
  EXPECT_EQ(index.GetFirstHeaderValue(), 5);
  EXPECT_EQ(index.GetSecondHeaderValue(), 6);
  EXPECT_EQ(index.GetHeaderLongValue(), 77u);
  // No properties section: every value absent, nothing read past the
  // header.
  EXPECT_EQ(index.GetIndexProperties().GetValue(0), CLibraryIndexProperties::kAbsent);
  // The titles decoder refuses the empty range of a missing section, and
  // keeps nothing.
  EXPECT_FALSE(index.HasTitles());
  // Asked twice because the first failure must leave no half-made decoder behind that the second
  // call would hand out.
  EXPECT_THROW(index.GetTitles(), CIndexedTitlesDataFormatException);
  EXPECT_THROW(index.GetTitles(), CIndexedTitlesDataFormatException);
  ASSERT_TRUE(index.HasDocumentClassification());
  // Both results live until the end of the full expression, so their addresses cannot be reused
  // and a difference means two objects. The titles decoder below is the opposite case: one object,
  // handed out again.
  EXPECT_NE(index.GetDocumentClassificationInfo().Get(),
            index.GetDocumentClassificationInfo().Get());
  fenk::CModificationInfo info;
  EXPECT_TRUE(index.GetModificationInfo(info));

  // Without the record the answer is false; a decoder asked twice is the
  // same one.
  Put("None.lidx", IndexFile({{u"Title"}}));
  CLibraryIndex none(Session(), u"RESEARCH", u"Lib\\None.lidx");
  EXPECT_FALSE(none.GetModificationInfo(info));
  ASSERT_TRUE(none.HasTitles());
  EXPECT_EQ(&none.GetTitles(), &none.GetTitles());

  librarywriter::CLibraryIndexWriter version2;
  // The second argument makes the section a version 2. The section is present, so the answer is an
  // exception and not the false of a missing one.
  version2.AddSection(19, librarywriter::IndexModificationSection({1}, 2));
  Put("Two.lidx", version2.Build());
  CLibraryIndex two(Session(), u"RESEARCH", u"Lib\\Two.lidx");
  EXPECT_THAT(MessageOf<CModificationDataFormatException>([&] { two.GetModificationInfo(info); }),
              HasSubstr("The modification information is a different version."));
}

// ---- Librarians --------------------------------------------------------------------

TEST_F(LibraryTest, LibrariansAnswerFromTheirOwnIndexReader) {
  PutMainLibrary();
  librarywriter::CLibraryIndexWriter writer;
  // Entry 0: documents 0 and 1 of class 4, document 2 of class 5; entry 1:
  // document 0 of class 4.
  writer.AddSection(11,
                    librarywriter::ClassificationSection({{{0, 2, 4}, {2, 1, 5}}, {{0, 1, 4}}}));
  // Each entry has a publication record, but in the section after it entry 0 alone has a document
  // record. Document 0 of entry 1 therefore has to take the publication's.
  writer.AddSection(20, librarywriter::PublicationModificationSection({{7}, {8}}));
  writer.AddSection(21, librarywriter::DocumentModificationSection({{{1}}, {}}));
  Put("Main.lidx", writer.Build());
  const auto library = Open(7);

  // A plain pointer to the librarian the library keeps for itself, the same on each call.
  // CreateLibrarian returns a separate one that the caller holds.
  ILibrarian* kept = library->GetLibrarian();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(library->GetLibrarian(), kept);
  const sgutil::TMngPointer<ILibrarian> fresh = library->CreateLibrarian();
  ASSERT_NE(fresh.Get(), nullptr);
  EXPECT_NE(fresh.Get(), kept);

  // The library names no word cleaner: the built-in rules.
  EXPECT_EQ(fresh->GetWordCleanerKind(), u"indexedword.legacy");
  EXPECT_TRUE(fresh->IsAvailable());
  EXPECT_EQ(fresh->GetLanguage(), kLanguage);

  // Without a document id section nothing is found and the reference stays.
  CDocumentReference reference(3, 1, 7);
  EXPECT_FALSE(fresh->GetDocumentReference(12, reference));
  EXPECT_EQ(reference, CDocumentReference(3, 1, 7));
  EXPECT_FALSE(library->FindDocument(0xFFFF, 12, reference));

  // A document without a record of its own has its publication's.
  fenk::CModificationInfo own, publication, fallback;
  ASSERT_TRUE(fresh->GetDocumentModificationInfo(CDocumentReference(0, 0), own));
  ASSERT_TRUE(fresh->GetPublicationModificationInfo(1, publication));
  // The document comes first in the reference: this is document 0 of publication 1, the one
  // without a record of its own.
  ASSERT_TRUE(fresh->GetDocumentModificationInfo(CDocumentReference(0, 1), fallback));
  EXPECT_EQ(fallback, publication);
  EXPECT_NE(own, publication);

  EXPECT_EQ(fresh->GetDocumentClassification(CDocumentReference(2, 0)), 5u);
  // A document number below zero has no class and answers 0; it does not throw.
  EXPECT_EQ(fresh->GetDocumentClassification(CDocumentReference(-1, 0)), 0u);
  // Two cursors of one classification move independently, and their
  // references carry the library's identity.
  const auto first = fresh->CreateDocumentClassificationCursor(4);
  const auto second = fresh->CreateDocumentClassificationCursor(4);
  // The documents of class 4 are, in order, 0 and 1 of entry 0 and then 0 of entry 1. First and
  // next therefore lands on document 1 of publication 0, and the other cursor's last on document 0
  // of publication 1.
  ASSERT_TRUE(first->MoveFirst());
  ASSERT_TRUE(first->MoveNext());
  ASSERT_TRUE(second->MoveLast());
  EXPECT_EQ(first->GetReference().GetCollection(), 7u);
  EXPECT_EQ(first->GetReference(), CDocumentReference(1, 0, 7));
  CDocumentReference current;
  EXPECT_EQ(fresh->GetCursorReference(current, *second), CDocumentReference(0, 1, 7));

  // The library information holds no rules to synchronize by.
  CPublicationCitationInfo citation;
  citation.GetNumberList().push_back(1);
  CSynchronizedCitation target;
  EXPECT_FALSE(fresh->CreateSynchronizeReferenceResolver()->Resolve(citation, target));
  // Nothing else of the index is there.
  uint16_t year = 0, month = 0, day = 0;
  EXPECT_FALSE(fresh->GetDatedTextRange(year, month, day, year, month, day));
  // Set to 9 so that the check after the failed question can tell that the number was left alone.
  uint32_t number = 9;
  EXPECT_FALSE(fresh->GetVisibleWordNumber(3, number));
  EXPECT_EQ(number, 9u);
  EXPECT_FALSE(fresh->HasWordIndex());
}

// A word list of alpha, beta and gamma, sorted by the collation test system
// before any test's own system starts.
class LibrarianWordsTest : public LibraryTest {
 protected:
  static void SetUpTestSuite() {
    // Local to this function, so it is gone before the first fixture of the suite constructs its
    // own system. The sorted sections are held by pointer and outlive it until TearDownTestSuite
    // deletes them.
    librarywriter::CCollationSystem collation;
    s_words = new librarywriter::SWordListSections(librarywriter::WordListSections(
        {{L("gamma"), 0, {}}, {L("alpha"), 0, {}}, {L("beta"), 0, {}}}, collation.English()));
  }
  static void TearDownTestSuite() {
    delete s_words;
    s_words = nullptr;
  }
  static librarywriter::SWordListSections* s_words;
};

librarywriter::SWordListSections* LibrarianWordsTest::s_words = nullptr;

TEST_F(LibrarianWordsTest, LibrariansHandOutTheIndexWordSets) {
  const librarywriter::SWordListSections& words = *s_words;
  PutMainLibrary();
  librarywriter::CTaggedRecordWriter properties;
  // The first number equals the count of words in the sections added below; the word set is
  // expected to report 3.
  properties.Add(0, librarywriter::U32(3) + librarywriter::U32(0));
  librarywriter::CLibraryIndexWriter writer;
  writer.AddSection(0, properties.Build());
  writer.AddSection(1, words.section1);
  writer.AddSection(2, words.section2);
  // Only alpha and gamma show in word lists.
  writer.AddSection(18, librarywriter::VisibleWordSection({0, 2}, 2));
  Put("Main.lidx", writer.Build());
  const auto library = Open(7);
  const sgutil::TMngPointer<ILibrarian> librarian = library->CreateLibrarian();

  ASSERT_TRUE(librarian->HasWordIndex());
  ASSERT_TRUE(librarian->HasVisibleWordIndex());
  EXPECT_FALSE(librarian->HasBibleCitationIndex());
  IWordSet& all = librarian->GetWordSet();
  EXPECT_EQ(&librarian->GetWordSet(), &all);
  EXPECT_EQ(all.GetCount(), 3u);
  fenk::CFENKString text;
  EXPECT_EQ(all.GetWordText(text, 1), L("beta"));

  // The visible set has a numbering of its own. Gamma is word 2 of the full set and word 1 here,
  // and GetVisibleWordNumber translates from the first to the second. Beta, word 1, has no visible
  // number, so that question answers false.
  IWordSet& visible = librarian->GetVisibleWordSet();
  EXPECT_EQ(&librarian->GetVisibleWordSet(), &visible);
  ASSERT_EQ(visible.GetCount(), 2u);
  EXPECT_EQ(visible.GetWordText(text, 1), L("gamma"));
  uint32_t number = 0;
  ASSERT_TRUE(librarian->GetVisibleWordNumber(2, number));
  EXPECT_EQ(number, 1u);
  EXPECT_FALSE(librarian->GetVisibleWordNumber(1, number));
}

TEST_F(LibraryTest, LibrariansHandOutTheVersesTheIndexCites) {
  // Verse sets need the Bible files of the system, so they are written before the library is
  // opened.
  m_system.Standard().Unit().WriteStandardBibleFiles();
  PutMainLibrary();
  // Genesis 1:1 alone is cited.
  const auto lists = librarywriter::OccurrenceSection({{ure::COccurrence{1, 2, 0, 0, 0, 0, 1, 0}}});
  librarywriter::CLibraryIndexWriter writer;
  writer.AddSection(4, librarywriter::BibleCitationSection(
                           1, {{1, {{1, {static_cast<uint32_t>(lists.starts[0])}}}}}));
  writer.AddSection(5, lists.bytes);
  Put("Main.lidx", writer.Build());
  const auto library = Open(7);
  const sgutil::TMngPointer<ILibrarian> librarian = library->CreateLibrarian();

  ASSERT_TRUE(librarian->HasBibleCitationIndex());
  EXPECT_FALSE(librarian->HasWordIndex());
  IBibleVerseSet& verses = librarian->GetBibleVerseSet();
  EXPECT_EQ(&librarian->GetBibleVerseSet(), &verses);
  EXPECT_EQ(verses.GetCount(), 1u);
  // Book, chapter and verse. The neighbouring verse and the next book show that one citation does
  // not mark more than its own verse.
  EXPECT_TRUE(verses.IsVerseIndexed(1, 1, 1));
  EXPECT_FALSE(verses.IsVerseIndexed(1, 1, 2));
  EXPECT_FALSE(verses.IsBookIndexed(2));
}

TEST_F(LibraryTest, ThreadsFindDocumentsThroughTheKeptLibrarianInTurn) {
  PutMainLibrary();
  const auto library = Open(7);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread has its own reference and shares only the library. The index has no document
    // ids, so the expected answer is false every time; what is at stake are the 200 calls going
    // through one kept librarian. The library is declared before the threads and they are joined
    // at the end, so it outlives them.
    threads.emplace_back([&] {
      CDocumentReference reference;
      for (int i = 0; i < 50; ++i) EXPECT_FALSE(library->FindDocument(0xFFFF, 12, reference));
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST_F(LibraryTest, TheObjectsProviderKeepsTheLastPublicationAndDocument) {
  PutMainLibrary();
  const auto library = Open(7);
  // Refers to the library and is declared after it, so it is destroyed first.
  CSimplePublicationCollectionObjectsProvider provider(*library);

  // The library opens a new publication on every request: the same one
  // twice means it was kept.
  sgutil::TMngPointer<IPublication> plain, again;
  provider.GetPublication(plain, 0);
  provider.GetPublication(again, 0);
  EXPECT_EQ(plain.Get(), again.Get());
  // A typed getter fetches anew; the plain getter then keeps what it got.
  sgutil::TMngPointer<IBiblePublication> bible;
  provider.GetBiblePublication(bible, 0);
  ASSERT_NE(bible.Get(), nullptr);
  provider.GetPublication(again, 0);
  // The first publication is still held by "plain", so its address cannot have been given to a new
  // object and the difference is a real one.
  EXPECT_NE(plain.Get(), again.Get());
  // Pointers to different bases of one object may differ in value. Both sides are brought to
  // IPublication before they are compared.
  EXPECT_EQ(dynamic_cast<IPublication*>(bible.Get()), again.Get());

  const auto document = provider.GetDocument(0, 1);
  ASSERT_NE(document.Get(), nullptr);
  EXPECT_EQ(provider.GetDocument(0, 1).Get(), document.Get());
  EXPECT_FALSE(provider.HasDocumentIndex(0, 1));
  // Another document drops the first one's.
  ASSERT_NE(provider.GetDocument(1, 0).Get(), nullptr);
  // The first document is still held here, so a different address proves that it was opened again
  // after the provider had moved on to entry 1.
  EXPECT_NE(provider.GetDocument(0, 1).Get(), document.Get());

  // Errors of the library pass through.
  EXPECT_THROW(provider.GetPublication(plain, 5), CPublicationNotFoundException);
  EXPECT_EQ(provider.GetEntryCount(), library->GetEntryCount());
}

TEST_F(LibraryTest, ABadIndexDirectoryThrowsFromEachQuestionUntilRepaired) {
  // The file begins like an index but has no directory. Constructing the index over it succeeds,
  // and the fault shows at the first question that needs the directory; a file that is missing
  // altogether throws from the constructor.
  Put("Main.lidx", "URES but nothing else");
  CLibraryIndex index(Session(), u"RESEARCH", u"Lib\\Main.lidx");
  EXPECT_THROW(index.GetFirstHeaderValue(), sgutil::CException);
  EXPECT_THROW(index.HasTitles(), sgutil::CException);
  EXPECT_THROW(CLibraryIndex(Session(), u"RESEARCH", u"Lib\\Missing.lidx"), sgutil::CException);
}

// ---- Research resources -------------------------------------------------------------

TEST_F(LibraryTest, TheDefaultResearchStyleIsReadOnceItsFileIsThere) {
  // Process-wide: this is the only test that asks for it.
  EXPECT_THROW(GetDefaultResearchStyle(), sgutil::CException);
  m_research.Put("DEFAULT", "STYLE/URE.STYLE", fenkunit::KeywordFile({L("Styles")}));
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> style = GetDefaultResearchStyle();
  ASSERT_FALSE(style == nullptr);
  m_research.Remove("DEFAULT", "STYLE/URE.STYLE");
  EXPECT_EQ(GetDefaultResearchStyle().Get(), style.Get());
}

// ---- Card catalogue ---------------------------------------------------------------------

class CardCatalogTest : public LibraryTest {
 protected:
  CardCatalogTest() {
    // Six entries made for the tests below: 0 has two years and a short title, 1 and 2 share a
    // symbol without a year, 3 and 4 share symbol and year, and 5 is listed but not included. The
    // bytes are read from memory and no library is opened.
    const std::string bytes =
        InformationFile({{u"Title A", u"A", {1998, 1999}, 2, "", "a", {}, u"", u"Short"},
                         {u"Title B", u"SAME", {}, 4, "", "b"},
                         {u"Title C", u"SAME", {}, 8, "", "c", {}, u"Display", u"", u"Index C"},
                         {u"Title D", u"DATED", {5}, 1, "", "d"},
                         {u"Title E", u"DATED", {5}, 1, "", "e"}},
                        {{u"Title F", u"F", {}, 2, "", "f"}});
    const auto stream = librarywriter::StreamOver(bytes);
    m_information = std::make_unique<CLibraryInformation>(*stream, 0);
    m_catalog = std::make_unique<CCardCatalog>(*m_information);
  }
  std::unique_ptr<CLibraryInformation> m_information;
  // Built over m_information, so it is declared after it and destroyed before it.
  std::unique_ptr<CCardCatalog> m_catalog;
};

TEST_F(CardCatalogTest, CardsAnswerFromTheirRecord) {
  EXPECT_EQ(m_catalog->GetCardCount(), 6u);
  uint32_t card = 99;
  // Six cards are numbered 0 to 5, so 6 is the first number outside. FindCard answers false for
  // it, while GetCard throws.
  EXPECT_FALSE(m_catalog->FindCard(6, card));
  EXPECT_TRUE(m_catalog->FindCard(5, card));
  EXPECT_EQ(card, 5u);
  EXPECT_THROW(m_catalog->GetCard(6), std::out_of_range);

  fenk::CFENKString text;
  // Card 0 has no display title and shows its short one, card 1 has neither and shows its title,
  // card 2 shows the display title it was given.
  EXPECT_EQ(m_catalog->GetDisplayTitle(text, 0), u"Short");
  EXPECT_EQ(m_catalog->GetCard(0)->GetDisplayTitle(), u"Short");
  EXPECT_EQ(m_catalog->GetCard(1)->GetDisplayTitle(), u"Title B");
  EXPECT_EQ(m_catalog->GetCard(2)->GetDisplayTitle(), u"Display");
  EXPECT_EQ(m_catalog->GetYear(0), 1999u);
  // The same pointer twice: a card is made once and belongs to the catalogue.
  EXPECT_EQ(m_catalog->GetCard(0), m_catalog->GetCard(0));
  EXPECT_FALSE(m_catalog->GetCard(5)->IsIncluded());

  std::vector<uint32_t> cards;
  // A card matches if it has one of the asked bits. The kinds are 2, 4, 8, 1, 1 and 2, so 2 | 8
  // finds cards 0, 2 and 5; card 5 counts although its entry is not included.
  m_catalog->FindCardsOfKind(2 | 8, cards);
  EXPECT_THAT(cards, ElementsAre(0, 2, 5));
}

TEST_F(CardCatalogTest, IndexTitlesAreMadeDistinctAmongSharedSymbols) {
  // Card 0 has its symbol to itself and needs no addition. The numbers are expected in the digits
  // of the library's language, hence the conversion in place of a plain "1" or "5".
  const struct {
    uint32_t card;
    std::u16string expected;
  } cases[] = {
      {0, u"A"},
      // Undated and shared: the entry number is appended.
      {1, u"SAME" + fenk::ULongToFENKString(1, kLanguage, 10)},
      // Its own index title wins.
      {2, u"Index C"},
      // A one-digit year is appended whole.
      {3, u"DATED" + fenk::ULongToFENKString(5, kLanguage, 10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_catalog->GetCard(c.card)->GetTitleForIndex(), c.expected);
  }
}

TEST_F(CardCatalogTest, FindsCardsBySymbolAndYear) {
  uint32_t card = 99;
  // With year 0 the first entry of a shared symbol is taken, here card 1 of cards 1 and 2.
  EXPECT_TRUE(m_catalog->FindCardBySymbol(u"SAME", 0, card, false, 0, 0));
  EXPECT_EQ(card, 1u);
  // Card 0 carries the years 1998 and 1999 and is found by the second one. The year 2000 does not
  // fall back to it, and the failed look-up leaves the number at 99.
  EXPECT_TRUE(m_catalog->FindCardBySymbol(u"A", 1999, card, false, 0, 0));
  EXPECT_EQ(card, 0u);
  card = 99;
  EXPECT_FALSE(m_catalog->FindCardBySymbol(u"A", 2000, card, false, 0, 0));
  EXPECT_EQ(card, 99u);
}

// Of a library index that gives identifiers to the three documents of entry
// 1 and to none of the five of entry 3.
TEST_F(CardCatalogTest, CardsAreFoundByTheirDisplayTitleAndKnowWhetherTheIndexHoldsTheirDocuments) {
  // The triples give identifier, entry and document; the second list gives the number of documents
  // per entry. Entry 1 has three documents with identifiers, entry 3 five without.
  const auto sections =
      librarywriter::DocumentIDSections({{50, 1, 0}, {51, 1, 1}, {52, 1, 2}}, {0, 3, 0, 5, 0, 0});
  librarywriter::CLibraryIndexWriter writer;
  writer.AddSection(10, sections.section10);
  writer.AddSection(16, sections.section16);
  Put("Ids.lidx", writer.Build());
  CLibraryIndex index(Session(), u"RESEARCH", u"Lib\\Ids.lidx");
  CCardCatalog catalog(*m_information, &index);
  // A row needs the exact display title and a document the entry has. Entry 1 has documents 0 to
  // 2, so 3 is refused. Document 0 is accepted even where the index counts no documents, as for
  // "Short" and "Display".
  const struct {
    std::u16string title;
    uint32_t document;
    int32_t card;  // -1: none
  } rows[] = {
      {u"Title B", 0, 1},
      {u"Title B", 2, 1},
      {u"Title B", 3, -1},
      {u"Title", 0, -1},
      {u"Title B ", 0, -1},
      {u"Short", 0, 0},
      {u"Title A", 0, -1},  // the display title, not the title
      {u"Display", 0, 2},
      {u"Title D", 0, 3},
      // No document of entry 3 has an identifier, yet the index tells that
      // it has five.
      {u"Title D", 1, 3},
      {u"Title D", 4, 3},
      {u"Title D", 5, -1},
      {u"", 0, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.title.begin(), row.title.end()) + " " +
                 std::to_string(row.document));
    uint32_t card = 99;
    EXPECT_EQ(catalog.FindCard(row.title, row.document, card), row.card >= 0);
    // Where nothing is found the number must still be the 99 set before the call.
    EXPECT_EQ(card, row.card >= 0 ? static_cast<uint32_t>(row.card) : 99u);
  }
  EXPECT_TRUE(catalog.GetCard(1)->QueryLibraryIndex());
  // Entry 3 has a document count but no identifiers, and that is not enough here, although the
  // same count lets FindCard accept its document 4.
  EXPECT_FALSE(catalog.GetCard(3)->QueryLibraryIndex());
  EXPECT_FALSE(catalog.GetCard(0)->QueryLibraryIndex());
  // Without a library index no card knows its documents.
  uint32_t card = 99;
  EXPECT_FALSE(m_catalog->GetCard(1)->QueryLibraryIndex());
  // Document 1 can be confirmed by an index only, so without one the card is not found. Document 0
  // needs no confirmation.
  EXPECT_FALSE(m_catalog->FindCard(u"Title B", 1, card));
  EXPECT_TRUE(m_catalog->FindCard(u"Title B", 0, card));

  // A cut section tells nothing of what it lost, and throws nothing.
  for (size_t length = 2; length < sections.section16.size(); ++length) {
    SCOPED_TRACE(length);
    librarywriter::CLibraryIndexWriter cut;
    cut.AddSection(10, sections.section10);
    cut.AddSection(16, sections.section16.substr(0, length));
    // A file of its own for each length, so that no index reads a file another round has replaced.
    const std::string name = "Cut" + std::to_string(length) + ".lidx";
    Put(name, cut.Build());
    CLibraryIndex cutIndex(Session(), u"RESEARCH",
                           u"Lib\\" + std::u16string(name.begin(), name.end()));
    CCardCatalog cutCatalog(*m_information, &cutIndex);
    EXPECT_NO_THROW(cutCatalog.GetCard(1)->QueryLibraryIndex());
    EXPECT_NO_THROW(cutCatalog.FindCard(u"Title B", 2, card));
    EXPECT_FALSE(cutCatalog.GetCard(3)->QueryLibraryIndex());
  }
}

TEST_F(CardCatalogTest, TheCardTextOfAnEntryNotIncludedHasNoKindLines) {
  const std::vector<fenk::CFENKString>& keys = GetParseKeys();
  const fenk::CFENKString included = m_catalog->GetCard(0)->GetCardText();
  const fenk::CFENKString excluded = m_catalog->GetCard(5)->GetCardText();
  // Entries 0 and 5 have the same kinds value, 2, so the presence of this keyword in one text and
  // its absence from the other come from the inclusion alone.
  EXPECT_NE(included.find(keys[37]), std::u16string::npos);
  // Shows that the text of the entry not included is a real card with its title, so that the
  // missing keyword below does not pass on an empty text.
  EXPECT_NE(excluded.find(keys[1] + u'\xFB61' + u"Title F"), std::u16string::npos);
  EXPECT_EQ(excluded.find(keys[37]), std::u16string::npos);
}

// ---- The library --------------------------------------------------------------------------

TEST_F(LibraryTest, ALibraryOpensItsEntriesPublicationsAndTheme) {
  PutMainLibrary();
  const auto library = Open();
  // Three entries are listed; the count covers the two included ones.
  EXPECT_EQ(library->GetEntryCount(), 2u);
  EXPECT_EQ(library->GetInformationTitle(), u"Main Library");
  std::u16string title;
  CLibrary(Session(), LibraryPath(), u"Main", 7, u"", u"Listed").GetTitle(title);
  EXPECT_EQ(title, u"Listed");
  // The first theme question builds the collection.
  EXPECT_EQ(library->GetThemeName(0), fenk::ConvertWStringToFENK(Session(), u"SYSTEM", 0xFFFF, 0));
  EXPECT_EQ(library->GetThemeCount(), 1u);
  // An entry the library lists but does not include still answers.
  fenk::CFENKString entryTitle;
  library->GetEntryTitle(entryTitle, 2);
  EXPECT_EQ(entryTitle, u"Hidden");
  EXPECT_EQ(library->GetViewCount(), 0u);
  EXPECT_TRUE(library->IsEntryOfKind(0, IPublicationCollection::kBible));
  EXPECT_FALSE(library->IsEntryOfKind(1, IPublicationCollection::kBible));
  // Entries are numbered 0 to 2. A number past them is of no kind and does not throw, unlike
  // GetPublication below.
  EXPECT_FALSE(library->IsEntryOfKind(3, IPublicationCollection::kAnyPublication));

  sgutil::TMngPointer<IPublication> genesis;
  library->GetPublication(genesis, 0);
  EXPECT_EQ(genesis->GetTitle(), u"Genesis");
  fenk::CFENKString documentTitle;
  genesis->GetDocumentTitle(1, documentTitle);
  // The publication file has no document titles, so this one was read from the titles section of
  // the library index.
  EXPECT_EQ(documentTitle, u"The flood");
  CDocumentReference reference;
  library->MakeDocumentReference(reference, 1, 0);
  EXPECT_EQ(reference.GetCollection(), 7u);
  // A reference into the same library needs no document id.
  CDocumentReference translated;
  // The arguments name the publication first and then the document, the reverse of the
  // CDocumentReference constructor: this is document 1 of publication 0.
  ASSERT_TRUE(library->TranslateDocumentReference(0, 1, *library, translated));
  EXPECT_EQ(translated.GetPublication(), 0);
  EXPECT_EQ(translated.GetDocument(), 1);
  EXPECT_EQ(translated.GetCollection(), 7u);
  EXPECT_TRUE(library->ImportDocumentReference(*library, 1, 0, translated));
  // Another language than the library's is not searched.
  EXPECT_FALSE(library->FindDocument(5, 1, translated));

  sgutil::TMngPointer<IPublication> notes;
  library->GetPublication(notes, 1);
  notes->GetDocumentTitle(0, documentTitle);
  EXPECT_EQ(documentTitle, u"Note one");

  // Entry 2 is listed but not included, entry 3 does not exist; the two messages keep these cases
  // apart.
  EXPECT_EQ(MessageOf<CPublicationNotFoundException>([&] { library->GetPublication(notes, 2); }),
            "The requested publication is out of range for the library or is not included.");
  EXPECT_EQ(MessageOf<CPublicationNotFoundException>([&] { library->GetPublication(notes, 3); }),
            "The requested publication is not in the library.");
  sgutil::TMngPointer<IBiblePublication> bible;
  EXPECT_EQ(
      MessageOf<CPublicationNotFoundException>([&] { library->GetBiblePublication(bible, 1); }),
      "The requested publication is not a Bible publication in the library.");
  library->GetBiblePublication(bible, 0);
  EXPECT_FALSE(bible == nullptr);
  sgutil::TMngPointer<IVolumeSetPublication> set;
  EXPECT_EQ(
      MessageOf<CPublicationNotFoundException>([&] { library->GetVolumeSetPublication(set, 0); }),
      "The requested publication is not a Volume Set publication in the library.");
}

TEST_F(LibraryTest, ThreadsAskingFirstBuildTheThemesAndCardsOnce) {
  PutMainLibrary();
  const auto library = Open();
  std::vector<std::thread> threads;
  // Sized before the threads start, with one slot for each thread. The threads write to different
  // elements and need no lock, and the main thread reads after the joins.
  std::vector<IPublicationCard*> cards(8);
  std::vector<uint32_t> themes(8);
  for (size_t i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      themes[i] = library->GetThemeCount();
      // Equal pointers in all slots mean that the catalogue and its card 1 were made once,
      // whichever thread came first.
      cards[i] = library->GetCardCatalog()->GetCard(1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(themes[i], 1u);
    EXPECT_EQ(cards[i], cards[0]);
  }
}

TEST_F(LibraryTest, PublicationsOnSeveralThreadsShareTheLibraryIndex) {
  PutMainLibrary();
  const auto library = Open();
  std::vector<std::thread> threads;
  // A count per thread in an int. A vector of bool would pack neighbouring flags into one byte,
  // and the threads would then race on it.
  std::vector<int> wrong(8, 0);
  for (size_t i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      sgutil::TMngPointer<IPublication> publication;
      // Even threads read Genesis and odd ones Notes, four publications of each, while the title
      // section and its decoder are shared through the library.
      library->GetPublication(publication, i % 2);
      for (int round = 0; round < 200; ++round) {
        fenk::CFENKString title;
        publication->GetDocumentTitle(0, title);
        wrong[i] += title != (i % 2 == 0 ? u"In the beginning" : u"Note one");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(wrong, ::testing::Each(0));
}

TEST_F(LibraryTest, ThePublicationOutlivesTheLibraryAndThenAnswersFromItsFile) {
  PutMainLibrary();
  sgutil::TMngPointer<IPublication> genesis;
  // The library is a temporary and is destroyed at the end of this statement. The publication must
  // not go on using the index that went with it.
  Open()->GetPublication(genesis, 0);
  fenk::CFENKString documentTitle;
  genesis->GetDocumentTitle(1, documentTitle);
  // Without the library the title comes from the file, which holds none, so it is something other
  // than the index title but not empty.
  EXPECT_NE(documentTitle, u"The flood");
  EXPECT_FALSE(documentTitle.empty());
}

TEST_F(LibraryTest, DocumentPropertiesAndPagesComeFromTheLibraryIndexWhileItLives) {
  PutMainLibrary();
  librarywriter::SDocumentInfoPublication info;
  info.widths = {4, 4, 4, 3, 3, 4, 4, 4, 4, 4};
  info.yearBase = 1990;
  // Stored values are value + 1 (the range: first + 1, then its length).
  // Document 0 has every value, document 1 only its page 9.
  info.entries.push_back({6, 3, 11, 4, 2, 2, 5, 5, 3, 9});
  info.entries.push_back({0, 0, 0, 0, 0, 0, 0, 10, 0, 0});
  librarywriter::CLibraryIndexWriter writer;
  writer.AddSection(14, librarywriter::DocumentInfoSection({info}));
  // Document 0 of entry 0 is the one with an identifier; document 1 will report -1. Each of the
  // two entries counts two documents.
  const auto ids = librarywriter::DocumentIDSections({{4711, 0, 0}}, {2, 2});
  writer.AddSection(10, ids.section10);
  writer.AddSection(16, ids.section16);
  writer.AddSection(11, librarywriter::ClassificationSection({{{0, 1, 3}}}));
  Put("Main.lidx", writer.Build());
  auto library = Open();
  sgutil::TMngPointer<IPublication> publication;
  library->GetPublication(publication, 0);
  IPublication* genesis = publication.Get();

  const auto describe = [](const CResearchDocumentProperties& p) {
    // Joins the values into one text so that a mismatch shows the whole row at once.
    std::string text;
    for (const int32_t value :
         {p.GetDocumentId(), p.GetFirstValue(), p.GetSecondValue(), p.GetYear(), p.GetMonth(),
          p.GetDay(), p.GetThirdValue(), p.GetFourthValue(), p.GetFirstPage(), p.GetLastPage(),
          int32_t{p.GetClassification()}, int32_t{p.GetLastValue()}}) {
      text += std::to_string(value) + " ";
    }
    return text;
  };
  // The stored row 6 3 11 4 2 2 5 5 3 9 reads as 5 and 2, the year 1990 + 10 = 2000, month 3, day
  // 1, then 1 and 4, first page 4 and last page 4 + 3 = 7; the final 9 is taken as it stands. The
  // identifier 4711 and the class 3 come from their own sections.
  EXPECT_EQ(describe(genesis->GetDocumentProperties(0)), "4711 5 2 2000 3 1 1 4 4 7 3 9 ");
  // A stored 0 is an absent value and reads as -1. Page 10 - 1 = 9 with a length of 0 gives 9 as
  // first and last page. A document without a class has 255.
  EXPECT_EQ(describe(genesis->GetDocumentProperties(1)), "-1 -1 -1 -1 -1 -1 -1 -1 9 9 255 0 ");
  // Pages come from the library index, though the documents have no index
  // of their own; a document reaching past both ends of the request needs
  // a page record inside it.
  EXPECT_THAT(genesis->FindDocumentsByPage(4, 5), ElementsAre(0));
  // Document 0 covers pages 4 to 7 and document 1 page 9. Here 7 is inside the request and so is
  // 9. For 4 to 5 the start of document 0 is inside; for 5 to 6 neither of its ends is, so it is
  // left out.
  EXPECT_THAT(genesis->FindDocumentsByPage(7, 12), ElementsAre(0, 1));
  EXPECT_THAT(genesis->FindDocumentsByPage(5, 6), ElementsAre());

  // Without the library index the file answers, which knows nothing here.
  library.reset();
  // The same publication object goes on answering, now with the values of an empty properties
  // object.
  EXPECT_EQ(describe(genesis->GetDocumentProperties(0)), describe(CResearchDocumentProperties()));
  EXPECT_THAT(genesis->FindDocumentsByPage(4, 12), ElementsAre());
}

TEST_F(LibraryTest, AMissingPublicationFileCannotBeObtained) {
  PutMainLibrary();
  Remove("Notes.pub");
  const auto library = Open();
  sgutil::TMngPointer<IPublication> notes;
  EXPECT_EQ(
      MessageOf<CPublicationNotAvailableException>([&] { library->GetPublication(notes, 1); }),
      "The requested publication cannot be obtained.");
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  // Asking for the storage reports failure by its result, for the missing file of entry 1 and for
  // entry 2, which is not included. Opening the publication throws instead.
  EXPECT_FALSE(library->GetEntryFileStorage(1, storage));
  EXPECT_TRUE(library->GetEntryFileStorage(0, storage));
  EXPECT_FALSE(library->GetEntryFileStorage(2, storage));
}

TEST_F(LibraryTest, RelativeFoldersLieUnderThePublicationsFolderAndThenTheLibrary) {
  PutMainLibrary();
  // Relative folders now start at Pubs: Genesis is expected in Pubs\Books, and Notes, which has no
  // folder of its own, in Pubs itself.
  PutConfig({Line("Publications path", L("Pubs")), Line("Symbol", u"GEN"), Line("Year", L("1990")),
             Line("Path", L("Books")), Line("File name", L("GENESIS")),
             Line("Validate publications:", L("AllowNoneUnavailable"))});
  // The copies in the library folder are taken away so that only the files below Pubs can satisfy
  // the checks.
  Remove("Books/GENESIS.PUB");
  Remove("Notes.pub");
  Put("Pubs/Books/GENESIS.PUB", PublicationFile(u"Genesis"));
  Put("Pubs/NOTES.PUB", PublicationFile(u"Notes"));
  const auto library = Open();
  for (uint32_t entry = 0; entry < 2; ++entry) {
    // The validation mode in the configuration has the files of both entries looked for, so the
    // answer shows that the folders were put together correctly before anything is opened.
    EXPECT_TRUE(library->IsEntryAvailable(entry));
    sgutil::TMngPointer<IPublication> publication;
    library->GetPublication(publication, entry);
    EXPECT_EQ(publication->GetTitle(), entry == 0 ? u"Genesis" : u"Notes");
  }
}

TEST_F(LibraryTest, VolumeSetEntriesCheckTheirMembersAndLookForTheSetFile) {
  PutConfig({});
  // Entry 0 names a member that exists, entry 2 one that does not, and entry 3 is a set that is
  // listed but not included. "BAD" and "NONE" are written with L because they are quoted in a
  // message.
  Put("Main.lib", InformationFile({{u"Set", u"SET", {}, 1, "", "SET", {u"GEN"}},
                                   {u"Genesis", u"GEN", {}, 1, "", "GEN"},
                                   {u"Broken", L("BAD"), {}, 1, "", "BAD", {L("NONE")}}},
                                  {{u"Hidden set", u"HID", {}, 1, "", "HID", {u"GEN"}}}));
  Put("Main.lidx", IndexFile({}));
  // The file is present but is no readable volume set, so entry 0 passes the member check and
  // fails on opening.
  Put("SET.SET", "members");
  const auto library = Open();
  sgutil::TMngPointer<IVolumeSetPublication> set;
  sgutil::TMngPointer<IPublication> publication;
  // Entry 0 gives two messages, depending on which getter is used. The missing member of entry 2
  // is reported before its set file is looked at; that file does not exist at all.
  const struct {
    uint32_t entry;
    bool asVolumeSet;
    const char* message;
  } cases[] = {
      {0, true, "The requested volume set cannot be obtained."},
      {0, false, "The requested publication cannot be obtained."},
      {2, true,
       "The publication NONE that was to be included in the volume set BAD was not found in the "
       "library."},
      {3, true, "The requested volume set is out of range for the library or is not included."},
      {4, true, "The requested volume set is not in the library."},
      {1, true, "The requested publication is not a Volume Set publication in the library."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Caught by the common base class, as the getters throw exceptions of different types for
    // these cases.
    EXPECT_EQ(MessageOf<sgutil::CException>([&] {
                if (c.asVolumeSet) {
                  library->GetVolumeSetPublication(set, c.entry);
                } else {
                  library->GetPublication(publication, c.entry);
                }
              }),
              c.message);
  }
  EXPECT_TRUE(library->IsEntryOfKind(0, IPublicationCollection::kVolumeSet));
  // The set's own file is a ".SET" file.
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  EXPECT_TRUE(library->GetEntryFileStorage(0, storage));
  // No GEN.PUB was put, so the entry has no file even though the library includes it.
  EXPECT_FALSE(library->GetEntryFileStorage(1, storage));
}

TEST_F(LibraryTest, AVolumeSetEntryOpensOverItsMembers) {
  PutConfig({});
  Put("Main.lib", InformationFile({{u"Set", u"SET", {}, 1, "", "SET", {u"GEN", u"EXO"}},
                                   {u"Genesis", u"GEN", {}, 1, "", "GEN"},
                                   {u"Exodus", u"EXO", {}, 1, "", "EXO"}},
                                  {}));
  // The titles belong to the members' entries 1 and 2; the set's own entry 0 has an empty list.
  Put("Main.lidx", IndexFile({{}, {u"Gen one", u"Gen two"}, {u"Exo one", u"Exo two"}}));
  Put("GEN.PUB", PublicationFile(u"Genesis"));
  Put("EXO.PUB", PublicationFile(u"Exodus"));
  uretest::SVolumeSetContents contents;
  contents.volumeNames = {u"GEN", u"EXO"};
  // Two documents for each volume, which matches what PublicationFile writes and adds up to the
  // four documents expected below.
  contents.volumeCounts = {2, 2};
  Put("SET.SET", uretest::VolumeSetFile(contents));
  const auto library = Open();
  sgutil::TMngPointer<IVolumeSetPublication> facet;
  library->GetVolumeSetPublication(facet, 0);
  EXPECT_EQ(facet->GetDocumentCount(), 4u);
  fenk::CFENKString title;
  // Counted through the set, documents 0 and 1 are those of Genesis and 2 is the first of Exodus:
  // 2 - 2 = 0, titled "Exo one" by that member's entry.
  facet->GetDocumentTitle(2, title);
  // The collection symbol is read from the concrete class, so the interface pointer has to be cast
  // down; the set is expected to have the library's own symbol.
  const auto set = facet.DynamicCast<CVolumeSet>();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(title, u"Exo one");
  std::u16string symbol;
  library->GetSymbol(symbol);
  EXPECT_EQ(set->GetCollectionSymbol(), symbol);
  // The objects provider hands out a set's documents as it does a single
  // publication's.
  CSimplePublicationCollectionObjectsProvider provider(*library);
  EXPECT_NE(provider.GetDocument(0, 2), nullptr);
  EXPECT_FALSE(provider.HasDocumentIndex(0, 2));
  // A member whose file is missing leaves the set unobtainable.
  Remove("EXO.PUB");
  EXPECT_EQ(MessageOf<sgutil::CException>([&] { library->GetVolumeSetPublication(facet, 0); }),
            "The requested volume set cannot be obtained.");
}

TEST_F(LibraryTest, AvailabilityFollowsTheValidationMode) {
  // Both publication files are removed, so any entry reported as available below was not looked
  // for on disk.
  PutMainLibrary();
  Remove("Notes.pub");
  Remove("Books/GENESIS.PUB");
  const std::vector<std::u16string> place = {Line("Symbol", u"GEN"), Line("Year", L("1990")),
                                             Line("Path", L("Books")),
                                             Line("File name", L("GENESIS"))};
  // Genesis is placed by the configuration, Notes is not. By default the placed one is checked and
  // found missing; with AllowAnyUnavailable neither is checked; with AllowNoneUnavailable both
  // are.
  const struct {
    const char* mode;  // null: none given
    bool placedAvailable;
    bool unplacedAvailable;
  } cases[] = {
      // Entries the file does not place count as available unchecked.
      {nullptr, false, true},
      {"AllowSpecifiedUnavailable", false, true},
      {"AllowAnyUnavailable", true, true},
      // Every file is checked: a missing one is never reported present.
      {"AllowNoneUnavailable", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "default");
    std::vector<std::u16string> paragraphs = place;
    if (c.mode) paragraphs.push_back(Line("Validate publications:", L(c.mode)));
    PutConfig(paragraphs);
    const auto library = Open();
    EXPECT_EQ(library->IsEntryAvailable(0), c.placedAvailable);
    EXPECT_EQ(library->IsEntryAvailable(1), c.unplacedAvailable);
    // An entry number outside the library is unavailable in every mode, the one that checks no
    // file included.
    EXPECT_FALSE(library->IsEntryAvailable(3));
  }
}

// ---- User tracking and blocking ------------------------------------------------------

// The library's folder on a machine whose registry (sandboxed) may make it an
// organisation machine; the tracking and blocking folders lie beside the
// library.
class LibraryUserChecksTest : public LibraryTest {
 protected:
  // The registry is sandboxed once the configuration keywords are loaded.
  LibraryUserChecksTest() {
    PutMainLibrary();
    // Reads the configuration once to load the keyword tables while the real registry is still in
    // reach; the result itself is thrown away.
    Configuration();
    m_registry.emplace();
    // The switches are remembered once read, so they are reset after the registry has changed
    // under them. The destructor resets them again so that the next test does not inherit this
    // one's answers.
    internal::ResetOrganisationSwitches();
  }
  ~LibraryUserChecksTest() override { internal::ResetOrganisationSwitches(); }

  void MakeOrganisationMachine() {
    sgutil::CProfile(sgutil::kRegistryUser, u"Software\\Sorrelgate\\Apps", 7)
        .SetNumberValue(u"Installed", 1);
    sgutil::CProfile(sgutil::kRegistryUser, internal::kTrackingSettingsKey, 7)
        .SetStringValue(u"Directory", TrackingFolder());
    sgutil::CProfile(sgutil::kRegistryUser, internal::kBlockingSettingsKey, 7)
        .SetStringValue(u"Directory", m_research.Folder("RESEARCH") + u"\\Block");
    // The values above have an effect only once the remembered switches are forgotten, so this has
    // to come last and before a library is opened.
    internal::ResetOrganisationSwitches();
  }
  std::u16string TrackingFolder() { return m_research.Folder("RESEARCH") + u"\\Track"; }
  std::vector<std::u16string> TrackingFiles() {
    std::vector<std::u16string> names;
    // The folder may not exist, as on a machine outside the organisation; the list is then empty.
    if (sgutil::DirectoryExists(TrackingFolder()))
      sgutil::GetDirectoryItemNames(TrackingFolder(), names, u"*", sgutil::kDirectoryItemFiles);
    return names;
  }
  // This user's block file for the library Main (information file "Main.lib").
  std::string BlockFile() { return "Block/" + sgutil::Utf16ToUtf8(MakeBlockFileName(u"Main")); }
  // The file has no content; that a file of this name exists is what blocks.
  void PutBlockFile() { m_research.Put("RESEARCH", BlockFile(), ""); }

  std::optional<testenvironment::CRegistrySandbox> m_registry;
};

TEST_F(LibraryUserChecksTest, TheTrackingFileStandsInItsFolderWhileTheLibraryLives) {
  MakeOrganisationMachine();
  auto library = Open();
  // The checks run apart from the open, so the test waits for them before it looks into the
  // folder.
  library->WaitForUserChecks();
  const std::vector<std::u16string> files = TrackingFiles();
  ASSERT_EQ(files.size(), 1u);
  // The name starts with the scrambled user name and the scrambled library name, each followed by
  // an underscore. What comes after them is not compared.
  const std::u16string user =
      ScrambleFileName(sgutil::GetCurrentUserName()) + u"_" + ScrambleFileName(u"Main") + u"_";
  EXPECT_EQ(files[0].substr(0, user.size()), user);
  // Destroying the library removes its tracking file.
  library.reset();
  EXPECT_TRUE(TrackingFiles().empty());
}

TEST_F(LibraryUserChecksTest, ABlockFileFoundOnceBlocksTheLibraryForItsLife) {
  MakeOrganisationMachine();
  const auto library = Open();
  library->WaitForUserChecks();
  // The question answers from the last finished pass and starts another one, which is why waiting
  // follows each step of this test.
  EXPECT_FALSE(library->IsBlocked());  // and looks again
  PutBlockFile();
  library->WaitForUserChecks();
  // The pass that answers may have run before the file came.
  library->IsBlocked();
  library->WaitForUserChecks();
  EXPECT_TRUE(library->IsBlocked());
  m_research.Remove("RESEARCH", BlockFile());
  library->WaitForUserChecks();
  // The file is gone by now; once found, the block stays for as long as the library object lives.
  EXPECT_TRUE(library->IsBlocked());
}

TEST_F(LibraryUserChecksTest, OutsideTheOrganisationNeitherTrackingNorBlocking) {
  // Block file and tracking folder are both set up, but MakeOrganisationMachine is not called.
  // Neither may have an effect, and the tracking folder must not even be created.
  PutBlockFile();
  sgutil::CProfile(sgutil::kRegistryUser, internal::kTrackingSettingsKey, 7)
      .SetStringValue(u"Directory", TrackingFolder());
  const auto library = Open();
  library->WaitForUserChecks();
  EXPECT_FALSE(library->IsBlocked());
  EXPECT_FALSE(sgutil::DirectoryExists(TrackingFolder()));
}

TEST_F(LibraryTest, GroupsAreFoundByTheirExactName) {
  PutMainLibrary();
  const auto library = Open();
  EXPECT_EQ(library->GetGroupCount(), 2u);
  uint32_t group = 99;
  // The name is read from the library and given back, so the test does not depend on the form in
  // which group names are returned.
  EXPECT_TRUE(library->FindGroup(library->GetGroupName(1), group));
  EXPECT_EQ(group, 1u);
  EXPECT_EQ(library->GetGroupText(1), u"Second");
  // The stored name is "G1"; the look-up does not ignore case.
  EXPECT_FALSE(library->FindGroup(u"g1", group));
  // The stored names, as cards name their categories.
  group = 99;
  EXPECT_TRUE(library->FindCategory(library->GetCategoryName(1), group));
  EXPECT_EQ(group, 1u);
  EXPECT_NE(library->GetCategoryName(0), library->GetCategoryName(1));
  EXPECT_FALSE(library->FindCategory(fenk::CFENKString(u"g1"), group));
  EXPECT_THROW(library->GetCategoryName(2), std::out_of_range);
}

// ---- Theme and view collections -----------------------------------------------------------

TEST_F(LibraryTest, ThemeCollectionsTakeTheFilesOfTheirFolderInAnyCase) {
  // Two of the files in THEMES count, whatever the case of their extension. The one ending in .bak
  // and the one in a subfolder do not, so with Main.theme three remain.
  Put("THEMES/One.THEME", "");
  Put("THEMES/two.theme", "");
  Put("THEMES/three.theme.bak", "");
  Put("THEMES/sub/four.theme", "");
  Put("Main.theme", "");
  // Takes its path as its name, so the collection's theme names show which files were handed to
  // the factory maker. Create is not needed for that and returns nothing.
  struct CNamed : ILibraryThemeFactory {
    explicit CNamed(std::u16string path) : name(std::move(path)) {}
    sgutil::TMngPointer<ILibraryTheme> Create() override { return {}; }
    fenk::CFENKString GetName() override { return name; }
    fenk::CFENKString GetDisplayName() override { return name; }
    std::u16string name;
  };
  const auto collection = MakeLibraryThemeCollection(
      Session(), {u"RESEARCH", u"Lib\\Main.theme", u"RESEARCH", u"Lib\\THEMES"},
      [](const std::u16string&, const std::u16string& path) {
        return sgutil::TMngPointer<ILibraryThemeFactory>(new CNamed(path));
      });
  std::vector<std::u16string> names;
  for (uint32_t i = 0; i < collection->GetThemeCount(); ++i) {
    names.push_back(collection->GetThemeName(i));
  }
  ASSERT_EQ(names.size(), 3u);
  // The library's own theme comes first. The order of the folder's files is not fixed, so those
  // are looked for anywhere in the list.
  EXPECT_EQ(names[0], u"Lib\\Main.theme");
  EXPECT_THAT(names, ::testing::Contains(u"Lib\\THEMES\\One.THEME"));
  EXPECT_THAT(names, ::testing::Contains(u"Lib\\THEMES\\two.theme"));
  EXPECT_THROW(collection->GetThemeName(3), std::out_of_range);
}

TEST_F(LibraryTest, ItemsAreMadeOnceAndViewsAreFoundByTheirExactDisplayName) {
  struct CTheme : ILibraryTheme {
    fenk::CFENKString GetTitle() override { return {}; }
    fenk::CFENKString GetSymbol() override { return {}; }
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultStyle() override { return {}; }
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetStyle(const std::u16string&) override {
      return {};
    }
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyle(IPublication&,
                                                                   int32_t) override {
      return {};
    }
  };
  // Fails on its first Create, then makes a new theme on every call.
  struct CFlaky : ILibraryThemeFactory {
    // The failure on the first call shows that the collection does not store it: the second
    // question for the theme must call Create again. As later calls would make a new theme each
    // time, the same pointer on the third question proves that the collection kept the one it got.
    sgutil::TMngPointer<ILibraryTheme> Create() override {
      if (calls++ == 0) SG_THROW(sgutil::CException, u"A library theme could not be returned");
      return sgutil::TMngPointer<ILibraryTheme>(new CTheme());
    }
    fenk::CFENKString GetName() override { return u"flaky"; }
    fenk::CFENKString GetDisplayName() override { return u"flaky"; }
    int calls = 0;
  };
  Put("Main.theme", "");
  const auto themes = MakeLibraryThemeCollection(
      Session(), {u"RESEARCH", u"Lib\\Main.theme", u"RESEARCH", u"Lib\\THEMES"},
      [](const std::u16string&, const std::u16string&) {
        return sgutil::TMngPointer<ILibraryThemeFactory>(new CFlaky());
      });
  ASSERT_EQ(themes->GetThemeCount(), 1u);
  EXPECT_THROW(themes->GetTheme(0), sgutil::CException);
  const sgutil::TMngPointer<ILibraryTheme> theme = themes->GetTheme(0);
  ASSERT_FALSE(theme == nullptr);
  EXPECT_EQ(themes->GetTheme(0).Get(), theme.Get());

  // Name and display name differ on purpose, so a search that compared the wrong one would be
  // noticed.
  struct CNamedView : ILibraryViewFactory {
    CNamedView(std::u16string name, std::u16string display)
        : name(std::move(name)), display(std::move(display)) {}
    sgutil::TMngPointer<ILibraryView> Create() override { return {}; }
    fenk::CFENKString GetName() override { return name; }
    fenk::CFENKString GetDisplayName() override { return display; }
    std::u16string name;
    std::u16string display;
  };
  Put("Main.view", "");
  Put("VIEWS/other.View", "");
  const auto views = MakeLibraryViewCollection(
      Session(), {u"RESEARCH", u"Lib\\Main.view", u"RESEARCH", u"Lib\\VIEWS"}, nullptr,
      [](const std::u16string&, const std::u16string& path, ILibrary*) {
        // Tells the two files apart by the path handed in and gives the library's own view a
        // different name from the one in the folder.
        const bool own = path == u"Lib\\Main.view";
        return sgutil::TMngPointer<ILibraryViewFactory>(
            new CNamedView(own ? u"main" : u"other", own ? u"By Title" : u"By Year"));
      });
  ASSERT_EQ(views->GetViewCount(), 2u);
  EXPECT_EQ(views->GetViewName(1), u"other");
  uint32_t index = 99;
  EXPECT_TRUE(views->FindView(u"By Year", index));
  EXPECT_EQ(index, 1u);
  index = 99;
  // "other" is the view's name and not its display name, and "by year" differs in case; both are
  // refused and leave the index at 99.
  EXPECT_FALSE(views->FindView(u"other", index));
  EXPECT_FALSE(views->FindView(u"by year", index));
  EXPECT_EQ(index, 99u);
}

// ---- Publication list files ---------------------------------------------------------------

// Records what a list hands over, one line per entry.
class CRecordingCollection : public IPublicationCollectionLoader {
 public:
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                const fenk::CFENKString& symbol, int32_t year, uint16_t language,
                const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>& volumePaths,
                const std::vector<std::u16string>& volumeBaseFileNames) override {
    const std::string yearText = std::to_string(year);
    // The form of a line is key:path|file|title|short title|category|symbol|year|language,
    // followed by |key:path|file for each volume. Empty fields keep their bars, so a missing value
    // cannot pass for its neighbour.
    std::u16string line = key + u":" + path + u"|" + baseFileName + u"|" + title + u"|" +
                          shortTitle + u"|" + category + u"|" + symbol + u"|" +
                          std::u16string(yearText.begin(), yearText.end()) + u"|" +
                          char16_t(u'0' + language);
    // The three volume lists run in parallel and are read by one index, so they have to be of
    // equal length.
    for (size_t i = 0; i < volumeKeys.size(); ++i) {
      line += u"|" + volumeKeys[i] + u":" + volumePaths[i] + u"|" + volumeBaseFileNames[i];
    }
    entries.push_back(line);
    return true;
  }
  void SetTitle(const fenk::CFENKString& title) override { this->title = title; }
  void SetSymbol(const fenk::CFENKString& symbol) override { this->symbol = symbol; }
  std::vector<std::u16string> entries;
  fenk::CFENKString title;
  fenk::CFENKString symbol;
};

class PublicationListTest : public LibraryTest {
 protected:
  // A keyword paragraph by the keyword's entry in the research table.
  static std::u16string Research(uint32_t entry, const std::u16string& value = u"") {
    // Looks the keyword up by its table position; at() throws if the position does not exist,
    // where [] would read past the end.
    return fenkunit::StandardResearchParseKeys().at(entry) + u'\xFB61' + value;
  }
  static std::u16string Language() { return Line("Language", GetLanguageSymbol(kLanguage)); }
  // Loads the list from the library folder.
  void Load(const std::vector<std::u16string>& paragraphs) {
    Put("Other.list", fenkunit::KeywordFile(paragraphs));
    // The last argument is the folder that relative paths are joined to: the list's "A" is
    // recorded as "Lib\A", and an empty path as "Lib".
    LoadPublicationListFile(
        Session(),
        sgdas::GetRedirector(Session())->CreateStreamBuffer(u"RESEARCH", u"Lib\\Other.list", 33),
        m_collection, u"Lib");
  }
  // Gathers entries over several loads, so a test that loads more than once clears it in between.
  CRecordingCollection m_collection;
};

TEST_F(PublicationListTest, EntriesAndVolumeSetsAreHandedOverWhenFinished) {
  // A new Path finishes the entry before it, and the end of the list finishes the last. Beta keeps
  // language 0 although the language changes right after its symbol; the set and Gamma get 1. Beta
  // has no year and shows 0, and Alpha's category is not carried over to it. The set is handed
  // over as one entry with its two volumes attached.
  Load({Research(137, L("List")),
        Research(138, L("LST")),
        Language(),
        Line("Path", L("A")),
        Line("File name", L("FA")),
        Research(1, L("Alpha")),
        Research(6, L("Cat")),
        Research(3, L("AL")),
        Research(5, L("1990")),
        Line("Unknown", L("skipped")),
        Line("Path", u""),
        Line("File name", L("FB")),
        Research(1, L("Beta")),
        Research(2, L("B")),
        Research(3, L("BE")),
        Line("Language", GetLanguageSymbol(1)),
        Research(9),
        Line("Path", L("S")),
        Line("File name", L("SET")),
        Research(1, L("Set")),
        Research(3, L("ST")),
        Research(11),
        Line("Path", L("V1")),
        Line("File name", L("ONE")),
        Line("Path", L("V2")),
        Line("File name", L("TWO")),
        Research(12),
        Research(10),
        Line("Path", L("C")),
        Line("File name", L("FC")),
        Research(1, L("Gamma")),
        Research(3, L("GA"))});
  EXPECT_EQ(m_collection.title, L("List"));
  EXPECT_EQ(m_collection.symbol, L("LST"));
  EXPECT_THAT(
      m_collection.entries,
      ElementsAre(
          u"RESEARCH:Lib\\A|FA|" + L("Alpha") + u"||" + L("Cat") + u"|" + L("AL") + u"|1990|0",
          u"RESEARCH:Lib|FB|" + L("Beta") + u"|" + L("B") + u"||" + L("BE") + u"|0|0",
          u"RESEARCH:Lib\\S|SET|" + L("Set") + u"|||" + L("ST") +
              u"|0|1|RESEARCH:Lib\\V1|ONE|RESEARCH:Lib\\V2|TWO",
          u"RESEARCH:Lib\\C|FC|" + L("Gamma") + u"|||" + L("GA") + u"|0|1"));
}

TEST_F(PublicationListTest, AMisplacedKeywordStopsTheListAfterTheEntriesBeforeIt) {
  // The expected messages contain a run of sixteen blanks in the middle of the sentence, and they
  // are compared in full.
  const std::u16string gap(16, u' ');
  const std::vector<std::u16string> entry = {Line("Path", L("A")), Line("File name", L("FA")),
                                             Research(1, L("Alpha")), Research(3, L("AL"))};
  // Takes the first list by value and appends to this copy, so "entry" can be reused in several
  // cases.
  const auto with = [&](std::vector<std::u16string> before,
                        const std::vector<std::u16string>& after) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  // "added" tells whether the entry before the error was complete. In the case that counts 1, the
  // second Path hands over Alpha before the Title in the wrong place stops the read. In the others
  // the error comes before any entry was handed over.
  const struct {
    std::vector<std::u16string> paragraphs;
    std::u16string message;
    size_t added;
  } cases[] = {
      {entry,
       u"The Language keyword was not specified before the first entry in the "
       u"publication .LIST file",
       0},
      {with({Language()}, {Line("File name", L("X"))}),
       u"The BaseFileName keyword is in an invalid" + gap +
           u"location in the publication .LIST file",
       0},
      {with(with({Language()}, entry), {Research(9)}),
       u"The VolumeSetStart keyword is in an invalid" + gap +
           u"location in the publication .LIST file",
       0},
      {with(with({Language()}, entry),
            {Research(5, L("1990")), Line("Path", L("B")), Research(1, L("Beta"))}),
       u"The Title keyword is in an invalid" + gap + u"location in the publication .LIST file", 1},
      {with(with({Language(), Research(9)}, entry),
            {Research(11), Line("Path", L("V")), Line("File name", L("V")), Research(12),
             Line("Path", L("P"))}),
       u"The Path keyword is in an invalid location" + gap + u"in the publication .LIST file", 0},
      {{Research(138, L("S"))},
       u"The Collection symbol keyword is in an invalid location in the publication .LIST file",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.message));
    m_collection.entries.clear();
    EXPECT_EQ(MessageOf<CPublicationListFileFormatException>([&] { Load(c.paragraphs); }),
              platform::ToUtf8(c.message));
    EXPECT_EQ(m_collection.entries.size(), c.added);
  }
}

// ---- Citations -------------------------------------------------------------------------

// Entry 0 (GEN) holds seven documents of 80 bytes: document d has pages
// 2d + 1 and 2d + 2 (40 bytes each), four paragraphs of 20 bytes numbered
// 4d + 1 to 4d + 4, and the id 100 + d, which the library index knows too.
// Chapter 1 runs over documents 0 and 1, chapter 2 over 2 to 4.
class LibrarianCitationsTest : public LibraryTest {
 protected:
  static constexpr uint32_t kDocuments = 7;

  void SetUp() override {
    PutMainLibrary();
    // No entry is a periodical here.
    Put("main.LIB", InformationFile({{u"Genesis", u"GEN", {1990}, 1, "", "unused"},
                                     {u"Notes", u"NOTES", {}, 1, "", "NOTES"}},
                                    {{u"Hidden", u"HID", {}, 1, "", "HIDDEN"}}));
    librarywriter::CPublicationWriter writer;
    writer.SetLanguage(kLanguage);
    // Ten codes a paragraph: " hh ii jj " and "kk ll mm n" are the third
    // and fourth.
    librarywriter::AddPagedDocuments(
        writer, kDocuments, 100,
        fenkdocument::CodeBytes(L("aa bb cc dd ee ff gg hh ii jj kk ll mm n")));
    // Each triple is a chapter, its first document and its number of documents. Documents 5 and 6
    // lie in no chapter.
    writer.SetChunk(6, librarywriter::DocumentRunTableChunk({{1, 0, 2}, {2, 2, 3}}));
    writer.SetChunk(0, CTitleInfoRecordWriter()
                           .String(197, u"Genesis")
                           .String(200, u"GEN")
                           .Word(69, kLanguage)
                           .Build());
    Put("Books/GENESIS.PUB", writer.Build());
    // Citation formats need the language's clues, none of which matter here.
    fenk::internal::ForgetClueFiles();
    std::vector<std::optional<std::u16string>> clues(120, std::u16string());
    clues[0] = std::u16string(1, char16_t{0x0845});
    m_system.Standard().Unit().WriteLanguageFile(u"ENG", u"PUB_CLUE.S",
                                                 fenkdocument::StringFile(clues));

    Put("Notes.pub", VersePublication());

    std::vector<librarywriter::SDocumentID> ids;
    // The identifiers match those inside the publication files, 100 + d for Genesis and 200 and
    // 201 for Notes. A citation by identifier goes through this index to the document, so the two
    // sides have to agree.
    for (uint32_t d = 0; d < kDocuments; ++d) ids.push_back({100 + d, 0, d});
    ids.push_back({200, 1, 0});
    ids.push_back({201, 1, 1});
    const auto sections = librarywriter::DocumentIDSections(ids, {kDocuments, 2});
    librarywriter::CLibraryIndexWriter index;
    index.AddSection(10, sections.section10);
    index.AddSection(16, sections.section16);
    Put("Main.lidx", index.Build());
    // Opened after the files are all in place; tests that replace a publication later drop the
    // librarian and the library and open them again.
    m_library = Open(7);
    m_librarian = m_library->CreateLibrarian();
  }
  void TearDown() override {
    // Released before the library that created it.
    m_librarian = {};
    m_library.reset();
    fenk::internal::ForgetClueFiles();
  }

  // Entry 1 (NOTES): two documents of two chapters of 40 bytes each,
  // chapters 2k + 1 and 2k + 2 in document k, each of two verses of 20
  // bytes, and the index reference 5 + k; chapters 1 to 4 are the
  // publication's first location range, apart from its document ids.
  static std::string VersePublication() {
    librarywriter::CPublicationWriter writer;
    writer.SetLanguage(kLanguage);
    for (uint32_t k = 0; k < 2; ++k) {
      librarywriter::CDocumentIndexWriter index;
      index.SetProperty(1, 200 + k);
      for (uint32_t i = 0; i < 2; ++i) {
        // For k = 1 and i = 1 this is chapter 4 over bytes 40 to 79, with verse 1 at 40 and verse
        // 2 at 60. Both documents use the same positions; the chapter numbers tell them apart.
        index.AddChapter(
            {2 * k + i + 1, 40 * i, 40, 40 * i, 0, {{1, 40 * i, 20}, {2, 40 * i + 20, 20}}});
      }
      librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
      // Four paragraphs of 20 bytes, so each verse is exactly one paragraph.
      for (uint32_t p = 0; p < 4; ++p) paragraphs.AddParagraph(20);
      index.SetParagraphs(paragraphs);
      // Index reference 5 + k names the second verse of the first chapter.
      index.AddRawArea(3, librarywriter::indexsegment::WriteIndexReferences({{5 + k, 20, 20}}));
      librarywriter::SPublicationDocument document;
      document.name = "v";
      document.segments = {{0, uretest::TextBytes(80)}, {1, index.Build()}};
      writer.AddDocument(document);
    }
    librarywriter::CTaggedRecordWriter location;
    location.Add(0, librarywriter::U32(200) + librarywriter::U32(201));
    location.Add(6, librarywriter::U16(1) + librarywriter::U16(4));
    writer.SetChunk(2, location.Build());
    writer.SetChunk(0, CTitleInfoRecordWriter()
                           .String(197, u"Notes")
                           .String(200, u"NOTES")
                           .Word(69, kLanguage)
                           .Build());
    return writer.Build();
  }

  // A reference into Genesis, publication 0 of collection 7. A start and length of -1 stand for
  // the document as a whole with no range given.
  static CDocumentTextReference Ref(int32_t document, int32_t start, int32_t length) {
    return CDocumentTextReference(document, 0, 7, start, length);
  }
  // The citation as a user would type it: the symbol and the numbers.
  static CPublicationCitationInfo Typed(const std::vector<std::pair<uint32_t, int32_t>>& numbers) {
    CPublicationCitationInfo citation;
    citation.SetSymbol(u"GEN");
    for (const auto& [number, value] : numbers) citation.SetNumber(number, value);
    return citation;
  }
  static std::string Describe(const std::vector<CDocumentTextReference>& references) {
    std::string text;
    for (const auto& r : references) {
      // Gives "publication:document start+length; " for each reference, so "0:3 40+40; " is the
      // second page of document 3 of Genesis.
      text += std::to_string(r.GetPublication()) + ":" + std::to_string(r.GetDocument()) + " " +
              std::to_string(r.GetTextStart()) + "+" + std::to_string(r.GetTextLength()) + "; ";
    }
    return text;
  }

  std::unique_ptr<CLibrary> m_library;
  sgutil::TMngPointer<ILibrarian> m_librarian;
};

TEST_F(LibrarianCitationsTest, MakeCitationTakesConsecutiveDocumentsOfOnePublication) {
  CPublicationCitationInfo citation;
  ASSERT_TRUE(m_librarian->MakeCitation({Ref(3, -1, -1), Ref(4, -1, -1), Ref(5, -1, -1)}, citation,
                                        nullptr));
  EXPECT_EQ(citation.GetSymbol(), u"GEN");
  EXPECT_THAT(citation.GetNumberList(), ElementsAre(103u, 104u, 105u));
  // Pages and paragraphs from the first document's start to the last one's
  // end.
  EXPECT_EQ(citation.GetNumber(20), 7);
  EXPECT_EQ(citation.GetNumber(21), 12);
  EXPECT_EQ(citation.GetNumber(10), 13);
  EXPECT_EQ(citation.GetNumber(11), 24);
  EXPECT_EQ(citation.GetTextReferences().size(), 3u);

  const struct {
    const char* name;
    std::vector<CDocumentTextReference> references;
  } refused[] = {
      {"a gap", {Ref(3, -1, -1), Ref(4, -1, -1), Ref(6, -1, -1)}},
      {"backwards", {Ref(4, -1, -1), Ref(3, -1, -1)}},
      {"two publications", {Ref(3, -1, -1), CDocumentTextReference(4, 1, 7, -1, -1)}},
      {"nothing", {}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Starts as a copy of a filled citation; an empty one could not show that a refused request
    // clears its target.
    CPublicationCitationInfo made = citation;
    EXPECT_FALSE(m_librarian->MakeCitation(c.references, made, nullptr));
    // Cleared, whatever it held.
    EXPECT_EQ(made.GetSymbol(), u"");
    EXPECT_TRUE(made.GetNumberList().empty() && made.GetTextReferences().empty());
    EXPECT_EQ(made.GetNumber(20), -1);
    EXPECT_EQ(made.GetFlag(5), 1);
  }

  // Within one paragraph of one page, the end numbers that equal the start
  // are not set.
  ASSERT_TRUE(m_librarian->MakeCitation({Ref(2, 20, 20)}, citation, nullptr));
  EXPECT_EQ(citation.GetNumber(20), 5);
  EXPECT_EQ(citation.GetNumber(21), -1);
  EXPECT_EQ(citation.GetNumber(10), 10);
  EXPECT_EQ(citation.GetNumber(11), -1);
}

TEST_F(LibrarianCitationsTest, CitationsResolveBackToTheRangesTheyWereMadeFrom) {
  // The flag matters because pages are coarser than paragraphs. Bytes 60 to 79 of document 1 and 0
  // to 19 of document 2 lie on pages 4 and 5, and those pages alone would give back 40 bytes on
  // each side. Documents 3 to 5 in the third case start and end on page borders, pages 8 to 11.
  const struct {
    const char* name;
    std::vector<CDocumentTextReference> references;
    // Whether the range lies on whole pages, so that the pages alone say it.
    bool onPages;
  } cases[] = {
      {"one paragraph", {Ref(2, 20, 20)}, false},
      {"a whole document's pages", {Ref(6, 0, 80)}, true},
      {"second page of one to first of another",
       {Ref(3, 40, 40), Ref(4, -1, -1), Ref(5, 0, 40)},
       true},
      {"two paragraphs over two documents", {Ref(1, 60, 20), Ref(2, 0, 20)}, false},
      {"a verse to the first verse of the next chapter",
       {CDocumentTextReference(0, 1, 7, 20, 40)},
       false},
      {"chapters over two documents",
       {CDocumentTextReference(0, 1, 7, 40, 40), CDocumentTextReference(1, 1, 7, 0, 20)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPublicationCitationInfo made;
    ASSERT_TRUE(m_librarian->MakeCitation(c.references, made, nullptr));
    const std::string expected = Describe(c.references);

    // By its document ids and its numbers.
    CPublicationCitationInfo byIds = made;
    // The references have to go, since a range the citation already holds is kept and the test
    // would then compare the input with itself.
    byIds.GetTextReferences().clear();
    std::vector<CDocumentTextReference> resolved;
    ASSERT_TRUE(m_librarian->ResolveCitation(byIds, resolved, true, nullptr));
    EXPECT_EQ(Describe(resolved), expected);

    // By the symbol and the numbers, as typed.
    CPublicationCitationInfo typed = byIds;
    ASSERT_FALSE(typed.GetSymbol().empty());
    // Without the identifiers, the symbol has to find the publication and the numbers the
    // documents.
    typed.GetNumberList().clear();
    ASSERT_TRUE(m_librarian->ResolveCitation(typed, resolved, true, nullptr));
    EXPECT_EQ(Describe(resolved), expected);

    // By the symbol and the pages alone.
    if (c.onPages) {
      const CPublicationCitationInfo pages =
          Typed({{20, made.GetNumber(20)}, {21, made.GetNumber(21)}});
      ASSERT_TRUE(m_librarian->ResolveCitation(pages, resolved, true, nullptr));
      EXPECT_EQ(Describe(resolved), expected);
    }

    // Completed from the typed numbers, it is the citation made.
    ASSERT_TRUE(m_librarian->CompleteCitation(typed, nullptr));
    EXPECT_EQ(Describe(typed.GetTextReferences()), expected);
    EXPECT_EQ(typed.GetNumberList(), made.GetNumberList());
    for (uint32_t n = 0; n < CPublicationCitationInfo::kNumberCount; ++n) {
      EXPECT_EQ(typed.GetNumber(n), made.GetNumber(n)) << "number " << n;
    }
  }
}

TEST_F(LibrarianCitationsTest, BetweenTheFirstAndLastOpenReferenceDocumentsAreWhole) {
  CPublicationCitationInfo held = Typed({{20, 8}, {21, 11}});
  // Pages 8 to 11 narrow the first document to its second page and the last to its first page.
  // Document 4 lies between the two open references and is given as a whole, its range 10+10 being
  // dropped.
  held.GetTextReferences() = {Ref(3, -1, -1), Ref(4, 10, 10), Ref(5, -1, -1)};
  std::vector<CDocumentTextReference> resolved;
  ASSERT_TRUE(m_librarian->ResolveCitation(held, resolved, true, nullptr));
  EXPECT_EQ(Describe(resolved), "0:3 40+40; 0:4 -1+-1; 0:5 0+40; ");
  // Ranges already known are kept.
  held.GetTextReferences() = {Ref(3, 44, 2), Ref(4, -1, -1), Ref(5, 6, 2)};
  ASSERT_TRUE(m_librarian->ResolveCitation(held, resolved, true, nullptr));
  EXPECT_EQ(Describe(resolved), "0:3 44+2; 0:4 0+80; 0:5 6+2; ");
}

TEST_F(LibrarianCitationsTest, CitationsNamingNothingTheLibraryHoldsResolveToNothing) {
  const struct {
    const char* name;
    CPublicationCitationInfo citation;
  } cases[] = {
      {"pages past the publication's", Typed({{20, 900}, {21, 901}})},
      {"an unknown symbol",
       [] {
         CPublicationCitationInfo c = Typed({{20, 3}});
         c.SetSymbol(u"EXO");
         return c;
       }()},
      {"an unknown document id",
       [] {
         CPublicationCitationInfo c;
         c.GetNumberList() = {999};
         return c;
       }()},
      {"a publication not included",
       [] {
         CPublicationCitationInfo c = Typed({{20, 3}});
         c.SetSymbol(u"HID");
         return c;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand to show that a failed call empties the list.
    std::vector<CDocumentTextReference> resolved{Ref(1, 2, 3)};
    EXPECT_FALSE(m_librarian->ResolveCitation(c.citation, resolved, true, nullptr));
    EXPECT_TRUE(resolved.empty());
    CPublicationCitationInfo completed = c.citation;
    EXPECT_FALSE(m_librarian->CompleteCitation(completed, nullptr));
    EXPECT_TRUE(completed.GetTextReferences().empty());
  }

  // An index reference, found and not.
  CPublicationCitationInfo reference;
  reference.GetNumberList() = {201};
  // Reference 6 is stored in document 1 of Notes, identifier 201, as 5 + k with k = 1, and names
  // the 20 bytes from 20 on. Reference 5 belongs to document 0 and is not found under this
  // identifier.
  reference.SetNumber(5, 6);
  std::vector<CDocumentTextReference> referenced;
  ASSERT_TRUE(m_librarian->ResolveCitation(reference, referenced, true, nullptr));
  EXPECT_EQ(Describe(referenced), "1:1 20+20; ");
  reference.SetNumber(5, 5);
  EXPECT_FALSE(m_librarian->ResolveCitation(reference, referenced, true, nullptr));

  // A document found by its id whose pages do not meet the citation's:
  // its range is not found, which is no success.
  CPublicationCitationInfo outside;
  outside.GetNumberList() = {103};
  // Document 103 has pages 7 and 8, so the identifier leads to a document but the pages lead
  // nowhere in it.
  outside.SetNumber(20, 900);
  outside.SetNumber(21, 901);
  std::vector<CDocumentTextReference> resolved;
  EXPECT_FALSE(m_librarian->ResolveCitation(outside, resolved, true, nullptr));
  EXPECT_TRUE(resolved.empty());
  // Paragraphs named backwards, the start after the end, name no text.
  CPublicationCitationInfo backwards;
  backwards.GetNumberList() = {103};
  for (const auto& [number, value] : {std::pair{20, 8}, {21, 7}, {8, 2}, {9, 1}}) {
    backwards.SetNumber(static_cast<uint32_t>(number), value);
  }
  EXPECT_FALSE(m_librarian->ResolveCitation(backwards, resolved, true, nullptr));
  EXPECT_TRUE(resolved.empty());
  // Without ranges asked for, the document is found.
  ASSERT_TRUE(m_librarian->ResolveCitation(outside, resolved, false, nullptr));
  EXPECT_EQ(Describe(resolved), "0:3 -1+-1; ");
  CPublicationCitationInfo unchanged = outside;
  // A completion that fails leaves the numbers of the citation as they came in.
  EXPECT_FALSE(m_librarian->CompleteCitation(unchanged, nullptr));
  EXPECT_TRUE(unchanged.GetTextReferences().empty());
  EXPECT_EQ(unchanged.GetNumber(20), 900);
}

TEST_F(LibrarianCitationsTest, TypedNumberRangesAreBoundedByThePublication) {
  // The largest value an int32_t holds. Counting up to it number by number would take two thousand
  // million steps, and one step further would overflow, so the range has to be cut to what the
  // publication has.
  constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();
  const struct {
    const char* name;
    CPublicationCitationInfo citation;
    const char* expected;
  } cases[] = {
      {"chapters 1 to the largest number", Typed({{6, 1}, {7, kHuge}}),
       "0:0 -1+-1; 0:1 -1+-1; 0:2 -1+-1; 0:3 -1+-1; 0:4 -1+-1; "},
      {"chapter 2 alone", Typed({{6, 2}}), "0:2 -1+-1; 0:3 -1+-1; 0:4 -1+-1; "},
      {"chapters past the table", Typed({{6, 3}, {7, kHuge}}), ""},
      {"located numbers without a location range", Typed({{16, 1}, {17, kHuge}}), ""},
      {"pages 1 to the largest number", Typed({{20, 1}, {21, kHuge}}),
       "0:0 -1+-1; 0:1 -1+-1; 0:2 -1+-1; 0:3 -1+-1; 0:4 -1+-1; 0:5 -1+-1; 0:6 -1+-1; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDocumentTextReference> resolved;
    EXPECT_EQ(m_librarian->ResolveCitation(c.citation, resolved, false, nullptr),
              *c.expected != '\0');
    EXPECT_EQ(Describe(resolved), c.expected);
  }
  // Ranges too: the first document from page 1, the last to its end.
  std::vector<CDocumentTextReference> resolved;
  ASSERT_TRUE(m_librarian->ResolveCitation(Typed({{20, 1}, {21, kHuge}}), resolved, true, nullptr));
  ASSERT_EQ(resolved.size(), kDocuments);
  EXPECT_EQ(Describe({resolved.front(), resolved[1], resolved.back()}),
            "0:0 0+80; 0:1 -1+-1; 0:6 0+80; ");
}

// A damaged publication: a chapter run far longer than the publication,
// and a page whose text lies at the end of the position range.
TEST_F(LibrarianCitationsTest, DamagedTablesAndIndexesStayWithinThePublication) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  for (uint32_t k = 0; k < 2; ++k) {
    librarywriter::CDocumentIndexWriter index;
    index.SetProperty(1, 200 + k);
    // The start is 2147483632 and the length 256; their sum is larger than an int32_t can hold, so
    // the end of the range cannot be computed in that type.
    index.AddPage(1, 0x7FFFFFF0, 0x100);
    librarywriter::SPublicationDocument document;
    document.name = "v";
    document.segments = {{0, uretest::TextBytes(80)}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  // Chapter 1 claims 16777215 documents from document 0 on, in a publication of two. The result
  // has to stop at the second.
  writer.SetChunk(6, librarywriter::DocumentRunTableChunk({{1, 0, 0xFFFFFF}}));
  writer.SetChunk(0, CTitleInfoRecordWriter()
                         .String(197, u"Notes")
                         .String(200, u"NOTES")
                         .Word(69, kLanguage)
                         .Build());
  Put("Notes.pub", writer.Build());
  // The open library may go on using what it read from the old file, so librarian and library are
  // given up, in this order, before both are made anew.
  m_librarian = {};
  m_library = Open(7);
  m_librarian = m_library->CreateLibrarian();

  CPublicationCitationInfo chapter = Typed({{6, 1}});
  chapter.SetSymbol(u"NOTES");
  std::vector<CDocumentTextReference> resolved;
  ASSERT_TRUE(m_librarian->ResolveCitation(chapter, resolved, false, nullptr));
  EXPECT_EQ(Describe(resolved), "1:0 -1+-1; 1:1 -1+-1; ");

  CPublicationCitationInfo page;
  page.GetNumberList() = {200};
  page.SetNumber(20, 1);
  ASSERT_TRUE(m_librarian->ResolveCitation(page, resolved, true, nullptr));
  EXPECT_EQ(Describe(resolved), "1:0 2147483632+256; ");
}

// Paragraph marks counted afresh on each page: pages 1 [0, 40) and 2
// [40, 80), each of paragraphs marked 1 and 2 of 20 bytes.
TEST_F(LibrarianCitationsTest, MarksCountedPerPageAreSoughtOnTheirPageOnly) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  librarywriter::CDocumentIndexWriter index;
  index.SetProperty(1, 200);
  index.SetPages(1, 2);
  index.AddPage(1, 0, 40);
  index.AddPage(2, 40, 40);
  librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
  // The paragraphs start at 0, 20, 40 and 60, so mark 2 occurs at 20 and again at 60. With page 2
  // given, the answer has to be 60+20.
  for (const uint32_t mark : {1u, 2u, 1u, 2u}) paragraphs.AddParagraph(20, {}, mark);
  paragraphs.SetNumbers(1, 2, true);
  index.SetParagraphs(paragraphs);
  librarywriter::SPublicationDocument document;
  document.name = "v";
  document.segments = {{0, uretest::TextBytes(80)}, {1, index.Build()}};
  writer.AddDocument(document);
  writer.SetChunk(0, CTitleInfoRecordWriter()
                         .String(197, u"Notes")
                         .String(200, u"NOTES")
                         .Word(69, kLanguage)
                         .Build());
  Put("Notes.pub", writer.Build());
  m_librarian = {};
  m_library = Open(7);
  m_librarian = m_library->CreateLibrarian();

  const struct {
    const char* name;
    int32_t page;
    const char* expected;
  } cases[] = {
      {"mark 2 of page 2", 2, "1:0 60+20; "},
      {"mark 2 of a page the document lacks", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPublicationCitationInfo citation;
    citation.GetNumberList() = {200};
    citation.SetNumber(20, c.page);
    citation.SetNumber(10, 2);
    std::vector<CDocumentTextReference> resolved;
    EXPECT_EQ(m_librarian->ResolveCitation(citation, resolved, true, nullptr), *c.expected != '\0');
    EXPECT_EQ(Describe(resolved), c.expected);
  }
}

TEST_F(LibrarianCitationsTest, FieldListsLimitWhatACitationIsFilledWith) {
  // Symbol and title alone.
  CPublicationCitationInfo citation;
  // The explicit vector type selects the form with a field list. Field 1 brings symbol and title;
  // the identifiers come along without being asked for, and the numbers stay unset.
  ASSERT_TRUE(m_librarian->MakeCitation(std::vector<int>{1}, {Ref(3, -1, -1)}, citation, nullptr));
  EXPECT_EQ(citation.GetSymbol(), u"GEN");
  EXPECT_EQ(citation.GetTitle(), u"Genesis");
  EXPECT_THAT(citation.GetNumberList(), ElementsAre(103u));
  for (uint32_t n = 0; n < CPublicationCitationInfo::kNumberCount; ++n) {
    EXPECT_EQ(citation.GetNumber(n), -1) << "number " << n;
  }
  // Completed with the pages alone: the document's, and no paragraphs; the
  // citation names the whole document.
  citation.GetTextReferences().clear();
  // Field 8 stands for the pages: document 3 has 7 and 8. Paragraph number 10 stays at -1, as its
  // field was not asked for.
  ASSERT_TRUE(m_librarian->CompleteCitation(std::vector<int>{8}, citation, nullptr));
  EXPECT_EQ(citation.GetNumber(20), 7);
  EXPECT_EQ(citation.GetNumber(21), 8);
  EXPECT_EQ(citation.GetNumber(10), -1);
  EXPECT_EQ(Describe(citation.GetTextReferences()), "0:3 0+80; ");
}

// Two documents that share page 2: on it the first document continues a
// paragraph begun on page 1, the second begins its first one.
TEST_F(LibrarianCitationsTest, TheFirstParagraphOfAPageIsInTheDocumentThatBeginsOne) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  for (uint32_t k = 0; k < 2; ++k) {
    librarywriter::CDocumentIndexWriter index;
    index.SetProperty(1, 200 + k);
    // The first document covers pages 1 and 2, the second pages 2 and 3, so a search for page 2
    // meets both.
    index.SetPages(k + 1, k + 2);
    index.AddPage(k + 1, 0, 40);
    index.AddPage(k + 2, 40, 40);
    librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
    if (k == 0) {
      // One paragraph across both pages of the first document: at byte 40, where page 2 starts, it
      // is already under way. The second document begins a paragraph at byte 0, the top of its
      // page 2.
      paragraphs.AddParagraph(80, {}, 1);
    } else {
      paragraphs.AddParagraph(40, {}, 1);
      paragraphs.AddParagraph(40, {}, 2);
    }
    paragraphs.SetNumbers(1, 2 * k + 1, false);
    index.SetParagraphs(paragraphs);
    librarywriter::SPublicationDocument document;
    document.name = "v";
    document.segments = {{0, uretest::TextBytes(80)}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  writer.SetChunk(0, CTitleInfoRecordWriter()
                         .String(197, u"Notes")
                         .String(200, u"NOTES")
                         .Word(69, kLanguage)
                         .Build());
  Put("Notes.pub", writer.Build());
  m_librarian = {};
  m_library = Open(7);
  m_librarian = m_library->CreateLibrarian();

  // Paragraph 0 of page 2 counts as its first.
  CPublicationCitationInfo citation = Typed({{20, 2}, {8, 0}});
  citation.SetSymbol(u"NOTES");
  std::vector<CDocumentTextReference> resolved;
  ASSERT_TRUE(m_librarian->ResolveCitation(citation, resolved, true, nullptr));
  // Document 0 comes first and has page 2, but no paragraph begins there, so the answer is the
  // first paragraph of document 1.
  EXPECT_EQ(Describe(resolved), "1:1 0+40; ");
}

TEST_F(LibrarianCitationsTest, OfTwoPublicationsOfOneSymbolTheYearAndIssueChoose) {
  // Two entries share the symbol GEN and differ in the year. The configuration places the one of
  // 1990; the other opens the Notes file.
  Put("main.LIB", InformationFile({{u"Genesis", u"GEN", {1990}, 1, "", "unused"},
                                   {u"Genesis again", u"GEN", {1991}, 1, "", "NOTES"}},
                                  {}));
  m_librarian = {};
  m_library = Open(7);
  m_librarian = m_library->CreateLibrarian();
  const struct {
    const char* name;
    CPublicationCitationInfo citation;
    const char* expected;
  } cases[] = {
      {"neither: the first", Typed({{20, 8}}), "0:3 -1+-1; "},
      {"the year", Typed({{20, 8}, {0, 1990}}), "0:3 -1+-1; "},
      {"a year no publication has", Typed({{20, 8}, {0, 1800}}), ""},
      {"an issue no publication has", Typed({{20, 8}, {4, 12}}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDocumentTextReference> resolved;
    EXPECT_EQ(m_librarian->ResolveCitation(c.citation, resolved, false, nullptr),
              *c.expected != '\0');
    EXPECT_EQ(Describe(resolved), c.expected);
  }
}

// Records what it is given and writes the citation's symbol and first
// page.
class CRecordingFormatter : public IPublicationCitationFormatter {
 public:
  void Format(fenk::CFENKString& text, const CPublicationCitationInfo& citation,
              IPublicationReferenceFormatInfo& formatInfo) override {
    seen = citation;
    language = formatInfo.GetLanguage();
    shared = formatInfo.GetFlag();
    text =
        citation.GetSymbol() + u" " + sgutil::Utf8ToUtf16(std::to_string(citation.GetNumber(20)));
  }
  // Symbol and title, and the pages. Resolving for this formatter fills these fields and leaves
  // the paragraph numbers unset.
  void GetRequestedFields(std::vector<int>& fields) override { fields = {1, 8}; }

  CPublicationCitationInfo seen;
  int32_t language = -1;
  // Starts with a value the librarian is not expected to pass, so the check for 0 proves that it
  // was written; the language above starts at -1 for the same reason.
  uint8_t shared = 9;
};

TEST_F(LibrarianCitationsTest, FormattingResolvesOnlyWhenAsked) {
  CRecordingFormatter formatter;
  std::u16string text = u"old";
  const CPublicationCitationInfo typed = Typed({{20, 8}, {21, 11}});
  // Without resolving, the formatter gets the citation as typed, and the test finds no references
  // in what it saw. The language still comes from the library.
  EXPECT_EQ(m_librarian->FormatCitation(text, typed, formatter, false, nullptr), u"GEN 8");
  EXPECT_TRUE(formatter.seen.GetTextReferences().empty());
  EXPECT_EQ(formatter.language, kLanguage);
  EXPECT_EQ(formatter.shared, 0);

  // Resolved: from the documents the pages name, the formatter's fields
  // alone are filled (no paragraph numbers); with one publication of the
  // symbol its issue number is not looked at.
  CPublicationCitationInfo partial = typed;
  // An issue the publication does not have. The single publication named GEN is taken all the
  // same, in contrast to the test with two of that symbol, and the number reaches the formatter
  // unchanged.
  partial.SetNumber(4, 5);
  EXPECT_EQ(m_librarian->FormatCitation(text, partial, formatter, true, nullptr), u"GEN 8");
  EXPECT_EQ(Describe(formatter.seen.GetTextReferences()), "0:3 40+40; 0:4 -1+-1; 0:5 0+40; ");
  EXPECT_EQ(formatter.seen.GetNumber(21), 11);
  EXPECT_EQ(formatter.seen.GetNumber(10), -1);
  EXPECT_EQ(formatter.seen.GetNumber(4), 5);
  EXPECT_THAT(formatter.seen.GetNumberList(), ElementsAre(103u, 104u, 105u));
  // The references appear in the formatter's copy; the caller's citation is not filled.
  EXPECT_TRUE(partial.GetTextReferences().empty());

  // A place not found is formatted as typed.
  EXPECT_EQ(m_librarian->FormatCitation(text, Typed({{20, 900}}), formatter, true, nullptr),
            u"GEN 900");
  EXPECT_TRUE(formatter.seen.GetTextReferences().empty());

  // A citation with text references is formatted from them as it is.
  CPublicationCitationInfo made;
  ASSERT_TRUE(m_librarian->MakeCitation({Ref(6, 0, 80)}, made, nullptr));
  // Document 6 starts on page 13, so "GEN 1" shows that the number was not worked out again from
  // the references.
  made.SetNumber(20, 1);
  EXPECT_EQ(m_librarian->FormatCitation(text, made, formatter, false, nullptr), u"GEN 1");
  EXPECT_EQ(formatter.seen.GetNumber(20), 1);
}

TEST_F(LibrarianCitationsTest, TextCitationsCountParagraphsWordsAndCharacters) {
  CDocumentTextCitationInfo citation(-1);
  // Two bytes make a code. Byte 46 is 6 bytes, or 3 codes, into the third paragraph, " hh ii jj ",
  // whose first word starts at code 1; that leaves 2 codes. Byte 66 is code 3 of "kk ll mm n",
  // where the second word begins.
  ASSERT_TRUE(m_librarian->MakeTextCitation(Ref(3, 46, 20), citation, nullptr));
  EXPECT_EQ(citation.GetDocumentId(), 103);
  EXPECT_EQ(citation.GetLanguage(), kLanguage);
  // The start two codes after the first word of the third paragraph; the
  // end at the start of the fourth paragraph's second word.
  EXPECT_THAT(citation.GetStart(), ElementsAre(3, 1, 2, -1));
  EXPECT_THAT(citation.GetEnd(), ElementsAre(4, 2, 0, -1));

  // Back to the same range, the document found by its id.
  CDocumentTextCitationInfo typed(citation.GetDocumentId(), citation.GetStart()[0],
                                  citation.GetStart()[1], citation.GetStart()[2], -1,
                                  citation.GetEnd()[0], citation.GetEnd()[1], citation.GetEnd()[2],
                                  -1);
  ASSERT_TRUE(m_librarian->ResolveTextCitation(typed, nullptr));
  EXPECT_EQ(Describe({typed.GetTextReference()}), "0:3 46+20; ");
  EXPECT_EQ(typed.GetTextReference().GetCollection(), 7u);

  // Words of the paragraphs a citation names: the second of paragraph 15,
  // alone and up to the third of paragraph 16.
  std::vector<CDocumentTextReference> resolved;
  ASSERT_TRUE(
      m_librarian->ResolveCitation(Typed({{20, 8}, {10, 15}, {12, 2}}), resolved, true, nullptr));
  EXPECT_EQ(Describe(resolved), "0:3 48+4; ");
  ASSERT_TRUE(m_librarian->ResolveCitation(Typed({{20, 8}, {10, 15}, {12, 2}, {11, 16}, {13, 3}}),
                                           resolved, true, nullptr));
  // The range ends with the third word of paragraph 16, "mm", at codes 6 and 7 from byte 60 on, so
  // at byte 76: 76 - 48 = 28.
  EXPECT_EQ(Describe(resolved), "0:3 48+28; ");

  // A range to the document's end ends after the last paragraph's last
  // word: "kk ll mm n" has four words and one code after the fourth's start.
  ASSERT_TRUE(m_librarian->MakeTextCitation(Ref(3, 46, -1), citation, nullptr));
  EXPECT_THAT(citation.GetStart(), ElementsAre(3, 1, 2, -1));
  EXPECT_THAT(citation.GetEnd(), ElementsAre(4, 4, 1, -1));
  CDocumentTextCitationInfo toEnd(103, 3, 1, 2, -1, 4, 4, 1, -1);
  ASSERT_TRUE(m_librarian->ResolveTextCitation(toEnd, nullptr));
  EXPECT_EQ(Describe({toEnd.GetTextReference()}), "0:3 46+34; ");

  // Without a start paragraph the start stays unset.
  CDocumentTextCitationInfo whole(104);
  ASSERT_TRUE(m_librarian->ResolveTextCitation(whole, nullptr));
  EXPECT_EQ(Describe({whole.GetTextReference()}), "0:4 -1+-1; ");

  CDocumentTextCitationInfo unknown(999, 1, 0, 0, -1);
  EXPECT_FALSE(m_librarian->ResolveTextCitation(unknown, nullptr));
  // Document 103 has four paragraphs, so there is no ninth to start from.
  CDocumentTextCitationInfo past(103, 9, 0, 0, -1);
  EXPECT_FALSE(m_librarian->ResolveTextCitation(past, nullptr));
  // Not found, the reference is still the librarian's.
  EXPECT_EQ(past.GetTextReference().GetCollection(), 7u);
  // The end lies in an earlier paragraph than the start; such a range is refused and not turned
  // round.
  CDocumentTextCitationInfo backwards(103, 4, 0, 0, -1, 3, 0, 0, -1);
  EXPECT_FALSE(m_librarian->ResolveTextCitation(backwards, nullptr));
  // A document without an id.
  EXPECT_FALSE(
      m_librarian->MakeTextCitation(CDocumentTextReference(0, 2, 7, 0, 2), citation, nullptr));
}

}  // namespace library_test
}  // namespace ure::tests
