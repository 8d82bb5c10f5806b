/*
 * Checks a memory-backed stream buffer and the typed stream on top of it, both on memory they
 * allocate and on memory the caller attaches. Two makers first run the shared stream buffer
 * contracts against each kind of memory. The remaining tests cover what is particular to memory:
 * own memory grows in whole steps, attached memory refuses to grow, and a refused operation leaves
 * length and position as they were. Expected exceptions are compared by their full text, including
 * the number at its end. The last tests follow the ownership of attached shared blocks.
 */
#include "sgutil/streams/memstreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/systeminfo.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/tests/streambuffercontract.h"

namespace sgutil::tests {

// Own memory of one page, filled by writing.
struct COwnMemoryMaker : StreamBufferTraits {
  IStreamBuffer& Make(std::string_view content) {
    // Holding the buffers by pointer keeps the returned reference valid when a later Make enlarges
    // the vector.
    auto& buffer = *m_buffers.emplace_back(std::make_unique<CMemStreamBuffer>(0, 0));
    buffer.WriteBytes(content.data(), internal::Size(content));
    // Writing leaves the position behind the content, so it has to go back to the start before
    // use.
    buffer.Seek(0, kSeekFromBegin);
    return buffer;
  }
  std::vector<std::unique_ptr<CMemStreamBuffer>> m_buffers;
};

// Attached to caller memory that holds the content followed by filler.
struct CAttachedMemoryMaker : StreamBufferTraits {
  // Lengthening an attached buffer uncovers whatever the caller's memory holds, here the 0xEE
  // filler, so the contract must not expect zeros.
  static constexpr bool kSetLengthZeroFills = false;
  // The copy in Make has no check of its own, so content must not exceed this size.
  static constexpr uint32_t kCapacity = 4096;

  IStreamBuffer& Make(std::string_view content) {
    // Enlarging the outer vector moves the inner ones, and a moved vector keeps its heap block, so
    // buffers attached earlier still point at valid memory.
    std::vector<char>& memory = m_memory.emplace_back(kCapacity, '\xEE');
    std::memcpy(memory.data(), content.data(), content.size());
    auto& buffer =
        *m_buffers.emplace_back(std::make_unique<CMemStreamBuffer>(memory.data(), kCapacity));
    // A freshly attached buffer has length 0, so the content is invisible until the length is set.
    buffer.SetByteLength(internal::Size(content));
    buffer.Seek(0, kSeekFromBegin);
    return buffer;
  }
  std::vector<std::vector<char>> m_memory;
  // Declared after m_memory so that the buffers are destroyed before the memory they are attached
  // to.
  std::vector<std::unique_ptr<CMemStreamBuffer>> m_buffers;
};

INSTANTIATE_TYPED_TEST_SUITE_P(OwnMemory, StreamBufferContract, COwnMemoryMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(OwnMemory, WritableStreamBufferContract, COwnMemoryMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(AttachedMemory, StreamBufferContract, CAttachedMemoryMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(AttachedMemory, WritableStreamBufferContract, CAttachedMemoryMaker);

namespace memstreambuffer_test {

// Matches an exception of type E whose what() equals the whole text, not just a part of it.
template <class E>
auto ThrowsText(const std::string& text) {
  return ::testing::Throws<E>(
      ::testing::ResultOf([](const E& e) { return std::string(e.what()); }, ::testing::Eq(text)));
}

const std::string kAttachedLimitText =
    "A memory exception occurred.\r\nAttempting the operation will overwrite the stream "
    "boundaries of an attached buffer.\r\nmemstreambuffer: ";

std::string Content(IStreamBuffer& buffer) { return internal::ReadAll(buffer); }

// Records the sizes that own memory grows to.
class CRecordingMemStreamBuffer : public CMemStreamBuffer {
 public:
  using CMemStreamBuffer::CMemStreamBuffer;
  std::vector<uint32_t> m_grownTo;

 protected:
  // Records the size, then lets the base class do the real work. A virtual call made while the
  // base constructor runs would not arrive here, so just the growth after construction is
  // recorded.
  char* Reallocate(char* address, uint32_t newSize, uint32_t keep) override {
    m_grownTo.push_back(newSize);
    return CMemStreamBuffer::Reallocate(address, newSize, keep);
  }
};

// The letters repeat every 26 bytes. A page of 4096 is not a multiple of 26, so bytes displaced by
// one page show up as a mismatch.
std::string Pattern(uint32_t size) {
  std::string bytes(size, '\0');
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

TEST(MemStreamBuffer, OwnMemoryGrowsByWholeStepsAndKeepsItsBytes) {
  if (platform::PageSize() != 4096) GTEST_SKIP() << "the sizes below assume 4096-byte pages";
  enum Operation { kWrite, kInsert, kSetLength, kCopy };
  // Capacities and steps are rounded up to pages. The default holds 40960 bytes, so 50000 needs 13
  // pages, 53248, and writing 40911 at 50 ends at 40961, one byte too far, which gives 45056. The
  // first copy needs 40000 + 41000 = 81000, hence 20 pages, although its result is only 41000
  // long. Made with 4096 and a step of 10000, which rounds to 12288, the buffer grows to 4096 +
  // 12288 = 16384.
  const struct {
    uint32_t initialCapacity, growthStep;  // 0, 0: the default constructor
    uint32_t length, position;             // before the operation
    Operation operation;
    uint32_t count;
    uint32_t grownTo;  // 0: no growth
  } cases[] = {
      {0, 0, 0, 0, kWrite, 50000, 53248},
      {0, 0, 0, 0, kWrite, 40960, 0},
      {0, 0, 100, 50, kWrite, 40911, 45056},
      {0, 0, 40960, 3, kInsert, 1, 45056},
      {0, 0, 10, 3, kSetLength, 100000, 102400},
      // A copy from another buffer grows by what length + count needs.
      {0, 0, 40000, 0, kCopy, 41000, 81920},
      {0, 0, 40000, 0, kCopy, 900, 0},
      {1, 1, 0, 0, kWrite, 4096, 0},
      {1, 1, 0, 0, kWrite, 4097, 8192},
      {5000, 1, 0, 0, kWrite, 8193, 12288},
      {4096, 10000, 0, 0, kWrite, 4097, 16384},
  };
  const std::string source = Pattern(100000);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "made " << c.initialCapacity << "/" << c.growthStep << ", operation "
                 << c.operation << " of " << c.count << " at " << c.position << " of " << c.length);
    std::unique_ptr<CRecordingMemStreamBuffer> buffer =
        c.initialCapacity == 0
            ? std::make_unique<CRecordingMemStreamBuffer>()
            : std::make_unique<CRecordingMemStreamBuffer>(c.initialCapacity, c.growthStep);
    // A plain string goes through the same operation and serves as the expected content.
    std::string model(c.length, 'L');
    buffer->WriteBytes(model.data(), c.length);
    buffer->Seek(static_cast<int32_t>(c.position), kSeekFromBegin);
    // The starting content must fit the initial capacity, or its growth would be mistaken for that
    // of the operation.
    ASSERT_THAT(buffer->m_grownTo, ::testing::IsEmpty());
    switch (c.operation) {
      case kWrite:
        buffer->WriteBytes(source.data(), c.count);
        // replace stops at the end of the string when count reaches past it and then puts in the
        // full source, which is how an overwrite that runs over the end behaves.
        model.replace(c.position, c.count, source.substr(0, c.count));
        break;
      case kInsert:
        buffer->InsertBytes(source.data(), c.count);
        model.insert(c.position, source.substr(0, c.count));
        break;
      case kSetLength:
        buffer->SetByteLength(c.count);
        model.resize(c.count, '\0');
        break;
      case kCopy: {
        std::string text = source;
        TBasicStringStreamBuffer<char> other(text);
        EXPECT_EQ(buffer->CopyBytes(other, 0, c.count), c.count);
        model.replace(c.position, c.count, source.substr(0, c.count));
        break;
      }
    }
    // Comparing the whole list also shows that the buffer grew once, straight to the final size,
    // and not step by step.
    EXPECT_EQ(buffer->m_grownTo,
              c.grownTo == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.grownTo});
    EXPECT_EQ(Content(*buffer), model);
  }
}

TEST(MemStreamBuffer, MemoryThatCannotBeHadThrowsAndChangesNothing) {
  const std::string text =
      "A memory exception occurred.\r\nCMemStreamBuffer::Allocate Failed.\r\nmemstreambuffer: "
      "271\r\n";
  // Capacity and growth step are each tried alone. Rounded up to pages of 4096, 0xFFFFFFFF becomes
  // 2^32, which no longer fits in 32 bits.
  EXPECT_THAT([] { CMemStreamBuffer(0xFFFFFFFF, 4096); }, ThrowsText<CMemException>(text));
  EXPECT_THAT([] { CMemStreamBuffer(4096, 0xFFFFFFFF); }, ThrowsText<CMemException>(text));

  CMemStreamBuffer buffer;
  buffer.WriteBytes("abcdef", 6);
  buffer.Seek(2, kSeekFromBegin);
  // Whole steps covering 4 GiB no longer fit a 32-bit capacity.
  EXPECT_THAT([&] { buffer.SetByteLength(0xFFFFFFFF); }, ThrowsText<CMemException>(text));
  EXPECT_EQ(buffer.GetPosition(), 2u);
  EXPECT_EQ(Content(buffer), "abcdef");
  // Lengths past 32 bits are refused before any room is sought.
  buffer.SetByteLength(1);
  // A length of 1 plus 0xFFFFFFFF is 2^32. The source has far fewer bytes than the count claims,
  // so the refusal must come before anything is copied.
  EXPECT_THROW(buffer.InsertBytes("x", 0xFFFFFFFF), CMemException);
  EXPECT_EQ(buffer.GetLength(), 1u);
}

TEST(MemStreamBuffer, AttachedMemoryNeverGrows) {
  char memory[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  std::string text = "123456";
  TBasicStringStreamBuffer<char> other(text);
  // With length 6 and position 3 in 8 bytes, each operation asks for at least 9: a write of 6 ends
  // at 3 + 6, an insert of 3 makes 6 + 3. The number is the one that ends the exception's text.
  const struct {
    std::function<void(CMemStreamBuffer&)> operation;
    int line;
  } cases[] = {
      {[](CMemStreamBuffer& b) { b.WriteBytes("123456", 6); }, 389},
      {[](CMemStreamBuffer& b) { b.InsertBytes("123", 3); }, 423},
      {[](CMemStreamBuffer& b) { b.SetByteLength(9); }, 544},
      {[&](CMemStreamBuffer& b) { b.CopyBytes(other, 0, 6); }, 631},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CMemStreamBuffer buffer(memory, sizeof memory);
    buffer.SetByteLength(6);
    buffer.Seek(3, kSeekFromBegin);
    EXPECT_THAT([&] { c.operation(buffer); },
                ThrowsText<CMemStreamAttachedStreamNotLargeEnoughException>(
                    kAttachedLimitText + std::to_string(c.line) + "\r\n"));
    // The position is compared first, since reading the content may move it.
    EXPECT_EQ(buffer.GetPosition(), 3u);
    EXPECT_EQ(Content(buffer), "abcdef");
    // Looks at all 8 bytes, so a stray write to "gh", behind the length, would be noticed too.
    EXPECT_EQ(std::string(memory, 8), "abcdefgh");
  }
  // Up to the capacity it takes anything, in the caller's memory.
  CMemStreamBuffer buffer(memory, sizeof memory);
  buffer.WriteBytes("12345", 5);
  // Inserting at the end, position 5, fills the capacity exactly: 5 + 3 = 8.
  buffer.InsertBytes("XYZ", 3);
  EXPECT_EQ(std::string(memory, 8), "12345XYZ");
}

TEST(MemStreamBuffer, AttachReplacesOwnMemory) {
  char memory[4] = {'w', 'x', 'y', 'z'};
  CMemStreamBuffer buffer;
  buffer.WriteBytes("abc", 3);
  buffer.Attach(memory, sizeof memory);
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.GetPosition(), 0u);
  // The length can be raised to the capacity without a write, and this shows the caller's bytes
  // instead of clearing them.
  buffer.SetByteLength(4);
  EXPECT_EQ(Content(buffer), "wxyz");
  EXPECT_THROW(buffer.WriteBytes("!", 1), CMemStreamAttachedStreamNotLargeEnoughException);
}

TEST(MemStreamBuffer, DeletePastTheEndThrows) {
  CMemStreamBuffer buffer;
  buffer.WriteBytes("abc", 3);
  buffer.Seek(1, kSeekFromBegin);
  // At position 1 of 3 only two bytes remain, so deleting three is refused as a whole instead of
  // being cut to two.
  EXPECT_THAT([&] { buffer.DeleteBytes(3); },
              ThrowsText<CStreamDeleteOutOfBoundsException>(
                  "A logic exception occurred.\r\nAn attempt to delete beyond the available "
                  "stream boundary has occurred.\r\nmemstreambuffer: 455\r\n"));
  EXPECT_EQ(Content(buffer), "abc");
}

// A source whose length promises more than its reads deliver.
class CShortReadingBuffer : public TBasicStringStreamBuffer<char> {
 public:
  using TBasicStringStreamBuffer<char>::TBasicStringStreamBuffer;
  // Halves each request: 4 bytes asked for give at most 2, while the inherited length still
  // reports the full text.
  uint32_t ReadBytes(void* destination, uint32_t count) override {
    return TBasicStringStreamBuffer<char>::ReadBytes(destination, count / 2);
  }
};

TEST(MemStreamBuffer, ACopyFromASourceThatDeliversLessThrows) {
  std::string text = "0123456789";
  CShortReadingBuffer source(text);
  CMemStreamBuffer buffer;
  buffer.WriteBytes("abcdef", 6);
  buffer.Seek(4, kSeekFromBegin);
  EXPECT_THAT([&] { buffer.CopyBytes(source, 2, 4); },
              ThrowsText<CUnexpectedEndOfDataException>(
                  "An unexpected end of data exception occurred.\r\nA logic exception "
                  "occurred.\r\nmemstreambuffer: 655\r\n"));
  // A completed copy would have moved both position and length to 8.
  EXPECT_EQ(buffer.GetPosition(), 4u);
  EXPECT_EQ(buffer.GetLength(), 6u);
}

TEST(MemStream, AttachedToCallerMemoryWithALength) {
  char memory[100];
  for (int i = 0; i < 100; ++i) memory[i] = static_cast<char>(i);
  TMemStream<char> stream;
  stream.Attach(memory, 100, 100);
  // Attaching with a length puts the position at its end, ready to append, so reading needs a seek
  // to the start first.
  EXPECT_EQ(stream.GetPosition(), 100u);
  EXPECT_EQ(stream.SeekToBegin(), 0u);
  char bytes[100] = {};
  EXPECT_EQ(stream.Read(bytes, 100), 100u);
  EXPECT_EQ(std::memcmp(bytes, memory, 100), 0);
  // The read left the position at 100, the capacity, so even one byte is too many.
  EXPECT_THAT(
      [&] { stream.Write("x", 1); },
      ThrowsText<CMemStreamAttachedStreamNotLargeEnoughException>(kAttachedLimitText + "389\r\n"));
  EXPECT_EQ(stream.GetLength(), 100u);
}

TEST(MemStream, AttachedToCallerMemoryWithoutALengthStartsEmpty) {
  char memory[5] = {'h', 'e', 'l', 'l', 'o'};
  // Form 0 attaches in the constructor; form 1 attaches to a stream that already holds "own",
  // whose length must not carry over.
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    std::unique_ptr<TMemStream<char>> stream;
    if (form == 0) {
      stream = std::make_unique<TMemStream<char>>(memory, 5);
    } else {
      stream = std::make_unique<TMemStream<char>>(16, 16);
      stream->Write("own", 3);
      stream->Attach(memory, 5);
    }
    EXPECT_EQ(stream->GetLength(), 0u);
    stream->SetLength(5);
    stream->SeekToBegin();
    char bytes[5] = {};
    EXPECT_EQ(stream->Read(bytes, 5), 5u);
    EXPECT_EQ(std::string(bytes, 5), "hello");
  }
}

// Global because the deleter below captures nothing. It keeps its value between tests, so a test
// that uses it must reset it first.
int g_sharedBlocksFreed = 0;

TMngPointer<char> SharedBlock(std::string_view content) {
  char* block = new char[content.size()];
  std::memcpy(block, content.data(), content.size());
  return TMngPointer<char>(block, [](void* memory) {
    delete[] static_cast<char*>(memory);
    ++g_sharedBlocksFreed;
  });
}

TEST(MemStream, SharedMemoryLivesWhileTheStreamIsAttachedToIt) {
  g_sharedBlocksFreed = 0;
  {
    // The temporary pointer is gone after this statement, so the count of 0 shows that the stream
    // itself keeps the block alive.
    TMemStream<char> stream(SharedBlock("abcdef"), 6);
    EXPECT_EQ(g_sharedBlocksFreed, 0);
    stream.SetLength(6);
    stream.SeekToBegin();
    char bytes[6] = {};
    EXPECT_EQ(stream.Read(bytes, 6), 6u);
    EXPECT_EQ(std::string(bytes, 6), "abcdef");

    // Attaching something else releases the previous block at once, whether the new memory is
    // shared, as here, or the caller's own, as further down. The block "q" goes when the stream is
    // destroyed, making three.
    stream.Attach(SharedBlock("xyz"), 3, 3);
    EXPECT_EQ(g_sharedBlocksFreed, 1);
    stream.SeekToBegin();
    EXPECT_EQ(stream.Read(bytes, 6), 3u);
    EXPECT_EQ(std::string(bytes, 3), "xyz");

    char memory[2] = {'m', 'n'};
    stream.Attach(memory, 2, 2);
    EXPECT_EQ(g_sharedBlocksFreed, 2);
    stream.Attach(SharedBlock("q"), 1, 1);
  }
  EXPECT_EQ(g_sharedBlocksFreed, 3);
}

TEST(MemStream, OwnMemoryGrowsAsItIsWritten) {
  TMemStream<char> stream(1, 1);
  const std::string bytes = Pattern(20000);
  // Four writes of 5000 bytes into a stream made with the smallest sizes force repeated growth, so
  // earlier bytes must survive each move.
  for (uint32_t at = 0; at < 20000; at += 5000) stream.Write(bytes.data() + at, 5000);
  stream.Seek(100, kSeekFromBegin);
  stream.Insert("INSERTED", 8);
  std::string expected = bytes;
  expected.insert(100, "INSERTED");
  std::string content(stream.GetLength(), '\0');
  stream.SeekToBegin();
  EXPECT_EQ(stream.Read(content.data(), static_cast<uint32_t>(content.size())), content.size());
  EXPECT_EQ(content, expected);
}

}  // namespace memstreambuffer_test
}  // namespace sgutil::tests
