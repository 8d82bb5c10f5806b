#pragma once
// The research browser plug-in: its identifiers, the names its editors are
// registered under, and the plug-in object, through which every editor of
// the plug-in reaches the plug-in's preference store. The object is made by
// the plug-in registry on first use of its id; from then on GetDefault
// answers it. User-interface thread only.

#include <cstdint>

#include "appframework/plugins/plugin.h"

namespace researchbrowserplugin {

inline constexpr char16_t kPluginId[] = u"sg.ui.researchBrowserPlugin";
inline constexpr char16_t kPluginName[] = u"ResearchBrowser Plugin";
inline constexpr char16_t kDocumentEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor";
inline constexpr char16_t kDocumentEditorName[] = u"Research Document Browser";
inline constexpr char16_t kImageEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchImageViewerEditor";
inline constexpr char16_t kImageEditorName[] = u"Research Image Viewer";
inline constexpr char16_t kVideoEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchVideoViewerEditor";
inline constexpr char16_t kVideoEditorName[] = u"Research Video Viewer";
inline constexpr char16_t kMultimediaEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchMultimediaViewerEditor";
inline constexpr char16_t kMultimediaEditorName[] = u"Research Multimedia Viewer";
inline constexpr char16_t kHTMLEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchHTMLBrowserEditor";
inline constexpr char16_t kHTMLEditorName[] = u"Research HTML Browser";

// Start, stop and the preference store (over the instance and default
// scopes of the plug-in id) are the base's.
class CResearchBrowserPlugin : public appframework::CAbstractUIPlugin {
 public:
  // Becomes the plug-in GetDefault answers.
  CResearchBrowserPlugin();
  // Forgets itself as the default, so that GetDefault never answers a
  // destroyed object (a test's registry releases its plug-ins).
  ~CResearchBrowserPlugin() override;
  CResearchBrowserPlugin(const CResearchBrowserPlugin&) = delete;
  CResearchBrowserPlugin& operator=(const CResearchBrowserPlugin&) = delete;

  // The plug-in made last; null before the registry made one.
  static CResearchBrowserPlugin* GetDefault();
};

// Registers the plug-in's factory under its id in the process's plug-in
// registry, made and started on first use.
void RegisterResearchBrowserPlugin();

// The plug-in module's entries, which the built-in module table holds under
// kModuleName (researchbrowserpluginmodule.cpp); the workbench's plug-in
// loader calls them once at start.
inline constexpr char16_t kModuleName[] = u"ResearchBrowserPlugin";
// Writes 2.4, the plug-in protocol the module speaks.
void GetFrameworkPluginVersion(int32_t* major, int32_t* minor);
// 1 exactly for the platform version (2, 4), else 0.
int32_t IsSystemCompatible(int32_t major, int32_t minor);
// Registers the plug-in (made on first use), then every editor's part
// factory and its descriptor: the label, the flags true, false, false, and
// the factories of its action-bar contributor and matching strategy. The
// registries replace an earlier entry of an id, so a second call changes
// nothing that was registered.
void EnumerateFrameworkPlugins();

}  // namespace researchbrowserplugin
