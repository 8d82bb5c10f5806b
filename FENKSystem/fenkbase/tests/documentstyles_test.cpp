// The paragraph styles of a document: the style record and style values,
// the editor styles areas 11 and 13 as the document stream reads them, and
// the style information it hands out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/styles/documentstyle.h"
#include "fenkbase/styles/documentstyleparser.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace {

using documenttest::SOpenDocument;
using fenk::CDocumentStyle;
using fenk::CDocumentStyleData;
using fenk::EStyleValue;
using fenkdocument::CDocumentWriter;
using fenkdocument::SStyleExtension;
using fenkdocument::SStyleRecord;
using fenkdocument::StyleArea;
using testing::HasSubstr;

constexpr uint32_t kEditorStyles = 11;
constexpr uint32_t kExtension = 13;

// An empty area13 stands for a document without an extension, in which case the sizes of the
// styles depend on rulersSize, stored in area 10.
std::string DocumentWithStyles(const std::string& area11, const std::string& area13 = {},
                               uint16_t rulersSize = 0) {
  CDocumentWriter writer;
  writer.SetArea(kEditorStyles, area11).SetArea(kExtension, area13);
  writer.SetArea(10, fenkdocument::Rulers({{10, rulersSize}}));
  // Data right after area 11 that a reader must not take for records.
  writer.SetArea(12, std::string(220, '\x19'));
  return writer.Build();
}

// The style number each map entry leads to, -1 for none.
std::vector<int32_t> MappedNumbers(fenk::IDocumentStyleInfo& styles) {
  std::vector<int32_t> numbers;
  for (int32_t number = 0; number < 62; ++number) {
    numbers.push_back(
        styles.HasStyle(number) ? styles.GetStyle(number).GetStyleData().GetStyleNumber() : -1);
  }
  return numbers;
}

TEST(DocumentStyleData, HoldsItsDefaultsAndComparesWithoutNumberOrModifiedFlag) {
  CDocumentStyleData data;
  EXPECT_EQ(data.GetStyleNumber(), -1);
  EXPECT_EQ(data.Get(EStyleValue::Value02), 120);
  // This is the default of a fresh record. A zero read from an area with an extension becomes 91
  // instead, as the field tests below show.
  EXPECT_EQ(data.Get(EStyleValue::Value38), 75);
  EXPECT_EQ(data.Get(EStyleValue::Value72), 60);
  EXPECT_EQ(data.Get(EStyleValue::Value84), 1);
  EXPECT_EQ(data.Get(EStyleValue::Value30), 2);
  EXPECT_EQ(data.Get(EStyleValue::Value80), 0);
  EXPECT_EQ(data.GetExtraValue(2), 1);
  EXPECT_FALSE(data.IsModified());

  CDocumentStyleData other;
  // Changing the number marks the record as modified, yet both still compare equal, so equality
  // cannot be used to detect a renumbered style.
  other.SetStyleNumber(30);
  EXPECT_TRUE(other.IsModified());
  EXPECT_EQ(data, other);
  // Setting the value it holds is no change.
  data.Set(EStyleValue::Value02, 120);
  EXPECT_FALSE(data.IsModified());
  other.Set(EStyleValue::Value44, 1);
  EXPECT_FALSE(data == other);
  // Puts the value back to its default, leaving the colour as the only difference for the last
  // comparison.
  other.Set(EStyleValue::Value44, 0);
  other.SetColour(sggui::CColor(1, 2, 3));
  EXPECT_FALSE(data == other);
}

TEST(DocumentStyleData, AttachesAndDropsFontScriptMaps) {
  fenksystem::CStandardFENKSystem standard;
  CDocumentStyleData data;
  const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  data.SetFontScriptMap(map);
  EXPECT_TRUE(data.HasFontScriptMap());
  EXPECT_TRUE(data.IsModified());
  // Cleared so that the next call starts from an unmarked record; otherwise the flag left by the
  // first map would hide the result.
  data.ClearModified();
  // The same map again is no change.
  data.SetFontScriptMap(map);
  EXPECT_FALSE(data.IsModified());
  // Dropping the map clears the flag without marking the record.
  data.SetFontScriptMap({});
  EXPECT_FALSE(data.HasFontScriptMap());
  EXPECT_FALSE(data.IsModified());
}

// A style made from a record pointer works on that record, while the copy constructor makes a
// record of its own. A caller that wants to change a style without affecting the document
// therefore needs a copy.
TEST(DocumentStyle, SharesItsRecordButCopiesIntoANewOne) {
  const sgutil::TMngPointer<CDocumentStyleData> record(new CDocumentStyleData());
  CDocumentStyle shared(record);
  shared.GetStyleData().Set(EStyleValue::Value34, 9);
  EXPECT_EQ(record->Get(EStyleValue::Value34), 9);

  CDocumentStyle copy(shared);
  // The copy started with 9; the record still holds 9 after this, which shows that they are
  // separate.
  copy.GetStyleData().Set(EStyleValue::Value34, 10);
  EXPECT_EQ(record->Get(EStyleValue::Value34), 9);
  // Assignment writes into the record every holder sees.
  shared = copy;
  EXPECT_EQ(record->Get(EStyleValue::Value34), 10);

  // The last argument is an empty font map. The style nevertheless reports colour and fonts as
  // present, so that flag says nothing about whether a map exists.
  const CDocumentStyle made({.styleNumber = 40, .value02 = 100, .value30 = 7},
                            sggui::CColor(9, 8, 7), {});
  const CDocumentStyleData& data = made.GetStyleData();
  EXPECT_EQ(data.GetStyleNumber(), 40);
  EXPECT_EQ(data.Get(EStyleValue::Value02), 100);
  // Stored as given, not as a justification read from an area.
  EXPECT_EQ(data.Get(EStyleValue::Value30), 7);
  EXPECT_TRUE(data.HasColourAndFonts());
  EXPECT_EQ(data.GetColour(), sggui::CColor(9, 8, 7));
}

// Looks at the map through the stream's style interface: numbers run from 0 to 61, and those
// without a record in the area stay empty.
TEST(EditorStyles, MapEveryStyleNumberToItsRecord) {
  SOpenDocument document(DocumentWithStyles(StyleArea({{26}, {27}, {61}})));
  fenk::IDocumentStyleInfo& styles = *document.stream;
  EXPECT_EQ(styles.GetStyleCount(), 3u);
  std::vector<int32_t> expected(62, -1);
  expected[26] = 26;
  expected[27] = 27;
  expected[61] = 61;
  EXPECT_EQ(MappedNumbers(styles), expected);

  // The style shares the parsed record.
  styles.GetStyle(27).GetStyleData().Set(EStyleValue::Value40, 5);
  EXPECT_EQ(styles.GetStyle(27).GetStyleData().Get(EStyleValue::Value40), 5);
  auto found = styles.FindStyle(61);
  EXPECT_EQ(found->GetStyleData().GetStyleNumber(), 61);
  // 61 is the last record, so one step further has to be the end.
  EXPECT_TRUE(++found == styles.EndStyles());
  int walked = 0;
  for (auto style = styles.BeginStyles(); style != styles.EndStyles(); ++style) ++walked;
  EXPECT_EQ(walked, 3);

  // A number inside 0 to 61 without a record and a number outside that range give different
  // exceptions. FindStyle reports the missing one as an invalid iterator.
  EXPECT_THROW(styles.GetStyle(30), fenk::CDocumentStyleNotFoundException);
  EXPECT_THROW(styles.GetStyle(62), fenk::CInvalidStyleIndexException);
  EXPECT_THROW(styles.GetStyle(-1), fenk::CInvalidStyleIndexException);
  EXPECT_THAT([&] { styles.FindStyle(30); },
              testing::ThrowsMessage<sgutil::CIteratorInvalidException>(
                  HasSubstr("An invalid TStyleIterator iterator was accessed.")));
  // The set of styles is fixed for callers of the stream: replacing and removing are refused,
  // though values inside a record can be changed.
  EXPECT_THROW(styles.SetStyle(30, styles.GetStyle(26)), sgutil::CNotSupportedException);
  EXPECT_THROW(styles.RemoveStyle(26), sgutil::CNotSupportedException);
}

TEST(EditorStyles, ParseTheMapOfSixtyTwoEntriesThroughTheStorage) {
  const std::string area = StyleArea({{26}, {27}, {61}});
  // The three bytes in front move the area away from the start of the storage, so a parser that
  // ignored the given offset would read the wrong header.
  auto storage = documenttest::MemoryStorage("pad" + area);
  std::vector<CDocumentStyle> styles;
  std::vector<int32_t> map;
  fenk::ParseEditorStyles(*storage, 3, static_cast<uint32_t>(area.size()), 0, 0, 0, styles, map);
  std::vector<int32_t> expected(62, -1);
  // At this level the map holds positions in the styles vector, not style numbers: record 27 is
  // the second one parsed and so gets 1.
  expected[26] = 0;
  expected[27] = 1;
  expected[61] = 2;
  EXPECT_EQ(map, expected);
  ASSERT_EQ(styles.size(), 3u);
}

TEST(EditorStyles, StopAtTheAreaEndWhenTheLastStyleIsBelow61) {
  // Area 12's bytes follow; reading on would take them for style 6425.
  SOpenDocument document(DocumentWithStyles(StyleArea({{26}, {40}})));
  std::vector<int32_t> expected(62, -1);
  // Entries 41 to 61 have to stay at -1, although bytes that could be read as further records lie
  // behind the area.
  expected[26] = 26;
  expected[40] = 40;
  EXPECT_EQ(MappedNumbers(*document.stream), expected);
  EXPECT_EQ(document.stream->GetStyleCount(), 2u);
}

// Record 28 comes after 30, so it lands on entry 31 but keeps 28 as its own number. Entry 28 stays
// empty, and a lookup by the record's number does not find it.
TEST(EditorStyles, GiveANumberNotAboveThePreviousOneTheNextEntry) {
  SOpenDocument document(DocumentWithStyles(StyleArea({{30}, {28}})));
  EXPECT_EQ(document.stream->GetStyle(30).GetStyleData().GetStyleNumber(), 30);
  EXPECT_EQ(document.stream->GetStyle(31).GetStyleData().GetStyleNumber(), 28);
  EXPECT_FALSE(document.stream->HasStyle(28));
}

TEST(EditorStyles, ReadTheirFieldsWithDefaultsForZeros) {
  // The extension's typefaces are sized by the FENK system's scripts.
  fenksystem::CStandardFENKSystem standard;
  struct SCase {
    const char* name;
    // A pair names a field by its place in the record, which matches the number in the EStyleValue
    // name, and gives its raw 16-bit value. Fields not listed are zero, which is how the zero
    // cases get their input.
    std::vector<std::pair<uint32_t, uint16_t>> fields;
    EStyleValue value;
    int32_t expected;
  };
  // Raw values are signed, so 0xFFFD reads as -3. A justification of 1, 3 or 4 is kept, while 0
  // and 7 become 2.
  const SCase cases[] = {
      {"zero size", {}, EStyleValue::Value02, 120},
      {"zero value 38", {}, EStyleValue::Value38, 91},
      {"zero value 64", {}, EStyleValue::Value64, 60},
      {"size", {{2, 130}}, EStyleValue::Value02, 130},
      {"signed", {{34, 0xFFFD}}, EStyleValue::Value34, -3},
      {"value 20", {{20, 7}}, EStyleValue::Value20, 7},
      {"justification 0", {{30, 0}}, EStyleValue::Value30, 2},
      {"justification 7", {{32, 7}}, EStyleValue::Value32, 2},
      {"justification 3", {{30, 3}}, EStyleValue::Value30, 3},
      {"justification 4", {{32, 4}}, EStyleValue::Value32, 4},
      {"justification 1", {{30, 1}}, EStyleValue::Value30, 1},
      // Fields no editor style reads stay at their defaults.
      {"value 44", {{44, 9}}, EStyleValue::Value44, 0},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    // With an extension area the sizes are the record's own.
    SOpenDocument document(DocumentWithStyles(StyleArea({{26, test.fields}}),
                                              fenkdocument::EditorStyleExtension({{}}), 200));
    // None of the cases expects 200, the size given to the rulers, so a size wrongly taken from
    // there would fail the cases for Value02.
    EXPECT_EQ(document.stream->GetStyle(26).GetStyleData().Get(test.value), test.expected);
  }
}

TEST(EditorStyles, TakeTheRulersSizeWithoutAnExtension) {
  // Without an extension the record's own 140 and 50 are ignored. A rulers size of 100 gives 100
  // and 75, and a size of 0 falls back to 120 and 91.
  for (const auto& [rulers, size, value38] : {std::tuple{100, 100, 75}, std::tuple{0, 120, 91}}) {
    SCOPED_TRACE(rulers);
    SOpenDocument document(DocumentWithStyles(StyleArea({{26, {{2, 140}, {38, 50}}}, {27}}), {},
                                              static_cast<uint16_t>(rulers)));
    // Style 27 has no fields set, yet it must show the same sizes as 26, which confirms that they
    // do not come from the records.
    for (const int32_t number : {26, 27}) {
      const CDocumentStyleData& data = document.stream->GetStyle(number).GetStyleData();
      EXPECT_EQ(data.Get(EStyleValue::Value02), size);
      EXPECT_EQ(data.Get(EStyleValue::Value38), value38);
      EXPECT_FALSE(data.HasColourAndFonts());
    }
  }
}

TEST(EditorStyles, TakeColourAndTypefacesFromTheExtension) {
  fenksystem::CStandardFENKSystem standard;
  SStyleExtension extension{.red = 10, .green = 20, .blue = 30};
  // The inner pair is the script and the typeface within it, followed by the font: script 5,
  // typeface 2 has font 77 and is read back by the same pair below.
  extension.typefaces = {{{5, 2}, 77}, {{0, 0}, 50001}, {{43, 3}, 12}};
  const std::string bytes =
      DocumentWithStyles(StyleArea({{26}}), fenkdocument::EditorStyleExtension({extension}));
  {
    SOpenDocument document(bytes);
    const CDocumentStyleData& data = document.stream->GetStyle(26).GetStyleData();
    EXPECT_EQ(data.GetColour(), sggui::CColor(10, 20, 30));
    EXPECT_TRUE(data.HasColourAndFonts());
    ASSERT_TRUE(data.HasFontScriptMap());
    // One entry per script of the standard unit, script 43 included.
    const fenk::CFontScriptMap& map = *data.GetFontScriptMap();
    EXPECT_EQ(map.GetScriptCount(), 44u);
    EXPECT_EQ(map.GetFontInfo(5, 2).GetFontIndex(), 77);
    EXPECT_EQ(map.GetFontInfo(43, 3).GetFontIndex(), 12);
    EXPECT_EQ(map.GetFontInfo(0, 0).GetState(), fenk::CFontInfo::kValid);
    // A pair the extension does not mention still has an entry, with font index 0.
    EXPECT_EQ(map.GetFontInfo(1, 1).GetFontIndex(), 0);
    // The 44 scripts are numbered from 0 to 43, so 44 is the first number refused.
    EXPECT_THROW(map.GetFontInfo(44, 0), fenk::CInvalidScriptNumberException);
  }

  // With more than 50 scripts the map has them all, but the record holds
  // typefaces for the first 50 only.
  std::vector<fenkunit::SScriptEntry> scripts = fenkunit::StandardScripts();
  for (uint16_t number = 43; number < 52; ++number) {
    // Gives the added scripts ranges of 16 codes that do not overlap: script 43 gets 0x7600 to
    // 0x760F, and script 51 gets 0x7680 to 0x768F.
    const auto first = static_cast<uint16_t>(0x7600 + 0x10 * (number - 43));
    scripts.push_back({fenkunit::LatinCodes("Extra"), number, number, first,
                       static_cast<uint16_t>(first + 0x0F)});
  }
  standard.Unit().WriteSystemFile(u"SCRIPTS", fenkunit::ScriptsFile(scripts));
  // The new script file takes effect with this reload, which must come before the styles are read,
  // since the size of the font map follows the system's scripts.
  standard.Reload();
  // Script 49 is the last of the 50 for which the record has room, so its typeface must still
  // arrive.
  extension.typefaces = {{{49, 3}, 49}};
  SOpenDocument wide(
      DocumentWithStyles(StyleArea({{26}}), fenkdocument::EditorStyleExtension({extension})));
  const fenk::CFontScriptMap& map = *wide.stream->GetStyle(26).GetStyleData().GetFontScriptMap();
  EXPECT_EQ(map.GetScriptCount(), 52u);
  EXPECT_EQ(map.GetFontInfo(49, 3).GetFontIndex(), 49);
  // Script 51 has a place in the map but no typeface in the record, so its state is that of a
  // newly made CFontInfo.
  EXPECT_EQ(map.GetFontInfo(51, 3).GetState(), fenk::CFontInfo().GetState());
}

TEST(EditorStyles, NeedTheFENKSystemOnlyForTypefaces) {
  // A stopped system: styles without an extension still read, typefaces
  // fail with the system's own error rather than as malformed data.
  std::make_unique<fenksystem::CStandardFENKSystem>().reset();
  SOpenDocument plain(DocumentWithStyles(StyleArea({{26}})));
  EXPECT_FALSE(plain.stream->GetStyle(26).GetStyleData().HasColourAndFonts());
  SOpenDocument extended(
      DocumentWithStyles(StyleArea({{26}}), fenkdocument::EditorStyleExtension({{}})));
  // Opening the document succeeds; the missing system is noticed only when the first style is
  // asked for, as that is when the areas are parsed.
  EXPECT_THROW(extended.stream->GetStyle(26), fenk::CFENKSystemNotInitializedException);
}

// Both areas are parsed on the first question about styles, so a malformed one does not keep the
// document from opening. The expected text tells a bad layout, a bad version and a bad style
// number apart.
TEST(EditorStyles, RefuseMalformedAreas) {
  // The extension's typefaces are sized by the FENK system's scripts.
  fenksystem::CStandardFENKSystem standard;
  const std::string oneStyle = StyleArea({{26}});
  // The count can be given separately from the records, which lets a case declare 63 of them while
  // supplying just one.
  const auto extension = [](std::vector<SStyleExtension> records, uint32_t version,
                            std::optional<uint32_t> count = std::nullopt) {
    return fenkdocument::EditorStyleExtension(records, version, count);
  };
  struct SCase {
    const char* name;
    std::string area11;
    std::string area13;
    const char* text;
  };
  // Style numbers 26 to 61 are accepted, so 25 and 62 lie just outside. An extension needs a
  // record for each style: two styles with one extension record count as wrongly formatted.
  const SCase cases[] = {
      {"count above 62", StyleArea({{26}}, 1, 63), {}, "not formatted correctly"},
      {"version 2", StyleArea({{26}}, 2), {}, "Document is invalid version"},
      {"style 25", StyleArea({{25}}), {}, "contains invalid style type"},
      {"style 62", StyleArea({{62}}), {}, "contains invalid style type"},
      {"record cut short", oneStyle.substr(0, oneStyle.size() - 2), {}, "not formatted correctly"},
      {"header cut short", oneStyle.substr(0, 2), {}, "not formatted correctly"},
      {"extension version 2", oneStyle, extension({{}}, 2), "Document is invalid version"},
      {"extension count 63", oneStyle, extension({{}}, 1, 63), "not formatted correctly"},
      {"extension missing a record", StyleArea({{26}, {27}}), extension({{}}, 1),
       "not formatted correctly"},
      {"extension header cut short", oneStyle, std::string(8, '\0').replace(0, 1, "\1"),
       "not formatted correctly"},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Opened anew for each case, outside the expectation, so that an exception from opening would
    // not pass for the expected one.
    SOpenDocument document(DocumentWithStyles(test.area11, test.area13));
    EXPECT_THAT([&] { document.stream->GetStyleCount(); },
                testing::ThrowsMessage<fenk::CDocumentStyleInvalidException>(HasSubstr(test.text)));
    // Nothing read before the failure is kept: asking again fails again.
    EXPECT_THROW(document.stream->HasStyle(26), fenk::CDocumentStyleInvalidException);
  }
}

// A document without area 11 is valid and has no styles, unlike one whose area is cut short, which
// throws.
TEST(EditorStyles, AreNoneWithoutTheArea) {
  SOpenDocument document(CDocumentWriter().Build());
  fenk::IDocumentStyleInfo& styles = *document.stream;
  EXPECT_EQ(styles.GetStyleCount(), 0u);
  EXPECT_FALSE(styles.HasStyle(26));
  EXPECT_THROW(styles.GetStyle(26), fenk::CDocumentStyleNotFoundException);
  // With no styles at all, FindStyle returns the end iterator; in a document that has some, asking
  // for a missing number throws instead.
  EXPECT_TRUE(styles.FindStyle(26) == styles.EndStyles());
  EXPECT_TRUE(styles.BeginStyles() == styles.EndStyles());
  // Making the iterator is harmless even when it is already at the end; only reading through it
  // throws.
  EXPECT_THROW(*styles.BeginStyles(), sgutil::CIteratorInvalidException);
}

}  // namespace
