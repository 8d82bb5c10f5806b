// A multimedia set as the look-up dialog's subject index, over real data
// and dictionary files: the dictionary's words in its sorted order are the
// entries, each names the items the dictionary gives for it, and an item's
// kind picks its picture. A set without a dictionary, and items outside the
// data, offer nothing.

#include "ure/multimedia/multimedialookupsource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace {

using namespace librarywriter;

std::u16string L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// "WORD" as an entry that matches regardless of case.
std::u16string CaseBlindWord() { return u"\xFBE4\xFA34" + L("WORD") + u"\xFBE5"; }

class CSetManager : public ure::IMultimediaManager {
 public:
  explicit CSetManager(bool withDictionary) {
    std::vector<CMultimediaItem> items(3);
    items[0].majorType = 0;  // a sound
    items[1].majorType = 1;  // a picture
    items[2].majorType = 3;  // a document
    CMultimediaDataWriter data;
    data.chunks = MultimediaItemChunks(items);
    CMultimediaDictionaryWriter dictionary;
    dictionary.buckets = 3;
    dictionary.words = {
        {L("apple"), {{0, 0}}}, {CaseBlindWord(), {{1, 0}, {2, 3}}}, {L("zebra"), {{5, 0}}}};
    m_dataStream = StreamOver(data.Build());
    m_dictionaryStream = StreamOver(dictionary.Build());
    m_data =
        sgutil::TMngPointer<ure::IMultimediaData>(new ure::CMultimediaData(*m_dataStream, u""));
    if (withDictionary) {
      m_dictionary = sgutil::TMngPointer<ure::IMultimediaDictionary>(
          new ure::CMultimediaDictionary(*m_dictionaryStream));
    }
  }
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return L("Sounds"); }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return m_dictionary != nullptr; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return m_dictionary; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return m_data; }

 private:
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_dataStream, m_dictionaryStream;
  sgutil::TMngPointer<ure::IMultimediaData> m_data;
  sgutil::TMngPointer<ure::IMultimediaDictionary> m_dictionary;
};

TEST(MultimediaLookupSource, TheDictionaryWordsAreTheEntriesAndNameTheirItems) {
  CCollationSystem system;
  ure::CMultimediaLookupSource source(
      sgutil::TMngPointer<ure::IMultimediaManager>(new CSetManager(true)));
  ASSERT_TRUE(source.IsAvailable());
  EXPECT_EQ(source.GetTitle(), fenk::CFENKString(L("Sounds")));
  ure::IMultimediaLookupIndex& index = source.GetIndex();
  ASSERT_EQ(index.GetCount(), 3u);
  EXPECT_EQ(index.GetEntryText(1), fenk::CFENKString(CaseBlindWord()));
  EXPECT_TRUE(index.GetEntryText(3).empty());

  // Where a text sorts among the entries; past the last, none.
  const std::vector<std::pair<std::u16string, int32_t>> finds = {
      {L("a"), 0}, {L("Apple"), 0}, {L("m"), 1}, {L("WORD"), 1}, {L("x"), 2}, {L("zz"), -1}};
  for (const auto& [text, row] : finds) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(index.FindEntry(text), row);
  }

  std::vector<ure::CMultimediaLookupEntry> list;
  EXPECT_EQ(index.GetMultimediaList(CaseBlindWord(), list), 2u);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].item, 2u);
  EXPECT_EQ(list[1].value, 3u);
  EXPECT_EQ(index.GetMultimediaList(L("word"), list), 0u)
      << "only the entry's own text names items";

  // Sound, picture, anything else; an item outside the data too.
  ure::IMultimediaLookupData& data = source.GetData();
  std::vector<int32_t> images;
  for (const uint32_t item : {0u, 1u, 2u, 5u}) images.push_back(data.GetItemImage({item, 0}));
  EXPECT_EQ(images, (std::vector<int32_t>{0, 1, 2, 2}));
}

// The markup is not shown, and only its case-blind form makes a special
// key. (The keys themselves are compared in the look-up dialog's tests,
// which have the FENK session that converts text.)
TEST(MultimediaLookupSource, TheKeyMakerKnowsTheMarkupOfEntries) {
  EXPECT_TRUE(ure::CMultimediaKeyMaker::IsSpecial(CaseBlindWord()));
  EXPECT_FALSE(ure::CMultimediaKeyMaker::IsSpecial(L("WORD")));
  EXPECT_FALSE(ure::CMultimediaKeyMaker::IsSpecial(u"\xFBE4\xFA34"));
  EXPECT_EQ(ure::CMultimediaKeyMaker::MakeDisplayText(CaseBlindWord()),
            fenk::CFENKString(L("WORD")));
  EXPECT_EQ(ure::CMultimediaKeyMaker::MakeDisplayText(L("apple")), fenk::CFENKString(L("apple")));
}

TEST(MultimediaLookupSource, ASetWithoutDictionaryOffersNothing) {
  CCollationSystem system;
  std::vector<std::unique_ptr<ure::CMultimediaLookupSource>> sources;
  sources.push_back(std::make_unique<ure::CMultimediaLookupSource>(
      sgutil::TMngPointer<ure::IMultimediaManager>(new CSetManager(false))));
  sources.push_back(std::make_unique<ure::CMultimediaLookupSource>(
      sgutil::TMngPointer<ure::IMultimediaManager>()));
  for (const auto& source : sources) {
    EXPECT_FALSE(source->IsAvailable());
    EXPECT_EQ(source->GetIndex().GetCount(), 0u);
    EXPECT_EQ(source->GetIndex().FindEntry(L("apple")), -1);
    std::vector<ure::CMultimediaLookupEntry> list;
    EXPECT_EQ(source->GetIndex().GetMultimediaList(L("apple"), list), 0u);
    EXPECT_TRUE(source->GetIndex().GetEntryText(0).empty());
  }
}

}  // namespace
