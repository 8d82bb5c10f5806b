#pragma once
// A fresh profile for every test: the registry sandbox and preference tree
// of the preference tests, the application's preference extensions
// registered and the eager plug-ins started. The plug-ins, their stores and
// the initializers made for one tree go with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/preferences/preferenceregistration.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "appframework/actions/propertychange.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/preferencesextensions.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/tests/preferencefixture.h"

namespace apptest {

using TStore = sgutil::TMngPointer<appframework::IPreferenceStore>;

class FacadeTest : public appframework::preferencetest::PreferenceTest {
 protected:
  FacadeTest() {
    RegisterApplicationPreferenceExtensions();
    appframework::ext::CPluginRegistry::GetInstance()->StartEagerPlugins();
  }
  ~FacadeTest() override {
    appframework::ext::CPluginRegistry::GetInstance()->ReleaseForNextTest();
    appframework::ext::CPreferencesExtensions::GetInstance()->ReleaseInitializersForNextTest();
  }

  // The store of a plug-in id as the facade reaches it.
  static TStore Store(const char16_t* pluginId) {
    const auto plugin = appframework::ext::CPluginRegistry::GetInstance()->GetPlugin(pluginId);
    auto* uiPlugin = dynamic_cast<appframework::CAbstractUIPlugin*>(plugin.Get());
    EXPECT_NE(uiPlugin, nullptr) << "no UI plug-in under the id";
    return uiPlugin != nullptr ? uiPlugin->GetPreferenceStore() : TStore();
  }
  static TStore ApplicationStore() { return Store(kApplicationPluginId); }
  static TStore BrowserStore() { return Store(kResearchBrowserPluginId); }
  static TStore AccessibilityStore() { return Store(kResearchAccPluginId); }
  static TStore CitationStore() { return Store(kUREAppFrameworkPluginId); }

  CApplicationPreferencesFacade& facade = *CApplicationPreferencesFacade::GetInstance();
};

// Records the property names of the events it hears, each with a prefix
// that tells which store it listens to.
class CPropertyRecorder : public appframework::IPropertyChangeListener {
 public:
  CPropertyRecorder(std::vector<std::string>& names, std::string prefix)
      : m_names(names), m_prefix(std::move(prefix)) {}
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override {
    std::string name = m_prefix;
    for (char16_t c : event.GetProperty()) name += static_cast<char>(c);
    m_names.push_back(name);
  }

 private:
  std::vector<std::string>& m_names;
  std::string m_prefix;
};

}  // namespace apptest
