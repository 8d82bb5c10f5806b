#pragma once
// A registry sandbox and preference tree of the test's own with the
// research browser plug-in registered (made on first use) and the defaults
// the application installs for it in the default scope. Values a test
// stores go to the instance scope, where the editors listen. The document
// editor's part can be registered for a workbench of the test's own, under
// the plug-in's id, as the program registers it.

#include <cstdint>
#include <string>

#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/tests/preferencefixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"

namespace researchbrowserplugin::plugintest {

class PluginTest : public appframework::preferencetest::PreferenceTest {
 protected:
  PluginTest() {
    RegisterResearchBrowserPlugin();
    appframework::IEclipsePreferences* defaults = appframework::CDefaultScope().GetNode(kPluginId);
    defaults->PutInt(u"RelativeTextSize", 2);
    defaults->PutInt(u"MinimumFontPointSizeForRelativeTextSize", 6);
    defaults->PutInt(u"MaximumFontPointSizeForRelativeTextSize", 48);
    defaults->PutInt(u"BrowserFontPointSize", 10);
    defaults->PutInt(u"PrinterFontPointSize", 10);
    defaults->PutInt(u"ToolTipFontPointSize", 9);
    defaults->Put(u"BrowserTextFont", u"DejaVu Sans");
    defaults->Put(u"ToolTipTextFont", u"DejaVu Sans");
    defaults->PutInt(u"HoverLinkTextColorRGB", 0x0000FF);
    defaults->PutInt(u"VisitedLinkTextColorRGB", 0x808080);
    defaults->PutInt(u"UnvisitedLinkTextColorRGB", 0x008080);
    defaults->PutBoolean(u"ToolbarVisible", true);
    defaults->PutBoolean(u"ShowImages", true);
    defaults->PutBoolean(u"EnableScriptBasedFontsForBrowser", false);
    defaults->PutBoolean(u"LocationLeftAligned", false);
  }
  // The plug-ins hold stores over this test's tree: they go first.
  ~PluginTest() override {
    appframework::ext::CPluginRegistry::GetInstance()->ReleaseForNextTest();
  }

  // The document editor's part under kDocumentEditorId, once per process.
  static void RegisterDocumentEditor() {
    auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
    if (!parts->GetName(kDocumentEditorId).empty()) return;
    parts->RegisterPart(
        kDocumentEditorId, kDocumentEditorName, kPluginId,
        appframework::ext::CWorkbenchPartExtensions::Instantiator(
            new appframework::ext::TDynamicInstantiatorImpl<CResearchDocumentBrowserEditor,
                                                            appframework::IWorkbenchPart>()));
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

}  // namespace researchbrowserplugin::plugintest
