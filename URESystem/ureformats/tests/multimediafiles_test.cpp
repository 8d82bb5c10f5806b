// The multimedia set's files: the data file's start (language, key and id
// texts, placeholders with the caller's path symbols over them), the index
// file's hash table of records with both count widths, the dictionary's
// header, its words found in the collation of its language, and files that
// are cut short or of another type. The data file's
// items: records, tagged blocks, legacy words, reads held to the item, and
// tables or sizes that do not fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/bytes.h"
#include "librarywriter/collationsystem.h"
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

CMultimediaItem Item(uint32_t id, uint8_t majorType, uint8_t minorType, std::string content,
                     uint8_t storageKind = 0, std::string tagged = {}) {
  CMultimediaItem item;
  item.id = id;
  item.majorType = majorType;
  item.minorType = minorType;
  item.content = std::move(content);
  item.storageKind = storageKind;
  item.tagged = std::move(tagged);
  return item;
}

struct CItemsFile {
  explicit CItemsFile(const std::vector<CMultimediaItem>& items, uint16_t recordVersion = 2,
                      const std::vector<uint32_t>& lengths = {}) {
    CMultimediaDataWriter writer;
    writer.chunks = MultimediaItemChunks(items, recordVersion, lengths);
    stream = StreamOver(writer.Build());
    data = std::make_unique<ure::CMultimediaData>(*stream, u"/mm");
  }
  std::string Read(uint32_t index, uint32_t offset, uint32_t count, bool tagged = false) {
    std::string out(count, '\0');
    const uint32_t got = tagged ? data->ReadItemTaggedData(index, offset, count, out.data())
                                : data->ReadItemData(index, offset, count, out.data());
    out.resize(got);
    return out;
  }
  sgutil::TMngPointer<sgutil::TIRStream<char>> stream;
  std::unique_ptr<ure::CMultimediaData> data;
};

TEST(MultimediaData, ReadsItemsAndHoldsReadsToTheirContent) {
  CMultimediaItem audio = Item(7, 0, 1, "0123456789");
  audio.thirdType = 9;
  audio.firstText = u"one";
  audio.secondText = u"two";
  CItemsFile file({audio, Item(8, 1, 0, "picture", 1, "TAGS"), Item(7, 3, 0, "next")});
  ure::CMultimediaData& data = *file.data;
  uint32_t storage = 5, id = 0;
  uint8_t major = 5, minor = 5, third = 5;
  std::u16string first, second;
  data.GetItemHeader(0, storage, major, minor, third, first, second, id);
  EXPECT_EQ(std::tie(storage, major, minor, third, id), std::make_tuple(0u, 0, 1, 9, 7u));
  EXPECT_EQ(first + u"|" + second, u"one|two");
  EXPECT_EQ(data.GetItemCount(), 3u);
  EXPECT_EQ(data.GetItemDataSize(0), 10u);
  EXPECT_EQ(data.GetItemTaggedDataSize(0), 0u);
  // A large read stops at the item's end, not in the next item.
  std::string big(1 << 20, '\0');
  EXPECT_EQ(data.ReadItemData(0, 0, static_cast<uint32_t>(big.size()), big.data()), 10u);
  EXPECT_EQ(big.substr(0, 10), "0123456789");
  EXPECT_EQ(file.Read(0, 8, 100), "89");
  EXPECT_EQ(file.Read(0, 10, 1), "");
  EXPECT_EQ(file.Read(0, 0xFFFFFFFF, 1), "");
  EXPECT_EQ(data.GetItemDataSize(1), 7u);
  EXPECT_EQ(data.GetItemTaggedDataSize(1), 4u);
  EXPECT_EQ(file.Read(1, 0, 100), "picture");
  EXPECT_EQ(file.Read(1, 1, 100, true), "AGS");
  EXPECT_EQ(file.Read(2, 0, 100), "next");
  EXPECT_EQ(file.Read(2, 0, 100, true), "");
  EXPECT_EQ(data.FindItemById(7), 0);
  EXPECT_EQ(data.FindItemById(8), 1);
  EXPECT_EQ(data.FindItemById(9), -1);
  uint32_t index = 9;
  ASSERT_TRUE(data.GetFirstItem(index));
  EXPECT_EQ(index, 0u);
  ASSERT_TRUE(data.GetNextItem(1, index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(data.GetNextItem(2, index));
  EXPECT_EQ(index, 2u);
  for (const uint32_t bad : {3u, 0xFFFFFFFFu}) {
    EXPECT_THROW(data.GetItemDataSize(bad), ure::CMultimediaInvalidIndexException);
    EXPECT_THROW(file.Read(bad, 0, 1), ure::CMultimediaInvalidIndexException);
    EXPECT_THROW(data.GetItemHeader(bad, storage, major, minor, third, first, second, id),
                 ure::CMultimediaInvalidIndexException);
  }
}

TEST(MultimediaData, OlderRecordAreasHaveLegacyWordsAndTaggedLinkMaps) {
  // Storage kinds are not stored before version 2: the picture of minor 2
  // is tagged by its type, documents and pictures of minor 1 or 2 carry
  // the legacy word, audio does not.
  for (const uint16_t version : {0, 1}) {
    CItemsFile file(
        {Item(1, 0, 0, "audio", 3), Item(2, 3, 0, "doc"), Item(3, 1, 2, "pic", 0, "MAP")}, version);
    uint32_t storage = 5, id = 0;
    uint8_t major = 0, minor = 0, third = 0;
    std::u16string first, second;
    file.data->GetItemHeader(0, storage, major, minor, third, first, second, id);
    EXPECT_EQ(storage, 0u);
    EXPECT_EQ(file.Read(0, 0, 100), "audio");
    EXPECT_EQ(file.Read(1, 0, 100), "doc");
    EXPECT_EQ(file.data->GetItemDataSize(2), 3u);
    EXPECT_EQ(file.Read(2, 0, 100), "pic");
    EXPECT_EQ(file.Read(2, 0, 100, true), "MAP");
  }
}

TEST(MultimediaData, TablesAndSizesThatDoNotFit) {
  // No item tables: no items.
  CMultimediaDataWriter empty;
  auto stream = StreamOver(empty.Build());
  ure::CMultimediaData none(*stream, u"");
  uint32_t index = 0;
  EXPECT_FALSE(none.GetFirstItem(index));
  EXPECT_EQ(none.FindItemById(0), -1);

  // Fewer content entries than records: only items with both.
  CMultimediaDataWriter fewer;
  fewer.chunks = MultimediaItemChunks({Item(1, 0, 0, "a"), Item(2, 0, 0, "b")});
  fewer.chunks[2] = MultimediaChunk(3, U16(1) + U32(1) + U32(0) + U32(1));
  stream = StreamOver(fewer.Build());
  ure::CMultimediaData one(*stream, u"");
  EXPECT_EQ(one.GetItemCount(), 1u);
  EXPECT_THROW(one.GetItemDataSize(1), ure::CMultimediaInvalidIndexException);

  // A table count beyond its chunk.
  CMultimediaDataWriter longTable;
  longTable.chunks = {MultimediaChunk(1, U16(1) + U32(0x20000000) + U32(0) + U32(0))};
  EXPECT_THROW(
      {
        stream = StreamOver(longTable.Build());
        ure::CMultimediaData reader(*stream, u"");
      },
      ure::CMultimediaInvalidDataFormatException);

  // A tagged block or legacy word longer than the entry.
  CItemsFile tagged({Item(1, 0, 0, "x", 1, "0123456789")}, 2, {6});
  EXPECT_THROW(tagged.data->GetItemDataSize(0), ure::CMultimediaInvalidDataFormatException);
  EXPECT_THROW(tagged.Read(0, 0, 1), ure::CMultimediaInvalidDataFormatException);
  CItemsFile legacy({Item(1, 3, 0, "")}, 1, {3});
  EXPECT_THROW(legacy.data->GetItemDataSize(0), ure::CMultimediaInvalidDataFormatException);

  // Entries that run past the end of the file, whose sizes callers would
  // size buffers by; their records stay readable.
  CItemsFile pastEnd({Item(1, 0, 0, "abc"), Item(2, 1, 0, "x", 1, "T")}, 2, {0xFFFFFF00, 64});
  for (const uint32_t index : {0u, 1u}) {
    EXPECT_THROW(pastEnd.data->GetItemDataSize(index), ure::CMultimediaInvalidDataFormatException);
    EXPECT_THROW(pastEnd.data->GetItemTaggedDataSize(index),
                 ure::CMultimediaInvalidDataFormatException);
    EXPECT_THROW(pastEnd.Read(index, 0, 1), ure::CMultimediaInvalidDataFormatException);
  }
  EXPECT_EQ(pastEnd.data->FindItemById(2), 1);
}

TEST(MultimediaData, ExpandsLocationsAgainstPlaceholdersAndTheDataFolder) {
  // Locations are FENK text: printable ASCII at codes away from the
  // placeholder and separator codes.
  const fenksystem::CConversionFENKSystem system(fenkunit::PrintableConversionTables());
  const auto F = [](const std::u16string& text) { return fenk::WStringToFENK(text, 0xFFFF, 0); };
  const std::u16string end(1, char16_t{2124});
  const std::u16string separator(1, char16_t{2125});
  const struct {
    std::u16string location;
    std::u16string url;
  } cases[] = {
      // The separator behind a placeholder goes with it; the query stays.
      {F(u"$(MEDIA") + end + separator + F(u"a.wav?z=1"), u"file:///D:/media/a.wav?z=1"},
      // The query as written; an escaped "?" belongs to the path.
      {F(u"a.wav?p=a/b+c%41&q=%2F"), u"file:///C:/lib/mm/a.wav?p=a/b+c%41&q=%2F"},
      {F(u"a%3Fb.wav"), u"file:///C:/lib/mm/a%3Fb.wav"},
      {F(u"$(NONE") + end + F(u"?z=1"), u"file:///C:/lib/mm?z=1"},
      {F(u"$(REL") + end + F(u"c.pdf"), u"file:///C:/lib/mm/rel/c.pdf"},
      {F(u"$(NONE") + end + F(u"b.png"), u"file:///C:/lib/mm/b.png"},
      {F(u"file://") + separator + F(u"d.txt"), u"file:///C:/lib/mm/d.txt"},
      {F(u"mmlink://clip.avi"), u"mmlink:///C:/lib/mm/clip.avi"},
      {u"", u"file:///C:/lib/mm"},
      {F(u"mmlink://"), u"mmlink:///C:/lib/mm"},
  };
  std::vector<CMultimediaItem> items;
  for (const auto& test : cases) items.push_back(Item(1, 1, 0, MultimediaText(test.location), 2));
  CMultimediaDataWriter writer;
  writer.chunks = MultimediaItemChunks(items);
  writer.placeholders = {{F(u"MEDIA"), F(u"D:\\media")}, {F(u"REL"), F(u"rel")}};
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaData data(*stream, u"C:\\lib\\mm");
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(fenk::FENKToWString(data.GetItemLocation(i), 0xFFFF, 0), cases[i].url) << i;
  }

  std::u16string path = u"untouched";
  EXPECT_FALSE(ure::CMultimediaData::GetFilePathFromUrl(u"mmlink:///C:/x", path));
  EXPECT_FALSE(ure::CMultimediaData::GetFilePathFromUrl(u"file://?z=1", path));
  EXPECT_EQ(path, u"untouched");
  ASSERT_TRUE(ure::CMultimediaData::GetFilePathFromUrl(u"file:///C:/lib/a+b.wav?z=1", path));
  EXPECT_EQ(path, u"C:\\lib\\a b.wav");
}

TEST(MultimediaData, ThreadsReadingDifferentItemsGetTheirOwnBytes) {
  CItemsFile file({Item(1, 0, 0, std::string(4096, 'a')), Item(2, 0, 0, std::string(4096, 'b'))});
  const auto reader = [&file](uint32_t index, char expected, bool& same) {
    same = true;
    std::string buffer(4096, '\0');
    for (int i = 0; i < 200; ++i) {
      const uint32_t got = file.data->ReadItemData(index, 0, 4096, buffer.data());
      same = same && got == 4096 && buffer == std::string(4096, expected);
    }
  };
  bool firstSame = false, secondSame = false;
  std::thread first(reader, 0, 'a', std::ref(firstSame));
  std::thread second(reader, 1, 'b', std::ref(secondSame));
  first.join();
  second.join();
  EXPECT_TRUE(firstSame);
  EXPECT_TRUE(secondSame);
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

TEST(MultimediaDictionary, FindsWordsAlongTheirChainsAndInSortedOrder) {
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  CMultimediaDictionaryWriter writer;
  writer.language = 5;
  writer.words = {{u"alpha", {{1, 10}, {2, 20}}},
                  {u"beta", {{3, 30}}},
                  {u"gamma", {}},
                  {u"delta", {{4, 40}}},
                  {u"epsilon", {{5, 50}}}};
  for (const uint32_t buckets : {1u, 3u, 64u}) {
    SCOPED_TRACE(buckets);
    writer.buckets = buckets;
    const auto stream = StreamOver(writer.Build());
    ure::CMultimediaDictionary dictionary(*stream);
    EXPECT_EQ(dictionary.GetLanguage(), 5);
    Pairs results = {{9, 9}};
    EXPECT_EQ(dictionary.Lookup(u"beta", results), 1u);
    EXPECT_EQ(results, (Pairs{{9, 9}, {3, 30}}));
    results.clear();
    EXPECT_EQ(dictionary.Lookup(u"epsilon", results), 1u);
    EXPECT_EQ(dictionary.Lookup(u"alpha", results), 2u);
    EXPECT_EQ(results, (Pairs{{5, 50}, {1, 10}, {2, 20}}));
    EXPECT_EQ(dictionary.Lookup(u"gamma", results), 0u);
    EXPECT_EQ(dictionary.Lookup(u"Beta", results), 0u);
    EXPECT_EQ(dictionary.Lookup(u"bet", results), 0u);
    ASSERT_EQ(dictionary.GetWordCount(), 5u);
    std::u16string word;
    for (uint32_t i = 0; i < 5; ++i) {
      ASSERT_TRUE(dictionary.GetWord(i, word));
      EXPECT_EQ(word, writer.words[i].word);
    }
    EXPECT_FALSE(dictionary.GetWord(5, word));
  }

  // A chain whose entries do not say that more follow ends at its first.
  writer.buckets = 1;
  writer.markChains = false;
  auto stream = StreamOver(writer.Build());
  ure::CMultimediaDictionary unmarked(*stream);
  Pairs results;
  EXPECT_EQ(unmarked.Lookup(u"alpha", results), 2u);
  EXPECT_EQ(unmarked.Lookup(u"beta", results), 0u);

  // Without buckets nothing is found.
  writer.buckets = 0;
  stream = StreamOver(writer.Build());
  ure::CMultimediaDictionary empty(*stream);
  std::u16string word;
  EXPECT_EQ(empty.Lookup(u"alpha", results), 0u);
  EXPECT_FALSE(empty.GetWord(0, word));
}

// Words are found in the order of the language's collation, which puts
// "apple" before "Banana" where the codes do not, and among words that
// collate equal once markup and attribute codes are left out, one that is
// the query itself (its markup telling how it is matched) is preferred.
TEST(MultimediaDictionary, FindsWordsInTheCollationOfItsLanguage) {
  librarywriter::CCollationSystem system;
  const auto L = [](const std::string& ascii) { return fenkunit::LatinCodes(ascii); };
  // FB53, FB55 and FB56 are attribute codes; FBE4 and its second code open
  // a marked word, whose last code closes it.
  const std::u16string marked = u"\xFBE4\xFA3D" + L("TREE") + u"\xFBE5";
  const std::u16string markedUpper = u"\xFBE4\xFA34" + L("WORD") + u"\xFBE5";
  const std::vector<std::u16string> sorted = {L("apple"),
                                              L("Banana"),
                                              L("cherry"),
                                              L("TR") + u"\xFB53" + L("EE"),
                                              marked,
                                              L("WO") + u"\xFB53" + L("RD"),
                                              L("W") + u"\xFB55" + L("ORD"),
                                              markedUpper,
                                              L("XY") + u"\xFB53" + L("Z"),
                                              L("X") + u"\xFB55" + L("YZ"),
                                              L("zebra")};
  ASSERT_FALSE(std::is_sorted(sorted.begin(), sorted.begin() + 3));
  CMultimediaDictionaryWriter writer;
  writer.buckets = 4;
  for (const std::u16string& word : sorted) writer.words.push_back({word, {}});
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaDictionary dictionary(*stream);
  const std::vector<std::pair<std::u16string, uint32_t>> rows = {
      {L("apple"), 0},
      {L("Banana"), 1},
      {L("cherry"), 2},
      {L("aa"), 0},
      {L("blue"), 2},
      {L("zz"), 11},
      // Attributes ignored: the marked word is the query.
      {L("TREE"), 4},
      {L("TRE") + u"\xFB56" + L("E"), 4},
      // Attributes and case ignored, over a word that does not match.
      {L("WORD"), 7},
      {L("WO") + u"\xFB56" + L("RD"), 7},
      {L("W") + u"\xFB55" + L("ORD"), 6},
      // No word of the equal ones is the query: the first of them.
      {L("XYZ"), 8},
      {L("X") + u"\xFB55" + L("YZ"), 9},
      {L("XY") + u"\xFB56" + L("Z"), 8},
  };
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(dictionary.FindWord(rows[row].first), rows[row].second);
  }
  std::u16string word;
  ASSERT_TRUE(dictionary.GetWord(7, word));
  EXPECT_EQ(word, markedUpper);

  // A language the FENK system does not have has no order to search.
  writer.language = 900;
  const auto unknown = StreamOver(writer.Build());
  EXPECT_EQ(ure::CMultimediaDictionary(*unknown).FindWord(L("cherry")), 0u);

  // Without words in sorted order there is nothing to find.
  writer.buckets = 0;
  writer.words.clear();
  const auto empty = StreamOver(writer.Build());
  EXPECT_EQ(ure::CMultimediaDictionary(*empty).FindWord(L("apple")), 0u);
}

// A search among words that collate equal, each far down one long chain,
// reads the file a few times over, not once per word.
TEST(MultimediaDictionary, ASearchAmongEqualWordsPassesOverFewEntries) {
  librarywriter::CCollationSystem system;
  // A chain of 16384 words "a" with an attribute code, which collate equal
  // to "a" but are not it; every sorted position names the chain's last.
  std::string entry = U8(0x80) + U32(4);
  for (const char16_t code : fenkunit::LatinCodes("a") + u"\xFB53") entry += U16(code);
  entry += U8(0);
  std::string entries;
  for (int i = 0; i < 16384; ++i) entries += entry;
  std::string sorted;
  for (int i = 0; i < 2048; ++i) sorted += U16(0) + U16(16383);
  const std::string file =
      UreHeader(9, 2) + U16(0) + U8(1) +
      MultimediaChunk(0, U32(0) + U32(2048) + sorted + U32(1) + U32(0) + entries);
  auto* counting = new CReadCountingBuffer(file);
  const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(counting);
  sgutil::TStream<char> stream(buffer.Get());
  ure::CMultimediaDictionary dictionary(stream);
  counting->ResetBytesRead();
  EXPECT_EQ(dictionary.FindWord(fenkunit::LatinCodes("a")), 0u);
  EXPECT_LT(counting->GetBytesRead(), 64 * file.size());
}

TEST(MultimediaDictionary, ACutFileIsRefusedOrFindsLess) {
  CMultimediaDictionaryWriter writer;
  writer.words = {{u"alpha", {{1, 10}}}, {u"beta", {{3, 30}}}};
  const std::string whole = writer.Build();
  for (std::size_t length = 16; length < whole.size(); ++length) {
    const auto stream = StreamOver(whole.substr(0, length));
    try {
      ure::CMultimediaDictionary dictionary(*stream);
      std::vector<std::pair<uint32_t, uint32_t>> results;
      EXPECT_EQ(dictionary.Lookup(u"beta", results), 0u) << length;
      std::u16string word;
      dictionary.GetWord(1, word);
    } catch (const ure::CMultimediaInvalidDictionaryFormatException&) {
    }
  }
}

// The ids of a walk from the first record; one more than most when it
// goes on past them.
std::vector<uint32_t> WalkedIds(ure::IMultimediaIndex& index, std::size_t most) {
  std::vector<uint32_t> ids;
  uint32_t id = 0;
  for (bool more = index.GetFirstId(id); more && ids.size() <= most;
       more = index.GetNextId(id, id)) {
    ids.push_back(id);
  }
  return ids;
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
        {4,
         {MultimediaIndexEntry(1, 3, 3, 16, 15, 0, 99, 8),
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
    EXPECT_EQ(WalkedIds(index, 3), (std::vector<uint32_t>{6, 1, 4}));
  }
}

// A walk goes on from the record it stands at: looked up again by its id,
// a record whose id comes twice would lead back to the first and never end.
TEST(MultimediaIndex, AWalkVisitsEveryRecordOnce) {
  CMultimediaIndexWriter writer;
  writer.records = {{5, {MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, 0)}},
                    {7, {MultimediaIndexEntry(0, 255, 2, 0, 0, 0, 0, 1)}},
                    {5, {MultimediaIndexEntry(0, 255, 3, 0, 0, 0, 0, 2)}}};
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaIndex index(*stream);
  EXPECT_EQ(WalkedIds(index, 3), (std::vector<uint32_t>{5, 7, 5}));
  // Once the walk has ended, an id gives the record after its first one.
  uint32_t next = 0;
  ASSERT_TRUE(index.GetNextId(5, next));
  EXPECT_EQ(next, 7u);
}

TEST(MultimediaIndex, ThreadsLookingUpDifferentIdsGetTheirOwnEntries) {
  CMultimediaIndexWriter writer;
  writer.buckets = 2;
  writer.records = {
      {2, std::vector<std::string>(64, MultimediaIndexEntry(0, 255, 2, 0, 0, 0, 0, 2))},
      {3, std::vector<std::string>(64, MultimediaIndexEntry(1, 255, 3, 0, 0, 0, 0, 3))}};
  const auto stream = StreamOver(writer.Build());
  ure::CMultimediaIndex index(*stream);
  const auto reader = [&index](uint32_t id, bool& same) {
    same = true;
    for (int i = 0; i < 200; ++i) {
      std::vector<ure::CMultimediaIndexEntry> entries;
      same = same && index.GetEntries(id, entries) == 64 &&
             std::all_of(entries.begin(), entries.end(),
                         [id](const ure::CMultimediaIndexEntry& entry) {
                           return entry.itemIndex == id && entry.number == id;
                         });
    }
  };
  bool firstSame = false, secondSame = false;
  std::thread first(reader, 2, std::ref(firstSame));
  std::thread second(reader, 3, std::ref(secondSame));
  first.join();
  second.join();
  EXPECT_TRUE(firstSame);
  EXPECT_TRUE(secondSame);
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

  // Without buckets no id is found, though the records are walked.
  const std::string unbucketed =
      UreHeader(10, 2) + U16(0) + U8(1) +
      MultimediaChunk(0, U32(2) + U32(0) + U32(1) + U32(9) +
                             MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, 0) + U32(0));
  const auto noBuckets = StreamOver(unbucketed);
  ure::CMultimediaIndex withoutBuckets(*noBuckets);
  EXPECT_EQ(withoutBuckets.GetRecordCount(), 1u);
  EXPECT_EQ(withoutBuckets.GetEntries(9, entries), 0u);
  EXPECT_FALSE(withoutBuckets.GetNextId(9, next));

  // A bucket table longer than the file.
  const std::string table =
      UreHeader(10, 2) + U16(0) + U8(1) + MultimediaChunk(0, U32(2) + U32(0x40000000));
  const auto cut = StreamOver(table);
  EXPECT_THROW(ure::CMultimediaIndex{*cut}, ure::CMultimediaInvalidIndexFormatException);
}

}  // namespace
