// The defaults the application's initializers install in the default scope
// of a fresh profile, read as the workbench and the plug-ins read them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/internal/preferencekeys.h"
#include "app/preferences/preferencedefaults.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/scopecontexts.h"
#include "facadefixture.h"
#include "platform/graphics/printer.h"
#include "sgappshare/defaultprintersettings.h"

namespace apptest {
namespace {

using InitializerTest = FacadeTest;

// Reads the default scope alone, so a value put in the instance scope does not show here; tests
// use this to tell an installed default from an override. The scope object is a temporary, so the
// node has to outlive it, and callers use the pointer without releasing it.
appframework::IEclipsePreferences* DefaultNode(const char16_t* qualifier) {
  return appframework::CDefaultScope().GetNode(qualifier);
}

TEST_F(InitializerTest, WorkbenchReusesEditorsUnlessTheUserSaysOtherwise) {
  const auto service = appframework::internal::CPreferencesService::GetPreferencesService();
  // The fallback passed is the opposite of the expected value, so a default that was never
  // installed fails the check instead of passing by accident. The reads below follow the same
  // pattern.
  EXPECT_TRUE(
      service->GetBoolean(kWorkbenchPreferenceQualifier, u"REUSE_OPEN_EDITORS_BOOLEAN", false, {}));
  EXPECT_EQ(service->GetInt(kWorkbenchPreferenceQualifier, u"REUSE_OPEN_EDITORS", 0, {}), 1);
  // The instance scope is searched ahead of the default scope: once 4 is put there, the service
  // answers 4, while the default node read directly still holds 1.
  appframework::CInstanceScope()
      .GetNode(kWorkbenchPreferenceQualifier)
      ->PutInt(u"REUSE_OPEN_EDITORS", 4);
  EXPECT_EQ(service->GetInt(kWorkbenchPreferenceQualifier, u"REUSE_OPEN_EDITORS", 0, {}), 4);
  EXPECT_EQ(DefaultNode(kWorkbenchPreferenceQualifier)->GetInt(u"REUSE_OPEN_EDITORS", 0), 1);
}

TEST_F(InitializerTest, SearchTypeIsInstalledAsTheInteger1) {
  // Stored as an integer, it reads 1 through any integer read.
  EXPECT_EQ(DefaultNode(kApplicationPluginId)->Get(kPrefSearchType, u""), u"1");
  EXPECT_EQ(ApplicationStore()->GetInt(kPrefSearchType), 1);
}

// Both nodes are asked for the same keys with opposite expectations, so installing one node's
// defaults into the other would fail here.
TEST_F(InitializerTest, TheApplicationAndAccessibilityNodesGetDifferentReadingDefaults) {
  appframework::IEclipsePreferences* application = DefaultNode(kApplicationPluginId);
  appframework::IEclipsePreferences* accessibility = DefaultNode(kResearchAccPluginId);
  EXPECT_FALSE(application->GetBoolean(kPrefAccessibilityDocumentNavigationEnabled, true));
  EXPECT_FALSE(application->GetBoolean(kPrefDescriptiveAudio, true));
  EXPECT_TRUE(accessibility->GetBoolean(kPrefAccessibilityDocumentNavigationEnabled, false));
  EXPECT_TRUE(accessibility->GetBoolean(kPrefDescriptiveAudio, false));
  EXPECT_EQ(application->Get(kPrefAccessibilityAudioFilesOutputFolder, u"?"),
            GetDefaultAudioFilesOutputFolder());
  // The accessibility node has no default folder: the facade computes it.
  EXPECT_EQ(accessibility->Get(kPrefAccessibilityAudioFilesOutputFolder, u"?"), u"?");
  EXPECT_EQ(accessibility->GetDouble(u"TopMargin", 0.0), 723.0);
  EXPECT_FALSE(accessibility->GetBoolean(kPrefUseBrowserToolTipSettings, true));
  EXPECT_EQ(accessibility->GetInt(kPrefToolTipFontPointSize, 0), 9);
}

TEST_F(InitializerTest, BrowserNodeGetsItsFacesPrinterAndScriptFonts) {
  appframework::IEclipsePreferences* browser = DefaultNode(kResearchBrowserPluginId);
  // Three separate keys share one face; each is read from the node itself, with an empty fallback
  // that cannot match.
  for (const char16_t* key : {kPrefBrowserTextFont, kPrefPrinterTextFont, kPrefToolTipTextFont}) {
    EXPECT_EQ(browser->Get(key, u""), u"Arial");
  }
  EXPECT_EQ(browser->GetInt(kPrefBrowserFontPointSize, 0), 10);
  EXPECT_EQ(browser->GetInt(kPrefToolTipFontPointSize, 0), 9);
  EXPECT_FALSE(browser->GetBoolean(kPrefUseBrowserToolTipSettings, true));
  // This node never takes a paper size or orientation of 0.
  EXPECT_GE(browser->GetInt(u"PrintPaperSizeID", 0), 1);
  EXPECT_GE(browser->GetInt(u"PrintOrientation", 0), 1);
  EXPECT_EQ(browser->GetDouble(u"RightMargin", 0.0), 723.0);
  // 44 scripts × 3 keys per prefix, indices 0 … 43 and no further.
  for (const std::u16string prefix : {u"BrowserText", u"PrinterText"}) {
    // Runs one index past the last script on purpose. At 43 the three keys must exist; at 44 the
    // text reads must give back their "?" fallback.
    for (int script = 0; script <= 44; ++script) {
      std::u16string base = prefix + u"/";
      // The index is plain digits, so widening it character by character is enough: script 12
      // gives "BrowserText/12/OSFont".
      for (char c : std::to_string(script)) base += static_cast<char16_t>(c);
      base += u"/";
      const bool expected = script < 44;
      SCOPED_TRACE(script);
      EXPECT_EQ(browser->Get(base + u"OSFont", u"?") != u"?", expected);
      EXPECT_EQ(browser->Get(base + u"FENKFont", u"?") != u"?", expected);
      EXPECT_EQ(browser->GetBoolean(base + u"UseFENKFontOnly", false), expected);
    }
  }
  // The installed value is 0, so the fallback is -1 to tell it from a missing key.
  EXPECT_EQ(browser->GetInt(u"BrowserFontSource", -1), 0);
}

TEST(PreferenceDefaultsTest, LeadingNumbersOfStringTexts) {
  // An optional sign and the digits after it count, up to the first other character: "+8x" gives
  // 8. A leading space is not skipped, so " 12" gives 0, as do empty text and text without a
  // leading number. Values out of range are clamped to 2147483647 or -2147483647, so the lower
  // limit is one above the smallest int32_t.
  const struct {
    std::u16string text;
    int32_t number;
  } rows[] = {{u"10", 10},
              {u"723", 723},
              {u"-9", -9},
              {u"+8x", 8},
              {u"", 0},
              {u"Arial", 0},
              {u" 12", 0},
              {u"99999999999", 2147483647},
              {u"-99999999999", -2147483647}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    EXPECT_EQ(preferencedefaults::LeadingNumber(row.text), row.number);
  }
}

TEST(PreferenceDefaultsTest, AnEmptyFaceIsNotInstalled) { EXPECT_FALSE(IsFontInstalled(u"")); }

// While the program starts, the paper defaults come from no printer and
// the print service is not asked; once they are put, every node held gets
// the printer's answer, and nodes made later ask at once. A file printer
// named in the environment stands for the service's answer.
TEST(PrinterDefaults, HeldWhileTheProgramStartsThenPutFromThePrinter) {
  const char* old = std::getenv(platform::kDefaultPrinterVariable);
  // Copied before setenv, which may invalidate the pointer getenv returned. An empty optional
  // records that the variable was unset, which differs from set but empty.
  const std::optional<std::string> saved =
      old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  ::setenv(platform::kDefaultPrinterVariable, "file:/nonexistent/held.pdf", 1);
  // One entry per call of put: false for a call without a printer's defaults, true for one with
  // them. The lambda refers to this local, so held calls must be released before the test returns.
  std::vector<bool> asked;
  const auto put = [&](const sgappshare::CDefaultPrinterSettings& printer) {
    asked.push_back(printer.HasDefaults());
  };
  preferencedefaults::HoldPrinterDefaults();
  // While held, each put still runs at once, but without defaults, giving false, false; both are
  // also kept for the release.
  preferencedefaults::PutPrinterDefaults(put);
  preferencedefaults::PutPrinterDefaults(put);
  const std::vector<bool> held = asked;
  // Runs the two kept puts again, now with the printer's answer, which adds true, true.
  preferencedefaults::PutHeldPrinterDefaults();
  const std::vector<bool> once = asked;
  // Nothing is left to release, so this adds no entry; the put after it asks at once and adds the
  // fifth, true.
  preferencedefaults::PutHeldPrinterDefaults();
  preferencedefaults::PutPrinterDefaults(put);
  // The environment belongs to the whole process, so the variable is put back for the tests that
  // run later.
  if (saved) {
    ::setenv(platform::kDefaultPrinterVariable, saved->c_str(), 1);
  } else {
    ::unsetenv(platform::kDefaultPrinterVariable);
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false}));
  EXPECT_EQ(once, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(asked, (std::vector<bool>{false, false, true, true, true}));
}

}  // namespace
}  // namespace apptest
