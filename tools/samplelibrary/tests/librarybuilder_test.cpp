// The sample library's builder over a few verses: the files open as a
// library whose index finds the verses' words and cites the verses, and
// whose publication gives the books' texts back.

#include "samplelibrary/librarybuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bibleindexwriter/bibleindexwriter.h"
#include "bibleindexwriter/smallbible.h"
#include "fenkapputil/bibleindexsearch.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/collationsystem.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"
#include "libraryfixture.h"
#include "librarywriter/testentrycleaner.h"
#include "platform/system/utf.h"
#include "samplelibrary/bibleindexwords.h"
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
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/ibibleverseset.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/viewdatafilter.h"
#include "ureformats/publication/documentreference.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/searchphraseinvalidexception.h"
#include "wholefile/wholefile.h"

namespace samplelibrary {
namespace {

using Rows = DocumentRows;

std::u16string Codes(const std::u16string& text) {
  return fenkunit::LatinCodes(platform::ToUtf8(text));
}

using librarytest::CBibleSystem;
using librarytest::CSampleUnitSystem;
using librarytest::TLibraryTest;

// Two books: Genesis 1:1-3 and 2:1, John 1:1 and 1:5.
std::vector<SVerse> TwoBooks() {
  return {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
          {1, "Genesis", 1, 2, "And the earth was without form. And darkness was upon the deep."},
          {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
          {1, "Genesis", 2, 1, "Thus the heavens and the earth were finished."},
          {43, "John", 1, 1, "In the beginning was the Word."},
          {43, "John", 1, 5, "And the light shineth in darkness."}};
}

using LibraryBuilderTest = TLibraryTest<CBibleSystem>;
using SampleUnitLibraryTest = TLibraryTest<CSampleUnitSystem>;

TEST_F(LibraryBuilderTest, TheLibraryFindsTheVersesWordsAndCitesEachVerse) {
  const auto files = Build(TwoBooks());
  EXPECT_EQ(m_progress, (std::vector<std::string>{"KJV Genesis 4", "KJV John 2"}));
  const auto library = Open(files);

  // Documents are books: Genesis, John.
  EXPECT_EQ(Search(*library, "light"), (Rows{{0, 0, 2}, {0, 1, 1}}));
  EXPECT_EQ(Search(*library, "earth"), (Rows{{0, 0, 3}}));
  EXPECT_EQ(Search(*library, "beginning"), (Rows{{0, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(Search(*library, "darkness"), (Rows{{0, 0, 1}, {0, 1, 1}}));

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

TEST_F(LibraryBuilderTest, EachBookIsADocumentOfItsVersesAsParagraphs) {
  const auto library = Open(Build(TwoBooks()));
  sgutil::TMngPointer<ure::IPublication> publication;
  library->GetPublication(publication, 0);
  ASSERT_NE(publication, nullptr);
  const auto document = publication->GetDocument(1);
  std::string bytes(document->GetTextLength(), '\0');
  document->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  // Each verse opens with its printed number: the chapter's first verse
  // (whatever its number) with the chapter's number in bold, the others
  // with their own raised, then a blank.
  const std::u16string paragraphEnd(1, char16_t{0xFB68});
  const std::u16string bold(1, char16_t{0xFC41});
  const std::u16string raised(1, char16_t{0xFB56});
  EXPECT_EQ(bytes, fenkdocument::CodeBytes(
                       bold + Codes(u"1 In the beginning was the Word.") + paragraphEnd + raised +
                       Codes(u"5 And the light shineth in darkness.") + paragraphEnd));

  // The book's index holds each verse as a paragraph, its number and end
  // included, so that the document's paragraphs are the verses the
  // library's occurrences number.
  const auto index = publication->GetDocumentIndex(0);
  ASSERT_TRUE(index->HasParagraphs());
  ASSERT_EQ(index->GetParagraphCount(), 4u);
  const std::vector<SVerse> verses = TwoBooks();
  // A number of one digit: its style code, the digit and a blank.
  constexpr uint32_t kOpening = 6;
  const auto bytesOf = [](const std::string& text) {
    return static_cast<uint32_t>(kOpening + 2 * Codes(platform::FromUtf8(text)).size() + 2);
  };
  const uint32_t secondStart = bytesOf(verses[0].text);
  const uint32_t secondEnd = secondStart + bytesOf(verses[1].text);
  const uint32_t thirdEnd = secondEnd + bytesOf(verses[2].text);
  ure::IDocumentIndex::CTextRange paragraph;
  index->GetParagraph(paragraph, 1);
  EXPECT_EQ(paragraph.GetWord(1), static_cast<int32_t>(secondStart));
  EXPECT_EQ(paragraph.GetWord(2), static_cast<int32_t>(secondEnd - secondStart));
  // The verse at the paragraph's end is that paragraph's verse; its
  // number (the style code and the digit) is its second range.
  bool exact = false;
  ure::IDocumentIndex::CVerseInfo verse;
  ASSERT_TRUE(index->FindVerse(static_cast<int32_t>(secondEnd) - 2, false, exact, verse));
  EXPECT_TRUE(exact);
  EXPECT_EQ(verse.GetNumber(), 2);
  EXPECT_EQ(verse.GetTextStart(), static_cast<int32_t>(secondStart));
  EXPECT_EQ(verse.GetSecondStart(), static_cast<int32_t>(secondStart));
  EXPECT_EQ(verse.GetSecondLength(), 4);
  // A chapter's number is its third range, the first verse's number, and
  // no lead text (that is a Psalm's title, verse 0).
  for (const auto& [number, start] : {std::pair{1, 0u}, std::pair{2, thirdEnd}}) {
    SCOPED_TRACE(number);
    ure::IDocumentIndex::CChapterInfo chapter;
    ASSERT_TRUE(index->FindChapterByNumber(number, chapter));
    EXPECT_EQ(chapter.GetTextStart(), static_cast<int32_t>(start));
    EXPECT_EQ(chapter.GetWord(8), static_cast<int32_t>(start));
    EXPECT_EQ(chapter.GetWord(9), 4);
    EXPECT_EQ(chapter.GetLeadTextLength(), 0);
    std::vector<ure::IDocumentIndex::CVerseInfo> first;
    ASSERT_TRUE(index->FindVersesByNumber(number, 1, first));
    EXPECT_EQ(first.front().GetSecondStart(), static_cast<int32_t>(start));
    EXPECT_EQ(first.front().GetSecondLength(), 4);
  }
  const auto genesis = publication->GetDocument(0);
  const uint32_t inSecond = secondStart + 10;
  EXPECT_EQ(genesis->GetParagraphStart(inSecond), secondStart);
  EXPECT_EQ(genesis->GetParagraphEnd(inSecond), secondEnd);
}

TEST_F(LibraryBuilderTest, TheCheckReadsEveryVerseBackThroughTheConfigurationAndSearches) {
  Open(Build(TwoBooks()));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  // The translation is also the configuration's one Bible.
  ASSERT_EQ(configuration.GetBibleCollectionCount(), 1u);
  const auto bibles = configuration.GetCollection(configuration.GetBibleCollectionID(0));
  EXPECT_EQ(bibles->GetEntryCount(), 1u);
  // A book of the Bible collection is found in the library by its ID.
  const uint32_t libraryID = configuration.GetLibraryID(0);
  ure::CDocumentReference translated;
  ASSERT_TRUE(bibles->TranslateDocumentReference(0, 1, *configuration.GetCollection(libraryID),
                                                 translated));
  EXPECT_EQ(std::make_tuple(translated.GetCollection(), translated.GetPublication(),
                            translated.GetDocument()),
            std::make_tuple(libraryID, 0, 1));
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);

  CVerseList same(TwoBooks());
  SCheckResult result = CheckLibrary(m_system.Session(), configuration, {{"KJV", &same}}, out);
  EXPECT_EQ(result.verses, 6u);
  EXPECT_EQ(result.differingVerses, 0u);
  EXPECT_EQ(result.chapters, 3u);
  EXPECT_EQ(result.differingStructures, 0u);
  EXPECT_EQ(result.placedVerses, 6u);
  EXPECT_EQ(result.citations, 4u);
  EXPECT_EQ(result.differingCitations, 0u);
  // "light", "beginning" and "light AND beginning".
  EXPECT_EQ(result.searches, 3u);
  EXPECT_EQ(result.differingSearches, 0u);
  // Every word's hit ranges in both books (the printed numbers aside)
  // lie where the text puts the words.
  EXPECT_EQ(result.ranges.documents, 2u);
  EXPECT_GE(result.ranges.words, 20u);
  EXPECT_EQ(result.ranges.differingDocuments, 0u);
  EXPECT_EQ(result.ranges.unknownWords, 0u);

  // A verse the library does not hold, and a word more than it indexed;
  // a verse numbered otherwise, which John's index places without text
  // (John 1:4, left out of the library's text) while it holds text for the
  // John 1:5 this text leaves out, and whose printed number is not the
  // library's; a verse of a range across Genesis 1 and 2, whose text the
  // Bible facet hands out as the library holds it.
  std::vector<SVerse> other = TwoBooks();
  other[4].text = "In the beginning was the light.";
  other[5].verse = 4;
  other[3].text = "Thus the heavens were finished.";
  CVerseList changed(other);
  result = CheckLibrary(m_system.Session(), configuration, {{"KJV", &changed}}, out);
  EXPECT_EQ(result.differingVerses, 3u);
  EXPECT_EQ(result.placedVerses, 5u);
  EXPECT_EQ(result.differingCitations, 1u);
  EXPECT_EQ(result.differingStructures, 3u);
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
    "$$$Genesis 1:3\n<title type=\"x-ms\">Genesis</title> The beginning of all things. <title "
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

  // Their words are in the library's one index: Genesis and John of the
  // KJV, AARON of the topics, Genesis 1 of the commentary.
  EXPECT_EQ(Search(*library, "light"), (Rows{{0, 0, 2}, {0, 1, 1}, {1, 0, 1}, {2, 1, 1}}));
  // Each document of a work has its index of paragraphs, so a hit is
  // located in its text: in "Genesis 1" after the title and the heading
  // (10 and 11 codes with their ends), "let" 10 codes into its paragraph.
  ure::CBooleanStrategy strategy;
  ure::ILibrarian& librarian = *library->GetLibrarian();
  EXPECT_EQ(SearchTextRanges(librarian, strategy,
                             ParseQuery(librarian, strategy, fenkunit::LatinCodes("let")), 2, 1),
            (TextRanges{{2 * (10 + 11 + 10), 6}}));
  // The commentary's section is cited at each verse it comments on, and
  // the topic at the verse its text cites (Exodus, which the KJV here
  // lacks); not every verse of the chapter that the commentary's document
  // is titled with.
  // The build told of every stage after the Bibles: the works' documents
  // and the index's steps.
  EXPECT_THAT(m_stages,
              testing::IsSupersetOf({"NAVE: 2 documents read", "MHCC: 2 documents read"}));
  EXPECT_THAT(m_stages, testing::Contains(testing::StartsWith("index: ordering ")));
  EXPECT_THAT(m_stages, testing::Contains(testing::EndsWith(" cited verses")));
  ure::IBibleVerseSet& cited = library->GetLibrarian()->GetBibleVerseSet();
  EXPECT_TRUE(cited.IsVerseIndexed(1, 1, 5));
  EXPECT_FALSE(cited.IsVerseIndexed(1, 1, 6));
  EXPECT_TRUE(cited.IsVerseIndexed(2, 4, 14));
  EXPECT_FALSE(cited.IsVerseIndexed(2, 4, 13));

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
  // Every word's hit ranges are compared in each document of each work, and
  // match the words' places: the commentary's last word ends before its
  // period.
  EXPECT_EQ(result.ranges.documents, 4u);
  EXPECT_EQ(result.ranges.differingDocuments, 0u);
  EXPECT_EQ(result.ranges.unknownWords, 0u);

  // A paragraph the library does not hold, and a work it does not list.
  CReferenceList changed({{"AARON", {"AARON"}, {{"AARON"}, {"Brother of Aaron"}}}});
  result = CheckReferenceWorks(m_system.Session(), configuration, {{"NAVE", &changed}}, out);
  EXPECT_EQ(result.differingDocuments, 2u);
  CReferenceList none({});
  EXPECT_THROW(CheckReferenceWorks(m_system.Session(), configuration, {{"ISBE", &none}}, out),
               std::runtime_error);
  std::fclose(out);
}

// A verse typed in the search finds the Bible's verse and each paragraph
// of a reference work whose text cites it, alone or within a range, at
// the citation: joined with a word of that paragraph, it holds there.
TEST_F(SampleUnitLibraryTest, ATypedVerseFindsTheVerseAndTheParagraphsThatCiteIt) {
  CVerseList verses({{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
                     {2, "Exodus", 4, 13, "And he said, O my Lord, send, I pray thee."},
                     {2, "Exodus", 4, 14, "And the anger of the LORD was kindled against Moses."},
                     {2, "Exodus", 4, 15, "And thou shalt speak unto him."}});
  std::istringstream topicsText(
      "$$$AARON\n<entryFree n=\"AARON\"> <def> <lb/>Brother of Moses <lb/>Spokesman, Ex 4:14; "
      "Ge 1:1</def> </entryFree>\n"
      "$$$MOSES\n<entryFree n=\"MOSES\"> <def> <lb/>Called, Ex 4:13-15 <lb/>Meek</def> "
      "</entryFree>\n");
  CTopicReader topics(topicsText);
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics}}));
  ure::ILibrarian& librarian = *library->GetLibrarian();

  EXPECT_EQ(Search(*library, "Exodus 4:14"), (Rows{{0, 1, 1}, {1, 0, 1}, {1, 1, 1}}));
  EXPECT_EQ(Search(*library, "Exodus 4:13"), (Rows{{0, 1, 1}, {1, 1, 1}}));
  EXPECT_EQ(Search(*library, "Genesis 1:1"), (Rows{{0, 0, 1}, {1, 0, 1}}));
  EXPECT_EQ(SearchParagraphs(librarian, fenkunit::LatinCodes("Exodus 4:14"), 1).paragraphs,
            (std::set<std::pair<int32_t, int32_t>>{{0, 2}, {1, 1}}));
  // Joined with a word in the citation's paragraph, at paragraph scope.
  EXPECT_EQ(SearchDocuments(librarian, fenkunit::LatinCodes("Exodus 4:14 & Spokesman"), 3),
            (Rows{{1, 0, 2}}));
}

// A section's first paragraph may cite in its text verses it comments on:
// each verse's list holds the paragraph's places in their order, the
// section's first word once.
TEST_F(SampleUnitLibraryTest, ASectionCitingItsOwnVersesListsEachPlaceOnceInOrder) {
  CVerseList verses(
      {{1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."}});
  CReferenceList commentary(
      {{"Genesis 1",
        {"Genesis 1"},
        {{"Genesis 1"}, {"Ge 1:3, see Ge 1:4 and Ge 1:3", 1, 1, 3, 5}, {"Light", 1, 1, 3, 5}}}});
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}}, {{"MHCC", "Commentary", &commentary}}));
  ure::ILibrarian& librarian = *library->GetLibrarian();
  // 1:3 at "Ge" twice over (the section's and the text's first word) and
  // at the last "Ge"; 1:4 at the section's first word and the second "Ge".
  EXPECT_EQ(Search(*library, "Genesis 1:3"), (Rows{{0, 0, 1}, {1, 0, 2}}));
  EXPECT_EQ(Search(*library, "Genesis 1:4"), (Rows{{1, 0, 2}}));
  EXPECT_EQ(Search(*library, "Genesis 1:5"), (Rows{{1, 0, 1}}));
  EXPECT_EQ(SearchParagraphs(librarian, fenkunit::LatinCodes("Genesis 1:4"), 1).paragraphs,
            (std::set<std::pair<int32_t, int32_t>>{{0, 1}}));
}

// A section on several verses is cited at each of them; a chapter or a
// range that holds them finds its place once, and a word at the cited
// place marks it with the citation as one range.
TEST_F(SampleUnitLibraryTest, ASectionOnSeveralVersesIsOnePlaceOfTheirChapter) {
  CVerseList verses({{1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
                     {1, "Genesis", 1, 4, "And God saw the light, that it was good."},
                     {1, "Genesis", 1, 5, "And God called the light Day."}});
  CReferenceList commentary(
      {{"Genesis 1", {"Genesis 1"}, {{"Genesis 1"}, {"Light made and parted", 1, 1, 3, 5}}}});
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}}, {{"MHCC", "Commentary", &commentary}}));
  ure::ILibrarian& librarian = *library->GetLibrarian();
  // The Bible's verses each count; the commentary's section once.
  for (const auto& [typed, verseHits] : std::vector<std::pair<const char*, int32_t>>{
           {"Genesis 1", 3}, {"Genesis 1:3-5", 3}, {"Genesis 1:4-5", 2}}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(Search(*library, typed), (Rows{{0, 0, verseHits}, {1, 0, 1}}));
  }
  // The section's first word, "Light", 10 codes after the heading.
  const TextRanges light{{2 * 10, 10}};
  for (const char* typed : {"Genesis 1", "Genesis 1:4 | light", "light | Genesis 1:3-5"}) {
    SCOPED_TRACE(typed);
    ure::CBooleanStrategy strategy;
    EXPECT_EQ(SearchTextRanges(librarian, strategy,
                               ParseQuery(librarian, strategy, fenkunit::LatinCodes(typed)), 1, 0),
              light);
  }
}

// Each Bible citation written in a work's text is a group of its document
// index over the text of the citation: "Ge 1:3; Joh 1:5" two groups, "Ex
// 3:19,29" one (its second verse is not Exodus's), a chapter one citation
// of all its verses; a group gives its citations where they are written.
TEST_F(SampleUnitLibraryTest, ATopicsBibleCitationsAreGroupsOfItsDocumentIndex) {
  CVerseList verses(TwoBooks());
  CReferenceList topics(
      {{"LIGHT",
        {"LIGHT"},
        {{"LIGHT"}, {"Ge 1:3; Joh 1:5"}, {"Sent, Ex 3:19,29 and Ps 23; none 4:5"}}},
       {"DARK", {"DARK"}, {{"DARK"}, {"Of the deep"}}}});
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics}}));
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  library->GetReferenceWorkPublication(work, 1);
  ASSERT_NE(work, nullptr);
  const sgutil::TMngPointer<fenk::IDocument> light = work->GetDocument(0);
  std::u16string text(light->GetTextLength() / 2, u'\0');
  light->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  const auto at = [&](const std::u16string& part) {
    const size_t found = text.find(Codes(part));
    EXPECT_NE(found, std::u16string::npos) << platform::ToUtf8(part);
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(2 * found),
                                       static_cast<int32_t>(2 * Codes(part).size()));
  };
  using Citation = std::tuple<int, int, int, int, int, int32_t, int32_t>;
  const std::vector<std::pair<std::u16string, std::vector<Citation>>> expected = {
      {u"Ge 1:3", {{1, 1, 3, 1, 3, 0, 0}}},
      {u"Joh 1:5", {{43, 1, 5, 1, 5, 0, 0}}},
      {u"Ex 3:19,29", {{2, 3, 19, 3, 19, 0, 0}}},
      {u"Ps 23", {{19, 23, 0, 23, 6, 0, 0}}}};
  const sgutil::TMngPointer<ure::IDocumentIndex> index = work->GetDocumentIndex(0);
  ASSERT_TRUE(index->HasBibleCitations());
  ASSERT_EQ(index->GetBibleCitationGroupCount(), expected.size());
  for (uint32_t g = 0; g < expected.size(); ++g) {
    SCOPED_TRACE(platform::ToUtf8(expected[g].first));
    const auto [start, length] = at(expected[g].first);
    uint8_t flag = 9;
    int32_t groupStart = -1;
    int32_t groupLength = -1;
    index->GetBibleCitationGroup(g, flag, groupStart, groupLength);
    EXPECT_EQ(std::pair(groupStart, groupLength), std::pair(start, length));
    std::vector<ure::CDocumentIndexBibleCitation> citations;
    index->GetBibleCitationsOfGroup(g, citations);
    std::vector<Citation> read;
    for (const auto& c : citations) {
      read.emplace_back(c.GetBook(), c.GetStartChapter(), c.GetStartVerse(), c.GetEndChapter(),
                        c.GetEndVerse(), c.GetSecondValue() - start, c.GetFirstValue() - length);
    }
    EXPECT_EQ(read, expected[g].second);
    // A click on the citation's first or last code finds it.
    for (const int32_t position : {start, start + length - 2}) {
      int32_t found = -1;
      int32_t foundLength = -1;
      EXPECT_TRUE(index->FindBibleCitationRange(position, flag, found, foundLength)) << position;
      EXPECT_EQ(std::pair(found, foundLength), std::pair(start, length)) << position;
    }
  }
  // The title cites nothing, and a document without citations has no area.
  int32_t found = -1;
  int32_t foundLength = -1;
  uint8_t flag = 0;
  EXPECT_FALSE(index->FindBibleCitationRange(0, flag, found, foundLength));
  EXPECT_FALSE(work->GetDocumentIndex(1)->HasBibleCitations());
}

// A work may hold two topics of one name: the name is one keyword that
// leads to both, since a find selects a single keyword. The library's cards
// name each publication's kind, which its typed getters require.
// The Bibles and the reference works each stand in a category of the
// library, their cards naming it: the program lists a library by its
// categories and searches only what they hold.
TEST_F(LibraryBuilderTest, TheBiblesAndTheReferenceWorksAreListedAndSearchedUnderTheirCategories) {
  CVerseList verses(TwoBooks());
  std::istringstream topicsText(kTopics);
  std::istringstream commentaryText(kCommentary);
  CTopicReader topics(topicsText);
  CCommentaryReader commentary(commentaryText);
  const auto library =
      Open(Build({{"KJV", "King James Version", &verses}},
                 {{"NAVE", "Topics", &topics}, {"MHCC", "Commentary", &commentary}}));
  ASSERT_EQ(library->GetGroupCount(), 2u);
  ure::ICardCatalog* catalog = library->GetCardCatalog();
  ASSERT_NE(catalog, nullptr);
  const auto members = [&](uint32_t group) {
    std::vector<uint32_t> entries;
    for (const uint32_t card : catalog->GetGroupEntries(library->GetCategoryName(group))) {
      entries.push_back(catalog->GetCard(card)->GetEntry());
    }
    return entries;
  };
  EXPECT_EQ(members(0), (std::vector<uint32_t>{0}));
  EXPECT_EQ(members(1), (std::vector<uint32_t>{1, 2}));
  for (uint32_t entry = 0; entry < 3; ++entry) {
    uint32_t card = 0;
    ASSERT_TRUE(catalog->FindCard(entry, card));
    EXPECT_EQ(catalog->GetCard(card)->GetCategories(),
              (std::vector<fenk::CFENKString>{library->GetCategoryName(entry == 0 ? 0 : 1)}))
        << entry;
  }
  // A work's documents are the first level of its contents, the rows a
  // list of the library shows under it, each titled.
  for (uint32_t entry = 1; entry < 3; ++entry) {
    sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
    library->GetReferenceWorkPublication(work, entry);
    ASSERT_NE(work, nullptr);
    const ure::IPublicationTOC::CPosition top{0, 0, 0};
    ASSERT_EQ(work->GetTOC()->GetEntryCount(top), work->GetDocumentCount()) << entry;
    fenk::CFENKString title;
    work->GetTOC()->GetEntryText(0, top, title);
    EXPECT_FALSE(title.empty()) << entry;
  }
  // The program's view of a library by its categories holds all three,
  // and so does the filter its searches keep to.
  ureapputil::CLibraryCategoryView view(library.get(), false, false);
  const sgutil::TMngPointer<ure::IDataFilter> filter =
      ureapputil::MakeViewDataFilter(*library, view);
  ASSERT_NE(filter, nullptr);
  for (int32_t publication = 0; publication < 3; ++publication) {
    EXPECT_TRUE(filter->IsWholePublication(publication)) << publication;
  }
}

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
  // The KJV's two books and the two topics.
  for (int32_t d = 0; d < 2; ++d) {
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
  // Numbered from 1: the KJV's books are 1 and 2, the topics 3 and 4.
  uint32_t id = 0;
  ASSERT_TRUE(work->GetDocumentID(1, id));
  EXPECT_EQ(id, 4u);
  ASSERT_TRUE(works->FindDocument(0xFFFF, id, reference));
  EXPECT_EQ(reference.GetDocument(), 1);
  EXPECT_FALSE(bibles->FindDocument(0xFFFF, id, reference));
}

// A place in a Bible book, published to the other windows, maps through
// the library's synchronization rules onto the same paragraph of the same
// book, a document the librarian finds again; a whole book onto the book.
// The topics have no rules, and neither does an id the library never gave.
TEST_F(LibraryBuilderTest, EachBibleBookSynchronizesOntoItselfParagraphByParagraph) {
  CVerseList kjv(TwoBooks());
  CVerseList web({{1, "Genesis", 1, 1, "In the beginning God created the heavens and the earth."},
                  {1, "Genesis", 1, 2, "The earth was formless and empty."}});
  CReferenceList topics({{"LIGHT", {"LIGHT"}, {{"LIGHT"}, {"Created"}}}});
  const auto library =
      Open(Build({{"KJV", "King James Version", &kjv}, {"WEB", "World English Bible", &web}},
                 {{"NAVE", "Topics", &topics}}));
  ure::ILibrarian& librarian = *library->GetLibrarian();
  const sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> resolver =
      librarian.CreateSynchronizeReferenceResolver();
  ASSERT_NE(resolver, nullptr);
  const auto request = [](uint32_t id, int32_t paragraph) {
    ure::CPublicationCitationInfo citation;
    citation.GetNumberList().assign(1, id);
    citation.SetNumber(8, paragraph);
    return citation;
  };

  constexpr int32_t kWhole = ure::CPublicationCitationInfo::kNotSet;
  struct {
    uint32_t id;
    int32_t paragraph;  // from 1
    int32_t publication;
    int32_t document;
  } cases[] = {
      // KJV Genesis 1:3, John 1:5, the whole of Genesis; WEB Genesis 1:2.
      {1, 3, 0, 0},
      {2, 2, 0, 1},
      {1, kWhole, 0, 0},
      {3, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.paragraph));
    for (const bool reverse : {false, true}) {
      ure::CSynchronizedCitation target;
      const ure::CPublicationCitationInfo place = request(c.id, c.paragraph);
      ASSERT_TRUE(reverse ? resolver->ResolveReverse(place, target)
                          : resolver->Resolve(place, target));
      ASSERT_TRUE(target.IsFound());
      EXPECT_EQ(target.IsNumberMapped(), c.paragraph != kWhole);
      EXPECT_EQ(target.GetCitation().GetNumberList(), std::vector<uint32_t>{c.id});
      EXPECT_EQ(target.GetCitation().GetNumber(8), c.paragraph);
      EXPECT_EQ(target.GetCitation().GetNumber(9), kWhole);
    }
    ure::CDocumentReference reference;
    ASSERT_TRUE(librarian.GetDocumentReference(c.id, reference));
    EXPECT_EQ(reference.GetPublication(), c.publication);
    EXPECT_EQ(reference.GetDocument(), c.document);
  }
  // The topic is document 4; 5 names no document.
  for (const uint32_t id : {4u, 5u}) {
    ure::CSynchronizedCitation target;
    EXPECT_FALSE(resolver->Resolve(request(id, 1), target)) << id;
    EXPECT_FALSE(resolver->ResolveReverse(request(id, 1), target)) << id;
  }
}

// A reference work answers the title its collection lists it under, in
// whichever collection it was found.
TEST_F(LibraryBuilderTest, AWorkGivesTheTitleItsCollectionListsItUnder) {
  CVerseList verses(TwoBooks());
  CReferenceList topics({{"AARON", {"AARON"}, {{"AARON"}, {"Brother of Moses"}}}});
  Open(Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics}}));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  const uint32_t worksId = configuration.GetReferenceWorkCollectionID(0);
  const auto works = configuration.GetReferenceWorkCollection(worksId);
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  works->GetReferenceWorkPublication(work, 0);
  ASSERT_NE(work, nullptr);
  fenk::CFENKString listed;
  works->GetReferenceWorkTitle(listed, 0);
  fenk::CFENKString title;
  work->GetReferenceWorkTitle(title, worksId);
  EXPECT_EQ(title, listed);
  EXPECT_EQ(title,
            fenk::ConvertWStringToFENK(m_system.Session(), u"Topics", work->GetLanguage(), 0));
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
  return {{1, "Genesis", 1, 1, "En el principio crió Dios los cielos y la tierra."},
          {1, "Genesis", 1, 5, "Y llamó Dios á la luz Día, y á las tinieblas llamó Noche."},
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

  // Documents of the Spanish publication: Genesis, Psalms, Acts.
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
  // The hit of "crió" covers its five codes, the accent's before the "o"
  // among them, past the verse's number (its style code, digit and blank)
  // and "En el principio ".
  const fenk::CFENKString crio = fenk::ConvertWStringToFENK(m_system.Session(), u"crió", 1, 0);
  EXPECT_EQ(crio.size(), 5u);
  ure::CBooleanStrategy strategy;
  ure::ILibrarian& librarian = *library->GetLibrarian();
  EXPECT_EQ(SearchTextRanges(librarian, strategy, ParseQuery(librarian, strategy, crio), 1, 0),
            (TextRanges{{2 * (3 + 16), 2 * 5}}));

  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  // Each Bible of the configuration carries its translation's language.
  const auto bibles = configuration.GetCollection(configuration.GetBibleCollectionID(0));
  ASSERT_EQ(bibles->GetEntryCount(), 2u);
  EXPECT_EQ(bibles->GetEntryLanguage(0), 0);
  EXPECT_EQ(bibles->GetEntryLanguage(1), 1);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  CVerseList englishAgain(TwoBooks());
  CVerseList spanishAgain(SpanishVerses());
  const SCheckResult result = CheckLibrary(m_system.Session(), configuration,
                                           {{"KJV", &englishAgain}, {"RV", &spanishAgain}}, out);
  std::fclose(out);
  EXPECT_EQ(result.verses, 11u);
  EXPECT_EQ(result.differingVerses, 0u);
  EXPECT_EQ(result.chapters, 6u);
  EXPECT_EQ(result.differingStructures, 0u);
  EXPECT_EQ(result.differingSearches, 0u);
  // A word that ends in an accented letter ("crió", "llamó") is marked to
  // the end of its letter, whose accent is a code of its own.
  EXPECT_EQ(result.ranges.documents, 5u);
  EXPECT_EQ(result.ranges.differingDocuments, 0u);
  EXPECT_EQ(result.ranges.unknownWords, 0u);
}

// A word printed with a ligature ("Cæsar") and the same word spelled out
// ("Caesar") are one word of the index: each spelling, typed either way and
// in capitals, finds the verses of both, as a wildcard does.
TEST_F(SampleUnitLibraryTest, ALigatureAndItsLettersFindTheSameVerses) {
  const std::vector<SVerse> verses = {
      {40, "Matthew", 22, 17, "Is it lawful to give tribute unto Cæsar, or not?"},
      {40, "Matthew", 22, 21, "They say unto him, Cæsar's."},
      {42, "Luke", 2, 1, "There went out a decree from Caesar Augustus."},
      {42, "Luke", 3, 1, "In the fifteenth year of the reign of Tiberius."},
      {44, "Acts", 9, 30, "They brought him down to Cæsarea."},
      {44, "Acts", 27, 1, "A centurion of Augustus' band, and the manœuvre of the ship."}};
  CVerseList source(verses);
  const auto library = Open(Build({{"KJV", "King James Version", &source, 0}}));
  const auto search = [&](const std::u16string& query) {
    return SearchDocuments(*library->GetLibrarian(),
                           fenk::ConvertWStringToFENK(m_system.Session(), query, 0, 0), 3);
  };
  const struct {
    std::u16string query;
    Rows rows;
  } cases[] = {
      {u"Caesar", {{0, 0, 2}, {0, 1, 1}}},
      {u"Cæsar", {{0, 0, 2}, {0, 1, 1}}},
      {u"CÆSAR", {{0, 0, 2}, {0, 1, 1}}},
      {u"caesar", {{0, 0, 2}, {0, 1, 1}}},
      {u"Cæs*", {{0, 0, 2}, {0, 1, 1}, {0, 2, 1}}},
      {u"caes*", {{0, 0, 2}, {0, 1, 1}, {0, 2, 1}}},
      {u"Caesarea", {{0, 2, 1}}},
      {u"manoeuvre", {{0, 2, 1}}},
      {u"manœuvre", {{0, 2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.query));
    EXPECT_EQ(search(c.query), c.rows);
  }
}

// The Bible text index beside the program keeps a verse's words folded as
// the library's index folds them: "Cæsar", "CÆSAR" and "Caesar" are one
// word there too, whichever way the text prints it.
TEST_F(SampleUnitLibraryTest, TheBibleTextIndexKeepsItsWordsFoldedAsTheLibrarysIndexDoes) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"Is it lawful to give tribute unto C\u00e6sar, or not?",
       {"is", "it", "lawful", "to", "give", "tribute", "unto", "caesar", "or", "not"}},
      {"There went out a decree from CAESAR Augustus.",
       {"there", "went", "out", "a", "decree", "from", "caesar", "augustus"}},
      {"thou art not C\u00c6SAR'S friend", {"thou", "art", "not", "caesar's", "friend"}},
      {"down to C\u00e6sarea; the man\u0153uvre", {"down", "to", "caesarea", "the", "manoeuvre"}},
      {" , ;  ", {}},
  };
  SLibraryContext context;
  context.toCodes = [this](const std::u16string& text, uint16_t language) {
    return fenk::ConvertWStringToFENK(m_system.Session(), text, language, 0);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<std::string> words = BibleIndexWords(c.text, 0);
    EXPECT_EQ(words, c.words);
    // Word for word what the library's index holds, where both cut the
    // text alike (an apostrophe parts the library's words).
    if (c.text.find('\'') != std::string::npos) continue;
    std::vector<std::string> indexed;
    for (const SVerseWord& word : VerseWords(platform::FromUtf8(c.text))) {
      const std::u16string codes = IndexedWordCodes(context, word.text, 0);
      indexed.push_back(platform::ToUtf8(fenk::ConvertFENKToWString(
          m_system.Session(), fenk::CFENKString(codes.data(), codes.size()), 0, 0)));
    }
    EXPECT_EQ(words, indexed);
  }
}

// A word typed as printed with an apostrophe ("Cæsar's") finds the verses
// that print it in the Bible text index, which keeps it as one word, and in
// the library's index, which parts it into a phrase. The bare word finds
// the verses printing it alone or with "'s" in both; a form with another
// ending ("Augustus'") only as printed in the text index.
TEST_F(SampleUnitLibraryTest, AWordTypedWithItsApostropheFindsTheVersesThatPrintIt) {
  const std::vector<SVerse> verses = {
      {40, "Matthew", 22, 17, "Is it lawful to give tribute unto C\u00e6sar, or not?"},
      {41, "Mark", 12, 17, "Render to C\u00e6sar the things that are C\u00e6sar's."},
      {42, "Luke", 2, 1, "There went out a decree from Caesar Augustus."},
      {43, "John", 19, 12, "If thou let this man go, thou art not C\u00e6sar's friend."},
      {44, "Acts", 27, 1, "A centurion of Augustus' band."}};
  CVerseList source(verses);
  const auto library = Open(Build({{"KJV", "King James Version", &source, 0}}));

  // The text index as the builder writes it, verse i of one chapter
  // standing for book i of the library.
  bibleindexwriter::Postings postings;
  for (uint32_t verse = 0; verse < verses.size(); ++verse) {
    uint32_t place = 0;
    for (const std::string& word : BibleIndexWords(verses[verse].text, 0))
      postings[word][verse].push_back(place++);
  }
  const bibleindexwriter::CSmallBible bible({{static_cast<uint32_t>(verses.size())}}, 0, {});
  const fenkapputil::CBibleVerseTable table(bible);
  const testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path folder = temporary.Native("BIBLEINDEX_ENG");
  std::filesystem::create_directory(folder);
  bibleindexwriter::WriteFile((folder / "postings").string(),
                              bibleindexwriter::WritePostings(postings));
  bibleindexwriter::WriteFile((folder / "rank").string(),
                              bibleindexwriter::WriteRank({0, 1, 2, 3, 4}));
  const fenkapputil::CBibleIndexSearch textIndex(folder.u16string(), 0, table);

  const struct {
    std::u16string query;
    std::set<uint32_t> inTextIndex;
    std::set<uint32_t> inLibrary;
  } cases[] = {
      {u"C\u00e6sar's", {1, 3}, {1, 3}},  {u"Caesar's", {1, 3}, {1, 3}},
      {u"CAESAR\u2019S", {1, 3}, {1, 3}}, {u"Caesar", {0, 1, 2, 3}, {0, 1, 2, 3}},
      {u"Augustus'", {4}, {2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.query));
    std::vector<uint32_t> found;
    sgapputil::CInvertedFileSearch::NodePointer expression;
    textIndex.Search(c.query, false, -1, found, expression);
    EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), c.inTextIndex);
    std::set<uint32_t> books;
    for (const auto& row :
         SearchDocuments(*library->GetLibrarian(),
                         fenk::ConvertWStringToFENK(m_system.Session(), c.query, 0, 0), 3)) {
      books.insert(static_cast<uint32_t>(std::get<1>(row)));
    }
    EXPECT_EQ(books, c.inLibrary);
  }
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
  EXPECT_EQ(result.differingRanges, 0u);

  CVerseList again(TwoBooks());
  result = CheckQueries(m_system.Session(), configuration, "KJV", again,
                        {{u"light & darkness", Or({Word(u"light"), Word(u"darkness")})}}, out);
  EXPECT_EQ(result.differing, 1u);
  std::fclose(out);
}

// The search locates every hit in its verse's text, as the brute-force
// evaluation does, in an English and a Spanish translation (whose accented
// letters may be several codes); "light" in Genesis lies where its verses
// put it, past their printed numbers (each verse opens with a number of one
// digit behind its style code and a blank; 1:1 is 54 codes and its end, 1:2
// 63 and its end, and 1:3 has "light" at 27 and 48).
TEST_F(SampleUnitLibraryTest, HitRangesLocateEachHitInItsVerse) {
  CVerseList english(TwoBooks());
  CVerseList spanish(SpanishVerses());
  const auto library = Open(Build(
      {{"KJV", "King James Version", &english, 0}, {"RV", "Reina-Valera 1909", &spanish, 1}}));
  ure::CBooleanStrategy strategy;
  ure::ILibrarian& librarian = *library->GetLibrarian();
  EXPECT_EQ(
      SearchTextRanges(librarian, strategy,
                       ParseQuery(librarian, strategy, fenkunit::LatinCodes("light")), 0, 0),
      (TextRanges{{2 * (3 + 55 + 3 + 64 + 3 + 27), 10}, {2 * (3 + 55 + 3 + 64 + 3 + 48), 10}}));

  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  using namespace query;
  CVerseList englishAgain(TwoBooks());
  SQueryCheckResult result =
      CheckQueries(m_system.Session(), configuration, "KJV", englishAgain,
                   {{u"light", Word(u"light")},
                    {u"light & darkness", And({Word(u"light"), Word(u"darkness")})},
                    {u"god | word", Or({Word(u"god"), Word(u"word")})},
                    {u"earth & !heaven", Not(Word(u"earth"), Word(u"heaven"))},
                    {u"god ^ light", Xor(Word(u"god"), Word(u"light"))},
                    {u"\"the earth\"", Phrase({u"the", u"earth"})},
                    {u"dark*", Wildcard(u"dark*")},
                    {u"Genesis 1:2-3", Verses(1, 1, 2, 3)}},
                   out);
  EXPECT_EQ(result.queries, 8u);
  EXPECT_EQ(result.differing, 0u);
  EXPECT_EQ(result.differingRanges, 0u);
  CVerseList spanishAgain(SpanishVerses());
  result = CheckQueries(m_system.Session(), configuration, "RV", spanishAgain,
                        {{u"señor", Word(u"señor")},
                         {u"\"el señor\"", Phrase({u"el", u"señor"})},
                         {u"jesús | vergüenza", Or({Word(u"jesús"), Word(u"vergüenza")})}},
                        out);
  EXPECT_EQ(result.differing, 0u);
  EXPECT_EQ(result.differingRanges, 0u);
  std::fclose(out);
}

// The unit's publication clues let the librarian read references to
// publications out of a text: a symbol alone names the whole publication.
TEST_F(SampleUnitLibraryTest, PublicationReferencesAreReadWithTheUnitsClues) {
  fenk::internal::ForgetClueFiles();
  const auto library = Open(Build(TwoBooks()));
  ure::ILibrarian& librarian = *library->GetLibrarian();
  std::vector<ure::CPublicationCitationInfo> citations;
  bool stop = false;
  int32_t errorPosition = 0;
  int32_t errorLength = 0;
  EXPECT_TRUE(librarian.ExtractCitations(fenkunit::LatinCodes("KJV"), citations, stop,
                                         errorPosition, errorLength));
  ASSERT_EQ(citations.size(), 1u);
  EXPECT_EQ(citations[0].GetSymbol(), fenkunit::LatinCodes("KJV"));
  EXPECT_EQ(citations[0].GetTextReferences().size(), 2u);
  citations.clear();
  EXPECT_FALSE(librarian.ExtractCitations(fenkunit::LatinCodes("nothing of the kind"), citations,
                                          stop, errorPosition, errorLength));
  EXPECT_TRUE(citations.empty());
  fenk::internal::ForgetClueFiles();
}

// Wildcards match letters with their marks as one character each, in
// either case, and a typed word with an apostrophe is looked for as the
// words the text was split into there.
TEST_F(SampleUnitLibraryTest, AccentedWildcardsAndApostrophesFindWhatTheirMeaningHolds) {
  const std::vector<SVerse> english = {
      {1, "Genesis", 1, 1, "And the Lord's house was built in the beginning."},
      {1, "Genesis", 1, 2, "The LORD\u2019s anger was kindled; the lord spake."},
      {1, "Genesis", 1, 3, "And the house of the lord stood."}};
  const std::vector<SVerse> spanish = {
      {1, "Genesis", 1, 1, "El niño creció, y su corazón era bueno."},
      {1, "Genesis", 1, 2, "Y el niño dijo: Dios es mi Espíritu; ¡qué vergüenza!"},
      {1, "Genesis", 1, 3, "Cada día la niña canta, y su corazonada es buena."},
      {1, "Genesis", 1, 4, "Y la ninfa de Nino dijo: Día de espera."}};
  CVerseList englishSource(english);
  CVerseList spanishSource(spanish);
  Open(Build({{"KJV", "King James Version", &englishSource, 0},
              {"RV", "Reina-Valera 1909", &spanishSource, 1}}));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  using namespace query;
  const std::vector<SCheckedQuery> spanishQueries = {
      {u"niñ*", Wildcard(u"niñ*")},
      {u"NIÑ*", Wildcard(u"niñ*")},
      {u"ni?o", Wildcard(u"ni?o")},
      {u"ni?a", Wildcard(u"ni?a")},
      {u"ni*", Wildcard(u"ni*")},
      {u"corazó*", Wildcard(u"corazó*")},
      {u"coraz?n", Wildcard(u"coraz?n")},
      {u"coraz*", Wildcard(u"coraz*")},
      {u"vergüen*", Wildcard(u"vergüen*")},
      {u"dí*", Wildcard(u"dí*")},
      {u"espír*", Wildcard(u"espír*")},
      {u"*ñ?", Wildcard(u"*ñ?")},
      {u"niñ* & corazó*", And({Wildcard(u"niñ*"), Wildcard(u"corazó*")})},
  };
  const std::vector<SCheckedQuery> englishQueries = {
      {u"lord's", Phrase({u"lord", u"s"})},
      {u"lord\u2019s", Phrase({u"lord", u"s"})},
      {u"LORD'S", Phrase({u"lord", u"s"})},
      {u"\"the lord's house\"", Phrase({u"the", u"lord", u"s", u"house"})},
      {u"lord's & beginning", And({Phrase({u"lord", u"s"}), Word(u"beginning")})},
      {u"lord & !lord's", Not(Word(u"lord"), Phrase({u"lord", u"s"}))},
  };
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  CVerseList spanishAgain(spanish);
  const SQueryCheckResult spanishResult =
      CheckQueries(m_system.Session(), configuration, "RV", spanishAgain, spanishQueries, out);
  CVerseList englishAgain(english);
  const SQueryCheckResult englishResult =
      CheckQueries(m_system.Session(), configuration, "KJV", englishAgain, englishQueries, out);
  std::rewind(out);
  std::string report;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) report += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(spanishResult.queries, spanishQueries.size());
  EXPECT_EQ(spanishResult.differing, 0u) << report;
  EXPECT_EQ(englishResult.queries, englishQueries.size());
  EXPECT_EQ(englishResult.differing, 0u) << report;
}

// A list file, the library's information file or a publication emptied,
// cut short, with bytes flipped or removed: the configuration still opens,
// the other kinds of collection are all there, and a library or
// publication left out is named with its file. A removed list file is an
// empty kind of collection, as a user without reference works has it.
TEST_F(LibraryBuilderTest, ADamagedListOrLibraryFileIsLeftOutAndNamed) {
  CVerseList verses(TwoBooks());
  CReferenceList topics({{"MOSES", {"MOSES"}, {{"MOSES"}, {"Of Moses"}}}});
  const auto intact =
      Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Topics", &topics, 0, true}});
  struct SCounts {
    uint32_t bibles = 0;
    uint32_t works = 0;
    uint32_t libraries = 0;
    std::vector<std::string> problems;
  };
  const auto counts = [&]() {
    ure::CResearchConfiguration configuration(m_system.Session(), true, false);
    EXPECT_TRUE(OpenConfiguration(configuration));
    SCounts found;
    found.bibles =
        configuration.GetBibleCollectionCount() == 0
            ? 0
            : configuration.GetCollection(configuration.GetBibleCollectionID(0))->GetEntryCount();
    found.works = configuration.GetReferenceWorkCollectionCount() == 0
                      ? 0
                      : configuration.GetCollection(configuration.GetReferenceWorkCollectionID(0))
                            ->GetEntryCount();
    found.libraries = configuration.GetLibraryCount();
    for (const std::u16string& problem : configuration.GetLoadProblems()) {
      found.problems.push_back(platform::ToUtf8(problem));
    }
    return found;
  };
  Open(intact);
  const SCounts whole = counts();
  ASSERT_EQ(whole.bibles, 1u);
  ASSERT_EQ(whole.works, 1u);
  ASSERT_EQ(whole.libraries, 1u);
  EXPECT_THAT(whole.problems, testing::IsEmpty());

  enum class EDamage { kEmptied, kCut, kFlipped, kRemoved };
  const std::string library = std::string(kLibraryFolder) + "/" + kLibraryFolder + ".lib";
  std::string bible;
  std::string work;
  for (const auto& [name, bytes] : intact) {
    if (name.ends_with("/KJV.PUB")) bible = name;
    if (name.ends_with("/NAVE.PUB")) work = name;
  }
  ASSERT_FALSE(bible.empty());
  ASSERT_FALSE(work.empty());
  for (const std::string& file : {std::string("Bibles.list"), std::string("Refworks.list"),
                                  std::string("Libraries.list"), library, bible, work}) {
    for (const EDamage damage :
         {EDamage::kEmptied, EDamage::kCut, EDamage::kFlipped, EDamage::kRemoved}) {
      SCOPED_TRACE(file + " damaged " + std::to_string(static_cast<int>(damage)));
      Open(intact);
      std::string bytes = intact.at(file);
      switch (damage) {
        case EDamage::kEmptied:
          bytes.clear();
          break;
        case EDamage::kCut:
          bytes.resize(bytes.size() / 2);
          break;
        case EDamage::kFlipped:
          for (size_t at = bytes.size() / 3; at < bytes.size() / 3 + 8 && at < bytes.size(); ++at) {
            bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
          }
          break;
        case EDamage::kRemoved:
          break;
      }
      if (damage == EDamage::kRemoved) {
        m_research.Remove("RESEARCH", file);
      } else {
        m_research.Put("RESEARCH", file, bytes);
      }
      SCounts found;
      ASSERT_NO_THROW(found = counts());
      // The kinds the file does not hold are all there.
      const bool libraryFile = file == "Libraries.list" || file == library;
      const bool bibleFile = file == "Bibles.list" || file == bible;
      const bool workFile = file == "Refworks.list" || file == work;
      EXPECT_EQ(bibleFile ? whole.bibles : found.bibles, whole.bibles);
      EXPECT_EQ(workFile ? whole.works : found.works, whole.works);
      EXPECT_EQ(libraryFile ? whole.libraries : found.libraries, whole.libraries);
      // Whatever is reported names its file.
      const std::string name = file.substr(file.rfind('/') + 1);
      for (const std::string& problem : found.problems) {
        EXPECT_THAT(problem, testing::HasSubstr(name));
      }
      // What the file held is there, or is left out with one word; a
      // library or publication gone, emptied or cut short is left out.
      const uint32_t left = libraryFile ? found.libraries : bibleFile ? found.bibles : found.works;
      const bool listFile = file.ends_with(".list");
      const bool silent = listFile && damage == EDamage::kRemoved;
      EXPECT_EQ(silent ? left : 0u, 0u);
      EXPECT_EQ(found.problems.size(), !silent && left == 0 ? 1u : 0u);
      EXPECT_EQ(!listFile && damage != EDamage::kFlipped ? left : 0u, 0u);
    }
  }
}

// The queries over the three Bibles, on a few verses of each that hold
// their words, give the verses the brute-force evaluation finds.
TEST_F(SampleUnitLibraryTest, TheBibleQueriesFindTheVersesTheirMeaningHolds) {
  const std::map<std::string, std::vector<SVerse>> verses = {
      {"KJV",
       {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
        {1, "Genesis", 1, 2, "And the earth was without form; and darkness was upon the deep."},
        {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
        {1, "Genesis", 1, 4, "And God divided the light from the darkness."},
        {1, "Genesis", 1, 6, "And the LORD's house was blessed, for the Lord loved it."},
        {19, "Psalms", 23, 1, "The LORD\u2019s is my shepherd; faith and love are in his house."},
        {46, "1 Corinthians", 13, 13, "And now abideth faith, hope, charity, these three."},
        {58, "Hebrews", 11, 1, "Now faith is the substance of things hoped for."},
        {62, "1 John", 4, 8, "He that loveth not knoweth not God; for God is love."}}},
      {"WEB",
       {{1, "Genesis", 1, 1, "In the beginning, God created the heavens and the earth."},
        {4, "Numbers", 6, 26, "Yahweh\u2019s face shines on you, and gives you peace and grace."},
        {19, "Psalms", 23, 1, "Yahweh is my shepherd. Yahweh's goodness and mercy follow me."},
        {40, "Matthew", 8, 20, "The Son of Man has nowhere to lay his head; light shines."},
        {43, "John", 1, 1, "In the beginning was the Word, and the Word was with God."},
        {43, "John", 3, 16, "For God so loved the world, that he gave his one and only Son."},
        {43, "John", 3, 17, "For God didn't send his Son into the world to judge the world."},
        {62, "1 John", 4, 8, "He who doesn't love doesn't know God, for God is love."},
        {62, "1 John", 4, 9, "Faith and righteousness abide; the darkness is past, not hate."}}},
      {"RV",
       {{1, "Genesis", 1, 1, "En el principio crió Dios los cielos y la tierra."},
        {1, "Genesis", 1, 3, "Y dijo Dios: Sea la luz: y fué la luz."},
        {1, "Genesis", 1, 4, "Y vió Dios que la luz era buena: y apartó la luz de las tinieblas."},
        {1, "Genesis", 1, 5, "Y llamó Dios á la luz Día, y á las tinieblas llamó Noche."},
        {19, "Psalms", 44, 15, "Cada día mi vergüenza está delante de mí, y las tinieblas."},
        {40, "Matthew", 5, 8, "Bienaventurados los de limpio corazón: porque verán á Dios."},
        {40, "Matthew", 18, 2, "Y llamando Jesús á un niño, le puso en medio de ellos."},
        {44, "Acts", 9, 5, "Y él dijo: ¿Quién eres, Señor? ¡Yo soy Jesús, y el Espíritu!"}}}};
  CVerseList kjv(verses.at("KJV"));
  CVerseList web(verses.at("WEB"));
  CVerseList rv(verses.at("RV"));
  Open(Build({{"KJV", "King James Version", &kjv, 0},
              {"WEB", "World English Bible", &web, 0},
              {"RV", "Reina-Valera 1909", &rv, 1}}));
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  uint32_t queries = 0;
  uint32_t differing = 0;
  for (const STranslationQueries& translation : BibleQueries()) {
    CVerseList source(verses.at(translation.symbol));
    const SQueryCheckResult result = CheckQueries(
        m_system.Session(), configuration, translation.symbol, source, translation.queries, out);
    queries += result.queries;
    differing += result.differing;
  }
  std::rewind(out);
  std::string report;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) report += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(queries, 46u);
  EXPECT_EQ(differing, 0u) << report;
}

// What the object model answers about a Bible: each book's title, the
// contents (the books, in canonical and in collation order), the section
// table, the book names typed or looked up as keywords, and the Bible
// facet, which places every chapter and verse in its book's document.
TEST_F(SampleUnitLibraryTest, EachBibleIsABibleOfTitledBooksWithContentsAndKeywords) {
  CVerseList english(TwoBooks());
  CVerseList spanish(SpanishVerses());
  const auto library = Open(Build(
      {{"KJV", "King James Version", &english, 0}, {"RV", "Reina-Valera 1909", &spanish, 1}}));
  sgutil::TMngPointer<ure::IPublication> kjv;
  library->GetPublication(kjv, 0);
  sgutil::TMngPointer<ure::IPublication> rv;
  library->GetPublication(rv, 1);
  ASSERT_NE(kjv, nullptr);
  ASSERT_NE(rv, nullptr);
  const auto text = [&](const fenk::CFENKString& codes, uint16_t language) {
    return platform::ToUtf8(fenk::ConvertFENKToWString(m_system.Session(), codes, language, 0));
  };
  const auto codes = [&](const std::u16string& unicode, uint16_t language) {
    return fenk::ConvertWStringToFENK(m_system.Session(), unicode, language, 0);
  };
  const auto title = [&](ure::IPublication& publication, uint32_t document) {
    fenk::CFENKString title;
    publication.GetDocumentTitle(document, title);
    return text(title, publication.GetLanguage());
  };
  EXPECT_EQ(kjv->GetDocumentCount(), 2u);
  EXPECT_EQ(title(*kjv, 1), "John");
  // The Spanish Bible names its books in Spanish, whatever its source calls them.
  EXPECT_EQ(title(*rv, 0), "Génesis");
  EXPECT_EQ(title(*rv, 2), "Hechos");

  ure::IPublicationTOC& toc = *kjv->GetTOC();
  std::vector<uint32_t> documents;
  EXPECT_EQ(toc.GetLevelCount(), 2u);
  EXPECT_EQ(toc.GetEntryCount({kBookLevel, 2, 0}), 2u);
  EXPECT_EQ(toc.GetEntryDocuments(1, {kBookLevel, 2, 0}, documents), 1u);
  EXPECT_THAT(documents, testing::ElementsAre(1));
  fenk::CFENKString entry;
  toc.GetEntryText(1, {kBookLevel, 2, 0}, entry);
  EXPECT_EQ(text(entry, 0), "John");
  // Typing the start of a name selects the book among the sorted books.
  std::vector<uint32_t> entries;
  rv->GetTOC()->FindTitles(codes(u"Sal", 1), {kSortedBookLevel, 2, 0}, entries);
  ASSERT_EQ(entries.size(), 1u);
  rv->GetTOC()->GetEntryDocuments(entries[0], {kSortedBookLevel, 2, 0}, documents);
  EXPECT_THAT(documents, testing::ElementsAre(1));
  uint32_t keyword = 9;
  ASSERT_TRUE(rv->GetIndex()->FindKeyword(codes(u"Hechos", 1), keyword));
  std::vector<ure::IPublicationTOC::CPosition> positions;
  ASSERT_EQ(rv->GetIndex()->GetKeywordPositions(keyword, positions), 1u);
  EXPECT_EQ(positions[0].first, 2);

  // Document IDs are unique in the library, numbered on from one
  // publication to the next, so that the library finds a document by the
  // ID its publication gives it (the English books are 1 and 2). No
  // document has the ID 0, which readers take for "none".
  uint32_t id = 99;
  ASSERT_TRUE(rv->GetDocumentID(1, id));
  EXPECT_EQ(id, 4u);
  EXPECT_EQ(rv->GetDocumentProperties(1).GetDocumentId(), 4);
  uint32_t numbered = 99;
  ASSERT_TRUE(rv->GetDocumentNumber(4, numbered));
  EXPECT_EQ(numbered, 1u);
  ure::CDocumentReference reference;
  ASSERT_TRUE(library->FindDocument(0xFFFF, 4, reference));
  EXPECT_EQ(std::make_pair(reference.GetPublication(), reference.GetDocument()),
            std::make_pair(1, 1));
  ASSERT_TRUE(library->FindDocument(0xFFFF, 1, reference));
  EXPECT_EQ(std::make_pair(reference.GetPublication(), reference.GetDocument()),
            std::make_pair(0, 0));
  ASSERT_TRUE(kjv->GetDocumentID(0, id));
  EXPECT_EQ(id, 1u);
  EXPECT_FALSE(library->FindDocument(0xFFFF, 0, reference));

  // Books are the sections; a chapter number is in every book, so there is
  // no chapter table.
  std::vector<uint32_t> firsts;
  std::vector<uint32_t> counts;
  ASSERT_TRUE(kjv->GetSectionDocuments(43, firsts, counts));
  EXPECT_THAT(firsts, testing::ElementsAre(1));
  EXPECT_THAT(counts, testing::ElementsAre(1));
  uint32_t number = 0;
  ASSERT_TRUE(kjv->FindDocumentSection(0, number));
  EXPECT_EQ(number, 1u);
  EXPECT_FALSE(kjv->HasChapterTable());

  // Every verse and chapter of both books lies in its book's document:
  // Genesis is 1:1, 1:2, 1:3, 2:1 as paragraphs one after the other, each
  // chapter up to its last verse's paragraph end.
  auto& bible = dynamic_cast<ure::IBiblePublication&>(*kjv);
  // A verse's text and the number before it (its style code, one digit and
  // a blank).
  const auto length = [](const SVerse& verse) {
    return static_cast<int32_t>(6 + 2 * Codes(platform::FromUtf8(verse.text)).size());
  };
  const std::vector<SVerse> verses = TwoBooks();
  const auto range = [&](uint8_t book, uint8_t chapter, uint8_t verse) {
    uint32_t document = 9;
    int32_t start = -1;
    int32_t end = -1;
    const bool found =
        bible.GetCitationRange(fenk::CBibleCitation(book, chapter, verse), document, start, end);
    return std::make_tuple(found, document, start, end);
  };
  // A verse is its paragraph, its end included, so that the verses cover
  // their chapter: a place at a verse's end is in that verse.
  int32_t start = 0;
  for (size_t v = 0; v < verses.size(); ++v) {
    const SVerse& verse = verses[v];
    const uint32_t document = verse.book == 1 ? 0 : 1;
    if (v > 0 && verse.book != verses[v - 1].book) start = 0;
    EXPECT_EQ(range(static_cast<uint8_t>(verse.book), static_cast<uint8_t>(verse.chapter),
                    static_cast<uint8_t>(verse.verse)),
              std::make_tuple(true, document, start, start + length(verse) + 2))
        << verse.bookName << " " << verse.chapter << ":" << verse.verse;
    start += length(verse) + 2;
  }
  const int32_t genesisOne = length(verses[0]) + length(verses[1]) + length(verses[2]) + 6;
  EXPECT_EQ(range(1, 1, 0), std::make_tuple(true, 0u, 0, genesisOne));
  EXPECT_EQ(range(1, 2, 0),
            std::make_tuple(true, 0u, genesisOne, genesisOne + length(verses[3]) + 2));
  // The verses the text leaves out (John 1:2 to 1:4, and 1:6 to 1:51 after
  // its last) are placed without text where the verse before them ends, so
  // that a citation that begins or ends with one still reaches the verses
  // the text has.
  const int32_t johnOneEnd = length(verses[4]) + 2;
  const int32_t johnFiveEnd = johnOneEnd + length(verses[5]) + 2;
  EXPECT_EQ(range(43, 1, 2), std::make_tuple(true, 1u, johnOneEnd, johnOneEnd));
  uint32_t document = 9;
  int32_t end = -1;
  ASSERT_TRUE(bible.GetCitationRange(fenk::CBibleCitation(43, 1, 1, 1, 3), document, start, end));
  EXPECT_EQ(std::make_tuple(document, start, end), std::make_tuple(1u, 0, johnOneEnd));
  ASSERT_TRUE(bible.GetCitationRange(fenk::CBibleCitation(43, 1, 4, 1, 51), document, start, end));
  EXPECT_EQ(std::make_tuple(start, end), std::make_tuple(johnOneEnd, johnFiveEnd));
  EXPECT_FALSE(bible.GetCitationRange(fenk::CBibleCitation(43, 1, 52), document, start, start));
  EXPECT_FALSE(bible.GetCitationRange(fenk::CBibleCitation(43, 2, 0), document, start, start));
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

// A verse's markup read as a printed Bible shows it: no lexicon numbers,
// notes, titles or speakers' labels, and a word boundary where a note
// stood between two words.
TEST(VerseText, ReadsTheMarkupAsTheVerseIsPrinted) {
  const struct {
    const char* markup;
    const char* text;
  } cases[] = {
      {"Plain text, as it is.", "Plain text, as it is."},
      {"<w lemma=\"strong:H0430\">God</w><note placement=\"foot\"><reference "
       "type=\"annotateRef\">1:1 </reference>The Hebrew word rendered \xE2\x80\x9CGod\xE2\x80\x9D "
       "is \xE2\x80\x9C"
       "Elohim\xE2\x80\x9D.</note><w lemma=\"strong:H1254\">created</w> the",
       "God created the"},
      {"<w lemma=\"strong:H0883\">Pozo</w> <w lemma=\"strong:H0875 H2416 H7203\">del Viviente que "
       "me ve</w>.",
       "Pozo del Viviente que me ve."},
      {"<w>earth</w><note>a note</note>. And", "earth. And"},
      // Punctuation before a note ends its phrase; the word after stands apart.
      {"<w>conceived</w>,<note placement=\"foot\">or, became pregnant</note><w>and</w>",
       "conceived, and"},
      {"<w>said</w>;<note>n</note>(<w>so</w>)", "said;(so)"},
      {"<title type=\"psalm\">A Psalm of David.</title> <lg sID=\"a\"/> <l sID=\"b\"/><divineName>"
       "<w>LORD</w></divineName>, how",
       "LORD, how"},
      {"<speaker>Beloved</speaker> <lg sID=\"a\"/>Let him kiss me", "Let him kiss me"},
      {"<transChange type=\"added\">is</transChange> a <seg><foreign>Hebrew</foreign></seg> word",
       "is a Hebrew word"},
      {"line<lb/>break and Jehovah<milestone type=\"x-p\"/>jireh", "line break and Jehovah jireh"},
      {"se&#xF1;or &amp; Se&#xF1;or", "se\xC3\xB1or & Se\xC3\xB1or"},
      {"<w>ni\xC3\xB1o</w><note>n</note>\xC3\xA9l", "ni\xC3\xB1o \xC3\xA9l"},
      {"<q marker=\"\xE2\x80\x9C\">\xE2\x80\x9CYes</q><note>n</note>\xE2\x80\x9D",
       "\xE2\x80\x9CYes\xE2\x80\x9D"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.markup);
    EXPECT_EQ(NormalizeWhitespace(VerseText(row.markup)), row.text);
  }
  EXPECT_THROW(VerseText("a tag <w lemma=\"strong:H1\""), std::runtime_error);
  EXPECT_THROW(VerseText("bread &nbsp; wine"), std::runtime_error);

  // The reader reads the markup of each verse.
  std::istringstream in(
      "$$$Genesis 1:1\n<w lemma=\"strong:H7225\">In the beginning</w>, "
      "<w>God</w><note>n</note><w>created</w>.\n");
  CExportedModuleReader reader(in);
  SVerse verse;
  ASSERT_TRUE(reader.Next(verse));
  EXPECT_EQ(verse.text, "In the beginning, God created.");
}

// The check of verses beside their markup counts a lexicon number left in
// the text; a note between two words leaves them two words.
TEST(VerseMarkupCheck, CountsTagsLeftInTheText) {
  std::istringstream in(
      "$$$Genesis 1:1\n<w>God</w><note>n</note><w>created</w> the earth.\n"
      "$$$Genesis 16:14\nPozo del Viviente &lt;H2416&gt;.\n");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const SMarkupCheckResult result = CheckVerseMarkup("KJV", in, out);
  std::fclose(out);
  EXPECT_EQ(result.verses, 2u);
  EXPECT_EQ(result.tagged, 1u);
  EXPECT_EQ(result.runTogether, 0u);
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

// Builds that install at once into one place (the library, and the index
// beside the program, which goes in place the same way) all succeed, and
// what stands there afterwards is one build's whole folder, stamped
// current, with nothing of theirs left beside it.
TEST(InstallLibrary, BuildsInstallingAtOnceAllSucceedAndLeaveOneWholeLibrary) {
  testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path folder = temporary.Root() / "library";
  const std::filesystem::path index = temporary.Root() / "program" / "BIBLEINDEX_EN";
  const auto filesOf = [](int build) {
    const std::string mark = std::to_string(build);
    return std::map<std::string, std::string>{
        {"Libraries.list", mark}, {"Sample/Sample.lib", mark}, {"Sample/Sample.lidx", mark}};
  };
  InstallLibrary(folder, filesOf(0));
  constexpr int kBuilds = 4;
  constexpr int kRounds = 30;
  std::vector<pid_t> builds;
  for (int build = 1; build <= kBuilds; ++build) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        for (int round = 0; round < kRounds; ++round) {
          InstallLibrary(folder, filesOf(build));
          const std::string suffix = std::to_string(::getpid()) + "-" + std::to_string(round);
          const std::filesystem::path fresh = index.string() + ".new-" + suffix;
          std::filesystem::create_directories(fresh);
          std::ofstream(fresh / "postings") << build;
          std::ofstream(fresh / "rank") << build;
          PutFolderInPlace(fresh, index, ".old-" + suffix);
        }
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "build %d: %s\n", build, failure.what());
        status = 1;
      }
      std::fflush(nullptr);
      ::_exit(status);
    }
    builds.push_back(pid);
  }
  for (const pid_t pid : builds) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a build failed: " << status;
  }

  EXPECT_TRUE(IsLibraryCurrent(folder));
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    in >> text;
    return text;
  };
  const std::string mark = read(folder / "Libraries.list");
  EXPECT_NE(mark, "0");
  EXPECT_EQ(read(folder / "Sample" / "Sample.lib"), mark);
  EXPECT_EQ(read(folder / "Sample" / "Sample.lidx"), mark);
  EXPECT_EQ(read(index / "rank"), read(index / "postings"));
  for (const std::filesystem::path& parent : {temporary.Root(), index.parent_path()}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(parent)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = parent == temporary.Root()
                                                  ? std::vector<std::string>{"library", "program"}
                                                  : std::vector<std::string>{"BIBLEINDEX_EN"};
    EXPECT_EQ(names, expected);
  }
}

}  // namespace
}  // namespace samplelibrary

// Each file the sample tools cannot read or write is named with the cause.
TEST(SampleFiles, AFileThatCannotBeWrittenOrReadIsNamedWithTheCause) {
  testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path unit = temporary.Root() / "unit";
  // A folder where the unit's first file goes.
  std::filesystem::create_directories(unit / "SYSTEM_TEXT" / "SCRIPTS");
  const struct {
    const char* name;
    std::function<void()> run;
    std::string message;
  } rows[] = {
      {"the sample unit", [&] { fenkunit::WriteSampleUnit(unit); },
       "cannot write " + (unit / "SYSTEM_TEXT" / "SCRIPTS").string() + ": Is a directory"},
      {"a missing source", [&] { wholefile::OpenForReading(temporary.Root() / "kjv.txt"); },
       "cannot read " + (temporary.Root() / "kjv.txt").string() + ": No such file or directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.run();
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(failure.what(), row.message);
    }
  }
}
