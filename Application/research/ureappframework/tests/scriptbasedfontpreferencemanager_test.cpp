/*
 * Checks how font preferences kept per script reach their users, both as change notices and as
 * finished font maps. In the first half a write to a script's node travels through the preference
 * tree to the manager, which calls the provider whose count the tests read; detaching or
 * destroying the manager ends that path. The second half writes keys into a store, builds a
 * browser, tooltip or printer map from it and compares the result with a default map. Values have
 * to be stored before the map is created. The plugin registry and the font database are shared by
 * the whole process, so the tests that fill them also reset them.
 */
#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/tests/preferencefixture.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fontdatabasewriter.h"
#include "platform/graphics/fonts.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/scriptfontmaps.h"
#include "ureappframework/ureappframeworkplugin.h"

namespace ureappframework {
namespace script_font_preference_test {
namespace {

// The parent node of the script nodes. ChangeFont reaches the same place step by step, so the two
// spellings must stay in agreement.
constexpr char16_t kPrinterText[] = u"sg.ui.researchBrowserPlugin/PrinterText";

class CCountingProvider : public CScriptBasedFontPreferenceManager::IScriptBasedFontProvider {
 public:
  void ScriptFontPreferenceChanged() override { ++changes; }
  int changes = 0;
};

// The script is the name of a node, a decimal number as text, so "44" can be written although no
// script has that number.
void ChangeFont(const char16_t* script) {
  appframework::CInstanceScope scope;
  scope.GetNode(u"sg.ui.researchBrowserPlugin")
      ->Node(u"PrinterText")
      ->Node(script)
      ->Put(u"OSFont", u"Gentium");
}

using ScriptBasedFontPreferenceManager = appframework::preferencetest::PreferenceTest;

TEST_F(ScriptBasedFontPreferenceManager, ChangesBelowTheFortyFourScriptNodesNotifyUntilDetached) {
  // The provider is declared before the manager, which keeps a plain pointer to it and is
  // therefore destroyed first.
  CCountingProvider provider;
  CScriptBasedFontPreferenceManager manager(&provider, kPrinterText);
  // 43 and 0 are the two ends of the watched range and raise the count to 1 and 2; 44 lies just
  // past it and leaves the count at 2.
  ChangeFont(u"43");
  EXPECT_EQ(provider.changes, 1);
  ChangeFont(u"0");
  EXPECT_EQ(provider.changes, 2);
  ChangeFont(u"44");
  EXPECT_EQ(provider.changes, 2) << "only scripts 0 to 43 are watched";
  manager.Detach();
  // Detaching twice is deliberate: the second call must do no harm.
  manager.Detach();
  ChangeFont(u"43");
  EXPECT_EQ(provider.changes, 2);
  EXPECT_FALSE(manager.IsAttached());
}

TEST_F(ScriptBasedFontPreferenceManager, AManagerDestroyedWithoutDetachLeavesNoListenerBehind) {
  CCountingProvider provider;
  // Held by pointer so that the manager can end while the provider lives on to count any late
  // call.
  auto manager = std::make_unique<CScriptBasedFontPreferenceManager>(&provider, kPrinterText);
  ChangeFont(u"12");
  EXPECT_EQ(provider.changes, 1);
  manager.reset();
  // The nodes no longer call into the freed manager (ASan would say so).
  ChangeFont(u"12");
  EXPECT_EQ(provider.changes, 1);
}

TEST_F(ScriptBasedFontPreferenceManager, TheFrameworkPluginRegistersUnderItsId) {
  RegisterUREAppFrameworkPlugin();
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  EXPECT_TRUE(registry->IsPluginAvailable(kUREAppFrameworkPluginId));
  // The cast gives null if a plugin of another class were registered under this id.
  EXPECT_NE(registry->GetPlugin(kUREAppFrameworkPluginId).DynamicCast<CUREAppFrameworkPlugin>(),
            nullptr);
  // The registry is a singleton, so it is released last, after the checks that need it, and the
  // next test starts without this registration.
  registry->ReleaseForNextTest();
}

}  // namespace
}  // namespace script_font_preference_test
}  // namespace ureappframework

// --- the font maps made from the per-script preferences ---

namespace ureappframework {
namespace script_font_map_test {
namespace {

// Scripts 0 to 43, the same range as the nodes watched above.
constexpr uint32_t kScripts = 44;

class ScriptFontMaps : public appframework::preferencetest::PreferenceTest {
 protected:
  ScriptFontMaps()
      : store(sgutil::TMngPointer<appframework::IScopeContext>(new appframework::CInstanceScope()),
              u"sg.ui.researchBrowserPlugin", u"sg.ui.researchBrowserPlugin") {}

  // The scripts whose entries differ from the defaults.
  static std::vector<uint32_t> ChangedScripts(const fenk::CDefaultFontScriptMap& map) {
    // Comparing with a fresh default map shows changes in scripts a test did not mean to touch,
    // not just in the one it set.
    const fenk::CDefaultFontScriptMap defaults;
    std::vector<uint32_t> changed;
    for (uint32_t script = 0; script < kScripts; ++script) {
      for (uint32_t style = 0; style < 4; ++style) {
        if (!(map.GetFontInfo(script, style) == defaults.GetFontInfo(script, style))) {
          changed.push_back(script);
          // Leaves the style loop only, so a script that differs in several styles is listed once
          // and the list stays in ascending order.
          break;
        }
      }
    }
    return changed;
  }
  static std::u16string FaceOf(const fenk::CFontInfo& font) {
    std::u16string face;
    int32_t style = -1;
    // A font without a face name gives a readable word, so a failed comparison shows what
    // happened.
    return font.GetFaceName(face, style) ? face : std::u16string(u"(none)");
  }

  // Declared before the store, so the session is opened first and closed last.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  appframework::CScopedPreferenceStore store;
};

TEST_F(ScriptFontMaps, AnEmptyStoreKeepsEveryDefaultFaceAndGivesNoSize) {
  const fenk::CDefaultFontScriptMap defaults;
  EXPECT_TRUE(*CreateBrowserFontScriptMap(store) == defaults);
  EXPECT_TRUE(*CreateToolTipFontScriptMap(store) == defaults);
  EXPECT_TRUE(*CreatePrinterFontScriptMap(store) == defaults);
  // 0 means that no size is set.
  EXPECT_EQ(GetBrowserFontPointSize(store), 0);
}

TEST_F(ScriptFontMaps, AFaceSetForOneScriptChangesThatScriptOnlyInItsOwnMap) {
  // Keys are relative to the plugin's node: the kind of text, the script number, then the value's
  // name. The printer and tooltip maps read other branches, so they stay at their defaults.
  store.SetValue(u"BrowserText/12/OSFont", u"DejaVu Serif");
  const sgutil::TMngPointer<fenk::CDefaultFontScriptMap> browserMap =
      CreateBrowserFontScriptMap(store);
  EXPECT_EQ(ChangedScripts(*browserMap), std::vector<uint32_t>{12});
  for (uint32_t style = 0; style < 4; ++style) {
    EXPECT_EQ(FaceOf(browserMap->GetFontInfo(12, style)), u"DejaVu Serif");
    // The new face must not flatten the styles: each of the four entries keeps its own style
    // number.
    EXPECT_EQ(browserMap->GetFontInfo(12, style).GetStyle(), static_cast<int32_t>(style));
  }
  EXPECT_TRUE(ChangedScripts(*CreatePrinterFontScriptMap(store)).empty());
  EXPECT_TRUE(ChangedScripts(*CreateToolTipFontScriptMap(store)).empty());

  // Any source but 0 and 1 keeps the defaults.
  store.SetValue(u"BrowserFontSource", 2);
  store.SetValue(u"BrowserFontPointSize", 14);
  EXPECT_TRUE(ChangedScripts(*CreateBrowserFontScriptMap(store)).empty());
  // The stored 14 is ignored as well, because the size also depends on the source.
  EXPECT_EQ(GetBrowserFontPointSize(store), 0);
}

TEST_F(ScriptFontMaps, TheDesktopSourceGivesEveryScriptTheDesktopFace) {
  const std::u16string desktop = platform::GetIconTitleFontFace();
  if (desktop.empty()) GTEST_SKIP() << "fontconfig has no font at all";
  store.SetValue(u"ToolTipFontSource", 1);
  // Script 3 gets a face of its own, which the desktop source has to override.
  store.SetValue(u"BrowserToolTipText/3/OSFont", u"DejaVu Serif");
  const sgutil::TMngPointer<fenk::CDefaultFontScriptMap> map = CreateToolTipFontScriptMap(store);
  fenk::CFontInfo expected;
  // Both ends of the range, the script with its own face and one ordinary script.
  for (const uint32_t script : {0u, 3u, 9u, 43u}) {
    SCOPED_TRACE(script);
    expected.SetFontByName(desktop, 2);
    EXPECT_EQ(map->GetFontInfo(script, 2), expected) << "whatever the script's own face says";
  }
  store.SetValue(u"BrowserFontSource", 1);
  const int32_t size = GetBrowserFontPointSize(store);
  // The desktop's size differs from machine to machine, so only its range can be checked.
  EXPECT_GE(size, 6);
  EXPECT_LE(size, 16);
}

TEST_F(ScriptFontMaps, AFENKFamilyTheDatabaseKnowsIsTakenAndAnUnknownOneKeepsTheDefault) {
  // A database whose family "Fam" of script 12 has a regular (7001) and a
  // bold (7003) font only; read again from the unit afterwards.
  struct SReload {
    // Runs however the test ends, so the made-up database does not leak into later tests.
    ~SReload() { fenk::CFENKFontDatabase::Reset(); }
  } reload;
  // The database holds the family name in converted form, while the preference below holds plain
  // "Fam"; the two must still match.
  const std::u16string family = fenk::UnicodeToFENK(u"Fam", 0, 1);
  const std::string file = fenkunit::FontDatabaseFile({{.id = 7001,
                                                        .script = 12,
                                                        .systemFont = true,
                                                        .faceName = u"DejaVu Serif",
                                                        .familyName = family,
                                                        .styleCode = 1},
                                                       {.id = 7003,
                                                        .script = 12,
                                                        .systemFont = true,
                                                        .faceName = u"DejaVu Serif",
                                                        .familyName = family,
                                                        .styleCode = 3}});
  fenk::CFENKFontDatabase::LoadFromBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  store.SetValue(u"PrinterText/12/UseFENKFontOnly", true);
  store.SetValue(u"PrinterText/12/FENKFont", u"Fam");
  store.SetValue(u"PrinterText/13/UseFENKFontOnly", true);
  store.SetValue(u"PrinterText/13/FENKFont", u"No Such Family");
  // Script 13 also has a system face. It must not step in for the unknown family, because only a
  // FENK font is allowed there.
  store.SetValue(u"PrinterText/13/OSFont", u"DejaVu Serif");
  const sgutil::TMngPointer<fenk::CDefaultFontScriptMap> map = CreatePrinterFontScriptMap(store);
  // The missing styles take the first font found of regular, bold, italic,
  // bold italic: the regular one.
  const int32_t expected[4] = {7001, 7001, 7003, 7001};
  const fenk::CDefaultFontScriptMap defaults;
  for (uint32_t style = 0; style < 4; ++style) {
    SCOPED_TRACE(style);
    EXPECT_EQ(map->GetFontInfo(12, style).GetFontIndex(), expected[style]);
    EXPECT_EQ(map->GetFontInfo(13, style), defaults.GetFontInfo(13, style))
        << "an unknown family keeps the default";
  }
  EXPECT_EQ(ChangedScripts(*map), std::vector<uint32_t>{12});
}

TEST_F(ScriptFontMaps, AStoredPointSizeIsBounded) {
  const struct {
    int32_t stored;
    // Negative sizes become 0 and sizes above 1638 become 1638, while 1 and 1638 themselves pass
    // unchanged. No font source is stored, so the stored size counts.
    int32_t size;
  } rows[] = {{12, 12}, {1, 1}, {0, 0}, {-5, 0}, {1638, 1638}, {5000, 1638}, {INT32_MAX, 1638}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    store.SetValue(u"BrowserFontPointSize", row.stored);
    EXPECT_EQ(GetBrowserFontPointSize(store), row.size);
  }
}

}  // namespace
}  // namespace script_font_map_test
}  // namespace ureappframework
