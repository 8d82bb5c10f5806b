/*
 * Checks a buffer through IStreamBuffer alone, so the same tests fit any storage behind it. Each
 * test asks the fixture for buffers, the fixture asks its maker, and the maker's constants choose
 * the expected result where buffers may differ. Fixed cases cover the edges of each operation; the
 * random test then mixes operations to find faults that depend on what happened before.
 * Expectations read the whole content through ReadAll, which puts the position back, so checking
 * content does not disturb the position a later line checks.
 */
#pragma once
// The contract that every stream buffer keeps, as typed test suites: one for
// every buffer, one more for writable buffers and one for read-only buffers.
// A buffer's test file instantiates them with a maker:
//
//   namespace sgutil::tests {  // the instantiations must be in this namespace
//   struct CMyBufferMaker : StreamBufferTraits {
//     // Override the traits where the buffer differs (see below).
//     // A buffer holding content, position 0. The maker owns every buffer it
//     // made and what backs it; they stay alive until the maker goes. Make is
//     // called several times in one test.
//     sgutil::IStreamBuffer& Make(std::string_view content);
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyBuffer, StreamBufferContract, CMyBufferMaker);
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyBuffer, WritableStreamBufferContract, CMyBufferMaker);
//   // or, for a read-only buffer (kWritable = false):
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyBuffer, ReadOnlyStreamBufferContract, CMyBufferMaker);
//   }  // namespace sgutil::tests
//
// StreamBufferContract includes a model test: seeded random operations
// through a sgutil::TStream<char> and through the buffer's own interface
// (writing ones too when the buffer is writable), checked after every step
// against a std::string.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/streamexceptions.h"

namespace sgutil::tests {

// Where SetByteLength leaves the position.
enum class SetLengthPosition {
  kAtNewLength,  // at the new length (string, memory and file buffers)
  kKeptInside,   // kept while it lies inside the new length, else at the new end
};

// The common behaviour; a maker derives from this and overrides what its
// buffer does differently.
struct StreamBufferTraits {
  // False for read-only buffers: their writing operations throw a
  // sgutil::CException and change nothing.
  static constexpr bool kWritable = true;
  // Tests read these constants through the maker type. A maker changes one by declaring a constant
  // of the same name, which hides this one; nothing is virtual.
  static constexpr SetLengthPosition kSetLengthPosition = SetLengthPosition::kAtNewLength;
  // Whether bytes added by SetByteLength read as zero; otherwise they are
  // whatever the buffer holds there.
  static constexpr bool kSetLengthZeroFills = true;
  // Whether out-of-bounds seeks and deletes throw; otherwise they are clamped
  // to the data.
  static constexpr bool kBoundsThrow = true;
};

namespace internal {

// The whole content, read without moving the position.
inline std::string ReadAll(IStreamBuffer& buffer) {
  // The position is saved as unsigned but goes back through a signed 32-bit seek, so this works
  // only for positions up to 2^31 - 1. Contents in these tests are far shorter.
  const uint32_t position = buffer.GetPosition();
  std::string bytes(buffer.GetLength(), '\0');
  buffer.Seek(0, kSeekFromBegin);
  const uint32_t read = buffer.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Cuts the result to what was really read, so a buffer that delivers less than its length shows
  // up as a shorter string and not as trailing zeros.
  bytes.resize(read);
  buffer.Seek(static_cast<int32_t>(position), kSeekFromBegin);
  return bytes;
}

inline uint32_t Size(std::string_view text) { return static_cast<uint32_t>(text.size()); }

}  // namespace internal

// GoogleTest builds a new fixture for each test, so the maker and all buffers it made last for
// exactly one test. The base depends on a template parameter, which is why the tests must reach
// these helpers through this->.
template <class Maker>
class StreamBufferFixture : public ::testing::Test {
 protected:
  IStreamBuffer& Make(std::string_view content) { return m_maker.Make(content); }

  static std::string Content(IStreamBuffer& buffer) { return internal::ReadAll(buffer); }

  // Uses the buffer's own Seek, so the position is bound by the same checks and must fit a signed
  // 32-bit value.
  static void SetPosition(IStreamBuffer& buffer, uint32_t position) {
    buffer.Seek(static_cast<int32_t>(position), kSeekFromBegin);
  }

  Maker m_maker;
};

template <class Maker>
class StreamBufferContract : public StreamBufferFixture<Maker> {};
// Only declares the suite. Its tests compile for a maker once a test file instantiates the suite
// with one.
TYPED_TEST_SUITE_P(StreamBufferContract);

template <class Maker>
class WritableStreamBufferContract : public StreamBufferFixture<Maker> {};
TYPED_TEST_SUITE_P(WritableStreamBufferContract);

template <class Maker>
class ReadOnlyStreamBufferContract : public StreamBufferFixture<Maker> {};
TYPED_TEST_SUITE_P(ReadOnlyStreamBufferContract);

TYPED_TEST_P(StreamBufferContract, MadeBufferHoldsItsContentAtPositionZero) {
  IStreamBuffer& buffer = this->Make("abc");
  EXPECT_EQ(buffer.GetLength(), 3u);
  EXPECT_EQ(buffer.GetPosition(), 0u);
  EXPECT_EQ(this->Content(buffer), "abc");
}

TYPED_TEST_P(StreamBufferContract, SeeksFollowTheBoundsOfEveryOrigin) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Row {
    int32_t offset;
    int32_t origin;
    // Held in 64 bits because the extreme rows leave the 32-bit range: 10 + kMax is 2147483657.
    int64_t target;  // outside [0, 10] means out of bounds
  };
  // Content of length 10, position 4 before each seek.
  const Row rows[] = {
      {0, kSeekFromBegin, 0},
      {10, kSeekFromBegin, 10},
      {11, kSeekFromBegin, 11},
      {-1, kSeekFromBegin, -1},
      {kMax, kSeekFromBegin, kMax},
      {kMin, kSeekFromBegin, kMin},
      {0, kSeekFromEnd, 10},
      {-10, kSeekFromEnd, 0},
      {-11, kSeekFromEnd, -1},
      {1, kSeekFromEnd, 11},
      {kMin, kSeekFromEnd, 10 + int64_t{kMin}},
      {kMax, kSeekFromEnd, 10 + int64_t{kMax}},
      {0, kSeekFromCurrent, 4},
      {6, kSeekFromCurrent, 10},
      {7, kSeekFromCurrent, 11},
      {-4, kSeekFromCurrent, 0},
      {-5, kSeekFromCurrent, -1},
      {kMax, kSeekFromCurrent, 4 + int64_t{kMax}},
      {kMin, kSeekFromCurrent, 4 + int64_t{kMin}},
      // Any other origin checks nothing and leaves the position.
      {12345, 3, 4},
      {-1, -1, 4},
  };
  IStreamBuffer& buffer = this->Make("0123456789");
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "offset " << row.offset << ", origin " << row.origin);
    // Every row starts from 4 again, since a row that succeeds moves the position.
    this->SetPosition(buffer, 4);
    const bool inside = row.target >= 0 && row.target <= 10;
    // ValidateSeek is called only for buffers that throw. For clamping buffers nothing is expected
    // of it, just of the position Seek returns.
    if constexpr (TypeParam::kBoundsThrow) {
      if (inside) {
        EXPECT_NO_THROW(buffer.ValidateSeek(row.offset, row.origin));
        EXPECT_EQ(buffer.Seek(row.offset, row.origin), row.target);
      } else {
        EXPECT_THROW(buffer.ValidateSeek(row.offset, row.origin), CStreamSeekOutOfBoundsException);
        EXPECT_THROW(buffer.Seek(row.offset, row.origin), CStreamSeekOutOfBoundsException);
      }
    } else {
      EXPECT_EQ(buffer.Seek(row.offset, row.origin), std::clamp<int64_t>(row.target, 0, 10));
    }
    // Holds for all outcomes. Offset -11 from the end has target -1: a throwing buffer stays at 4,
    // a clamping one goes to 0. Offset -10 has target 0 and both go there.
    EXPECT_EQ(buffer.GetPosition(),
              inside || !TypeParam::kBoundsThrow ? std::clamp<int64_t>(row.target, 0, 10) : 4);
  }
}

TYPED_TEST_P(StreamBufferContract, EmptyBufferSeeksOnlyToZero) {
  IStreamBuffer& buffer = this->Make("");
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.Seek(0, kSeekFromEnd), 0u);
  EXPECT_EQ(buffer.Seek(0, kSeekFromBegin), 0u);
  if constexpr (TypeParam::kBoundsThrow) {
    EXPECT_THROW(buffer.Seek(1, kSeekFromEnd), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(buffer.Seek(-1, kSeekFromCurrent), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(buffer.Seek(1, kSeekFromBegin), CStreamSeekOutOfBoundsException);
  }
  char byte = 'x';
  EXPECT_EQ(buffer.ReadBytes(&byte, 1), 0u);
  // A read that delivers nothing must leave the destination alone.
  EXPECT_EQ(byte, 'x');
}

TYPED_TEST_P(StreamBufferContract, ReadsStopAtTheEndWithoutError) {
  IStreamBuffer& buffer = this->Make("abcdef");
  char bytes[8] = {};
  EXPECT_EQ(buffer.ReadBytes(bytes, 4), 4u);
  EXPECT_EQ(std::string_view(bytes, 4), "abcd");
  EXPECT_EQ(buffer.GetPosition(), 4u);
  // Asks for eight with two left: the short count is the only sign of the end, and the position
  // stops at the length.
  EXPECT_EQ(buffer.ReadBytes(bytes, 8), 2u);
  EXPECT_EQ(std::string_view(bytes, 2), "ef");
  EXPECT_EQ(buffer.GetPosition(), 6u);
  EXPECT_EQ(buffer.ReadBytes(bytes, 8), 0u);
  // A null destination must be accepted when the count is zero.
  EXPECT_EQ(buffer.ReadBytes(nullptr, 0), 0u);
  EXPECT_EQ(buffer.GetPosition(), 6u);
}

TYPED_TEST_P(WritableStreamBufferContract, WritesOverwriteInPlaceAndExtendPastTheEnd) {
  IStreamBuffer& buffer = this->Make("abcdef");
  this->SetPosition(buffer, 2);
  buffer.WriteBytes("XY", 2);
  EXPECT_EQ(this->Content(buffer), "abXYef");
  EXPECT_EQ(buffer.GetPosition(), 4u);
  // Two of the four bytes replace "ef" and two extend the data, all in one write.
  buffer.WriteBytes("1234", 4);
  EXPECT_EQ(this->Content(buffer), "abXY1234");
  EXPECT_EQ(buffer.GetLength(), 8u);
  EXPECT_EQ(buffer.GetPosition(), 8u);
  buffer.WriteBytes(nullptr, 0);
  EXPECT_EQ(this->Content(buffer), "abXY1234");
  EXPECT_EQ(buffer.GetPosition(), 8u);
}

TYPED_TEST_P(WritableStreamBufferContract, InsertMovesTheTailUp) {
  IStreamBuffer& buffer = this->Make("abc");
  buffer.InsertBytes("xy", 2);
  EXPECT_EQ(this->Content(buffer), "xyabc");
  // The position ends after the inserted bytes, so a following insert continues behind them
  // instead of in front.
  EXPECT_EQ(buffer.GetPosition(), 2u);
  buffer.Seek(0, kSeekFromEnd);
  buffer.InsertBytes("!", 1);
  EXPECT_EQ(this->Content(buffer), "xyabc!");
  EXPECT_EQ(buffer.GetPosition(), 6u);
  buffer.InsertBytes(nullptr, 0);
  EXPECT_EQ(this->Content(buffer), "xyabc!");
}

TYPED_TEST_P(WritableStreamBufferContract, DeleteRemovesAtThePositionAndChecksTheEnd) {
  IStreamBuffer& buffer = this->Make("abcde");
  this->SetPosition(buffer, 1);
  buffer.DeleteBytes(2);
  EXPECT_EQ(this->Content(buffer), "ade");
  EXPECT_EQ(buffer.GetPosition(), 1u);
  buffer.Seek(0, kSeekFromEnd);
  // Deleting nothing is allowed even at the very end, where deleting one byte is already out of
  // bounds.
  buffer.DeleteBytes(0);
  EXPECT_EQ(this->Content(buffer), "ade");
  if constexpr (TypeParam::kBoundsThrow) {
    EXPECT_THROW(buffer.DeleteBytes(1), CStreamDeleteOutOfBoundsException);
    this->SetPosition(buffer, 1);
    EXPECT_THROW(buffer.DeleteBytes(3), CStreamDeleteOutOfBoundsException);
    // Position 1 plus this count wraps to 0 in 32 bits. A check that adds them without widening
    // would let the delete through.
    EXPECT_THROW(buffer.DeleteBytes(std::numeric_limits<uint32_t>::max()),
                 CStreamDeleteOutOfBoundsException);
    EXPECT_EQ(this->Content(buffer), "ade");
    EXPECT_EQ(buffer.GetPosition(), 1u);
  }
}

TYPED_TEST_P(WritableStreamBufferContract, SetByteLengthTruncatesAndExtends) {
  IStreamBuffer& buffer = this->Make("abcdef");
  this->SetPosition(buffer, 5);
  buffer.SetByteLength(3);
  EXPECT_EQ(this->Content(buffer), "abc");
  // Position 5 lies beyond the new length, so both position rules give 3 here. The next two steps
  // tell them apart, because position 1 stays inside the new length.
  EXPECT_EQ(buffer.GetPosition(), 3u);

  this->SetPosition(buffer, 1);
  buffer.SetByteLength(2);
  EXPECT_EQ(buffer.GetPosition(),
            TypeParam::kSetLengthPosition == SetLengthPosition::kAtNewLength ? 2u : 1u);

  this->SetPosition(buffer, 1);
  buffer.SetByteLength(5);
  EXPECT_EQ(buffer.GetLength(), 5u);
  EXPECT_EQ(buffer.GetPosition(),
            TypeParam::kSetLengthPosition == SetLengthPosition::kAtNewLength ? 5u : 1u);
  const std::string content = this->Content(buffer);
  // The old bytes must survive growth in every buffer. The three added ones are compared only if
  // the maker promises zeros.
  EXPECT_EQ(content.substr(0, 2), "ab");
  if constexpr (TypeParam::kSetLengthZeroFills) {
    // The length is given because the literal holds NULs and would otherwise end after "ab".
    EXPECT_EQ(content, std::string("ab\0\0\0", 5));
  }

  buffer.SetByteLength(0);
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.GetPosition(), 0u);
}

TYPED_TEST_P(WritableStreamBufferContract, CopyWithinTheBufferCopiesTheBytesAsTheyWere) {
  struct Row {
    uint32_t position;
    uint32_t sourcePosition;
    uint32_t count;
    uint32_t copied;
    const char* content;
  };
  const Row rows[] = {
      {2, 0, 6, 6, "ababcdefij"},     // forward overlap
      {0, 2, 6, 6, "cdefghghij"},     // backward overlap
      {8, 0, 5, 5, "abcdefghabcde"},  // extends past the end
      {3, 7, 100, 3, "abchijghij"},   // count beyond the data
      {4, 4, 3, 3, "abcdefghij"},     // onto itself
      {5, 10, 4, 0, "abcdefghij"},    // from the end: nothing to copy
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "to " << row.position << " from " << row.sourcePosition
                                      << " count " << row.count);
    // Each row needs the original content, so it gets a new buffer. The maker keeps the earlier
    // ones until the test ends.
    IStreamBuffer& buffer = this->Make("abcdefghij");
    this->SetPosition(buffer, row.position);
    // Source and target are the same buffer, and so is the position. In the first row a simple
    // forward copy would repeat "ab" all the way instead of producing "abcdef" after the first two
    // bytes.
    EXPECT_EQ(buffer.CopyBytes(buffer, row.sourcePosition, row.count), row.copied);
    EXPECT_EQ(this->Content(buffer), row.content);
    // The position follows the target range, not the source: writing 5 bytes at 8 leaves it at 13,
    // past the old end.
    EXPECT_EQ(buffer.GetPosition(), row.position + row.copied);
  }
}

TYPED_TEST_P(WritableStreamBufferContract, CopyFromOtherBuffers) {
  IStreamBuffer& buffer = this->Make("0123456789");
  IStreamBuffer& sameKind = this->Make("abcdef");
  std::string text = "UVWXYZ";
  // A source of a fixed other kind, so that a copy is also tested when the buffer cannot rely on
  // knowing its source's type. For the string buffer itself both sources are of one kind.
  TBasicStringStreamBuffer<char> stringBuffer(text);

  this->SetPosition(buffer, 8);
  EXPECT_EQ(buffer.CopyBytes(sameKind, 1, 3), 3u);
  EXPECT_EQ(this->Content(buffer), "01234567bcd");
  EXPECT_EQ(buffer.GetPosition(), 11u);
  // The source is left after the last byte copied: 1 + 3.
  EXPECT_EQ(sameKind.GetPosition(), 4u);

  this->SetPosition(buffer, 0);
  EXPECT_EQ(buffer.CopyBytes(stringBuffer, 4, 50), 2u);
  EXPECT_EQ(this->Content(buffer), "YZ234567bcd");
  EXPECT_EQ(buffer.GetPosition(), 2u);
  EXPECT_EQ(this->Content(sameKind), "abcdef");
  EXPECT_EQ(text, "UVWXYZ");

  // A count of zero moves neither data nor the target's position.
  EXPECT_EQ(buffer.CopyBytes(sameKind, 0, 0), 0u);
  EXPECT_EQ(this->Content(buffer), "YZ234567bcd");
  EXPECT_EQ(buffer.GetPosition(), 2u);

  if constexpr (TypeParam::kBoundsThrow) {
    // A start at the source's length is valid and copies nothing, but 7 is beyond the 6 bytes of
    // the source. The target must not change when this fails.
    EXPECT_THROW(buffer.CopyBytes(sameKind, 7, 1), CStreamSeekOutOfBoundsException);
    EXPECT_EQ(this->Content(buffer), "YZ234567bcd");
    EXPECT_EQ(buffer.GetPosition(), 2u);
  }
}

TYPED_TEST_P(WritableStreamBufferContract, FlushKeepsTheContent) {
  IStreamBuffer& buffer = this->Make("abc");
  buffer.Seek(0, kSeekFromEnd);
  buffer.WriteBytes("de", 2);
  buffer.Flush();
  EXPECT_EQ(this->Content(buffer), "abcde");
  EXPECT_EQ(buffer.GetPosition(), 5u);
}

TYPED_TEST_P(ReadOnlyStreamBufferContract, RefusesWrites) {
  IStreamBuffer& buffer = this->Make("abcdef");
  IStreamBuffer& other = this->Make("xyz");
  this->SetPosition(buffer, 2);
  // Any CException will do, so a read-only buffer is free to choose a more specific type.
  EXPECT_THROW(buffer.WriteBytes("XY", 2), CException);
  EXPECT_THROW(buffer.InsertBytes("XY", 2), CException);
  EXPECT_THROW(buffer.CopyBytes(other, 0, 2), CException);
  EXPECT_THROW(buffer.DeleteBytes(1), CException);
  EXPECT_EQ(this->Content(buffer), "abcdef");
  // A refused operation must not move the position either.
  EXPECT_EQ(buffer.GetPosition(), 2u);
}

// Random operations on the buffer and, through it, on a TStream, compared
// with the same operations on a string after every step.
TYPED_TEST_P(StreamBufferContract, RandomOperationsMatchAStringModel) {
  constexpr bool kWritable = TypeParam::kWritable;
  constexpr bool kBoundsThrow = TypeParam::kBoundsThrow;
  constexpr int kSteps = 3000;
  // Steps that add bytes are skipped while the model is longer than this. None adds more than 60,
  // so the content stays within 660 bytes, which matters because all of it is read after every
  // step.
  constexpr uint32_t kMaxLength = 600;

  // Fixed seeds repeat the same run, so a reported seed and step can be reached again. How the
  // distribution maps the engine's numbers is up to the standard library, so the steps may differ
  // between platforms.
  for (const uint32_t seed : {1u, 2u, 3u, 20240611u}) {
    std::mt19937 random(seed);
    auto pick = [&](int64_t low, int64_t high) {
      return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    auto randomBytes = [&](uint32_t count) {
      std::string bytes(count, '\0');
      // The full byte range includes NUL and values from 128 up, which would show text handling or
      // sign extension in a buffer.
      for (char& byte : bytes) byte = static_cast<char>(pick(0, 255));
      return bytes;
    };

    std::string model = randomBytes(static_cast<uint32_t>(pick(0, 100)));
    // One expected position serves the buffer and the stream, since the stream works on the
    // buffer's position.
    uint32_t position = 0;
    IStreamBuffer& buffer = this->Make(model);
    const std::string otherModel = randomBytes(40);
    IStreamBuffer& other = this->Make(otherModel);
    TStream<char> stream(&buffer);

    auto length = [&] { return static_cast<uint32_t>(model.size()); };
    // A seek target as the model sees it: moved, clamped or refused.
    auto expectSeek = [&](int64_t target, auto&& seek) {
      if (target >= 0 && target <= length()) {
        EXPECT_EQ(seek(), target);
        position = static_cast<uint32_t>(target);
      } else if (kBoundsThrow) {
        // The model keeps its position here, so the checks after the step also prove that the
        // refused seek moved nothing.
        EXPECT_THROW(seek(), CStreamSeekOutOfBoundsException);
      } else {
        position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, length()));
        EXPECT_EQ(seek(), position);
      }
    };
    // Writes bytes at the position of the model.
    auto modelWrite = [&](const std::string& bytes) {
      // One replace covers overwriting and extending, because it cuts the replaced count at the
      // end of the string: "1234" written at 4 of "abcdef" gives "abcd1234".
      model.replace(position, bytes.size(), bytes);
      position += internal::Size(bytes);
    };
    auto modelCopySource = [&](const std::string& source, uint32_t from, uint32_t count) {
      // The start must not exceed the size: the subtraction would wrap and substr would throw. A
      // start equal to the size gives an empty string.
      return source.substr(from, std::min<size_t>(count, source.size() - from));
    };

    for (int step = 0; step < kSteps; ++step) {
      // Operations 7 and up may write, and a read-only buffer never draws them. A new operation
      // that writes needs a number above 6 and a higher upper bound here.
      const int64_t operation = kWritable ? pick(0, 15) : pick(0, 6);
      std::string what;
      switch (operation) {
        case 0:
        case 1: {  // Seek, any origin, sometimes far out.
          // One draw in five takes an origin from 3 to 5, which must leave the position alone
          // whatever the offset.
          const int32_t origin = static_cast<int32_t>(pick(0, 4) == 4 ? pick(3, 5) : pick(0, 2));
          int64_t offset = 0;
          if (pick(0, 9) == 0) {
            offset = pick(0, 1) ? std::numeric_limits<int32_t>::min()
                                : std::numeric_limits<int32_t>::max();
          } else if (origin == kSeekFromBegin) {
            // Ranges reach three beyond each bound, so valid, exact and refused targets all come
            // up often.
            offset = pick(-3, length() + 3);
          } else if (origin == kSeekFromEnd) {
            offset = pick(-int64_t{length()} - 3, 3);
          } else {
            offset = pick(-int64_t{position} - 3, int64_t{length()} - position + 3);
          }
          what = "Seek";
          const int32_t offset32 = static_cast<int32_t>(offset);
          // An offset from the end or the current position is added in 64 bits, so the extreme
          // offsets give their true target instead of a wrapped one that might look valid.
          const int64_t target = origin == kSeekFromBegin     ? offset
                                 : origin == kSeekFromEnd     ? length() + offset
                                 : origin == kSeekFromCurrent ? position + offset
                                                              : position;
          expectSeek(target, [&] { return stream.Seek(offset32, origin); });
          break;
        }
        case 2:
        case 3: {  // Read, through the stream or the buffer.
          const uint32_t count = static_cast<uint32_t>(pick(0, 50));
          std::string bytes(count, '\0');
          const bool direct = pick(0, 1) == 1;
          what = direct ? "ReadBytes" : "Read";
          const uint32_t read =
              direct ? buffer.ReadBytes(bytes.data(), count) : stream.Read(bytes.data(), count);
          const std::string expected = modelCopySource(model, position, count);
          // Comparing the first read bytes with the expected ones checks the count too: reading
          // too few or too many gives strings of different length.
          EXPECT_EQ(bytes.substr(0, read), expected);
          position += internal::Size(expected);
          break;
        }
        case 4: {  // One-byte and counted steps of the stream.
          const int64_t kind = pick(0, 3);
          const int32_t count = static_cast<int32_t>(pick(0, 20));
          what = "step";
          if (kind == 0)
            expectSeek(int64_t{position} + 1, [&] { return (++stream).GetPosition(); });
          if (kind == 1)
            expectSeek(int64_t{position} - 1, [&] { return (--stream).GetPosition(); });
          if (kind == 2) {
            // The operators change the stream itself, so each lambda must run once only.
            // expectSeek calls it once on every path.
            expectSeek(int64_t{position} + count, [&] { return (stream += count).GetPosition(); });
          }
          if (kind == 3) {
            expectSeek(int64_t{position} - count, [&] { return (stream -= count).GetPosition(); });
          }
          break;
        }
        case 5: {  // Stored integers, little-endian; a short read keeps the value.
          what = "operator>>";
          const bool wide = pick(0, 1) == 1;
          const std::string expected = modelCopySource(model, position, wide ? 4 : 2);
          uint32_t decoded = 0;
          // Counts down from the last byte so that the highest one is shifted in first: bytes 02
          // 03 give 0x0302. Testing before the decrement keeps the unsigned index from wrapping
          // and handles an empty string.
          for (size_t i = expected.size(); i-- > 0;) {
            decoded = (decoded << 8) | static_cast<unsigned char>(expected[i]);
          }
          if (wide) {
            uint32_t value = 0xA5A5A5A5;
            stream >> value;
            EXPECT_EQ(value, expected.size() == 4 ? decoded : 0xA5A5A5A5u);
          } else {
            uint16_t value = 0x5A5A;
            stream >> value;
            EXPECT_EQ(value, expected.size() == 2 ? decoded : 0x5A5Au);
          }
          // A short read uses up the bytes that were left although the value is kept: with one
          // byte remaining, a 16-bit read ends at the end of the data.
          position += internal::Size(expected);
          break;
        }
        case 6: {  // Whole reads from the start.
          what = "SeekToBegin";
          EXPECT_EQ(stream.SeekToBegin(), 0u);
          position = 0;
          // At position 0 the stream is at its end just when there is no data.
          EXPECT_EQ(stream.IsEnd(), model.empty());
          break;
        }
        case 7:
        case 8: {  // Overwrite, through the stream or the buffer.
          // Leaving here skips the operation but not the comparison after the switch, which then
          // reports an empty operation name.
          if (length() > kMaxLength) break;
          const std::string bytes = randomBytes(static_cast<uint32_t>(pick(0, 40)));
          const bool direct = pick(0, 1) == 1;
          what = direct ? "WriteBytes" : "Write";
          if (direct) {
            buffer.WriteBytes(bytes.data(), internal::Size(bytes));
          } else {
            stream.Write(bytes.data(), internal::Size(bytes));
          }
          modelWrite(bytes);
          break;
        }
        case 9: {  // Insert.
          if (length() > kMaxLength) break;
          const std::string bytes = randomBytes(static_cast<uint32_t>(pick(0, 40)));
          what = "Insert";
          stream.Insert(bytes.data(), internal::Size(bytes));
          model.insert(position, bytes);
          position += internal::Size(bytes);
          break;
        }
        case 10:
        case 11: {  // Copy within: the stream's own copy or the buffer's.
          if (length() > kMaxLength) break;
          // Starts up to two beyond the end are drawn only for buffers that throw. For clamping
          // buffers the contract sets no result for such a start.
          const uint32_t from = static_cast<uint32_t>(pick(0, length() + (kBoundsThrow ? 2 : 0)));
          const uint32_t count = static_cast<uint32_t>(pick(1, 60));
          const bool direct = operation == 11;
          what = direct ? "CopyBytes within" : "Copy within";
          auto copy = [&] {
            return direct ? buffer.CopyBytes(buffer, from, count)
                          : stream.Copy(stream, from, count);
          };
          // The model is left as it is, so the checks after the switch confirm that the refused
          // copy changed nothing.
          if (from > length()) {
            EXPECT_THROW(copy(), CStreamSeekOutOfBoundsException);
            break;
          }
          // Taken from the model before the write, which gives the result of copying through a
          // separate store even when the ranges overlap.
          const std::string bytes = modelCopySource(model, from, count);
          EXPECT_EQ(copy(), bytes.size());
          modelWrite(bytes);
          break;
        }
        case 12: {  // Copy from another buffer of the same kind.
          if (length() > kMaxLength) break;
          // The start is absolute, so it does not matter where an earlier copy left the position
          // of the other buffer.
          const uint32_t from = static_cast<uint32_t>(pick(0, internal::Size(otherModel)));
          const uint32_t count = static_cast<uint32_t>(pick(0, 50));
          const bool direct = pick(0, 1) == 1;
          what = direct ? "CopyBytes from other" : "Copy from other";
          const std::string bytes = modelCopySource(otherModel, from, count);
          if (direct) {
            EXPECT_EQ(buffer.CopyBytes(other, from, count), bytes.size());
          } else {
            // The stream goes away after this copy; the buffer under it belongs to the maker and
            // is used again.
            TStream<char> source(&other);
            EXPECT_EQ(stream.Copy(source, from, count), bytes.size());
          }
          modelWrite(bytes);
          break;
        }
        case 13: {  // Delete, sometimes past the end.
          // The position never exceeds the length, so the difference cannot wrap. The extra three
          // make some deletes pass the end.
          const uint32_t count = static_cast<uint32_t>(pick(0, length() - position + 3));
          what = "Delete";
          if (int64_t{position} + count <= length()) {
            stream.Delete(count);
            model.erase(position, count);
          } else if (kBoundsThrow) {
            EXPECT_THROW(stream.Delete(count), CStreamDeleteOutOfBoundsException);
          } else {
            stream.Delete(count);
            // A clamping buffer removes what is left, and erase without a count does the same to
            // the model.
            model.erase(position);
          }
          break;
        }
        case 14: {  // Set the length, shorter or longer.
          const uint32_t oldLength = length();
          // Above the limit the new length is at most 200, which lets the steps that add bytes run
          // again. Otherwise it can also grow, by up to 40.
          const uint32_t newLength = static_cast<uint32_t>(
              length() > kMaxLength ? pick(0, 200) : pick(0, int64_t{length()} + 40));
          what = "SetLength";
          stream.SetLength(newLength);
          model.resize(newLength, '\0');
          // With position 10 and new length 30 the position becomes 30 under one rule and stays 10
          // under the other; with new length 5 both give 5.
          position = TypeParam::kSetLengthPosition == SetLengthPosition::kAtNewLength
                         ? newLength
                         : std::min(position, newLength);
          // The model's zeros are only a guess for such buffers. This step cannot fail on the
          // added bytes, but later steps hold the buffer to the values taken over here.
          if (!TypeParam::kSetLengthZeroFills && newLength > oldLength) {
            // The added bytes are whatever the buffer holds; take them over.
            model.replace(oldLength, newLength - oldLength,
                          internal::ReadAll(buffer).substr(oldLength));
          }
          break;
        }
        case 15: {
          what = "Flush";
          stream.Flush();
          break;
        }
      }
      // Length and position come first because they name the cause more plainly than two differing
      // contents do.
      ASSERT_EQ(buffer.GetLength(), length()) << "seed " << seed << " step " << step << " " << what;
      ASSERT_EQ(stream.GetPosition(), position)
          << "seed " << seed << " step " << step << " " << what;
      ASSERT_EQ(internal::ReadAll(buffer), model)
          << "seed " << seed << " step " << step << " " << what;
      // Failed EXPECT checks inside the step do not stop the test. This one does, so the seed and
      // step of the first mismatch are printed and no later errors follow from it.
      ASSERT_FALSE(this->HasFailure()) << "seed " << seed << " step " << step << " " << what;
    }
  }
}

// GoogleTest needs every test of the suite named here and reports an error for one left out, so a
// new TYPED_TEST_P must be added to its list.
REGISTER_TYPED_TEST_SUITE_P(StreamBufferContract, MadeBufferHoldsItsContentAtPositionZero,
                            SeeksFollowTheBoundsOfEveryOrigin, EmptyBufferSeeksOnlyToZero,
                            ReadsStopAtTheEndWithoutError, RandomOperationsMatchAStringModel);

// These tests call writing operations and expect them to succeed, so they are a suite of their own
// that a read-only buffer leaves uninstantiated.
REGISTER_TYPED_TEST_SUITE_P(WritableStreamBufferContract, WritesOverwriteInPlaceAndExtendPastTheEnd,
                            InsertMovesTheTailUp, DeleteRemovesAtThePositionAndChecksTheEnd,
                            SetByteLengthTruncatesAndExtends,
                            CopyWithinTheBufferCopiesTheBytesAsTheyWere, CopyFromOtherBuffers,
                            FlushKeepsTheContent);

REGISTER_TYPED_TEST_SUITE_P(ReadOnlyStreamBufferContract, RefusesWrites);

}  // namespace sgutil::tests
