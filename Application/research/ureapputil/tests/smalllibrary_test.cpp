// The query utility and the description suppliers over a small library
// that the sample library's builder writes, in the sample unit installed
// as the default session: a typed query's Bible citations and publication
// citations, and the descriptions of a Bible book.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"
#include "lookupfakes.h"
#include "queryfakes/queryfakes.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/referencesource.h"
#include "samplelibrary/topicreader.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/searchsettings.h"
#include "ure/ureexceptions.h"
#include "ureapputil/collections/cachedpublicationcollectionobjectsprovider.h"
#include "ureapputil/descriptions/publicationdocumentdescriptionsupplierfactory.h"
#include "ureapputil/lookup/lookupitems.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureapputil/verses/versecitationindex.h"
#include "ureapputil/views/fixedlibraryview.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/librarypublicationsview.h"
#include "ureapputil/views/libraryviewiteminfos.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"
#include "ureapputil/views/libraryviewsupplier.h"
#include "ureapputil/views/viewdatafilter.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "uresearch/booleanstrategy.h"

namespace ureapputil_smalllibrary_test {

using fenk::CBibleCitation;
using fenk::CFENKString;
using ureapputil::CResearchQueryParseUtility;

constexpr uint16_t kEnglish = 0;
constexpr char16_t kSessionName[] = u"UreAppUtilSmallLibrary";

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

class SmallLibraryTest : public ::testing::Test {
 protected:
  SmallLibraryTest() {
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~SmallLibraryTest() override {
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

  // The King James verses of John 3:16 and Genesis 1:1 and 1:2.
  ure::CLibrary& Build() {
    samplelibrary::CVerseList verses(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 2, "And the earth was without form."},
         {43, "John", 3, 16, "For God so loved the world."}});
    return Build({{"KJV", "King James Version", &verses}});
  }

  ure::CLibrary& Build(const std::vector<samplelibrary::STranslation>& translations,
                       const std::vector<samplelibrary::SReferenceWork>& works = {}) {
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [this](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    const auto files = samplelibrary::LibraryFiles(translations, context, works);
    for (const auto& [name, bytes] : files) m_research->Put("RESEARCH", name, bytes);
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    return *m_library;
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
};

TEST_F(SmallLibraryTest, ATypedQueryYieldsItsBibleAndPublicationCitations) {
  ure::CLibrary& library = Build();
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  library.GetBiblePublication(bible, 0);
  ASSERT_NE(bible, nullptr);

  queryfakes::CCountingCallback callback;
  fenk::CBibleCitationCollection citations;
  CFENKString text;
  EXPECT_TRUE(CResearchQueryParseUtility::ExtractBibleCitations(
      *bible, Text("Joh 3:16; Ge 1:1 love"), kEnglish, callback, citations, text));
  EXPECT_EQ(citations.GetCitations(),
            (std::vector<CBibleCitation>{CBibleCitation(43, 3, 16), CBibleCitation(1, 1, 1)}));
  EXPECT_EQ(text, Text("Joh 3:16; Ge 1:1"));

  ure::ILibrarian& librarian = *library.GetLibrarian();
  ureapputil::CPublicationCitationItemList items;
  CFENKString publicationText;
  EXPECT_TRUE(CResearchQueryParseUtility::ExtractPublicationCitations(
      Text("love KJV"), kEnglish, callback, librarian, items, publicationText));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, Text("KJV"));
  EXPECT_EQ(publicationText, Text("KJV"));
  // The whole publication: its two books.
  EXPECT_EQ(items.CountReferences(library), 2u);
  EXPECT_TRUE(
      CResearchQueryParseUtility::IsPublicationCitationText(Text(" KJV "), librarian, kEnglish));
}

TEST_F(SmallLibraryTest, TheLibraryWithoutViewsIsBrowsedByItsPublications) {
  ure::CLibrary& library = Build();
  ureapputil::CLibraryPublicationsView publications(&library, false);
  EXPECT_EQ(publications.GetTitle(), Text("Library Publications"));
  EXPECT_EQ(publications.GetSymbol(), u"");
  ASSERT_EQ(publications.GetItemCount(), 1);
  ure::ILibraryView::CItem bible;
  publications.GetItem(0, bible);
  EXPECT_EQ(bible.GetTitle(), Text("King James Version"));
  EXPECT_EQ(bible.GetPublicationIndex(), 0);
  int32_t id = -1;
  ASSERT_TRUE(publications.FindPublicationItem(0, id, false));
  EXPECT_EQ(id, 0);

  ureapputil::CLibraryCategoryView categories(&library, false, false);
  EXPECT_EQ(categories.GetTitle(), Text("Library categories"));
  // The sample library's one category is its Bible category: a section
  // with the Bible under it.
  EXPECT_EQ(library.GetGroupCount(), 1u);
  ASSERT_EQ(categories.GetItemCount(), 2);
  ure::ILibraryView::CItem listed;
  categories.GetItem(1, listed);
  EXPECT_EQ(listed.GetTitle(), Text("King James Version"));
  EXPECT_EQ(listed.GetPublicationIndex(), 0);
}

TEST_F(SmallLibraryTest, TheRowSupplierOpensTheBibleAndWalksItsBooks) {
  Build();
  sgutil::TMngPointer<ure::ILibraryView> view(
      new ureapputil::CLibraryPublicationsView(m_library.Get(), false));
  ureapputil::CLibraryViewSupplier supplier(m_library.DynamicCast<ure::ILibrary>(), view, {});
  ASSERT_EQ(supplier.GetRowCount(), 1);
  EXPECT_EQ(supplier.GetRowKind(0), 1);
  ASSERT_TRUE(supplier.CanOpenRow(0));
  int32_t row = 0;
  // Genesis, then John, then no further document.
  ASSERT_TRUE(supplier.GoToNextDocumentRow(row));
  EXPECT_TRUE(supplier.IsPublicationLevel());
  EXPECT_EQ(supplier.GetCurrentItemTitle(), Text("King James Version"));
  ASSERT_EQ(supplier.GetRowCount(), 2);
  EXPECT_EQ(row, 0);
  ure::CDocumentTextReference reference;
  ure::CResearchDocumentProperties properties;
  CFENKString location;
  CFENKString title;
  ASSERT_TRUE(supplier.GetDocumentRowInfo(1, reference, properties, location, title));
  EXPECT_EQ(reference.GetDocument(), 1);
  EXPECT_EQ(reference.GetPublication(), 0);
  EXPECT_FALSE(title.empty());
  ASSERT_TRUE(supplier.GoToNextDocumentRow(row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(supplier.GoToNextDocumentRow(row));
}

TEST_F(SmallLibraryTest, ABookOfTheLibraryIsDescribedAsABibleBook) {
  Build();
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider(
      new ureapputil::CCachedPublicationCollectionObjectsProvider(
          m_library.DynamicCast<ure::IPublicationCollection>()));
  ureapputil::CPublicationDocumentDescriptionSupplierFactory factory(provider);
  // John, the library's second book.
  const auto supplier = factory.CreateSupplier(ure::CDocumentReference(1, 0));
  ASSERT_NE(supplier, nullptr);
  const ureapputil::CDocumentDescriptionFormat format = supplier->GetDescriptionFormat(7);
  EXPECT_EQ(format.LabelStyle, 1);
  EXPECT_EQ(format.PrimaryPairs.size(), 2u);
  // The library holds chapter 3 of John alone: described by that chapter
  // and its verses (John 3 has 36), not by verses that would read as
  // chapter 1's.
  CFENKString location;
  supplier->GetDescription(location, 7, format, 0, -1);
  EXPECT_EQ(location, Text("3:1-36"));
  CFENKString title;
  supplier->GetDescription(title, 2, supplier->GetDescriptionFormat(2), 0, -1);
  EXPECT_FALSE(title.empty());
  // An entry the library does not have is no publication that is merely
  // missing: the library's exception passes.
  EXPECT_THROW(factory.CreateSupplier(ure::CDocumentReference(0, 5)),
               ure::CPublicationNotFoundException);
}

// A book of two chapters names its places by chapter and verse, the two
// joined as the language's clues join them.
TEST_F(SmallLibraryTest, ABibleBookOfSeveralChaptersJoinsChapterAndVerse) {
  samplelibrary::CVerseList verses(
      {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
       {1, "Genesis", 1, 2, "And the earth was without form."},
       {1, "Genesis", 2, 1, "Thus the heavens and the earth were finished."}});
  // The last place is the last verse of the book's last chapter (Genesis 2
  // has 25).
  Build({{"KJV", "King James Version", &verses}});
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider(
      new ureapputil::CCachedPublicationCollectionObjectsProvider(
          m_library.DynamicCast<ure::IPublicationCollection>()));
  ureapputil::CPublicationDocumentDescriptionSupplierFactory factory(provider);
  const auto supplier = factory.CreateSupplier(ure::CDocumentReference(0, 0));
  ASSERT_NE(supplier, nullptr);
  CFENKString location;
  supplier->GetDescription(location, 7, supplier->GetDescriptionFormat(7), 0, -1);
  EXPECT_EQ(location, Text("1:1-2:25"));
}

// The same library through the research configuration over the session's
// research folder, as the program opens it: the Bible of its Bible
// collection, and a supplier made through the library collection.
TEST_F(SmallLibraryTest, TheConfigurationsCollectionsServeTheQueryAndTheDescriptions) {
  Build();
  ure::CResearchConfiguration configuration(Session(), true, false);
  ASSERT_TRUE(configuration.Open(
      sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
  ASSERT_EQ(configuration.GetBibleCollectionCount(), 1u);
  const auto bibles = configuration.GetCollection(configuration.GetBibleCollectionID(0));
  ureapputil::CCachedPublicationCollectionObjectsProvider bibleProvider(bibles);
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  bibleProvider.GetBiblePublication(bible, 0);
  ASSERT_NE(bible, nullptr);
  queryfakes::CCountingCallback callback;
  fenk::CBibleCitationCollection citations;
  CFENKString text;
  EXPECT_TRUE(CResearchQueryParseUtility::ExtractBibleCitations(
      *bible, Text("Joh 3:16; Ge 1:1 love"), kEnglish, callback, citations, text));
  EXPECT_EQ(citations.GetCitations().size(), 2u);
  EXPECT_EQ(text, Text("Joh 3:16; Ge 1:1"));

  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider(
      new ureapputil::CCachedPublicationCollectionObjectsProvider(
          configuration.GetCollection(configuration.GetLibraryID(0))));
  ureapputil::CPublicationDocumentDescriptionSupplierFactory factory(provider);
  const auto supplier = factory.CreateSupplier(ure::CDocumentReference(1, 0));
  ASSERT_NE(supplier, nullptr);
  CFENKString location;
  supplier->GetDescription(location, 7, supplier->GetDescriptionFormat(7), 0, -1);
  EXPECT_EQ(location, Text("3:1-36"));
}

// Two translations in the library's Bible category: every verse of
// Genesis 1 is found, and John 3:16 once in each Bible, at its verse.
TEST_F(SmallLibraryTest, TheVerseIndexFindsTheVersesOfTheLibrarysBibles) {
  std::vector<samplelibrary::SVerse> genesis;
  for (uint32_t verse = 1; verse <= 31; ++verse) {
    genesis.push_back({1, "Genesis", 1, verse, "Verse " + std::to_string(verse) + "."});
  }
  std::vector<samplelibrary::SVerse> first = genesis;
  first.push_back({43, "John", 3, 16, "For God so loved the world."});
  std::vector<samplelibrary::SVerse> second = genesis;
  second.push_back({43, "John", 3, 15, "That whosoever believeth."});
  second.push_back({43, "John", 3, 16, "For God so loved the world."});
  samplelibrary::CVerseList firstVerses(first);
  samplelibrary::CVerseList secondVerses(second);
  Build({{"KJV", "King James Version", &firstVerses}, {"ASV", "American Standard", &secondVerses}});

  const fenkapputil::CBibleVerseTable table(*fenk::GetBibleInfo(u"ELQ", Session()));
  ureapputil::CVerseCitationIndex index(m_library, table);
  EXPECT_EQ(index.GetBiblePublications(), (std::vector<uint32_t>{0, 1}));
  for (int32_t verse = 1; verse <= 31; ++verse) {
    SCOPED_TRACE(verse);
    EXPECT_TRUE(index.HasVerse(1, 1, verse));
  }
  EXPECT_FALSE(index.HasVerse(1, 2, 1));
  EXPECT_FALSE(index.HasVerse(43, 3, 17));
  EXPECT_TRUE(index.HasVerse(43, 3, 15));

  std::vector<ureapputil::SVersePlace> places;
  index.CollectVerseDocuments(43, 3, 16, places);
  ASSERT_EQ(places.size(), 2u);
  for (uint32_t bible = 0; bible < 2; ++bible) {
    SCOPED_TRACE(bible);
    EXPECT_EQ(places[bible].publication, bible);
    EXPECT_EQ(places[bible].verse, table.GetVerseNumber(43, 3, 16));
    sgutil::TMngPointer<ure::IBiblePublication> publication;
    m_library->GetBiblePublication(publication, bible);
    uint32_t document = 0;
    int32_t start = 0, end = 0;
    ASSERT_TRUE(publication->GetCitationRange(CBibleCitation(43, 3, 16), document, start, end));
    EXPECT_EQ(places[bible].document, document);
    EXPECT_GE(places[bible].position, start);
    EXPECT_LT(places[bible].position, end);
  }
}

// A word search over three translations, counted per publication and book
// of the library's publications view, against a count of the same words
// in the verses the builder wrote: with document scope a book holds the
// query when it holds both words, and its hits are the two words'
// occurrences.
TEST_F(SmallLibraryTest, TheOccurrenceSupplierCountsAWordSearchOverTheBibles) {
  const std::vector<std::vector<samplelibrary::SVerse>> bibles = {
      {{1, "Genesis", 1, 1, "Faith and love in the beginning."},
       {1, "Genesis", 1, 2, "And love, love again."},
       {43, "John", 3, 16, "For God so loved the world, by faith."}},
      {{1, "Genesis", 1, 1, "In the beginning God created the heaven."},
       {43, "John", 3, 16, "Faith works by love, and faith abides."}},
      {{1, "Genesis", 1, 1, "Love was there."}, {43, "John", 3, 16, "Hope is there."}}};
  samplelibrary::CVerseList kjv(bibles[0]);
  samplelibrary::CVerseList asv(bibles[1]);
  samplelibrary::CVerseList web(bibles[2]);
  Build({{"KJV", "King James Version", &kjv},
         {"ASV", "American Standard", &asv},
         {"WEB", "World English", &web}});

  // The brute-force count: per Bible and book, the words' occurrences in
  // books that hold both.
  std::vector<std::map<uint32_t, int32_t>> expected(bibles.size());
  int32_t total = 0;
  for (size_t bible = 0; bible < bibles.size(); ++bible) {
    std::map<uint32_t, std::map<std::u16string, int32_t>> words;
    for (const samplelibrary::SVerse& verse : bibles[bible]) {
      for (const samplelibrary::SVerseWord& word :
           samplelibrary::VerseWords(std::u16string(verse.text.begin(), verse.text.end()))) {
        std::u16string lower = word.text;
        for (char16_t& c : lower) {
          if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        }
        ++words[verse.book][lower];
      }
    }
    for (auto& [book, counts] : words) {
      if (counts[u"faith"] != 0 && counts[u"love"] != 0) {
        expected[bible][book] = counts[u"faith"] + counts[u"love"];
        total += expected[bible][book];
      }
    }
  }
  ASSERT_EQ(total, 4 + 3);

  ure::CBooleanStrategy* strategy = new ure::CBooleanStrategy;
  sgutil::TMngPointer<ure::ISearchStrategy> held(strategy);
  const auto query =
      samplelibrary::ParseQuery(*m_library->GetLibrarian(), *strategy, Text("faith love"));
  sgutil::TMngPointer<ure::ILibraryView> view(
      new ureapputil::CLibraryPublicationsView(m_library.Get(), false));
  ureapputil::CLibraryViewOccurrenceSupplier supplier(m_library.DynamicCast<ure::ILibrary>(), view,
                                                      {});
  ASSERT_TRUE(supplier.RunSearch(held, 1, query, {}));
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), total);

  // The top level lists the Bibles with hits, with their counts.
  ASSERT_EQ(supplier.GetRowCount(), 2);
  for (int32_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    int32_t count = 0;
    EXPECT_TRUE(supplier.GetRowOccurrenceCount(row, count));
    int32_t sum = 0;
    for (const auto& [book, hits] : expected[static_cast<size_t>(row)]) sum += hits;
    EXPECT_EQ(count, sum);
  }
  // The first Bible's first row with hits is Genesis, its first book.
  ASSERT_TRUE(supplier.OpenRow(0));
  ASSERT_TRUE(supplier.IsPublicationLevel());
  ASSERT_EQ(supplier.GetRowCount(), 1);
  ure::CDocumentTextReference reference;
  ASSERT_TRUE(supplier.GetRowDocumentReference(0, reference));
  EXPECT_EQ(reference.GetDocument(), 0);
  int32_t count = 0;
  EXPECT_TRUE(supplier.GetRowOccurrenceCount(0, count));
  EXPECT_EQ(count, expected[0][1]);
  int32_t start = -1;
  int32_t end = -1;
  EXPECT_TRUE(supplier.GetOccurrence(0, 0, start, end));
  EXPECT_GE(start, 0);
  // Each hit's range ends where its word does: "faith" or "love", two
  // bytes a code.
  for (int32_t hit = 0; hit < count; ++hit) {
    SCOPED_TRACE(hit);
    ASSERT_TRUE(supplier.GetOccurrence(0, hit, start, end));
    EXPECT_TRUE(end - start == 10 || end - start == 8) << start << " to " << end;
  }
}

// A topical work of three topics beside the King James verses: the word
// picked in a document and the typed query both find the topic LIGHT.
TEST_F(SmallLibraryTest, LookingUpLightFindsTheTopicWithItsDocuments) {
  samplelibrary::CVerseList verses(
      {{1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
       {43, "John", 1, 5, "And the light shineth in darkness."}});
  std::istringstream topicsText(
      "$$$AARON\n<entryFree n=\"AARON\"> <def> Brother of Moses</def> </entryFree>\n"
      "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> Created <ref osisRef=\"Gen.1.3\">Ge 1:3</ref></def> "
      "</entryFree>\n"
      "$$$LOVE\n<entryFree n=\"LOVE\"> <def> Of God</def> </entryFree>\n");
  samplelibrary::CTopicReader topics(topicsText);
  Build({{"KJV", "King James Version", &verses}}, {{"NAVE", "Nave's Topical Bible", &topics}});
  ure::CResearchConfiguration configuration(Session(), true, false);
  ASSERT_TRUE(configuration.Open(
      sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
  ASSERT_EQ(configuration.GetReferenceWorkCollectionCount(), 1u);
  const uint32_t collectionId = configuration.GetReferenceWorkCollectionID(0);
  const auto collection = configuration.GetReferenceWorkCollection(collectionId);
  ASSERT_NE(collection, nullptr);
  sgutil::TMngPointer<ure::IReferenceWorkPublication> nave;
  collection->GetReferenceWorkPublication(nave, 0);
  ASSERT_NE(nave, nullptr);

  lookupfakes::CLookupProvider provider;
  provider.realLibrary = m_library;
  provider.realWorks = {nave};
  provider.realReferences = {ure::CPublicationReference(0, collectionId)};
  ureapputil::CLookupItemList items;
  CFENKString display;
  // The sample unit's topic cleaner keeps the case, so the picked word is
  // looked up as the topic is written.
  ASSERT_TRUE(CResearchQueryParseUtility::LookupTopicsInText(*m_library, provider, Text(" LIGHT "),
                                                             items, display));
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].hits.size(), 1u);
  EXPECT_EQ(items[0].hits[0].kind, ureapputil::CLookupHit::kTopicDocument);
  EXPECT_EQ(items[0].hits[0].reference, ure::CDocumentReference(1, 0, collectionId));
  CFENKString title;
  nave->GetDocumentTitle(1, title);
  EXPECT_EQ(title, Text("LIGHT"));

  // The typed query finds it at its word under the collation, with the
  // same document.
  items.clear();
  display.clear();
  queryfakes::CCountingCallback callback;
  ASSERT_TRUE(CResearchQueryParseUtility::LookupReferences(
      *m_library, provider, nullptr, Text("the light of"), collection, callback, items, display));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].keyText, Text("LIGHT"));
  EXPECT_EQ(items[0].displayText, Text("light"));
  ASSERT_EQ(items[0].hits.size(), 1u);
  EXPECT_EQ(items[0].hits[0].value2, 1);
}

// A view that shows a part of the library: its first publications, in a
// row (the Bibles of the libraries built here).
class CFirstPublicationsView : public ureapputil::CFixedLibraryView {
 public:
  CFirstPublicationsView(ure::ILibrary* library, int32_t count)
      : CFixedLibraryView(library, u"First publications", 0xFFFF, -1) {
    for (int32_t publication = 0; publication < count; ++publication) {
      AddItem(-1, new ureapputil::CPublicationItemInfo(library, publication, u""));
    }
    Seal();
  }
};

// The documents that cite a verse or a chapter, from the library index's
// citation lists: a commentary's sections and the citations written in its
// text are citers, one place per paragraph at the paragraph's start; the
// Bible's own verses, which the same lists hold, are not.
TEST_F(SmallLibraryTest, TheCitersOfAVerseOrChapterAreTheLibrarysDocumentsOtherThanItsBibles) {
  samplelibrary::CVerseList kjv({{1, "Genesis", 1, 1, "In the beginning God created the heaven."},
                                 {1, "Genesis", 1, 2, "And the earth was without form."},
                                 {1, "Genesis", 1, 3, "And God said, Let there be light."}});
  samplelibrary::CReferenceList commentary(
      {{"Genesis 1", {"Genesis 1"}, {{"Genesis 1"}, {"The beginning of all things.", 1, 1, 0, 1}}},
       {"Light",
        {"Light"},
        {{"Light"},
         {"Nothing yet."},
         {"As Genesis 1:1 says, and Genesis 1:1 again.", 1, 1, 1, 1}}}});
  Build({{"KJV", "King James Version", &kjv}}, {{"MHCC", "Commentary", &commentary}});
  const fenkapputil::CBibleVerseTable table(*fenk::GetBibleInfo(u"ELQ", Session()));
  ureapputil::CVerseCitationIndex index(m_library, table);
  ASSERT_EQ(index.GetBiblePublications(), std::vector<uint32_t>{0});

  struct SCase {
    int32_t book, chapter, verse;
    bool cited;
  };
  // Verse 0 is the whole chapter; numbers outside a citation's bytes are
  // never cited.
  const SCase cases[] = {{1, 1, 0, true},   {1, 1, 1, true},    {1, 1, 2, false},
                         {1, 1, 3, false},  {1, 2, 1, false},   {43, 3, 16, false},
                         {0, 1, 1, false},  {1, 256, 1, false}, {1, 1, -1, false},
                         {1, 1, 256, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.book << " " << c.chapter << ":" << c.verse);
    EXPECT_EQ(index.HasCitingDocuments(c.book, c.chapter, c.verse), c.cited);
    // Asked again, the kept answer.
    EXPECT_EQ(index.HasCitingDocuments(c.book, c.chapter, c.verse), c.cited);
  }

  // Each place is a paragraph's start: the title and its end come first.
  const int32_t sectionOfGenesis = 2 * (9 + 1);
  const int32_t sectionOfLight = 2 * (5 + 1 + 12 + 1);
  const uint32_t verse1 = table.GetVerseNumber(1, 1, 1);
  std::vector<ureapputil::SVersePlace> places;
  index.FindCitingDocuments(1, 1, 1, places);
  EXPECT_EQ(places, (std::vector<ureapputil::SVersePlace>{{1, 0, sectionOfGenesis, verse1},
                                                          {1, 1, sectionOfLight, verse1}}));
  // Appended; a chapter's places carry its verse 1.
  index.FindCitingDocuments(1, 1, 0, places);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[2], (ureapputil::SVersePlace{1, 0, sectionOfGenesis, verse1}));
  places.clear();
  index.FindCitingDocuments(1, 1, 2, places);
  EXPECT_TRUE(places.empty());
}

// A search limited to what a library view shows, over two Bibles and a
// commentary that all hold the words: the view of every publication finds
// them in all three, the view of the Bibles' category in the Bibles alone.
TEST_F(SmallLibraryTest, AViewLimitsARankedSearchToThePublicationsItShows) {
  // The words only in later books and paragraphs.
  samplelibrary::CVerseList kjv({{1, "Genesis", 1, 1, "In the beginning God created the heaven."},
                                 {48, "Galatians", 5, 5, "For we through the Spirit wait."},
                                 {48, "Galatians", 5, 6, "Faith which worketh by love."},
                                 {62, "I John", 4, 16, "God is love, and we have faith."}});
  samplelibrary::CVerseList web({{1, "Genesis", 1, 1, "In the beginning God created the heavens."},
                                 {48, "Galatians", 5, 6, "Faith working through love."}});
  samplelibrary::CReferenceList commentary(
      {{"Genesis 1", {"Genesis 1"}, {{"Genesis 1"}, {"The beginning.", 1, 1, 1, 1}}},
       {"Galatians 5",
        {"Galatians 5"},
        {{"Galatians 5"}, {"Faith that works by love.", 48, 5, 6, 6}}}});
  ure::CLibrary& library =
      Build({{"KJV", "King James Version", &kjv}, {"WEB", "World English Bible", &web}},
            {{"MHCC", "Commentary", &commentary}});
  class CNeverCancelled : public ure::ISearchCancelledCallback {
   public:
    bool IsCancelled() override { return false; }
  } never;
  ure::CBooleanStrategy strategy;
  const auto query =
      samplelibrary::ParseQuery(*library.GetLibrarian(), strategy, Text("faith love"));
  // The publications of the ranked rows, as the research area asks for
  // them (paragraph scope).
  const auto rankedPublications = [&](ure::ILibraryView& view) {
    std::vector<int32_t> publications;
    const sgutil::TMngPointer<ure::IDataFilter> filter =
        ureapputil::MakeViewDataFilter(library, view);
    if (filter.Get() == nullptr) {
      ADD_FAILURE() << "the view limits nothing";
      return publications;
    }
    ure::CSearchSettings settings;
    settings.resultKind = 7;
    settings.scope = 3;
    settings.condition = query;
    sgutil::TMngPointer<ure::IResultSet> rows;
    EXPECT_TRUE(library.GetLibrarian()->Evaluate(settings, strategy, query, *filter, rows, &never));
    if (rows.Get() == nullptr) return publications;
    for (rows->Rewind(); !rows->IsAtEnd(); rows->Next()) {
      int32_t publication = -1;
      rows->GetField(0, publication);
      publications.push_back(publication);
    }
    std::sort(publications.begin(), publications.end());
    publications.erase(std::unique(publications.begin(), publications.end()), publications.end());
    return publications;
  };
  ureapputil::CLibraryPublicationsView everything(&library, false);
  {
    // The categorized search first, over the same query, as the research
    // area runs it.
    sgutil::TMngPointer<ure::ISearchStrategy> held(&strategy, [](void*) {});
    sgutil::TMngPointer<ure::ILibraryView> view(
        new ureapputil::CLibraryCategoryView(&library, false, false));
    ureapputil::CLibraryViewOccurrenceSupplier supplier(m_library.DynamicCast<ure::ILibrary>(),
                                                        view, {});
    EXPECT_TRUE(supplier.RunSearch(held, 3, query, {}));
  }
  EXPECT_EQ(rankedPublications(everything), (std::vector<int32_t>{0, 1, 2}));
  CFirstPublicationsView bibles(&library, 2);
  EXPECT_EQ(rankedPublications(bibles), (std::vector<int32_t>{0, 1}));
}

}  // namespace ureapputil_smalllibrary_test

namespace ureapputil_smalllibrary_test {

// A query kept for a second search, limited then by what a view shows,
// finds what the same query finds limited on its first evaluation, and the
// whole library again afterwards. Typed "AND" is the word "and" (the
// operators are signs), so only the verse and the comment holding "and"
// answer; the view of the categories shows the Bibles only.
TEST_F(SmallLibraryTest, AQuerySearchedAgainUnderAViewFindsWhatItFindsFirstThere) {
  samplelibrary::CVerseList kjv({{48, "Galatians", 5, 6, "Faith which worketh by love."},
                                 {62, "I John", 4, 16, "God is love, and we have faith."}});
  samplelibrary::CVerseList web({{48, "Galatians", 5, 6, "Faith working through love."}});
  samplelibrary::CReferenceList commentary(
      {{"Galatians 5", {"Galatians 5"}, {{"Galatians 5"}, {"Faith and love.", 48, 5, 6, 6}}}});
  ure::CLibrary& library =
      Build({{"KJV", "King James Version", &kjv}, {"WEB", "World English Bible", &web}},
            {{"MHCC", "Commentary", &commentary}});
  class CNeverCancelled : public ure::ISearchCancelledCallback {
   public:
    bool IsCancelled() override { return false; }
  } never;
  ure::CBooleanStrategy strategy;
  using TRows = std::vector<std::pair<int32_t, int32_t>>;
  const auto parse = [&](ure::CLibrary& within) {
    sgutil::TMngPointer<ure::IQueryCondition> query;
    int32_t errorStart = -1;
    int32_t errorEnd = -1;
    EXPECT_TRUE(CResearchQueryParseUtility::ParseQuery(
        fenk::ConvertWStringToFENK(Session(), u"faith AND love", kEnglish, 0),
        within.GetLibrarian()->GetConditionClauseParser(strategy), never, query, errorStart,
        errorEnd));
    return query;
  };
  // The ranked rows (publication, document) at paragraph scope, in order.
  const auto ranked = [&](ure::CLibrary& within,
                          const sgutil::TMngPointer<ure::IQueryCondition>& query,
                          ure::IDataFilter* filter) {
    ure::CSearchSettings settings;
    settings.resultKind = 7;
    settings.scope = 3;
    settings.condition = query;
    sgutil::TMngPointer<ure::IResultSet> rows;
    if (filter != nullptr) {
      within.GetLibrarian()->Evaluate(settings, strategy, query, *filter, rows, &never);
    } else {
      within.GetLibrarian()->Evaluate(settings, strategy, query, rows, &never);
    }
    TRows found;
    if (rows.Get() == nullptr) return found;
    for (rows->Rewind(); !rows->IsAtEnd(); rows->Next()) {
      int32_t publication = -1;
      int32_t document = -1;
      rows->GetField(0, publication);
      rows->GetField(1, document);
      found.emplace_back(publication, document);
    }
    return found;
  };
  CFirstPublicationsView bibles(&library, 2);
  const sgutil::TMngPointer<ure::IDataFilter> view =
      ureapputil::MakeViewDataFilter(library, bibles);
  ASSERT_NE(view.Get(), nullptr);

  const auto query = parse(library);
  const TRows whole = ranked(library, query, nullptr);
  EXPECT_EQ(whole, (TRows{{0, 1}, {2, 0}}));
  EXPECT_EQ(ranked(library, query, view.Get()), (TRows{{0, 1}}));
  EXPECT_EQ(ranked(library, query, nullptr), whole);

  // The same, limited on its first evaluation, in a library opened anew.
  ure::CLibrary fresh(Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"",
                      u"");
  EXPECT_EQ(ranked(fresh, parse(fresh), view.Get()), (TRows{{0, 1}}));
}

}  // namespace ureapputil_smalllibrary_test
