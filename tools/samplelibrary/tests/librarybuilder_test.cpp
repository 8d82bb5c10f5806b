// The sample library's builder over a few verses: the files open as a
// library whose index finds the verses' words and cites the verses, and
// whose publication gives the chapters' texts back.

#include "samplelibrary/librarybuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
#include "librarywriter/testentrycleaner.h"
#include "platform/utf.h"
#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarycheck.h"
#include "samplelibrary/querycheck.h"
#include "samplelibrary/topicreader.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/ibibleverseset.h"
#include "ure/ureexceptions.h"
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

  std::map<std::string, std::string> Build(const std::vector<STranslation>& translations,
                                           const std::vector<SReferenceWork>& works = {}) {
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
    return LibraryFiles(translations, context, works);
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

// A topical work of two topics and a commentary's introduction and chapter
// beside the King James verses.
constexpr char kTopics[] =
    "$$$AARON\n<entryFree n=\"AARON\"> <def> <lb/>\xE2\x86\x92 Brother of Moses <lb/>\xE2\x86\x92 "
    "The light of <ref osisRef=\"Exod.4.14\">Ex 4:14</ref></def> </entryFree>\n"
    "$$$ABADDON\n<entryFree n=\"ABADDON\"> <def> <lb/>\xE2\x86\x92 The angel of the pit</def> "
    "</entryFree>\n";
constexpr char kCommentary[] =
    "$$$Genesis 1:1\n<title type=\"x-ms\">Genesis</title> The beginning of all things. <title "
    "type=\"x-s2\">Chapter 1</title> <hi type=\"bold\">Verses 3-5</hi> God said, Let there be "
    "light.\n";

TEST_F(LibraryBuilderTest, ReferenceWorksOpenThroughTheirCollectionAndFindTheirKeywords) {
  CVerseList verses(TwoBooks());
  std::istringstream topicsText(kTopics);
  std::istringstream commentaryText(kCommentary);
  CTopicReader topics(topicsText);
  CCommentaryReader commentary(commentaryText);
  const auto files = Build({{"KJV", "King James Version", &verses}},
                           {{"NAVE", "Topics", &topics}, {"MHCC", "Commentary", &commentary}});
  ASSERT_EQ(files.count("Refworks.list"), 1u);
  const auto library = Open(files);

  // Their words are in the library's one index: Genesis 1 and John 1 of
  // the KJV, AARON of the topics, Genesis 1 of the commentary.
  EXPECT_EQ(Search(*library, "light"), (Rows{{0, 0, 2}, {0, 2, 1}, {1, 0, 1}, {2, 1, 1}}));
  // The commentary's section is cited at each verse it comments on.
  ure::IBibleVerseSet& cited = library->GetLibrarian()->GetBibleVerseSet();
  EXPECT_TRUE(cited.IsVerseIndexed(1, 1, 5));
  EXPECT_FALSE(cited.IsVerseIndexed(1, 1, 6));

  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  ASSERT_EQ(configuration.GetReferenceWorkCollectionCount(), 1u);
  const auto collection =
      configuration.GetReferenceWorkCollection(configuration.GetReferenceWorkCollectionID(0));
  ASSERT_EQ(collection->GetEntryCount(), 2u);
  // Typing a key's beginning selects it, and it leads to its document.
  const auto find = [&](uint32_t entry, const std::string& typed, const std::string& keyword,
                        uint32_t document) {
    SCOPED_TRACE(typed);
    sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
    collection->GetReferenceWorkPublication(work, entry);
    ASSERT_NE(work, nullptr);
    uint32_t found = 99;
    work->FindKeyword(fenkunit::LatinCodes(typed), found);
    fenk::CFENKString text;
    work->GetKeyword(found, text);
    EXPECT_EQ(text, fenkunit::LatinCodes(keyword));
    std::vector<uint32_t> entries;
    ASSERT_TRUE(work->GetKeywordEntries(found, entries));
    EXPECT_EQ(entries, std::vector<uint32_t>{document});
    work->GetDocumentTitle(document, text);
    EXPECT_EQ(text, fenkunit::LatinCodes(keyword.substr(0, keyword.find(':'))));
  };
  find(0, "ABA", "ABADDON", 1);
  find(0, "AARON", "AARON", 0);
  find(1, "Genesis 1:3", "Genesis 1:3-5", 1);
  find(1, "Gen", "Genesis", 0);
  // Through the user's cleaner: a hyphen typed is dropped.
  sgutil::TMngPointer<ure::IReferenceWorkPublication> topicsWork;
  collection->GetReferenceWorkPublication(topicsWork, 0);
  librarywriter::CTestEntryCleaner cleaner(
      {librarywriter::CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("-"))});
  uint32_t keyword = 99;
  EXPECT_TRUE(topicsWork->FindCleanedKeyword(fenkunit::LatinCodes("ABAD-DON"), cleaner, keyword));
  EXPECT_EQ(keyword, 1u);

  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::istringstream topicsAgain(kTopics);
  std::istringstream commentaryAgain(kCommentary);
  CTopicReader sameTopics(topicsAgain);
  CCommentaryReader sameCommentary(commentaryAgain);
  SReferenceCheckResult result = CheckReferenceWorks(
      m_system.Session(), configuration, {{"NAVE", &sameTopics}, {"MHCC", &sameCommentary}}, out);
  EXPECT_EQ(result.documents, 4u);
  EXPECT_EQ(result.paragraphs, 10u);
  EXPECT_EQ(result.sections, 1u);
  EXPECT_EQ(result.differingDocuments, 0u);
  // Each document's keys whole, and the first document's first key typed
  // less its last character.
  EXPECT_EQ(result.keywordFinds, 7u);
  EXPECT_EQ(result.differingKeywordFinds, 0u);
  // "light" in each work, "beginning" and "light AND beginning" in the
  // commentary.
  EXPECT_EQ(result.searches, 4u);
  EXPECT_EQ(result.differingSearches, 0u);

  // A paragraph the library does not hold, and a work it does not list.
  CReferenceList changed({{"AARON", {"AARON"}, {{"AARON"}, {"Brother of Aaron"}}}});
  result = CheckReferenceWorks(m_system.Session(), configuration, {{"NAVE", &changed}}, out);
  EXPECT_EQ(result.differingDocuments, 2u);
  CReferenceList none({});
  EXPECT_THROW(CheckReferenceWorks(m_system.Session(), configuration, {{"ISBE", &none}}, out),
               std::runtime_error);
  std::fclose(out);
}

// A work may hold two topics of one name: the name is one keyword that
// leads to both, since a find selects a single keyword. The library's cards
// name each publication's kind, which its typed getters require.
TEST_F(LibraryBuilderTest, ATopicOfTwoEntriesIsOneKeywordAndEachCardHasItsKind) {
  CVerseList verses(TwoBooks());
  CReferenceList topics({{"SIN", {"SIN"}, {{"SIN"}, {"Desert of"}}},
                         {"SIN", {"SIN"}, {{"SIN"}, {"Confession of"}}},
                         {"SINAI", {"SINAI"}, {{"SINAI"}, {"Mount"}}}});
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics}}));
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  library->GetReferenceWorkPublication(work, 1);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->GetKeywordCount(), 2u);
  uint32_t keyword = 99;
  ASSERT_TRUE(work->FindKeyword(fenkunit::LatinCodes("SIN"), keyword));
  std::vector<uint32_t> entries;
  ASSERT_TRUE(work->GetKeywordEntries(keyword, entries));
  EXPECT_EQ(entries, (std::vector<uint32_t>{0, 1}));

  using Collection = ure::IPublicationCollection;
  EXPECT_TRUE(library->IsEntryOfKind(0, Collection::kBible));
  EXPECT_FALSE(library->IsEntryOfKind(0, Collection::kReferenceWork));
  EXPECT_TRUE(library->IsEntryOfKind(1, Collection::kReferenceWork));
  EXPECT_FALSE(library->IsEntryOfKind(1, Collection::kBible));
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  library->GetBiblePublication(bible, 0);
  EXPECT_NE(bible, nullptr);
  EXPECT_THROW(library->GetBiblePublication(bible, 1), ure::CPublicationNotFoundException);
}

// A document ID names one document of the library, so that a reference
// moved from one collection to another by its ID lands on the same
// document or on none, never on a document of another publication.
TEST_F(LibraryBuilderTest, EachDocumentOfTheLibraryHasItsOwnID) {
  CVerseList verses(TwoBooks());
  CReferenceList topics({{"AARON", {"AARON"}, {{"AARON"}, {"Brother of Moses"}}},
                         {"ABEL", {"ABEL"}, {{"ABEL"}, {"Son of Adam"}}}});
  Open(Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics}}));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  const auto bibles = configuration.GetCollection(configuration.GetBibleCollectionID(0));
  const auto works =
      configuration.GetReferenceWorkCollection(configuration.GetReferenceWorkCollectionID(0));
  ure::CDocumentReference reference;
  // The KJV's three chapters and the two topics.
  for (int32_t d = 0; d < 3; ++d) {
    EXPECT_FALSE(bibles->TranslateDocumentReference(0, d, *works, reference)) << d;
  }
  for (int32_t d = 0; d < 2; ++d) {
    EXPECT_FALSE(works->TranslateDocumentReference(0, d, *bibles, reference)) << d;
    ASSERT_TRUE(works->TranslateDocumentReference(0, d, *works, reference)) << d;
    EXPECT_EQ(reference.GetDocument(), d);
  }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  works->GetReferenceWorkPublication(work, 0);
  ASSERT_NE(work, nullptr);
  uint32_t id = 0;
  ASSERT_TRUE(work->GetDocumentID(1, id));
  EXPECT_EQ(id, 4u);
  ASSERT_TRUE(works->FindDocument(0xFFFF, id, reference));
  EXPECT_EQ(reference.GetDocument(), 1);
  EXPECT_FALSE(bibles->FindDocument(0xFFFF, id, reference));
}

// A work of topics is put in the order of its titles, so that its table of
// contents can be bisected as a title is typed; read back in that order.
TEST_F(LibraryBuilderTest, TopicsInTitleOrderAreFoundByTheirTitles) {
  CVerseList verses(TwoBooks());
  const std::vector<std::string> titles = {"MOSES", "AARON", "ZION", "BABEL", "SINAI"};
  std::vector<SReferenceDocument> documents;
  for (const std::string& title : titles)
    documents.push_back({title, {title}, {{title}, {"Of " + title}}});
  CReferenceList topics(documents);
  SReferenceWork work{"NAVE", "Topics", &topics, 0, true};
  Open(Build({{"KJV", "King James Version", &verses}}, {work}));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  const auto collection =
      configuration.GetReferenceWorkCollection(configuration.GetReferenceWorkCollectionID(0));
  sgutil::TMngPointer<ure::IReferenceWorkPublication> publication;
  collection->GetReferenceWorkPublication(publication, 0);
  ASSERT_NE(publication, nullptr);
  const std::vector<std::string> ordered = {"AARON", "BABEL", "MOSES", "SINAI", "ZION"};
  for (uint32_t d = 0; d < ordered.size(); ++d) {
    SCOPED_TRACE(ordered[d]);
    fenk::CFENKString title;
    publication->GetDocumentTitle(d, title);
    EXPECT_EQ(title, fenkunit::LatinCodes(ordered[d]));
    std::vector<uint32_t> entries;
    EXPECT_TRUE(
        publication->GetTOC()->FindTitles(fenkunit::LatinCodes(ordered[d]), {1, 2, 0}, entries));
    EXPECT_EQ(entries, std::vector<uint32_t>{d});
  }

  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  CReferenceList same(documents);
  const SReferenceCheckResult result =
      CheckReferenceWorks(m_system.Session(), configuration, {{"NAVE", &same, true}}, out);
  EXPECT_EQ(result.differingDocuments, 0u);
  EXPECT_EQ(result.titleFinds, 5u);
  EXPECT_EQ(result.differingTitleFinds, 0u);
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

TEST(InstallLibrary, WhatAKilledInstallLeftBesideACurrentLibraryIsRemoved) {
  testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path folder = temporary.Root() / "library";
  InstallLibrary(folder, {{"Libraries.list", "list"}});
  // Killed after the new library took its place, while the older one
  // moved aside was being removed; a folder of another name stays.
  std::filesystem::create_directories(temporary.Root() / "library.old-5" / "Sample");
  std::filesystem::create_directories(temporary.Root() / "library.new-9");
  std::filesystem::create_directories(temporary.Root() / "library-mine");

  RemoveInterruptedBuilds(folder);
  EXPECT_TRUE(IsLibraryCurrent(folder));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temporary.Root())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"library", "library-mine"}));
}

}  // namespace
}  // namespace samplelibrary
