/*
 * Checks the journal of registry changes, from writing a change as a line of text to applying it
 * to a tree. Change builds the changes, SampleJournal puts a header and the sample records into
 * one text, and the tests read that text whole, cut short or with one byte changed. Reading takes
 * two calls that share a position: ReadJournalHeader sets it to the first record, and
 * ReadJournalRecords moves it past the records it accepts. The random tests apply changes to one
 * tree directly and to another through records, and compare both as stored text.
 */
#include "platform/internal/registryjournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/casefold.h"

namespace {

using platform::internal::ApplyChange;
using platform::internal::JournalHeader;
using platform::internal::JournalHeaderState;
using platform::internal::JournalRecord;
using platform::internal::ReadJournalHeader;
using platform::internal::ReadJournalRecords;
using platform::internal::RegistryChange;
using platform::internal::RegistryNode;
using platform::internal::RegistryValue;
using platform::internal::SerializeRegistry;
using Kind = RegistryChange::Kind;

RegistryChange Change(Kind kind, std::vector<std::u16string> path, std::u16string name = {},
                      uint32_t type = 0, std::vector<uint8_t> data = {}) {
  RegistryChange change{kind, std::move(path), {}};
  // Must come before the name is moved away in the next line, or the upper-case form would be made
  // from a moved-from string.
  change.value.upper = platform::internal::UpperCaseUnits(name);
  change.value.name = std::move(name);
  change.value.type = type;
  change.value.data = std::move(data);
  return change;
}

// One change of each kind, with names and data beyond ASCII.
std::vector<RegistryChange> SampleChanges() {
  // Later changes name earlier keys and values in another case, as gone does Gone. The line break
  // in Raw must be written escaped, because the tests below count line breaks to count records.
  return {
      Change(Kind::kCreateKey, {u"Software", u"Caf\u00E9 \"x\""}),
      Change(Kind::kSetValue, {u"SOFTWARE", u"CAF\u00C9 \"X\""}, u"Path", 1,
             {'C', 0, ':', 0, 0xD8, 0x3D, 0xDE, 0x00, 0, 0}),
      Change(Kind::kSetValue, {}, u"AtRoot", 4, {7, 0, 0, 0}),
      Change(Kind::kSetValue, {u"Software"}, u"Raw\n", 11, {1, 2, 3}),
      Change(Kind::kDeleteValue, {u"Software"}, u"raw\n"),
      Change(Kind::kCreateKey, {u"Software", u"Gone"}),
      Change(Kind::kDeleteKey, {u"SOFTWARE", u"gone"}),
  };
}

std::string SampleJournal(uint64_t generation) {
  std::string journal = JournalHeader(generation);
  for (const RegistryChange& change : SampleChanges()) journal += JournalRecord(change);
  return journal;
}

// The generation is fixed at 1, so two texts differ just where the trees do, and the header adds
// the same length to every size compared.
std::string Text(const RegistryNode& root) { return SerializeRegistry(root, 1); }

TEST(RegistryJournal, RecordsReadBackAsTheChangesTheyHold) {
  const std::string journal = SampleJournal(12);
  uint64_t generation = 0;
  std::size_t pos = 0;
  ASSERT_EQ(ReadJournalHeader(journal, generation, pos), JournalHeaderState::kComplete);
  EXPECT_EQ(generation, 12u);
  std::vector<RegistryChange> read;
  ASSERT_TRUE(ReadJournalRecords(journal, pos, read));
  EXPECT_EQ(pos, journal.size());
  const std::vector<RegistryChange> written = SampleChanges();
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].kind, written[i].kind);
    EXPECT_EQ(read[i].path, written[i].path);
    EXPECT_EQ(read[i].value.name, written[i].value.name);
    EXPECT_EQ(read[i].value.upper, written[i].value.upper);
    // Records of the other kinds carry neither type nor data, as the lines in the next test show.
    if (read[i].kind == Kind::kSetValue) {
      EXPECT_EQ(read[i].value.type, written[i].value.type);
      EXPECT_EQ(read[i].value.data, written[i].value.data);
    }
  }
}

TEST(RegistryJournal, RecordsHaveTheFormOfTheFormatDescription) {
  EXPECT_EQ(JournalHeader(17), "quillan-registry-journal 1 17\n");
  // The kinds that name a value give the number of key names first: 2 takes SOFTWARE and
  // SORRELGATE as the path and leaves Name as the value. The two key kinds need no count, since
  // their names run to the end of the line. The 16 bytes of sz data are seven UTF-16 units and a
  // terminating zero, which the text leaves out.
  const struct {
    RegistryChange change;
    const char* line;
  } cases[] = {
      {Change(Kind::kCreateKey, {u"Software", u"Sorrelgate"}),
       "4edd9854 create \"Software\" \"Sorrelgate\"\n"},
      {Change(Kind::kSetValue, {u"SOFTWARE", u"SORRELGATE"}, u"Name", 1,
              {'Q', 0, 'u', 0, 'i', 0, 'l', 0, 'l', 0, 'a', 0, 'n', 0, 0, 0}),
       "e93493c5 set 2 \"SOFTWARE\" \"SORRELGATE\" sz \"Name\" \"Quillan\"\n"},
      {Change(Kind::kDeleteValue, {u"SOFTWARE", u"SORRELGATE"}, u"Name"),
       "6b032a59 delete-value 2 \"SOFTWARE\" \"SORRELGATE\" \"Name\"\n"},
      {Change(Kind::kDeleteKey, {u"SOFTWARE", u"SORRELGATE"}),
       "8f3b8041 delete-key \"SOFTWARE\" \"SORRELGATE\"\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(JournalRecord(c.change), c.line);
}

TEST(RegistryJournal, HeaderStates) {
  // A wrong header that has its line break is malformed; without one, the text is incomplete as
  // long as it can still grow into a good header. So "1 5" without a break is incomplete, but
  // version 2 can no longer become right.
  const struct {
    std::string text;
    JournalHeaderState state;
  } cases[] = {
      {"quillan-registry-journal 1 5\n", JournalHeaderState::kComplete},
      {"quillan-registry-journal 1 5\n0000", JournalHeaderState::kComplete},
      {"", JournalHeaderState::kIncomplete},
      {"quillan-registry-journal 1 5", JournalHeaderState::kIncomplete},
      {"quillan-registry-journal 2 5\n", JournalHeaderState::kMalformed},
      {"quillan-registry-journal 1\n", JournalHeaderState::kMalformed},
      {"quillan-registry 1 5\n", JournalHeaderState::kMalformed},
      {std::string(10, '\0') + "\n", JournalHeaderState::kMalformed},
      // A first line still being written is the start of a header; anything
      // else, such as the zeros a crash leaves in a file, is damage.
      {"quillan-reg", JournalHeaderState::kIncomplete},
      {"quillan-registry-journal 1 ", JournalHeaderState::kIncomplete},
      {std::string(4096, '\0'), JournalHeaderState::kMalformed},
      {"quillan-registry-journal 1 5" + std::string(3, '\0'), JournalHeaderState::kMalformed},
      {"quillan-registry-journal 2", JournalHeaderState::kMalformed},
      {"junk", JournalHeaderState::kMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    uint64_t generation = 0;
    std::size_t end = 0;
    EXPECT_EQ(ReadJournalHeader(c.text, generation, end), c.state);
  }
}

// Random changes over the names, applied to one tree directly and to
// another through journal records: both trees agree, and the sizes that
// the changes announce add up to the size of the stored text. The direct
// tree takes every other change as one whose value it may keep.
void CheckRandomChanges(const std::vector<std::u16string>& names, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::size_t count) { return random() % count; };
  RegistryNode direct;
  RegistryNode replayed;
  int64_t size = static_cast<int64_t>(Text(direct).size());
  for (int step = 0; step < 2000; ++step) {
    std::vector<std::u16string> path;
    for (std::size_t depth = pick(3); depth > 0; --depth) path.push_back(names[pick(names.size())]);
    const auto kind = static_cast<Kind>(pick(4));
    std::vector<uint8_t> data(pick(6));
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(pick(3));
    RegistryChange change =
        Change(kind, path, names[pick(names.size())], static_cast<uint32_t>(pick(8)), data);
    // Creating or deleting a key needs at least one name; an empty path is the root.
    if ((kind == Kind::kCreateKey || kind == Kind::kDeleteKey) && path.empty()) continue;
    SCOPED_TRACE(JournalRecord(change));

    // Asked before the change is applied, because the difference depends on what the tree holds
    // now. The record, too, is made before the move below can empty the change.
    size += platform::internal::StoredSizeChange(direct, change);
    const std::string record = JournalRecord(change);
    if (step % 2 == 0) {
      ApplyChange(direct, change);
    } else {
      ApplyChange(direct, std::move(change));
    }
    std::size_t pos = 0;
    std::vector<RegistryChange> read;
    ASSERT_TRUE(ReadJournalRecords(record, pos, read));
    ASSERT_EQ(read.size(), 1u);
    ApplyChange(replayed, read[0]);

    const std::string text = Text(direct);
    ASSERT_EQ(Text(replayed), text);
    ASSERT_EQ(size, static_cast<int64_t>(text.size()));
  }
}

TEST(RegistryJournal, RecordedChangesAgreeWithTheDirectOnesAndTheirSizes) {
  // Four names at most two deep make 4 + 16 = 20 key paths, so 2000 steps often meet keys that
  // already exist.
  CheckRandomChanges({u"a", u"B", u"\u00E9", u"Long name"}, 7);
}

// Keys and values named again in another case: a key is found whatever the
// case, a replaced value keeps its stored name, and the sizes follow the
// stored names, also where the other case is shorter or longer in UTF-8
// (long s and dotless i upper-case to ASCII letters).
TEST(RegistryJournal, ChangesNamingKeysAndValuesInAnotherCaseAgreeWithTheirSizes) {
  // Eight names, but only four once upper-cased. Setting long s over a stored s keeps the one-byte
  // name, so a size taken from the two-byte new name would be off by one.
  CheckRandomChanges({u"a", u"A", u"\u00E9", u"\u00C9", u"s", u"\u017F", u"I", u"\u0131"}, 11);
}

TEST(RegistryJournal, EveryCutReadsAsTheRecordsBeforeIt) {
  const std::string journal = SampleJournal(1);
  std::size_t headerEnd = 0;
  uint64_t generation = 0;
  ASSERT_EQ(ReadJournalHeader(journal, generation, headerEnd), JournalHeaderState::kComplete);
  for (std::size_t length = headerEnd; length <= journal.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string cut = journal.substr(0, length);
    std::size_t pos = headerEnd;
    std::vector<RegistryChange> read;
    ASSERT_TRUE(ReadJournalRecords(cut, pos, read));
    // At the shortest cut the last line break is the header's own, so the position stays at
    // headerEnd.
    EXPECT_EQ(pos, cut.rfind('\n') + 1);
    EXPECT_EQ(read.size(),
              static_cast<std::size_t>(std::count(cut.begin() + headerEnd, cut.end(), '\n')));
  }
}

TEST(RegistryJournal, ADamagedRecordIsATornTailOnlyWhenNoGoodRecordFollowsIt) {
  const std::string journal = SampleJournal(1);
  std::size_t headerEnd = 0;
  uint64_t generation = 0;
  ASSERT_EQ(ReadJournalHeader(journal, generation, headerEnd), JournalHeaderState::kComplete);
  // The search starts before the final line break, so it finds the one that ends the last record
  // but one.
  const std::size_t lastRecord = journal.rfind('\n', journal.size() - 2) + 1;
  for (std::size_t at = headerEnd; at < journal.size(); ++at) {
    SCOPED_TRACE(at);
    std::string damaged = journal;
    // A byte that is already # becomes $, so each step really changes the text.
    damaged[at] = damaged[at] == '#' ? '$' : '#';
    std::size_t pos = headerEnd;
    std::vector<RegistryChange> read;
    // Damage to the line break before the last record joins the two.
    EXPECT_EQ(ReadJournalRecords(damaged, pos, read), at + 1 >= lastRecord);
    // The records before the damaged one are read either way.
    EXPECT_EQ(read.size(), static_cast<std::size_t>(std::count(journal.begin() + headerEnd,
                                                               journal.begin() + at, '\n')));
  }
}

TEST(RegistryJournal, ChangesApplyToAnyTree) {
  // A store edited by hand may lack the keys a change expects, or hold more.
  RegistryNode root;
  // Setting a value creates the keys missing on its path.
  ApplyChange(root, Change(Kind::kSetValue, {u"New", u"Deep"}, u"V", 4, {1, 0, 0, 0}));
  // Deleting below a missing key changes nothing and must not create Missing, which the final text
  // would show.
  ApplyChange(root, Change(Kind::kDeleteValue, {u"Missing"}, u"V"));
  ApplyChange(root, Change(Kind::kDeleteKey, {u"Missing", u"Key"}));
  ApplyChange(root, Change(Kind::kCreateKey, {u"new", u"deep", u"Leaf"}));
  // Finds New in another case and takes Deep, its value and Leaf along, so nothing of them is left
  // in the text below.
  ApplyChange(root, Change(Kind::kDeleteKey, {u"NEW"}));
  ApplyChange(root, Change(Kind::kCreateKey, {u"Kept"}));
  EXPECT_EQ(Text(root), "quillan-registry 2 1\nkey \"Kept\"\nend\n");
}

}  // namespace
