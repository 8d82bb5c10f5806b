// The sections of the library index that describe publications and their
// documents: document information, identifiers, section classes,
// classification and the publication set.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/streams.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/libraryindex/indexedpublicationset.h"
#include "ureformats/libraryindex/indexedsectioninfoset.h"
#include "ureformats/libraryindex/indexedtitles.h"

namespace ure::tests {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using librarywriter::SSectionFile;

// ---- Document information -------------------------------------------------

librarywriter::SDocumentInfoPublication DatedPublication() {
  // The publication has two entries, for documents 0 and 1, and the expected strings in
  // DecodesEachPublicationsEntries are worked out by hand from them. A change to a width, the base
  // or a stored number must be carried over to those strings.
  librarywriter::SDocumentInfoPublication publication;
  // One width in bits for each of the ten fields of an entry. Each stored number has to fit its
  // width, as the year 11 fits 4 bits and the month 4 fits 3. Field 6 has width 0, so both entries
  // hold 0 there.
  publication.widths = {4, 4, 4, 3, 3, 4, 0, 4, 4, 4};
  publication.yearBase = 1990;
  // Stored values are value + 1.
  publication.entries.push_back({6, 0, 11, 4, 0, 2, 0, 5, 3, 9});
  // Only the day of the date is stored, as 1, which reads as day 0. That is enough for GetDate to
  // answer true, so the expected text is "0/0/0" without the "!" of an absent date. In the same
  // way the 1 in field 1 is a present value of 0, not an absent one.
  publication.entries.push_back({0, 1, 0, 0, 1, 0, 0, 0, 3, 0});
  return publication;
}

std::string DocumentInfo() {
  // The order of the three publications matters to the tests: number 0 has entries, number 1 has a
  // year base but no entries, and number 2 has neither. Base 2001 gives the year 2000 for whatever
  // document is asked of publication 1, and publication 3 lies past the table.
  librarywriter::SDocumentInfoPublication datedOnly;
  datedOnly.yearBase = 2001;
  librarywriter::SDocumentInfoPublication nothing;
  return librarywriter::DocumentInfoSection({DatedPublication(), datedOnly, nothing});
}

// Every value of a document as text, "-" for absent ones.
std::string Describe(IIndexedDocumentInfo& info, uint32_t publication, uint32_t document) {
  // The text is built in a fixed order: values 0 and 1, the date, values 5 and 6, the range, then
  // value 9. A leading "!" marks a date or a range whose getter returned false, and its numbers
  // are still printed, so the expected strings also pin what the getters write on failure.
  std::string text;
  // A present value, or "-" for an absent one, which must read as 0.
  const auto single = [&](bool (IIndexedDocumentInfo::*get)(uint32_t, uint32_t, uint32_t&)) {
    // The variable starts at 7 so that a getter that returns false without writing its output
    // shows up: 7 left in place prints "?", which no expected string contains.
    uint32_t value = 7;
    const bool present = (info.*get)(publication, document, value);
    text += present ? std::to_string(value) : (value == 0 ? "-" : "?");
    text += ' ';
  };
  single(&IIndexedDocumentInfo::GetValue0);
  single(&IIndexedDocumentInfo::GetValue1);
  // As above, the 7s would appear as "!7/7/7" if a failed GetDate left its outputs alone. The
  // tests expect "!0/0/0".
  uint32_t year = 7;
  uint32_t month = 7;
  uint32_t day = 7;
  const bool dated = info.GetDate(publication, document, year, month, day);
  text += (dated ? "" : "!") + std::to_string(year) + "/" + std::to_string(month) + "/" +
          std::to_string(day) + " ";
  single(&IIndexedDocumentInfo::GetValue5);
  single(&IIndexedDocumentInfo::GetValue6);
  uint32_t first = 7;
  uint32_t last = 7;
  const bool ranged = info.GetRange(publication, document, first, last);
  text += (ranged ? "" : "!") + std::to_string(first) + "-" + std::to_string(last) + " ";
  // GetValue9 returns its value directly and has no presence flag, so a stored 0 and a missing
  // entry both print as 0. The first entry stores 9 and reads as 9, without the offset of 1 that
  // the other single values have.
  return text + std::to_string(info.GetValue9(publication, document));
}

TEST(IndexedDocumentInfo, DecodesEachPublicationsEntries) {
  const SSectionFile file(DocumentInfo());
  CIndexedDocumentInfo info(*file.buffer, file.position, file.length);
  const struct {
    uint32_t publication, document;
    const char* expected;
  } cases[] = {
      // Year = stored + base - 1; a width of 0 reads as absent; V7 = 5,
      // V8 = 3 is the range 4 to 7.
      {0, 0, "5 - 2000/3/0 1 - 4-7 9"},
      // V7 = 0: no range whatever V8 holds.
      {0, 1, "- 0 0/0/0 - - !0-0 0"},
      {0, 2, "- - !0/0/0 - - !0-0 0"},
      // A record of its header alone dates every document with base - 1.
      {1, 0, "- - 2000/0/0 - - !0-0 0"},
      {1, 77, "- - 2000/0/0 - - !0-0 0"},
      {2, 0, "- - !0/0/0 - - !0-0 0"},
      {3, 0, "- - !0/0/0 - - !0-0 0"},
  };
  // Twice, so that answers from the cache are checked as well.
  for (int round = 0; round < 2; ++round) {
    // The first round goes through the publications in order and the second starts again at
    // publication 0 after publication 3 was asked for, so an answer that depended on the previous
    // call would differ between rounds.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.publication) + "/" + std::to_string(c.document));
      EXPECT_EQ(Describe(info, c.publication, c.document), c.expected);
    }
  }
}

TEST(IndexedDocumentInfo, MissingSectionHoldsNothing) {
  const SSectionFile file(DocumentInfo());
  // A length of 0 stands for a section that the library does not have. The constructor accepts it
  // and each value reads as absent, whereas the section class and classification decoders refuse a
  // length of 0 with their version message.
  CIndexedDocumentInfo info(*file.buffer, 0, 0);
  EXPECT_EQ(Describe(info, 0, 0), "- - !0/0/0 - - !0-0 0");
}

TEST(IndexedDocumentInfo, RefusesDamagedSections) {
  std::string section = DocumentInfo();
  // The first byte of the section is its version, and the decoder checks it in the constructor,
  // before any value is asked for.
  section[0] = 2;
  const SSectionFile other(section);
  EXPECT_THAT([&] { CIndexedDocumentInfo(*other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedDocumentInfoFormatException>(HasSubstr(
                  "Document information decoder has encountered data of a different version.")));
  const std::string whole = DocumentInfo();
  // Each proper prefix has to be refused by the constructor itself, even when only the last byte
  // is gone. The loop starts at 1 because length 0 is the missing section, which is accepted.
  for (size_t length = 1; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const SSectionFile cut(whole.substr(0, length));
    EXPECT_THROW(CIndexedDocumentInfo(*cut.buffer, cut.position, cut.length),
                 CIndexedDocumentInfoFormatException);
  }
}

TEST(IndexedDocumentInfo, RecordEndingInsideItsHeaderHoldsNothing) {
  // A 52-bit record ends inside its own header.
  librarywriter::SDocumentInfoPublication first;
  // With a base of 2001 the intact record would date each document 2000/0/0. The shortened one
  // must give no date at all, so the expected text tells a header that was ignored from one that
  // was read in part. The constructor must not throw either.
  first.yearBase = 2001;
  const std::string good = librarywriter::DocumentInfoSection({first, DatedPublication()});
  std::string section = good;
  // End of publication 0 at bit 52 rather than 54.
  section[3] = 52;
  const SSectionFile file(section);
  CIndexedDocumentInfo info(*file.buffer, file.position, file.length);
  EXPECT_EQ(Describe(info, 0, 0), "- - !0/0/0 - - !0-0 0");
}

// ---- Document identifiers ---------------------------------------------------

// 1,000 identifiers over five publications: runs of consecutive identifiers
// and documents, gaps, publication changes up and down, document numbers of
// all three code sizes, and documents without an identifier.
std::vector<librarywriter::SDocumentID> ThousandIDs(std::vector<uint32_t>& counts) {
  // The counts are an output for the caller, which passes them to the section writer as the number
  // of documents of each publication. Publication 3 gets 20000 so that it has room for large
  // document numbers.
  counts = {300, 300, 300, 20000, 300};
  std::vector<librarywriter::SDocumentID> ids;
  uint32_t identifier = 5000;
  uint32_t state = 12345;
  const auto random = [&](uint32_t below) {
    // A small generator with a fixed seed gives the same identifiers on each run, so a failure can
    // be repeated. The unsigned arithmetic wraps by definition, and the shift drops the low bits,
    // which vary least in such a generator.
    state = state * 1103515245 + 12345;
    return (state >> 8) % below;
  };
  // Each publication remembers its next unused document, so coming back to a publication continues
  // where it stopped and no place is handed out twice. The byPlace map of the round trip test
  // depends on that.
  std::map<uint32_t, uint32_t> nextDocument;
  uint32_t publication = 0;
  while (ids.size() < 1000) {
    const uint32_t kind = random(6);
    if (kind == 0) publication = random(5);
    uint32_t& document = nextDocument[publication];
    // Publication 3 jumps ahead by 8000 now and then to reach document numbers that need longer
    // codes. A jump from 12001 or above passes the count of 20000, and the run below then adds
    // nothing for this publication.
    if (publication == 3 && document < 16000 && random(2) == 0) document += 8000;
    // Kind 1 makes a long run of 20 to 79 documents, and other kinds make 1 to 3. Kind 2 makes a
    // large identifier gap of up to 20000 on the next line, and kind 0 has already picked a
    // publication, perhaps the same one.
    uint32_t run = kind == 1 ? 20 + random(60) : 1 + random(3);
    // The identifier already stands one past the last one given out, and at least 1 is added here.
    // After a run that ends with 5010 the next starts at 5012 or later, so at least one unused
    // identifier lies between runs and the list ascends strictly.
    identifier += kind == 2 ? 1 + random(20000) : 1 + random(3);
    for (uint32_t k = 0; k < run && ids.size() < 1000 && document < counts[publication]; ++k) {
      ids.push_back({identifier, publication, document});
      ++identifier;
      // Some documents are left without an identifier.
      document += random(8) == 0 ? 2 : 1;
    }
  }
  return ids;
}

// The parameter is the group size handed to DocumentIDSections. The lookups have to give the same
// answers however the identifiers are grouped, so one test body serves all the sizes.
class IndexedDocumentIDs : public ::testing::TestWithParam<uint32_t> {};

TEST_P(IndexedDocumentIDs, RoundTripIdentifiersAndPlaces) {
  std::vector<uint32_t> counts;
  const auto ids = ThousandIDs(counts);
  const auto sections = librarywriter::DocumentIDSections(ids, counts, GetParam());
  const SSectionFile file10(sections.section10);
  const SSectionFile file16(sections.section16);
  const CIndexedDocumentIDInfo info(*file10.buffer, file10.position, file10.length, *file16.buffer,
                                    file16.position, file16.length);
  // The two maps are the model the decoder is compared with: one leads from a place to its
  // identifier, the other from an identifier to its place. Below, they tell which lookups are
  // expected to fail.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> byPlace;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> byIdentifier;
  for (const auto& id : ids) {
    byPlace[{id.publication, id.document}] = id.identifier;
    byIdentifier[id.identifier] = {id.publication, id.document};
  }
  for (const auto& id : ids) {
    uint32_t publication = 0;
    uint32_t document = 0;
    ASSERT_TRUE(info.FindDocument(id.identifier, publication, document)) << id.identifier;
    ASSERT_EQ(std::make_pair(publication, document), std::make_pair(id.publication, id.document));
    uint32_t identifier = 0;
    ASSERT_TRUE(info.FindDocumentID(id.publication, id.document, identifier));
    ASSERT_EQ(identifier, id.identifier);
  }
  // Identifiers that the library does not hold, below, between and above.
  for (uint32_t identifier = 0; identifier < ids.back().identifier + 50; identifier += 7) {
    if (byIdentifier.count(identifier) != 0) continue;
    uint32_t publication = 0;
    uint32_t document = 0;
    EXPECT_FALSE(info.FindDocument(identifier, publication, document)) << identifier;
  }
  // Places without an identifier, and places past the counts.
  for (uint32_t p = 0; p < counts.size() + 1; ++p) {
    for (uint32_t d = 0; d < 310; ++d) {
      if (byPlace.count({p, d}) != 0) continue;
      // The start value 1 shows that a failed lookup sets the identifier to 0 rather than leaving
      // it as it was.
      uint32_t identifier = 1;
      EXPECT_FALSE(info.FindDocumentID(p, d, identifier)) << p << "/" << d;
      EXPECT_EQ(identifier, 0u);
    }
  }
}

// One group, small groups and the writer's usual size.
INSTANTIATE_TEST_SUITE_P(GroupSizes, IndexedDocumentIDs, ::testing::Values(1000u, 7u, 64u));

TEST(IndexedDocumentIDs, MissingSectionsAnswerFalse) {
  std::vector<uint32_t> counts;
  const auto ids = ThousandIDs(counts);
  const auto sections = librarywriter::DocumentIDSections(ids, counts);
  const SSectionFile file10(sections.section10);
  uint32_t publication = 0;
  uint32_t document = 0;
  uint32_t identifier = 0;
  // The constructor takes a buffer by reference even for a section that is not there, so the
  // buffer of section 10 is passed again with length 0. FindDocument works from section 10 alone,
  // while FindDocumentID needs section 16 and answers false without it.
  const CIndexedDocumentIDInfo only10(*file10.buffer, file10.position, file10.length,
                                      *file10.buffer, 0, 0);
  EXPECT_TRUE(only10.FindDocument(ids[0].identifier, publication, document));
  EXPECT_FALSE(only10.FindDocumentID(ids[0].publication, ids[0].document, identifier));
  const CIndexedDocumentIDInfo neither(*file10.buffer, 0, 0, *file10.buffer, 0, 0);
  EXPECT_FALSE(neither.FindDocument(ids[0].identifier, publication, document));
}

// Publication 0 gives identifiers to some documents, 1 to none of its five,
// 2 has no documents, 3 is past the table.
TEST(IndexedDocumentIDs, HoldsPublicationOnlyWhenADocumentHasAnIdentifier) {
  const std::vector<librarywriter::SDocumentID> ids = {{700, 0, 0}, {701, 0, 2}};
  const auto sections = librarywriter::DocumentIDSections(ids, {3, 5, 0});
  const SSectionFile file10(sections.section10);
  const SSectionFile file16(sections.section16);
  const CIndexedDocumentIDInfo info(*file10.buffer, file10.position, file10.length, *file16.buffer,
                                    file16.position, file16.length);
  // The record's document count is told whether or not a document has an
  // identifier.
  const struct {
    uint32_t publication;
    bool holds;
    uint32_t count;
  } expected[] = {{0, true, 3}, {1, false, 5}, {2, false, 0}, {3, false, 0}};
  for (const auto& [publication, holds, count] : expected) {
    SCOPED_TRACE(publication);
    // The 99 has to be overwritten on each call, also when HoldsPublication answers false:
    // publication 1 gives false with 5 documents, and publication 3, which is past the table,
    // gives false with 0.
    uint32_t documents = 99;
    EXPECT_EQ(info.HoldsPublication(publication, documents), holds);
    EXPECT_EQ(documents, count);
  }
  const CIndexedDocumentIDInfo only10(*file10.buffer, file10.position, file10.length,
                                      *file10.buffer, 0, 0);
  uint32_t documents = 99;
  EXPECT_FALSE(only10.HoldsPublication(0, documents));
  EXPECT_EQ(documents, 0u);

  // A record cut anywhere fails or answers as the whole one does.
  for (size_t length = 2; length < sections.section16.size(); ++length) {
    SCOPED_TRACE(length);
    const SSectionFile cut16(sections.section16.substr(0, length));
    // A cut may be noticed in the constructor or only when a publication is asked for, so there
    // are two handlers. The inner one lets the remaining publications be tried after one has
    // failed. Exceptions of other types still fail the test.
    try {
      const CIndexedDocumentIDInfo cut(*file10.buffer, file10.position, file10.length,
                                       *cut16.buffer, cut16.position, cut16.length);
      for (const auto& [publication, holds, count] : expected) {
        try {
          EXPECT_EQ(cut.HoldsPublication(publication, documents), holds);
          EXPECT_EQ(documents, count);
        } catch (const CIndexedDocumentIDDataFormatException&) {
        }
      }
    } catch (const CIndexedDocumentIDDataFormatException&) {
    }
  }
}

TEST(IndexedDocumentIDs, DocumentNumbersOfThreeBytesCarry22Bits) {
  // Group headers and publication changes up and down, each with the
  // largest document numbers; a run from the largest but three.
  const std::vector<librarywriter::SDocumentID> ids = {
      {1000, 2, 4194300}, {1001, 2, 4194301}, {1002, 2, 4194302},    {1003, 2, 4194303},
      {1010, 0, 3000000}, {1020, 1, 2097152}, {2000000, 3, 4194303},
  };
  // Place lookups are not asked for: section 16 would list every document.
  const auto sections = librarywriter::DocumentIDSections(ids, {}, 5);
  const SSectionFile file10(sections.section10);
  const CIndexedDocumentIDInfo info(*file10.buffer, file10.position, file10.length, *file10.buffer,
                                    0, 0);
  for (const auto& id : ids) {
    uint32_t publication = 0;
    uint32_t document = 0;
    ASSERT_TRUE(info.FindDocument(id.identifier, publication, document)) << id.identifier;
    EXPECT_EQ(std::make_pair(publication, document), std::make_pair(id.publication, id.document));
  }
  uint32_t publication = 0;
  uint32_t document = 0;
  // Identifier 1004 directly follows the run that ends at 1003 and lies before 1010, so this
  // checks that the run is not read as one longer than it is.
  EXPECT_FALSE(info.FindDocument(1004, publication, document));
}

// Section 10 of one group whose record area holds the bytes.
std::string OneGroupSection10(const std::string& records) {
  // The section is written by hand because the test needs records that no list of real identifiers
  // would produce. The two 24-bit numbers are the start and the end of the group's records, so the
  // records must stay below 2^24 bytes.
  codecwriters::CBitWriter bits;
  librarywriter::WriteBTEC1(bits, 1);
  bits.Write(24, 5);
  librarywriter::WriteBTEC1(bits, 1);
  bits.Write(0, 24);
  bits.Write(records.size(), 24);
  // The version byte goes in front of the bit-packed header, and the records follow the header's
  // bytes directly.
  return "\x01" + bits.GetBytes() + records;
}

TEST(IndexedDocumentIDs, RefusesPublicationChangesPastTheIndexRange) {
  // Identifier 10 in publication 0, document 0.
  const std::string header = std::string("\x0A\x00\x00\x00\x00\x00", 6);
  // Identifier + 0, publication + 16383, document 0, as often as it takes to
  // pass 2^32 - 1; then identifier + 1, publication + 0, document 0.
  std::string up = header;
  // The division gives 262160, so the loop adds 262161 records of 4 bytes, about 1 MB. Their sum
  // is 262161 * 16383 = 4294983663, which is past 4294967295. In 32 bits it would wrap to
  // publication 16367, a wrong answer that looks valid.
  for (uint32_t k = 0; k <= 0xFFFFFFFFu / 16383; ++k) up += std::string("\x01\xFD\xFF\x00", 4);
  // The lengths are given explicitly because the bytes contain zeros, at which a plain string
  // literal would end.
  up += std::string("\x05\x00\x00", 3);
  // Identifier + 1, publication - 1, document 0.
  const std::string down = header + std::string("\x05\x06\x00", 3);
  for (const std::string& records : {up, down}) {
    const SSectionFile file(OneGroupSection10(records));
    const CIndexedDocumentIDInfo info(*file.buffer, file.position, file.length, *file.buffer, 0, 0);
    uint32_t publication = 0;
    uint32_t document = 0;
    // Identifier 11 is the one that the last record of each string leads to, so the search has to
    // walk through all the changes before it. In the second string that record would take
    // publication 0 to -1.
    EXPECT_THAT([&] { info.FindDocument(11, publication, document); },
                ThrowsMessage<CIndexedDocumentIDDataFormatException>(HasSubstr("publication")));
  }
}

TEST(IndexedDocumentIDs, RefusesOtherVersionsAndNeverAnswersWronglyWhenCut) {
  std::vector<uint32_t> counts;
  const auto ids = ThousandIDs(counts);
  auto sections = librarywriter::DocumentIDSections(ids, counts, 16);
  const std::string whole10 = sections.section10;
  const std::string whole16 = sections.section16;
  // Each section has its own version byte and its own message. They are damaged one at a time,
  // with the other section intact, so that each message can be tied to its section.
  sections.section10[0] = 2;
  sections.section16[0] = 0;
  const SSectionFile other10(sections.section10);
  const SSectionFile other16(sections.section16);
  const SSectionFile good10(whole10);
  const SSectionFile good16(whole16);
  EXPECT_THAT(
      [&] {
        CIndexedDocumentIDInfo(*other10.buffer, other10.position, other10.length, *good16.buffer,
                               good16.position, good16.length);
      },
      ThrowsMessage<CIndexedDocumentIDDataFormatException>(HasSubstr(
          "Document ID to pub idx table decoder has encountered data of a different version.")));
  EXPECT_THAT(
      [&] {
        CIndexedDocumentIDInfo(*good10.buffer, good10.position, good10.length, *other16.buffer,
                               other16.position, other16.length);
      },
      ThrowsMessage<CIndexedDocumentIDDataFormatException>(HasSubstr(
          "Pub idx to document id table decoder has encountered data of a different version.")));

  // Cut sections fail or answer false; they never give another place.
  for (size_t length = 1; length < whole10.size(); length += 3) {
    SCOPED_TRACE(length);
    const SSectionFile cut10(whole10.substr(0, length));
    const SSectionFile cut16(whole16.substr(0, std::min(length, whole16.size())));
    try {
      const CIndexedDocumentIDInfo info(*cut10.buffer, cut10.position, cut10.length, *cut16.buffer,
                                        cut16.position, cut16.length);
      for (size_t k = 0; k < ids.size(); k += 37) {
        uint32_t publication = 0;
        uint32_t document = 0;
        uint32_t identifier = 0;
        try {
          const bool found = info.FindDocument(ids[k].identifier, publication, document);
          // False is accepted, because the cut may have removed the record. If the answer is true,
          // though, the place must be the right one.
          EXPECT_TRUE(!found || std::make_pair(publication, document) ==
                                    std::make_pair(ids[k].publication, ids[k].document));
        } catch (const CIndexedDocumentIDDataFormatException&) {
        }
        try {
          const bool found = info.FindDocumentID(ids[k].publication, ids[k].document, identifier);
          EXPECT_TRUE(!found || identifier == ids[k].identifier);
        } catch (const CIndexedDocumentIDDataFormatException&) {
        }
      }
    } catch (const CIndexedDocumentIDDataFormatException&) {
    }
  }
}

// ---- Section classes ----------------------------------------------------------

using librarywriter::SSectionClassRecord;

// The list fixes which positions each class covers. For document 0 that is class 2 at 0 to 5, then
// 1, 3 and 2 at 6 to 8, class 6 at 9 to 15 and class 0 at 16 to 22. The second member of a record
// is 1 on the first record of each document and 0 on the others, which is how documents are told
// apart.
std::string SectionClasses() {
  std::vector<std::vector<SSectionClassRecord>> groups(2);
  // Document 0: a run of count 1 covers 6 positions, three values of 2 bits,
  // a run of 7, and a tag-0 run (class 0, no flag) of 5 + 2.
  groups[0].push_back({1, 1, 2, 0, 1, {}});
  groups[0].push_back({2, 0, 0, 2, 3, {1, 3, 2}});
  groups[0].push_back({5, 0, 6, 0, 2, {}});
  groups[0].push_back({0, 0, 0, 0, 2, {}});
  // Document 1 starts with the tag-6 record.
  groups[0].push_back({6, 1, 4, 0, 1, {}});
  // Documents 2 to 31: long records of 5 positions of class = document.
  for (uint32_t document = 2; document < 32; ++document) {
    // These records fill group 0 up to document 31, since a group holds 32 documents. The cases at
    // documents 31 and 32 depend on that boundary.
    groups[0].push_back({7, 1, document, 0, 0, {}});
  }
  // Document 32, the first of group 1: values of 3 bits.
  groups[1].push_back({3, 1, 0, 3, 2, {5, 7}});
  return librarywriter::SectionClassSection({groups});
}

TEST(IndexedSectionInfoSet, FindsTheClassOfEachPosition) {
  const SSectionFile file(SectionClasses());
  const CIndexedSectionInfoSet set(*file.buffer, file.position, file.length);
  const struct {
    uint32_t publication, document, position;
    int expected;  // -1: not found
  } cases[] = {
      {0, 0, 0, 2},  {0, 0, 5, 2},   {0, 0, 6, 1},   {0, 0, 7, 3},   {0, 0, 8, 2},   {0, 0, 9, 6},
      {0, 0, 15, 6}, {0, 0, 16, 0},  {0, 0, 22, 0},  {0, 0, 23, -1}, {0, 1, 0, 4},   {0, 1, 5, 4},
      {0, 1, 6, -1}, {0, 2, 4, 2},   {0, 31, 0, 31}, {0, 31, 4, 31}, {0, 31, 5, -1}, {0, 32, 0, 5},
      {0, 32, 1, 7}, {0, 32, 2, -1}, {0, 33, 0, -1}, {0, 64, 0, -1}, {1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.publication) + "/" + std::to_string(c.document) + "/" +
                 std::to_string(c.position));
    uint32_t sectionClass = 0;
    const bool found = set.GetSectionClass(c.publication, c.document, c.position, sectionClass);
    EXPECT_EQ(found, c.expected >= 0);
    // A position that is not found sets the class to 7. Document 32 has a real class 7 at position
    // 1, so a caller must look at the returned flag and not at the class.
    EXPECT_EQ(sectionClass, c.expected >= 0 ? uint32_t(c.expected) : 7u);
  }
}

TEST(IndexedSectionInfoSet, RefusesDamagedSections) {
  constexpr const char* kVersion =
      "Indexed section information decoder has encountered data of a different version.";
  std::string section = SectionClasses();
  section[0] = 3;
  const SSectionFile other(section);
  EXPECT_THAT([&] { CIndexedSectionInfoSet(*other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedSectionInfoDataFormatException>(HasSubstr(kVersion)));
  // Unlike the document information decoder, this one does not take a length of 0 as a missing
  // section but refuses it with the version message.
  EXPECT_THAT([&] { CIndexedSectionInfoSet(*other.buffer, 0, 0); },
              ThrowsMessage<CIndexedSectionInfoDataFormatException>(HasSubstr(kVersion)));
  // A cut section fails or answers as the whole one did.
  const std::string whole = SectionClasses();
  const SSectionFile full(whole);
  const CIndexedSectionInfoSet reference(*full.buffer, full.position, full.length);
  for (size_t length = 1; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const SSectionFile cut(whole.substr(0, length));
    try {
      const CIndexedSectionInfoSet set(*cut.buffer, cut.position, cut.length);
      for (uint32_t document = 0; document < 34; ++document) {
        // Positions 0 to 21 in steps of 3 touch each run of document 0, and document 33 lies past
        // the last one. The comparison covers the not-found answers too, so a cut must not turn a
        // found position into a missing one without an exception.
        for (uint32_t position = 0; position < 24; position += 3) {
          uint32_t expected = 0;
          const bool found = reference.GetSectionClass(0, document, position, expected);
          uint32_t actual = 0;
          try {
            EXPECT_EQ(set.GetSectionClass(0, document, position, actual), found);
            EXPECT_EQ(actual, expected);
          } catch (const CIndexedSectionInfoDataFormatException&) {
          }
        }
      }
    } catch (const CIndexedSectionInfoDataFormatException&) {
    }
  }
}

// ---- Document classification ---------------------------------------------------

using librarywriter::SClassRun;

std::vector<std::vector<SClassRun>> ClassRuns() {
  // Each run is its first document, its number of documents and its class. In publication 0, class
  // 1 covers documents 0 to 4 and 9 to 48, class 2 covers 5 to 7, and document 8 has a stored
  // class 0.
  std::vector<std::vector<SClassRun>> publications(3);
  publications[0] = {{0, 5, 1}, {5, 3, 2}, {8, 1, 0}, {9, 40, 1}};
  // Publication 1 has no runs. Publication 2: 40 runs from document 10,
  // classes 1 and 3 in turn; run 32 (a sync record) starts after a gap of 4.
  uint32_t first = 10;
  for (uint32_t k = 0; k < 40; ++k) {
    // The 32 runs before this one cover 63 documents, 10 to 72. The gap leaves 73 to 76 without a
    // class, and run 32 starts at 77. A reader that only added up the run lengths would be off by
    // 4 from here on.
    if (k == 32) first += 4;
    publications[2].push_back({first, 1 + k % 3, k % 2 == 0 ? 1u : 3u});
    first += 1 + k % 3;
  }
  // A long class number, in a long record.
  publications[2].push_back({first, 2000, 70000});
  // The last run covers documents 93 to 2092, which is why the class test asks for documents up to
  // 2199.
  return publications;
}

TEST(IndexedDocumentClassification, AnswersTheClassOfEveryDocument) {
  const auto runs = ClassRuns();
  const SSectionFile file(librarywriter::ClassificationSection(runs));
  CIndexedDocumentClassificationInfo info(*file.buffer, file.position, file.length);
  // The fourth publication does not exist. It has to read as class 0 throughout, as do gaps and
  // documents past the last run, so GetClass does not tell a stored class 0 from a missing one.
  for (uint32_t p = 0; p < 4; ++p) {
    std::map<uint32_t, uint32_t> model;
    if (p < runs.size()) {
      for (const SClassRun& run : runs[p]) {
        for (uint32_t d = run.first; d < run.first + run.count; ++d) model[d] = run.documentClass;
      }
    }
    for (uint32_t d = 0; d < 2200; ++d) {
      const auto found = model.find(d);
      ASSERT_EQ(info.GetClass(p, d), found == model.end() ? 0u : found->second) << p << "/" << d;
    }
  }
}

TEST(IndexedDocumentClassification, CursorWalksEveryDocumentOfTheClass) {
  const auto runs = ClassRuns();
  const SSectionFile file(librarywriter::ClassificationSection(runs));
  CIndexedDocumentClassificationInfo info(*file.buffer, file.position, file.length);
  for (const uint32_t selected : {1u, 2u, 3u, 70000u}) {
    SCOPED_TRACE(selected);
    std::vector<std::pair<uint32_t, uint32_t>> model;
    for (uint32_t p = 0; p < runs.size(); ++p) {
      for (const SClassRun& run : runs[p]) {
        if (run.documentClass != selected) continue;
        for (uint32_t d = run.first; d < run.first + run.count; ++d) model.emplace_back(p, d);
      }
    }
    ASSERT_TRUE(info.SelectClass(selected));
    std::vector<std::pair<uint32_t, uint32_t>> forward;
    uint32_t p = 0;
    uint32_t d = 0;
    // The model lists documents in order of publication and then number, and the cursor has to
    // cross publication 1, which has no runs, without stopping. When Next returns false the cursor
    // stands past the end, and the backward walk below starts from there.
    for (bool more = info.First(p, d); more; more = info.Next(p, d)) forward.emplace_back(p, d);
    EXPECT_EQ(forward, model);
    std::vector<std::pair<uint32_t, uint32_t>> backward;
    // From past the end, Previous returns to the last.
    for (bool more = info.Previous(p, d); more; more = info.Previous(p, d)) {
      backward.emplace_back(p, d);
    }
    EXPECT_EQ(backward, std::vector(model.rbegin(), model.rend()));
    // The backward walk has run off the front by now, so this also shows that Last can place the
    // cursor again without a new SelectClass.
    ASSERT_TRUE(info.Last(p, d));
    EXPECT_EQ(std::make_pair(p, d), model.back());
  }
}

TEST(IndexedDocumentClassification, MoveToPlacesTheCursorOnlyOnTheClass) {
  const SSectionFile file(librarywriter::ClassificationSection(ClassRuns()));
  CIndexedDocumentClassificationInfo info(*file.buffer, file.position, file.length);
  uint32_t p = 0;
  uint32_t d = 0;
  EXPECT_FALSE(info.MoveTo(0, 0));  // No class selected.
  // No run has class 99, so selecting it answers false, and First and Last find nothing
  // afterwards.
  EXPECT_FALSE(info.SelectClass(99));
  EXPECT_FALSE(info.First(p, d));
  EXPECT_FALSE(info.Last(p, d));
  ASSERT_TRUE(info.SelectClass(1));
  ASSERT_TRUE(info.MoveTo(0, 20));
  EXPECT_FALSE(info.MoveTo(0, 6));  // Class 2.
  EXPECT_FALSE(info.MoveTo(1, 0));  // No runs.
  EXPECT_FALSE(info.MoveTo(9, 0));  // No such publication.
  // The failed moves left the cursor at 0/20.
  ASSERT_TRUE(info.Next(p, d));
  EXPECT_EQ(std::make_pair(p, d), std::make_pair(0u, 21u));
  // The last document of publication 0 leads to the first of publication 2.
  ASSERT_TRUE(info.MoveTo(0, 48));
  ASSERT_TRUE(info.Next(p, d));
  EXPECT_EQ(std::make_pair(p, d), std::make_pair(2u, 10u));
  ASSERT_TRUE(info.Previous(p, d));
  EXPECT_EQ(std::make_pair(p, d), std::make_pair(0u, 48u));
}

TEST(IndexedDocumentClassification, AnEmptyLastPublicationBeforePaddingReadsAsEmpty) {
  // Sections whose runs end at every bit within a byte, followed by a last
  // publication without runs: the padding bits after it are no record.
  for (uint32_t count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::vector<SClassRun>> runs(2);
    // The runs are one document long and their classes alternate between 1 and 2, so neighbouring
    // runs always differ and document 0 has class 1. Each additional run moves the point where the
    // records end.
    for (uint32_t k = 0; k < count; ++k) runs[0].push_back({k, 1, 1 + k % 2});
    const SSectionFile file(librarywriter::ClassificationSection(runs));
    CIndexedDocumentClassificationInfo info(*file.buffer, file.position, file.length);
    EXPECT_EQ(info.GetClass(1, 0), 0u);
    EXPECT_EQ(info.GetClass(0, 0), 1u);
    ASSERT_TRUE(info.SelectClass(1));
    uint32_t p = 9;
    uint32_t d = 9;
    ASSERT_TRUE(info.First(p, d));
    EXPECT_EQ(std::make_pair(p, d), std::make_pair(0u, 0u));
    EXPECT_TRUE(info.MoveTo(0, 0));
    EXPECT_FALSE(info.MoveTo(1, 0));
  }
}

TEST(IndexedDocumentClassification, RefusesDamagedSections) {
  constexpr const char* kVersion =
      "Document classification table decoder has encountered data of a different version.";
  std::string section = librarywriter::ClassificationSection(ClassRuns());
  section[0] = 2;
  const SSectionFile other(section);
  EXPECT_THAT(
      [&] { CIndexedDocumentClassificationInfo(*other.buffer, other.position, other.length); },
      ThrowsMessage<CIndexedDocumentClassDataFormatException>(HasSubstr(kVersion)));
  EXPECT_THAT([&] { CIndexedDocumentClassificationInfo(*other.buffer, 0, 0); },
              ThrowsMessage<CIndexedDocumentClassDataFormatException>(HasSubstr(kVersion)));
  const std::string whole = librarywriter::ClassificationSection(ClassRuns());
  const SSectionFile full(whole);
  CIndexedDocumentClassificationInfo reference(*full.buffer, full.position, full.length);
  // A cut section fails or answers as the whole one did; a cut at the start
  // of a publication's record leaves that publication empty, as the last
  // one of a whole section may be.
  for (size_t length = 1; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const SSectionFile cut(whole.substr(0, length));
    try {
      CIndexedDocumentClassificationInfo info(*cut.buffer, cut.position, cut.length);
      for (uint32_t p = 0; p < 3; ++p) {
        for (uint32_t d = 0; d < 200; d += 7) {
          try {
            const uint32_t actual = info.GetClass(p, d);
            // Class 0 is accepted next to the right class because a cut can make a publication
            // look empty, and that cannot be told from a real one without runs. Any other class is
            // a failure.
            EXPECT_TRUE(actual == reference.GetClass(p, d) || actual == 0) << p << "/" << d;
          } catch (const CIndexedDocumentClassDataFormatException&) {
          }
        }
      }
      uint32_t p = 0;
      uint32_t d = 0;
      // The result of the cursor is not compared. The call is there to show that a search through
      // a cut section ends, either normally or with the decoder's own exception.
      if (info.SelectClass(1)) info.First(p, d);
    } catch (const CIndexedDocumentClassDataFormatException&) {
    }
  }
}

// ---- Titles ------------------------------------------------------------------------

const std::u16string kTitleText = u"In the beginning the word was Alpha";

std::string Titles(uint32_t maxTitle = 40, uint32_t version = 1) {
  // The titles are pieces of kTitleText, or empty, and the dictionary is fitted to that same text.
  // A new title should use characters that occur in it.
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(kTitleText);
  // Entry 0 has two groups, one of three titles and one with the fourth, entry 1 has a single
  // title and entry 2 has none. The 3 is the number of titles in a group, so title 3 is looked up
  // as the first of group 1.
  return librarywriter::TitlesSection(
      {{{u"In the beginning", u"", u"the word"}, {u"was"}}, {{u"Alpha"}}, {}}, dictionary, 3,
      maxTitle, version);
}

TEST(IndexedTitles, FindsTitlesByEntryAndNumber) {
  const SSectionFile file(Titles());
  CIndexedTitles titles(*file.buffer, file.position, file.length);
  const struct {
    uint32_t entry, title;
    const char16_t* expected;  // null: not found
  } cases[] = {
      {0, 0, u"In the beginning"},
      {0, 1, u""},
      {0, 2, u"the word"},
      // Title K is the first of group 1.
      {0, 3, u"was"},
      {0, 4, nullptr},
      {0, 6, nullptr},
      {1, 0, u"Alpha"},
      {1, 1, nullptr},
      {2, 0, nullptr},
      {3, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + "/" + std::to_string(c.title));
    // The old text shows whether GetTitle replaces its output. Title 1 of entry 0 exists but is
    // empty, so it has to come back as an empty string and not as "stale".
    fenk::CFENKString text = u"stale";
    const bool found = titles.GetTitle(c.entry, c.title, text);
    // A failed lookup is turned into "(none)", which keeps it apart from an empty title that was
    // found.
    EXPECT_EQ(found ? text : u"(none)", c.expected != nullptr ? c.expected : u"(none)");
  }
}

TEST(IndexedTitles, RefusesDamagedSectionsAndTitlesLongerThanStated) {
  const SSectionFile other(Titles(40, 2));
  EXPECT_THAT(
      [&] { CIndexedTitles(*other.buffer, other.position, other.length); },
      ThrowsMessage<CIndexedTitlesDataFormatException>(HasSubstr(
          "Indexed titles information decoder has encountered data of a different version.")));
  // A title longer than the longest stated does not fit the buffers.
  const SSectionFile small(Titles(8));
  CIndexedTitles titles(*small.buffer, small.position, small.length);
  fenk::CFENKString text;
  // With a stated maximum of 8, "was" still fits, but "In the beginning" has 16 characters and
  // must throw. The constructor accepts the section, so the limit is applied as each title is
  // read.
  EXPECT_TRUE(titles.GetTitle(0, 3, text));
  EXPECT_THROW(titles.GetTitle(0, 0, text), CIndexedTitlesDataFormatException);

  const std::string whole = Titles();
  for (size_t length = 1; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const SSectionFile cut(whole.substr(0, length));
    try {
      CIndexedTitles cutTitles(*cut.buffer, cut.position, cut.length);
      for (uint32_t title = 0; title < 5; ++title) {
        try {
          const bool found = cutTitles.GetTitle(0, title, text);
          // Only the length is checked here: a title read from a cut section may not exceed the
          // stated maximum of 40. A failed lookup counts as 0 and passes.
          EXPECT_LE(found ? text.size() : 0, 40u);
        } catch (const CIndexedTitlesDataFormatException&) {
        }
      }
    } catch (const sgutil::CFormatException&) {
    }
  }
}

// ---- Publication set -------------------------------------------------------------

TEST(IndexedPublicationSet, ReadsStringsByNumber) {
  // The strings cover an empty one in the middle and a character outside ASCII. The escape ends
  // after FB61 because x is not a hexadecimal digit, so the last string has four characters.
  const std::vector<fenk::CFENKString> strings = {u"ab", u"", u"\xFB61xyz"};
  const SSectionFile file(librarywriter::PublicationSetSection(strings));
  const CIndexedPublicationSet set(*file.buffer, file.position, file.length);
  for (uint32_t k = 0; k < strings.size(); ++k) EXPECT_EQ(set.GetString(k), strings[k]);
  // Number 3 is one past the last string. GetString has no way to answer "not found", so it throws
  // where the title lookup would return false.
  EXPECT_THROW(set.GetString(3), CIndexedPublicationSetDataFormatException);

  std::string other = librarywriter::PublicationSetSection(strings, 2);
  const SSectionFile otherFile(other);
  EXPECT_THAT(
      [&] { CIndexedPublicationSet(*otherFile.buffer, otherFile.position, otherFile.length); },
      ThrowsMessage<CIndexedPublicationSetDataFormatException>(HasSubstr(
          "Indexed publcation set decoder has encountered data of a different version.")));
  const std::string whole = librarywriter::PublicationSetSection(strings);
  // A single missing byte is enough for the constructor to refuse the section, so the damage is
  // found before any string is read.
  const SSectionFile cut(whole.substr(0, whole.size() - 1));
  EXPECT_THROW(CIndexedPublicationSet(*cut.buffer, cut.position, cut.length),
               CIndexedPublicationSetDataFormatException);
}

}  // namespace
}  // namespace ure::tests
