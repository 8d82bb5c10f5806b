// The periodical, volume-set and outline facets of a publication.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "librarywriter/documentindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "publicationtestfile.h"
#include "ure/publication/publication.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::tests {
namespace {

using ::testing::ElementsAre;

// A document's date, issue number (-1 for none) and pages (0 for none).
struct SIssueDocument {
  // Rows are filled by position: {2001, 1, 1, -1, 1, 10} is 1 January 2001 with no issue number
  // and pages 1 to 10.
  uint32_t year;
  uint32_t month;
  uint32_t day;
  int32_t number = -1;
  uint32_t firstPage = 0;
  uint32_t lastPage = 0;
};

// Builds the bytes of a periodical's file: one title record, then one document per row in the
// order given. The tests rely on that order, since a row's position is the document index they ask
// for.
std::string Periodical(const std::vector<SIssueDocument>& documents) {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(0);
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                         .String(197, u"Monthly")
                         .String(200, u"MON")
                         .Word(69, 0)
                         .Word(66, 2001)
                         .Build());
  for (const SIssueDocument& d : documents) {
    librarywriter::CDocumentIndexWriter index;
    index.SetProperty(4, d.year);
    index.SetProperty(5, d.month);
    index.SetProperty(6, d.day);
    // The property is left out rather than written as -1, so a document without an issue number
    // carries none at all.
    if (d.number >= 0) index.SetProperty(8, static_cast<uint32_t>(d.number));
    if (d.firstPage != 0) index.SetPages(d.firstPage, d.lastPage);
    librarywriter::SPublicationDocument document;
    document.name = "d";
    // Segment 0 is the text and segment 1 the index that carries the date, number and pages set
    // above.
    document.segments = {{0, uretest::TextBytes(2)}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  return writer.Build();
}

class PublicationFacets : public testing::Test {
 protected:
  // The counter gives every opened file its own name, P1, P2 and so on, so a test can hold several
  // publications from the one folder.
  std::unique_ptr<CPublication> Open(const std::vector<SIssueDocument>& documents) {
    return m_folder.Open("P" + std::to_string(++m_files), Periodical(documents));
  }
  // Issue sizes of the publication.
  static std::vector<uint32_t> Sizes(CPublication& publication) {
    // Gives one entry per issue, so comparing the vector checks the number of issues and their
    // sizes together.
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; i < publication.GetIssueCount(); ++i) {
      sizes.push_back(publication.GetIssueDocumentCount(i));
    }
    return sizes;
  }

  uretest::CPublicationFolder m_folder;
  int m_files = 0;
};

TEST_F(PublicationFacets, IssuesFollowDatesAndIssueNumbers) {
  // A new issue starts when the date or the issue number differs from the document before. Numbers
  // 5, 5, 6 on one date therefore give sizes 2 and 1, and an empty file gives no issues.
  const struct {
    const char* name;
    std::vector<SIssueDocument> documents;
    std::vector<uint32_t> sizes;
  } cases[] = {
      {"one date", {{2001, 3, 1}, {2001, 3, 1}, {2001, 3, 1}}, {3}},
      {"two dates", {{2001, 1, 1}, {2001, 1, 1}, {2001, 1, 15}}, {2, 1}},
      {"a new number on the same date",
       {{2001, 1, 1, 5}, {2001, 1, 1, 5}, {2001, 1, 1, 6}},
       {2, 1}},
      {"no documents", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto publication = Open(c.documents);
    EXPECT_EQ(Sizes(*publication), c.sizes);
  }
}

TEST_F(PublicationFacets, FindsIssuesByDateNumberAndDocument) {
  // Documents 0 and 1 form issue 0, and document 2 forms issue 1.
  const auto dated = Open({{2001, 1, 1}, {2001, 1, 1}, {2001, 1, 15}});
  // Outputs start at 9, a value no call here should give, so a call that leaves them unwritten is
  // noticed.
  uint32_t issue = 9;
  // The search takes month and day without a year.
  EXPECT_TRUE(dated->FindIssueByDate(1, 15, issue));
  EXPECT_EQ(issue, 1u);
  EXPECT_FALSE(dated->FindIssueByDate(2, 1, issue));
  uint32_t month = 0;
  uint32_t day = 0;
  dated->GetIssueDate(1, month, day);
  EXPECT_EQ(std::make_pair(month, day), std::make_pair(1u, 15u));
  // An issue whose documents carry no number reports 0, not the -1 used in the rows.
  uint32_t number = 9;
  dated->GetIssueNumber(0, number);
  EXPECT_EQ(number, 0u);
  // The last document of an issue.
  uint32_t offset = 9;
  // The offset counts from the issue's first document: document 1 in an issue starting at document
  // 0 has offset 1.
  EXPECT_TRUE(dated->FindIssueOfDocument(1, issue, offset));
  EXPECT_EQ(std::make_pair(issue, offset), std::make_pair(0u, 1u));
  // A document past the end gives false, while an issue index past the end throws, as the checks
  // below show.
  EXPECT_FALSE(dated->FindIssueOfDocument(3, issue, offset));
  // The reverse direction: issue 1 starts at document 2, so its offset 0 is document 2.
  EXPECT_EQ(dated->GetIssueDocument(1, 0), 2u);
  EXPECT_THROW(dated->GetIssueDocumentCount(2), std::out_of_range);
  EXPECT_THROW(dated->GetIssueDate(2, month, day), std::out_of_range);

  // Here date and number change together at document 2, so both searches must lead to the same
  // issue 1.
  const auto numbered = Open({{2001, 1, 1, 5}, {2001, 1, 1, 5}, {2001, 2, 1, 6}});
  numbered->GetIssueNumber(1, number);
  EXPECT_EQ(number, 6u);
  EXPECT_TRUE(numbered->FindIssueByNumber(6, issue));
  EXPECT_EQ(issue, 1u);
  EXPECT_TRUE(numbered->FindIssueByDate(2, 1, issue));
  EXPECT_EQ(issue, 1u);

  // Without documents no issue holds one, and the outputs stay 0.
  const auto empty = Open({});
  issue = offset = 9;
  EXPECT_FALSE(empty->FindIssueOfDocument(0, issue, offset));
  EXPECT_EQ(std::make_pair(issue, offset), std::make_pair(0u, 0u));
  EXPECT_FALSE(empty->ArePagesNumberedPerIssue());
}

TEST_F(PublicationFacets, PagesNumberedPerIssueAndFoundWithinAnIssue) {
  // The second issue starts again at page 1, which is what makes the pages count as numbered per
  // issue.
  const auto restarting = Open({{2001, 1, 1, -1, 1, 10}, {2001, 2, 1, -1, 1, 8}});
  EXPECT_TRUE(restarting->ArePagesNumberedPerIssue());
  // A document is found when its pages overlap the range: 1-10 and 1-8 both contain page 8, though
  // neither reaches 12.
  EXPECT_THAT(restarting->FindDocumentsByPage(8, 12), ElementsAre(0, 1));
  // The third argument limits the search to one issue, so document 0 drops out.
  EXPECT_THAT(restarting->FindDocumentsByPage(8, 12, 1), ElementsAre(1));
  // Page 11 follows on from page 10 of the issue before, so the numbering runs through.
  const auto running = Open({{2001, 1, 1, -1, 1, 10}, {2001, 2, 1, -1, 11, 18}});
  EXPECT_FALSE(running->ArePagesNumberedPerIssue());
}

TEST_F(PublicationFacets, APublicationIsAVolumeSetOfOneVolume) {
  const auto publication = Open({{2001, 1, 1}, {2001, 1, 1}});
  EXPECT_EQ(publication->GetVolumeCount(), 1u);
  uint32_t volume = 9;
  uint32_t document = 9;
  // With a single volume, the document's index inside the volume equals its index in the
  // publication.
  publication->GetVolumeOfDocument(1, volume, document);
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(0u, 1u));
  EXPECT_THROW(publication->GetVolumeOfDocument(2, volume, document),
               CDocumentInvalidIndexException);
  std::u16string symbol;
  publication->GetVolumeSymbol(symbol, 0);
  EXPECT_EQ(symbol, u"MON");
  EXPECT_THROW(publication->GetVolumeSymbol(symbol, 1), CVolumeInvalidIndexException);
  // The volume index is not checked here, unlike for the symbol: volume 3 does not exist and still
  // gives 2001.
  EXPECT_EQ(publication->GetVolumeYear(3), 2001);
  const sgutil::TMngPointer<IPublication> first = publication->GetVolume(0);
  // GetVolume ignores its index too and returns the same object each time, but that object is not
  // the publication it was asked from.
  EXPECT_EQ(publication->GetVolume(5).Get(), first.Get());
  EXPECT_NE(first.Get(), static_cast<IPublication*>(publication.get()));
  EXPECT_EQ(first->GetDocumentCount(), 2u);
  // An index without chapters and verses is no outline.
  EXPECT_FALSE(publication->IsOutlineDocument(0));
}

}  // namespace
}  // namespace ure::tests
