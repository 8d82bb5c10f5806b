/*
 * Checks the adapter that presents a document's text as a byte stream. The fixture builds a small
 * stand-alone document in memory and puts one adapter over it. The tests read the text through in
 * small pieces, seek from each origin and try the writing calls. Lengths and positions are byte
 * offsets, two to a code, and they may fall inside a code.
 */
#include "fenkbase/document/documenttostreamadapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "documenttestutil.h"
#include "fenkbase/document/document.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/streamexceptions.h"

namespace fenk {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class DocumentToStreamAdapter : public ::testing::Test {
 protected:
  // Members are built in declaration order, and each depends on an earlier one: text is written
  // into stored, document opens its stream, and adapter reads document. Reordering the fields
  // would use one before it exists.
  DocumentToStreamAdapter()
      : text(fenkunit::LatinCodes("Abcd ef") + u"\xFB68"),
        stored(fenkdocument::CDocumentWriter().SetText(text).Build()),
        document(stored.stream.get()),
        adapter(document) {}

  fenksystem::CStandardFENKSystem system;
  std::u16string text;
  documenttest::SOpenDocument stored;
  CDocument document;
  CDocumentToStreamAdapter adapter;
};

TEST_F(DocumentToStreamAdapter, ReadsTheTextTwoBytesPerCode) {
  const std::string expected = fenkdocument::CodeBytes(text);
  ASSERT_EQ(adapter.GetLength(), document.GetTextLength());
  // The document may report more than the codes written, so only the front of what is read is
  // compared with them.
  ASSERT_GE(adapter.GetLength(), expected.size());
  std::string read;
  // Three bytes is deliberately not a multiple of a code: the first read ends in the middle of the
  // second code, and the next has to resume there.
  char chunk[3];
  while (const uint32_t count = adapter.Read(chunk, sizeof chunk)) {
    read.append(chunk, count);
    EXPECT_EQ(adapter.GetPosition(), read.size());
  }
  EXPECT_EQ(read.substr(0, expected.size()), expected);
  EXPECT_EQ(read.size(), adapter.GetLength());
  EXPECT_TRUE(adapter.IsEnd());
  // At the end a read gives nothing and stays there.
  EXPECT_EQ(adapter.Read(chunk, sizeof chunk), 0u);
  EXPECT_EQ(adapter.GetPosition(), adapter.GetLength());

  // Byte 2 is where the second code begins, hence text[1] below.
  adapter.Seek(2, sgutil::kSeekFromBegin);
  uint16_t code = 0;
  adapter >> code;
  EXPECT_EQ(code, text[1]);
}

TEST_F(DocumentToStreamAdapter, SeeksInsideTheTextOnly) {
  const int32_t length = static_cast<int32_t>(adapter.GetLength());
  const struct {
    int32_t offset;
    int32_t origin;
    int32_t expected;  // -1: out of bounds
  } cases[] = {
      {0, sgutil::kSeekFromBegin, 0},
      {length, sgutil::kSeekFromBegin, length},
      {length + 1, sgutil::kSeekFromBegin, -1},
      {-1, sgutil::kSeekFromBegin, -1},
      {0, sgutil::kSeekFromEnd, length},
      {-length, sgutil::kSeekFromEnd, 0},
      {1, sgutil::kSeekFromEnd, -1},
      {-length - 1, sgutil::kSeekFromEnd, -1},
      {3, sgutil::kSeekFromCurrent, 7},
      {-4, sgutil::kSeekFromCurrent, 0},
      {-5, sgutil::kSeekFromCurrent, -1},
      {length - 4 + 1, sgutil::kSeekFromCurrent, -1},
      {100, 7, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << " from " << c.origin);
    // Each case starts at byte 4, so 3 from the current position gives 7 and -5 would fall before
    // the text. The unknown origin 7 ignores its offset and stays at 4.
    adapter.Seek(4, sgutil::kSeekFromBegin);
    if (c.expected < 0) {
      EXPECT_THROW(adapter.Seek(c.offset, c.origin), sgutil::CStreamSeekOutOfBoundsException);
      // A refused seek must leave the position where it was.
      EXPECT_EQ(adapter.GetPosition(), 4u);
    } else {
      EXPECT_EQ(adapter.Seek(c.offset, c.origin), static_cast<uint32_t>(c.expected));
      EXPECT_EQ(adapter.GetPosition(), static_cast<uint32_t>(c.expected));
    }
  }
  EXPECT_EQ(adapter.SeekToEnd(), adapter.GetLength());
  EXPECT_EQ(adapter.SeekToBegin(), 0u);
}

TEST_F(DocumentToStreamAdapter, RefusesEveryWrite) {
  const char byte = 'x';
  const struct {
    // The blank after the name is part of the text looked for in the exception's message.
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"Write ", [&] { adapter.Write(&byte, 1); }},
      {"Insert ", [&] { adapter.Insert(&byte, 1); }},
      {"Copy ", [&] { adapter.Copy(adapter, 0, 1); }},
      {"Delete ", [&] { adapter.Delete(1); }},
      {"SetLength ", [&] { adapter.SetLength(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.write, ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr(c.name)));
  }
  // Flush is accepted, unlike the writes, and after all these calls length and position are
  // unchanged.
  adapter.Flush();
  EXPECT_EQ(adapter.GetLength(), document.GetTextLength());
  EXPECT_EQ(adapter.GetPosition(), 0u);
}

}  // namespace
}  // namespace fenk
