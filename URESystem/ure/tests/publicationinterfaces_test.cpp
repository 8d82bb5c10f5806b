// A publication and a volume set are used only through their interfaces:
// every facet is reached by a cast that shares the object's count, and
// answers from the object it was cast from.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publicationtestfile.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace {

using ::testing::ElementsAre;

class PublicationInterfaces : public testing::Test {
 protected:
  // The three documents of uretest::TOCPublicationFile.
  sgutil::TMngPointer<IPublication> OpenPublication() {
    // release() gives up the unique_ptr's ownership, so the counted pointer becomes the sole owner
    // and the object is deleted once.
    return sgutil::TMngPointer<IPublication>(
        m_folder.Open("TOC", uretest::TOCPublicationFile()).release());
  }

  // Volume 0 holds the set's documents 0 to 2, volume 1 documents 3 and 4;
  // at level 2 in runs entry 0 is a heading, entry 1 leads to volume 0's
  // documents and entry 2 to volume 1's; three keywords.
  sgutil::TMngPointer<IPublication> OpenVolumeSet(
      std::vector<sgutil::TMngPointer<IPublication>>& members) {
    // The order of the members is the order of the volumes. The caller gets the vector too, so
    // that a test can watch a member or drop its own pointers.
    members = {Member("V1", uretest::VolumeFile({u"Alpha", u"Beta", u"Delta"}, {u"Aa"})),
               Member("V2", uretest::VolumeFile({u"Gamma", u"Omega"}, {u"Bb"}))};
    uretest::SVolumeSetContents contents;
    contents.volumeNames = {u"V1", u"V2"};
    // The counts match the titles given to the members above, three and two; they place volume 1's
    // first document at 3 in the set's numbering.
    contents.volumeCounts = {3, 2};
    contents.runs = {{}, {0, 1, 2}, {3, 4}};
    contents.keywords = {{{0}, {}}, {{1}, {{0, 0}}}, {{2}, {{1, 0}}}};
    // Stored under the folder and symbol that the set is constructed with below.
    m_folder.Research().Put("RESEARCH", "CW.SET", uretest::VolumeSetFile(contents));
    return sgutil::TMngPointer<IPublication>(new CVolumeSet(
        m_folder.GetSession(), u"RESEARCH", u"", u"CW", CPublicationReference(6, 9), members));
  }

  sgutil::TMngPointer<IPublication> Member(const std::string& name, const std::string& bytes) {
    return sgutil::TMngPointer<IPublication>(m_folder.Open(name, bytes).release());
  }

  uretest::CPublicationFolder m_folder;
};

TEST_F(PublicationInterfaces, EveryFacetAnswersFromThePublicationItWasCastFrom) {
  std::vector<sgutil::TMngPointer<IPublication>> members;
  // Expected answers for one object. Both kinds run through the same checks, so a difference
  // between a publication and a set has to show up here as a value.
  struct SRow {
    const char* name;
    sgutil::TMngPointer<IPublication> publication;
    uint32_t documents;
    std::u16string entryTwo;
    uint32_t entryOneDocuments;
    uint32_t keywords;
    uint32_t volumes;
    uint32_t issues;
  };
  // Entry 1 leads to no documents in the publication but to volume 0's three in the set, and the
  // set has no issues where the publication has one.
  const std::vector<SRow> rows = {
      {"publication", OpenPublication(), 3, u"Two", 0, 1, 1, 1},
      {"volume set", OpenVolumeSet(members), 5, u"Gamma", 3, 3, 2, 0},
  };
  const IPublicationTOC::CPosition runs{2, 2, 0};
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const sgutil::TMngPointer<IPublication>& publication = row.publication;
    EXPECT_EQ(publication->GetDocumentCount(), row.documents);

    // The table of contents and keyword index, both through the
    // publication's accessors and through casts.
    const auto toc = publication.DynamicCast<IPublicationTOC>();
    ASSERT_NE(toc, nullptr);
    // The accessor must give the very facet the cast gives, not a second table of contents.
    EXPECT_EQ(publication->GetTOC(), toc.Get());
    fenk::CFENKString text;
    toc->GetEntryText(2, runs, text);
    EXPECT_EQ(text, row.entryTwo);
    // Formatting an entry with its own format must give the same text as asking for the text
    // directly.
    toc->FormatEntryText(2, toc->GetEntryFormat(2, runs), runs, text);
    EXPECT_EQ(text, row.entryTwo);
    std::vector<uint32_t> documents;
    EXPECT_EQ(toc->GetEntryDocuments(1, runs, documents), row.entryOneDocuments);

    const auto index = publication.DynamicCast<IPublicationIndex>();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(publication->GetIndex(), index.Get());
    EXPECT_EQ(index->GetKeywordCount(), row.keywords);
    std::vector<IPublicationTOC::CPosition> positions;
    EXPECT_GE(index->GetKeywordPositions(0, positions), 1u);
    EXPECT_EQ(positions.front().second, -1);

    // The kind facets share the one publication.
    const auto referenceWork = publication.DynamicCast<IReferenceWorkPublication>();
    ASSERT_NE(referenceWork, nullptr);
    // Cast back to IPublication, the facet has the original address, so no wrapper object was
    // made.
    EXPECT_EQ(static_cast<IPublication*>(referenceWork.Get()), publication.Get());
    EXPECT_EQ(referenceWork->GetKeywordCount(), row.keywords);
    std::vector<uint32_t> entries;
    EXPECT_TRUE(referenceWork->GetKeywordEntries(0, entries));
    EXPECT_EQ(entries.front(), 0u);

    const auto volumeSet = publication.DynamicCast<IVolumeSetPublication>();
    ASSERT_NE(volumeSet, nullptr);
    EXPECT_EQ(volumeSet->GetVolumeCount(), row.volumes);
    uint32_t volume = 9;
    uint32_t volumeDocument = 9;
    // The last document must lie in the last volume: document 4 of the set in volume 1, document 2
    // of the publication in volume 0.
    volumeSet->GetVolumeOfDocument(row.documents - 1, volume, volumeDocument);
    EXPECT_EQ(volume, row.volumes - 1);
    std::u16string symbol;
    // The volume count itself is the first invalid index.
    EXPECT_THROW(volumeSet->GetVolumeSymbol(symbol, row.volumes), CVolumeInvalidIndexException);

    const auto periodical = publication.DynamicCast<IPeriodicalPublication>();
    ASSERT_NE(periodical, nullptr);
    EXPECT_EQ(periodical->GetIssueCount(), row.issues);
    uint32_t number = 9;
    // Neither object has an issue number, and the call says so by returning false rather than by
    // throwing.
    EXPECT_FALSE(periodical->GetIssueNumber(number));
    EXPECT_TRUE(periodical->FindDocumentsByPage(1, 9).empty());

    const auto bible = publication.DynamicCast<IBiblePublication>();
    ASSERT_NE(bible, nullptr);
    uint32_t document = 9;
    // These objects have the bible facet without any bible books: a search finds nothing, yet a
    // document index equal to the count still throws.
    EXPECT_FALSE(bible->FindBookDocument(1, document));
    EXPECT_THROW(bible->IsBookDocument(row.documents), CDocumentInvalidIndexException);

    const auto outline = publication.DynamicCast<IOutlinePublication>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->IsOutlineDocument(0));
  }
}

TEST_F(PublicationInterfaces, AFacetKeepsThePublicationAfterEveryOtherPointerIsGone) {
  sgutil::TMngPointer<IPublication> publication = OpenPublication();
  // A weak pointer sees whether the object lives without keeping it alive, so it does not disturb
  // the count under test.
  const sgutil::TWeakPointer<IPublication> watched(publication);
  auto index = publication.DynamicCast<IPublicationIndex>();
  auto volumes = publication.DynamicCast<IVolumeSetPublication>();
  // From here only the two facets hold the publication; dropping index below leaves volumes as the
  // last one.
  publication.Reset();
  fenk::CFENKString text;
  index->GetKeyword(0, text);
  EXPECT_EQ(text, u"Key");
  index.Reset();
  // The volume comes back in a temporary pointer that is gone after this statement, so it cannot
  // keep anything alive for the checks that follow.
  EXPECT_EQ(volumes->GetVolume(0)->GetDocumentCount(), 3u);
  EXPECT_NE(watched.Lock(), nullptr);
  volumes.Reset();
  EXPECT_EQ(watched.Lock(), nullptr);

  // A set's facet holds the set, and the set its volumes.
  std::vector<sgutil::TMngPointer<IPublication>> members;
  sgutil::TMngPointer<IPublication> set = OpenVolumeSet(members);
  // Watches volume 1, which after the Reset and clear below is held by the set alone, and the set
  // by toc alone.
  const sgutil::TWeakPointer<IPublication> member(members[1]);
  auto toc = set.DynamicCast<IPublicationTOC>();
  set.Reset();
  members.clear();
  toc->GetEntryText(2, IPublicationTOC::CPosition{2, 2, 0}, text);
  EXPECT_EQ(text, u"Gamma");
  std::vector<uint32_t> documents;
  // The documents are numbered over the whole set: volume 0 takes 0 to 2, so volume 1's two
  // documents are 3 and 4.
  EXPECT_EQ(toc->GetEntryDocuments(2, IPublicationTOC::CPosition{2, 2, 0}, documents), 2u);
  EXPECT_THAT(documents, ElementsAre(3, 4));
  // Dropping the last facet frees the set, which in turn must free its volumes.
  toc.Reset();
  EXPECT_EQ(member.Lock(), nullptr);
}

}  // namespace
}  // namespace ure::tests
