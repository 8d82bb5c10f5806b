// The sample library's media: the set the builder writes over them reads
// back through the library's own multimedia manager (items, where the
// Bibles' books show them, the words that find them) and through the
// configuration's multimedia list; and the media the machine makes are
// what the set says they are.

#include "samplelibrary/samplemedia.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "libraryfixture.h"
#include "platform/graphics/image.h"
#include "platform/system/utf.h"
#include "samplelibrary/referencesource.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/library.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/contentdata.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace samplelibrary::librarytest {
namespace {

// The sample unit's conversion, which keeps a location's separators.
class SampleMediaTest : public TLibraryTest<CSampleUnitSystem> {
 protected:
  fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::CFENKString(fenk::ConvertWStringToFENK(m_system.Session(), text, 0, 0));
  }
};

// Genesis 1 whole (a Bible shows its media there only then) and two
// verses of Psalm 23.
std::vector<SVerse> GenesisAndPsalm() {
  std::vector<SVerse> verses;
  for (uint32_t verse = 1; verse <= 31; ++verse) {
    verses.push_back(
        {1, "Genesis", 1, verse,
         "And God saw every thing that he had made, verse " + std::to_string(verse) + "."});
  }
  verses.push_back({19, "Psalms", 23, 1, "The LORD is my shepherd; I shall not want."});
  verses.push_back({19, "Psalms", 23, 2, "He maketh me to lie down in green pastures."});
  return verses;
}

// Media as the machine makes them, small: a picture, a reading of two
// verses, no clip.
SSampleMedia SmallMedia() {
  SSampleMedia media;
  media.chart = "BM picture";
  media.readingFormat =
      std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00\x00\x00", 18);
  media.readingSamples = std::string(88200, '\0');
  media.verseStarts = {{1, 0}, {2, 6'000'000}};
  media.page = "<html></html>";
  media.pdf = OnePagePdf({"page"});
  return media;
}

struct SItem {
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
};
SItem Header(ure::IMultimediaData& data, uint32_t index) {
  SItem item;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  data.GetItemHeader(index, item.storage, item.major, item.minor, third, first, second, id);
  return item;
}

TEST_F(SampleMediaTest, TheLibrarysSetAndEachBiblesSetShowTheMediaInGenesisAndThePsalm) {
  const SSampleMedia media = SmallMedia();
  CVerseList verses(GenesisAndPsalm());
  const auto library = Open(Build({{"KJV", "King James Version", &verses}}, {}, &media));
  const auto manager = library->GetMultimediaManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->HasData() && manager->HasIndex() && manager->HasDictionary());

  // The chart, the reading, the two pages (no clip was made).
  const auto data = manager->GetData();
  ASSERT_EQ(data->GetItemCount(), 4u);
  const struct {
    uint32_t storage;
    uint8_t major;
    uint8_t minor;
  } expected[] = {{1, 1, 2}, {1, 0, 0}, {2, 3, 0}, {2, 3, 0}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const SItem item = Header(*data, i);
    EXPECT_EQ(item.storage, expected[i].storage);
    EXPECT_EQ(item.major, expected[i].major);
    EXPECT_EQ(item.minor, expected[i].minor);
  }
  // The pages are files beside the set, their locations file URLs.
  const std::u16string page = data->GetItemLocation(2);
  const std::u16string url = fenk::FENKToWString(fenk::CFENKString(page), 0xFFFF, 0);
  EXPECT_NE(url.find(u"Media/about.html"), std::u16string::npos) << platform::ToUtf8(url);

  // The chart's map: one region per division, each to its passage.
  std::vector<char> block(data->GetItemTaggedDataSize(0));
  data->ReadItemTaggedData(0, 0, static_cast<uint32_t>(block.size()), block.data());
  ure::CTaggedDataReader chart(block.data(), static_cast<uint32_t>(block.size()));
  ASSERT_TRUE(chart.FindDataEntry());
  const auto regions = chart.GetMultipleLinkItems();
  ASSERT_NE(regions, nullptr);
  ASSERT_EQ(regions->GetCount(), ChartRegions().size());
  // The reading: its format and samples for the wave decoder, a timed
  // segment per verse.
  EXPECT_EQ(data->GetItemDataSize(1), 4 + 18 + 4 + 88200u);
  block.assign(data->GetItemTaggedDataSize(1), 0);
  data->ReadItemTaggedData(1, 0, static_cast<uint32_t>(block.size()), block.data());
  ure::CTaggedDataReader reading(block.data(), static_cast<uint32_t>(block.size()));
  ASSERT_TRUE(reading.FindDataEntry());
  const auto segments = reading.GetTimedItems();
  ASSERT_EQ(segments->GetCount(), 2u);
  EXPECT_EQ(segments->GetItem(1).startTime, 6'000'000);
  // Two seconds of sound: the second verse lasts to its end.
  EXPECT_EQ(segments->GetItem(1).secondTime, 14'000'000);

  // The library's set shows the reading at Psalm 23:1 (the Psalms are
  // document 2); Genesis shows the Bible's own set.
  std::vector<ure::CMultimediaIndexEntry> entries;
  EXPECT_EQ(manager->GetIndex()->GetEntries(1, entries), 0u);
  ASSERT_EQ(manager->GetIndex()->GetEntries(2, entries), 1u);
  EXPECT_EQ(entries[0].itemIndex, 1u);
  EXPECT_EQ(entries[0].kind, 1u);
  EXPECT_EQ(entries[0].number, 23u);
  EXPECT_EQ(entries[0].subNumber, 1u);
  EXPECT_EQ(entries[0].marker, 0u);

  // The Bible's own set: the chart over Genesis 1 with its regions, the
  // pages at verses 2 and 3, the chart's icon at verse 4.
  sgutil::TMngPointer<ure::IPublication> kjv;
  library->GetPublication(kjv, 0);
  ASSERT_NE(kjv, nullptr);
  const auto own = kjv->GetMultimediaManager();
  ASSERT_TRUE(own != nullptr && own->HasData() && own->HasIndex());
  EXPECT_EQ(own->GetData()->GetItemCount(), 3u);
  entries.clear();
  ASSERT_EQ(own->GetIndex()->GetEntries(1, entries), 4u);
  const struct {
    uint32_t item, kind, marker, chapter, verse;
  } places[] = {{0, 0, 0, 1, 0}, {1, 1, 0, 1, 2}, {2, 1, 0, 1, 3}, {0, 1, 3, 1, 4}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].itemIndex, places[i].item);
    EXPECT_EQ(entries[i].kind, places[i].kind);
    EXPECT_EQ(entries[i].marker, places[i].marker);
    EXPECT_EQ(entries[i].number, places[i].chapter);
    EXPECT_EQ(entries[i].subNumber, places[i].verse);
  }

  // A word finds its item.
  std::vector<std::pair<uint32_t, uint32_t>> found;
  const auto dictionary = manager->GetDictionary();
  EXPECT_EQ(dictionary->Lookup(Codes(u"shepherd"), found), 1u);
  EXPECT_EQ(found.at(0).first, 1u);
  found.clear();
  EXPECT_EQ(dictionary->Lookup(Codes(u"chart"), found), 1u);
  EXPECT_EQ(found.at(0).first, 0u);

  // The configuration's multimedia list names the same set for the
  // library.
  ure::CResearchConfiguration configuration(m_system.Session(), true, false);
  ASSERT_TRUE(OpenConfiguration(configuration));
  // Its own collection first, the registered ones after it.
  ASSERT_GE(configuration.GetMultimediaCollectionCount(), 1u);
  const auto collection = configuration.GetMultimediaCollection(0);
  ASSERT_EQ(collection->GetCount(), 2u);
  EXPECT_TRUE(collection->IsForLibrary(0, Codes(u"SAMPLE")));
  EXPECT_FALSE(collection->IsForLibrary(0, Codes(u"OTHER")));
  EXPECT_EQ(collection->GetMultimediaManager(0)->GetData()->GetItemCount(), 4u);
  // The Bible's set is listed under the symbol of the publication's own
  // manager, by which the viewers find an item shown in the Bible.
  const auto opened = configuration.GetLibrary(configuration.GetLibraryID(0));
  sgutil::TMngPointer<ure::IPublication> listedKjv;
  opened->GetPublication(listedKjv, 0);
  const fenk::CFENKString symbol = listedKjv->GetMultimediaManager()->GetSymbol();
  uint32_t listed = 0;
  ASSERT_TRUE(collection->FindMultimediaManager(symbol, listed))
      << platform::ToUtf8(fenk::FENKToWString(symbol, 0xFFFF, 0));
  EXPECT_EQ(listed, 1u);
  EXPECT_EQ(collection->GetMultimediaManager(1)->GetData()->GetItemCount(), 3u);
  // Reached through the Bibles' list, which tells its publications no
  // library, the Bible's manager still names the same set.
  ASSERT_GE(configuration.GetBibleCollectionCount(), 1u);
  const auto bibles = configuration.GetBibleCollection(configuration.GetBibleCollectionID(0));
  sgutil::TMngPointer<ure::IPublication> bibleKjv;
  bibles->GetPublication(bibleKjv, 0);
  ASSERT_NE(bibleKjv, nullptr);
  EXPECT_EQ(bibleKjv->GetMultimediaManager()->GetSymbol(), symbol);
  EXPECT_EQ(fenk::FENKToWString(bibleKjv->GetMultimediaManager()->GetTitle(), 0xFFFF, 0),
            u"Sample Media (KJV)");

  // A Bible that holds only some verses of Genesis 1 keeps its text plain.
  CVerseList sample(
      {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."}});
  const auto few = Build({{"KJV", "King James Version", &sample}}, {}, &media);
  EXPECT_EQ(few.count("Sample/KJV.mmdb"), 0u);
  EXPECT_EQ(few.count("Sample/Sample.mmdb"), 1u);
}

// With a clip, the library's set places it in Genesis 1 of each Bible
// that holds the chapter whole; the reference works' topic of the Bible
// shows an icon of the chart at its first paragraph.
TEST_F(SampleMediaTest, TheClipStandsAtGenesisAndTheChartInTheTopicOfTheBible) {
  SSampleMedia media = SmallMedia();
  media.clip = "clip";
  CVerseList verses(GenesisAndPsalm());
  CReferenceList topics({{"ALTAR", {"ALTAR"}, {{"ALTAR"}, {"Built by Noah, Ge 8:20"}}},
                         {kChartTopic, {kChartTopic}, {{kChartTopic}, {"See WORD OF GOD"}}}});
  const auto library = Open(Build({{"KJV", "King James Version", &verses}},
                                  {{"NAVE", "Nave's Topical Bible", &topics, 0, true}}, &media));
  const auto manager = library->GetMultimediaManager();
  ASSERT_TRUE(manager != nullptr && manager->HasIndex());
  // The chart, the reading, the clip, the two pages.
  const auto data = manager->GetData();
  ASSERT_EQ(data->GetItemCount(), 5u);
  const SItem clip = Header(*data, 2);
  EXPECT_EQ(clip.major, 2u);
  // Genesis (document 1), the Psalms (2), then the topics in the order of
  // their titles (3 and 4).
  const struct {
    uint32_t document, item, kind, marker, number, subNumber;
  } places[] = {{1, 2, 0, 0, 1, 0}, {2, 1, 1, 0, 23, 1}, {4, 0, 4, 3, 1, 0}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.document);
    std::vector<ure::CMultimediaIndexEntry> entries;
    ASSERT_EQ(manager->GetIndex()->GetEntries(place.document, entries), 1u);
    EXPECT_EQ(entries[0].itemIndex, place.item);
    EXPECT_EQ(entries[0].kind, place.kind);
    EXPECT_EQ(entries[0].marker, place.marker);
    EXPECT_EQ(entries[0].number, place.number);
    EXPECT_EQ(entries[0].subNumber, place.subNumber);
  }
  std::vector<ure::CMultimediaIndexEntry> none;
  EXPECT_EQ(manager->GetIndex()->GetEntries(3, none), 0u);
}

TEST(SampleMedia, TheChartIsAPictureOfItsRegionsAndTheReadingIsMarkedVerseByVerse) {
  const SSampleMedia media = MakeSampleMedia({});
  const std::optional<platform::Image> chart = platform::DecodeImage(
      std::span(reinterpret_cast<const uint8_t*>(media.chart.data()), media.chart.size()));
  ASSERT_TRUE(chart.has_value());
  EXPECT_EQ(chart->width, static_cast<uint32_t>(kChartWidth));
  EXPECT_EQ(chart->height, static_cast<uint32_t>(kChartHeight));
  // Each region is filled with its colour, not the chart's ground.
  const uint32_t ground = chart->At(5, 5) & 0xFFFFFF;
  for (const SChartRegion& region : ChartRegions()) {
    SCOPED_TRACE(region.label);
    EXPECT_NE(chart->At(region.left + 8u, region.bottom - 8u) & 0xFFFFFF, ground);
  }
  if (media.readingSamples.empty()) GTEST_SKIP() << "no speech synthesizer";
  ASSERT_EQ(media.verseStarts.size(), PsalmVerses().size());
  EXPECT_EQ(media.verseStarts.front().second, 0);
  for (size_t verse = 1; verse < media.verseStarts.size(); ++verse) {
    EXPECT_EQ(media.verseStarts[verse].first, verse + 1);
    // A verse takes more than a second to say.
    EXPECT_GT(media.verseStarts[verse].second, media.verseStarts[verse - 1].second + 10'000'000);
  }
  ASSERT_EQ(media.readingFormat.size(), 18u);
  EXPECT_EQ(media.readingFormat[0], 1);  // PCM
}

}  // namespace
}  // namespace samplelibrary::librarytest
