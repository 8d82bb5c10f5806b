/*
 * Checks how the URE file header and the library index file are read, refused and looked up. The
 * tests build the bytes of a file in a string, mostly with CLibraryIndexWriter, and pass them
 * through ReadHeader or Open, so a malformed file shows as an exception from a constructor. Opened
 * indexes are asked through FindSection, and SectionBytes turns its answer back into the bytes it
 * names. One test spells a file out by hand and compares the writer with it, which ties the
 * writer-based tests to a fixed layout.
 */
#include "ureformats/libraryindex/libraryindexfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/streams.h"
#include "sgutil/streams/stream.h"
#include "sgutil/tests/shortreadbuffer.h"
#include "ureformats/publication/urefileheader.h"

namespace ure::tests {
namespace {

using librarywriter::CLibraryIndexWriter;
using librarywriter::UreHeader;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The prefix test below expects CFormatException, which covers a cut header as well as a cut
// directory because both exceptions derive from it.
static_assert(std::is_base_of_v<sgutil::CFormatException, CUREInvalidHeaderFormatException>);
static_assert(std::is_base_of_v<sgutil::CFormatException, CInvalidLibraryIndexFileFormatException>);

constexpr const char* kNoHeader = "The stream does not contain a valid URE file header.";
constexpr const char* kNoSignature = "The stream does not contain a valid URE file signature.";
constexpr const char* kNotIndex = "The file was not a library index file.";
constexpr const char* kBadVersion = "Invalid library index file version.";

CUREFileHeader ReadHeader(const std::string& bytes, uint32_t start) {
  auto stream = librarywriter::StreamOver(bytes);
  return CUREFileHeader(*stream, start);
}

// The local buffer handle is gone once the index is returned, so the callers' look-ups rely on an
// index that works without it.
CLibraryIndexFile Open(const std::string& bytes) {
  auto buffer = librarywriter::BufferOver(bytes);
  return CLibraryIndexFile(*buffer);
}

// The bytes of the section that the directory of the file places, or a
// failure when it holds none.
std::string SectionBytes(const CLibraryIndexFile& index, const std::string& file, uint32_t id) {
  uint32_t offset = 0;
  uint32_t length = 0;
  if (!index.FindSection(id, offset, length)) {
    ADD_FAILURE() << "no section " << id;
    return {};
  }
  // Offsets count from the end of the 16-byte file header: offset 27 is byte 43 of the file.
  return file.substr(16 + offset, length);
}

TEST(UREFileHeader, ReadsTypeAndVersionAtTheStart) {
  // Any reserved bytes, and a header that starts later in the stream.
  const CUREFileHeader header = ReadHeader("junk" + UreHeader(4, 3, 0xFEDCBA9876543210), 4);
  EXPECT_EQ(header.GetFileType(), 4u);
  EXPECT_EQ(header.GetVersion(), 3u);
  EXPECT_EQ(CUREFileHeader::GetHeaderSize(), 16u);
}

TEST(UREFileHeader, RefusesMissingOrForeignHeaders) {
  const std::string good = UreHeader(1, 3);
  std::string foreign = good;
  foreign[3] = 'X';
  struct SCase {
    const char* name;
    std::string bytes;
    uint32_t start;
    const char* message;
  };
  // From start 1 only 15 of the 16 bytes are left. The start 0xFFFFFFF8 plus 16 wraps to 8 in 32
  // bits, which would seem to fit the stream, so the check must not rely on a 32-bit sum.
  const SCase cases[] = {
      {"15 bytes", good.substr(0, 15), 0, kNoHeader},
      {"16 bytes from start 1", good, 1, kNoHeader},
      {"a start past 4 GiB arithmetic", good, 0xFFFFFFF8, kNoHeader},
      {"another magic", foreign, 0, kNoSignature},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { ReadHeader(c.bytes, c.start); },
                ThrowsMessage<CUREInvalidHeaderFormatException>(HasSubstr(c.message)));
  }
  // A stream that ends before the length it reports.
  librarywriter::COwningStream shrunk(
      sgutil::TMngPointer<sgutil::IStreamBuffer>(new sgutil::tests::CShortReadBuffer(good, 4, 12)));
  EXPECT_THAT([&] { CUREFileHeader(shrunk, 0); },
              ThrowsMessage<CUREInvalidHeaderFormatException>(HasSubstr(kNoHeader)));
}

TEST(LibraryIndexFile, ReadsTheHeaderValuesAndTheDirectory) {
  CLibraryIndexWriter writer;
  writer.SetHeaderValues(0x0102, 0xBEEF, 0x12345678);
  writer.SetReserved(0x1122334455667788);
  writer.AddSection(13, "first titles");
  writer.AddSection(2, "occurrences");
  // Id 13 comes twice, and the look-up below expects the later entry to win.
  writer.AddSection(13, "titles");
  // Entries 24 and 200 name ranges outside the file, yet Open must succeed: the range check is for
  // the ids the reader keeps.
  writer.AddEntry(24, 0xFFFFFFFF, 1);
  writer.AddEntry(200, 0, 0xFFFFFFFF);
  // Unread ids are kept out of the answers whatever they point at.
  writer.AddEntry(7, 0xFFFFFFFF, 0xFFFFFFFF);
  // Offset 0 is the byte right after the file header: the directory.
  writer.AddEntry(0, 0, 9);
  const std::string file = writer.Build();
  const CLibraryIndexFile index = Open(file);
  EXPECT_EQ(index.GetLanguage(), 0x0102);
  EXPECT_EQ(index.GetSecondHeaderValue(), 0xBEEF);
  EXPECT_EQ(index.GetThirdHeaderValue(), 0x12345678u);

  EXPECT_EQ(SectionBytes(index, file, 13), "titles");
  EXPECT_EQ(SectionBytes(index, file, 2), "occurrences");
  uint32_t offset = 0;
  uint32_t length = 0;
  // Offset 0 is a valid answer, so the return value, not the offset, tells whether a section
  // exists.
  ASSERT_TRUE(index.FindSection(0, offset, length));
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(file.substr(16, 3), file.substr(16 + offset, 3));

  for (const uint32_t id : {1u, 6u, 7u, 8u, 19u, 23u, 24u, 200u}) {
    SCOPED_TRACE(id);
    // A failed look-up must leave both outputs as they were, hence the two marker values.
    offset = 77;
    length = 88;
    EXPECT_FALSE(index.FindSection(id, offset, length));
    EXPECT_EQ(offset, 77u);
    EXPECT_EQ(length, 88u);
  }
}

// A file written out byte by byte, so that the writer and the reader cannot
// share a misreading of the layout.
TEST(LibraryIndexFile, ReadsAFileWrittenByHand) {
  // The explicit lengths keep the zero bytes, which would otherwise end the literals. The fixed
  // part and the two entries take 9 bytes each, so the first section starts at 27 and the second
  // at 27 + 3 = 30.
  const std::string file =
      std::string("URES\x01\x00\x03\x00", 8) + "reserved" +
      std::string("\x34\x12\x78\x56\xEF\xBE\xAD\xDE\x02", 9) +  // language, values, N
      std::string("\x0D\x1B\x00\x00\x00\x03\x00\x00\x00", 9) +  // id 13 at 27, 3 bytes
      std::string("\x14\x1E\x00\x00\x00\x02\x00\x00\x00", 9) +  // id 20 at 30, 2 bytes
      "abcde";
  const CLibraryIndexFile index = Open(file);
  EXPECT_EQ(index.GetLanguage(), 0x1234);
  EXPECT_EQ(index.GetSecondHeaderValue(), 0x5678);
  EXPECT_EQ(index.GetThirdHeaderValue(), 0xDEADBEEFu);
  EXPECT_EQ(SectionBytes(index, file, 13), "abc");
  EXPECT_EQ(SectionBytes(index, file, 20), "de");

  CLibraryIndexWriter writer;
  writer.SetHeaderValues(0x1234, 0x5678, 0xDEADBEEF);
  writer.SetReserved(0x6465767265736572);  // "reserved"
  writer.AddSection(13, "abc");
  writer.AddSection(20, "de");
  EXPECT_EQ(writer.Build(), file);
}

TEST(LibraryIndexFile, EmptyDirectoryHoldsNoSection) {
  const CLibraryIndexFile index = Open(CLibraryIndexWriter().Build());
  for (uint32_t id = 0; id <= 30; ++id) {
    uint32_t offset = 0;
    uint32_t length = 0;
    EXPECT_FALSE(index.FindSection(id, offset, length)) << id;
  }
}

TEST(LibraryIndexFile, RefusesOtherFilesAndVersions) {
  struct SCase {
    uint32_t type;
    uint32_t version;
    const char* message;
  };
  // Both neighbours of the accepted version 3 are tried. The type is judged before the version:
  // 6/1 differs in both and must be reported as another kind of file.
  const SCase cases[] = {
      {1, 2, kBadVersion}, {1, 4, kBadVersion}, {4, 3, kNotIndex}, {6, 1, kNotIndex}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << "/" << c.version);
    CLibraryIndexWriter writer;
    writer.SetFileType(c.type, c.version);
    EXPECT_THAT([&] { Open(writer.Build()); },
                ThrowsMessage<CInvalidLibraryIndexFileFormatException>(HasSubstr(c.message)));
  }
}

TEST(LibraryIndexFile, RefusesCutDirectoriesAndSectionsOutsideTheFile) {
  CLibraryIndexWriter writer;
  writer.AddSection(1, "words");
  writer.AddSection(23, "dates");
  const std::string file = writer.Build();
  // Every proper prefix: no header, a cut directory, or a section that no
  // longer fits.
  for (size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    // The whole file has 16 + 9 + 18 + 10 = 53 bytes: lengths below 16 lack the header, 16 to 42
    // cut the directory, and from 43 on section 23 does not fit.
    EXPECT_THROW(Open(file.substr(0, length)), sgutil::CFormatException);
  }
  EXPECT_THAT([&] { Open(file.substr(0, 20)); },
              ThrowsMessage<CInvalidLibraryIndexFileFormatException>(HasSubstr("cut short")));

  CLibraryIndexWriter outside;
  // In 32 bits the end 0xFFFFFFF0 + 0x20 wraps to 16, which lies within the 18 bytes after the
  // header, so a check on the wrapped sum would accept this entry.
  outside.AddEntry(5, 0xFFFFFFF0, 0x20);
  EXPECT_THAT([&] { Open(outside.Build()); },
              ThrowsMessage<CInvalidLibraryIndexFileFormatException>(
                  HasSubstr("section 5 (offset 4294967280, length 32) does not lie inside")));
}

}  // namespace
}  // namespace ure::tests
