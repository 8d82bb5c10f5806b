// The style adapters over a small table of document styles, on the sample
// unit (the adapters' default font maps come from its session).

#include "fenkapputil/documentstyleinfoadapter.h"

#include <gtest/gtest.h>

#include <map>

#include "fenkapputil/fenktextitemsettingsupplier.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenkapputil {
namespace {

using fenk::CDocumentStyle;
using fenk::EStyleValue;
using fenksystem::kTestSessionName;

// Styles by number; the others throw as a document's do.
class CStyleTable : public fenk::IDocumentStyleInfo {
 public:
  bool HasStyle(int32_t number) override { return styles.contains(number); }
  CDocumentStyle GetStyle(int32_t number) override { return styles.at(number); }
  // Iteration finds nothing here: begin, end and find all give position 0 of the empty m_none.
  // Lookups by number go through the map instead.
  fenk::TStyleIterator<CDocumentStyle> FindStyle(int32_t) override { return BeginStyles(); }
  fenk::TStyleIterator<CDocumentStyle> BeginStyles() override { return {m_none, 0}; }
  fenk::TStyleIterator<CDocumentStyle> EndStyles() override { return {m_none, 0}; }
  void SetStyle(int32_t number, const CDocumentStyle& style) override {
    styles.insert_or_assign(number, style);
  }
  uint32_t GetStyleCount() override { return static_cast<uint32_t>(styles.size()); }
  void RemoveStyle(int32_t number) override { styles.erase(number); }

  // Public so that a test can look at a stored record directly, behind the adapter's back.
  std::map<int32_t, CDocumentStyle> styles;

 private:
  std::vector<CDocumentStyle> m_none;
};

const sggui::CColor kDarkRed(0x80, 0, 0);

// Builds a record with the size in Value02 and the indent in Value34; Value36 is 20 in each.
CDocumentStyle Style(int32_t number, int32_t size, int32_t startIndent, const sggui::CColor& colour,
                     bool coloured = true) {
  fenk::SDocumentStyleValues values;
  values.styleNumber = number;
  values.value02 = size;
  values.value34 = startIndent;
  values.value36 = 20;
  CDocumentStyle style(values, colour, {});
  // The colour is stored either way. With the flag off, the adapters treat the text as uncoloured,
  // which is how style 3 can hold dark red and still be recoloured.
  style.GetStyleData().SetHasColourAndFonts(coloured);
  return style;
}

// Gives each test an open session and a table of six styles: 1 is dark red, 2 black, 3 uncoloured,
// 4 white, 5 has no size and 6 has a flagged size.
class StyleAdapters : public ::testing::Test {
 protected:
  StyleAdapters() {
    // The unit is installed under the session's name before the system is initialized and the
    // session opened.
    fenkunit::InstallSampleUnit(unit, kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(kTestSessionName);
    // Both pointers refer to one object: styles is what the adapters take, table reaches the
    // concrete map.
    table = new CStyleTable();
    styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(table);
    table->SetStyle(1, Style(1, 100, 40, kDarkRed));
    table->SetStyle(2, Style(2, 100, 40, sggui::CColor(sggui::kStockBlack)));
    table->SetStyle(3, Style(3, 100, 40, kDarkRed, false));
    table->SetStyle(4, Style(4, 100, 40, sggui::CColor(sggui::kStockWhite)));
    // A style without a size, and one whose size carries the flag bit.
    table->SetStyle(5, Style(5, 0, 40, kDarkRed));
    // 0x64 is 100, so this is the size of the other styles with the top bit set; as a signed
    // number it is negative.
    table->SetStyle(6, Style(6, static_cast<int32_t>(0x80000064u), 40, kDarkRed));
  }
  ~StyleAdapters() override {
    // The session is looked up by name and shut down only if it is still initialized. This body
    // runs before the members are destroyed, so the unit and the holder still exist.
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kTestSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // Declared first and so destroyed last, after the session holder and the styles.
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  CStyleTable* table = nullptr;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
};

int32_t Value(const CDocumentStyle& style, EStyleValue value) {
  return style.GetStyleData().Get(value);
}

TEST_F(StyleAdapters, TheAdapterScalesToTheTargetSizeAndColoursOnlyBlackOrUncolouredText) {
  CDocumentStyleInfoAdapter adapter(styles);
  // A style the document lacks: the default size, truncated.
  CDocumentStyle missing = adapter.GetStyle(9);
  EXPECT_EQ(Value(missing, EStyleValue::Value02), 120);
  EXPECT_EQ(missing.GetStyleData().GetColour(), sggui::win32::GetSystemColor(0));

  adapter.SetTextSizeInPoints(12);
  // 12 points come to 120.5 units, so a document size of 100 scales by 1.205.
  EXPECT_DOUBLE_EQ(adapter.GetTextSize(), 120.5);
  CDocumentStyle red = adapter.GetStyle(1);
  EXPECT_EQ(Value(red, EStyleValue::Value02), 120);
  EXPECT_EQ(Value(red, EStyleValue::Value34), 48);  // 40 x 1.205, truncated
  // 20 x 1.205 is 24.1, truncated to 24.
  EXPECT_EQ(Value(red, EStyleValue::Value36), 24);
  EXPECT_EQ(red.GetStyleData().GetColour(), kDarkRed);
  EXPECT_TRUE(red.GetStyleData().HasFontScriptMap());
  // The document's own record is left alone.
  EXPECT_EQ(Value(table->styles.at(1), EStyleValue::Value34), 40);

  const sggui::CColor blue(0, 0, 0xC0);
  adapter.SetTextColor(blue);
  // Style 2 is black and style 3 uncoloured, so both take the set colour; the dark red of style 1
  // above was kept.
  EXPECT_EQ(adapter.GetStyle(2).GetStyleData().GetColour(), blue);
  EXPECT_EQ(adapter.GetStyle(3).GetStyleData().GetColour(), blue);
  // The copy handed out is marked as coloured, though the document's record is not.
  EXPECT_TRUE(adapter.GetStyle(3).GetStyleData().HasColourAndFonts());
  adapter.ResetTextColor();
  // After the reset, styles get the system colour again, while GetTextColor still returns the last
  // colour set.
  EXPECT_EQ(adapter.GetStyle(2).GetStyleData().GetColour(), sggui::win32::GetSystemColor(0));
  EXPECT_EQ(adapter.GetTextColor(), blue);

  // In this mode the record passes through unchanged: no scaling, no replacement of black and no
  // font map added.
  adapter.SetKeepDocumentSizes(true);
  CDocumentStyle kept = adapter.GetStyle(2);
  EXPECT_EQ(Value(kept, EStyleValue::Value02), 100);
  EXPECT_EQ(Value(kept, EStyleValue::Value34), 40);
  EXPECT_EQ(kept.GetStyleData().GetColour(), sggui::CColor(sggui::kStockBlack));
  EXPECT_FALSE(kept.GetStyleData().HasFontScriptMap());
}

TEST_F(StyleAdapters, AZeroOrFlaggedDocumentSizeScalesSafely) {
  CDocumentStyleInfoAdapter adapter(styles);
  adapter.SetTextSizeInPoints(12);
  CDocumentStyle sizeless = adapter.GetStyle(5);
  // A size of 0 gives no ratio to scale by, so the size becomes the target size and the indent
  // keeps its 40.
  EXPECT_EQ(Value(sizeless, EStyleValue::Value02), 120);
  EXPECT_EQ(Value(sizeless, EStyleValue::Value34), 40);
  CDocumentStyle flagged = adapter.GetStyle(6);
  // 0x78 is 120. The flag bit is left out of the arithmetic and put back: 100 becomes 120, and the
  // indent scales by the same 1.205 as for an unflagged size.
  EXPECT_EQ(static_cast<uint32_t>(Value(flagged, EStyleValue::Value02)), 0x80000078u);
  EXPECT_EQ(Value(flagged, EStyleValue::Value34), 48);
}

TEST_F(StyleAdapters, ThePrintVariantTurnsWhiteAndUncolouredTextBlack) {
  CDocumentStyleInfoForPrint print(styles);
  const sggui::CColor black(sggui::kStockBlack);
  EXPECT_EQ(print.GetStyle(1).GetStyleData().GetColour(), kDarkRed);
  // Style 3 stores dark red, but its flag is off, so the stored colour does not count.
  EXPECT_EQ(print.GetStyle(3).GetStyleData().GetColour(), black);
  EXPECT_EQ(print.GetStyle(4).GetStyleData().GetColour(), black);
  // The print variant leaves sizes alone, and a style that the document lacks gets 100 rather than
  // the 120 of the other adapter.
  EXPECT_EQ(Value(print.GetStyle(4), EStyleValue::Value02), 100);
  CDocumentStyle missing = print.GetStyle(9);
  EXPECT_EQ(Value(missing, EStyleValue::Value02), 100);
  EXPECT_EQ(missing.GetStyleData().GetColour(), black);
  // The count is the document's own; asking for the missing style 9 added nothing.
  EXPECT_EQ(print.GetStyleCount(), 6u);
}

// A supplier with one item, at index 0. The defaults answer for type 0, the type that
// GetDefaultTextItemType gives.
class CTextItems : public TAbstractFENKTextItemSettingSupplier<> {
 public:
  CTextItems() {
    STextItemSetting item;
    item.Name = u"Browser Text";
    AddTextItem(item);
  }
  int GetDefaultTextItemType(int) override { return 0; }
  int GetDefaultTextSize(int type) override { return type == 0 ? 10 : 0; }
  sggui::CColor GetDefaultTextColor(int) override { return sggui::CColor(sggui::kStockBlack); }
  std::u16string GetDefaultOSFontName(int, int) override { return {}; }
  std::u16string GetDefaultFENKFontName(int, int) override { return {}; }
  bool GetDefaultUseFENKFontOnly(int type, int) override { return type == 0; }
  std::u16string GetSystemFontName(int) override { return {}; }
  int GetSystemFontSize(int) override { return 0; }
  sggui::CColor GetSystemTextColor(int) override { return sggui::CColor(sggui::kStockBlack); }
};

TEST(TextItemSettings, ItemsStoreTheirValuesPerScript) {
  CTextItems items;
  std::vector<std::u16string> names{u"stale"};
  // The list is replaced, not extended: the stale entry is gone.
  EXPECT_EQ(items.GetTextItemNames(names), 1);
  EXPECT_EQ(names, std::vector<std::u16string>{u"Browser Text"});
  EXPECT_TRUE(items.GetFlag4(0));
  EXPECT_FALSE(items.GetFlag3(0));
  items.SetOSFontName(0, 43, u"Serif");
  items.SetUseFENKFontOnly(0, 8, true);
  items.SetTextSize(0, 14);
  EXPECT_EQ(items.GetOSFontName(0, 43), u"Serif");
  // A value set for script 43 does not show under script 42.
  EXPECT_EQ(items.GetOSFontName(0, 42), u"");
  EXPECT_TRUE(items.GetUseFENKFontOnly(0, 8));
  // Script 9 stays false although the default for type 0 is true, so a stored value that was not
  // set is not filled from the defaults.
  EXPECT_FALSE(items.GetUseFENKFontOnly(0, 9));
  EXPECT_EQ(items.GetTextSize(0), 14);
}

}  // namespace
}  // namespace fenkapputil
