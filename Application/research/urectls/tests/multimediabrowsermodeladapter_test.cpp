/*
 * Exercises how CMultimediaBrowserModelAdapter turns a document's multimedia index entries into
 * adornments on a browser model. Each test first fills a fake or written manager with items and
 * entries, then makes the adapter, which finds the text range of an entry through the document
 * index and places the adornment in the inner model. Results are read from two sides: by id from
 * the adapter, and by text position from the inner model that the fixture shares with it. Items
 * that meet at one spot add container adornments, which take ids from the same sequence. Further
 * tests cover damaged data, the range computation alone, and the release of adornments added from
 * outside.
 */
#include "urectls/multimediabrowsermodeladapter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/compositeadornment.h"
#include "librarystubs.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "sgutil/files/fileurl.h"
#include "ure/multimedia/imultimediamanager.h"
#include "urectls/documentadornment.h"
#include "urectls/imageadornment.h"
#include "urectls/mediaadornments.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace urectls {
namespace {

using tests::CFakeMultimediaData;
using tests::MapBlock;
using tests::MapEntry;

// A document index of three paragraphs, [0, 20), [20, 60), [60, 100),
// numbered 1 to 3.
class CThreeParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  uint32_t GetParagraphCount() override { return 3; }
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    // The fourth value is the end of the last paragraph, so a length is the difference of two
    // neighbours. Index 1 gives start 20, length 60 - 20 = 40 and number 2.
    static const int32_t starts[] = {0, 20, 60, 100};
    // The check comes before the table is read, since index 3 would still find a start but read
    // past the table for its end.
    if (index >= 3) throw std::out_of_range("paragraph");
    paragraph = CTextRange(int32_t(index), starts[index], starts[index + 1] - starts[index],
                           int32_t(index) + 1);
  }
  bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) override {
    // Numbers count from 1 and indexes from 0, so number 3 becomes index 2. Number 0 must be
    // refused here, as 0 - 1 would turn into a huge unsigned index.
    if (number < 1 || number > 3) return false;
    GetParagraph(paragraph, uint32_t(number - 1));
    return true;
  }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    // Each position finds some paragraph: a negative one lands in the first, and one at or past
    // 100 lands in the last. Position 65 gives [60, 100) and position 30 gives [20, 60).
    GetParagraph(paragraph, position < 20 ? 0 : position < 60 ? 1 : 2);
    return true;
  }
  // Chapter 4 starts in paragraph 3; its other values would each point
  // elsewhere if read in the wrong place.
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override {
    if (number != 4) return false;
    // The range test expects paragraph 3 for this chapter, which only 65 leads to. The values 25,
    // 30 and 45 would all land in [20, 60), and the small ones in [0, 20).
    chapter = CChapterInfo(1, 4, 25, 2, 65, 5, 30, 0, 1, 45);
    return true;
  }
  bool FindVersesByNumber(int32_t chapter, int32_t verse,
                          std::vector<CVerseInfo>& verses) override {
    if (chapter != 4 || verse != 2) return false;
    // Position 30 lies in paragraph 2, so the range test expects a start of 20. The other numbers
    // are all below 20 and would give paragraph 1 if one of them were taken for the position.
    verses.push_back(CVerseInfo(1, 2, 0, 30, 10, 0, 0));
    return true;
  }
};

// The index entries of each document, over the fake data.
class CFakeIndex : public ure::IMultimediaIndex {
 public:
  // Keyed by document number. The tests store their entries under 7, the default document of Make,
  // so document 8 finds nothing.
  std::map<uint32_t, std::vector<ure::CMultimediaIndexEntry>> records;
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntries(uint32_t id, std::vector<ure::CMultimediaIndexEntry>& entries) override {
    // A lookup with find leaves the map unchanged for an unknown id, where the index operator
    // would add an empty record and raise GetRecordCount.
    const auto found = records.find(id);
    if (found == records.end()) return 0;
    // Entries are appended, so what the caller's vector already holds stays, and the returned
    // count covers just the added ones.
    entries.insert(entries.end(), found->second.begin(), found->second.end());
    return uint32_t(found->second.size());
  }
  uint32_t GetRecordCount() override { return uint32_t(records.size()); }
  bool GetFirstId(uint32_t&) override { return false; }
  bool GetNextId(uint32_t, uint32_t&) override { return false; }
};

// Hands out the same data and index objects at each call. Both are public, so that a test can fill
// them before it makes the adapter. HasDictionary answers false to go with the empty pointer of
// GetDictionary.
class CFakeManager : public ure::IMultimediaManager {
 public:
  sgutil::TMngPointer<CFakeMultimediaData> data{new CFakeMultimediaData};
  sgutil::TMngPointer<CFakeIndex> index{new CFakeIndex};
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return true; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return index; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// Representative-image id, location kind, item, A, B, alignment, placement.
ure::CMultimediaIndexEntry Entry(uint32_t marker, uint32_t kind, uint32_t item, uint16_t a,
                                 uint8_t b, uint8_t alignment, uint8_t placement) {
  ure::CMultimediaIndexEntry entry;
  entry.marker = marker;
  entry.kind = kind;
  entry.itemIndex = item;
  entry.number = a;
  entry.subNumber = b;
  entry.highPlacement = alignment;
  entry.lowPlacement = placement;
  // Gives entries of different items different values, so a record can be traced back to its
  // entry. Item 0 gets 40, which the first test finds again as the record's extra value.
  entry.value = 40 + item;
  return entry;
}

// The four bytes are enough here, because the tests ask just which kind of adornment an item
// becomes and play nothing.
tests::SFakeItem Wav() { return {0, 0, 0, "RIFF", {}, {}}; }

// GoogleTest makes a new fixture for each test, so the inner model starts empty every time. Within
// one test it outlives the adapters, which is why a test that makes several of them in turn has to
// clear it in between.
class MultimediaBrowserModelAdapterTest : public testing::Test {
 protected:
  sgutil::TMngPointer<fenk::IBrowserModel> m_inner{new fenk::CBrowserModel({}, {})};
  sgutil::TMngPointer<ure::IDocumentIndex> m_index{new CThreeParagraphIndex};
  sgutil::TMngPointer<CFakeManager> m_manager{new CFakeManager};

  // The defaults select document 7 with pictures shown. A negative document number stands for no
  // document, which leaves an adapter without items of its own. The scale pair 0.5 and 0.25 is
  // what a placed entry is expected to carry.
  CMultimediaBrowserModelAdapter Make(int32_t document = 7, bool showPictures = true,
                                      bool keepLinked = false) {
    return CMultimediaBrowserModelAdapter(m_inner, m_index, document, m_manager, {}, {},
                                          {0.5, 0.25}, showPictures, keepLinked);
  }
  std::vector<fenk::CGraphicAdornmentEntry> At(uint32_t position) {
    fenk::CGraphicAdornmentSet set;
    m_inner->GetGraphicAdornmentsAt(position, set);
    // Copies the set into a vector so that tests can index it. The copies hold references to the
    // adornments, so a test that counts living objects must let the result go first.
    return {set.begin(), set.end()};
  }
};

TEST_F(MultimediaBrowserModelAdapterTest,
       ItemsAtOneSpotGatherIntoACompositeAndThenAMultimediaList) {
  // The picture has two link regions. With a single region that leads to another item, it would be
  // shown as that item instead, as a later test checks.
  m_manager->data->items = {
      {1,
       1,
       2,
       tests::MakeJpeg(60, 60).bytes,
       MapBlock({MapEntry(u"Square", u"", CImageAdornment::kRectangle, {0, 0, 20, 20}, 1),
                 MapEntry(u"Round", u"", CImageAdornment::kCircle, {40, 40, 10}, 2)}),
       {}},
      Wav(),
      Wav(),
      Wav()};
  // Item 0 goes to paragraph 2 and items 1 to 3 to paragraph 1, with placements 0, 1 and 1. Ids
  // are given out in order of creation: picture 0, audio 1 and audio 2, then composite 3 because
  // two adornments now share a spot, then audio 4, and list 5 because items 2 and 3 share
  // placement 1 as well.
  m_manager->index->records[7] = {Entry(0, 4, 0, 2, 0, 0, 0), Entry(0, 4, 1, 1, 0, 0, 0),
                                  Entry(0, 4, 2, 1, 0, 0, 1), Entry(0, 4, 3, 1, 0, 0, 1)};
  CMultimediaBrowserModelAdapter adapter = Make();

  // Four items plus the composite and the list.
  ASSERT_EQ(adapter.GetGraphicCount(), 6);
  EXPECT_NE(adapter.GetImageAdornment(0), nullptr);
  for (int32_t id : {1, 2, 4})
    EXPECT_NE(adapter.GetGraphicAdornment(id).DynamicCast<CAudioAdornment>(), nullptr) << id;
  const auto composite = adapter.GetGraphicAdornment(3).DynamicCast<fenk::CCompositeAdornment>();
  ASSERT_NE(composite, nullptr);
  const auto list = adapter.GetGraphicAdornment(5).DynamicCast<CMultimediaAdornment>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(adapter.GetGraphicRecord(0).itemId, 0);
  EXPECT_EQ(adapter.GetGraphicRecord(0).kind, 1);
  EXPECT_EQ(adapter.GetGraphicRecord(0).extra, 40);
  // Id and item number part ways once a container has taken an id: item 3 is the fourth item but
  // has id 4.
  EXPECT_EQ(adapter.GetGraphicRecord(4).itemId, 3);
  // A container stands for no single item, so its record has -1 where an item number would be.
  EXPECT_EQ(adapter.GetGraphicRecord(3).itemId, -1);
  EXPECT_EQ(adapter.GetGraphicRecord(3).imageId, 0u);
  // Ids run from 0 to 5, so 6 is the first one past the end. Both lookups must throw for it and
  // not answer with an empty result.
  EXPECT_THROW(adapter.GetGraphicRecord(6), std::out_of_range);
  EXPECT_THROW(adapter.GetGraphicAdornment(6), std::out_of_range);

  // The picture at paragraph 2 with the anchor; the composite at paragraph
  // 1, moved from placement 4 to 3, its place 0 the first audio, its place
  // 1 the list of ids 2 and 4.
  const auto picture = At(20);
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].Id, 0);
  // The entry is found at the start of paragraph 2, position 20, while its text position is the
  // end of that paragraph, 60.
  EXPECT_EQ(picture[0].TextPosition, 60u);
  EXPECT_EQ(picture[0].Scale[0], 0.5);
  EXPECT_TRUE(picture[0].KeepAspectRatio);
  const auto first = At(0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Id, 3);
  EXPECT_EQ(first[0].Alignment, 3u);
  EXPECT_EQ(composite->GetSlotId(0), 1);
  EXPECT_EQ(composite->GetSlotId(1), 5);
  ASSERT_EQ(list->GetEntryCount(), 2);
  EXPECT_EQ(list->GetEntryId(0), 2);
  EXPECT_EQ(list->GetEntryId(1), 4);
}

// A multimedia set as its files hold it: the data and the index written
// by the library's writers and read by the library's own readers.
class CWrittenManager : public ure::IMultimediaManager {
 public:
  CWrittenManager(const std::string& dataFile, const std::string& indexFile)
      : m_dataStream(librarywriter::StreamOver(dataFile)),
        m_indexStream(librarywriter::StreamOver(indexFile)) {
    // The readers get references to the streams, so the streams must live longer. The streams are
    // declared before the readers, which means they are created first and destroyed last.
    m_data.Reset(new ure::CMultimediaData(*m_dataStream, u""));
    m_index.Reset(new ure::CMultimediaIndex(*m_indexStream));
  }
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return true; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return m_index; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return m_data; }

 private:
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_dataStream;
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_indexStream;
  sgutil::TMngPointer<ure::IMultimediaData> m_data;
  sgutil::TMngPointer<ure::IMultimediaIndex> m_index;
};

// Repeats the layout of the first test, but through real file bytes, so that writers, readers and
// adapter must agree on the format. The expected ids are therefore the same: items 0, 1, 2 and 4,
// composite 3 and list 5.
TEST_F(MultimediaBrowserModelAdapterTest, WrittenDataAndIndexFilesPlaceTheirItems) {
  librarywriter::CMultimediaItem picture;
  picture.majorType = 1;
  picture.minorType = 2;
  picture.storageKind = 1;
  picture.content = tests::MakeJpeg(60, 60).bytes;
  picture.tagged =
      MapBlock({MapEntry(u"Square", u"", CImageAdornment::kRectangle, {0, 0, 20, 20}, 1),
                MapEntry(u"Round", u"", CImageAdornment::kCircle, {40, 40, 10}, 2)});
  librarywriter::CMultimediaItem wav;
  wav.content = "RIFF";
  librarywriter::CMultimediaDataWriter data;
  data.chunks = librarywriter::MultimediaItemChunks({picture, wav, wav, wav});
  librarywriter::CMultimediaIndexWriter index;
  // The record is stored under document 7. The last argument of an entry is its item and the one
  // before it the value, so 40 belongs to item 0 and 43 to item 3. The placements 0, 0, 1, 1 match
  // those of the first test.
  index.records.push_back({7,
                           {librarywriter::MultimediaIndexEntry(4, 0, 2, 0, 0, 0, 40, 0),
                            librarywriter::MultimediaIndexEntry(4, 0, 1, 0, 0, 0, 41, 1),
                            librarywriter::MultimediaIndexEntry(4, 0, 1, 0, 0, 1, 42, 2),
                            librarywriter::MultimediaIndexEntry(4, 0, 1, 0, 0, 1, 43, 3)}});
  const sgutil::TMngPointer<ure::IMultimediaManager> manager(
      new CWrittenManager(data.Build(), index.Build()));
  // Built directly, because Make would pass the fixture's fake manager.
  CMultimediaBrowserModelAdapter adapter(m_inner, m_index, 7, manager, {}, {}, {0.5, 0.25}, true,
                                         false);

  ASSERT_EQ(adapter.GetGraphicCount(), 6);
  ASSERT_NE(adapter.GetImageAdornment(0), nullptr);
  // Shows that the picture's bytes came through the data file whole enough to be decoded. The link
  // count after it does the same for the block of regions.
  EXPECT_TRUE(adapter.GetImageAdornment(0)->IsLoaded());
  EXPECT_EQ(adapter.GetImageAdornment(0)->GetLinkCount(), 2);
  EXPECT_EQ(adapter.GetGraphicRecord(0).extra, 40);
  for (int32_t id : {1, 2, 4})
    EXPECT_NE(adapter.GetGraphicAdornment(id).DynamicCast<CAudioAdornment>(), nullptr) << id;
  EXPECT_EQ(adapter.GetGraphicRecord(4).itemId, 3);
  const auto composite = adapter.GetGraphicAdornment(3).DynamicCast<fenk::CCompositeAdornment>();
  ASSERT_NE(composite, nullptr);
  const auto list = adapter.GetGraphicAdornment(5).DynamicCast<CMultimediaAdornment>();
  ASSERT_NE(list, nullptr);
  EXPECT_THROW(adapter.GetGraphicRecord(6), std::out_of_range);
  EXPECT_EQ(At(20).at(0).Id, 0);
  const auto first = At(0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Id, 3);
  EXPECT_EQ(first[0].Alignment, 3u);
  EXPECT_EQ(composite->GetSlotId(1), 5);
  ASSERT_EQ(list->GetEntryCount(), 2);
  EXPECT_EQ(list->GetEntryId(0), 2);
  EXPECT_EQ(list->GetEntryId(1), 4);
}

// Of ten entries just three may become adornments. A skipped entry must not use up an id, or the
// records, the adornments and the entries in the inner model would no longer agree on what an id
// means.
TEST_F(MultimediaBrowserModelAdapterTest, DamagedEntriesAreSkippedAndTheOthersKeepTheirIdsAligned) {
  // The picture itself is sound, so whatever goes wrong with the items that use it comes from
  // their link regions.
  const std::string jpeg = tests::MakeJpeg(20, 20).bytes;
  m_manager->data->items = {
      Wav(),
      {1, 1, 2, jpeg, std::string(3, '\x01'), {}},
      {1,
       1,
       2,
       jpeg,
       MapBlock({MapEntry(u"Short", u"", CImageAdornment::kCircle, {4, 4}, 0),
                 MapEntry(u"Square", u"", CImageAdornment::kRectangle, {0, 0, 5, 5}, 0)}),
       {}},
      {1,
       1,
       2,
       jpeg,
       MapBlock({MapEntry(u"Lone", u"", CImageAdornment::kRectangle, {0, 0, 5, 5}, 999)}),
       {}},
      {0, 7, 0, "strange media", {}, {}},
      {2, 0, 0, "", {}, u"file:///no/such/file.wav"},
  };
  // Kept are the audio item and the pictures of items 1 and 2. Dropped are item 999, which does
  // not exist, the picture whose single link leads to item 999, the unknown major type 7, the file
  // that is not there, the entries with markers 255 and 7, and the entry for paragraph 9 of a
  // three-paragraph document.
  m_manager->index->records[7] = {Entry(0, 4, 0, 1, 0, 0, 0), Entry(0, 4, 999, 1, 0, 1, 0),
                                  Entry(0, 4, 1, 2, 0, 0, 0), Entry(0, 4, 2, 2, 0, 1, 0),
                                  Entry(0, 4, 3, 3, 0, 0, 0), Entry(0, 4, 4, 3, 0, 1, 0),
                                  Entry(0, 4, 5, 3, 0, 2, 0), Entry(255, 4, 0, 3, 0, 3, 0),
                                  Entry(7, 4, 0, 1, 0, 2, 0), Entry(0, 4, 0, 9, 0, 3, 0)};
  CMultimediaBrowserModelAdapter adapter = Make();
  ASSERT_EQ(adapter.GetGraphicCount(), 3);
  EXPECT_NE(adapter.GetGraphicAdornment(0).DynamicCast<CAudioAdornment>(), nullptr);
  EXPECT_EQ(adapter.GetGraphicRecord(1).itemId, 1);
  ASSERT_NE(adapter.GetImageAdornment(1), nullptr);
  // Three stray bytes are no readable region block, so the picture stays and merely loses its
  // links.
  EXPECT_EQ(adapter.GetImageAdornment(1)->GetLinkCount(), 0);
  EXPECT_EQ(adapter.GetGraphicRecord(2).itemId, 2);
  ASSERT_NE(adapter.GetImageAdornment(2), nullptr);
  EXPECT_EQ(adapter.GetImageAdornment(2)->GetLinkCount(), 2);
  // A circle needs three numbers and this one has two. The link keeps its place without a region,
  // so that the link after it keeps index 1.
  EXPECT_FALSE(adapter.GetImageAdornment(2)->GetLinkRegion(0).has_value());
  EXPECT_TRUE(adapter.GetImageAdornment(2)->GetLinkRegion(1).has_value());
  for (int32_t id = 0; id < 3; ++id) {
    // Id 0 stands in paragraph 1, and ids 1 and 2 both in paragraph 2. Those two differ in
    // alignment, so they stay separate entries, and the loop has to search for the id and cannot
    // take the first entry.
    const auto entries = At(uint32_t(id == 0 ? 0 : 20));
    bool found = false;
    for (const auto& e : entries)
      found = found || (e.Id == id && e.Adornment.Get() == adapter.GetGraphicAdornment(id).Get());
    EXPECT_TRUE(found) << id;
  }
}

TEST_F(MultimediaBrowserModelAdapterTest, PicturesOffOrStandingForTheirSingleLinkedItem) {
  m_manager->data->items = {
      {1,
       1,
       2,
       tests::MakeJpeg(20, 20).bytes,
       MapBlock({MapEntry(u"Lone", u"", CImageAdornment::kRectangle, {0, 0, 5, 5}, 1)}),
       {}},
      Wav(),
      {0, 3, 2, "document", {}, {}},
  };
  // The picture and the audio item it links to share paragraph 1, with placements 2 and 1. The
  // document item stands apart in paragraph 3 and is expected in all three variants, which is why
  // the count is 2 each time while id 0 changes.
  m_manager->index->records[7] = {Entry(0, 4, 0, 1, 0, 0, 2), Entry(0, 4, 1, 1, 0, 0, 1),
                                  Entry(0, 4, 2, 3, 0, 0, 0)};
  {
    // The audio entry at the picture's place goes; the picture shows as the
    // audio item, in the audio entry's placement.
    CMultimediaBrowserModelAdapter adapter = Make();
    ASSERT_EQ(adapter.GetGraphicCount(), 2);
    EXPECT_NE(adapter.GetGraphicAdornment(0).DynamicCast<CAudioAdornment>(), nullptr);
    EXPECT_EQ(At(0).at(0).Alignment, 1u);
    EXPECT_NE(adapter.GetGraphicAdornment(1).DynamicCast<CDocumentAdornment>(), nullptr);
    EXPECT_EQ(adapter.GetGraphicAdornment(1).DynamicCast<CDocumentAdornment>()->IconFor(1), 1245);
  }
  // The inner model outlives the adapter of each block. It is emptied so that the next adapter
  // places the same items at free spots.
  m_inner->RemoveAllGraphicAdornments();
  {
    CMultimediaBrowserModelAdapter adapter = Make(7, true, true);
    // With keepLinked set, the picture remains a picture, and the audio entry beside it still
    // goes.
    ASSERT_EQ(adapter.GetGraphicCount(), 2);
    EXPECT_NE(adapter.GetImageAdornment(0), nullptr);
  }
  m_inner->RemoveAllGraphicAdornments();
  {
    // Without pictures the audio entry is placed for itself, so id 0 is audio again, this time
    // from its own entry.
    CMultimediaBrowserModelAdapter adapter = Make(7, false);
    ASSERT_EQ(adapter.GetGraphicCount(), 2);
    EXPECT_NE(adapter.GetGraphicAdornment(0).DynamicCast<CAudioAdornment>(), nullptr);
  }
  m_inner->RemoveAllGraphicAdornments();
  EXPECT_EQ(Make(-1).GetGraphicCount(), 0);
  EXPECT_EQ(Make(8).GetGraphicCount(), 0);
  // With no items at all, record 0 answers with image id 255 and does not throw, unlike an id past
  // the end of a filled adapter.
  EXPECT_EQ(Make(8).GetGraphicRecord(0).imageId, 255u);
}

TEST_F(MultimediaBrowserModelAdapterTest, PagesKeptAsFilesShowWhenTheirFileExists) {
  tests::OpenFenkSession();
  // Locations are FENK text, as the data file gives them.
  const auto location = [](const std::u16string& path) {
    return fenk::WStringToFENK(u"file://" + sgutil::PathToFileUrl(path), 0xFFFF, 0);
  };
  // The process id in the name keeps test runs that share the temporary folder from touching each
  // other's page.
  const std::filesystem::path page = std::filesystem::temp_directory_path() /
                                     ("adapter-page-" + std::to_string(::getpid()) + ".html");
  // The stream is a temporary that closes at the end of the statement, so the page is complete on
  // disk before the adapter looks for it.
  std::ofstream(page) << "<html></html>";
  const std::string here = page.string();
  m_manager->data->items = {
      {2, 3, 0, "", {}, location(std::u16string(here.begin(), here.end()))},
      {2, 3, 0, "", {}, location(u"/no/such/page.html")},
  };
  m_manager->index->records[7] = {Entry(0, 4, 0, 1, 0, 0, 0), Entry(0, 4, 1, 2, 0, 0, 0)};
  CMultimediaBrowserModelAdapter adapter = Make();
  // The page that exists becomes id 0, and the entry of the missing one is dropped without taking
  // an id.
  ASSERT_EQ(adapter.GetGraphicCount(), 1);
  EXPECT_NE(adapter.GetGraphicAdornment(0).DynamicCast<CDocumentAdornment>(), nullptr);
  EXPECT_EQ(adapter.GetGraphicRecord(0).itemId, 0);
  std::filesystem::remove(page);
}

TEST_F(MultimediaBrowserModelAdapterTest, ParagraphRangesOfLocationKindFour) {
  struct Case {
    uint16_t a;
    uint8_t b;
    int32_t start;
    int32_t end;
  };
  // The first number names the first paragraph and the second the last one, inclusive, with 0 for
  // none. So 1-3 spans 0 to 100. A last paragraph that lies before the first (3-2) or does not
  // exist (2-9) is ignored, and the first paragraph's own range remains. An unknown first
  // paragraph gives -1 for both ends.
  const Case cases[] = {{2, 0, 20, 60}, {1, 3, 0, 100}, {3, 2, 60, 100},
                        {2, 9, 20, 60}, {4, 0, -1, -1}, {0, 2, -1, -1}};
  for (const Case& c : cases) {
    // The cast to int makes the message show a number, since a uint8_t is printed as a character.
    SCOPED_TRACE(testing::Message() << c.a << "-" << int(c.b));
    // Starting from 0 proves that the function itself writes -1 when there is no range.
    int32_t start = 0, end = 0;
    CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 4, 0, c.a, c.b, 0, 0),
                                                     start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
  int32_t start = 0, end = 0;
  // Location kind 3 is expected to reach the end of its second paragraph as well: 1-2 ends at 60.
  CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 3, 0, 1, 2, 0, 0), start,
                                                   end);
  EXPECT_EQ(end, 60);
  // A location kind that is not known gives no range. The variables still hold the previous result
  // here, so -1 must have been written by this call.
  CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 9, 0, 1, 2, 0, 0), start,
                                                   end);
  EXPECT_EQ(start, -1);
  // A chapter's and a verse's paragraph is the one that holds their text's
  // start.
  CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 0, 0, 4, 0, 0, 0), start,
                                                   end);
  EXPECT_EQ(start, 60);
  CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 1, 0, 4, 2, 0, 0), start,
                                                   end);
  EXPECT_EQ(start, 20);
  // The index knows verse 2 of chapter 4 but no verse 0, and a failed lookup gives -1 and not the
  // start of the chapter.
  CMultimediaBrowserModelAdapter::ComputeItemRange(*m_index, Entry(0, 1, 0, 4, 0, 0, 0), start,
                                                   end);
  EXPECT_EQ(start, -1);
}

// Paragraph records of a damaged index file: a negative start, an end past
// the 32-bit range, and a last paragraph that ends before the first.
class CDamagedParagraphIndex : public CThreeParagraphIndex {
 public:
  uint32_t GetParagraphCount() override { return 4; }
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    // The second record starts 5 below the largest 32-bit value and is 10 long, so adding the two
    // in 32 bits would overflow. The fourth is sound in itself but ends at 15, before the third
    // starts at 50.
    static const CTextRange records[] = {CTextRange(0, -40, 10, 1),
                                         CTextRange(1, INT32_MAX - 5, 10, 2),
                                         CTextRange(2, 50, 10, 3), CTextRange(3, 10, 5, 4)};
    if (index >= 4) throw std::out_of_range("paragraph");
    paragraph = records[index];
  }
};

TEST_F(MultimediaBrowserModelAdapterTest, DamagedParagraphRecordsGiveNoRange) {
  CDamagedParagraphIndex index;
  struct Case {
    uint16_t a;
    uint8_t b;
    int32_t start;
    int32_t end;
  };
  // A damaged first paragraph leaves no range even when the last one is sound, as in 1-3. A sound
  // first paragraph keeps its own range when the last one is out of order, so 3-2 and 3-4 both
  // give 50 to 60. Paragraph 4 alone is valid and gives 10 to 15.
  const Case cases[] = {{1, 0, -1, -1}, {2, 0, -1, -1}, {1, 3, -1, -1},
                        {3, 2, 50, 60}, {3, 4, 50, 60}, {4, 0, 10, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "-" << int(c.b));
    int32_t start = 0, end = 0;
    CMultimediaBrowserModelAdapter::ComputeItemRange(index, Entry(0, 4, 0, c.a, c.b, 0, 0), start,
                                                     end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

// Counts the markers alive.
class CCountedMarker : public CAudioAdornment {
 public:
  // The count is shared by both tests that use it. The second test expects exactly 3, so it also
  // relies on the first having released its last marker together with its fixture.
  static inline int alive = 0;
  CCountedMarker() : CAudioAdornment(true) { ++alive; }
  ~CCountedMarker() override { --alive; }
};

TEST_F(MultimediaBrowserModelAdapterTest, OutsideAdornmentsRemovedAgainAreLetGo) {
  // Without a document the adapter has no items of its own, so the ids of the added markers start
  // at 0.
  CMultimediaBrowserModelAdapter adapter = Make(-1);
  for (int i = 0; i < 10000; ++i) {
    fenk::CGraphicAdornmentEntry entry;
    entry.Adornment.Reset(new CCountedMarker());
    entry.Position = 40;
    adapter.AddGraphicAdornment(entry);
    // Drops the test's own reference, so that after the removal nothing outside the models can
    // keep the marker alive.
    entry = {};
    adapter.RemoveGraphicAdornment(40, 0, 0);
    ASSERT_LE(CCountedMarker::alive, 1);
  }
  EXPECT_EQ(CCountedMarker::alive, 0);
  // Ids are not used again after a removal: 10000 additions leave a count of 10000 although no
  // marker is left. A removed id still answers, with image id 255 and a null adornment, and does
  // not throw.
  EXPECT_EQ(adapter.GetGraphicCount(), 10000);
  EXPECT_EQ(adapter.GetGraphicRecord(17).imageId, 255u);
  EXPECT_EQ(adapter.GetGraphicAdornment(17), nullptr);

  fenk::CGraphicAdornmentEntry kept;
  kept.Adornment.Reset(new CCountedMarker());
  kept.Position = 40;
  adapter.AddGraphicAdornment(kept);
  // The next marker gets the next free id, and its record has image id 0 for as long as it is
  // placed.
  EXPECT_EQ(At(40).at(0).Id, 10000);
  EXPECT_EQ(adapter.GetGraphicRecord(10000).imageId, 0u);
}

// Markers added at one spot gather into a composite and a list; removing
// the spot lets them go with their containers, and the document's own
// item, kept by its id, stays.
TEST_F(MultimediaBrowserModelAdapterTest,
       OutsideAdornmentsGatheredAtOneSpotAreLetGoWhenItIsRemoved) {
  m_manager->data->items = {Wav()};
  m_manager->index->records[7] = {Entry(0, 4, 0, 1, 0, 0, 0)};
  CMultimediaBrowserModelAdapter adapter = Make();
  for (int i = 0; i < 100; ++i) {
    // The two markers with placement 1 gather into a list, and the one with placement 2 joins that
    // list in a composite. In the first round the document's own audio item stands at the same
    // spot too.
    for (uint32_t placement : {1u, 1u, 2u}) {
      fenk::CGraphicAdornmentEntry entry;
      entry.Adornment.Reset(new CCountedMarker());
      entry.Alignment = placement;
      adapter.AddGraphicAdornment(entry);
    }
    // Each entry variable has gone out of scope by now, so the three markers are held by the
    // models and their containers alone.
    ASSERT_EQ(CCountedMarker::alive, 3);
    uint32_t kind = 0, alignment = 0;
    {
      // The inner block matters: the result of At holds a reference to the composite, and through
      // it to the markers, so it must be gone before the count is taken. Just the kind and
      // alignment needed for the removal are carried out of it.
      const auto spot = At(0);
      ASSERT_EQ(spot.size(), 1u);
      kind = spot[0].Kind;
      alignment = spot[0].Alignment;
    }
    adapter.RemoveGraphicAdornment(0, kind, alignment);
    // Removing the one visible entry has to release composite, list and markers together. Any
    // reference left behind in the adapter would show here as a count above 0.
    ASSERT_EQ(CCountedMarker::alive, 0);
    ASSERT_TRUE(At(0).empty());
  }
  EXPECT_NE(adapter.GetGraphicAdornment(0).DynamicCast<CAudioAdornment>(), nullptr);
  EXPECT_EQ(adapter.GetGraphicRecord(0).itemId, 0);
}

}  // namespace
}  // namespace urectls
