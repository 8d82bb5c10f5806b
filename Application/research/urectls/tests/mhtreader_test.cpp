/*
 * Checks the MHT reader against one small saved page held in a constant. Well-formed input must
 * give decoded parts in file order, and ReadMhtPage must give the body of the HTML part.
 * Truncated, altered or incomplete input may fail only with sgutil::CFormatException, since the
 * tests catch nothing else.
 */
#include "urectls/mhtreader.h"

#include <gtest/gtest.h>

#include "sgutil/core/exception.h"

namespace urectls {
namespace {

// A page in quoted-printable and a picture in base64, as browsers save them.
const std::string kMht =
    "From: <Saved>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related;\r\n"
    "\tboundary=\"----=_NextPart_01\";\r\n"
    "\ttype=\"text/html\"\r\n"
    "\r\n"
    "This is a multi-part message in MIME format.\r\n"
    "\r\n"
    "------=_NextPart_01\r\n"
    "Content-Type: text/html; charset=\"utf-8\"\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "Content-Location: file:///page.htm\r\n"
    "\r\n"
    "<html><body><a href=3D\"FENKRS:abc\">Caf=C3=A9</a> long line =\r\n"
    "joined</body></html>\r\n"
    "\r\n"
    "------=_NextPart_01\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Location: file:///dot.png\r\n"
    "\r\n"
    "aGVs\r\n"
    "bG8=\r\n"
    "\r\n"
    "------=_NextPart_01--\r\n";

TEST(MhtReaderTest, ReadsThePartsAndDecodesTheirBodies) {
  const std::vector<SMhtPart> parts = ReadMhtParts(kMht);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].contentType, "text/html");
  EXPECT_EQ(parts[0].location, "file:///page.htm");
  // The soft break "=\r\n" vanishes, so "line =\r\njoined" becomes "line joined". Of the two line
  // ends before the next delimiter, one belongs to the delimiter and the other stays in the body.
  EXPECT_EQ(
      parts[0].body,
      "<html><body><a href=\"FENKRS:abc\">Caf\xC3\xA9</a> long line joined</body></html>\r\n");
  EXPECT_EQ(parts[1].contentType, "image/png");
  EXPECT_EQ(parts[1].body, "hello");
  EXPECT_EQ(ReadMhtPage(kMht), parts[0].body);
}

TEST(MhtReaderTest, EveryPrefixAndFlippedByteReadsOrFailsCleanly) {
  for (size_t size = 0; size < kMht.size(); ++size) {
    const std::string prefix = kMht.substr(0, size);
    try {
      // Decoding only shrinks text (=3D is three bytes for one, base64 four for three), so no body
      // may outgrow the prefix it came from.
      for (const SMhtPart& part : ReadMhtParts(prefix)) ASSERT_LE(part.body.size(), size);
    } catch (const sgutil::CFormatException& error) {
      EXPECT_NE(error.GetMessage().find(u"MHT"), std::u16string::npos);
    }
  }
  for (size_t at = 0; at < kMht.size(); ++at) {
    std::string flipped = kMht;
    // XOR with a nonzero value changes every byte it meets: '=' (0x3D) becomes 'g' (0x67). Either
    // outcome is accepted here, as some flips leave a readable page.
    flipped[at] = char(flipped[at] ^ 0x5A);
    try {
      ReadMhtPage(flipped);
    } catch (const sgutil::CFormatException&) {
    }
  }
}

TEST(MhtReaderTest, DocumentsWithoutPartsOrPagesAreDamaged) {
  const struct {
    const char* text;
    const char16_t* message;
  } rows[] = {
      {"<html>plain</html>", u"no multipart content type"},
      {"Content-Type: multipart/related\r\n\r\n--x\r\n", u"no boundary"},
      {"Content-Type: multipart/related; boundary=x\r\n\r\nno delimiter", u"no part"},
      {"Content-Type: multipart/related; boundary=x\r\n\r\n--x\r\nContent-Type: "
       "image/png\r\n\r\nAA\r\n--x--\r\n",
       u"no page"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      ReadMhtPage(row.text);
      // Reached only if reading succeeded; without it a row that throws nothing would pass.
      ADD_FAILURE() << "read";
    } catch (const sgutil::CFormatException& error) {
      EXPECT_NE(error.GetMessage().find(row.message), std::u16string::npos);
    }
  }
  std::string headers = "Content-Type: multipart/related; boundary=x\r\nX-Long: ";
  // The filler alone is as long as the limit, so the text before it pushes the headers over.
  headers += std::string(kMaxMhtHeaderBytes, 'a');
  EXPECT_THROW(ReadMhtParts(headers), sgutil::CFormatException);
}

}  // namespace
}  // namespace urectls
