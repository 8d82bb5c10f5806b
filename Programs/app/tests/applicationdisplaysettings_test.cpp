// The display settings' own answers: the default printer as the last check
// found it, accessibility mode with the shipped strings, and label and
// digit-column extents measured with a real face.

#include "app/controls/applicationdisplaysettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "facadefixture.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"

namespace {

TEST(ApplicationDisplaySettings, ThePrinterFlagFollowsEveryCheck) {
  CApplicationDisplaySettings& settings = CApplicationDisplaySettings::GetInstance();
  bool printer = true;
  settings.SetPrinterProbe([&] { return printer; });
  settings.CheckDefaultPrinter();
  EXPECT_TRUE(settings.IsDefaultPrinterAvailable());
  printer = false;
  settings.CheckDefaultPrinter();
  EXPECT_FALSE(settings.IsDefaultPrinterAvailable());
}

TEST(ApplicationDisplaySettings, AccessibilityModeNeedsItsString) {
  CApplicationDisplaySettings& settings = CApplicationDisplaySettings::GetInstance();
  settings.SetAccessibilityMode(true);
  EXPECT_FALSE(settings.IsAccessibilityMode());
}

class DisplaySettingsExtents : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::HasFontFamily(u"DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    platform::LogFont request;
    request.height = -16;
    request.faceName = u"DejaVu Sans";
    m_font = platform::Font::Create(request);
    ASSERT_NE(m_font, nullptr);
    m_context.SelectFont(m_font);
  }

  platform::DeviceContext m_context{64, 64};
  std::shared_ptr<const platform::Font> m_font;
};

TEST_F(DisplaySettingsExtents, ALabelIsMeasuredWithoutItsMnemonic) {
  using Settings = CApplicationDisplaySettings;
  EXPECT_EQ(Settings::GetTextExtent(m_context, u"&Open"),
            Settings::GetTextExtent(m_context, u"Open"));
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(m_context.GetTextExtentPoint(u"a&b", width, height));
  EXPECT_EQ(Settings::GetTextExtent(m_context, u"a&&b"), sggui::CSize(width, height));
  EXPECT_GT(Settings::GetTextExtent(m_context, u"Open").cx, 0);
  EXPECT_EQ(Settings::GetTextExtent(m_context, u"").cx, 0);
}

TEST_F(DisplaySettingsExtents, TheDigitColumnIsTheWidestDigitString) {
  const sggui::CSize column = CApplicationDisplaySettings::GetMaxDigitStringExtent(m_context, 3);
  // DejaVu Sans sets its digits at one advance: the column is "000".
  EXPECT_EQ(column.cx, 3 * m_font->GetCharWidth(U'0'));
  int32_t widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    widest = std::max(
        widest, CApplicationDisplaySettings::GetTextExtent(m_context, std::u16string(3, digit)).cx);
  }
  EXPECT_EQ(column.cx, widest);
  EXPECT_EQ(CApplicationDisplaySettings::GetMaxDigitStringExtent(m_context, 0).cx, 0);
}

// A slanted last letter whose ink reaches past its advance widens the
// label by the overhang; an upright one, or an overhang before the last
// letter, does not.
TEST_F(DisplaySettingsExtents, ASlantedLastLetterAddsItsOverhang) {
  platform::LogFont request;
  request.height = -32;
  request.italic = true;
  request.faceName = u"DejaVu Sans";
  m_context.SelectFont(platform::Font::Create(request));
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  ASSERT_TRUE(m_context.GetCharABCWidths(U'f', a, b, c));
  if (c >= 0) GTEST_SKIP() << "this face's slanted f has no overhang";
  for (const std::u16string& label :
       {std::u16string(u"f"), std::u16string(u"&Elf"), std::u16string(u"fI")}) {
    SCOPED_TRACE(std::string(label.begin(), label.end()));
    std::u16string plain = label;
    if (plain.front() == u'&') plain.erase(0, 1);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(m_context.GetTextExtentPoint(plain, width, height));
    int32_t lastA = 0;
    int32_t lastB = 0;
    int32_t lastC = 0;
    ASSERT_TRUE(m_context.GetCharABCWidths(plain.back(), lastA, lastB, lastC));
    const int32_t overhang = lastC < 0 ? -lastC : 0;
    EXPECT_EQ(CApplicationDisplaySettings::GetTextExtent(m_context, label),
              sggui::CSize(width + overhang, height));
    // The box reaches the last letter's ink.
    EXPECT_GE(CApplicationDisplaySettings::GetTextExtent(m_context, label).cx,
              width - m_context.GetFont()->GetCharWidth(plain.back()) + lastA + lastB);
  }
}

// The interface fonts: the desktop's interface face at 9 points in its
// four variants, and the table's dialog font at 8 points; each reports
// the face it really draws with.
TEST_F(DisplaySettingsExtents, InterfaceAndDialogFonts) {
  using Settings = CApplicationDisplaySettings;
  const int32_t dpi = static_cast<int32_t>(platform::GetDisplayPixelsPerInch());
  EXPECT_EQ(Settings::GetInterfaceCharSet(), platform::kDefaultCharSet);
  struct SCase {
    const char* name;
    std::shared_ptr<const platform::Font> font;
    int32_t points;
    int32_t weight;
    bool italic;
    bool underline;
  } cases[] = {
      {"regular", Settings::CreateUIFont(), 9, platform::kFwNormal, false, false},
      {"bold", Settings::CreateBoldUIFont(), 9, platform::kFwBold, false, false},
      {"italic", Settings::CreateItalicUIFont(), 9, platform::kFwNormal, true, false},
      {"underlined", Settings::CreateUnderlinedUIFont(), 9, platform::kFwNormal, false, true},
      {"dialog", Settings::CreateDialogFont(false), 8, platform::kFwNormal, false, false},
      {"bold dialog", Settings::CreateDialogFont(true), 8, platform::kFwBold, false, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.font, nullptr);
    const platform::LogFont& request = c.font->GetRequest();
    EXPECT_EQ(request.height, -((c.points * dpi + 36) / 72));
    EXPECT_EQ(request.weight, c.weight);
    EXPECT_EQ(request.italic, c.italic);
    EXPECT_EQ(request.underline, c.underline);
    // Asked by the face it draws with: a replaced face is not kept.
    EXPECT_EQ(request.faceName, c.font->GetFaceName());
  }
  EXPECT_EQ(cases[0].font->GetFaceName(), Settings::GetUIFontFace());
}

}  // namespace

namespace {

// A map that only stands for one decision made.
class CMadeMap : public fenk::IFontScriptMap {
 public:
  const fenk::CFontInfo& GetFontInfo(uint32_t, uint32_t) const override { return m_font; }
  void SetFontInfo(uint32_t, uint32_t, const fenk::CFontInfo&) override {}
  void Assign(const fenk::IFontScriptMap&) override {}

 private:
  fenk::CFontInfo m_font;
};

// The browser's two font decisions over maps the test makes: each is kept
// while nothing it was made from changes, and made again, with the
// script-based switch and face of the moment, once something does.
class FontDecisions : public apptest::FacadeTest {
 protected:
  struct SBuild {
    CApplicationDisplaySettings::EFontDecision decision;
    bool scriptBased;
    std::u16string face;
  };
  FontDecisions() {
    settings.SetFontMapBuilder([this](CApplicationDisplaySettings::EFontDecision decision,
                                      bool scriptBased, const std::u16string& face) {
      builds.push_back({decision, scriptBased, face});
      return sgutil::TMngPointer<fenk::IFontScriptMap>(new CMadeMap());
    });
  }
  ~FontDecisions() override {
    settings.ForgetFontDecisions();
    settings.SetFontMapBuilder(nullptr);
  }

  CApplicationDisplaySettings& settings = CApplicationDisplaySettings::GetInstance();
  std::vector<SBuild> builds;
};

TEST_F(FontDecisions, TheBrowserDecisionFollowsItsFaceTheSwitchAndItsScriptFonts) {
  const apptest::TStore browser = BrowserStore();
  ASSERT_NE(browser.Get(), nullptr);
  const auto first = settings.GetBrowserFontScriptMap();
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_FALSE(builds.back().scriptBased);
  EXPECT_EQ(builds.back().face, facade.GetBrowserTextFont());
  EXPECT_EQ(settings.GetBrowserFontScriptMap().Get(), first.Get()) << "kept while nothing changed";
  // Another store's fonts and the tool tips' fonts are not the browser's.
  browser->SetValue(u"PrinterText/3/OSFont", u"DejaVu Serif");
  browser->SetValue(u"BrowserToolTipText/3/OSFont", u"DejaVu Serif");
  EXPECT_EQ(settings.GetBrowserFontScriptMap().Get(), first.Get());

  // The script-based switch, with the face unchanged.
  browser->SetValue(u"EnableScriptBasedFontsForBrowser", true);
  const auto scriptBased = settings.GetBrowserFontScriptMap();
  EXPECT_NE(scriptBased.Get(), first.Get());
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_TRUE(builds.back().scriptBased);
  EXPECT_EQ(settings.GetBrowserFontScriptMap().Get(), scriptBased.Get());

  // A script's font, and the fonts' source.
  struct SChange {
    const char16_t* key;
    const char16_t* value;
  } changes[] = {{u"BrowserText/12/OSFont", u"DejaVu Serif"},
                 {u"BrowserText/0/UseFENKFontOnly", u"true"},
                 {u"BrowserFontSource", u"1"},
                 {u"BrowserTextFont", u"DejaVu Serif"}};
  auto previous = scriptBased;
  for (const SChange& change : changes) {
    SCOPED_TRACE(platform::ToUtf8(change.key));
    const std::size_t before = builds.size();
    browser->SetValue(change.key, std::u16string(change.value));
    const auto map = settings.GetBrowserFontScriptMap();
    EXPECT_NE(map.Get(), previous.Get());
    EXPECT_EQ(builds.size(), before + 1);
    previous = map;
  }
  EXPECT_EQ(builds.back().face, u"DejaVu Serif");
}

TEST_F(FontDecisions, TheToolTipDecisionFollowsTheSwitchAndItsOwnScriptFonts) {
  const apptest::TStore browser = BrowserStore();
  ASSERT_NE(browser.Get(), nullptr);
  const auto first = settings.GetToolTipFontInfoDeciderFactory();
  ASSERT_NE(first.Get(), nullptr);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds.back().decision, CApplicationDisplaySettings::EFontDecision::kToolTipText);
  EXPECT_EQ(settings.GetToolTipFontInfoDeciderFactory().Get(), first.Get());
  browser->SetValue(u"BrowserText/3/OSFont", u"DejaVu Serif");
  EXPECT_EQ(settings.GetToolTipFontInfoDeciderFactory().Get(), first.Get());

  browser->SetValue(u"EnableScriptBasedFontsForBrowser", true);
  const auto scriptBased = settings.GetToolTipFontInfoDeciderFactory();
  EXPECT_NE(scriptBased.Get(), first.Get());
  EXPECT_TRUE(builds.back().scriptBased);
  browser->SetValue(u"BrowserToolTipText/7/OSFont", u"DejaVu Serif");
  EXPECT_NE(settings.GetToolTipFontInfoDeciderFactory().Get(), scriptBased.Get());
  EXPECT_EQ(builds.size(), 3u);
}

}  // namespace
