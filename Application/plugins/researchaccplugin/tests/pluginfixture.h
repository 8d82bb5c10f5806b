#pragma once
// A registry sandbox and preference tree of the test's own with the
// accessibility plug-in registered (made on first use) and the fixed
// defaults of its node in the default scope. Values a test stores go to the
// instance scope, where the part listens.

#include <cstdint>
#include <string>

#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/tests/preferencefixture.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"

namespace researchaccplugin::plugintest {

class PluginTest : public appframework::preferencetest::PreferenceTest {
 protected:
  PluginTest() {
    RegisterResearchAccessibilityPlugin();
    appframework::IEclipsePreferences* defaults = appframework::CDefaultScope().GetNode(kPluginId);
    ureappframework::preferencekeys::PutFixedDefaults(
        ureappframework::preferencekeys::ENode::kAccessibility, *defaults);
    defaults->Put(u"BrowserTextFont", u"DejaVu Sans");
    defaults->Put(u"PrinterTextFont", u"DejaVu Sans");
    defaults->Put(u"ToolTipTextFont", u"DejaVu Sans");
  }
  // The plug-ins hold stores over this test's tree: they go first.
  ~PluginTest() override {
    appframework::ext::CPluginRegistry::GetInstance()->ReleaseForNextTest();
  }

  static appframework::IEclipsePreferences* Instance() {
    return appframework::CInstanceScope().GetNode(kPluginId);
  }
  static void Put(const std::u16string& key, int32_t value) { Instance()->PutInt(key, value); }
  static void Put(const std::u16string& key, bool value) { Instance()->PutBoolean(key, value); }
  static void Put(const std::u16string& key, const std::u16string& value) {
    Instance()->Put(key, value);
  }
};

}  // namespace researchaccplugin::plugintest
