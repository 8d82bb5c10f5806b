/*
 * Runs the shared buffer contract on the string buffer and on a read-only wrapper around it, then
 * tests what the contract leaves out: exception texts, strings changed behind the buffer, 32-bit
 * limits, the stream's operators and its iterators. The stream tests put a TStream over a buffer,
 * act through the stream and check the string or the buffer beneath. The read position belongs to
 * the buffer, so streams and iterators on one buffer all move the same position. CHugeBuffer
 * computes its bytes instead of storing them, which brings positions near 2^32 within reach.
 */
#include "sgutil/streams/stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/tests/streambuffercontract.h"

namespace sgutil::tests {

// Owns the strings behind the string buffers it makes.
struct CStringBufferMaker : StreamBufferTraits {
  struct CEntry {
    // The buffer is built on the member text, not on content, because it works on the string it is
    // given. Members initialise in declaration order, so text must stay declared before buffer.
    explicit CEntry(std::string_view content) : text(content), buffer(text) {}
    std::string text;
    TBasicStringStreamBuffer<char> buffer;
  };

  IStreamBuffer& Make(std::string_view content) {
    return m_entries.emplace_back(std::make_unique<CEntry>(content))->buffer;
  }

  // Entries are held by pointer so that they keep their addresses when the vector grows. Held by
  // value, they would move and leave earlier buffers and references to them dangling.
  std::vector<std::unique_ptr<CEntry>> m_entries;
};

INSTANTIATE_TYPED_TEST_SUITE_P(StringBuffer, StreamBufferContract, CStringBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(StringBuffer, WritableStreamBufferContract, CStringBufferMaker);

// A read-only view of a string buffer, so that the contract's read-only
// path runs here too before the read-only buffers use it.
class CReadOnlyView : public IStreamBuffer {
 public:
  // Keeps only a reference, so the source must outlive the view. The position lives in the source
  // too, and seeking one moves the other.
  explicit CReadOnlyView(IStreamBuffer& source) : m_source(source) {}
  uint32_t Seek(int32_t offset, int32_t origin) override { return m_source.Seek(offset, origin); }
  uint32_t GetLength() const override { return m_source.GetLength(); }
  uint32_t GetPosition() const override { return m_source.GetPosition(); }
  uint32_t ReadBytes(void* destination, uint32_t count) override {
    return m_source.ReadBytes(destination, count);
  }
  void WriteBytes(const void*, uint32_t) override { SG_THROW(CNotSupportedException, u"Write"); }
  void InsertBytes(const void*, uint32_t) override { SG_THROW(CNotSupportedException, u"Insert"); }
  uint32_t CopyBytes(IRStreamBuffer&, uint32_t, uint32_t) override {
    SG_THROW(CNotSupportedException, u"Copy");
  }
  void DeleteBytes(uint32_t) override { SG_THROW(CNotSupportedException, u"Delete"); }
  // Flushing changes no data, so it does nothing here instead of throwing like the writing
  // operations.
  void Flush() override {}
  void SetByteLength(uint32_t) override { SG_THROW(CNotSupportedException, u"SetLength"); }

 private:
  IStreamBuffer& m_source;
};

struct CReadOnlyViewMaker : StreamBufferTraits {
  // Hides the constant inherited from the traits. The contract's random test reads it and then
  // draws only operations that do not write.
  static constexpr bool kWritable = false;

  IStreamBuffer& Make(std::string_view content) {
    IStreamBuffer& source = m_strings.Make(content);
    return *m_views.emplace_back(std::make_unique<CReadOnlyView>(source));
  }

  // Declared before the views so that it is destroyed after them: every view refers to a buffer
  // owned here.
  CStringBufferMaker m_strings;
  std::vector<std::unique_ptr<CReadOnlyView>> m_views;
};

INSTANTIATE_TYPED_TEST_SUITE_P(ReadOnlyView, StreamBufferContract, CReadOnlyViewMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(ReadOnlyView, ReadOnlyStreamBufferContract, CReadOnlyViewMaker);

}  // namespace sgutil::tests

namespace sgutil {
namespace stream_test {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// A buffer of any length up to 2^32 - 1 that stores nothing: the byte at a
// position is the position's low byte. It reaches the positions above
// 2^31 - 1 that no test can afford to fill.
class CHugeBuffer : public IStreamBuffer {
 public:
  explicit CHugeBuffer(uint32_t length) : m_length(length) {}

  uint32_t Seek(int32_t offset, int32_t origin) override {
    // Throws before anything is assigned, so a refused seek leaves the position and the
    // conversions below get values in range. An origin that is none of the three falls through and
    // returns the position unchanged.
    ValidateSeek(offset, origin);
    if (origin == kSeekFromBegin) m_position = static_cast<uint32_t>(offset);
    // The sum is formed in 64 bits because a length above 2^31 - 1 and a negative offset have no
    // common 32-bit type. Length 0xFFFFFFFF with offset -2^31 gives 0x7FFFFFFF.
    if (origin == kSeekFromEnd) m_position = static_cast<uint32_t>(int64_t{m_length} + offset);
    if (origin == kSeekFromCurrent) {
      m_position = static_cast<uint32_t>(int64_t{m_position} + offset);
    }
    return m_position;
  }
  uint32_t GetLength() const override { return m_length; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t ReadBytes(void* destination, uint32_t count) override {
    // The subtraction cannot wrap: seeks are checked against the length and a write raises the
    // length along with the position, so the position never passes it.
    const uint32_t n = std::min(count, m_length - m_position);
    auto* bytes = static_cast<unsigned char*>(destination);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(m_position + i);
    m_position += n;
    return n;
  }
  void WriteBytes(const void*, uint32_t count) override {
    // CheckedEnd throws when the end would pass 2^32 - 1, and it does so before the assignment, so
    // a failed write changes neither position nor length. The bytes themselves are dropped.
    m_position = CheckedEnd(m_position, count);
    m_length = std::max(m_length, m_position);
  }
  void InsertBytes(const void*, uint32_t) override {}
  // Copies nothing and reports 0. A stream copy into this buffer that reports more must therefore
  // have gone through WriteBytes.
  uint32_t CopyBytes(IRStreamBuffer&, uint32_t, uint32_t) override { return 0; }
  void DeleteBytes(uint32_t) override {}
  void Flush() override {}
  void SetByteLength(uint32_t) override {}

 private:
  uint32_t m_length;
  uint32_t m_position = 0;
};

// ---------------------------------------------------------------------------
// Exception texts.

TEST(StreamExceptionTest, TextsNameTheSharedCheckAndTheStringBuffer) {
  // The three origins share this text and differ only in the number after it, so each expectation
  // also shows which origin's check threw.
  const std::string seekText =
      "A logic exception occurred.\r\n"
      "An attempt to seek beyond the available stream boundaries has occurred.\r\n";
  std::string text = "0123";
  TBasicStringStreamBuffer<char> buffer(text);
  EXPECT_THAT([&] { buffer.Seek(5, kSeekFromBegin); },
              ThrowsMessage<CStreamSeekOutOfBoundsException>(StrEq(seekText + "istream: 283\r\n")));
  // The refused seek above left the position at 0, so one step back is out of bounds.
  EXPECT_THAT([&] { buffer.Seek(-1, kSeekFromCurrent); },
              ThrowsMessage<CStreamSeekOutOfBoundsException>(StrEq(seekText + "istream: 294\r\n")));
  EXPECT_THAT([&] { buffer.Seek(1, kSeekFromEnd); },
              ThrowsMessage<CStreamSeekOutOfBoundsException>(StrEq(seekText + "istream: 303\r\n")));
  buffer.Seek(2, kSeekFromBegin);
  // From position 2 of 4 only two bytes remain, so deleting three passes the end by one.
  EXPECT_THAT([&] { buffer.DeleteBytes(3); },
              ThrowsMessage<CStreamDeleteOutOfBoundsException>(StrEq(
                  "A logic exception occurred.\r\n"
                  "An attempt to delete beyond the available stream boundary has occurred.\r\n"
                  "basicstringstreambuffer: 355\r\n")));
}

TEST(StreamExceptionTest, StreamExceptionsAreLogicExceptions) {
  std::string text;
  TBasicStringStreamBuffer<char> buffer(text);
  EXPECT_THROW(buffer.Seek(1, kSeekFromBegin), CLogicException);
  EXPECT_THROW(buffer.DeleteBytes(1), CLogicException);
}

// ---------------------------------------------------------------------------
// The string buffer.

TEST(BasicStringStreamBufferTest, WorksOnTheCallersStringInPlace) {
  std::string text = "abc";
  TBasicStringStreamBuffer<char> buffer(text);
  buffer.Seek(0, kSeekFromEnd);
  buffer.WriteBytes("de", 2);
  EXPECT_EQ(text, "abcde");
  text += "fg";
  // The buffer holds no length of its own: the caller's two appended characters count at once and
  // can be read from position 5, where the write stopped.
  EXPECT_EQ(buffer.GetLength(), 7u);
  char bytes[2];
  EXPECT_EQ(buffer.ReadBytes(bytes, 2), 2u);
  EXPECT_EQ(std::string_view(bytes, 2), "fg");
}

TEST(BasicStringStreamBufferTest, StringShrunkBehindItsBackPutsThePositionAtTheEnd) {
  std::string text = "abcdef";
  TBasicStringStreamBuffer<char> buffer(text);
  buffer.Seek(5, kSeekFromBegin);
  text.resize(2);
  // The position was 5 and the string now has 2 characters, so the buffer must report 2. The calls
  // below all have to start from that corrected position; the write, for one, appends at 2 instead
  // of leaving a gap.
  EXPECT_EQ(buffer.GetPosition(), 2u);
  // Origin 3 is none of the known ones, so the seek ignores the offset and just returns the
  // position.
  EXPECT_EQ(buffer.Seek(7, 3), 2u);
  char byte = 'x';
  EXPECT_EQ(buffer.ReadBytes(&byte, 1), 0u);
  EXPECT_THROW(buffer.DeleteBytes(1), CStreamDeleteOutOfBoundsException);
  buffer.WriteBytes("X", 1);
  EXPECT_EQ(text, "abX");
  EXPECT_EQ(buffer.GetPosition(), 3u);
}

TEST(BasicStringStreamBufferTest, WriteFromTheStringItselfIsSafe) {
  std::string text = "abcdef";
  TBasicStringStreamBuffer<char> buffer(text);
  buffer.Seek(2, kSeekFromBegin);
  // The source lies in the string being changed, which may move or shift during the insert. The
  // result must use the bytes as they were before: "ab", then "abcd", then the old tail "cdef".
  buffer.InsertBytes(text.data(), 4);
  EXPECT_EQ(text, "ababcdcdef");
  buffer.Seek(4, kSeekFromBegin);
  // Source and target overlap: the six bytes "abcdcd" from offset 2 land at offset 4. Copied one
  // by one from the front, they would read bytes already overwritten.
  buffer.WriteBytes(text.data() + 2, 6);
  EXPECT_EQ(text, "abababcdcd");
}

TEST(StreamPositionTest, LengthsThatWouldPass32BitsThrowInsteadOfWrapping) {
  EXPECT_EQ(CheckedEnd(0xFFFFFFF0u, 0x0F), 0xFFFFFFFFu);
  EXPECT_EQ(CheckedEnd(0, 0xFFFFFFFFu), 0xFFFFFFFFu);
  // 0xFFFFFFF0 + 0x10 is exactly 2^32, which in 32 bits would wrap to 0. One less, as above, is
  // still a valid end.
  EXPECT_THROW(CheckedEnd(0xFFFFFFF0u, 0x10), CMemException);
  EXPECT_THROW(CheckedEnd(1, 0xFFFFFFFFu), CMemException);
}

// ---------------------------------------------------------------------------
// TStream and the positioning operations of the stream base.

class StreamTest : public ::testing::Test {
 protected:
  // Each member is built on the one before, so this order of declaration must stay.
  std::string m_text = "0123456789";
  TBasicStringStreamBuffer<char> m_buffer{m_text};
  TStream<char> m_stream{&m_buffer};
};

TEST_F(StreamTest, ForwardsToTheBufferItIsGivenAndOwnsNone) {
  std::string otherText = "xyz";
  TBasicStringStreamBuffer<char> other(otherText);
  {
    TStream<char> stream;
    stream.SetBuffer(&m_buffer);
    stream.Seek(4, kSeekFromBegin);
    EXPECT_EQ(m_buffer.GetPosition(), 4u);
    stream.SetBuffer(&other);
    EXPECT_EQ(stream.GetLength(), 3u);
    stream.Write("XY", 2);
  }
  EXPECT_EQ(otherText, "XYz");
  EXPECT_EQ(m_buffer.GetPosition(), 4u);
  // This stream was never moved. It reports 4 because the other stream moved the buffer they
  // share.
  EXPECT_EQ(m_stream.GetPosition(), 4u);
}

TEST_F(StreamTest, RelativeMovesAndEnd) {
  EXPECT_FALSE(m_stream.IsEnd());
  EXPECT_EQ(m_stream.SeekToEnd(), 10u);
  EXPECT_TRUE(m_stream.IsEnd());
  EXPECT_THROW(++m_stream, CStreamSeekOutOfBoundsException);
  EXPECT_EQ((--m_stream).GetPosition(), 9u);
  EXPECT_EQ((m_stream -= 4).GetPosition(), 5u);
  EXPECT_EQ((m_stream += 5).GetPosition(), 10u);
  EXPECT_THROW(m_stream += 1, CStreamSeekOutOfBoundsException);
  EXPECT_THROW(m_stream -= 11, CStreamSeekOutOfBoundsException);
  // Subtracting -2^31 means moving forward by 2^31, which a signed 32-bit value cannot hold. The
  // move must still be seen as out of bounds and leave the position at 10.
  EXPECT_THROW(m_stream -= kInt32Min, CStreamSeekOutOfBoundsException);
  EXPECT_EQ(m_stream.GetPosition(), 10u);
  EXPECT_EQ(m_stream.SeekToBegin(), 0u);
  EXPECT_THROW(--m_stream, CStreamSeekOutOfBoundsException);
  EXPECT_EQ((++m_stream).GetPosition(), 1u);
}

TEST_F(StreamTest, CopyWithinTheStreamCopiesTheBytesAsTheyWere) {
  m_stream.Seek(3, kSeekFromBegin);
  // "12345" is copied from 1 to 3, so the ranges overlap. A plain forward loop would read its own
  // output and write "12121".
  EXPECT_EQ(m_stream.Copy(m_stream, 1, 5), 5u);
  EXPECT_EQ(m_text, "0121234589");
  EXPECT_EQ(m_stream.GetPosition(), 8u);
  m_stream.Seek(0, kSeekFromBegin);
  // Only four bytes follow position 6, so the count of 100 is cut to 4.
  EXPECT_EQ(m_stream.Copy(m_stream, 6, 100), 4u);
  EXPECT_EQ(m_text, "4589234589");
}

TEST_F(StreamTest, CopyFromAnotherStreamMovesBothPositions) {
  std::string sourceText = "abcdef";
  TBasicStringStreamBuffer<char> sourceBuffer(sourceText);
  TStream<char> source(&sourceBuffer);
  m_stream.Seek(8, kSeekFromBegin);
  EXPECT_EQ(m_stream.Copy(source, 2, 3), 3u);
  EXPECT_EQ(m_text, "01234567cde");
  EXPECT_EQ(m_stream.GetPosition(), 11u);
  EXPECT_EQ(source.GetPosition(), 5u);
  // The source has 6 bytes and position 7 lies beyond its end, so the copy throws before it
  // touches the target.
  EXPECT_THROW(m_stream.Copy(source, 7, 1), CStreamSeekOutOfBoundsException);
  EXPECT_EQ(m_text, "01234567cde");
  EXPECT_EQ(m_stream.GetPosition(), 11u);
}

TEST_F(StreamTest, StoredIntegersAreLittleEndian) {
  // Assigns to the string the buffer already works on, so the stream sees the new bytes. Those
  // from 0xF7 up have the top bit set and would expose sign extension when bytes are combined.
  m_text = std::string("\x01\x02\x03\x04\x05\x06\xF7\xF8\xF9\xFA", 10);
  uint8_t byte = 0;
  uint16_t word = 0;
  uint32_t dword = 0;
  m_stream >> byte >> word >> dword;
  EXPECT_EQ(byte, 0x01);
  EXPECT_EQ(word, 0x0302);
  EXPECT_EQ(dword, 0xF7060504u);
  EXPECT_EQ(m_stream.GetPosition(), 7u);
  // Three bytes left: a 32-bit value keeps what it held, the bytes are read.
  dword = 0x12345678;
  m_stream >> dword;
  EXPECT_EQ(dword, 0x12345678u);
  EXPECT_TRUE(m_stream.IsEnd());
  m_stream >> byte;
  EXPECT_EQ(byte, 0x01);
}

// Positions above 2^31 - 1 do not fit a signed 32-bit offset; they must be
// reached, compared and subtracted without wrapping.
TEST(StreamLargePositionTest, SeeksNearTheTopOfThe32BitRange) {
  CHugeBuffer full(0xFFFFFFFFu);
  EXPECT_EQ(full.Seek(kInt32Min, kSeekFromEnd), 0x7FFFFFFFu);
  EXPECT_EQ(full.Seek(kInt32Max, kSeekFromCurrent), 0xFFFFFFFEu);
  full.Seek(kInt32Min, kSeekFromEnd);
  full.Seek(2, kSeekFromCurrent);
  // 0x80000001 + 0x7FFFFFFF is 2^32: out of bounds, not position 0.
  EXPECT_THROW(full.Seek(kInt32Max, kSeekFromCurrent), CStreamSeekOutOfBoundsException);
  EXPECT_EQ(full.GetPosition(), 0x80000001u);

  TStream<char> stream(&full);
  stream.Seek(0x10, kSeekFromBegin);
  // Subtracting -2^31 moves forward by 2^31, so 0x10 becomes 0x80000010. The buffer below is 2^31
  // long, and the same step from 1 ends one past it.
  EXPECT_EQ((stream -= kInt32Min).GetPosition(), 0x80000010u);
  CHugeBuffer shorter(0x80000000u);
  TStream<char> shortStream(&shorter);
  shortStream.Seek(1, kSeekFromBegin);
  EXPECT_THROW(shortStream -= kInt32Min, CStreamSeekOutOfBoundsException);
  EXPECT_EQ(shortStream.GetPosition(), 1u);
}

TEST(StreamLargePositionTest, IteratorsAndCopiesReachHighPositions) {
  CHugeBuffer huge(0xF0000010u);
  TStream<char> stream(&huge);
  auto high = stream.Begin() + 0xF0000000;
  // Moving an iterator also seeks the stream it belongs to.
  EXPECT_EQ(stream.GetPosition(), 0xF0000000u);
  EXPECT_EQ(high - stream.Begin(), int64_t{0xF0000000});
  EXPECT_EQ(stream.Begin() - high, -0xF0000000LL);
  EXPECT_LT(stream.Begin(), high);
  EXPECT_LT(high, stream.End());
  EXPECT_EQ(*(high + 5), '\x05');
  EXPECT_EQ(stream.End() - high, 0x10);
  // The iterator is 0x10 bytes before the end, so 0x11 is the smallest step that must be refused.
  EXPECT_THROW(high += 0x11, CStreamSeekOutOfBoundsException);

  std::string text;
  TBasicStringStreamBuffer<char> target(text);
  TStream<char> targetStream(&target);
  // Two bytes lie between 0xF000000E and the end. The count must be cut to them without adding it
  // to the start, since that sum passes 2^32.
  EXPECT_EQ(targetStream.Copy(stream, 0xF000000Eu, 0xFFFFFFFFu), 2u);
  EXPECT_EQ(text, "\x0E\x0F");

  stream.Seek(-1, kSeekFromEnd);
  EXPECT_EQ(stream.Copy(targetStream, 1, 1), 1u);
  EXPECT_EQ(stream.GetPosition(), 0xF0000010u);
}

// ---------------------------------------------------------------------------
// Iterators.

TEST_F(StreamTest, IteratorsWalkTheBytes) {
  EXPECT_EQ(std::string(m_stream.Begin(), m_stream.End()), m_text);
  auto it = m_stream.Begin();
  EXPECT_EQ(*it, '0');
  it += 4;
  EXPECT_EQ(m_stream.GetPosition(), 4u);
  EXPECT_EQ(*it, '4');
  // Dereferencing reads through the stream and moves its position on, while the iterator keeps its
  // own place: it still counts from 4 in the next line.
  EXPECT_EQ(m_stream.GetPosition(), 5u);
  EXPECT_EQ(*(it - 2), '2');
  EXPECT_EQ(*it++, '4');
  EXPECT_EQ(*it, '5');
  EXPECT_EQ(*--it, '4');
  EXPECT_EQ(m_stream.End() - it, 6);
  EXPECT_EQ(it - m_stream.End(), -6);
  EXPECT_EQ(m_stream.Begin() + 10, m_stream.End());
}

TEST_F(StreamTest, IteratorMovesOutsideTheDataThrowAndLeaveTheIterator) {
  auto it = m_stream.Begin() + 3;
  EXPECT_THROW(it += 8, CStreamSeekOutOfBoundsException);
  EXPECT_THROW(it -= 4, CStreamSeekOutOfBoundsException);
  EXPECT_THROW(it += std::numeric_limits<int64_t>::max(), CStreamSeekOutOfBoundsException);
  // The smallest 64-bit value has no positive counterpart, so this step cannot be turned into an
  // addition by negating it.
  EXPECT_THROW(it -= std::numeric_limits<int64_t>::min(), CStreamSeekOutOfBoundsException);
  EXPECT_EQ(it - m_stream.Begin(), 3);
  EXPECT_THROW(*m_stream.End(), CIteratorDereferenceException);
}

TEST_F(StreamTest, IteratorDecrementedFromTheFirstByteOrdersBeforeBegin) {
  auto before = m_stream.Begin();
  --before;
  EXPECT_NE(before, m_stream.Begin());
  EXPECT_LT(before, m_stream.Begin());
  EXPECT_GT(m_stream.Begin(), before);
  EXPECT_EQ(before - m_stream.Begin(), -1);
  EXPECT_THROW(*before, CIteratorDereferenceException);
  // A second decrement has no effect: one place before the beginning is the lowest an iterator
  // goes, and one increment brings it back to the first byte. This differs from -=, which throws
  // for such a move.
  --before;
  EXPECT_EQ(before - m_stream.Begin(), -1);
  ++before;
  EXPECT_EQ(before, m_stream.Begin());
  EXPECT_EQ(*before, '0');
}

TEST_F(StreamTest, IteratorsOfDifferentStreamsOrderByStream) {
  std::string otherText = "ab";
  TBasicStringStreamBuffer<char> otherBuffer(otherText);
  TStream<char> other(&otherBuffer);
  // The expected order is that of the stream addresses, taken with std::less because the built-in
  // < on unrelated pointers has no specified result. The stream decides before the position does:
  // an end at 10 can sort before another stream's begin at 0.
  const bool thisFirst = std::less<const TIStream<char>*>()(&m_stream, &other);
  EXPECT_NE(m_stream.Begin(), other.Begin());
  EXPECT_EQ(m_stream.End() < other.Begin(), thisFirst);
  EXPECT_EQ(other.End() < m_stream.Begin(), !thisFirst);
  EXPECT_LE(m_stream.Begin(), m_stream.Begin());
  EXPECT_GE(m_stream.End(), m_stream.Begin());
}

}  // namespace stream_test
}  // namespace sgutil
