// The citation page of the options dialog lays two real Bible passages out
// in the chosen format, over a library built by the sample tools.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/preferences/optionssettingspages.h"
#include "app/tests/facadefixture.h"
#include "app/tests/sampleunitsession.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkctls/browserwnd.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"

namespace citationsample_test {
namespace {

class CitationSample : public apptest::FacadeTest {
 protected:
  static sgutil::CSession* Session() { return apptest::CSampleUnitSession::Get(); }

  // A library whose Bible holds the two sample passages and a verse
  // between them.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> MakeLibrary() {
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
    return apptest::OpenVerseLibrary(m_sample, *m_research, m_verses);
  }

  // The text the sample browser shows, in Unicode.
  static std::u16string SampleText(CCitationSettingsPage& page, uint16_t language) {
    fenkctls::CBrowserWnd* browser = page.GetSampleBrowser();
    if (browser == nullptr || browser->GetModel() == nullptr) return {};
    fenk::IBrowserDocument* document = browser->GetModel()->GetBrowserDocument();
    std::u16string codes(document->GetTextLength() / 2, u'\0');
    codes.resize(document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
    return fenk::ConvertFENKToWString(Session(), codes, language, 0);
  }

  // A click on a button of the page, as the button reports it.
  static void Click(CCitationSettingsPage& page, int32_t id) {
    const platform::WindowHandle button = page.GetDlgItem(id);
    platform::SendMessage(button, sgctls::controls::kBmSetCheck, 1, 0);
    platform::SendMessage(page.GetHandle(), platform::kWmCommand,
                          static_cast<platform::WParam>((sgctls::controls::kBnClicked << 16) |
                                                        static_cast<uint32_t>(id)),
                          static_cast<platform::LParam>(static_cast<uint32_t>(button)));
  }

  apptest::CSampleUnitSession m_sample;
  samplelibrary::CVerseList m_verses{{
      {40, "Matthew", 24, 14, "And this gospel of the kingdom shall be preached in all the world."},
      {40, "Matthew", 24, 15, "When ye therefore shall see the abomination."},
      {66, "Revelation", 21, 3, "Behold, the tabernacle of God is with men."},
      {66, "Revelation", 21, 4, "And God shall wipe away all tears from their eyes."},
  }};
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
};

// A page whose sample browser cannot be made.
class CBrowserlessCitationPage : public CCitationSettingsPage {
 protected:
  bool CreateSampleBrowser() override { return false; }
};

TEST_F(CitationSample, ShowsBothPassagesAndFollowsTheChoices) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const auto objects = MakeLibrary();
  ASSERT_NE(objects.Get(), nullptr);
  const uint16_t language = objects->GetLibrary()->GetLanguage();
  const platform::WindowHandle top = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 480, 400, platform::kNoWindow, 0, 0, nullptr);
  {
    CCitationSettingsPage page;
    page.SetResearchObjects(objects);
    ASSERT_TRUE(page.CreatePage(top, platform::Rect{0, 0, 470, 380}));
    ASSERT_NE(page.GetSampleBrowser(), nullptr);
    platform::ShowWindow(page.GetHandle(), platform::kSwShow);
    EXPECT_TRUE(page.OnSetActive());
    const std::u16string shown = SampleText(page, language);
    EXPECT_NE(shown.find(u"gospel of the kingdom"), std::u16string::npos)
        << platform::ToUtf8(shown);
    EXPECT_NE(shown.find(u"wipe away all tears"), std::u16string::npos);
    EXPECT_EQ(shown.find(u"abomination"), std::u16string::npos);
    // The placeholder gives its place to the browser.
    EXPECT_FALSE(platform::IsWindowVisible(page.GetDlgItem(CCitationSettingsPage::kSamplePlace)));

    // Another choice lays the passages out again.
    Click(page, CCitationSettingsPage::kAllCapitals);
    const std::u16string capitals = SampleText(page, language);
    EXPECT_NE(capitals, shown);
    EXPECT_NE(capitals.find(u"gospel of the kingdom"), std::u16string::npos);

    // The passages are drawn where the placeholder stood: dark text on the
    // sample's light ground.
    const platform::Image drawn = testsupport::ReadDisplayedWindowWhenPainted(top);
    testsupport::SaveSurface("citation-sample", drawn);
    uint32_t dark = 0;
    for (uint32_t y = 30; y < 118 && y < drawn.height; ++y) {
      for (uint32_t x = 22; x < 438 && x < drawn.width; ++x) {
        const uint32_t pixel = drawn.At(x, y);
        if (((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96)
          ++dark;
      }
    }
    EXPECT_GT(dark, 200u);
  }
  platform::DestroyWindow(top);
}

TEST_F(CitationSample, APageWithoutItsSampleBrowserStillShows) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const auto objects = MakeLibrary();
  ASSERT_NE(objects.Get(), nullptr);
  const platform::WindowHandle top = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 480, 400, platform::kNoWindow, 0, 0, nullptr);
  {
    CBrowserlessCitationPage page;
    page.SetResearchObjects(objects);
    ASSERT_TRUE(page.CreatePage(top, platform::Rect{0, 0, 470, 380}));
    EXPECT_EQ(page.GetSampleBrowser(), nullptr);
    platform::ShowWindow(page.GetHandle(), platform::kSwShow);
    // Activating it again, and a choice, build nothing and keep the page.
    EXPECT_TRUE(page.OnSetActive());
    EXPECT_TRUE(page.OnSetActive());
    Click(page, CCitationSettingsPage::kAbove);
    EXPECT_EQ(page.GetPlacement(), 2);
    EXPECT_TRUE(platform::IsWindowVisible(page.GetDlgItem(CCitationSettingsPage::kSamplePlace)));
  }
  platform::DestroyWindow(top);
}

}  // namespace
}  // namespace citationsample_test
