/*
 * Checks that a font preference manager tells its provider when a value below one of its script
 * nodes changes, and that it stops after being detached or destroyed. The tests write real
 * preferences in the instance scope and count the provider's notifications, on the shared
 * preference fixture. One further test registers the framework plugin and looks it up by its id.
 */
#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"

#include <gtest/gtest.h>

#include <memory>

#include "appframework/preferences/scopecontexts.h"
#include "appframework/tests/preferencefixture.h"
#include "ureappframework/ureappframeworkplugin.h"
#include "appframework/plugins/pluginregistry.h"

namespace ureappframework {
namespace script_font_preference_test {
namespace {

// Plugin node and child node in one path; ChangeFont walks to the same place step by step, so the
// two must be kept in agreement.
constexpr char16_t kPrinterText[] = u"sg.ui.researchBrowserPlugin/PrinterText";

class CCountingProvider : public CScriptBasedFontPreferenceManager::IScriptBasedFontProvider {
 public:
  void ScriptFontPreferenceChanged() override { ++changes; }
  int changes = 0;
};

void ChangeFont(const char16_t* script) {
  // A fresh scope object is used for each write, and the change still reaches a manager that was
  // set up through the path.
  appframework::CInstanceScope scope;
  scope.GetNode(u"sg.ui.researchBrowserPlugin")->Node(u"PrinterText")->Node(script)->Put(u"OSFont", u"Gentium");
}

using ScriptBasedFontPreferenceManager = appframework::preferencetest::PreferenceTest;

TEST_F(ScriptBasedFontPreferenceManager, ChangesBelowTheFortyFourScriptNodesNotifyUntilDetached) {
  CCountingProvider provider;
  CScriptBasedFontPreferenceManager manager(&provider, kPrinterText);
  ChangeFont(u"43");
  EXPECT_EQ(provider.changes, 1);
  ChangeFont(u"0");
  EXPECT_EQ(provider.changes, 2);
  ChangeFont(u"44");
  EXPECT_EQ(provider.changes, 2) << "only scripts 0 to 43 are watched";
  manager.Detach();
  // Detaching a second time must do no harm.
  manager.Detach();
  ChangeFont(u"43");
  EXPECT_EQ(provider.changes, 2);
  EXPECT_FALSE(manager.IsAttached());
}

TEST_F(ScriptBasedFontPreferenceManager, AManagerDestroyedWithoutDetachLeavesNoListenerBehind) {
  CCountingProvider provider;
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
  EXPECT_NE(registry->GetPlugin(kUREAppFrameworkPluginId).DynamicCast<CUREAppFrameworkPlugin>(), nullptr);
  // The registry is shared by the process, so the plugin registered here is released again for
  // later tests.
  registry->ReleaseForNextTest();
}

}  // namespace
}  // namespace script_font_preference_test
}  // namespace ureappframework
