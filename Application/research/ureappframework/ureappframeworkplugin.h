#pragma once
// The research application framework's plug-in: its preference store holds
// the framework's settings (the citation keys and the look-up dialog's
// input-method state). Registered by RegisterUREAppFrameworkPlugin before
// the workbench starts, it starts with the eager plug-ins; the registry
// makes exactly one instance and keeps it until the workbench shuts down.
//
// Also the identifiers the framework gives the rest of the program, and the
// citation flag word computed from the plug-in's citation preferences.

#include <cstdint>

#include "appframework/plugins/plugin.h"

namespace appframework {
class IPreferenceStore;
}

namespace ureappframework {

inline constexpr char16_t kUREAppFrameworkPluginId[] = u"sg.ui.UREAppFrameworkPlugin";
inline constexpr char16_t kUREAppFrameworkPluginName[] = u"URE App Framework Plugin";
// The context menus of a publication reference and of a Bible citation
// with several targets.
inline constexpr char16_t kMultipleTargetPublicationReferenceMenuId[] =
    u"sg.ui.ureappframework.multipleTargetPublicationReferenceMenu";
inline constexpr char16_t kMultipleTargetBibleCitationMenuId[] =
    u"sg.ui.ureappframework.multipleTargetBibleCitationMenu";
// The annotation types (synchronization, search, citation) are the
// annotation model's (browser/researchannotationmodel.h).
// The id of the research configuration made from a session is this prefix
// and the session's name.
inline constexpr char16_t kResearchFromSessionPrefix[] = u"[RESEARCH_FROM_SESSION]:";
inline constexpr char16_t kBuiltInConfigurationCreatorName[] = u"URESystemRsConfigCreator";

class CUREAppFrameworkPlugin : public appframework::CAbstractUIPlugin {
 public:
  // Made by the plug-in registry only; the new object becomes the instance.
  CUREAppFrameworkPlugin();
  // The last plug-in made. Valid from the registry's start of the eager
  // plug-ins until the workbench shuts down; null before the first is made
  // and again once it is destroyed.
  static CUREAppFrameworkPlugin* GetInstance();
  ~CUREAppFrameworkPlugin() override;
};

// Registers the plug-in's factory under its id in the process's plug-in
// registry, started at start-up (not on demand), and the research
// browsers' link tooltips.
void RegisterUREAppFrameworkPlugin();

// The citation flag word of a store's citation keys: placement 2/0/1 →
// 0x001/0x002/0x004, book-name form 0/1 → 0x008/0x020, all capitals 0x040,
// parentheses 0x080, quotation marks 0x100, line between citations 0x200,
// verse numbers 0x400, bold 0x800, prefix with the Bible's symbol 0x1000.
// Other placements and forms set no bit.
uint32_t GetCitationFormatFlags(appframework::IPreferenceStore& store);

}  // namespace ureappframework
