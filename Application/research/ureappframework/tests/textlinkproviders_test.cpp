/*
 * Checks the link providers that overlay a text with links, the helper that records marked ranges,
 * and a small first-in first-out cache. The book tests build a generated book with its document
 * and index, put the publication provider over a base provider with fixed links, and compare what
 * a range query appends to a vector. The fakes record what they were asked or told, so the tests
 * can also check which verses were looked up and where a mark was sent. Random byte inputs are
 * then run through the shared fuzz body.
 */
#include "ureappframework/browser/textlinkproviders.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "biblebookfixture.h"

namespace ureappframework {
namespace text_link_providers_test {
namespace {

using bible_fixture::CBookIndex;
using bible_fixture::CFakeVerseCitations;
using bible_fixture::MakeBook;

// Fixed links, and the links it was told to mark.
class CFixedLinks : public fenk::ITextLinkProvider {
 public:
  explicit CFixedLinks(std::vector<fenk::CTextLink> links) : m_links(std::move(links)) {}
  // Ranges are half open: a link [8, 12) is given for a query starting at 11 but not for one
  // starting at 12. Links are appended, so whatever the caller held stays.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    for (const fenk::CTextLink& link : m_links) {
      if (link.GetStart() < end && link.GetEnd() > start) links.push_back(link);
    }
  }
  void MarkLink(const fenk::CTextLink& link) override { marked.push_back(link); }
  std::vector<fenk::CTextLink> marked;

 private:
  std::vector<fenk::CTextLink> m_links;
};

using Triple = std::tuple<uint32_t, uint32_t, int32_t>;

// Drops each link's flag, so comparisons made through this do not notice a mark.
std::vector<Triple> Triples(const std::vector<fenk::CTextLink>& links) {
  std::vector<Triple> out;
  for (const fenk::CTextLink& link : links)
    out.emplace_back(link.GetStart(), link.GetEnd(), link.GetKind());
  return out;
}

class PublicationIndexLinks : public ::testing::Test {
 protected:
  // Must run before Links or VerseStart, which use the provider and book set here. The document
  // and the index come from the same book, so verse offsets fit the text.
  void Make(int32_t chapters, int32_t verses, std::vector<fenk::CTextLink> baseLinks = {}) {
    book = MakeBook(chapters, verses);
    document.Reset(printfixture::CTextDocument::FromCodes(book.codes));
    base.Reset(new CFixedLinks(std::move(baseLinks)));
    provider = std::make_unique<CPublicationIndexTextLinkProvider>(
        citations, base, sgutil::TMngPointer<ure::IDocumentIndex>(new CBookIndex(book)), document,
        43);
  }
  std::vector<fenk::CTextLink> Links(uint32_t start, uint32_t end) {
    std::vector<fenk::CTextLink> links;
    provider->GetLinksOverlappingRange(start, end, links);
    return links;
  }
  // Chapter and verse count from 1, while the vectors count from 0.
  int32_t VerseStart(int chapter, int verse) {
    return book.verses[static_cast<size_t>(chapter - 1)][static_cast<size_t>(verse - 1)]
        .GetTextStart();
  }

  bible_fixture::SBook book;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<CFakeVerseCitations> citations{new CFakeVerseCitations()};
  sgutil::TMngPointer<CFixedLinks> base;
  std::unique_ptr<CPublicationIndexTextLinkProvider> provider;
};

TEST_F(PublicationIndexLinks,
       AChapterNumberLinkEndsBeforeItsStyleCodeAndVerseLinksCoverTheirNumbers) {
  // Verse 0 stands for the chapter's own number. Verses 1 and 3 are left uncited and so give no
  // link, and the base link [8, 12) is kept beside the overlapping [10, 12).
  citations->cited[{1, 0}] = {};
  citations->cited[{1, 2}] = {};
  Make(1, 3, {fenk::CTextLink(8, 12, 0, 0)});
  // Chapter number "1" at [0, 2) before 0xFA81; verse 2's number at [10, 12).
  EXPECT_EQ(Triples(Links(0, 100)), (std::vector<Triple>{{0, 2, 7}, {8, 12, 0}, {10, 12, 7}}));
}

TEST_F(PublicationIndexLinks, TwoRangesAskedIntoOneVectorKeepBoth) {
  citations->citeAll = true;
  Make(2, 3);
  std::vector<fenk::CTextLink> links;
  provider->GetLinksOverlappingRange(0, 4, links);
  const size_t first = links.size();
  ASSERT_GT(first, 0u);
  provider->GetLinksOverlappingRange(static_cast<uint32_t>(VerseStart(2, 1)),
                                     static_cast<uint32_t>(VerseStart(2, 2)), links);
  EXPECT_GT(links.size(), first);
  EXPECT_EQ(links.front().GetStart(), 0u);
}

TEST_F(PublicationIndexLinks,
       ARangeAcrossAChapterBoundaryGivesTheNextChaptersNumberAndFirstVerses) {
  citations->citeAll = true;
  Make(3, 8);
  const uint32_t from = static_cast<uint32_t>(VerseStart(1, 5));
  // The added 1 puts the range's end inside the number of verse 3, so its link overlaps the range
  // instead of only touching it.
  const uint32_t to = static_cast<uint32_t>(VerseStart(2, 3)) + 1;
  std::vector<Triple> expected;
  for (int verse = 5; verse <= 8; ++verse) {
    expected.emplace_back(VerseStart(1, verse), VerseStart(1, verse) + 2, 7);
  }
  // The chapter's number comes between the last verse of chapter 1 and the first of chapter 2,
  // making 4 + 1 + 3 = 8 links in text order.
  const uint32_t chapter2 = static_cast<uint32_t>(book.chapters[1].GetTextStart());
  expected.emplace_back(chapter2, chapter2 + 2, 7);
  for (int verse = 1; verse <= 3; ++verse) {
    expected.emplace_back(VerseStart(2, verse), VerseStart(2, verse) + 2, 7);
  }
  EXPECT_EQ(Triples(Links(from, to)), expected);
}

TEST_F(PublicationIndexLinks, ARangeInsideTheFirstChapterOfALongBookAsksOnlyAboutThatChapter) {
  citations->citeAll = true;
  Make(150, 10);
  Links(0, static_cast<uint32_t>(VerseStart(1, 4)));
  // Without this the loop below would pass even if no citation had been looked up.
  ASSERT_FALSE(citations->asked.empty());
  for (const auto& [chapter, verse] : citations->asked) EXPECT_EQ(chapter, 1) << verse;
}

TEST_F(PublicationIndexLinks, ARangeIsComputedOnceAndAgainAfterTwoThousandOthers) {
  citations->citeAll = true;
  Make(2, 5);
  Links(0, 10);
  Links(0, 10);
  EXPECT_EQ(provider->GetLinkCacheMisses(), 1u);
  EXPECT_EQ(provider->GetLinkCacheHits(), 1u);
  // Gives 2000 distinct ranges, [2, 12) to [4000, 4010), none equal to [0, 10). With the first
  // miss and the repeated one that makes 1 + 2000 + 1 = 2002; had the first range still been held,
  // the count would stop at 2001.
  for (uint32_t i = 1; i <= 2000; ++i) Links(i * 2, i * 2 + 10);
  Links(0, 10);
  EXPECT_EQ(provider->GetLinkCacheMisses(), 2002u);
}

TEST_F(PublicationIndexLinks, AMarkedKindSevenLinkComesBackFlaggedAndTheBaseProviderIsNotTold) {
  citations->citeAll = true;
  Make(1, 3, {fenk::CTextLink(4, 6, 0, 0)});
  const std::vector<fenk::CTextLink> before = Links(0, 30);
  ASSERT_EQ(before.front().GetKind(), 7);
  ASSERT_EQ(before.front().GetFlag(), 0);
  // The same range was already asked for above, so a remembered answer must not hide the new flag.
  provider->MarkLink(fenk::CTextLink(0, 2, 7, 1));
  EXPECT_EQ(Links(0, 30).front().GetFlag(), 1);
  EXPECT_TRUE(base->marked.empty());
  // A link of another kind is passed on to the base provider.
  provider->MarkLink(fenk::CTextLink(4, 6, 0, 1));
  EXPECT_EQ(base->marked.size(), 1u);
}

TEST_F(PublicationIndexLinks, NumberTextsThatRunPastTheDocumentAreClamped) {
  Make(1, 1);
  const uint32_t length = document->GetTextLength();
  EXPECT_LE(provider->MeasureTextLength(static_cast<int32_t>(length) - 4, 1000), 4u);
  EXPECT_EQ(provider->MeasureTextLength(0, 0xFFFFFFF0u), length);
  EXPECT_EQ(provider->MeasureTextLength(static_cast<int32_t>(length) + 10, 8), 0u);
  // A negative start gives 0, not the 4 codes that -4 + 8 would leave inside the text.
  EXPECT_EQ(provider->MeasureTextLength(-4, 8), 0u);
}

// The link [10, 12) is in both providers and comes out twice: the results are neither sorted nor
// merged. A mark reaches both, even though only the secondary holds [2, 4).
TEST(CombinedTextLinkProvider, TheSecondarysLinksFollowThePrimarysUnsortedAndBothHearMarks) {
  sgutil::TMngPointer<CFixedLinks> primary(new CFixedLinks({fenk::CTextLink(10, 12, 1, 0)}));
  sgutil::TMngPointer<CFixedLinks> secondary(
      new CFixedLinks({fenk::CTextLink(2, 4, 100, 0), fenk::CTextLink(10, 12, 1, 0)}));
  CCombinedTextLinkProvider combined(primary, secondary);
  std::vector<fenk::CTextLink> links{fenk::CTextLink(0, 1, 9, 0)};
  combined.GetLinksOverlappingRange(0, 20, links);
  // Appended after what the caller held.
  EXPECT_EQ(Triples(links),
            (std::vector<Triple>{{0, 1, 9}, {10, 12, 1}, {2, 4, 100}, {10, 12, 1}}));
  combined.MarkLink(fenk::CTextLink(2, 4, 100, 1));
  EXPECT_EQ(primary->marked.size(), 1u);
  EXPECT_EQ(secondary->marked.size(), 1u);
}

TEST(RecordLinkRange, OverlappedRangesAreCutBackAndTheNewOneTakesItsPlace) {
  std::vector<CPublicationIndexTextLinkProvider::SMarkedRange> ranges{{0, 10, 1}, {20, 30, 1}};
  // The new range [5, 25) cuts the end of [0, 10) back to 5 and moves the start of [20, 30) up to
  // 25, leaving the list in order with no overlap.
  CPublicationIndexTextLinkProvider::RecordLinkRange(fenk::CTextLink(5, 25, 7, 1), ranges);
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const auto& range : ranges) got.emplace_back(range.start, range.end);
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 5}, {5, 25}, {25, 30}}));
}

}  // namespace
}  // namespace text_link_providers_test
}  // namespace ureappframework

#include <random>
#include <stdexcept>

#include "publicationindexlinkfuzzing.h"

namespace ureappframework {
namespace text_link_providers_test {
namespace {

TEST(PublicationIndexLinkFuzzing, RandomRecordsGiveLinksInsideTheTextAndTheRange) {
  // The fixed seed gives the same inputs on each run, so a failing round can be repeated. Sizes go
  // from 0 to 299, empty input included.
  std::mt19937 random(95);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> input(static_cast<size_t>(random() % 300));
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    ASSERT_EQ(publication_index_link_fuzzing::Run(input.data(), input.size()), 0);
  }
}

}  // namespace
}  // namespace text_link_providers_test
}  // namespace ureappframework

namespace ureappframework {
namespace text_link_providers_test {
namespace {

// Squares its keys; refuses key 13.
class CSquares : public sgutil::TFIFOMappedCache<int, int> {
 public:
  CSquares() : TFIFOMappedCache(2) {}
  int made = 0;

 protected:
  int Create(const int& key) override {
    // Throws before the count goes up, so made counts only the values really created.
    if (key == 13) throw std::runtime_error("refused");
    ++made;
    return key * key;
  }
};

// With room for two, the cache holds 2 and 3 when 13 is refused. An entry left behind for 13 would
// make 4 push out 3, and the next Get(3) would raise made to 4 instead of 3. The same would happen
// if the hit on 2 had renewed its place.
TEST(FIFOMappedCache, ReplacesInInsertionOrderAndAFailedCreateLeavesItAsItWas) {
  CSquares cache;
  EXPECT_EQ(cache.Get(2), 4);
  EXPECT_EQ(cache.Get(3), 9);
  EXPECT_EQ(cache.Get(2), 4);  // a hit does not keep 2 longer
  EXPECT_THROW(cache.Get(13), std::runtime_error);
  EXPECT_EQ(cache.Get(4), 16);  // replaces 2, the first in
  EXPECT_EQ(cache.Get(3), 9);
  EXPECT_EQ(cache.made, 3);
  EXPECT_EQ(cache.Get(2), 4);
  EXPECT_EQ(cache.made, 4);
}

}  // namespace
}  // namespace text_link_providers_test
}  // namespace ureappframework
