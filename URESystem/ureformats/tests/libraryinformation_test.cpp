// The library information file: properties, catalogue entries, groups, the
// hashed word tables and the synchronization rules.

#include "ureformats/library/libraryinformation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenksystem/testfenksystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "sgdas/istreambuffercreator.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/stream.h"
#include "ureformats/library/librarysynchronizationinfo.h"
#include "ureformats/libraryindex/hashedwordtable.h"
#include "ureformats/publication/urefileheader.h"

namespace ure::tests {
namespace {

using fenkunit::kLatinLowerLigature;
using fenkunit::kLatinUpperLigature;
using librarywriter::SSyncRule;
using librarywriter::SWordValues;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;
using Entries = std::vector<uint32_t>;

constexpr const char* kNotLibraryInformation = "The file is not a valid Library Information file.";
constexpr const char* kSyncVersion = "Invalid Library Synchronization Information version.";

// ---- Word tables ----------------------------------------------------------------

CHashedWordTable LoadTable(const std::string& chunk) {
  // The two leading bytes put the table at position 2, so a reader that took positions from the
  // start of the stream instead of the start of the table would fail in the tests below.
  const auto stream = librarywriter::StreamOver("xx" + chunk);
  CHashedWordTable table;
  table.Load(*stream, 2, static_cast<uint32_t>(chunk.size()));
  return table;
}

// The values of "Word" cover the four combinations of the two bits: value 10 + n carries attribute
// n, so an expected list shows which combinations a filter lets through. "word" differs from it in
// case alone.
std::vector<SWordValues> Words() {
  // Attribute bits: bit 0 and bit 1.
  return {
      {u"Word", {{0, 10}, {1, 11}, {2, 12}, {3, 13}}}, {u"word", {{2, 20}}}, {u"other", {{0, 30}}}};
}

TEST(HashedWordTable, FiltersValuesByTheirAttributeBits) {
  // A filter of 0 tests nothing, and both filters must agree: {1, 2, 2} wants bit 0 and bit 1 set,
  // which leaves 13. A filter A without a meaning, 3 in format 1 or 4 in format 0, matches nothing
  // rather than everything.
  const struct {
    uint32_t format, filterA, filterB;
    Entries expected;
  } cases[] = {
      {1, 0, 0, {10, 11, 12, 13}},
      // Format not 0: filter A tests bit 0 (1 clear, 2 set), filter B bit 1.
      {1, 1, 0, {10, 12}},
      {1, 2, 0, {11, 13}},
      {1, 0, 1, {10, 11}},
      {1, 2, 2, {13}},
      {1, 3, 0, {}},
      // Format 0: filter A 1 wants bit 0 set, 2 bit 1 set; filter B ignored.
      {0, 1, 0, {11, 13}},
      {0, 2, 7, {12, 13}},
      {0, 0, 2, {10, 11, 12, 13}},
      {0, 4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.filterA) + " " +
                 std::to_string(c.filterB));
    // One bucket chains every word; many put them apart.
    for (const uint32_t buckets : {1u, 2003u}) {
      const CHashedWordTable table =
          LoadTable(librarywriter::WordTableChunk(Words(), buckets, c.format));
      EXPECT_EQ(table.FindAll(u"Word", c.filterA, c.filterB), c.expected);
      // Starts as true so that a Contains that does not write the flag fails in the cases with one
      // value or none.
      bool ambiguous = true;
      EXPECT_EQ(table.Contains(u"Word", c.filterA, c.filterB, ambiguous), !c.expected.empty());
      // The flag counts the values that pass the filters, not those stored: "Word" has four, but
      // filters 2 and 2 leave one, which is not ambiguous.
      EXPECT_EQ(ambiguous, c.expected.size() > 1);
    }
  }
}

TEST(HashedWordTable, ComparesWordsExactly) {
  // With one bucket all the words share a chain, so the comparison alone has to tell "Word" from
  // "word", from its prefix "Wor" and from the longer "Words".
  for (const uint32_t buckets : {1u, 3u, 2003u}) {
    const CHashedWordTable table = LoadTable(librarywriter::WordTableChunk(Words(), buckets));
    EXPECT_THAT(table.FindAll(u"word", 0, 0), ElementsAre(20));
    EXPECT_THAT(table.FindAll(u"other", 0, 0), ElementsAre(30));
    EXPECT_TRUE(table.FindAll(u"WORD", 0, 0).empty());
    EXPECT_TRUE(table.FindAll(u"Wor", 0, 0).empty());
    EXPECT_TRUE(table.FindAll(u"", 0, 0).empty());
    bool ambiguous = true;
    EXPECT_FALSE(table.Contains(u"Words", 0, 0, ambiguous));
    // A miss must clear the flag, which was true before the call.
    EXPECT_FALSE(ambiguous);
    // The one value of "word" has bit 0 clear, which filter A 2 refuses.
    EXPECT_FALSE(table.Contains(u"word", 2, 0, ambiguous));
  }
  // A table never loaded finds nothing.
  const CHashedWordTable empty;
  bool ambiguous = false;
  EXPECT_TRUE(empty.FindAll(u"Word", 0, 0).empty());
  EXPECT_FALSE(empty.Contains(u"Word", 0, 0, ambiguous));
}

TEST(HashedWordTable, RefusesTablesThatDoNotFit) {
  const std::string good = librarywriter::WordTableChunk(Words(), 5);
  // Longer than its chunk; no buckets; buckets past the stated length.
  std::string longer = good;
  // Byte 0 is the low byte of the stated length, so the table now claims one byte more than the
  // chunk has.
  longer[0] = static_cast<char>(longer[0] + 1);
  std::string noBuckets = good;
  // The bucket count starts at byte 8, and 5 fits in its low byte, so clearing that byte makes the
  // count zero.
  noBuckets[8] = 0;
  std::string manyBuckets = good;
  // Byte 10 of the chunk is worth 65536 in the count, which becomes 65541; at 4 bytes a bucket
  // that is over 256 KiB.
  manyBuckets[10] = 1;
  // The last chunk stops at 11 bytes, one short of byte 12, where the buckets start.
  for (const std::string& chunk : {longer, noBuckets, manyBuckets, good.substr(0, 11)}) {
    EXPECT_THROW(LoadTable(chunk), CLibraryFileFormatException);
  }
  // A chain that runs past the table is found when it is searched.
  const uint32_t bucket = librarywriter::WordBucket(u"Word", 5);
  std::string cut = good;
  // The buckets are 4-byte values after the first 12 bytes. Changing the low byte of this one
  // sends the chain of "Word" out of the table.
  cut[12 + 4 * bucket] = static_cast<char>(0xF0);
  // Loading does not follow the chains, so it succeeds here, and both look-ups have to check each
  // position before they read from it.
  const CHashedWordTable table = LoadTable(cut);
  bool ambiguous = false;
  EXPECT_THROW(table.FindAll(u"Word", 0, 0), CLibraryFileFormatException);
  EXPECT_THROW(table.Contains(u"Word", 0, 0, ambiguous), CLibraryFileFormatException);
}

// ---- Synchronization rules ----------------------------------------------------------

std::vector<SSyncRule> Rules() {
  // With 7 buckets, keys 5 and 12 share bucket 5, keys 8 and 1 bucket 1.
  return {
      {5, 9, 0, 1, 2, 0, 3, 4},  {5, 12, 1, 6, 6, 0, 7, 8}, {5, 9, 0, 9, 10, 1, 6, 6},
      {12, 5, 1, 0, 0, 1, 0, 0}, {8, 3, 0, 0, 0, 0, 0, 0},
  };
}

// Rules() lists the source key and the target key, then a flag, first and last for the source
// range and the same for the target range; the constructor used here takes the target's numbers
// first. Flag 1 means an absent range, whose numbers are dropped: {5, 12, 1, 6, 6, 0, 7, 8}
// becomes target 12 with 7 to 8 and source 5 with -1 and -1. The last rule has both flags 0, so
// its 0 to 0 ranges are present.
std::vector<CSynchronizationRule> Expected(const std::vector<int>& numbers) {
  const CSynchronizationRule all[] = {
      {9, 3, 4, 5, 1, 2},      {12, 7, 8, 5, -1, -1}, {9, -1, -1, 5, 9, 10},
      {5, -1, -1, 12, -1, -1}, {3, 0, 0, 8, 0, 0},
  };
  std::vector<CSynchronizationRule> rules;
  // The numbers are positions in Rules(), so both lists must keep the same order.
  for (const int number : numbers) rules.push_back(all[number]);
  return rules;
}

TEST(LibrarySynchronizationInfo, FindsRulesBySourceAndTargetInNodeOrder) {
  const std::string chunk = librarywriter::SynchronizationChunk(Rules());
  const auto stream = librarywriter::StreamOver(chunk);
  const CLibrarySynchronizationInfo info(*stream, static_cast<uint32_t>(chunk.size()));
  // A bucket is the key's remainder by 7. Source 19 falls into bucket 5 beside 5 and 12, and
  // source 1 into bucket 1 beside 8, so sharing a bucket must not count as a match. Target 9
  // belongs to rules 0 and 2, which come back in that order.
  const struct {
    bool bySource;
    uint32_t key;
    std::vector<int> expected;
  } cases[] = {
      {true, 5, {0, 1, 2}},
      {true, 12, {3}},
      {true, 8, {4}},
      // Bucket 5 past its last key; bucket 1 before its first; empty bucket 3.
      {true, 19, {}},
      {true, 1, {}},
      {true, 3, {}},
      {false, 9, {0, 2}},
      {false, 12, {1}},
      {false, 5, {3}},
      {false, 3, {4}},
      {false, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bySource) + " " + std::to_string(c.key));
    // The vector starts with an unrelated rule: a look-up must replace the contents, and a miss
    // must leave the vector empty.
    std::vector<CSynchronizationRule> rules{CSynchronizationRule(1, 2)};
    const bool found =
        c.bySource ? info.GetRulesBySource(c.key, rules) : info.GetRulesByTarget(c.key, rules);
    EXPECT_EQ(found, !c.expected.empty());
    EXPECT_EQ(rules, Expected(c.expected));
  }
}

TEST(LibrarySynchronizationInfo, RefusesOtherVersionsAndCutChunks) {
  // The 7 is the bucket count and the 2 the version to be refused.
  const std::string chunk = librarywriter::SynchronizationChunk(Rules(), 7, 2);
  const auto stream = librarywriter::StreamOver(chunk);
  EXPECT_THAT([&] { CLibrarySynchronizationInfo(*stream, static_cast<uint32_t>(chunk.size())); },
              ThrowsMessage<CLibraryFileFormatException>(HasSubstr(kSyncVersion)));
  // Cut chunks fail when read or when a look-up reaches past them.
  const std::string whole = librarywriter::SynchronizationChunk(Rules());
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const auto cut = librarywriter::StreamOver(whole.substr(0, length));
    try {
      // A cut that the constructor notices ends in the empty catch below and counts as refused.
      const CLibrarySynchronizationInfo info(*cut, static_cast<uint32_t>(length));
      std::vector<CSynchronizationRule> rules;
      // A cut that got past the constructor must fail in one of these look-ups: source 5 needs the
      // first three rules, target 3 the last. EXPECT_THROW handles what they throw, so the outer
      // catch is left with the constructor's exceptions.
      EXPECT_THROW(
          {
            info.GetRulesBySource(5, rules);
            info.GetRulesByTarget(3, rules);
          },
          CLibraryFileFormatException);
    } catch (const CLibraryFileFormatException&) {
    }
  }
}

TEST(LibrarySynchronizationInfo, TablesWithoutBucketsHoldNoRules) {
  // The count of 7 sits in the upper half of byte 3, with bytes 4 and 5 above it. The lower half
  // of byte 3 is not part of the count, so the mask below keeps it.
  std::string chunk = librarywriter::SynchronizationChunk(Rules());
  // The bucket count, bits 28 to 47.
  chunk[3] = static_cast<char>(chunk[3] & 0x0F);
  chunk[4] = 0;
  chunk[5] = 0;
  const auto stream = librarywriter::StreamOver(chunk);
  const CLibrarySynchronizationInfo info(*stream, static_cast<uint32_t>(chunk.size()));
  std::vector<CSynchronizationRule> rules;
  // With no buckets there is no remainder to take, so both look-ups must answer false before they
  // divide by the count.
  EXPECT_FALSE(info.GetRulesBySource(5, rules));
  EXPECT_FALSE(info.GetRulesByTarget(9, rules));
  EXPECT_TRUE(rules.empty());
}

// ---- The file -----------------------------------------------------------------------

// English, whose Latin character data the standard FENK system holds.
constexpr uint16_t kLanguage = 0;
// Armenian, a language of the standard system without character data.
constexpr uint16_t kLanguageWithoutCharacters = 5;

// Latin letters as FENK codes.
fenk::CFENKString L(const char* ascii) { return fenkunit::LatinCodes(ascii); }

// Some tags are written twice to show which one counts: the year is the last Word 66, so 1990
// gives way to the argument, while the first category is the first String 202, and both strings
// 204 form the text list. The language is an int because each 16-bit value, 0 included, is a
// possible language; -1 leaves the tag out.
std::string Record(const std::u16string& title, uint16_t year, int language = -1) {
  librarywriter::CTitleInfoRecordWriter record;
  record.String(197, title).String(198, title + u"-short").String(200, u"SYM" + title);
  record.Word(66, 1990).Word(66, year).String(202, u"Category").String(202, u"Other");
  record.String(204, u"t1").String(204, u"t2");
  if (language >= 0) record.Word(69, static_cast<uint16_t>(language));
  record.Tag(0);
  return record.Build();
}

// The chunks do not come in the order of their ids, so the reader must go by id and not by
// position. Without rules, chunk 5 is left out entirely rather than written empty.
std::string LibraryFile(bool withRules = true, uint16_t language = kLanguage) {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "zero"},
                                                          {1, "one"},
                                                          {2, "two"},
                                                          {3, "three"},
                                                          {5, "five"},
                                                          {6, "six"},
                                                          {7, "seven"}},
                                                         language));
  // The two named entries get the indexes 0 and 1 and the three further ones 2 to 4. The groups
  // and the word tables below refer to entries by this common numbering.
  file.AddChunk(1, librarywriter::EntriesChunk(
                       {{"Ann", "Lee", Record(u"A", 2001, 9)}, {"Bo", "Ng", Record(u"B", 2002)}},
                       {Record(u"C", 2003), Record(u"D", 2004), Record(u"E", 2005)}));
  // An id that no part of the file uses is skipped.
  file.AddChunk(9, "whatever");
  // "G1" occurs twice, so it counts as two groups, but a look-up by name joins the members 0, 3, 1
  // and 2.
  file.AddChunk(
      3, librarywriter::GroupsChunk(
             {{u"G1", u"First", {0, 3, 1}}, {u"G2", u"Second", {4}}, {u"G1", u"Again", {2}}}));
  // Attribute bit 0 set on some values, for filter A 1 to leave out.
  const fenk::CFENKString ligatureWord = kLatinLowerLigature + L("on");
  // Some entries can be reached in several ways: 1 under "Word" and "word" here, 3 under "Word"
  // here and "word" in chunk 4, and 4 under "word" in both. FindEntries has to drop the repeats.
  file.AddChunk(2, librarywriter::WordTableChunk({{L("Word"), {{0, 3}, {1, 1}}},
                                                  {L("word"), {{0, 1}, {1, 4}}},
                                                  {ligatureWord, {{0, 2}}}}));
  file.AddChunk(4, librarywriter::WordTableChunk({{L("word"), {{1, 0}, {0, 3}, {0, 4}}}}));
  file.AddChunk(6, librarywriter::WordTableChunk({{L("cword"), {{0, 2}, {2, 1}}}}));
  if (withRules) file.AddChunk(5, librarywriter::SynchronizationChunk(Rules()));
  return file.Build();
}

// Over the standard FENK system, whose character information lowers words.
class LibraryInformationTest : public ::testing::Test {
 protected:
  ~LibraryInformationTest() override {
    // Reset here because members are destroyed after this body runs, which would be too late: the
    // system would then go away after the old session and the test system had been put back.
    m_system.reset();
    // The standard system made its session the default one and leaves a
    // stopped system registered; the other tests of this program expect the
    // default session and the test system that were there before.
    m_sessions.SetDefaultSession(m_previousSession);
    fenksystem::CTestFENKSystem::Install();
  }

  sgutil::CSessionManager& m_sessions = sgutil::CSessionManager::GetInstance();
  // Must stay declared before m_system: members are initialized in order of declaration, and
  // creating the standard system replaces the default session that is remembered here.
  sgutil::CSession* const m_previousSession =
      m_sessions.HasDefaultSession() ? m_sessions.GetDefaultSession() : nullptr;
  std::unique_ptr<fenksystem::CStandardFENKSystem> m_system =
      std::make_unique<fenksystem::CStandardFENKSystem>();
};

TEST_F(LibraryInformationTest, ReadsPropertiesEntriesAndGroups) {
  const auto stream = librarywriter::StreamOver(LibraryFile());
  const CLibraryInformation info(*stream, 0);
  EXPECT_EQ(info.GetLanguage(), kLanguage);
  EXPECT_EQ(info.GetText0(), u"zero");
  EXPECT_EQ(info.GetText1(), u"one");
  EXPECT_EQ(info.GetText2(), u"two");
  EXPECT_EQ(info.GetText3(), u"three");
  EXPECT_EQ(info.GetText5(), u"five");
  EXPECT_EQ(info.GetText6(), u"six");
  EXPECT_EQ(info.GetText7(), u"seven");

  EXPECT_EQ(info.GetEntryCount(), 5u);
  EXPECT_EQ(info.GetFurtherEntryCount(), 3u);
  EXPECT_TRUE(info.IsNamedEntry(1));
  EXPECT_FALSE(info.IsNamedEntry(2));
  EXPECT_EQ(info.GetEntryFirstName(1), u"Bo");
  EXPECT_EQ(info.GetEntrySecondName(0), u"Lee");
  // A further entry has no names, and asking for one gives an empty string instead of an
  // exception.
  EXPECT_EQ(info.GetEntryFirstName(3), u"");
  EXPECT_EQ(info.GetEntryTitle(2), u"C");
  EXPECT_EQ(info.GetEntryShortTitle(2), u"C-short");
  // The short title is preferred for display, although this entry also has the full title "C".
  EXPECT_EQ(info.GetEntryDisplayTitle(2), u"C-short");
  EXPECT_EQ(info.GetEntrySymbol(4), u"SYME");
  EXPECT_EQ(info.GetEntryYear(3), 2004u);
  EXPECT_EQ(info.GetEntryFirstCategory(0), u"Category");
  EXPECT_THAT(info.GetEntryTextList(1), ElementsAre(u"t1", u"t2"));
  EXPECT_EQ(info.GetEntryRecord(4).GetInfoString(0), u"E");
  // An entry's own language, else the library's.
  EXPECT_EQ(info.GetEntryLanguage(0), 9u);
  // The record of entry 1 has no Word 69, so the library's language stands in.
  EXPECT_EQ(info.GetEntryLanguage(1), kLanguage);
  // The five entries end at index 4, so 5 is the first index out of range.
  EXPECT_THROW(info.GetEntryTitle(5), std::out_of_range);

  ASSERT_EQ(info.GetGroupCount(), 3u);
  fenk::CFENKString name;
  fenk::CFENKString caption;
  info.GetGroup(1, name, caption);
  EXPECT_EQ(name, u"G2");
  EXPECT_EQ(caption, u"Second");
  EXPECT_THROW(info.GetGroup(3, name, caption), std::out_of_range);
  // Members below the named-entry count are named; groups of one name share
  // their lists.
  EXPECT_THAT(info.GetGroupNamedMembers(u"G1"), ElementsAre(0, 1));
  EXPECT_THAT(info.GetGroupFurtherMembers(u"G1"), ElementsAre(3, 2));
  EXPECT_THAT(info.GetGroupFurtherMembers(u"G2"), ElementsAre(4));
  EXPECT_TRUE(info.GetGroupNamedMembers(u"G3").empty());
}

TEST_F(LibraryInformationTest, FindsEntriesByWord) {
  const auto stream = librarywriter::StreamOver(LibraryFile());
  const CLibraryInformation info(*stream, 0);
  // For "Word", table A gives 3 and 1. The lower-case form then adds 4 from table A, where 1 is a
  // repeat, and 0 from table B, where 3 and 4 are repeats: 3, 1, 4, 0. With filter A 1, "Word"
  // gives 3 alone, but entry 1 returns through "word", whose attribute has bit 0 clear, and 4
  // through table B; entry 0 has the bit set and drops out.
  const struct {
    fenk::CFENKString word;
    uint32_t filterA;
    Entries expected;
  } cases[] = {
      // The word's own entries first, then those found only under its
      // lower-case form in table A, then in table B, each once.
      {L("Word"), 0, {3, 1, 4, 0}},
      {L("word"), 0, {1, 4, 0, 3}},
      {L("WORD"), 0, {1, 4, 0, 3}},
      // The filters hold for the lower-case look-ups as well.
      {L("Word"), 1, {3, 1, 4}},
      // Lowered by the language's own rules: the upper ligature has a lower
      // one.
      {kLatinUpperLigature + L("ON"), 0, {2}},
      {L("Words"), 0, {}},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(info.FindEntries(cases[k].word, cases[k].filterA, 0), cases[k].expected);
  }
  // The exact search has no lower-case step, so "WORD" finds nothing here although FindEntries
  // finds four entries for it.
  EXPECT_EQ(info.FindEntriesExact(L("Word"), 0, 0), (Entries{3, 1}));
  EXPECT_TRUE(info.FindEntriesExact(L("WORD"), 0, 0).empty());
  bool ambiguous = false;
  EXPECT_TRUE(info.HasEntry(L("Word"), 0, 0, ambiguous));
  EXPECT_TRUE(ambiguous);
  // Filter A 1 drops entry 1 and leaves entry 3, so the flag must change back from true to false.
  EXPECT_TRUE(info.HasEntry(L("Word"), 1, 0, ambiguous));
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(info.FindEntriesInTableC(L("cword"), 0), (Entries{2, 1}));
  // Filter 2 wants bit 1 set: entry 1 is stored with attribute 2 and stays, entry 2 has attribute
  // 0 and goes.
  EXPECT_EQ(info.FindEntriesInTableC(L("cword"), 2), (Entries{1}));
}

TEST_F(LibraryInformationTest, FindEntriesLowersOnlyWithTheLibrarysLanguage) {
  // A library that names no language is searched for the word as given.
  const auto unnamed = librarywriter::StreamOver(LibraryFile(true, 0xFFFF));
  const CLibraryInformation withoutLanguage(*unnamed, 0);
  // The language 0xFFFF switches the lower-case step off, so entries 4 and 0, which are stored
  // under "word" alone, are not found.
  EXPECT_EQ(withoutLanguage.FindEntries(L("Word"), 0, 0), (Entries{3, 1}));
  EXPECT_TRUE(withoutLanguage.FindEntries(L("WORD"), 0, 0).empty());
  // A language that the FENK system has no character information for fails
  // as the FENK system does: here its character data file is missing.
  const auto armenian = librarywriter::StreamOver(LibraryFile(true, kLanguageWithoutCharacters));
  // Opening such a library works. The missing character data comes to light in the search, and
  // there it is an error even though "Word" has entries of its own.
  const CLibraryInformation withoutCharacters(*armenian, 0);
  EXPECT_THROW(withoutCharacters.FindEntries(L("Word"), 0, 0),
               sgdas::CStreamBufferCreatorBufferNotAvailableException);
}

TEST_F(LibraryInformationTest, AnswersSynchronizationRules) {
  const auto stream = librarywriter::StreamOver(LibraryFile());
  const CLibraryInformation info(*stream, 0);
  std::vector<CSynchronizationRule> rules;
  EXPECT_TRUE(info.GetRulesBySource(5, rules));
  EXPECT_EQ(rules, Expected({0, 1, 2}));
  EXPECT_TRUE(info.GetRulesByTarget(9, rules));
  // The second look-up must replace the three rules that the first one left in the vector.
  EXPECT_EQ(rules, Expected({0, 2}));

  const auto without = librarywriter::StreamOver(LibraryFile(false));
  const CLibraryInformation none(*without, 0);
  // The vector still holds two rules here, and a library without chunk 5 must clear it as well as
  // answer false.
  EXPECT_FALSE(none.GetRulesBySource(5, rules));
  EXPECT_TRUE(rules.empty());
}

TEST_F(LibraryInformationTest, MissingChunksLeaveTheirPartsEmpty) {
  const auto stream = librarywriter::StreamOver(librarywriter::CLibraryInformationWriter().Build());
  const CLibraryInformation info(*stream, 0);
  // 0xFFFF is also what a library without a language holds, so the search below has no language to
  // lower the word with.
  EXPECT_EQ(info.GetLanguage(), 0xFFFF);
  EXPECT_EQ(info.GetText0(), u"");
  EXPECT_EQ(info.GetEntryCount(), 0u);
  EXPECT_EQ(info.GetGroupCount(), 0u);
  EXPECT_TRUE(info.FindEntries(L("Word"), 0, 0).empty());
  bool ambiguous = false;
  EXPECT_FALSE(info.HasEntry(L("Word"), 0, 0, ambiguous));
  std::vector<CSynchronizationRule> rules;
  EXPECT_FALSE(info.GetRulesByTarget(9, rules));
}

TEST_F(LibraryInformationTest, RefusesOtherFilesAndDamagedOnes) {
  // Versions 0 and 2 lie on either side of the accepted one, and type 1 is that of the library
  // index file. The first pair names its type so that the bare braces after it can take it over.
  for (const auto& [type, version] : {std::pair{6u, 2u}, {6u, 0u}, {1u, 1u}}) {
    SCOPED_TRACE(std::to_string(type) + "." + std::to_string(version));
    librarywriter::CLibraryInformationWriter file;
    file.SetFileType(type, version);
    const auto stream = librarywriter::StreamOver(file.Build());
    EXPECT_THAT([&] { CLibraryInformation(*stream, 0); },
                ThrowsMessage<CLibraryFileFormatException>(HasSubstr(kNotLibraryInformation)));
  }
  librarywriter::CLibraryInformationWriter file;
  // The rules are checked while the file is opened, so a wrong version in chunk 5 refuses the
  // whole library and does not wait for a look-up.
  file.AddChunk(5, librarywriter::SynchronizationChunk(Rules(), 7, 2));
  const auto otherRules = librarywriter::StreamOver(file.Build());
  EXPECT_THAT([&] { CLibraryInformation(*otherRules, 0); },
              ThrowsMessage<CLibraryFileFormatException>(HasSubstr(kSyncVersion)));

  // Every cut of the file is refused.
  const std::string whole = LibraryFile();
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const auto cut = librarywriter::StreamOver(whole.substr(0, length));
    // The constructor itself must refuse each cut, even one that falls between two chunks. Such a
    // cut must not pass for a file written with fewer chunks, which the test above accepts. The
    // base class is expected because the shortest cuts already fail in the file header.
    EXPECT_THROW(CLibraryInformation(*cut, 0), sgutil::CFormatException);
  }
}

TEST_F(LibraryInformationTest, FindChunkLocatesThePropertiesForTheListOfLibraries) {
  const std::string whole = LibraryFile();
  const auto stream = librarywriter::StreamOver(whole);
  uint32_t payload = 0;
  ASSERT_TRUE(CLibraryInformation::FindChunk(0, *stream, 0, payload));
  // The payload position is taken from the beginning of the stream, and ReadLibraryProperties
  // reads from wherever the stream stands, so the seek has to come first.
  stream->Seek(static_cast<int32_t>(payload), sgutil::kSeekFromBegin);
  CLibraryProperties properties;
  ReadLibraryProperties(*stream, properties);
  EXPECT_EQ(properties.GetText(7), u"seven");
  EXPECT_EQ(properties.GetLanguage(), kLanguage);
  // Chunk 6 lies behind several others, among them the unknown id 9, so the search has to step
  // over chunks it is not asked for.
  ASSERT_TRUE(CLibraryInformation::FindChunk(6, *stream, 0, payload));
  EXPECT_FALSE(CLibraryInformation::FindChunk(8, *stream, 0, payload));
  librarywriter::CLibraryInformationWriter other;
  other.SetFileType(6, 2);
  // Chunk 0 is present, though empty, so the false below comes from version 2 and not from a
  // missing chunk.
  other.AddChunk(0, "");
  const auto otherStream = librarywriter::StreamOver(other.Build());
  EXPECT_FALSE(CLibraryInformation::FindChunk(0, *otherStream, 0, payload));
  const auto tooShort = librarywriter::StreamOver("URES");
  // A stream too short for the file header gives false, where the constructor of
  // CLibraryInformation throws.
  EXPECT_FALSE(CLibraryInformation::FindChunk(0, *tooShort, 0, payload));
}

TEST(SynchronizationRule, AbsentRangesHoldMinusOneAndSurviveCopies) {
  const CSynchronizationRule neither(7, 3);
  EXPECT_FALSE(neither.HasTargetRange());
  EXPECT_FALSE(neither.HasSourceRange());
  EXPECT_EQ(neither, CSynchronizationRule(7, -1, -1, 3, -1, -1));

  // The tag argument marks 10 and 20 as the source range. Without it the four numbers would select
  // the constructor used below, which reads them as target key, target range and source key.
  const CSynchronizationRule sourceOnly(7, 3, 10, 20, CSynchronizationRule::SourceRange{});
  EXPECT_FALSE(sourceOnly.HasTargetRange());
  EXPECT_TRUE(sourceOnly.HasSourceRange());
  EXPECT_EQ(sourceOnly, CSynchronizationRule(7, -1, -1, 3, 10, 20));
  EXPECT_EQ(CSynchronizationRule(7, 110, 120, 3), CSynchronizationRule(7, 110, 120, 3, -1, -1));

  CSynchronizationRule copy(neither);
  EXPECT_EQ(copy, neither);
  // Assignment has to carry over the absent target range too, so its two -1 values are checked
  // along with the source range.
  copy = sourceOnly;
  EXPECT_EQ(copy.GetTargetKey(), 7);
  EXPECT_EQ(copy.GetSourceKey(), 3);
  EXPECT_EQ(copy.GetSourceFirst(), 10);
  EXPECT_EQ(copy.GetSourceLast(), 20);
  EXPECT_EQ(copy.GetTargetFirst(), -1);
  EXPECT_EQ(copy.GetTargetLast(), -1);
}

}  // namespace
}  // namespace ure::tests
