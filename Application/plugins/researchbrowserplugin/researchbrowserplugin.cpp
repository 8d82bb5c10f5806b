/*
 * Makes the plug-in and its five editors known to the application framework.
 * EnumerateFrameworkPlugins registers the plug-in first, then a part for each editor kind, then
 * the editors with their contributors and matching strategies. One table made by EditorKinds feeds
 * both loops, so a part and its editor carry the same id and name. What is registered are
 * factories; no editor is constructed here.
 */
#include "researchbrowserplugin/researchbrowserplugin.h"

#include <vector>

#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginregistry.h"
#include "researchbrowserplugin/editoractionbarcontributors.h"
#include "researchbrowserplugin/editormatchingstrategies.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchhtmlbrowsereditor.h"
#include "researchbrowserplugin/editors/researchimageviewereditor.h"
#include "researchbrowserplugin/editors/researchmultimediaviewereditor.h"
#include "researchbrowserplugin/editors/researchvideoviewereditor.h"
#include "sgutil/messages/moduleprotocol.h"

namespace researchbrowserplugin {

namespace {

// The instance GetDefault answers, not owned by this pointer. It is null until a plug-in object
// has been constructed.
CResearchBrowserPlugin* g_default = nullptr;

using appframework::ext::TDynamicInstantiator;
using appframework::ext::TDynamicInstantiatorImpl;

// One editor of the plug-in: its id and name and the factories of its
// part, contributor and matching strategy.
struct SEditorKind {
  // Only the pointers are held, so the texts must outlive the table.
  const char16_t* id;
  const char16_t* name;
  appframework::ext::CWorkbenchPartExtensions::Instantiator part;
  appframework::ext::ContributorInstantiator contributor;
  appframework::ext::MatchingStrategyInstantiator strategy;
};

// Each factory makes the concrete class but is typed by the framework's interface for it, which
// lets editors of unrelated classes sit in one table.
template <class Editor, class Contributor, class Strategy>
SEditorKind EditorKind(const char16_t* id, const char16_t* name) {
  return {
      id, name,
      appframework::ext::CWorkbenchPartExtensions::Instantiator(
          new TDynamicInstantiatorImpl<Editor, appframework::IWorkbenchPart>()),
      appframework::ext::ContributorInstantiator(
          new TDynamicInstantiatorImpl<Contributor, appframework::IEditorActionBarContributor>()),
      appframework::ext::MatchingStrategyInstantiator(
          new TDynamicInstantiatorImpl<Strategy, appframework::IEditorMatchingStrategy>())};
}

// The plug-in's editors, in the order their parts are registered.
std::vector<SEditorKind> EditorKinds() {
  // A further editor needs just one more entry here, since both registration loops run over this
  // table.
  return {
      EditorKind<CResearchDocumentBrowserEditor, CResearchDocumentBrowserEditorActionBarContributor,
                 CResearchDocumentBrowserMatchingStrategy>(kDocumentEditorId, kDocumentEditorName),
      EditorKind<CResearchImageViewerEditor, CResearchImageViewerActionBarContributor,
                 CResearchImageViewerMatchingStrategy>(kImageEditorId, kImageEditorName),
      EditorKind<CResearchVideoViewerEditor, CResearchVideoViewerActionBarContributor,
                 CResearchVideoViewerMatchingStrategy>(kVideoEditorId, kVideoEditorName),
      EditorKind<CResearchMultimediaViewerEditor, CResearchMultimediaViewerActionBarContributor,
                 CResearchMultimediaViewerMatchingStrategy>(kMultimediaEditorId,
                                                            kMultimediaEditorName),
      EditorKind<CResearchHTMLBrowserEditor, CResearchHTMLBrowserActionBarContributor,
                 CResearchHTMLBrowserMatchingStrategy>(kHTMLEditorId, kHTMLEditorName),
  };
}

}  // namespace

CResearchBrowserPlugin::CResearchBrowserPlugin() { g_default = this; }

CResearchBrowserPlugin::~CResearchBrowserPlugin() {
  // The newest instance is the default. If A and then B are constructed, destroying A leaves B in
  // place; destroying B first leaves null, and A does not become the default again.
  if (g_default == this) g_default = nullptr;
}

CResearchBrowserPlugin* CResearchBrowserPlugin::GetDefault() { return g_default; }

// Hands over a factory, not an object: GetDefault has something to answer only once that factory
// has made the plug-in.
void RegisterResearchBrowserPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kPluginId, kPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CResearchBrowserPlugin,
                                                          appframework::CPlugin>()),
      true);
}

// Either pointer may be null; the other number is still written.
void GetFrameworkPluginVersion(int32_t* major, int32_t* minor) {
  if (major != nullptr) *major = 2;
  if (minor != nullptr) *minor = 4;
}

int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  // The qualified name is needed: without it the call would find this very function and recurse
  // without end.
  return sgutil::IsSystemCompatible(major, minor);
}

void EnumerateFrameworkPlugins() {
  RegisterResearchBrowserPlugin();
  const std::vector<SEditorKind> kinds = EditorKinds();
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  // Every part is registered before the first editor that refers to one by its id.
  for (const SEditorKind& kind : kinds)
    parts->RegisterPart(kind.id, kind.name, kPluginId, kind.part);
  const sgutil::TMngPointer<appframework::ext::CEditorRegistry> editors =
      appframework::ext::CEditorRegistry::GetInstance();
  for (const SEditorKind& kind : kinds) {
    // The id is the one the part was registered under above; it is what ties the editor to its
    // part, so the two calls must keep using the same field.
    editors->RegisterEditor(kind.id, {}, kind.name, true, false, false, kind.contributor,
                            kind.strategy);
  }
}

}  // namespace researchbrowserplugin
