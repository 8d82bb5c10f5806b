#include "fenkbase/document/emptyfenkdocument.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkbase/document/documentstream.h"
#include "fenkdocument/documentwriter.h"
#include "sgutil/streams/memstream.h"

namespace fenk::tests {
namespace {

std::string Contents(sgutil::TMemStream<char>& stream) {
  std::string bytes(stream.GetLength(), '\0');
  stream.SeekToBegin();
  stream.Read(bytes.data(), stream.GetLength());
  return bytes;
}

TEST(EmptyFENKDocument, IsTheHeaderTheEmptyAreasAndTheEndCode) {
  sgutil::TMemStream<char> stream;
  WriteEmptyFENKDocument(stream, 90, 0);
  const std::string bytes = Contents(stream);
  ASSERT_EQ(bytes.size(), 814u);
  EXPECT_EQ(bytes, fenkdocument::CDocumentWriter().Build());
  // The stored length 302 (kilobytes 0), the level halved, the signature,
  // the first and last area commands and the end code.
  EXPECT_EQ(bytes.substr(106, 6), std::string("\0\0\0\0\x2E\x01", 6));
  EXPECT_EQ(bytes[114], 45);
  EXPECT_EQ(bytes.substr(122, 4), "\x9D\x62\xED\xD0");
  EXPECT_EQ(bytes.substr(512, 6), std::string("\x01\xC0\0\0\0\0", 6));
  EXPECT_EQ(bytes.substr(806, 8), std::string("\x32\xC0\0\0\0\0\x6A\xFB", 8));

  TDocumentStream<IDocumentStream> document(stream, 512, true, 0);
  EXPECT_EQ(document.GetLevel(), 90);
  EXPECT_EQ(document.GetLength(), 2u);
}

TEST(EmptyFENKDocument, StoresItsAbsoluteEndWhenWrittenLater) {
  sgutil::TMemStream<char> stream;
  stream.Write(std::string(100, 'x').data(), 100);
  WriteEmptyFENKDocument(stream, 80, 100);
  const std::string bytes = Contents(stream);
  EXPECT_EQ(bytes, fenkdocument::CDocumentWriter().SetLevel(80).BuildAt(std::string(100, 'x'), ""));
  EXPECT_EQ(bytes.substr(100 + 110, 2), std::string("\x92\x01", 2));
  TDocumentStream<IDocumentStream> document(stream, 612, true, 100);
  EXPECT_EQ(document.GetLevel(), 80);
  EXPECT_EQ(document.GetLength(), 2u);
}

}  // namespace
}  // namespace fenk::tests
