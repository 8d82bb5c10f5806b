// The sample library's builder over a few verses: the files open as a
// library whose index finds the verses' words and cites the verses, and
// whose publication gives the chapters' texts back.

#include "samplelibrary/librarybuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/collationsystem.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"
#include "platform/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarycheck.h"
#include "samplelibrary/querycheck.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/ibibleverseset.h"
#include "ureformats/internal/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "uresearch/searchphraseinvalidexception.h"

namespace samplelibrary {
namespace {

using Rows = DocumentRows;

std::u16string Codes(const std::u16string& text) {
  return fenkunit::LatinCodes(platform::ToUtf8(text));
}

// A FENK system that converts Latin text both ways, orders English words,
// knows the Bible's books and decompresses.
class CBibleSystem {
 public:
  CBibleSystem() {
    ure::internal::UnloadParseKeys();
    fenksystem::WriteCaseCollation(m_system.Standard().Unit());
    m_system.Standard().Unit().WriteStandardBibleFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CBibleSystem() {
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  sgutil::CSession* Session() { return m_system.Standard().System().GetSession(); }

 private:
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
  bool m_codecServices = false;
};

// The sample unit, whose conversion tables hold the accented letters and
// the Spanish marks, installed as the default session.
class CSampleUnitSystem {
 public:
  CSampleUnitSystem() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
  }
  ~CSampleUnitSystem() {
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

 private:
  static constexpr char16_t kSessionName[] = u"SampleLibraryTest";
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecServices = false;
};

// Two books: Genesis 1:1-3 and 2:1, John 1:1 and 1:5.
std::vector<SVerse> TwoBooks() {
  return {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
          {1, "Genesis", 1, 2, "And the earth was without form. And darkness was upon the deep."},
          {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
          {1, "Genesis", 2, 1, "Thus the heavens and the earth were finished."},
          {43, "John", 1, 1, "In the beginning was the Word."},
          {43, "John", 1, 5, "And the light shineth in darkness."}};
}

template <class System>
class TLibraryTest : public testing::Test {
 protected:
  TLibraryTest() : m_research(m_system.Session()) {}

  std::map<std::string, std::string> Build(std::vector<SVerse> verses) {
    CVerseList source(std::move(verses));
    return Build({{"KJV", "King James Version", &source}});
  }

  std::map<std::string, std::string> Build(const std::vector<STranslation>& translations) {
    SLibraryContext context;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [this](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(m_system.Session(), text, language, 0);
    };
    context.languageSymbol = ure::internal::GetLanguageSymbol(0);
    context.progress = [this](const std::string& translation, const std::string& book,
                              uint32_t count) {
      m_progress.push_back(translation + " " + book + " " + std::to_string(count));
    };
    return LibraryFiles(translations, context);
  }

  std::unique_ptr<ure::CLibrary> Open(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) m_research.Put("RESEARCH", name, bytes);
    return std::make_unique<ure::CLibrary>(
        m_system.Session(), m_research.Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u"");
  }

  // The configuration over the research folder that Open filled.
  static bool OpenConfiguration(ure::CResearchConfiguration& configuration) {
    return configuration.Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()));
  }

  Rows Search(ure::CLibrary& library, const std::string& query) {
    return SearchDocuments(*library.GetLibrarian(), fenkunit::LatinCodes(query));
  }

  System m_system;
  testenvironment::CResearchDataAccess m_research;
  std::vector<std::string> m_progress;
};

using LibraryBuilderTest = TLibraryTest<CBibleSystem>;
using SampleUnitLibraryTest = TLibraryTest<CSampleUnitSystem>;

TEST_F(LibraryBuilderTest, TheLibraryFindsTheVersesWordsAndCitesEachVerse) {
  const auto files = Build(TwoBooks());
  EXPECT_EQ(m_progress, (std::vector<std::string>{"KJV Genesis 4", "KJV John 2"}));
  const auto library = Open(files);

  // Documents are chapters: Genesis 1, Genesis 2, John 1.
  EXPECT_EQ(Search(*library, "light"), (Rows{{0, 0, 2}, {0, 2, 1}}));
  EXPECT_EQ(Search(*library, "earth"), (Rows{{0, 0, 2}, {0, 1, 1}}));
  EXPECT_EQ(Search(*library, "beginning"), (Rows{{0, 0, 1}, {0, 2, 1}}));
  EXPECT_EQ(Search(*library, "darkness"), (Rows{{0, 0, 1}, {0, 2, 1}}));

  ure::ILibrarian& librarian = *library->GetLibrarian();
  ASSERT_TRUE(librarian.HasBibleCitationIndex());
  ure::IBibleVerseSet& verses = librarian.GetBibleVerseSet();
  EXPECT_EQ(verses.GetCount(), 6u);
  for (const auto& [book, chapter, verse] :
       std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{1, 1, 1}, {1, 2, 1}, {43, 1, 5}}) {
    EXPECT_TRUE(verses.IsVerseIndexed(book, chapter, verse)) << book << ":" << chapter;
  }
  EXPECT_FALSE(verses.IsVerseIndexed(43, 1, 2));
  EXPECT_FALSE(verses.IsBookIndexed(2));
}

// A chapter's verse table starts at its first cited verse: a Psalm's
// title, or a verse after the first.
TEST_F(LibraryBuilderTest, ACitedPsalmTitleAndAChapterCitedFromALaterVerseAreIndexed) {
  const auto library = Open(Build({{1, "Genesis", 1, 2, "And the earth was without form."},
                                   {19, "Psalms", 3, 0, "A Psalm of David."},
                                   {19, "Psalms", 3, 1, "Lord, how are they increased."}}));
  ure::IBibleVerseSet& verses = library->GetLibrarian()->GetBibleVerseSet();
  EXPECT_EQ(verses.GetCount(), 3u);
  EXPECT_TRUE(verses.IsVerseIndexed(1, 1, 2));
  EXPECT_FALSE(verses.IsVerseIndexed(1, 1, 1));
  EXPECT_TRUE(verses.IsVerseIndexed(19, 3, 0));
  EXPECT_TRUE(verses.IsVerseIndexed(19, 3, 1));
}

TEST_F(LibraryBuilderTest, EachChapterIsADocumentOfItsVersesAsParagraphs) {
  const auto library = Open(Build(TwoBooks()));
  sgutil::TMngPointer<ure::IPublication> publication;
  library->GetPublication(publication, 0);
  ASSERT_NE(publication, nullptr);
  const auto document = publication->GetDocument(2);
  std::string bytes(document->GetTextLength(), '\0');
  document->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  const std::u16string paragraphEnd(1, char16_t{0xFB68});
  EXPECT_EQ(bytes,
            fenkdocument::CodeBytes(Codes(u"In the beginning was the Word.") + paragraphEnd +
                                    Codes(u"And the light shineth in darkness.") + paragraphEnd));
}

TEST_F(LibraryBuilderTest, TheCheckReadsEveryVerseBackThroughTheConfigurationAndSearches) {
  Open(Build(TwoBooks()));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  // The translation is also the configuration's one Bible.
  ASSERT_EQ(configuration.GetBibleCollectionCount(), 1u);
  EXPECT_EQ(configuration.GetCollection(configuration.GetBibleCollectionID(0))->GetEntryCount(),
            1u);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);

  CVerseList same(TwoBooks());
  SCheckResult result = CheckLibrary(m_system.Session(), configuration, {{"KJV", &same}}, out);
  EXPECT_EQ(result.verses, 6u);
  EXPECT_EQ(result.differingVerses, 0u);
  // "light", "beginning" and "light AND beginning".
  EXPECT_EQ(result.searches, 3u);
  EXPECT_EQ(result.differingSearches, 0u);

  // A verse the library does not hold, and a word more than it indexed.
  std::vector<SVerse> other = TwoBooks();
  other[4].text = "In the beginning was the light.";
  CVerseList changed(other);
  result = CheckLibrary(m_system.Session(), configuration, {{"KJV", &changed}}, out);
  EXPECT_EQ(result.differingVerses, 1u);
  EXPECT_EQ(result.differingSearches, 2u);

  CVerseList none({});
  EXPECT_THROW(CheckLibrary(m_system.Session(), configuration, {{"WEB", &none}}, out),
               std::runtime_error);
  std::fclose(out);
}

// Words are runs of letters of any script, lower-cased, and numbered in
// their sentence; the inverted marks that open a Spanish sentence are no
// part of a word and end no sentence.
TEST(VerseWords, SplitsAccentedWordsAndSentences) {
  std::vector<std::string> words;
  for (const SVerseWord& word : VerseWords(u"¿Quién eres, SEÑOR? ¡Él dijo: Vergüenza!")) {
    words.push_back(platform::ToUtf8(word.text) + " " + std::to_string(word.sentence) + ":" +
                    std::to_string(word.word));
  }
  EXPECT_EQ(words, (std::vector<std::string>{"quién 0:0", "eres 0:1", "señor 0:2", "él 1:0",
                                             "dijo 1:1", "vergüenza 1:2"}));
}

// A Spanish translation beside an English one, in the sample unit.
std::vector<SVerse> SpanishVerses() {
  return {{1, "Genesis", 1, 5, "Y llamó Dios á la luz Día, y á las tinieblas llamó Noche."},
          {19, "Psalms", 44, 15, "Cada día mi vergüenza está delante de mí."},
          {44, "Acts", 9, 5, "Y él dijo: ¿Quién eres, Señor? ¡Yo soy Jesús!"},
          {44, "Acts", 9, 6, "Y el Señor le dijo: Levántate, y se te dirá en el día."}};
}

TEST_F(SampleUnitLibraryTest, ASpanishTranslationReadsBackAndItsAccentedWordsAreSearched) {
  CVerseList english(TwoBooks());
  CVerseList spanish(SpanishVerses());
  const auto files =
      Build({{"KJV", "King James Version", &english, 0}, {"RV", "Reina-Valera 1909", &spanish, 1}});
  const auto library = Open(files);
  sgutil::TMngPointer<ure::IPublication> publication;
  library->GetPublication(publication, 1);
  ASSERT_NE(publication, nullptr);
  EXPECT_EQ(publication->GetLanguage(), 1);

  // Documents of the Spanish publication: Genesis 1, Psalms 44, Acts 9.
  const auto search = [&](const std::u16string& query) {
    return SearchDocuments(*library->GetLibrarian(),
                           fenk::ConvertWStringToFENK(m_system.Session(), query, 1, 0));
  };
  EXPECT_EQ(search(u"señor"), (Rows{{1, 2, 2}}));
  EXPECT_EQ(search(u"vergüenza"), (Rows{{1, 1, 1}}));
  EXPECT_EQ(search(u"quién"), (Rows{{1, 2, 1}}));
  // Typed in capitals, as the user may.
  EXPECT_EQ(search(u"SEÑOR"), (Rows{{1, 2, 2}}));
  // ñ is a letter of its own, not n: "senor" is no word of the index.
  EXPECT_THROW(search(u"senor"), ure::CSearchPhraseInvalidException);

  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  CVerseList englishAgain(TwoBooks());
  CVerseList spanishAgain(SpanishVerses());
  const SCheckResult result = CheckLibrary(m_system.Session(), configuration,
                                           {{"KJV", &englishAgain}, {"RV", &spanishAgain}}, out);
  std::fclose(out);
  EXPECT_EQ(result.verses, 10u);
  EXPECT_EQ(result.differingVerses, 0u);
  EXPECT_EQ(result.differingSearches, 0u);
}

// Typed queries of each kind give the verses that the brute-force
// evaluation of their meaning finds; a meaning the query does not have is
// told apart.
TEST_F(SampleUnitLibraryTest, TypedQueriesFindTheVersesTheirMeaningHolds) {
  Open(Build(TwoBooks()));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  using namespace query;
  const std::vector<SCheckedQuery> queries = {
      {u"light & darkness", And({Word(u"light"), Word(u"darkness")})},
      {u"god ^ light", Xor(Word(u"god"), Word(u"light"))},
      {u"earth & !heaven", Not(Word(u"earth"), Word(u"heaven"))},
      {u"\"in the beginning\"", Phrase({u"in", u"the", u"beginning"})},
      {u"dark*", Wildcard(u"dark*")},
      {u"Genesis 1:2-3", Verses(1, 1, 2, 3)},
  };
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  CVerseList source(TwoBooks());
  SQueryCheckResult result =
      CheckQueries(m_system.Session(), configuration, "KJV", source, queries, out);
  EXPECT_EQ(result.queries, 6u);
  EXPECT_EQ(result.differing, 0u);

  CVerseList again(TwoBooks());
  result = CheckQueries(m_system.Session(), configuration, "KJV", again,
                        {{u"light & darkness", Or({Word(u"light"), Word(u"darkness")})}}, out);
  EXPECT_EQ(result.differing, 1u);
  std::fclose(out);
}

TEST(ExportedModuleReader, ReadsVersesAndSkipsHeadingsIntroductionsOtherBooksAndEmptyVerses) {
  std::istringstream in(
      "$$$[ Module Heading ]\n\n$$$Genesis 0:0\n \n$$$Genesis 1:0\n\n"
      "$$$Genesis 1:1\nIn the  beginning\n  God.  \n"
      "$$$Genesis 1:2\n\xC2\xB6 And the \\nd LORD said \\ and \\x.\n"
      "$$$Genesis 1:3\n   \n"
      "$$$Tobit 1:1\nThe book of the words of Tobit.\n"
      "$$$[ Testament 2 Heading ]\n"
      "$$$Psalms 3:0\nA Psalm of David.\n$$$Psalms 3:1\nLORD, how are they increased\n"
      "$$$Revelation of John 22:21\nAmen.\n");
  CExportedModuleReader reader(in);
  std::vector<std::string> read;
  SVerse verse;
  while (reader.Next(verse)) {
    read.push_back(std::to_string(verse.book) + " " + verse.bookName + " " +
                   std::to_string(verse.chapter) + ":" + std::to_string(verse.verse) + " " +
                   verse.text);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"1 Genesis 1:1 In the beginning God.",
                                            "1 Genesis 1:2 And the LORD said \\ and \\x.",
                                            "19 Psalms 3:1 LORD, how are they increased",
                                            "66 Revelation of John 22:21 Amen."}));
  EXPECT_EQ(reader.GetOmittedBooks(), std::vector<std::string>{"Tobit"});

  std::istringstream bad("$$$Genesis 1:1\ntext\n$$$Genesis one\n");
  CExportedModuleReader broken(bad);
  ASSERT_TRUE(broken.Next(verse));
  EXPECT_THAT([&] { broken.Next(verse); },
              testing::ThrowsMessage<std::runtime_error>(
                  testing::StrEq("line 3: \"Genesis one\" is not a verse key")));
}

TEST(InstallLibrary, PutsTheFilesInPlaceWithTheStampAndReplacesAnOlderLibrary) {
  testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path folder = temporary.Root() / "library";
  EXPECT_FALSE(IsLibraryCurrent(folder));
  std::filesystem::create_directories(folder / "Old");
  std::ofstream(folder / kStampFileName) << "0\n";
  EXPECT_FALSE(IsLibraryCurrent(folder));
  // What an interrupted build left.
  std::filesystem::create_directories(temporary.Root() / "library.new-17" / "Sample");

  InstallLibrary(folder, {{"Libraries.list", "list"}, {"Sample/Sample.lib", "lib"}});
  EXPECT_TRUE(IsLibraryCurrent(folder));
  EXPECT_FALSE(std::filesystem::exists(folder / "Old"));
  std::ifstream in(folder / "Sample" / "Sample.lib");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "lib");
  // Nothing is left beside the library.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary.Root()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace samplelibrary
