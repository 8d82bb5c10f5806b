// The multimedia set's files: the data file's start (language, key and id
// texts, placeholders with the caller's path symbols over them), the index
// file's hash table of records with both count widths, the dictionary's
// header, and files that are cut short or of another type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediaindex.h"
#include "ureformats/publication/urefileheader.h"

namespace {

using namespace librarywriter;

TEST(MultimediaData, ReadsTheNamesAndPlaceholdersBehindOtherChunks) {
  CMultimediaDataWriter writer;
  writer.language = 3;
  writer.keyText = u"KEY";
  writer.idText = u"Title";
  writer.placeholders = {{u"A", u"a"}, {u"B", u"b"}, {u"", u"dropped"}};
  writer.chunks = {MultimediaChunk(9, "xyz"), MultimediaChunk(5, U16(7) + "junk")};
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaData data(*stream, u"/lib/mm", {u"B", u"C"}, {u"bb", u"c"});
  EXPECT_EQ(data.GetLanguage(), 3);
  EXPECT_EQ(data.GetKeyText(), u"KEY");
  EXPECT_EQ(data.GetIdText(), u"Title");
  EXPECT_EQ(data.GetDataFolder(), u"/lib/mm");
  const std::map<std::u16string, std::u16string> expected = {
      {u"A", u"a"}, {u"B", u"bb"}, {u"C", u"c"}};
  EXPECT_EQ(data.GetPlaceholders(), expected);
}

TEST(MultimediaFiles, RefuseOtherTypesVersionsAndCutFiles) {
  CMultimediaDataWriter data;
  data.keyText = u"K";
  const std::string whole = data.Build();
  CMultimediaDataWriter otherType = data;
  otherType.fileType = 10;
  CMultimediaDataWriter otherVersion = data;
  otherVersion.version = 1;
  const auto open = [](const std::string& bytes) {
    const auto stream = StreamOver(bytes);
    ure::CMultimediaData reader(*stream, u"");
  };
  EXPECT_THROW(open(otherType.Build()), ure::CMultimediaInvalidDataFormatException);
  EXPECT_THROW(open(otherVersion.Build()), ure::CMultimediaInvalidDataFormatException);
  EXPECT_THROW(open(whole.substr(0, 10)), ure::CUREInvalidHeaderFormatException);
  for (std::size_t length = 16; length < whole.size(); ++length) {
    EXPECT_THROW(open(whole.substr(0, length)), ure::CMultimediaInvalidDataFormatException)
        << length;
  }
  EXPECT_NO_THROW(open(whole));

  CMultimediaIndexWriter index;
  index.fileType = 8;
  const auto indexStream = StreamOver(index.Build());
  EXPECT_THROW(ure::CMultimediaIndex{*indexStream}, ure::CMultimediaInvalidIndexFormatException);
  const auto dictionary = StreamOver(MultimediaDictionaryFile(4, 9, 3));
  EXPECT_THROW(ure::CMultimediaDictionary{*dictionary},
               ure::CMultimediaInvalidDictionaryFormatException);
  const auto good = StreamOver(MultimediaDictionaryFile(4));
  EXPECT_EQ(ure::CMultimediaDictionary(*good).GetLanguage(), 4);
}

TEST(MultimediaIndex, FindsRecordsAlongTheirChainsInBothCountWidths) {
  for (uint32_t width : {1u, 2u}) {
    CMultimediaIndexWriter writer;
    writer.language = 5;
    writer.countWidth = width;
    writer.buckets = 3;
    // 1 and 4 share bucket 1; bucket 2 stays empty.
    writer.records = {
        {1, {MultimediaIndexEntry(0, 255, 12, 0, 1, 2, 0, 7)}},
        {4, {MultimediaIndexEntry(1, 3, 3, 16, 15, 0, 99, 8),
             MultimediaIndexEntry(2, 255, 0, 0, 0, 0, 1000, 9)}},
        {6, {MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, 0)}},
    };
    const auto stream = StreamOver(writer.Build());
    ure::CMultimediaIndex index(*stream);
    EXPECT_EQ(index.GetLanguage(), 5);
    EXPECT_EQ(index.GetRecordCount(), 3u);

    std::vector<ure::CMultimediaIndexEntry> entries(1);
    EXPECT_EQ(index.GetEntries(4, entries), 2u) << width;
    ASSERT_EQ(entries.size(), 3u);  // appended to, not cleared
    EXPECT_EQ(entries[1].kind, 1u);
    EXPECT_EQ(entries[1].marker, 3u);
    EXPECT_EQ(entries[1].number, 3);
    EXPECT_EQ(entries[1].subNumber, 16);
    EXPECT_EQ(entries[1].highPlacement, 15);
    EXPECT_EQ(entries[1].lowPlacement, 0);
    EXPECT_EQ(entries[1].value, 99u);
    EXPECT_EQ(entries[1].itemIndex, 8u);
    EXPECT_EQ(entries[2].itemIndex, 9u);
    EXPECT_EQ(index.GetEntries(7, entries), 0u);
    EXPECT_EQ(index.GetEntries(2, entries), 0u);

    // The ids in file order: bucket 0 (6), then bucket 1 (1, 4).
    std::vector<uint32_t> order;
    uint32_t id = 0;
    for (bool more = index.GetFirstId(id); more; more = index.GetNextId(id, id)) {
      order.push_back(id);
      ASSERT_LE(order.size(), 3u);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{6, 1, 4}));
  }
}

TEST(MultimediaIndex, CountsPastTheBytesStopAtTheEnd) {
  CMultimediaIndexWriter writer;
  writer.records = {{2, {MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, 0)}}};
  std::string bytes = writer.Build();
  // The record promises 0x10000 entries; only one is there.
  bytes.replace(bytes.size() - 4 - 14 - 4 - 4, 4, U32(0x10000));
  const auto stream = StreamOver(bytes);
  ure::CMultimediaIndex index(*stream);
  std::vector<ure::CMultimediaIndexEntry> entries;
  EXPECT_EQ(index.GetEntries(2, entries), 1u);
  uint32_t next = 0;
  EXPECT_FALSE(index.GetNextId(2, next));

  // A bucket table longer than the file.
  const std::string table = UreHeader(10, 2) + U16(0) + U8(1) + MultimediaChunk(0, U32(2) + U32(0x40000000));
  const auto cut = StreamOver(table);
  EXPECT_THROW(ure::CMultimediaIndex{*cut}, ure::CMultimediaInvalidIndexFormatException);
}

}  // namespace
