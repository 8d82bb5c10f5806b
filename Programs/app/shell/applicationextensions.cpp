#include "app/shell/applicationextensions.h"

#include <string>
#include <vector>

#include "app/preferences/preferenceregistration.h"
#include "app/researchareaview/researchareaview.h"
#include "app/search/lookupactions.h"
#include "app/search/referenceworksmenu.h"
#include "app/shell/applicationids.h"
#include "app/shell/editoractiondelegates.h"
#include "app/shell/researchareabrowsingperspective.h"
#include "app/synchronization/synchronizelinkcompoundcontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/product.h"
#include "appframework/presentations/nominaleditorpresentationfactory.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/resources/applicationresources.h"
#include "ureappframework/actions/researchactiondelegates.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/addfavoritedirectactiondelegate.h"
#include "ureappframework/favorites/researchfavoritesactionfactory.h"
#include "ureappframework/ureappframeworkplugin.h"

namespace {

using appframework::ext::SActionContribution;
using appframework::ext::TDynamicInstantiator;
using appframework::ext::TDynamicInstantiatorImpl;

constexpr char16_t kAdditions[] = u"additions";
constexpr char16_t kReferenceWorksMenuId[] = u"sg.ui.sglibrary.referenceWorksMenu";
constexpr char16_t kReferenceWorksItemId[] = u"sg.ui.sglibrary.referenceWorksMenu.referenceWorks";
constexpr char16_t kSynchronizeLinkMenuId[] = u"sg.ui.sglibrary.synchronizeLinkMenu";
constexpr char16_t kSynchronizeLinkItemId[] = u"sg.ui.sglibrary.synchronizeLinkMenu.links";

template <class Class, class Base>
sgutil::TMngPointer<TDynamicInstantiator<Base>> Instantiator() {
  return sgutil::TMngPointer<TDynamicInstantiator<Base>>(
      new TDynamicInstantiatorImpl<Class, Base>());
}

std::u16string StandardId(const char16_t* id) {
  const appframework::CActionFactory* factory = appframework::CActionFactory::Find(id);
  return factory != nullptr ? factory->GetId() : std::u16string(id);
}

std::u16string ResearchId(const char16_t* id) {
  const ureappframework::CResearchActionFactory* factory =
      ureappframework::FindResearchActionFactory(id);
  return factory != nullptr ? factory->GetId() : std::u16string(id);
}

// Each item gets a delegate of its own.
template <class Delegate>
SActionContribution Action(const std::u16string& id, const std::u16string& path) {
  return {id, u"", id, path,
          sgutil::TMngPointer<appframework::IEditorActionDelegate>(new Delegate())};
}

using PopupItem = appframework::ext::CPopupMenuRegistry::CItemContribution;

// A context-menu action with a delegate of its own.
template <class Delegate>
PopupItem PopupAction(const std::u16string& id) {
  return {id,
          u"",
          id,
          kAdditions,
          sgutil::TMngPointer<appframework::IEditorActionDelegate>(new Delegate()),
          {}};
}

// A context-menu action shown only while its delegate says so: the
// delegate is its own visibility test.
template <class Delegate>
PopupItem PopupActionShownByItself(const std::u16string& id) {
  const sgutil::TMngPointer<Delegate> delegate(new Delegate());
  return {id,
          u"",
          id,
          kAdditions,
          delegate.template DynamicCast<appframework::IEditorActionDelegate>(),
          delegate.template DynamicCast<appframework::ext::CPopupMenuRegistry::IVisibility>()};
}

// The place of one of the entry's menus.
PopupItem PopupMenuReference(const std::u16string& menuId) {
  return {menuId, u"", u"", kAdditions, {}, {}};
}

PopupItem Separator() { return {u"", u"", u"", kAdditions, {}, {}}; }

void RegisterProduct() {
  // The preference scopes live below the settings set's key: per language,
  // settings set and library.
  const std::u16string key = sgappshare::GetApplicationProfileKey();
  auto* products = appframework::ext::CProductExtensions::GetInstance();
  for (const auto& product : products->GetProducts()) {
    if (product->GetId() == kApplicationProductId) return;
  }
  // The registered description is the product record's literal text,
  // kept as stored for whatever reads the record; no window shows it.
  products->AddProduct(sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
      kApplicationProductId, u"Sorrelgate Library", kApplicationPluginId, u"TODO: description",
      {{u"org.eclipse.ui/presentationFactoryId", kNominalEditorPresentationId},
       {u"InstancePreferencesProfileKey", key + u"\\Preferences"},
       {u"ConfigurationPreferencesProfileKey", key + u"\\Configuration\\Preferences"}})));
}

void RegisterPlugins() {
  // The research browser plug-in and its editors come from its own module,
  // which the plug-in loader enumerated before this runs.
  ureappframework::RegisterUREAppFrameworkPlugin();
  // The application's plug-in and the three preference initializers.
  RegisterApplicationPreferenceExtensions();
}

void RegisterPerspectiveAndView() {
  appframework::ext::CPerspectiveRegistry::GetInstance()->RegisterPerspective(
      kResearchAreaBrowsingPerspectiveId, u"", u"", {},
      Instantiator<CResearchAreaBrowsingPerspective, appframework::IPerspectiveFactory>());
  appframework::ext::CWorkbenchPartExtensions::GetInstance()->RegisterPart(
      kResearchAreaViewId, u"Research Area View", kApplicationPluginId,
      Instantiator<CResearchAreaView, appframework::IWorkbenchPart>());
}

// An entry is filed once per process: the registry keeps every entry
// object it is given.
bool Filed(const std::u16string& targetId, const std::u16string& entryId) {
  for (const auto& entry :
       appframework::ext::CPopupMenuRegistry::GetInstance()->GetEntries(targetId)) {
    if (entry->id == entryId) return true;
  }
  return false;
}

// The document editor's and the image viewer's context menus, with the
// commands whose delegates the program has.
void RegisterPopupMenus() {
  using Entry = appframework::ext::CPopupMenuRegistry::CEntry;
  auto* registry = appframework::ext::CPopupMenuRegistry::GetInstance();
  if (!Filed(researchbrowserplugin::kDocumentEditorId, kDocumentEditorPopupId)) {
    sgutil::TMngPointer<Entry> entry(new Entry());
    entry->id = kDocumentEditorPopupId;
    entry->targetId = researchbrowserplugin::kDocumentEditorId;
    // Synchronize and Synchronize Link are never shown together: each
    // delegate decides from the editor under the pointer.
    entry->actionContributions = {
        PopupAction<CCopyActionDelegate>(StandardId(u"copy")),
        PopupAction<CCopyWithCaptionActionDelegate>(ResearchId(u"CopyWithCaption")),
        PopupAction<CSelectAllActionDelegate>(StandardId(u"selectAll")),
        Separator(),
        PopupAction<ureappframework::CPrintActionDelegate>(StandardId(u"print")),
        Separator(),
        PopupMenuReference(kReferenceWorksMenuId),
        PopupAction<CSearchActionDelegate>(kCmdSearch),
        PopupAction<CExtractActionDelegate>(kCmdExtract),
        Separator(),
        PopupActionShownByItself<ureappframework::CSynchronizeActionDelegate>(
            ResearchId(u"Synchronize")),
        PopupActionShownByItself<ureappframework::CSynchronizeLinkActionDelegate>(
            ResearchId(u"sg.ui.ureappframework.synchronizeLink")),
        PopupMenuReference(kSynchronizeLinkMenuId),
        Separator(),
        PopupAction<CMoveDocumentToResearchAreaActionDelegate>(kCmdMoveToResearchArea),
        Separator(),
        PopupAction<ureappframework::CLinkSourceActionDelegate>(
            ResearchId(u"sg.ui.ureappframework.openLinkSource")),
    };
    // The Reference Works submenu: its one dynamic item fills it afresh each
    // time the menu opens.
    appframework::ext::CPopupMenuRegistry::SMenu referenceWorks;
    referenceWorks.id = kReferenceWorksMenuId;
    referenceWorks.items = {{kReferenceWorksItemId,
                             sgutil::TMngPointer<appframework::IContributionItem>(
                                 new CReferenceWorksCompoundContributionItem()),
                             {}}};
    // The targets of a link to synchronize with, shown only while the
    // link under the pointer has several: the item is its own visibility
    // test.
    const sgutil::TMngPointer<CSynchronizeLinkCompoundContributionItem> links(
        new CSynchronizeLinkCompoundContributionItem());
    appframework::ext::CPopupMenuRegistry::SMenu synchronizeLinks;
    synchronizeLinks.id = kSynchronizeLinkMenuId;
    synchronizeLinks.items = {
        {kSynchronizeLinkItemId, links.DynamicCast<appframework::IContributionItem>(),
         links.DynamicCast<appframework::ext::CPopupMenuRegistry::IVisibility>()}};
    entry->menus = {referenceWorks, synchronizeLinks};
    registry->RegisterEntry(entry);
  }
  if (!Filed(researchbrowserplugin::kImageEditorId, kImageEditorPopupId)) {
    sgutil::TMngPointer<Entry> entry(new Entry());
    entry->id = kImageEditorPopupId;
    entry->targetId = researchbrowserplugin::kImageEditorId;
    // The picture's Synchronize carries no visibility test: a picture has
    // no links to synchronize instead.
    entry->actionContributions = {
        PopupAction<CActualSizeActionDelegate>(ResearchId(u"sg.ui.ureappframework.actualSize")),
        PopupAction<CFitToWidthActionDelegate>(ResearchId(u"sg.ui.ureappframework.fitToWidth")),
        PopupAction<CZoomInActionDelegate>(ResearchId(u"sg.ui.ureappframework.zoomIn")),
        PopupAction<CZoomOutActionDelegate>(ResearchId(u"sg.ui.ureappframework.zoomOut")),
        Separator(),
        PopupAction<CSearchImageViewerActionDelegate>(kCmdSearch),
        Separator(),
        PopupAction<ureappframework::CSynchronizeActionDelegate>(ResearchId(u"Synchronize"))};
    registry->RegisterEntry(entry);
  }
}

// "Extract all these links" in the menus of a link with several targets.
void RegisterLinkTargetMenus() {
  using Entry = appframework::ext::CPopupMenuRegistry::CEntry;
  auto* registry = appframework::ext::CPopupMenuRegistry::GetInstance();
  std::u16string label = ureappframework::FrameworkBundleText(u"EXTRACT_ALL_THESE_LINKS");
  // The bundle's text is the program's string.
  if (label.empty()) label = sgutil::LoadApplicationString(32054).value_or(std::u16string());
  const std::pair<const char16_t*, const char16_t*> menus[] = {
      {kPublicationReferenceTargetsPopupId,
       ureappframework::kMultipleTargetPublicationReferenceMenuId},
      {kBibleCitationTargetsPopupId, ureappframework::kMultipleTargetBibleCitationMenuId}};
  for (const auto& [id, target] : menus) {
    if (Filed(target, id)) continue;
    sgutil::TMngPointer<Entry> entry(new Entry());
    entry->id = id;
    entry->targetId = target;
    const sgutil::TMngPointer<appframework::IEditorActionDelegate> extract(
        new CExtractActionDelegate());
    entry->actionContributions = {{kCmdExtract, label, kCmdExtract, kAdditions, extract, {}}};
    registry->RegisterEntry(entry);
  }
}

void RegisterEditorActions() {
  using Entry = appframework::ext::CEditorActionsRegistry::CEntry;
  auto* registry = appframework::ext::CEditorActionsRegistry::GetInstance();
  for (const auto& entry : registry->GetEntries(researchbrowserplugin::kDocumentEditorId)) {
    if (entry->id == kDocumentEditorActionsId) return;
  }
  sgutil::TMngPointer<Entry> entry(new Entry());
  entry->id = kDocumentEditorActionsId;
  entry->targetId = researchbrowserplugin::kDocumentEditorId;
  entry->actionContributions = {
      Action<CMoveDocumentToResearchAreaActionDelegate>(kCmdMoveToResearchArea, u""),
      Action<CSearchActionDelegate>(kCmdSearch, u""),
      Action<CExtractActionDelegate>(kCmdExtract, u""),
      Action<CLookupActionDelegate>(kCmdLookup, u""),
      Action<ureappframework::favorites::CAddFavoriteDirectActionDelegate>(
          ureappframework::favorites::kAddFavoriteDirectFactory->GetId(), u"")};
  registry->RegisterEntry(entry);
}

}  // namespace

void RegisterApplicationExtensions() {
  appframework::ext::CPresentationFactoryExtensions::GetInstance()->RegisterPresentationFactory(
      kNominalEditorPresentationId, u"Nominal Editor presentation",
      Instantiator<appframework::ext::CNominalEditorPresentationFactory,
                   appframework::CAbstractPresentationFactory>());
  RegisterProduct();
  RegisterPlugins();
  RegisterPerspectiveAndView();
  RegisterPopupMenus();
  RegisterLinkTargetMenus();
  RegisterEditorActions();
}
