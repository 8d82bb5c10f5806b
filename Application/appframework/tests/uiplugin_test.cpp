// A UI plug-in's own preference store: the instance-scope node named after
// the id under which the registry made the plug-in.

#include <gtest/gtest.h>

#include "appframework/plugins/plugin.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "preferencefixture.h"
#include "sgutil/registry/profile.h"

namespace appframework {
namespace {

using preferencetest::kInstanceKey;

class CStartupCountingUIPlugin : public CAbstractUIPlugin {
 public:
  void Startup() override { ++startups; }
  int startups = 0;
};

class UIPluginTest : public preferencetest::PreferenceTest {};

TEST_F(UIPluginTest, TheStoreIsTheRegisteredIdsInstanceNodeAndIsMadeOnce) {
  // The registry keeps started plug-ins for the process, while every test
  // has a preference tree of its own: a repeated run takes a new id.
  static int run = 0;
  const std::u16string id =
      u"ui.store.test" + std::u16string(1, static_cast<char16_t>(u'a' + run++ % 26));
  ext::CPluginRegistry* registry = ext::CPluginRegistry::GetInstance();
  registry->RegisterPlugin(
      id, u"UI",
      ext::CPluginRegistry::Instantiator(
          new ext::TDynamicInstantiatorImpl<CStartupCountingUIPlugin, CPlugin>()),
      true);
  const sgutil::TMngPointer<CPlugin> plugin = registry->GetPlugin(id);
  auto* uiPlugin = dynamic_cast<CStartupCountingUIPlugin*>(plugin.Get());
  ASSERT_NE(uiPlugin, nullptr);
  EXPECT_EQ(uiPlugin->startups, 1);

  const sgutil::TMngPointer<IPreferenceStore> store = uiPlugin->GetPreferenceStore();
  EXPECT_EQ(uiPlugin->GetPreferenceStore().Get(), store.Get());
  store->SetValue(u"k", 3);
  plugin->SavePluginPreferences();
  sgutil::CProfile profile(sgutil::kRegistryUser, std::u16string(kInstanceKey) + u"\\" + id,
                           sgutil::kRegistryRead);
  uint32_t value = 0;
  EXPECT_TRUE(profile.GetNumberValue(u"k", value));
  EXPECT_EQ(value, 3u);
}

}  // namespace
}  // namespace appframework
