// The icon adornment, the citation menus' contribution adjuster, the
// citation flag word of the framework's preferences and the numbers of
// generated pages' labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "appframework/actions/basicaction.h"
#include "appframework/actions/icontributionitem.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/parts/editorsite.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"
#include "ure/multimedia/contentdata.h"
#include "ureappframework/content/contextmenuextensionmenuadjuster.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"
#include "ureappframework/content/iconadornment.h"
#include "ureappframework/content/numbertostring.h"
#include "ureappframework/content/researchimageviewerselection.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureappframework/ureappframeworkplugin.h"
#include "urectls/iconresources.h"

namespace ureappframework {
namespace framework_pieces_test {
namespace {

// All four bytes are full, the top one being the alpha that Opaque reads, so a pixel left at this
// value counts as untouched.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Edges are inclusive pixel positions. The start values describe an empty box: left and top lie
// far beyond these small surfaces and right and bottom below zero, so the first pixel found
// replaces all four through min and max. When none is found, right stays -1, which the
// unknown-icon test relies on.
struct SBox {
  int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  // The +1 follows from the inclusive edges: columns 3 to 10 are 8 pixels. An empty box gives a
  // large negative number, not 0.
  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
};

// The pixels that are not the white background.
SBox Drawn(const platform::DeviceContext& context) {
  SBox box;
  for (uint32_t y = 0; y < context.surface.height; ++y) {
    for (uint32_t x = 0; x < context.surface.width; ++x) {
      // The whole value is compared, so a pixel only slightly tinted by blending already belongs
      // to the box.
      if (context.surface.At(x, y) == kWhite) continue;
      box.left = std::min<int32_t>(box.left, static_cast<int32_t>(x));
      box.top = std::min<int32_t>(box.top, static_cast<int32_t>(y));
      box.right = std::max<int32_t>(box.right, static_cast<int32_t>(x));
      box.bottom = std::max<int32_t>(box.bottom, static_cast<int32_t>(y));
    }
  }
  return box;
}

// The icon's own opaque pixels.
SBox Opaque(const platform::Image& icon) {
  SBox box;
  for (uint32_t y = 0; y < icon.height; ++y) {
    for (uint32_t x = 0; x < icon.width; ++x) {
      // The top byte is the pixel's alpha. Any value but zero counts, so partly transparent edge
      // pixels widen the box as well. Rows follow each other without padding, hence y * width + x.
      if ((icon.pixels[y * icon.width + x] >> 24) == 0) continue;
      box.left = std::min<int32_t>(box.left, static_cast<int32_t>(x));
      box.top = std::min<int32_t>(box.top, static_cast<int32_t>(y));
      box.right = std::max<int32_t>(box.right, static_cast<int32_t>(x));
      box.bottom = std::max<int32_t>(box.bottom, static_cast<int32_t>(y));
    }
  }
  return box;
}

// Draws both icons at two resolutions onto a white surface and measures what changed. At 96 dpi
// the icon is not scaled, so its box must be that of its own pixels moved to the rectangle's
// corner; at 120 dpi it must stay within its square and be larger.
TEST(IconAdornment, DrawsItsIconSixteenPixelsAt96DpiAndTwentyAt120) {
  for (const char16_t* name : {kAudioIconName, kImageIconName}) {
    const auto icon = urectls::LoadSharedIcon(std::u16string(name));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 16u);
    const SBox own = Opaque(*icon);
    // Also stops the test for an icon without visible pixels, whose width would be negative and
    // make the later comparisons meaningless.
    ASSERT_GT(own.Width(), 8);
    // Lives outside the resolution loop because the 120 dpi pass compares with the box of the 96
    // dpi pass. 96 must therefore come first: against a still empty box any drawn size would pass
    // as larger.
    SBox at96;
    for (const uint32_t dpi : {96u, 120u}) {
      SCOPED_TRACE(dpi);
      platform::DeviceContext context(48, 48, dpi);
      sggui::win32::CWin32Graphics graphics(&context);
      // Drawn takes everything that is not white as painted, so the surface must be filled before
      // Draw.
      std::fill(context.surface.pixels.begin(), context.surface.pixels.end(), kWhite);
      CIconAdornment adornment(name);
      fenk::CAdornmentExtent extent;
      adornment.GetExtent(extent, graphics);
      // The extent is the same at both resolutions; only the conversion to pixels scales it. 16
      // pixels at 96 dpi become 16 * 120 / 96 = 20.
      EXPECT_EQ(extent.width, 121.0);
      EXPECT_EQ(extent.height, 121.0);
      const int32_t pixels = dpi == 96 ? 16 : 20;
      EXPECT_EQ(graphics.PointsToPixelsX(extent.width), pixels);
      EXPECT_EQ(graphics.PointsToPixelsY(extent.height), pixels);
      // An origin other than zero shows two things: Draw sets it back to 0, 0, and the icon still
      // lands at 5, 7 without being shifted by 3 and 9.
      graphics.SetOrigin(3, 9);
      adornment.Draw(graphics, sggui::CRect(5, 7, pixels, pixels), 0, 0);
      EXPECT_EQ(graphics.GetOriginX(), 0);
      EXPECT_EQ(graphics.GetOriginY(), 0);
      const SBox drawn = Drawn(context);
      // Inside the square of its size at the rectangle's corner.
      EXPECT_GE(drawn.left, 5);
      EXPECT_GE(drawn.top, 7);
      // The right edge is the last painted column, so it must stay below 5 + pixels: at most
      // column 20 at 96 dpi and column 24 at 120 dpi.
      EXPECT_LT(drawn.right, 5 + pixels);
      EXPECT_LT(drawn.bottom, 7 + pixels);
      if (dpi == 96) {
        EXPECT_EQ(drawn.left, 5 + own.left);
        EXPECT_EQ(drawn.top, 7 + own.top);
        EXPECT_EQ(drawn.Width(), own.Width());
        EXPECT_EQ(drawn.Height(), own.Height());
        at96 = drawn;
      } else {
        // Scaled from 16 to 20 pixels, the icon is only required to have grown in both directions;
        // its exact edges are not fixed here.
        EXPECT_GT(drawn.Width(), at96.Width());
        EXPECT_GT(drawn.Height(), at96.Height());
      }
    }
  }
}

// A name without an icon must not fail: the adornment still reports its usual extent, so the
// layout around it keeps its width, while Draw leaves each pixel white.
TEST(IconAdornment, AnUnknownIconDrawsNothingAndKeepsItsSpace) {
  platform::DeviceContext context(32, 32);
  sggui::win32::CWin32Graphics graphics(&context);
  std::fill(context.surface.pixels.begin(), context.surface.pixels.end(), kWhite);
  CIconAdornment adornment(u"SG.UI.UREAPPFRAMEWORK.NOICON");
  fenk::CAdornmentExtent extent;
  adornment.GetExtent(extent, graphics);
  EXPECT_EQ(extent.width, 121.0);
  adornment.Draw(graphics, sggui::CRect(2, 2, 16, 16), 0, 0);
  // Right keeps its start value only if no pixel differs from white.
  EXPECT_EQ(Drawn(context).right, -1);
  EXPECT_EQ(adornment.GetPartCount(), 0);
  // The point lies within the rectangle just drawn to, yet there is no part to hit, and -1 says
  // so.
  EXPECT_EQ(adornment.GetPartAt(sggui::CPoint(3, 3)), -1);
}

TEST(ContextMenuExtensionMenuAdjuster, AddsTheAdditionsGroupAndRegistersTheMenuEachTime) {
  // Declared outside the block so that the menu is still alive when the site is disposed and goes
  // out of scope.
  const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
  {
    appframework::internal::CEditorSite site(nullptr, nullptr, nullptr, u"e.site", u"Doc", u"p",
                                             {});
    CContextMenuExtensionMenuAdjuster adjuster(kMultipleTargetBibleCitationMenuId, &site);
    adjuster.AdjustMenu(menu);
    // The menu started empty, so its single item is the marker added by AdjustMenu.
    ASSERT_EQ(menu->GetItems().size(), 1u);
    EXPECT_EQ(menu->GetItems().back()->GetId(), u"additions");
    EXPECT_TRUE(menu->GetItems().back()->IsGroupMarker());
    EXPECT_TRUE(adjuster.PrepareToShow(menu));
    EXPECT_EQ(site.GetContextMenuId(menu.Get()), kMultipleTargetBibleCitationMenuId);
    // A second showing of the same menu must succeed again and leave it registered under the same
    // id.
    EXPECT_TRUE(adjuster.PrepareToShow(menu));
    EXPECT_EQ(site.GetContextMenuId(menu.Get()), kMultipleTargetBibleCitationMenuId);
    // Without a site the menu still shows, and its items go afterwards.
    EXPECT_TRUE(
        CContextMenuExtensionMenuAdjuster(kMultipleTargetPublicationReferenceMenuId, nullptr)
            .PrepareToShow(menu));
    site.Dispose();
  }
}

// A menu made for one showing goes once it closed; the editor's site must
// not keep it, nor dispose it when the editor closes later.
TEST(ContextMenuExtensionMenuAdjuster, AMenuGoneAfterShowingLeavesTheSiteSafeToClose) {
  // Site and adjuster outlive both menus. Each pass makes a menu of its own, registers it under
  // the same id and lets go of it, so closing the site afterwards must not touch either one.
  appframework::internal::CEditorSite site(nullptr, nullptr, nullptr, u"e.site", u"Doc", u"p", {});
  CContextMenuExtensionMenuAdjuster adjuster(kMultipleTargetBibleCitationMenuId, &site);
  for (int showing = 0; showing < 2; ++showing) {
    const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
    // Gives the menu an ordinary item besides the group marker, so that the disposal after closing
    // covers both sorts.
    menu->Add(sgutil::TMngPointer<appframework::IAction>(
        new appframework::ext::CBasicAction(u"Target", {}, 0)));
    adjuster.AdjustMenu(menu);
    EXPECT_TRUE(adjuster.PrepareToShow(menu));
    EXPECT_EQ(site.GetContextMenuId(menu.Get()), kMultipleTargetBibleCitationMenuId);
    // Closed: the browser disposes the items.
    for (const appframework::ContributionItemPtr& item : menu->GetItems()) item->Dispose();
  }
  // The editor closes: its site disposes what is still registered.
  site.Dispose();
}

// The citation keys in a map; everything else is not asked.
class CCitationStore : public appframework::IPreferenceStore {
 public:
  // Switches are stored as numbers too, any value but 0 meaning true.
  std::map<std::u16string, int32_t> values;

  // A key that is not in the map must be recognised here first: the getters below use at(), which
  // throws std::out_of_range for it. The row without values thus also checks that absent keys are
  // not read.
  bool Contains(const std::u16string& name) override { return values.count(name) != 0; }
  bool GetBoolean(const std::u16string& name) override { return values.at(name) != 0; }
  int32_t GetInt(const std::u16string& name) override { return values.at(name); }

  void AddPropertyChangeListener(appframework::IPropertyChangeListener*) override {}
  void FirePropertyChangeEvent(const std::u16string&, const std::u16string&,
                               const std::u16string&) override {}
  // The default getters give false or zero, so the switches that are on for an empty store cannot
  // come from here.
  bool GetDefaultBoolean(const std::u16string&) override { return false; }
  double GetDefaultDouble(const std::u16string&) override { return 0; }
  int32_t GetDefaultInt(const std::u16string&) override { return 0; }
  int32_t GetDefaultLong(const std::u16string&) override { return 0; }
  std::u16string GetDefaultString(const std::u16string&) override { return {}; }
  double GetDouble(const std::u16string&) override { return 0; }
  float GetFloat(const std::u16string&) override { return 0; }
  int32_t GetLong(const std::u16string&) override { return 0; }
  std::u16string GetString(const std::u16string&) override { return {}; }
  bool IsDefault(const std::u16string&) override { return false; }
  bool NeedsSaving() override { return false; }
  void PutValue(const std::u16string&, const std::u16string&) override {}
  void SetDefault(const std::u16string&, const char16_t*) override {}
  void SetDefault(const std::u16string&, const std::u16string&) override {}
  void SetDefault(const std::u16string&, int32_t) override {}
  void SetDefaultLong(const std::u16string&, int32_t) override {}
  void SetDefault(const std::u16string&, float) override {}
  void SetDefault(const std::u16string&, double) override {}
  void SetDefault(const std::u16string&, bool) override {}
  void SetToDefault(const std::u16string&) override {}
  void SetValue(const std::u16string&, const char16_t*) override {}
  void SetValue(const std::u16string&, const std::u16string&) override {}
  void SetValueLong(const std::u16string&, int32_t) override {}
  void SetValue(const std::u16string&, int32_t) override {}
  void SetValue(const std::u16string&, float) override {}
  void SetValue(const std::u16string&, double) override {}
  void SetValue(const std::u16string&, bool) override {}
  void RemovePropertyChangeListener(appframework::IPropertyChangeListener*) override {}
};

// The first two rows agree: an empty store gives the same word as one holding the default choices
// explicitly. The other rows change some keys and leave the rest absent, so each word is 0xC8A
// with only the bits of those keys altered.
TEST(CitationFormatFlags, PackTheCitationPreferences) {
  const struct {
    std::map<std::u16string, int32_t> values;
    // Placement 2 instead of 0 turns the low digit from 0xA into 0x9. Placement 1 with name form 1
    // turns 0x0A into 0x24, and the unknown values 7 and 5 set no bit, leaving 0xC80. The four
    // switches turned on together add 0x1340, giving 0x1FCA; the three turned off remove 0xC80,
    // leaving 0x00A.
    uint32_t flags;
  } rows[] = {
      {{}, 0xC8A},
      {{{u"CitationPlacement", 0},
        {u"CitationBibleBookNameForm", 0},
        {u"CitationAllCapitals", 0},
        {u"CitationShowParentheses", 1},
        {u"CitationShowQuotationMarks", 0},
        {u"CitationShowLineBetweenCitations", 0},
        {u"CitationShowVerseNumbers", 1},
        {u"CitationShowCitationsInBold", 1}},
       0xC8A},
      {{{u"CitationPlacement", 2}}, 0xC89},
      {{{u"CitationPlacement", 1}, {u"CitationBibleBookNameForm", 1}}, 0xCA4},
      {{{u"CitationPlacement", 7}, {u"CitationBibleBookNameForm", 5}}, 0xC80},
      {{{u"CitationAllCapitals", 1},
        {u"CitationShowQuotationMarks", 1},
        {u"CitationShowLineBetweenCitations", 1},
        {u"CitationShowPrefixWithBibleSymbol", 1}},
       0x1FCA},
      {{{u"CitationShowParentheses", 0},
        {u"CitationShowVerseNumbers", 0},
        {u"CitationShowCitationsInBold", 0}},
       0x00A},
  };
  for (const auto& row : rows) {
    CCitationStore store;
    store.values = row.values;
    EXPECT_EQ(GetCitationFormatFlags(store), row.flags) << std::hex << row.flags;
  }
  // Compares addresses: both calls must hand out the same object.
  EXPECT_EQ(&CUREAppFrameworkPluginPreferencesUtil::GetInstance(),
            &CUREAppFrameworkPluginPreferencesUtil::GetInstance());
}

// Each digit d becomes the character 0x0660 + d, in the same order, so 125 gives 0661, 0662, 0665.
// The minus sign stays a plain hyphen in front, and the other languages tried keep ASCII digits.
TEST(NumberToString, ArabicTakesArabicIndicDigits) {
  EXPECT_EQ(NumberToString(14, 125), u"\x0661\x0662\x0665");
  EXPECT_EQ(NumberToString(14, -40), u"-\x0664\x0660");
  EXPECT_EQ(NumberToString(0, 125), u"125");
  EXPECT_EQ(NumberToString(2, -1), u"-1");
}

// Styles 1, 2 and 36 of a theme, each with Value28 10, Value24 20,
// Value22 30 and the given Value20.
class CThemeStyles : public fenk::CDocumentStyleInfoImpl {
 public:
  // Set it before the first style is asked for, since LoadStyles copies it into the styles.
  int32_t value20 = 7;

 protected:
  // The map leads from a style number to its position in the list, with -1 for numbers that have
  // no style. Here 1, 2 and 36 lead to positions 0, 1 and 2.
  void LoadStyles(std::vector<fenk::CDocumentStyle>& styles, std::vector<int32_t>& map) override {
    map.assign(64, -1);
    for (const int32_t number : {1, 2, 36}) {
      fenk::SDocumentStyleValues values;
      values.styleNumber = number;
      values.value28 = 10;
      values.value24 = 20;
      values.value22 = 30;
      values.value20 = value20;
      // Must run before the style is appended: the current size is the position the new style will
      // get. Afterwards each entry would be one too high, and that of style 36 would point past
      // the end.
      map[static_cast<size_t>(number)] = static_cast<int32_t>(styles.size());
      styles.emplace_back(values, sggui::CColor(sggui::kStockBlack),
                          sgutil::TMngPointer<fenk::CFontScriptMap>());
    }
  }
};

TEST(DocumentStyleInfoForNavigationText, TightensEveryStyleButTheTitle) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  struct SRow {
    bool navigation;
    int32_t style, value20;
    int32_t value28, value24, value22, expected20;
  };
  // With navigation on, style 36 gets fixed values for Value28 and Value24 and keeps the rest.
  // Style 2 loses Value28 and Value22, and its Value20 is halved towards zero: 7 gives 3 and -7
  // gives -3, where a shift would give -4. Style 1 passes unchanged, as does each style with
  // navigation off.
  const std::vector<SRow> rows = {
      {true, 36, 7, 144, 50, 30, 7}, {true, 2, 7, 0, 20, 0, 3},     {true, 2, -7, 0, 20, 0, -3},
      {true, 1, 7, 10, 20, 30, 7},   {false, 36, 7, 10, 20, 30, 7}, {false, 2, 7, 10, 20, 30, 7},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.navigation << "/" << row.style << "/" << row.value20);
    // The plain pointer is kept only to reach value20, which the style interface is not used for;
    // the managed pointer below holds the object.
    auto* theme = new CThemeStyles;
    theme->value20 = row.value20;
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo> themeStyles(theme);
    CDocumentStyleInfoForNavigationText styles(themeStyles, row.navigation);
    styles.SetKeepDocumentSizes(true);
    const fenk::CDocumentStyle style = styles.GetStyle(row.style);
    const fenk::CDocumentStyleData& data = style.GetStyleData();
    EXPECT_EQ(data.Get(fenk::EStyleValue::Value28), row.value28);
    EXPECT_EQ(data.Get(fenk::EStyleValue::Value24), row.value24);
    EXPECT_EQ(data.Get(fenk::EStyleValue::Value22), row.value22);
    EXPECT_EQ(data.Get(fenk::EStyleValue::Value20), row.expected20);
    // The theme's own style is untouched.
    EXPECT_EQ(themeStyles->GetStyle(row.style).GetStyleData().Get(fenk::EStyleValue::Value28), 10);
  }
}

// Whether the selection is empty depends on its text alone. The same link, with its target filled
// in, belongs once to a region with text and once to a selection that counts as empty.
TEST(ResearchImageViewerSelection, IsEmptyWithoutTextAndHandsOutCopies) {
  ure::CContentLinkTarget target;
  target.kind = 1;
  target.text = u"Genesis 1:3";
  const ureapputil::CMultimediaMapLinkInfo link(2, target);
  const CResearchImageViewerSelection region(u"\x0810\x0820", link);
  EXPECT_FALSE(region.IsEmpty());
  EXPECT_EQ(region.GetText(), u"\x0810\x0820");
  EXPECT_EQ(region.GetLink().GetMapValue(), 2);
  EXPECT_EQ(region.GetLink().GetTargetKind(), 1);
  // A request that hit no region: no text, whatever the link.
  const appframework::ISelection& nothing = CResearchImageViewerSelection(u"", link);
  // Called through the interface, as a user of selections would. The reference keeps the temporary
  // object alive until the test ends.
  EXPECT_TRUE(nothing.IsEmpty());
  EXPECT_TRUE(CResearchImageViewerSelection(u"", {}).IsEmpty());
}

}  // namespace
}  // namespace framework_pieces_test
}  // namespace ureappframework
