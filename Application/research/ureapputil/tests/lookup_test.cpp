// The reference and topic lookups over reference works of sorted topics
// and multimedia managers built in memory, with the standard unit's
// English data: the longest topic at each word, items in query order,
// scans that always move on, managers that lack their index, hits without
// duplicates, and the multimedia index rules for Bible and publication
// citations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "lookupfakes.h"
#include "queryfakes/queryfakes.h"
#include "ureapputil/lookup/itemlookupparsers.h"
#include "ureapputil/lookup/multimediadictionarylookup.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace ureapputil_lookup_test {

using fenk::CFENKString;
using lookupfakes::CFakeManager;
using lookupfakes::CLookupProvider;
using lookupfakes::CTopicWork;
using ureapputil::CLookupHit;
using ureapputil::CLookupItemList;
using ureapputil::CResearchQueryParseUtility;

constexpr char16_t kSpace = 0xFB61;

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// Kind and the target values, for comparing hits in one line.
std::vector<std::vector<int32_t>> Hits(const ureapputil::CLookupItem& item) {
  std::vector<std::vector<int32_t>> out;
  for (const CLookupHit& hit : item.hits) {
    if (hit.kind == CLookupHit::kMultimediaItem) {
      out.push_back({hit.kind, hit.value5, hit.value6, hit.value8});
    } else {
      out.push_back({hit.kind, hit.value1, hit.value2});
    }
  }
  return out;
}

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    m_system.Standard().Unit().WriteStandardBibleFiles();
    m_provider.works->works.emplace_back(
        new CTopicWork({{Text("alpha"), {4, 5}}, {Text("alpha beta"), {7}}}));
    // "ALPHA BETA" inside an upper-case span, for item 1.
    m_manager->dictionary.Reset(new lookupfakes::CFakeDictionary);
    CFENKString upper{0xFBE4, 0xFA34};
    upper += Text("ALPHA BETA");
    upper += char16_t{0xFBE5};
    m_manager->dictionary->words = {{upper, {{1, 0}}}};
    m_manager->data->flags = {{0, 0}, {0, 0}};
    m_provider.managers->managers.emplace_back(m_manager);
  }

  bool Lookup(const CFENKString& query, CLookupItemList& items, CFENKString& display) {
    queryfakes::CCountingCallback callback;
    return CResearchQueryParseUtility::LookupReferences(*m_provider.library, m_provider, nullptr,
                                                        query, m_provider.works, callback, items,
                                                        display);
  }

  CFENKString Joined(const std::vector<CFENKString>& keys) {
    const char16_t separator = CResearchQueryParseUtility::GetListSeparatorCode(0);
    CFENKString text;
    for (const CFENKString& key : keys) {
      if (!text.empty()) text += CFENKString{separator, kSpace};
      text += key;
    }
    return text;
  }

  fenksystem::CCollationFENKSystem m_system;
  CLookupProvider m_provider;
  sgutil::TMngPointer<CFakeManager> m_manager{new CFakeManager};
};

TEST_F(LookupTest, TheLongestTopicAtEachWordIsFoundWithItsHitsInQueryOrder) {
  struct SCase {
    const char* query;
    std::vector<CFENKString> keys;
  };
  const SCase cases[] = {
      {"alpha beta gamma", {Text("alpha beta")}},
      {"alpha gamma", {Text("alpha")}},
      {"gamma alpha", {Text("alpha")}},
      {"alpha beta and alpha", {Text("alpha beta"), Text("alpha")}},
      {"gamma", {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.query);
    CLookupItemList items;
    // What the display held before a successful lookup is replaced.
    CFENKString display = c.keys.empty() ? CFENKString() : Text("earlier");
    EXPECT_EQ(Lookup(Text(c.query), items, display), !c.keys.empty());
    std::vector<CFENKString> keys;
    for (const auto& item : items) keys.push_back(item.keyText);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(display, Joined(c.keys));
  }

  // The topic's document, then the dictionary's item through its upper-case form.
  CLookupItemList items;
  CFENKString display;
  ASSERT_TRUE(Lookup(Text("alpha beta gamma"), items, display));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Hits(items[0]), (std::vector<std::vector<int32_t>>{{0, 0, 7}, {2, 0, 1, -1}}));
  EXPECT_EQ(items.CountHits(), 2u);

  // Written twice: one item, its hits once.
  items.clear();
  ASSERT_TRUE(Lookup(Text("alpha gamma alpha"), items, display));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Hits(items[0]), (std::vector<std::vector<int32_t>>{{0, 0, 4}, {0, 0, 5}}));
}

TEST_F(LookupTest, TwoWorksWithDifferentTopicsAtOneWordGiveAnItemEach) {
  // The first work's longest topic there is "alpha beta", the second's "alpha".
  m_provider.works->works.emplace_back(new CTopicWork({{Text("alpha"), {9}}}));
  CLookupItemList items;
  CFENKString display;
  ASSERT_TRUE(Lookup(Text("alpha beta gamma"), items, display));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].keyText, Text("alpha beta"));
  EXPECT_EQ(Hits(items[0]), (std::vector<std::vector<int32_t>>{{0, 0, 7}, {2, 0, 1, -1}}));
  EXPECT_EQ(items[1].keyText, Text("alpha"));
  EXPECT_EQ(items[1].displayText, Text("alpha"));
  EXPECT_EQ(Hits(items[1]), (std::vector<std::vector<int32_t>>{{0, 1, 9}}));
  EXPECT_EQ(display, Joined({Text("alpha beta"), Text("alpha")}));
}

TEST_F(LookupTest, AnOperatorCharacterStartsNoTopicAndACancelledLookupLeavesTheOutputs) {
  CFENKString operatorText;
  ure::CStandardBooleanSearchOperatorSet operators;
  for (uint32_t i = 0; i < operators.GetCount() && operatorText.empty(); ++i) {
    CFENKString text;
    int32_t kind = 0;
    bool singleBlank = false;
    operators.GetOperator(text, i, kind, singleBlank);
    if (text.size() == 1 && CResearchQueryParseUtility::IsSearchOperatorText(text))
      operatorText = text;
  }
  ASSERT_FALSE(operatorText.empty());
  lookupfakes::CTopicWork& work = *m_provider.works->works[0];
  work.topics.insert(work.topics.begin(), {operatorText + Text("alpha"), {9}});
  CLookupItemList items;
  CFENKString display;
  ASSERT_TRUE(Lookup(operatorText + Text("alpha"), items, display));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].keyText, Text("alpha"));

  CLookupItemList untouched;
  untouched.resize(1);
  CFENKString kept = Text("kept");
  queryfakes::CCountingCallback cancelled(3);
  EXPECT_FALSE(CResearchQueryParseUtility::LookupReferences(
      *m_provider.library, m_provider, nullptr, Text("alpha beta"), m_provider.works, cancelled,
      untouched, kept));
  EXPECT_EQ(untouched.size(), 1u);
  EXPECT_EQ(kept, Text("kept"));
}

// Answers every lookup at the position with true and that same position,
// except at position 0 where it finds an item.
class CStandingParser final : public CResearchQueryParseUtility::IItemLookupParser {
 public:
  uint16_t GetLanguage() override { return 0; }
  bool IsAvailable() override { return true; }
  uint32_t GetEntryCount() override { return 1; }
  bool Lookup(const CFENKString& query, size_t position, size_t& next,
              ureapputil::CLookupItemMap& items) override {
    ++calls;
    if (position == 0) {
      ureapputil::CLookupItem& item = items.emplace(0, ureapputil::CLookupItem{})->second;
      item.keyText = query.substr(0, 1);
      item.hits.push_back(CLookupHit::Topic(0, 1));
    }
    next = position;
    return true;
  }
  int calls = 0;
};

TEST_F(LookupTest, ALookupThatAnswersItsOwnPositionDoesNotHoldTheScan) {
  sgutil::TMngPointer<CStandingParser> parser(new CStandingParser);
  CLookupItemList items;
  CFENKString display;
  queryfakes::CCountingCallback callback;
  const CFENKString query = Text("one two three");
  EXPECT_TRUE(
      CResearchQueryParseUtility::LookupItems({parser}, 0, query, callback, items, display));
  ASSERT_EQ(items.size(), 1u);
  // Asked once at each word start, as if each answer had failed.
  EXPECT_EQ(parser->calls, 3);
}

TEST_F(LookupTest, AManagerWithoutIndexStillLetsTheTopicsAndCitationsThrough) {
  // The manager is loaded and has a dictionary but no index; a query with
  // a topic and a Bible citation asks it for both.
  ASSERT_EQ(m_manager->index, nullptr);
  CLookupItemList items;
  CFENKString display;
  ASSERT_NO_THROW(EXPECT_TRUE(Lookup(Text("alpha Ge 3:16"), items, display)));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].keyText, Text("alpha"));
  // Without a dictionary either.
  m_manager->dictionary.Reset();
  items.clear();
  ASSERT_NO_THROW(EXPECT_TRUE(Lookup(Text("alpha Ge 3:16"), items, display)));
  EXPECT_EQ(items.size(), 1u);
  // With an index that has the verse, the citation leads to its item.
  m_manager->index.Reset(new lookupfakes::CFakeIndex);
  ure::CMultimediaIndexEntry verse;
  verse.kind = 1;
  verse.number = 3;
  verse.subNumber = 16;
  verse.itemIndex = 1;
  m_manager->index->records[1] = {verse};
  items.clear();
  ASSERT_TRUE(Lookup(Text("alpha Ge 3:16"), items, display));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Hits(items[1]), (std::vector<std::vector<int32_t>>{{2, 0, 1, 0}}));
}

TEST_F(LookupTest, ASetWithoutALanguageIsReadInTheLibrarys) {
  // Pictures and pages that are the same in every language: the set's
  // dictionary and index keep no language (0xFFFF). Its words, the topics
  // and the citations are still found.
  m_manager->dictionary->language = 0xFFFF;
  m_manager->index.Reset(new lookupfakes::CFakeIndex);
  m_manager->index->language = 0xFFFF;
  ure::CMultimediaIndexEntry verse;
  verse.kind = 1;
  verse.number = 3;
  verse.subNumber = 16;
  verse.itemIndex = 1;
  m_manager->index->records[1] = {verse};
  for (const bool withDictionary : {true, false}) {
    SCOPED_TRACE(withDictionary ? "dictionary and index" : "index only");
    if (!withDictionary) m_manager->dictionary.Reset();
    CLookupItemList items;
    CFENKString display;
    ASSERT_NO_THROW(EXPECT_TRUE(Lookup(Text("alpha Ge 3:16"), items, display)));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].keyText, Text("alpha"));
    EXPECT_EQ(Hits(items[1]), (std::vector<std::vector<int32_t>>{{2, 0, 1, 0}}));
  }
}

TEST_F(LookupTest, ATermMatchingTwoFormsGivesOneHit) {
  // Form 0 ("gamma") and form 1 (the 0xFA3D span) lead to the same pair.
  CFENKString plain{0xFBE4, 0xFA3D};
  plain += Text("gamma");
  plain += char16_t{0xFBE5};
  m_manager->dictionary->words = {{Text("gamma"), {{1, 3}}}, {plain, {{1, 3}}}};
  m_manager->data->flags = {{0, 0}, {1, 0}};
  ureapputil::CMultimediaDictionaryLookup lookup(m_manager);
  ureapputil::CMultimediaDictionaryLookup::CPairs pairs;
  CFENKString matched;
  EXPECT_TRUE(lookup.FindEntries(Text("gamma"), pairs, matched));
  EXPECT_EQ(pairs, (ureapputil::CMultimediaDictionaryLookup::CPairs{{1, 3}}));
  EXPECT_EQ(matched, Text("gamma"));

  CLookupItemList items;
  ASSERT_TRUE(
      CResearchQueryParseUtility::LookupTopicInMultimedia(m_provider, Text("gamma"), items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Hits(items[0]), (std::vector<std::vector<int32_t>>{{2, 0, 1, 3}}));
}

TEST_F(LookupTest, TheDictionaryTriesItsFormsInOrderAndNeedsTheRightFlags) {
  CFENKString attributed = Text("de");
  attributed.insert(1, 1, char16_t{0xFC41});
  CFENKString plainSpan{0xFBE4, 0xFA3D};
  plainSpan += Text("de");
  plainSpan += char16_t{0xFBE5};
  m_manager->dictionary->words.push_back({plainSpan, {{0, 0}}});
  ureapputil::CMultimediaDictionaryLookup lookup(m_manager);
  uint32_t item = 9;
  CFENKString matched;
  // Stored only upper-case in an 0xFA34 span: form 2.
  EXPECT_TRUE(lookup.FindEntry(Text("alpha beta"), item, matched));
  EXPECT_EQ(item, 1u);
  // Stored without its attribute codes in an 0xFA3D span: form 1.
  EXPECT_TRUE(lookup.FindEntry(attributed, item, matched));
  EXPECT_EQ(item, 0u);
  // Candidates whose flags do not fit: none.
  m_manager->data->flags = {{1, 0}, {0, 1}};
  EXPECT_FALSE(lookup.FindEntry(Text("alpha beta"), item));
  // A manager without data finds nothing and leaves the outputs.
  m_manager->data.Reset();
  item = 7;
  EXPECT_FALSE(lookup.FindEntry(Text("alpha beta"), item));
  EXPECT_EQ(item, 7u);
}

TEST_F(LookupTest, AWholeTextThatIsTopicAndDictionaryTermIsOneItem) {
  CLookupItemList items;
  CFENKString display;
  ASSERT_TRUE(CResearchQueryParseUtility::LookupTopicsInText(*m_provider.library, m_provider,
                                                             Text(" alpha beta "), items, display));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(display, Text("alpha beta"));
  EXPECT_EQ(Hits(items[0]), (std::vector<std::vector<int32_t>>{{0, 0, 7}, {2, 0, 1, -1}}));
  EXPECT_EQ(items[0].hits[0].reference.GetDocument(), 7);
  EXPECT_EQ(items[0].hits[0].reference.GetCollection(), 2u);

  // Known only to the dictionary: the item is the matched text, the display the given text.
  m_provider.works->works.clear();
  items.clear();
  display.clear();
  ASSERT_TRUE(CResearchQueryParseUtility::LookupTopicsInText(*m_provider.library, m_provider,
                                                             Text("alpha beta"), items, display));
  EXPECT_EQ(display, Text("alpha beta"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].keyText, Text("ALPHA BETA"));
}

TEST(MultimediaIndexRuleTest, BibleEntriesMatchTheirChaptersAndVerses) {
  using Parser = CResearchQueryParseUtility::CMultimediaItemLookupParser;
  const auto entry = [](uint32_t kind, uint16_t chapter, uint8_t verse) {
    ure::CMultimediaIndexEntry e;
    e.kind = kind;
    e.number = chapter;
    e.subNumber = verse;
    return e;
  };
  struct SCase {
    ure::CMultimediaIndexEntry entry;
    fenk::CBibleCitation citation;
    bool matches;
  };
  const SCase cases[] = {
      {entry(1, 3, 5), fenk::CBibleCitation(1, 2, 10, 4, 1), true},
      {entry(1, 3, 5), fenk::CBibleCitation(1, 3, 5, 3, 9), true},
      {entry(1, 3, 5), fenk::CBibleCitation(1, 3, 6, 3, 9), false},
      {entry(1, 3, 5), fenk::CBibleCitation(1, 3, 5, 3, 255), true},
      {entry(1, 3, 5), fenk::CBibleCitation(1, 3, 255, 3, 255), false},
      {entry(1, 4, 2), fenk::CBibleCitation(1, 2, 10, 4, 1), false},
      {entry(1, 2, 10), fenk::CBibleCitation(1, 2, 10, 4, 1), true},
      {entry(0, 3, 0), fenk::CBibleCitation(1, 2, 10, 4, 1), true},
      {entry(0, 5, 0), fenk::CBibleCitation(1, 2, 10, 4, 1), false},
      {entry(2, 3, 5), fenk::CBibleCitation(1, 3, 5, 3, 5), false},
      // Verse 0, a psalm's superscription, is a verse of its own.
      {entry(1, 3, 0), fenk::CBibleCitation(19, 3, 0, 3, 0), true},
      {entry(1, 3, 1), fenk::CBibleCitation(19, 3, 0, 3, 0), false},
      {entry(1, 3, 4), fenk::CBibleCitation(19, 2, 5, 3, 0), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Parser::MatchesBibleCitation(c.entry, c.citation), c.matches);
  }
}

TEST(MultimediaIndexRuleTest, PublicationEntriesMatchTheCitationNumbers) {
  using Parser = CResearchQueryParseUtility::CMultimediaItemLookupParser;
  struct SCase {
    uint32_t kind;
    uint16_t a;
    uint8_t b;
    std::vector<std::pair<uint32_t, int32_t>> fields;
    bool matches;
  };
  const SCase cases[] = {
      {2, 7, 0, {{20, 7}}, true},
      {2, 7, 0, {{20, 8}}, false},
      {2, 7, 0, {}, false},
      {3, 7, 0, {{10, 7}}, true},
      {3, 5, 9, {{10, 7}}, true},
      {3, 5, 6, {{10, 7}}, false},
      {4, 7, 0, {}, true},
      {4, 7, 0, {{10, 5}, {11, 8}}, true},
      {4, 7, 0, {{10, 5}}, false},
      {4, 3, 9, {{10, 5}}, true},
      {5, 7, 4, {{20, 6}, {21, 8}, {10, 4}, {11, 5}}, true},
      {5, 7, 5, {{20, 6}, {21, 8}, {10, 4}, {11, 5}}, false},
      {5, 8, 4, {{20, 6}, {21, 8}}, false},
      {6, 7, 4, {{20, 6}, {8, 3}}, true},
      {6, 7, 2, {{20, 6}, {8, 3}}, false},
      {7, 0, 0, {}, true},
      {8, 0, 0, {}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    ure::CMultimediaIndexEntry entry;
    entry.kind = c.kind;
    entry.number = c.a;
    entry.subNumber = c.b;
    ure::CPublicationCitationInfo citation;
    for (const auto& [field, value] : c.fields) citation.SetNumber(field, value);
    EXPECT_EQ(Parser::MatchesPublicationCitation(entry, citation), c.matches);
  }
}

}  // namespace ureapputil_lookup_test
