/*
 * Checks that modification identifiers stored in library index sections are read back intact, for
 * the index itself, its publications and its documents. Sections are built in memory by the
 * librarywriter helpers, placed in an index file by SIndex, located through its directory and
 * handed to the sets as a file position and length. Identifiers are compared as text, with
 * expected values sent through the index section's own reader. The remaining tests pass cut,
 * altered or misplaced sections and expect an exception from the reader or constructor.
 */
#include "fenkbase/document/modificationinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/streams.h"
#include "sgutil/streams/stream.h"
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"
#include "ureformats/libraryindex/indexedpublicationmodificationinfoset.h"
#include "ureformats/libraryindex/libraryindexfile.h"

namespace ure::tests {
namespace {

using librarywriter::Guid;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr const char* kPublicationVersion =
    "Indexed publication modification info set decoder has encountered data of a different "
    "version.";
constexpr const char* kDocumentVersion =
    "Indexed document modification info set decoder has encountered data of a different version.";

const Guid kNil{};

// Bytes count up from the seed, so MakeGuid(1) is 01, 02 up to 10 hex. Different seeds give
// different identifiers, and none of them is nil.
Guid MakeGuid(uint8_t seed) {
  Guid guid;
  for (size_t i = 0; i < guid.size(); ++i) guid[i] = static_cast<uint8_t>(seed + i);
  return guid;
}

std::u16string Text(const fenk::CModificationInfo& info) { return info.GetGuid().ToString(); }
// Writes the GUID as an index section and reads it back, so expected texts get their byte order
// from the reader. That order is pinned to a literal only in KeepTheStoredGuidLayout.
std::u16string Text(const Guid& guid) {
  auto stream = librarywriter::StreamOver(librarywriter::IndexModificationSection(guid));
  return Text(ReadIndexModificationInfo(*stream));
}

// A library index file holding the sections, and the file position and
// length of one of them, found through the directory.
struct SIndex {
  explicit SIndex(const std::vector<std::pair<uint32_t, std::string>>& sections) {
    librarywriter::CLibraryIndexWriter writer;
    for (const auto& [id, bytes] : sections) writer.AddSection(id, bytes);
    buffer = librarywriter::BufferOver(writer.Build());
  }
  // Results come back through references because ASSERT_TRUE needs a function that returns void.
  void Find(uint32_t id, uint32_t& position, uint32_t& length) const {
    const CLibraryIndexFile index(*buffer);
    uint32_t offset = 0;
    ASSERT_TRUE(index.FindSection(id, offset, length));
    // The directory counts offsets from byte 16 of the file, while the sets take positions from
    // its start: offset 4 becomes position 20.
    position = 16 + offset;
  }
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
};

TEST(ModificationIdentifiers, KeepTheStoredGuidLayout) {
  // 32-bit, 16-bit and 16-bit little-endian fields, then 8 bytes.
  const Guid stored{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  // The first four bytes 33 22 11 00 read as 00112233, while the last eight keep their stored
  // order.
  EXPECT_EQ(Text(stored), u"00112233-4455-6677-8899-AABBCCDDEEFF");
  // The index's own identifier may be nil.
  EXPECT_EQ(Text(kNil), fenk::CModificationInfo().GetGuid().ToString());
}

TEST(ModificationIdentifiers, IndexSectionRefusesOtherVersionsAndCuts) {
  const std::string section = librarywriter::IndexModificationSection(MakeGuid(1), 2);
  auto stream = librarywriter::StreamOver(section);
  EXPECT_THAT([&] { ReadIndexModificationInfo(*stream); },
              ThrowsMessage<CModificationDataFormatException>(
                  HasSubstr("The modification information is a different version.")));
  const std::string good = librarywriter::IndexModificationSection(MakeGuid(1));
  // Starts at the empty stream and stops one byte short of the whole section, so every length
  // tried must fail.
  for (size_t length = 0; length < good.size(); ++length) {
    auto cut = librarywriter::StreamOver(good.substr(0, length));
    EXPECT_THROW(ReadIndexModificationInfo(*cut), CModificationDataFormatException) << length;
  }
}

TEST(ModificationIdentifiers, PublicationSetAnswersNonZeroIdentifiers) {
  // The nil in the middle is a record that exists but must be answered like a missing one.
  const std::vector<Guid> ids{MakeGuid(10), kNil, MakeGuid(50)};
  SIndex index({{20, librarywriter::PublicationModificationSection(ids)}});
  uint32_t position = 0;
  uint32_t length = 0;
  index.Find(20, position, length);
  const CIndexedPublicationModificationInfoSet set(*index.buffer, position, length);
  // Positions 0 and 2 have identifiers, 1 is nil, and 3 and 4 lie past the last record.
  for (uint32_t p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    // A recognisable non-nil value, so that a failed lookup which cleared or overwrote the output
    // would show.
    const fenk::CModificationInfo before(sgutil::CUuid(u"11111111-2222-3333-4444-555555555555"));
    fenk::CModificationInfo info = before;
    const bool present = p < ids.size() && ids[p] != kNil;
    EXPECT_EQ(set.GetModificationInfo(p, info), present);
    EXPECT_EQ(Text(info), present ? Text(ids[p]) : Text(before));
  }
  // Length 0 means a set without records, not a damaged section, even though real data lies at
  // this position.
  const CIndexedPublicationModificationInfoSet empty(*index.buffer, position, 0);
  fenk::CModificationInfo info;
  EXPECT_FALSE(empty.GetModificationInfo(0, info));
}

TEST(ModificationIdentifiers, DocumentSetFindsEachPublicationsRecords) {
  // Publication 1 has no documents: its end equals the one before it.
  const std::vector<std::vector<Guid>> ids{
      {MakeGuid(1), MakeGuid(2)}, {}, {MakeGuid(3), kNil, MakeGuid(5)}};
  // The ends for these three publications are 2, 2 and 5, so publication 2 starts at record 2 and
  // its document 1 is record 3, the nil one.
  SIndex index({{21, librarywriter::DocumentModificationSection(ids)}});
  uint32_t position = 0;
  uint32_t length = 0;
  index.Find(21, position, length);
  const CIndexedDocumentModificationInfoSet set(*index.buffer, position, length);
  for (uint32_t p = 0; p < 4; ++p) {
    // Running past each publication's count matters: 0/2 must answer false, though record 2 exists
    // and belongs to publication 2.
    for (uint32_t d = 0; d < 4; ++d) {
      SCOPED_TRACE(::testing::Message() << p << "/" << d);
      // A lookup that answers false leaves the output as it was.
      const fenk::CModificationInfo before(sgutil::CUuid(u"11111111-2222-3333-4444-555555555555"));
      fenk::CModificationInfo info = before;
      const bool present = p < ids.size() && d < ids[p].size() && ids[p][d] != kNil;
      EXPECT_EQ(set.GetModificationInfo(p, d, info), present);
      EXPECT_EQ(Text(info), present ? Text(ids[p][d]) : Text(before));
    }
  }
}

TEST(ModificationIdentifiers, SetsRefuseForeignOrDamagedSections) {
  using Make = void (*)(sgutil::IStreamBuffer&, uint32_t, uint32_t);
  // Only constructs the set and drops it, so a refusal has to come from the constructor, before
  // any lookup. Without captures the lambda converts to the plain function pointer Make.
  const Make makePublications = [](sgutil::IStreamBuffer& file, uint32_t position,
                                   uint32_t length) {
    CIndexedPublicationModificationInfoSet(file, position, length);
  };
  const Make makeDocuments = [](sgutil::IStreamBuffer& file, uint32_t position, uint32_t length) {
    CIndexedDocumentModificationInfoSet(file, position, length);
  };
  // As written, both ends are 1, since the second publication is empty. Changing byte 8 raises
  // only the second end.
  std::string pointsPast = librarywriter::DocumentModificationSection({{MakeGuid(1)}, {}});
  // End table (1, 2): publication 1 claims a second record that is not there.
  pointsPast[8] = 2;
  struct SCase {
    const char* name;
    Make make;
    std::string section;
    const char* fragment;
  };
  // A wrong record size is expected to give the same message as a wrong version; only the end
  // table case has its own text, naming end 2 against 1 stored record.
  const SCase cases[] = {
      {"publications of version 2", makePublications,
       librarywriter::PublicationModificationSection({MakeGuid(1)}, 2), kPublicationVersion},
      {"publication records of 20 bytes", makePublications,
       librarywriter::PublicationModificationSection({MakeGuid(1)}, 1, 20), kPublicationVersion},
      {"documents of version 0", makeDocuments,
       librarywriter::DocumentModificationSection({{MakeGuid(1)}}, 0), kDocumentVersion},
      {"document records of 20 bytes", makeDocuments,
       librarywriter::DocumentModificationSection({{MakeGuid(1)}}, 1, 20), kDocumentVersion},
      {"an end table past the records", makeDocuments, pointsPast,
       "ends at document record 2 of 1"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto buffer = librarywriter::BufferOver(c.section);
    // Position 0 and the full size are passed, so the section fits its buffer and only its content
    // can cause the refusal.
    EXPECT_THAT([&] { c.make(*buffer, 0, static_cast<uint32_t>(c.section.size())); },
                ThrowsMessage<sgutil::CFormatException>(HasSubstr(c.fragment)));
  }

  // Every cut of a section, and a section reaching past the file.
  const std::string publications =
      librarywriter::PublicationModificationSection({MakeGuid(1), MakeGuid(2)});
  const std::string documents = librarywriter::DocumentModificationSection({{MakeGuid(1)}, {kNil}});
  for (const auto& [make, section] :
       {std::pair{makePublications, publications}, std::pair{makeDocuments, documents}}) {
    // Starts at 1 because length 0 is a valid empty set.
    for (uint32_t length = 1; length < section.size(); ++length) {
      SCOPED_TRACE(length);
      // Here the buffer and the stated length agree, and the section itself is too short.
      auto buffer = librarywriter::BufferOver(section.substr(0, length));
      EXPECT_THROW(make(*buffer, 0, length), sgutil::CFormatException);
      // Here the bytes are complete but the start is moved by length while the full size is still
      // claimed, so the range ends length bytes past the file.
      auto whole = librarywriter::BufferOver(section);
      EXPECT_THROW(make(*whole, length, static_cast<uint32_t>(section.size())),
                   sgutil::CFormatException);
    }
  }
  auto buffer = librarywriter::BufferOver(publications);
  // 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a range check that added them at that width would
  // take this section as fitting.
  EXPECT_THROW(CIndexedPublicationModificationInfoSet(*buffer, 1, 0xFFFFFFFF),
               CIndexedPublicationModificationInfoSetDataFormatException);
}

}  // namespace
}  // namespace ure::tests
