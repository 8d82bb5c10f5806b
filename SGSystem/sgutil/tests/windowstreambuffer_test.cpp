/*
 * Tests CWindowStreamBuffer, which shows a stretch of another stream buffer, given by offset and
 * length, as a read-only stream of its own. The shared contract suites run first over windows
 * built by CWindowMaker; the tests after them cover what is particular to windows. Those are
 * bounds, refused writes, ownership of the source, windows reaching past the source end, and
 * several windows over one source. Positions and seeks count from the start of the window, not of
 * the source.
 */
#include "sgutil/streams/windowstreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/tests/streambuffercontract.h"

namespace sgutil::tests {

// Windows over the middle of string buffers, with bytes before and after the
// window that a read must never reach.
struct CWindowMaker : StreamBufferTraits {
  static constexpr bool kWritable = false;
  static constexpr std::string_view kBefore = "<before>";
  static constexpr std::string_view kAfter = "<after>";

  // For the content abc the source is <before>abc<after>, and the window starts at offset 8 with
  // length 3. An off-by-one at either edge therefore shows up as a bracket in the data.
  IStreamBuffer& Make(std::string_view content) {
    // A deque keeps references to its elements valid when it grows at the end, so buffers made by
    // earlier calls still refer to live strings.
    std::string& text = m_texts.emplace_back();
    text.append(kBefore).append(content).append(kAfter);
    TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
    return *m_windows.emplace_back(std::make_unique<CWindowStreamBuffer>(
        source, static_cast<uint32_t>(kBefore.size()), static_cast<uint32_t>(content.size())));
  }

  // Declared first, so that the strings outlive the buffers over them.
  std::deque<std::string> m_texts;
  // Holding the windows by pointer keeps the references returned by Make valid when the vector
  // reallocates.
  std::vector<std::unique_ptr<CWindowStreamBuffer>> m_windows;
};

INSTANTIATE_TYPED_TEST_SUITE_P(WindowBuffer, StreamBufferContract, CWindowMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(WindowBuffer, ReadOnlyStreamBufferContract, CWindowMaker);

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// A string buffer that tells when it is destroyed.
class CWatchedBuffer : public TBasicStringStreamBuffer<char> {
 public:
  CWatchedBuffer(std::string& text, bool& destroyed)
      : TBasicStringStreamBuffer<char>(text), m_destroyed(destroyed) {}
  ~CWatchedBuffer() override { m_destroyed = true; }

 private:
  // Refers to the caller's flag, which must outlive the buffer because the destructor writes to
  // it.
  bool& m_destroyed;
};

TEST(WindowStreamBuffer, ReadsAtMostItsLengthAndSeeksOnlyInside) {
  std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
  // Covers source bytes 5 to 14, which are 56789abcde.
  CWindowStreamBuffer window(source, 5, 10);
  // Zero-filled so that the ten bytes read below are followed by a terminator when they are turned
  // into a string.
  char bytes[32] = {};
  EXPECT_EQ(window.ReadBytes(bytes, 4), 4u);
  // Asks for 20 bytes but only 10 - 4 = 6 remain in the window, although the source has more.
  EXPECT_EQ(window.ReadBytes(bytes + 4, 20), 6u);
  EXPECT_EQ(window.ReadBytes(bytes + 10, 20), 0u);
  EXPECT_EQ(std::string(bytes), "56789abcde");
  EXPECT_EQ(window.GetPosition(), 10u);
  // Position 10, just after the last byte, is allowed, but 11 is not, and the failed seek must
  // leave the position unchanged.
  EXPECT_THROW(window.Seek(11, kSeekFromBegin), CStreamSeekOutOfBoundsException);
  EXPECT_EQ(window.GetPosition(), 10u);
  // Counts from the window's end, 10 - 3 = 7, not from the end of the 36-byte source.
  EXPECT_EQ(window.Seek(-3, kSeekFromEnd), 7u);
  EXPECT_EQ(window.ReadBytes(bytes, 20), 3u);
  EXPECT_EQ(std::string_view(bytes, 3), "cde");
}

TEST(WindowStreamBuffer, WritingOperationsAreNotSupported) {
  std::string text = "abcdef";
  TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
  CWindowStreamBuffer window(source, 1, 4);
  CWindowStreamBuffer other(source, 0, 2);
  const std::string header = "A Not-supported exception occurred for ";
  using Texts = std::vector<std::pair<std::string, std::function<void()>>>;
  // The names end in a space because the expected message has one before its line break. The calls
  // are wrapped in functions so that the matcher can run them and catch the exception.
  const Texts rows = {
      {"WriteBytes ", [&] { window.WriteBytes("x", 1); }},
      {"InsertBytes ", [&] { window.InsertBytes("x", 1); }},
      {"CopyBytes ", [&] { window.CopyBytes(other, 0, 1); }},
      {"DeleteBytes ", [&] { window.DeleteBytes(1); }},
      {"SetByteLength ", [&] { window.SetByteLength(0); }},
  };
  for (const auto& [operation, call] : rows) {
    SCOPED_TRACE(operation);
    EXPECT_THAT(call,
                ThrowsMessage<CNotSupportedException>(HasSubstr(header + operation + "\r\n")));
  }
  // Flush, unlike the operations above, is accepted and does nothing to the text.
  window.Flush();
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(window.GetLength(), 4u);
}

TEST(WindowStreamBuffer, KeepsItsSourceAliveUntilItGoes) {
  std::string text = "abcdef";
  bool destroyed = false;
  // The temporary pointer is gone after this statement, so from here on only the window keeps the
  // source alive. The text and the flag are declared earlier and so outlive both.
  auto window = std::make_unique<CWindowStreamBuffer>(
      TMngPointer<IStreamBuffer>(new CWatchedBuffer(text, destroyed)), 2, 3);
  char bytes[3] = {};
  EXPECT_EQ(window->ReadBytes(bytes, 3), 3u);
  EXPECT_EQ(std::string_view(bytes, 3), "cde");
  EXPECT_FALSE(destroyed);
  window.reset();
  EXPECT_TRUE(destroyed);
}

TEST(WindowStreamBuffer, WindowsPastTheSourceEndReadOnlyWhatTheSourceHolds) {
  struct Row {
    uint32_t offset;
    uint32_t length;
    const char* expected;
  };
  // The source has six bytes. The rows start inside it, exactly at its end, just past it, and so
  // far out that the end of the window, 0xFFFFFFF0 + 0x20, would wrap to 0x10 in 32 bits and seem
  // to lie near the start.
  const Row rows[] = {
      {3, 10, "def"},
      {6, 4, ""},
      {7, 4, ""},
      {0xFFFFFFF0u, 0x20, ""},  // offset + length passes 2^32
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "offset " << row.offset << " length " << row.length);
    std::string text = "abcdef";
    TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
    CWindowStreamBuffer window(source, row.offset, row.length);
    // The length stays as requested even where the source cannot fill it, so callers must go by
    // the count a read returns.
    EXPECT_EQ(window.GetLength(), row.length);
    std::string bytes(row.length, '\0');
    const uint32_t read = window.ReadBytes(bytes.data(), row.length);
    EXPECT_EQ(bytes.substr(0, read), row.expected);
    EXPECT_EQ(window.ReadBytes(bytes.data(), row.length), 0u);
    // The position advances only by the bytes delivered: 3 for the first row, not 10.
    EXPECT_EQ(window.GetPosition(), read);
  }
}

TEST(WindowStreamBuffer, WindowsOverOneSourceTakeTurns) {
  std::string text = "0123456789";
  TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
  CWindowStreamBuffer low(source, 0, 5);
  CWindowStreamBuffer high(source, 5, 5);
  char a[2], b[2], c[2];
  EXPECT_EQ(low.ReadBytes(a, 2), 2u);
  EXPECT_EQ(high.ReadBytes(b, 2), 2u);
  // The read through high has moved the shared source to 7. The window low must go back to its own
  // position 2 first, or it would return 78 instead of 23.
  EXPECT_EQ(low.ReadBytes(c, 2), 2u);
  EXPECT_EQ(std::string(a, 2) + std::string(b, 2) + std::string(c, 2), "015623");
}

}  // namespace
}  // namespace sgutil::tests
