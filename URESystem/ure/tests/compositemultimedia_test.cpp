// The multimedia of a set of volumes: the members' items, words and index
// records as one set, numbered member after member.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "ure/multimedia/compositemultimediamanager.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace {

using namespace librarywriter;
using namespace ure;

// A member whose set has items of these ids, each in an index record of
// id 100 and one of its own id, and under the word "w"; without ids no set
// at all, or one of no items.
class CMemberManager : public IMultimediaManager {
 public:
  CMemberManager(const std::vector<uint32_t>& ids, bool hasData) : m_hasData(hasData) {
    std::vector<CMultimediaItem> items;
    CMultimediaIndexRecord record;
    record.id = 100;
    std::vector<CMultimediaIndexRecord> own;
    CMultimediaDictionaryWriter dictionary;
    dictionary.words = {{u"w", {}}};
    for (uint32_t i = 0; i < ids.size(); ++i) {
      CMultimediaItem item;
      item.id = ids[i];
      item.content = std::to_string(ids[i]);
      items.push_back(item);
      record.entries.push_back(MultimediaIndexEntry(1, 255, 3, 4, 0, 0, 9, i));
      own.push_back({ids[i], {MultimediaIndexEntry(0, 255, 1, 0, 0, 0, 0, i)}});
      dictionary.words[0].results.emplace_back(i, ids[i]);
    }
    CMultimediaDataWriter data;
    data.chunks = MultimediaItemChunks(items);
    CMultimediaIndexWriter index;
    if (!ids.empty()) index.records.push_back(record);
    index.records.insert(index.records.end(), own.begin(), own.end());
    m_streams = {StreamOver(data.Build()), StreamOver(index.Build()),
                 StreamOver(dictionary.Build())};
    m_data = sgutil::TMngPointer<IMultimediaData>(new CMultimediaData(*m_streams[0], u""));
    m_index = sgutil::TMngPointer<IMultimediaIndex>(new CMultimediaIndex(*m_streams[1]));
    m_dictionary =
        sgutil::TMngPointer<IMultimediaDictionary>(new CMultimediaDictionary(*m_streams[2]));
  }
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return m_hasData; }
  bool HasIndex() override { return m_hasData; }
  sgutil::TMngPointer<IMultimediaIndex> GetIndex() override { return m_index; }
  bool HasDictionary() override { return m_hasData; }
  sgutil::TMngPointer<IMultimediaDictionary> GetDictionary() override { return m_dictionary; }
  sgutil::TMngPointer<IMultimediaData> GetData() override { return m_data; }

 private:
  bool m_hasData;
  std::vector<sgutil::TMngPointer<sgutil::TIRStream<char>>> m_streams;
  sgutil::TMngPointer<IMultimediaData> m_data;
  sgutil::TMngPointer<IMultimediaIndex> m_index;
  sgutil::TMngPointer<IMultimediaDictionary> m_dictionary;
};

sgutil::TMngPointer<IMultimediaManager> Member(const std::vector<uint32_t>& ids,
                                               bool hasData = true) {
  return sgutil::TMngPointer<IMultimediaManager>(new CMemberManager(ids, hasData && !ids.empty()));
}

sgutil::TMngPointer<IMultimediaManager> EmptySet() {
  return sgutil::TMngPointer<IMultimediaManager>(new CMemberManager({}, true));
}

TEST(CompositeMultimedia, NumbersTheMembersItemsOneAfterTheOther) {
  CCompositeMultimediaManager composite(2, u"A", u"B", 1990, 0);
  EXPECT_FALSE(composite.HasData());
  EXPECT_THROW(composite.GetData(), CMultimediaManagerContainsNoMultimediaException);
  composite.Add(Member({1, 2, 3, 4, 5}));
  // A member without media takes no numbers.
  composite.Add(Member({}));
  composite.Add(Member({11, 12, 13}));
  ASSERT_TRUE(composite.HasData());
  const auto data = composite.GetData();
  ASSERT_EQ(data->GetItemCount(), 8u);
  uint32_t storage = 0, id = 0;
  uint8_t major = 0, minor = 0, third = 0;
  std::u16string first, second;
  data->GetItemHeader(6, storage, major, minor, third, first, second, id);
  EXPECT_EQ(id, 12u);
  char bytes[8] = {};
  ASSERT_EQ(data->ReadItemData(7, 0, sizeof bytes, bytes), 2u);
  EXPECT_EQ(std::string(bytes, 2), "13");
  EXPECT_THROW(data->GetItemDataSize(8), CMultimediaInvalidIndexException);
  // The walk goes on into the next member.
  uint32_t next = 0;
  ASSERT_TRUE(data->GetNextItem(4, next));
  EXPECT_EQ(next, 5u);
  EXPECT_FALSE(data->GetNextItem(7, next));
  EXPECT_EQ(data->FindItemById(13), 7);
  EXPECT_EQ(data->FindItemById(3), 2);
  EXPECT_EQ(data->FindItemById(6), -1);

  std::vector<CMultimediaIndexEntry> entries(1);
  EXPECT_EQ(composite.GetIndex()->GetEntries(100, entries), 8u);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[7].itemIndex, 6u);
  EXPECT_EQ(entries[7].number, 3);
  EXPECT_EQ(entries[8].itemIndex, 7u);

  std::vector<std::pair<uint32_t, uint32_t>> results;
  EXPECT_EQ(composite.GetDictionary()->Lookup(u"w", results), 8u);
  ASSERT_EQ(results.size(), 8u);
  EXPECT_EQ(results[7], std::make_pair(7u, 13u));
  EXPECT_EQ(results[4], std::make_pair(4u, 5u));
}

// The index records of every member are walked in file order, member
// after member, past a member of no records, also when two members hold a
// record of the same id.
TEST(CompositeMultimedia, WalksTheIndexRecordsOfEveryMember) {
  CCompositeMultimediaManager composite(2, u"A", u"B", 1990, 0);
  composite.Add(Member({1, 2, 3, 4, 5}));
  composite.Add(EmptySet());
  composite.Add(Member({11, 12, 13}));
  const auto data = composite.GetData();
  ASSERT_EQ(data->GetItemCount(), 8u);
  const auto index = composite.GetIndex();
  std::vector<uint32_t> walked;
  uint32_t id = 0;
  for (bool more = index->GetFirstId(id); more; more = index->GetNextId(id, id)) {
    walked.push_back(id);
    ASSERT_LE(walked.size(), 10u);
  }
  EXPECT_EQ(walked, (std::vector<uint32_t>{100, 1, 2, 3, 4, 5, 100, 11, 12, 13}));
  // An id the walk's member does not hold is taken from the members in
  // order; one it holds goes on in it.
  uint32_t next = 0;
  ASSERT_TRUE(index->GetNextId(5, next));
  EXPECT_EQ(next, 100u);
  ASSERT_TRUE(index->GetNextId(100, next));
  EXPECT_EQ(next, 11u);
  ASSERT_TRUE(index->GetFirstId(id));
  ASSERT_TRUE(index->GetNextId(100, next));
  EXPECT_EQ(next, 1u);
  EXPECT_FALSE(index->GetNextId(13, next));
  EXPECT_FALSE(index->GetNextId(6, next));
  // Member 1's item 2 is composite item 7.
  std::vector<CMultimediaIndexEntry> entries;
  ASSERT_EQ(index->GetEntries(13, entries), 1u);
  EXPECT_EQ(entries[0].itemIndex, 7u);
  EXPECT_EQ(data->FindItemById(13), 7);
}

}  // namespace
