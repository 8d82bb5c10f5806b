// The plug-in's module as the workbench's loader finds it in the built-in
// module table: its version and compatibility entries, and what its
// enumeration registers: the plug-in, made only when first asked for, the
// editors' parts and their descriptors with one matching strategy each.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpart.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginloader.h"
#include "appframework/plugins/pluginregistry.h"
#include "researchbrowserplugin/editormatchingstrategies.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchhtmlbrowsereditor.h"
#include "researchbrowserplugin/editors/researchimageviewereditor.h"
#include "researchbrowserplugin/editors/researchmultimediaviewereditor.h"
#include "researchbrowserplugin/editors/researchvideoviewereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"

namespace researchbrowserplugin {
namespace {

// Copies each UTF-16 unit into one char, so the result is right only for ASCII text, which the ids
// and names compared here are expected to be. Compared as std::string, both sides are printed as
// plain text when a check fails.
std::string ModuleText(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class PluginModule : public plugintest::PluginTest {};

TEST_F(PluginModule, TheModuleSpeaksVersionTwoFourAndAcceptsOnlyThatPlatform) {
  sgutil::CDynamicModuleLoader module(kModuleName);
  // The procedure is looked up by name at run time, so the compiler cannot check its signature:
  // the type in the cast has to match what the module exports under that name.
  const auto version = reinterpret_cast<appframework::ext::FGetFrameworkPluginVersion>(
      module.GetProcedure(u"GetFrameworkPluginVersion"));
  // Both start at 0, a value the checks refuse, so 2 and 4 can only have been written by the call.
  int32_t major = 0;
  int32_t minor = 0;
  version(&major, &minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 4);
  const auto compatible =
      reinterpret_cast<sgutil::FIsSystemCompatible>(module.GetProcedure(u"IsSystemCompatible"));
  struct Case {
    int32_t major;
    int32_t minor;
    bool accepted;
  };
  // The neighbours on both sides of each number are refused, 2.5 and 2.3 as well as 1.4 and 3.4,
  // so the match must be exact and not "this version or newer". The negated pair catches a
  // comparison that loses the sign.
  for (const Case& each :
       {Case{2, 4, true}, Case{2, 5, false}, Case{2, 3, false}, Case{1, 4, false},
        Case{3, 4, false}, Case{0, 0, false}, Case{-2, -4, false}}) {
    SCOPED_TRACE(std::to_string(each.major) + "." + std::to_string(each.minor));
    EXPECT_EQ(compatible(each.major, each.minor) != 0, each.accepted);
  }
  EXPECT_TRUE(module.HasProcedure(u"EnumerateFrameworkPlugins"));
  EXPECT_FALSE(module.HasProcedure(u"GetFrameworkPluginDependencies"));
}

TEST_F(PluginModule, EnumerationRegistersThePluginOnDemandAndTheEditors) {
  auto* plugins = appframework::ext::CPluginRegistry::GetInstance();
  // The registry is shared through GetInstance, so it is released before the module enumerates
  // into it. The checks below need a registry in which the plug-in has not been started yet.
  plugins->ReleaseForNextTest();
  sgutil::CDynamicModuleLoader module(kModuleName);
  reinterpret_cast<appframework::ext::FEnumerateFrameworkPlugins>(
      module.GetProcedure(u"EnumerateFrameworkPlugins"))();

  // Registered, not started: made the first time something asks for it.
  const auto started = [plugins] {
    const std::vector<std::u16string> ids = plugins->GetStartedPluginIds();
    return std::find(ids.begin(), ids.end(), kPluginId) != ids.end();
  };
  EXPECT_TRUE(plugins->IsPluginAvailable(kPluginId));
  // Starting the eager plug-ins must leave this one out of the started list. The check has to come
  // before GetPlugin, which starts it.
  plugins->StartEagerPlugins();
  EXPECT_FALSE(started());
  const auto plugin = plugins->GetPlugin(kPluginId);
  EXPECT_TRUE(started());
  EXPECT_EQ(CResearchBrowserPlugin::GetDefault(), plugin.Get());

  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  const auto editors = appframework::ext::CEditorRegistry::GetInstance();
  struct Case {
    const char16_t* id;
    const char16_t* name;
    // Lambdas without captures convert to plain function pointers, so each row can carry a
    // dynamic_cast to its own class and one loop can check all the editors.
    bool (*isEditor)(appframework::IWorkbenchPart*);
    bool (*isStrategy)(appframework::IEditorMatchingStrategy*);
  };
  const Case cases[] = {
      {kDocumentEditorId, u"Research Document Browser",
       [](appframework::IWorkbenchPart* part) {
         return dynamic_cast<CResearchDocumentBrowserEditor*>(part) != nullptr;
       },
       [](appframework::IEditorMatchingStrategy* strategy) {
         return dynamic_cast<CResearchDocumentBrowserMatchingStrategy*>(strategy) != nullptr;
       }},
      {kImageEditorId, u"Research Image Viewer",
       [](appframework::IWorkbenchPart* part) {
         return dynamic_cast<CResearchImageViewerEditor*>(part) != nullptr;
       },
       [](appframework::IEditorMatchingStrategy* strategy) {
         return dynamic_cast<CResearchImageViewerMatchingStrategy*>(strategy) != nullptr;
       }},
      {kVideoEditorId, u"Research Video Viewer",
       [](appframework::IWorkbenchPart* part) {
         return dynamic_cast<CResearchVideoViewerEditor*>(part) != nullptr;
       },
       [](appframework::IEditorMatchingStrategy* strategy) {
         return dynamic_cast<CResearchVideoViewerMatchingStrategy*>(strategy) != nullptr;
       }},
      {kMultimediaEditorId, u"Research Multimedia Viewer",
       [](appframework::IWorkbenchPart* part) {
         return dynamic_cast<CResearchMultimediaViewerEditor*>(part) != nullptr;
       },
       [](appframework::IEditorMatchingStrategy* strategy) {
         return dynamic_cast<CResearchMultimediaViewerMatchingStrategy*>(strategy) != nullptr;
       }},
      {kHTMLEditorId, u"Research HTML Browser",
       [](appframework::IWorkbenchPart* part) {
         return dynamic_cast<CResearchHTMLBrowserEditor*>(part) != nullptr;
       },
       [](appframework::IEditorMatchingStrategy* strategy) {
         return dynamic_cast<CResearchHTMLBrowserMatchingStrategy*>(strategy) != nullptr;
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(ModuleText(each.id));
    EXPECT_EQ(ModuleText(parts->GetName(each.id)), ModuleText(each.name));
    EXPECT_EQ(ModuleText(parts->GetPluginId(each.id)), ModuleText(kPluginId));
    const auto part = parts->CreatePart(each.id);
    EXPECT_TRUE(each.isEditor(part.Get()));
    // The first part is still held here, so a different address proves that a second part was
    // made; had it been let go, the new one could have landed at the same address.
    EXPECT_NE(parts->CreatePart(each.id).Get(), part.Get());

    const auto descriptor = editors->FindEditor(each.id);
    // An ASSERT, because the next lines dereference the descriptor. It leaves the whole test, so
    // the editors after this row are then not checked.
    ASSERT_NE(descriptor.Get(), nullptr);
    EXPECT_EQ(ModuleText(descriptor->GetLabel()), ModuleText(each.name));
    EXPECT_EQ(descriptor->GetImageDescriptor().Get(), nullptr);
    EXPECT_TRUE(descriptor->GetFirstFlag());
    EXPECT_FALSE(descriptor->GetSecondFlag());
    EXPECT_FALSE(descriptor->GetThirdFlag());
    const auto strategy = descriptor->GetMatchingStrategy();
    EXPECT_TRUE(each.isStrategy(strategy.Get()));
    // Made once, then kept.
    EXPECT_EQ(descriptor->GetMatchingStrategy().Get(), strategy.Get());
    // The contributor's instantiator is reached through the concrete descriptor class, so the
    // descriptor from the registry is cast down to it first.
    auto* internal = dynamic_cast<appframework::internal::CEditorDescriptor*>(descriptor.Get());
    ASSERT_NE(internal, nullptr);
    const auto contributor = internal->GetActionBarContributorInstantiator();
    ASSERT_NE(contributor.Get(), nullptr);
    // Create hands over a raw pointer; the unique_ptr takes ownership and deletes the contributor
    // at the end of the round.
    const std::unique_ptr<appframework::IEditorActionBarContributor> made(contributor->Create());
    EXPECT_NE(made, nullptr);
  }
}

TEST_F(PluginModule, TheLoaderFindsTheModuleInTheBuiltInTable) {
  bool found = false;
  for (const std::u16string& name : sgutil::CDynamicModuleLoader::GetStaticModuleNames()) {
    // The result is gathered over the whole table without leaving the loop early, so neither the
    // place of the name nor a second entry of the same name matters.
    found = found || name == kModuleName;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace researchbrowserplugin
