// The page layout of a document: font sets, composition styles, and the
// page-layout style information over areas 16 to 18, read, changed, saved
// and read again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/styles/pagelayoutfontset.h"
#include "fenkbase/styles/pagelayoutstyle.h"
#include "fenkbase/styles/pagelayoutstyleinfo.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"

namespace {

using documenttest::Bytes;
using documenttest::CStream;
using documenttest::MemoryStorage;
using documenttest::SOpenDocument;
using fenk::CPageLayoutFontSet;
using fenk::CPageLayoutStyle;
using fenk::IPageLayoutStyleInfo;
using fenkdocument::CDocumentWriter;
using fenkdocument::SCompositionTypefaces;
using fenkdocument::SFontSetRecord;
using testing::HasSubstr;

// Area 16 holds the style records, 17 the font sets with the script order, and 18 the cut-off
// settings.
constexpr uint32_t kStylesArea = 16;
constexpr uint32_t kTypefacesArea = 17;
constexpr uint32_t kSettingsArea = 18;

// The style has no number of its own: it reports -1 until a layout stores a copy under one.
CPageLayoutStyle StyleWithValue(int32_t value34) {
  fenk::CDocumentStyleData data;
  data.Set(fenk::EStyleValue::Value34, value34);
  return CPageLayoutStyle(data, {});
}

std::string AreaBytes(CStream& stream, uint32_t area) { return Bytes(*stream.GetAreaStream(area)); }

TEST(PageLayoutFontSet, GivesScriptsSlotsInTheOrderTheyGetValues) {
  CPageLayoutFontSet fontSet;
  EXPECT_EQ(fontSet.GetTypeface(0, 0), -1);
  EXPECT_FALSE(fontSet.HasTypefaces(0));
  EXPECT_EQ(fontSet.GetScriptSlot(0), 0xFF);
  EXPECT_EQ(fontSet.GetId(), -1);

  // The arguments are script, font attribute, typeface and flag. The script gets the next free
  // slot on its first call, so script 5 has slot 0 and script 2 slot 1. The flag is kept for the
  // attribute alone, which is why it is read back without a script.
  fontSet.SetTypeface(5, 1, 70, false);
  fontSet.SetTypeface(2, 3, 80, true);
  EXPECT_EQ(fontSet.GetScriptSlot(5), 0);
  EXPECT_EQ(fontSet.GetScriptSlot(2), 1);
  EXPECT_EQ(fontSet.GetTypeface(5, 1), 70);
  EXPECT_EQ(fontSet.GetTypeface(2, 3), 80);
  EXPECT_EQ(fontSet.GetTypeface(5, 0), -1);
  // Attribute 4 is one past the last. Reading a typeface there gives -1, while setting one throws.
  EXPECT_EQ(fontSet.GetTypeface(2, 4), -1);
  EXPECT_FALSE(fontSet.GetTypefaceFlag(1));
  EXPECT_TRUE(fontSet.GetTypefaceFlag(3));
  EXPECT_TRUE(fontSet.GetNameFlag());

  // A value of -1 gives a slot, and a change, but no typefaces.
  fontSet.ClearModified();
  fontSet.SetTypeface(7, 0, -1, false);
  EXPECT_EQ(fontSet.GetScriptSlot(7), 2);
  EXPECT_TRUE(fontSet.IsModified());
  EXPECT_FALSE(fontSet.HasTypefaces(7));
}

TEST(PageLayoutFontSet, MarksRealChangesOnly) {
  CPageLayoutFontSet fontSet;
  fontSet.SetTypeface(3, 0, 9, false);
  fontSet.ClearModified();
  // Storing the value already held, or the empty name a new set starts with, must not count as a
  // change.
  fontSet.SetTypeface(3, 0, 9, false);
  fontSet.SetName(u"");
  EXPECT_FALSE(fontSet.IsModified());

  // A script beyond 43 keeps no value, yet counts as a change.
  fontSet.SetTypeface(44, 0, 7, false);
  EXPECT_TRUE(fontSet.IsModified());
  EXPECT_EQ(fontSet.GetTypeface(44, 0), -1);
  EXPECT_EQ(fontSet.GetScriptSlot(44), 0xFF);

  // Attributes run from 0 to 3, so 4 is the first that these setters and the name getter refuse.
  // The flag getter is tried with 5 only.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { fontSet.SetTypeface(3, 4, 1, false); },
           [&] { fontSet.SetTypefaceName(4, u"x"); },
           [&] { fontSet.GetTypefaceName(4); },
           [&] { fontSet.SetTypefaceFlag(4, true); },
           [&] { fontSet.GetTypefaceFlag(5); },
       }) {
    EXPECT_THAT(call, testing::ThrowsMessage<fenk::CPageLayoutFontSetOutOfRangeValueException>(
                          HasSubstr("Font attribute value is not valid.")));
  }
}

TEST(PageLayoutFontSet, ComparesValuesNotSlots) {
  CPageLayoutFontSet first;
  first.SetTypeface(1, 0, 10, false);
  first.SetTypeface(2, 0, 20, false);
  // The same pairs arrive in reverse, so script 1 has slot 0 in the first set and slot 1 in the
  // second. Neither this nor the id of 40 against -1 affects equality, while a typeface name does.
  CPageLayoutFontSet second;
  second.SetTypeface(2, 0, 20, false);
  second.SetTypeface(1, 0, 10, false);
  second.SetId(40);
  // A script whose values are all -1 has none.
  second.SetTypeface(9, 2, -1, false);
  EXPECT_TRUE(first == second);
  second.SetTypefaceName(0, u"Serif");
  EXPECT_FALSE(first == second);
}

TEST(PageLayoutStyle, CopiesWhatItIsGivenAndMakesItsFontSetOnDemand) {
  fenk::CDocumentStyleData data;
  data.SetStyleNumber(33);
  CPageLayoutStyle style(data, {});
  // Renumbering the source after the construction shows that the style holds its own copy, which
  // stays at 33. Its font set, never assigned, takes that number too.
  data.SetStyleNumber(34);
  EXPECT_EQ(style.GetStyleData()->GetStyleNumber(), 33);
  EXPECT_EQ(style.GetFontSet()->GetId(), 33);

  CPageLayoutFontSet fontSet;
  fontSet.SetId(12);
  fontSet.SetName(u"Body");
  CPageLayoutStyle other(data, {});
  other.SetFontSet(fontSet);
  // Taken without a font set of its own: the id follows the style.
  EXPECT_EQ(other.GetFontSet()->GetId(), 34);
  // The style has a font set by now, so this assignment copies the id as well and 12 replaces 34.
  // The first assignment and a later one thus treat the id differently.
  other.SetFontSet(fontSet);
  EXPECT_EQ(other.GetFontSet()->GetId(), 12);
  // SetId writes the number to the style data and to the font set, which brings the two back in
  // step.
  other.SetId(40);
  EXPECT_EQ(other.GetStyleData()->GetStyleNumber(), 40);
  EXPECT_EQ(other.GetFontSet()->GetId(), 40);

  const CPageLayoutStyle copy(other);
  EXPECT_TRUE(copy == other);
  // Equal content behind different pointers: the copy has style data of its own, so a change to
  // one does not show in the other.
  EXPECT_NE(copy.GetStyleData().Get(), other.GetStyleData().Get());
}

// Holds one open document. Layout() asks the stream of the current document, so after Reopen() it
// gives a new object, while a pointer taken earlier still refers to the layout of the closed one.
class PageLayoutStyleInfo : public testing::Test {
 protected:
  void Open(const std::string& bytes) { m_document = std::make_unique<SOpenDocument>(bytes); }
  CStream& Stream() { return *m_document->stream; }
  sgutil::TMngPointer<IPageLayoutStyleInfo> Layout() { return Stream().GetPageLayoutStyleInfo(); }
  // Closes the document and opens what it wrote.
  void Reopen() {
    // The stream must go first, because closing it writes pending layout changes to the storage.
    // The bytes are then copied out before Open() replaces the document that owns the storage.
    m_document->stream.reset();
    const std::string bytes = Bytes(*m_document->storage);
    Open(bytes);
  }

  std::unique_ptr<SOpenDocument> m_document;
};

TEST_F(PageLayoutStyleInfo, IsEmptyWithoutItsAreas) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  // The thickness starts at 1 because 0 is not a legal value for it; the other settings start at
  // 0.
  EXPECT_EQ(layout->GetCutOffThickness(), 1u);
  EXPECT_EQ(layout->GetCutOffLength(), 0u);
  EXPECT_EQ(layout->GetSpaceAboveCutOff(), 0u);
  EXPECT_EQ(layout->GetSpaceBelowCutOff(), 0u);
  EXPECT_EQ(layout->GetStyleCount(), 0u);
  EXPECT_EQ(layout->GetScriptOrder(), std::vector<uint32_t>(44, 0));
  EXPECT_FALSE(layout->IsModified());
  // Repeated requests on one stream give the same object, so a change made through one pointer
  // shows through the others.
  EXPECT_EQ(layout.Get(), Layout().Get());
}

TEST_F(PageLayoutStyleInfo, MovesScriptsInTheirOrder) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  layout->MoveScript(2, 5);
  // The order of zeros was first made 0 to 43.
  std::vector<uint32_t> expected(44);
  for (uint32_t i = 0; i < 44; ++i) expected[i] = i;
  // An entry is indexed by script and holds the place of that script. Script 2 goes to place 5, so
  // the scripts at places 3 to 5 each move one place forward: script 3 now has 2, script 4 has 3
  // and script 5 has 4.
  expected[2] = 5;
  expected[3] = 2;
  expected[4] = 3;
  expected[5] = 4;
  EXPECT_EQ(layout->GetScriptOrder(), expected);
  // Sending script 2 back to place 2 pushes places 2 to 4 up by one, so script 3 returns from 2 to
  // 3.
  layout->MoveScript(2, 2);
  EXPECT_EQ(layout->GetScriptOrderEntry(2), 2u);
  EXPECT_EQ(layout->GetScriptOrderEntry(3), 3u);
  EXPECT_TRUE(layout->IsModified());
  // Scripts run from 0 to 43, so 44 is the first one refused.
  EXPECT_THROW(layout->MoveScript(44, 0), fenk::CPageLayoutStyleOutOfRangeValueException);
}

TEST_F(PageLayoutStyleInfo, StoresCopiesOfStylesUnderTheirNumbers) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  const CPageLayoutStyle style = StyleWithValue(7);
  layout->SetStyle(40, style);
  EXPECT_TRUE(layout->IsModified());
  layout->ClearModified();
  // An equal style under the same number is no change, although this argument carries number -1
  // and the stored copy 40.
  layout->SetStyle(40, StyleWithValue(7));
  EXPECT_FALSE(layout->IsModified());
  EXPECT_EQ(layout->GetStyle(40)->GetStyleData()->GetStyleNumber(), 40);
  EXPECT_EQ(layout->GetStyle(40)->GetFontSet()->GetId(), 40);
  // Only the stored copy was renumbered; the caller's style keeps its -1.
  EXPECT_EQ(style.GetStyleData()->GetStyleNumber(), -1);

  // Appended in arrival order, sorted by number when asked for a style.
  layout->SetStyle(30, StyleWithValue(3));
  EXPECT_EQ(layout->GetStyleAt(0)->GetStyleData()->GetStyleNumber(), 40);
  // A lookup that finds nothing sorts the styles all the same. An index used with GetStyleAt
  // before a call to GetStyle may therefore name another style afterwards: index 0 changes from 40
  // to 30.
  EXPECT_EQ(layout->GetStyle(99), nullptr);
  EXPECT_EQ(layout->GetStyleAt(0)->GetStyleData()->GetStyleNumber(), 30);
  EXPECT_EQ(layout->GetStyleAt(2), nullptr);

  // 62 is the highest number that can be stored in memory, one more than the areas can hold, so a
  // layout with this style could not be saved.
  layout->SetStyle(62, StyleWithValue(1));
  EXPECT_TRUE(layout->HasStyle(62));
  EXPECT_NE(layout->GetStyle(62), nullptr);
  EXPECT_THAT([&] { layout->SetStyle(63, StyleWithValue(1)); },
              testing::ThrowsMessage<sgutil::CIteratorInvalidException>(
                  HasSubstr("The id used is invalid.")));
  layout->RemoveStyle(30);
  EXPECT_EQ(layout->GetStyleCount(), 2u);
  layout->RemoveAllStyles();
  EXPECT_EQ(layout->GetStyleCount(), 0u);
}

TEST_F(PageLayoutStyleInfo, ChecksItsSettings) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  struct SCase {
    std::function<void()> call;
    const char* text;
  };
  const SCase cases[] = {
      {[&] { layout->SetCutOffLength(12292); }, "Cut off length MPU value"},
      {[&] { layout->SetCutOffThickness(0); }, "Cut off thickness MPU value"},
      {[&] { layout->SetSpaceAboveCutOff(12292); }, "Space above cutoff MPU value"},
      {[&] { layout->SetSpaceBelowCutOff(20000); }, "Space below cutoff MPU value"},
      {[&] { layout->SetScriptNumber(44); }, "Script number value not in acceptable range."},
      {[&] { layout->GetScriptOrderEntry(44); }, "Script number value not in acceptable range."},
      {[&] { layout->SetScriptOrderEntry(44, 0); }, "Script number value not in acceptable range."},
      {[&] { layout->SetFontAttribute(4); }, "Font attribute value is not valid."},
  };
  for (const SCase& test : cases) {
    EXPECT_THAT(test.call, testing::ThrowsMessage<fenk::CPageLayoutStyleOutOfRangeValueException>(
                               HasSubstr(test.text)));
  }
  // None of the refused values may leave a trace, so each check has to come before its assignment.
  EXPECT_FALSE(layout->IsModified());
  // 12291 is the greatest length accepted, as 12292 was refused above. Thickness 1 is the least,
  // and also the value it starts with, so the length is what differs here.
  layout->SetCutOffLength(12291);
  layout->SetCutOffThickness(1);
  EXPECT_TRUE(layout->IsModified());
}

TEST_F(PageLayoutStyleInfo, WritesTheAreasItReads) {
  Open(CDocumentWriter().Build());
  {
    const auto layout = Layout();
    layout->SetCutOffLength(300);
    layout->SetCutOffThickness(4);
    layout->SetSpaceAboveCutOff(5);
    layout->SetSpaceBelowCutOff(6);
    layout->SetScriptNumber(9);
    layout->SetFontAttribute(2);
    layout->MoveScript(0, 3);
    CPageLayoutStyle body = StyleWithValue(-3);
    body.GetStyleData()->Set(fenk::EStyleValue::Value30, 3);
    body.GetStyleData()->SetFlag82(true);
    CPageLayoutFontSet fontSet;
    fontSet.SetName(u"Body");
    fontSet.SetTypefaceName(1, u"Italic face");
    fontSet.SetTypeface(9, 0, 120, true);
    // Only -1 stands for no typeface. The value -2 must survive the round trip, and it makes
    // script 23 count as used.
    fontSet.SetTypeface(23, 3, -2, false);
    body.SetFontSet(fontSet);
    layout->SetStyle(30, body);
    // 26 is the lowest style number the areas can hold. It is added after 30, so the styles do not
    // arrive in ascending order.
    layout->SetStyle(26, StyleWithValue(1));
    layout->Save();
    EXPECT_FALSE(layout->IsModified());
  }
  // The settings as their area holds them.
  EXPECT_EQ(AreaBytes(Stream(), kSettingsArea), fenkdocument::PageLayoutSettings(300, 4, 5, 6));
  Reopen();
  const auto layout = Layout();
  EXPECT_EQ(layout->GetCutOffLength(), 300u);
  EXPECT_EQ(layout->GetCutOffThickness(), 4u);
  EXPECT_EQ(layout->GetSpaceAboveCutOff(), 5u);
  EXPECT_EQ(layout->GetSpaceBelowCutOff(), 6u);
  EXPECT_EQ(layout->GetScriptNumber(), 9u);
  EXPECT_EQ(layout->GetFontAttribute(), 2u);
  EXPECT_EQ(layout->GetScriptOrderEntry(0), 3u);
  // Moving script 0 to place 3 brought scripts 1 to 3 forward by one, so script 3 stands at place
  // 2.
  EXPECT_EQ(layout->GetScriptOrderEntry(3), 2u);
  EXPECT_EQ(layout->GetStyleCount(), 2u);
  EXPECT_FALSE(layout->IsModified());
  const auto body = layout->GetStyle(30);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetStyleData()->Get(fenk::EStyleValue::Value34), -3);
  EXPECT_EQ(body->GetStyleData()->Get(fenk::EStyleValue::Value30), 3);
  EXPECT_TRUE(body->GetStyleData()->GetFlag82());
  const auto& fontSet = *body->GetFontSet();
  EXPECT_EQ(fontSet.GetName(), u"Body");
  EXPECT_EQ(fontSet.GetTypefaceName(1), u"Italic face");
  EXPECT_TRUE(fontSet.GetTypefaceFlag(0));
  EXPECT_FALSE(fontSet.GetTypefaceFlag(1));
  EXPECT_EQ(fontSet.GetTypeface(9, 0), 120);
  EXPECT_EQ(fontSet.GetTypeface(23, 3), -2);
  // Scripts 9 and 23 are the ones given a typeface, both by the font set of style 30; style 26
  // adds none.
  EXPECT_EQ(layout->GetUsedScriptCount(), 2u);
  // Scripts no font set uses get no slot.
  const std::string typefaces = AreaBytes(Stream(), kTypefacesArea);
  // From offset 54 the area has one byte for each of the 44 scripts, holding its slot or 0xFF.
  // Script 9 is at offset 63 and script 23 at 77. The cast is needed because a plain char may be
  // signed, and 0xFF would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(typefaces[54 + 9]), 0);
  EXPECT_EQ(static_cast<unsigned char>(typefaces[54 + 23]), 1);
  EXPECT_EQ(static_cast<unsigned char>(typefaces[54 + 0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(typefaces[106]), 2);
}

TEST_F(PageLayoutStyleInfo, ReadsAreasAsTheyAreStored) {
  SCompositionTypefaces typefaces{.scriptNumber = 3, .fontAttribute = 1, .slotCount = 2};
  // As the entries are places indexed by script, these two lines swap scripts 0 and 1.
  typefaces.order[0] = 1;
  typefaces.order[1] = 0;
  typefaces.slots = {{4, 0}, {7, 1}};
  SFontSetRecord fontSet{.styleNumber = 27, .name = "Heading", .nameFlag = true};
  fontSet.typefaceFlags[2] = true;
  // Slot 0 (script 4), then slot 1 (script 7); a slot nobody names is
  // read and dropped.
  fontSet.values = {11, -1, -1, -1, -1, -1, 22, -1};
  typefaces.fontSets = {fontSet};
  CDocumentWriter writer;
  writer.SetArea(kSettingsArea, fenkdocument::PageLayoutSettings(10, 2, 3, 4));
  // A record is a style number followed by pairs of offset and value. Offset 2 comes back as
  // Value02, offset 46 as Flag46 and offset 80 as Value80.
  writer.SetArea(kStylesArea, fenkdocument::StyleArea({{27, {{2, 90}, {46, 1}, {80, 0xFFFF}}}}));
  writer.SetArea(kTypefacesArea, fenkdocument::CompositionTypefaces(typefaces));
  Open(writer.Build());
  const auto layout = Layout();
  EXPECT_EQ(layout->GetCutOffLength(), 10u);
  EXPECT_EQ(layout->GetScriptNumber(), 3u);
  EXPECT_EQ(layout->GetScriptOrderEntry(0), 1u);
  const auto style = layout->GetStyle(27);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetStyleData()->Get(fenk::EStyleValue::Value02), 90);
  EXPECT_TRUE(style->GetStyleData()->GetFlag46());
  // Offset 80 is unsigned.
  EXPECT_EQ(style->GetStyleData()->Get(fenk::EStyleValue::Value80), 0xFFFF);
  const auto& read = *style->GetFontSet();
  EXPECT_EQ(read.GetName(), u"Heading");
  EXPECT_TRUE(read.GetNameFlag());
  EXPECT_TRUE(read.GetTypefaceFlag(2));
  EXPECT_FALSE(read.GetTypefaceFlag(0));
  EXPECT_EQ(read.GetTypeface(4, 0), 11);
  // A font set stores four values for each slot, one per attribute. The 22 is at index 6 = 1 * 4 +
  // 2, which means slot 1, the slot of script 7, and attribute 2.
  EXPECT_EQ(read.GetTypeface(7, 2), 22);
  // Loading goes through setters that mark changes, yet a layout just read must not count as
  // changed.
  EXPECT_FALSE(layout->IsModified());
}

TEST_F(PageLayoutStyleInfo, RefusesMalformedAreas) {
  const std::string style27 = fenkdocument::StyleArea({{27}});
  SCompositionTypefaces unknownStyle;
  // 28 is a number the areas can hold, but the styles area written below has only style 27, so the
  // font set has nothing to attach to.
  unknownStyle.fontSets = {{.styleNumber = 28}};
  SCompositionTypefaces badNumber;
  // 62 is just past the highest number that an area can hold, so this fails on its range, before
  // any question of a matching style.
  badNumber.fontSets = {{.styleNumber = 62}};
  SCompositionTypefaces version2{.version = 2};
  struct SCase {
    const char* name;
    uint32_t area;
    std::string bytes;
    const char* text;
  };
  const SCase cases[] = {
      {"settings version", kSettingsArea, fenkdocument::PageLayoutSettings(0, 1, 0, 0, 3),
       "Document is invalid version"},
      {"settings cut short", kSettingsArea,
       fenkdocument::PageLayoutSettings(0, 1, 0, 0).substr(0, 10), "not formatted correctly"},
      {"styles count", kStylesArea, fenkdocument::StyleArea({{27}}, 1, 63),
       "Composition styles area is not formatted correctly"},
      {"styles version", kStylesArea, fenkdocument::StyleArea({{27}}, 2),
       "Document is invalid version"},
      {"style number", kStylesArea, fenkdocument::StyleArea({{25}}),
       "Composition styles area contains invalid style type"},
      {"styles cut short", kStylesArea, style27.substr(0, 100), "not formatted correctly"},
      {"typefaces version", kTypefacesArea, fenkdocument::CompositionTypefaces(version2),
       "Document is invalid version"},
      {"unknown style", kTypefacesArea, fenkdocument::CompositionTypefaces(unknownStyle),
       "Composition typefaces area contains a style not in the composition style area."},
      {"font set number", kTypefacesArea, fenkdocument::CompositionTypefaces(badNumber),
       "Composition typefaces area is not formatted correctly"},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    CDocumentWriter writer;
    // A sound styles area goes in first, so that the typefaces rows fail for their own reason. In
    // the rows aimed at the styles area, the faulty bytes take its place.
    writer.SetArea(kStylesArea, style27).SetArea(test.area, test.bytes);
    Open(writer.Build());
    // The areas are parsed when the layout is asked for and not when the document is opened, so
    // the exception comes from Layout().
    EXPECT_THAT([&] { Layout(); }, testing::ThrowsMessage<fenk::CPageLayoutStyleInvalidException>(
                                       HasSubstr(test.text)));
  }
  // A setting out of range comes out of its setter.
  CDocumentWriter writer;
  writer.SetArea(kSettingsArea, fenkdocument::PageLayoutSettings(0xFFFF, 1, 0, 0));
  Open(writer.Build());
  // 65535 exceeds the limit of 12291. The type differs from that of the malformed areas, so code
  // that catches only the invalid-area exception does not cover this case.
  EXPECT_THROW(Layout(), fenk::CPageLayoutStyleOutOfRangeValueException);
}

TEST_F(PageLayoutStyleInfo, IsSavedWhenTheDocumentCloses) {
  Open(CDocumentWriter().Build());
  const auto kept = Layout();
  // Save is not called here, so closing the stream inside Reopen() has to write this style. The
  // managed pointer keeps the layout object itself alive beyond that.
  kept->SetStyle(44, StyleWithValue(2));
  Reopen();
  ASSERT_NE(Layout()->GetStyle(44), nullptr);
  // The layout outlived its document: it no longer reaches the areas.
  kept->SetCutOffLength(7);
  EXPECT_THROW(kept->Save(), sgutil::CLogicException);
  // The reopened document has its own layout with length 0, so the 7 set on the old one did not
  // reach it.
  EXPECT_EQ(Layout()->GetCutOffLength(), 0u);
}

TEST_F(PageLayoutStyleInfo, SavesEachStyleUnderTheNumberItIsStoredAs) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  layout->SetStyle(30, StyleWithValue(2));
  layout->SetStyle(40, StyleWithValue(3));
  // A font set assigned whole brings its own number (-1 when new), and a
  // style's number can be changed through the shared style: neither may
  // leave the saved areas naming another style, or none.
  CPageLayoutFontSet fontSet;
  fontSet.SetTypeface(3, 1, 77, false);
  layout->GetStyle(30)->SetFontSet(fontSet);
  // 12 lies outside the 26 to 61 that the areas can hold. Saving has to go by the 40 under which
  // the layout stores the style, and not by the number inside its data.
  layout->GetStyle(40)->GetStyleData()->SetStyleNumber(12);
  layout->Save();
  Reopen();
  const auto reloaded = Layout();
  ASSERT_NE(reloaded->GetStyle(30), nullptr);
  ASSERT_NE(reloaded->GetStyle(40), nullptr);
  // The typeface is found again only if the font set was written as 30, the number of its style,
  // in place of the -1 it carried.
  EXPECT_EQ(reloaded->GetStyle(30)->GetFontSet()->GetTypeface(3, 1), 77);
  EXPECT_EQ(reloaded->GetStyle(40)->GetStyleData()->Get(fenk::EStyleValue::Value34), 3);
}

TEST_F(PageLayoutStyleInfo, RefusesToSaveAStyleNumberItsAreasCannotHold) {
  Open(CDocumentWriter().Build());
  const auto layout = Layout();
  layout->SetStyle(62, StyleWithValue(2));
  // The layout accepted 62 in memory, so the narrower range of the areas is enforced at saving.
  EXPECT_THAT([&] { layout->Save(); },
              testing::ThrowsMessage<fenk::CPageLayoutStyleOutOfRangeValueException>(
                  HasSubstr("26 to 61")));
  // The range is checked before the styles area is written: its length is still 0, so a refused
  // save leaves no partial area behind.
  EXPECT_EQ(Stream().GetAreaLength(kStylesArea), 0u);
  layout->RemoveStyle(62);
  layout->Save();
  // With the offending style removed the same layout saves. An area without any style record takes
  // 4 bytes, which sets it apart from the length of 0 before it was written.
  EXPECT_EQ(Stream().GetAreaLength(kStylesArea), 4u);
}

}  // namespace
