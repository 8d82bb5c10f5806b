/*
 * Checks two readers against bytes that the librarywriter helpers build in memory: a symbol table
 * that finds strings by their end offsets, and a volume set file that spreads one run of document
 * numbers over several volumes. The table is opened by position and length inside a shared stream.
 * For the volume set, a titles index is built first, wrapped as chunk 1 of a file and then queried
 * through the file object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "ureformats/library/volumesetfile.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/publication/publicationsymboltable.h"
#include "ureformats/publication/urefileheader.h"

namespace ure::tests {
namespace {

using librarywriter::CVolumeSetWriter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::ThrowsMessage;

// The string starts as "old" so that text left over from before the call can show up in a
// comparison.
fenk::CFENKString Symbol(const CPublicationSymbolTable& table, uint32_t index) {
  fenk::CFENKString symbol = u"old";
  return table.GetSymbol(index, symbol);
}

TEST(PublicationSymbolTable, ReadsSymbolsByTheirEndOffsets) {
  // Symbols of 2 and 3 codes; the second has a code 0 after which nothing
  // counts; an odd byte is dropped.
  const std::string chunk = librarywriter::SymbolTableChunk({u"ab", std::u16string(u"c\0d", 3)});
  // The layout by hand: version byte 1, a 16-bit count of 1, a 32-bit end offset of 3, then three
  // data bytes, which make one code and a half.
  const std::string odd =
      librarywriter::U8(1) + librarywriter::U16(1) + librarywriter::U32(3) + "xyz";
  const std::string stream = "pad" + chunk + odd;
  const auto shared = librarywriter::StreamOver(stream);
  // The 3 skips "pad", so the table has to count its offsets from its own start and not from the
  // start of the stream.
  const CPublicationSymbolTable table(shared, 3, static_cast<uint32_t>(chunk.size()));
  EXPECT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(Symbol(table, 0), u"ab");
  EXPECT_EQ(Symbol(table, 1), u"c");
  // Index 2 equals the count; an index past the last symbol gives an empty string and does not
  // throw.
  EXPECT_EQ(Symbol(table, 2), u"");
  const CPublicationSymbolTable oddTable(shared, static_cast<uint32_t>(3 + chunk.size()),
                                         static_cast<uint32_t>(odd.size()));
  // Codes are stored low byte first: 0x78 and 0x79 make the code 0x7978.
  EXPECT_EQ(Symbol(oddTable, 0), std::u16string(1, static_cast<char16_t>('x' | 'y' << 8)));
  // Position 0 holds the 'p' of "pad", so a table of length 0 has to be accepted without a look at
  // its version.
  const CPublicationSymbolTable empty(shared, 0, 0);
  EXPECT_EQ(Symbol(empty, 0), u"");
}

TEST(PublicationSymbolTable, RefusesTablesOutsideTheirBounds) {
  const std::string chunk = librarywriter::SymbolTableChunk({u"ab", u"cde"});
  const auto shared = librarywriter::StreamOver(chunk);
  const uint32_t size = static_cast<uint32_t>(chunk.size());
  std::string version = chunk;
  version[0] = 2;
  EXPECT_THAT([&] { CPublicationSymbolTable(librarywriter::StreamOver(version), 0, size); },
              ThrowsMessage<CSymbolTableFormatException>(
                  HasSubstr("Incorrect publication symbol table version")));
  EXPECT_THROW(CPublicationSymbolTable(shared, 0, size + 1), CSymbolTableFormatException);
  // Two symbols need 1 + 2 + 2 * 4 = 11 bytes before their data; 8 bytes end inside the second
  // offset.
  EXPECT_THROW(CPublicationSymbolTable(shared, 0, 8), CSymbolTableFormatException);
  // The offsets fit, the second symbol does not.
  const CPublicationSymbolTable cut(shared, 0, size - 1);
  EXPECT_EQ(Symbol(cut, 0), u"ab");
  // A symbol's bounds are checked when it is asked for. "cde" ends at data byte 4 + 6 = 10, and
  // the shortened table has 9.
  EXPECT_THAT([&] { Symbol(cut, 1); },
              ThrowsMessage<CSymbolTableFormatException>(HasSubstr("outside its table")));
}

// Volumes of 10, 5 and 20 documents cover the set-wide numbers 0 to 9, 10 to 14 and 15 to 34.
std::string VolumeSetIndex() {
  librarywriter::CTitlesIndexWriter index;
  index.SetVolumes({10, 5, 20}, 3);
  index.AddEntryLocations({{1, 4}, {2, 0}});
  // The title sets: kind 0's sequence [2].
  index.AddKindRecord(0, 0, {{{}, {}, {4, 5, 6, 7}, {}, {}, {}}});
  return index.Build();
}

CVolumeSetFile OpenSet(const std::string& bytes) {
  return CVolumeSetFile(librarywriter::BufferOver(bytes));
}

TEST(VolumeSetFile, LocatesDocumentsInItsVolumes) {
  CVolumeSetWriter writer;
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter().String(199, u"Set").Build());
  writer.SetChunk(1, VolumeSetIndex());
  writer.SetChunk(2, "ignored");
  // An all-ones pair cannot be a range inside this small file, yet the file has to open with it.
  writer.AddEntry(3, 0xFFFFFFFF, 0xFFFFFFFF);
  CVolumeSetFile set = OpenSet(writer.Build());
  EXPECT_EQ(set.GetTitleInfo().GetDisplayTitle(), u"Set");
  EXPECT_EQ(set.GetVolumeCount(), 3u);
  EXPECT_EQ(set.GetTitleSetCount(), 4u);
  uint32_t volume = 9;
  uint32_t document = 9;
  // Volume 0 takes 10 numbers, which leaves 12 - 10 = 2 in volume 1; 34 - 10 - 5 = 19 is the last
  // document of volume 2.
  EXPECT_TRUE(set.LocateDocument(12, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(1u, 2u));
  EXPECT_TRUE(set.LocateDocument(34, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(2u, 19u));
  // 35 is the total, one past the last document. A miss sets both outputs to 0, which is also
  // where document 0 lies, so a caller must test the result.
  EXPECT_FALSE(set.LocateDocument(35, volume, document));
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(0u, 0u));
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  EXPECT_EQ(set.GetEntryLocations(0, pairs), 2u);
  EXPECT_THAT(pairs, ElementsAre(Pair(1, 4), Pair(2, 0)));
}

TEST(VolumeSetFile, WithoutATitlesIndexOnlyTheRecordAnswers) {
  // A file without chunks still opens; the queries that depend on the index throw when they are
  // called.
  CVolumeSetFile set = OpenSet(CVolumeSetWriter().Build());
  uint16_t language = 0;
  EXPECT_FALSE(set.GetTitleInfo().GetLanguage(language));
  const auto missing = ThrowsMessage<CVolumeSetFileFormatException>(
      HasSubstr("The file did not contain title info data."));
  uint32_t volume = 0;
  uint32_t document = 0;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  EXPECT_THAT([&] { set.GetTitlesIndex(); }, missing);
  EXPECT_THAT([&] { set.GetVolumeCount(); }, missing);
  EXPECT_THAT([&] { set.GetTitleSetCount(); }, missing);
  EXPECT_THAT([&] { set.LocateDocument(0, volume, document); }, missing);
  EXPECT_THAT([&] { set.GetEntryLocations(0, pairs); }, missing);
}

TEST(VolumeSetFile, RefusesForeignOrDamagedFiles) {
  CVolumeSetWriter writer;
  writer.SetChunk(1, VolumeSetIndex());
  const std::string good = writer.Build();
  struct SCase {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string publication = good;
  publication[4] = 4;
  std::string version = good;
  version[6] = 3;
  std::string outside = good;
  // The directory starts at byte 17, after the count. Lengths are little-endian, so 0x7F in the
  // top byte states more than 2 billion bytes.
  outside[17 + 4] = '\x7F';  // the high byte of the index's length
  const SCase cases[] = {
      {"another type", publication, "The file was not a Volume set file."},
      {"another version", version, "Invalid Volume set file version."},
      {"no count", good.substr(0, 16), "Invalid header for a Volume Set file."},
      {"a cut directory", good.substr(0, 20), "directory is cut short"},
      {"an index outside the file", outside, "does not lie inside the file"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { OpenSet(c.bytes); },
                ThrowsMessage<CVolumeSetFileFormatException>(HasSubstr(c.message)));
  }
  // Ten bytes do not hold a whole file header, so this fails with the header's own exception type,
  // before any volume set check.
  EXPECT_THROW(OpenSet(good.substr(0, 10)), CUREInvalidHeaderFormatException);
  EXPECT_THROW(OpenSet(good.substr(0, good.size() - 1)), CVolumeSetFileFormatException);
}

}  // namespace
}  // namespace ure::tests
