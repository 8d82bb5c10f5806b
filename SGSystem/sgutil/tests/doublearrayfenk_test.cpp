/*
 * Checks the small helpers around FENK text: the table kind a keyword stands for, the mark codes
 * skipped in a text, the layout of eight-byte keys and the conversion to and from the code page.
 * The first three are called directly on hand-made input. The two conversion wrappers go through
 * one installed conversion object shared by their callers, so a test that swaps it has to put the
 * old state back.
 */
#include "sgutil/doublearray/doublearrayfenk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/text/fenktextconversion.h"

namespace sgutil::tests {
namespace {

TEST(DoubleArrayFENK, NamesTheFiveTableKinds) {
  const std::vector<std::pair<std::u16string, int32_t>> cases = {
      {u"DT", 0},  {u"DI", 1},   {u"TX", 2}, {u"AR", 3}, {u"GD", 4},
      {u"dt", -1}, {u"DTX", -1}, {u"D", -1}, {u"", -1}};
  for (const auto& [keyword, kind] : cases) {
    EXPECT_EQ(GetTableKind(keyword), kind) << std::string(keyword.begin(), keyword.end());
  }
}

TEST(DoubleArrayFENK, SkipsTheMarkCodesAtEvenPositions) {
  struct Case {
    uint16_t code;
    uint32_t skipped;
  };
  // The codes sit on both sides of the range edges: 0xFBD2 and 0xFBDA are skipped, for example,
  // while 0xFBD1 and 0xFBDB are not.
  for (const Case& c :
       {Case{0xFB53, 2}, Case{0xFB54, 0}, Case{0xFB55, 2}, Case{0xFB56, 2}, Case{0xFBD1, 0},
        Case{0xFBD2, 2}, Case{0xFBDA, 2}, Case{0xFBDB, 0}, Case{0xFC3F, 0}, Case{0xFC40, 2},
        Case{0xFC4F, 2}, Case{0xFC50, 0}, Case{0x0041, 0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    // The code lies low byte first at offset 2. The fifth byte keeps the view from bytes + 1 four
    // long, with the whole code at its odd position 1, so only the position can stop the skip
    // there.
    const char bytes[] = {'x', 'x', char(c.code & 0xFF), char(c.code >> 8), char(c.code & 0xFF)};
    EXPECT_EQ(SkipFENKMarks(CTextData(bytes, 4), 2), c.skipped);
    // At an odd position, and with half a code left, nothing is skipped.
    EXPECT_EQ(SkipFENKMarks(CTextData(bytes + 1, 4), 1), 0u);
    EXPECT_EQ(SkipFENKMarks(CTextData(bytes, 3), 2), 0u);
    EXPECT_EQ(SkipFENKMarks(CTextData(bytes, 2), 2), 0u);
  }
}

TEST(DoubleArrayFENK, MakesEightByteKeysLittleEndian) {
  EXPECT_EQ(MakeEightByteKey(0x04030201, 0x0605, 7, 8), "\x01\x02\x03\x04\x05\x06\x07\x08");
  // Each last value gives one key and keeps just its low eight bits, so 0x1FF and -1 both end in
  // 0xFF and the equal keys are not merged.
  EXPECT_EQ(MakeEightByteKeys(1, 2, 3, {9, 0x1FF, -1}),
            (std::vector<std::string>{std::string("\x01\0\0\0\x02\0\x03\x09", 8),
                                      std::string("\x01\0\0\0\x02\0\x03\xFF", 8),
                                      std::string("\x01\0\0\0\x02\0\x03\xFF", 8)}));
  EXPECT_TRUE(MakeEightByteKeys(1, 2, 3, {}).empty());
}

TEST(FENKTextConversion, ConvertsThroughTheThreadCodePageByDefault) {
  EXPECT_EQ(CodePageTextToFENK("Caf\xE9"), u"Caf\u00E9");
  EXPECT_EQ(FENKToCodePageText(u"Caf\u00E9"), "Caf\xE9");
  EXPECT_EQ(FENKToCodePageText(u"\u4E00"), "?");
}

// Marks what it converts, to tell it apart from the default.
class CRecordingConversion : public IFENKTextConversion {
 public:
  std::u16string CodePageToFENK(std::string_view text) const override {
    return std::u16string(text.begin(), text.end()) + u"!";
  }
  std::string FENKToCodePage(std::u16string_view codes) const override {
    return "<" + std::string(codes.begin(), codes.end()) + ">";
  }
};

TEST(FENKTextConversion, WrappersUseTheInstalledConversion) {
  CRecordingConversion conversion;
  IFENKTextConversion* standIn = SetFENKTextConversion(&conversion);
  EXPECT_EQ(CodePageTextToFENK("ab"), u"ab!");
  EXPECT_EQ(FENKToCodePageText(u"ab"), "<ab>");
  // Null brings the default back and returns the conversion that was installed. This has to happen
  // before the local object dies, or the wrappers would keep a dangling pointer.
  EXPECT_EQ(SetFENKTextConversion(nullptr), &conversion);
  EXPECT_EQ(CodePageTextToFENK("ab"), u"ab");
  EXPECT_EQ(SetFENKTextConversion(nullptr), standIn);
}

}  // namespace
}  // namespace sgutil::tests
