/*
 * Checks a read-only stream that joins ranges of other streams, and the directory that maps its
 * positions to parts. AddPart names a source, the offset where the range starts and its length;
 * reads and seeks then use positions in the joined whole. The directory test exercises that
 * mapping alone, without streams.
 */
#include "sgutil/streams/combinedstream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamexceptions.h"
#include "testenvironment/throwsat.h"

namespace sgutil {
namespace {

using testenvironment::ThrowsAt;

// Writing leaves the new stream positioned at its end, so the combined stream has to seek in a
// part before it reads.
TMngPointer<TIStream<char>> StreamOf(const std::string& bytes) {
  auto* stream = new TMemStream<char>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return TMngPointer<TIStream<char>>(stream);
}

// Makes a single Read call and cuts the result to the bytes delivered, so a short read shows as a
// shorter string.
std::string ReadAll(CCombinedStream& stream, uint32_t count) {
  std::string bytes(count, '\0');
  bytes.resize(stream.Read(bytes.data(), count));
  return bytes;
}

TEST(CombinedStream, ReadsTheRangesOfItsPartsAsOneStream) {
  CCombinedStream stream;
  stream.AddPart(StreamOf("xxABCyy"), 2, 3);
  stream.AddPart(StreamOf("empty"), 1, 0);  // skipped
  TMemStream<char> kept;
  kept.Write("-DEFG", 5);
  stream.AddPart(&kept, 1, 4);
  EXPECT_EQ(stream.GetLength(), 7u);
  // Position 2 is the C of the first part; the five bytes from there cross into the third part.
  EXPECT_EQ(stream.Seek(2, kSeekFromBegin), 2u);
  EXPECT_EQ(ReadAll(stream, 5), "CDEFG");
  EXPECT_EQ(stream.GetPosition(), 7u);
  EXPECT_EQ(ReadAll(stream, 5), "");

  stream.Seek(-7, kSeekFromEnd);
  EXPECT_EQ(ReadAll(stream, 100), "ABCDEFG");
  stream.Seek(-3, kSeekFromCurrent);
  EXPECT_EQ(ReadAll(stream, 2), "EF");

  // Adding a part starts over from the beginning.
  stream.AddPart(StreamOf("H"), 0, 1);
  EXPECT_EQ(stream.GetPosition(), 0u);
  EXPECT_EQ(ReadAll(stream, 100), "ABCDEFGH");
}

TEST(CombinedStream, APartThatDeliversLessIsFollowedDirectlyByTheNext) {
  CCombinedStream stream;
  stream.AddPart(StreamOf("ab"), 0, 4);  // claims more than it holds
  stream.AddPart(StreamOf("cd"), 0, 2);
  EXPECT_EQ(ReadAll(stream, 6), "abcd");
  // The position advances by the 4 bytes delivered, not by the 6 that the parts claim.
  EXPECT_EQ(stream.GetPosition(), 4u);
}

TEST(CombinedStream, SeeksOutsideItAndWritesAreRefused) {
  CCombinedStream stream;
  stream.AddPart(StreamOf("abcdefg"), 0, 7);
  stream.Seek(3, kSeekFromBegin);
  EXPECT_THAT([&] { stream.Seek(8, kSeekFromBegin); },
              ThrowsAt<CStreamSeekOutOfBoundsException>(u"combinedstream", 380));
  // The targets are 3 + 5 = 8 here and 7 - 8 = -1 below, both outside 0 to 7. A refused seek
  // leaves the position at 3.
  EXPECT_THAT([&] { stream.Seek(5, kSeekFromCurrent); },
              ThrowsAt<CStreamSeekOutOfBoundsException>(u"combinedstream", 391));
  EXPECT_THAT([&] { stream.Seek(-8, kSeekFromEnd); },
              ThrowsAt<CStreamSeekOutOfBoundsException>(u"combinedstream", 401));
  EXPECT_EQ(stream.GetPosition(), 3u);

  EXPECT_THAT(
      [&] { stream.Write("x", 1); },
      testing::Throws<CNotSupportedException>(testing::Property(
          &CException::what, testing::StartsWith("A Not-supported exception occurred for "
                                                 "Write is not supported in CCombinedStream "))));
  EXPECT_THROW(stream.Insert("x", 1), CNotSupportedException);
  EXPECT_THROW(stream.Copy(stream, 0, 1), CNotSupportedException);
  EXPECT_THROW(stream.Delete(1), CNotSupportedException);
  EXPECT_THROW(stream.SetLength(1), CNotSupportedException);
  // Flush is accepted although the calls that modify the stream are refused.
  EXPECT_NO_THROW(stream.Flush());
}

TEST(CombinedStreamDirectory, LocatesPositionsAmongItsParts) {
  CCombinedStreamDirectory directory;
  directory.AddPart(10, 3);
  directory.AddPart(0, 0);
  directory.AddPart(5, 4);
  struct Row {
    uint32_t position;
    uint32_t part;
    uint32_t offset;
  };
  // Lengths 3, 0 and 4 give part 0 the positions 0 to 2 and part 2 the positions 3 to 6; the empty
  // part 1 is never the answer. From 7 on, the part is the number of parts and the offset keeps
  // the 99 it had before the call.
  const Row rows[] = {{0, 0, 0}, {2, 0, 2}, {3, 2, 0}, {6, 2, 3}, {7, 3, 99}, {100, 3, 99}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    uint32_t part = 0;
    uint32_t offset = 99;
    directory.Locate(row.position, part, offset);
    EXPECT_EQ(part, row.part);
    EXPECT_EQ(offset, row.offset);
    EXPECT_EQ(directory.GetPartIndex(row.position), row.part);
  }
  // This is the start of the range within its source, as given to AddPart, not its position in the
  // joined stream.
  EXPECT_EQ(directory.GetPartOffset(2), 5u);
  EXPECT_EQ(directory.GetPartLength(2), 4u);
  EXPECT_THROW(directory.GetPartLength(3), std::out_of_range);
  EXPECT_THROW(directory.GetPartOffset(3), std::out_of_range);
}

}  // namespace
}  // namespace sgutil
