// The test writer of FENK documents against the byte statements of the
// format, before any reader relies on it.

#include <gtest/gtest.h>

#include <string>

#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"

namespace {

using namespace fenkdocument;

uint32_t U16At(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

uint32_t U32At(const std::string& bytes, std::size_t at) {
  return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

TEST(FENKDocumentWriter, WritesTheMinimalDocument) {
  const std::string document = CDocumentWriter().Build();
  // Header, fifty empty area commands, the end code.
  ASSERT_EQ(document.size(), 814u);
  EXPECT_EQ(U32At(document, 106) * 1024 + U16At(document, 110), 302u);
  EXPECT_EQ(static_cast<unsigned char>(document[114]), 45);
  EXPECT_EQ(document.substr(122, 4), "\x9D\x62\xED\xD0");
  for (std::size_t i = 0; i < 512; ++i) {
    if ((i >= 106 && i < 112) || i == 114 || (i >= 122 && i < 126)) continue;
    ASSERT_EQ(document[i], '\0') << "header byte " << i;
  }
  for (uint32_t area = 0; area < 50; ++area) {
    EXPECT_EQ(U16At(document, 512 + 6 * area), 0xC001 + area);
    EXPECT_EQ(U32At(document, 514 + 6 * area), 0u);
  }
  EXPECT_EQ(document.substr(812), "\x6A\xFB");
}

TEST(FENKDocumentWriter, PutsAreasBehindTheirCommandsAndStoresTheAbsoluteEnd) {
  CDocumentWriter writer;
  writer.SetArea(26, "abcd").SetText(u"\x0800\x0801");
  const std::string document = writer.BuildAt("prefix", "tail");
  // Area 26's command carries 2 units and its data follows it.
  const uint32_t command = 6 + writer.AreaCommandOffset(26);
  EXPECT_EQ(U16At(document, command), 0xC01Bu);
  EXPECT_EQ(U32At(document, command + 2), 2u);
  EXPECT_EQ(document.substr(command + 6, 4), "abcd");
  // The stored length counts from 512 to the absolute end of the text.
  const uint32_t end = static_cast<uint32_t>(document.size() - 4);
  EXPECT_EQ(U32At(document, 6 + 106) * 1024 + U16At(document, 6 + 110), end - 512);
  EXPECT_EQ(document.substr(end - 4, 4), std::string("\x00\x08\x01\x08", 4));
}

TEST(FENKDocumentWriter, LaysOutParagraphRecords) {
  const std::vector<SParagraph> paragraphs = {
      {.length = 5, .style = 7, .lineCount = 2, .firstLines = {1, 2}, .secondLines = {3, 4}},
      {.length = 3}};
  const std::string table = ParagraphTable(paragraphs);
  EXPECT_EQ(U16At(table, 0), 2u);
  EXPECT_EQ(U16At(table, 8), 2u);
  // Record 0 at 50: A at +4, the style byte at +6, the length at +7 (not
  // aligned), the line count at +9, the arrays from +12; 12 + 4A bytes.
  EXPECT_EQ(U16At(table, 54), 2u);
  EXPECT_EQ(static_cast<unsigned char>(table[56]), 7);
  EXPECT_EQ(U16At(table, 57), 5u);
  EXPECT_EQ(U16At(table, 59), 2u);
  EXPECT_EQ(U16At(table, 62), 1u);
  EXPECT_EQ(U16At(table, 66), 3u);
  EXPECT_EQ(ParagraphRecordOffset(paragraphs, 1), 50u + 20u);
  // A record without lines is 12 bytes long.
  EXPECT_EQ(table.size(), 50u + 20u + 12u);
}

TEST(FENKDocumentWriter, LaysOutDataTables) {
  EXPECT_EQ(DataTable({}), std::string(24, '\0'));
  const std::string table = DataTable({.strings = {u"", u"\x0800"}, .values = {std::nullopt, 9}});
  EXPECT_EQ(U16At(table, 0), 2u);
  EXPECT_EQ(U16At(table, 2), 2u);
  EXPECT_EQ(U16At(table, 24), 0xFFFFu);
  EXPECT_EQ(U16At(table, 26), 9u);
  // Directory entries: 0, then the byte length; then the strings.
  EXPECT_EQ(table.substr(28, 8), std::string("\0\0\0\0\0\0\x02\0", 8));
  EXPECT_EQ(table.substr(36), std::string("\x00\x08", 2));
}

TEST(FENKDocumentWriter, LaysOutStringData) {
  const std::string data = StringData({u"\x0800", std::nullopt, u"\x08FC\x0801\x08FC"});
  EXPECT_EQ(U32At(data, 0), data.size());
  EXPECT_EQ(U16At(data, 4), 3u);
  // Entry data starts after the directory, each entry at an even offset: a
  // placeholder count, the placeholder positions, the codes, a pad byte.
  EXPECT_EQ(StringEntryDataOffset(data, 0), 18u);
  EXPECT_EQ(U16At(data, 8), 1u);
  EXPECT_EQ(U32At(data, 10), 0u);
  EXPECT_EQ(data.substr(18, 4), std::string("\x00\x00\x08\x00", 4));
  EXPECT_EQ(StringEntryDataOffset(data, 2), 22u);
  EXPECT_EQ(U16At(data, 16), 3u);
  EXPECT_EQ(data.substr(22), std::string("\x02\x00\x02\xFC\x08\x01\x08\xFC\x08\x00", 10));
}

TEST(FENKDocumentWriter, LaysOutEditHistoryAndRulers) {
  const std::string history = EditHistory({.title = u"\x0800", .readOnly = true});
  EXPECT_EQ(U16At(history, 0), 13u);
  EXPECT_EQ(U16At(history, 2), 8u);
  EXPECT_EQ(U16At(history, 24 + 12), 1u);
  EXPECT_EQ(U16At(history, 40 + 4 * 10 + 2), 2u);
  EXPECT_EQ(history.substr(40 + 52), std::string("\x00\x08", 2));

  const std::string rulers = Rulers({{10, 0x1234}});
  EXPECT_EQ(rulers.size(), 108u);
  EXPECT_EQ(U16At(rulers, 10), 0x1234u);
}

}  // namespace
