#pragma once
// The accessibility plug-in: its identifiers and the plug-in object that
// owns the read-aloud and accessibility preference store, to which the
// accessible browser editor belongs. The registry makes the object the
// first time something asks for the plug-in id; from then on GetInstance
// answers it. User-interface thread only.

#include "appframework/plugins/plugin.h"

namespace researchaccplugin {

inline constexpr char16_t kModuleName[] = u"ResearchAccPlugin";
inline constexpr char16_t kPluginId[] = u"sg.ui.researchAccPlugin";
inline constexpr char16_t kPluginName[] = u"ResearchAccessibility Plugin";
inline constexpr char16_t kEditorId[] = u"sg.ui.researchAccPlugin.accessibleBrowserEditor";
inline constexpr char16_t kPartName[] = u"AccessibleBrowserPart";
inline constexpr char16_t kEditorLabel[] = u"Accessible Research Document Browser";
// The keys of a navigation location's saved state.
inline constexpr char16_t kAnchorKey[] = u"AnchorPosition";
inline constexpr char16_t kSelectionKey[] = u"SelectionPosition";

// Start, stop and the preference store (the instance scope of the plug-in
// id with the default scope behind it) are the base's.
class CResearchAccessibilityPlugin : public appframework::CAbstractUIPlugin {
 public:
  // Becomes the plug-in GetInstance answers.
  CResearchAccessibilityPlugin();
  // Forgets itself, so that GetInstance never answers a destroyed object
  // (the registry releases its plug-ins at shut-down and between tests).
  ~CResearchAccessibilityPlugin() override;
  CResearchAccessibilityPlugin(const CResearchAccessibilityPlugin&) = delete;
  CResearchAccessibilityPlugin& operator=(const CResearchAccessibilityPlugin&) = delete;

  // The living plug-in; null before the registry made one.
  static CResearchAccessibilityPlugin* GetInstance();
};

// Registers the plug-in's factory under its id, made and started only when
// first asked for.
void RegisterResearchAccessibilityPlugin();

}  // namespace researchaccplugin
