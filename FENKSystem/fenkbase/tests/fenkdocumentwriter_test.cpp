// The test writer of FENK documents against the byte statements of the
// format, before any reader relies on it.

#include <gtest/gtest.h>

#include <string>

#include "fenkdocument/areabuilders.h"
#include "fenkdocument/automarkupbuilder.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"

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

TEST(FENKDocumentWriter, LaysOutStyleAreas) {
  // Count, version, then 110-byte records: the style number at 0 and each
  // field at its offset.
  const std::string styles = StyleArea({{26, {{2, 130}, {64, 0xFFFD}}}, {27}}, 1, 5);
  ASSERT_EQ(styles.size(), 4u + 2 * 110);
  EXPECT_EQ(U16At(styles, 0), 5u);
  EXPECT_EQ(U16At(styles, 2), 1u);
  EXPECT_EQ(U16At(styles, 4), 26u);
  EXPECT_EQ(U16At(styles, 4 + 2), 130u);
  EXPECT_EQ(U16At(styles, 4 + 64), 0xFFFDu);
  EXPECT_EQ(U16At(styles, 4 + 110), 27u);

  // u32 version and count, 200 bytes, then 408-byte records: the colour at
  // 4 to 6, the typeface of (script s, attribute a) at 8 + 2 × (4s + a).
  const std::string extension =
      EditorStyleExtension({{.red = 1, .green = 2, .blue = 3, .typefaces = {{{5, 2}, 77}}}});
  ASSERT_EQ(extension.size(), 208u + 408);
  EXPECT_EQ(U32At(extension, 0), 1u);
  EXPECT_EQ(U32At(extension, 4), 1u);
  EXPECT_EQ(extension.substr(208 + 4, 3), "\x01\x02\x03");
  EXPECT_EQ(U16At(extension, 208 + 8 + 2 * 22), 77u);

  EXPECT_EQ(PageLayoutSettings(300, 4, 5, 6),
            std::string("\x02\0\0\0\0\0\x2C\x01\x04\0\x05\0\x06\0\0\0\0\0", 18));
}

TEST(FENKDocumentWriter, LaysOutCompositionTypefaces) {
  SCompositionTypefaces typefaces{.scriptNumber = 9, .fontAttribute = 2, .slotCount = 1};
  typefaces.order[0] = 7;
  typefaces.slots = {{4, 0}};
  typefaces.fontSets = {{.styleNumber = 27,
                         .name = "Body",
                         .nameFlag = true,
                         .typefaceNames = {"", "Italic"},
                         .values = {11, -1, 12, -1}}};
  const std::string area = CompositionTypefaces(typefaces);
  ASSERT_EQ(area.size(), 110u + 66 + 8);
  EXPECT_EQ(U16At(area, 0), 1u);
  EXPECT_EQ(U16At(area, 2), 3u);
  // Script order from 4, bytes 44 to 49 written as themselves.
  EXPECT_EQ(static_cast<unsigned char>(area[4]), 7);
  EXPECT_EQ(static_cast<unsigned char>(area[4 + 45]), 45);
  // Slot table from 54, 0xFF for scripts without a slot.
  EXPECT_EQ(static_cast<unsigned char>(area[54 + 4]), 0);
  EXPECT_EQ(static_cast<unsigned char>(area[54 + 5]), 0xFF);
  EXPECT_EQ(area.substr(104, 6), std::string("\x09\x02\x01\0\0\0", 6));
  // The record: number, name field (11 bytes and the length), name flag (0
  // when set), then per attribute a name field and a flag.
  EXPECT_EQ(static_cast<unsigned char>(area[110]), 27);
  EXPECT_EQ(area.substr(111, 12), std::string("Body\0\0\0\0\0\0\0\x04", 12));
  EXPECT_EQ(area[123], '\0');
  EXPECT_EQ(area.substr(124 + 13, 12), std::string("Italic\0\0\0\0\0\x06", 12));
  EXPECT_EQ(area[124 + 12], '\1');
  EXPECT_EQ(U16At(area, 176), 11u);
  EXPECT_EQ(U16At(area, 178), 0xFFFFu);
}

TEST(FENKDocumentWriter, LaysOutAutomarkupTables) {
  const SAutomarkup table{
      .flags = 0x80,
      .word16 = 16,
      .word17 = 17,
      .word19 = 19,
      .groups =
          {{.key = 0xE000, .items = u"ab", .pairs = {{0x301, 2}}, .value = 1, .flagged = true}},
      .rules = {{.kind = 2,
                 .hashKey = 0x12345,
                 .flags = 0x60,
                 .pattern = u"p",
                 .replacement = u"rs",
                 .context = u"c",
                 .checkLength = 1,
                 .checkOffset = 0}}};
  const std::string area = Automarkup(table);
  EXPECT_EQ(U16At(area, 0), 16000u);
  EXPECT_EQ(U16At(area, 24), 0x80u);
  EXPECT_EQ(U16At(area, 32), 16u);
  EXPECT_EQ(U16At(area, 34), 17u);
  EXPECT_EQ(U16At(area, 38), 19u);
  EXPECT_EQ(U16At(area, 44), 1u);
  EXPECT_EQ(U16At(area, 46), 1u);
  // Keys from 70, 16-byte descriptors (items at 4, pairs at 10, value at
  // 12, flag at 14), then each group's items and pairs.
  EXPECT_EQ(U16At(area, 70), 0xE000u);
  EXPECT_EQ(U16At(area, 72 + 4), 2u);
  EXPECT_EQ(U16At(area, 72 + 10), 1u);
  EXPECT_EQ(U16At(area, 72 + 12), 1u);
  EXPECT_EQ(U16At(area, 72 + 14), 1u);
  EXPECT_EQ(area.substr(88, 8), std::string("a\0b\0\x01\x03\x02\0", 8));
  // The rule: kind, hash key, length word t (8 + 2t bytes in all), flags,
  // replacement length, P, C, K and O, then pattern, replacement, context.
  const uint32_t rule = AutomarkupRuleOffset(table, 0);
  EXPECT_EQ(rule, 96u);
  EXPECT_EQ(U16At(area, rule), 2u);
  EXPECT_EQ(U32At(area, rule + 2), 0x12345u);
  EXPECT_EQ(8 + 2 * U16At(area, rule + 6), area.size() - rule);
  EXPECT_EQ(static_cast<unsigned char>(area[rule + 8]), 0x60);
  EXPECT_EQ(U16At(area, rule + 12), 2u);
  EXPECT_EQ(area.substr(rule + 14, 4), std::string("\x01\x01\x01\0", 4));
  EXPECT_EQ(area.substr(rule + 18), std::string("p\0r\0s\0c\0", 8));

  EXPECT_EQ(AutomarkupHashKey(1, u"xa"), u'a');
  EXPECT_EQ(AutomarkupHashKey(2, u"xa"), uint32_t{u'x'} * 65536 + u'a');
  EXPECT_EQ(AutomarkupHashKey(32, u"wxya"), (uint32_t{u'w'} * 50021) % 65536);
}

}  // namespace
