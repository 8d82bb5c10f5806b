// The application's registrations as the workbench finds them afterwards:
// the product's preference keys below the settings set's key, the document
// editor and the research view made by their ids, the plug-ins, the
// research perspective's layout, and the document editor's context menu
// filed once with a delegate of its own per item. The registries are the
// process's: these tests run in a process of their own (Programs/app/CMakeLists.txt).

#include "app/shell/applicationextensions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/search/referenceworksmenu.h"
#include "app/shell/applicationids.h"
#include "app/shell/researchareabrowsingperspective.h"
#include "app/synchronization/synchronizelinkcompoundcontributionitem.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/iviewlayout.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginloader.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/product.h"
#include "appframework/presentations/nominaleditorpresentationfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgappshare/sharedservices.h"
#include "ureappframework/ureappframeworkplugin.h"

namespace {

using appframework::ext::TDynamicInstantiator;

// Registries delete instantiators through their base.
static_assert(std::has_virtual_destructor_v<TDynamicInstantiator<appframework::IWorkbenchPart>>);
static_assert(
    std::has_virtual_destructor_v<TDynamicInstantiator<appframework::IPerspectiveFactory>>);

// Narrows each UTF-16 unit to one char, which is exact only for ASCII text such as the literals
// compared in these tests. The result is a plain std::string, so a failed comparison prints
// readable ids.
std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Walks the registered products and takes the first with the application's id. The result is a
// null pointer when none is registered, so a caller has to assert on it before reading properties.
sgutil::TMngPointer<appframework::IProduct> ApplicationProduct() {
  for (const auto& product : appframework::ext::CProductExtensions::GetInstance()->GetProducts()) {
    if (product->GetId() == kApplicationProductId) return product;
  }
  return {};
}

// GoogleTest constructs a fixture anew for each test, while the registries are process-wide
// singletons. When several of these tests run in one process, the registrations are therefore
// repeated over the entries already there, and the entry counts asserted below have to hold
// regardless.
class ApplicationExtensions : public ::testing::Test {
 protected:
  ApplicationExtensions() {
    // The two arguments are the halves of the settings path: the product test expects its
    // preference keys at SOFTWARE, then the first, then the second. The profile is in place before
    // anything is registered.
    sgappshare::SetApplicationProfile(u"Sorrelgate\\FENK\\Sorrelgate Library 2011",
                                      u"E\\_Default\\SAMPLE");
    // As at start: the built-in plug-in modules first.
    appframework::ext::CPluginLoader::LoadPlugins(u"");
    RegisterApplicationExtensions();
  }
};

TEST_F(ApplicationExtensions, TheProductKeepsThePreferencesBelowTheSettingsSet) {
  const auto product = ApplicationProduct();
  ASSERT_NE(product.Get(), nullptr);
  // Spells out both arguments of the fixture's SetApplicationProfile call joined by a backslash,
  // so the two literals have to change together.
  const std::u16string key =
      u"SOFTWARE\\Sorrelgate\\FENK\\Sorrelgate Library 2011\\E\\_Default\\SAMPLE";
  // Instance preferences sit directly below the settings key and configuration preferences one
  // level deeper under Configuration, which keeps the two sets in separate keys.
  EXPECT_EQ(Utf8(product->GetProperty(u"InstancePreferencesProfileKey")),
            Utf8(key + u"\\Preferences"));
  EXPECT_EQ(Utf8(product->GetProperty(u"ConfigurationPreferencesProfileKey")),
            Utf8(key + u"\\Configuration\\Preferences"));
  EXPECT_EQ(Utf8(product->GetProperty(u"org.eclipse.ui/presentationFactoryId")),
            Utf8(kNominalEditorPresentationId));
  // The property above only names a presentation. Creating the factory from the same id shows that
  // the name also resolves to a registration.
  const auto factory =
      appframework::ext::CPresentationFactoryExtensions::GetInstance()->CreatePresentationFactory(
          kNominalEditorPresentationId);
  // A dynamic_cast of a null pointer gives null, so this one check fails both for an id that is
  // not registered and for a factory of another class. The part and perspective checks below work
  // the same way.
  EXPECT_NE(dynamic_cast<appframework::ext::CNominalEditorPresentationFactory*>(factory.Get()),
            nullptr);
}

TEST_F(ApplicationExtensions, PartsAndPlugInsAreMadeByTheirIds) {
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  // The document editor opens the plug-in that holds its preferences.
  EXPECT_EQ(Utf8(parts->GetPluginId(researchbrowserplugin::kDocumentEditorId)),
            Utf8(researchbrowserplugin::kPluginId));
  const auto editor = parts->CreatePart(researchbrowserplugin::kDocumentEditorId);
  EXPECT_NE(dynamic_cast<researchbrowserplugin::CResearchDocumentBrowserEditor*>(editor.Get()),
            nullptr);
  // Held in a local so that the first view still exists when a second one is created below;
  // otherwise the new part could reuse its address and the comparison would mean nothing.
  const auto view = parts->CreatePart(kResearchAreaViewId);
  EXPECT_NE(dynamic_cast<CResearchAreaView*>(view.Get()), nullptr);
  // The window drives the registered view through its interface.
  EXPECT_NE(dynamic_cast<IResearchAreaView*>(view.Get()), nullptr);
  // Each call makes a new part.
  EXPECT_NE(parts->CreatePart(kResearchAreaViewId).Get(), view.Get());

  auto* plugins = appframework::ext::CPluginRegistry::GetInstance();
  for (const char16_t* id :
       {kApplicationPluginId, researchbrowserplugin::kPluginId, kUREAppFrameworkPluginId}) {
    SCOPED_TRACE(Utf8(id));
    EXPECT_TRUE(plugins->IsPluginAvailable(id));
  }
  const auto perspective =
      appframework::ext::CPerspectiveRegistry::GetInstance()->CreatePerspectiveFactory(
          kResearchAreaBrowsingPerspectiveId);
  EXPECT_NE(dynamic_cast<CResearchAreaBrowsingPerspective*>(perspective.Get()), nullptr);
}

// Flattens the one registered entry into lists of ids and compares each list as a whole, so a
// missing, extra or reordered item fails.
TEST_F(ApplicationExtensions, TheDocumentEditorsContextMenuIsFiledOnce) {
  // A second registration (the fixture made the first) adds no entry.
  RegisterApplicationExtensions();
  const auto entries = appframework::ext::CPopupMenuRegistry::GetInstance()->GetEntries(
      researchbrowserplugin::kDocumentEditorId);
  // Fatal because everything below reads entries[0]. Had the second registration filed its own
  // entry, the size would be 2.
  ASSERT_EQ(entries.size(), 1U);
  std::vector<std::string> items;
  std::vector<std::string> tested;
  // Addresses of the delegates seen so far; inserting one that is already there reports false,
  // which exposes two items sharing an instance.
  std::set<const void*> delegates;
  for (const auto& item : entries[0]->actionContributions) {
    // Separators carry no id and are recorded as a dash, so their positions are checked along with
    // the items.
    items.push_back(item.id.empty() ? "-" : Utf8(item.id));
    // The two Synchronize items decide themselves whether they show.
    if (item.visibility.Get() != nullptr) {
      tested.push_back(Utf8(item.id));
      // Casting to const void* yields the address of the complete object. The visibility and
      // delegate interfaces may lie at different offsets in one object, so comparing their raw
      // pointers could differ even for the same instance.
      EXPECT_EQ(dynamic_cast<const void*>(item.visibility.Get()),
                dynamic_cast<const void*>(item.delegate.Get()));
    }
    EXPECT_TRUE(item.text.empty()) << Utf8(item.id);
    EXPECT_EQ(Utf8(item.menubarPath), "additions");
    // Separators and submenus may come without a delegate and are passed over here. An item that
    // has one must name a command identical to its own id.
    if (item.delegate.Get() != nullptr) {
      EXPECT_EQ(item.actionDefinitionId, item.id);
      EXPECT_TRUE(delegates.insert(item.delegate.Get()).second)
          << "a shared delegate: " << Utf8(item.id);
    }
  }
  // Menu order, with the two submenus standing among the items under their own ids. Five
  // separators divide the list into six groups.
  EXPECT_EQ(
      items,
      (std::vector<std::string>{
          "copy", "CopyWithCaption", "selectAll", "-", "print", "-",
          "sg.ui.sglibrary.referenceWorksMenu", "SorrelgateLibrary.search",
          "SorrelgateLibrary.extract", "-", "Synchronize", "sg.ui.ureappframework.synchronizeLink",
          "sg.ui.sglibrary.synchronizeLinkMenu", "-", "SorrelgateLibrary.moveToResearchArea", "-",
          "sg.ui.ureappframework.openLinkSource"}));
  // The synchronize-link submenu is absent here because its visibility test hangs on the dynamic
  // item inside it, checked further down, and not on the submenu's entry.
  EXPECT_EQ(tested,
            (std::vector<std::string>{"Synchronize", "sg.ui.ureappframework.synchronizeLink"}));
  // The Reference Works submenu holds its one dynamic item.
  const auto* referenceWorks = entries[0]->FindMenu(u"sg.ui.sglibrary.referenceWorksMenu");
  ASSERT_NE(referenceWorks, nullptr);
  ASSERT_EQ(referenceWorks->items.size(), 1U);
  EXPECT_EQ(Utf8(referenceWorks->items[0].id), "sg.ui.sglibrary.referenceWorksMenu.referenceWorks");
  EXPECT_NE(
      dynamic_cast<CReferenceWorksCompoundContributionItem*>(referenceWorks->items[0].item.Get()),
      nullptr);
  // The synchronize-link submenu: one dynamic item, its own visibility test.
  const auto* links = entries[0]->FindMenu(u"sg.ui.sglibrary.synchronizeLinkMenu");
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->items.size(), 1U);
  EXPECT_EQ(Utf8(links->items[0].id), "sg.ui.sglibrary.synchronizeLinkMenu.links");
  auto* linksItem =
      dynamic_cast<CSynchronizeLinkCompoundContributionItem*>(links->items[0].item.Get());
  ASSERT_NE(linksItem, nullptr);
  // Both sides are cast to the same class so that the pointers are comparable. The assertion
  // before it matters: two failed casts would otherwise compare equal as null.
  EXPECT_EQ(
      dynamic_cast<CSynchronizeLinkCompoundContributionItem*>(links->items[0].visibility.Get()),
      linksItem);
  // Editor actions live in a registry of their own under the same editor id, and the repeated
  // registration must leave a single entry there too.
  const auto actions = appframework::ext::CEditorActionsRegistry::GetInstance()->GetEntries(
      researchbrowserplugin::kDocumentEditorId);
  ASSERT_EQ(actions.size(), 1U);
  EXPECT_NE(
      appframework::ext::CEditorActionsRegistry::GetInstance()->FindAction(
          researchbrowserplugin::kDocumentEditorId, u"sg.ui.ureappframework.addFavoriteDirect"),
      nullptr);
  std::vector<std::string> editorActions;
  for (const auto& item : actions[0]->actionContributions) editorActions.push_back(Utf8(item.id));
  // Move, search and extract also stand in the context menu; lookup and addFavoriteDirect are
  // found only in this list.
  EXPECT_EQ(editorActions, (std::vector<std::string>{
                               "SorrelgateLibrary.moveToResearchArea", "SorrelgateLibrary.search",
                               "SorrelgateLibrary.extract", "SorrelgateLibrary.lookup",
                               "sg.ui.ureappframework.addFavoriteDirect"}));
  const auto pictures = appframework::ext::CPopupMenuRegistry::GetInstance()->GetEntries(
      researchbrowserplugin::kImageEditorId);
  ASSERT_EQ(pictures.size(), 1U);
  std::vector<std::string> pictureItems;
  for (const auto& item : pictures[0]->actionContributions) {
    pictureItems.push_back(item.id.empty() ? "-" : Utf8(item.id));
    // Synchronize has no visibility test in the picture editor's menu, unlike its namesake in the
    // document editor's.
    EXPECT_EQ(item.visibility.Get(), nullptr) << Utf8(item.id);
  }
  EXPECT_EQ(pictureItems,
            (std::vector<std::string>{
                "sg.ui.ureappframework.actualSize", "sg.ui.ureappframework.fitToWidth",
                "sg.ui.ureappframework.zoomIn", "sg.ui.ureappframework.zoomOut", "-",
                "SorrelgateLibrary.search", "-", "Synchronize"}));
  // A link with several targets offers to extract them all.
  for (const char16_t* target : {ureappframework::kMultipleTargetPublicationReferenceMenuId,
                                 ureappframework::kMultipleTargetBibleCitationMenuId}) {
    // The popup registry is asked here by the id of a link menu instead of an editor.
    const auto links = appframework::ext::CPopupMenuRegistry::GetInstance()->GetEntries(target);
    ASSERT_EQ(links.size(), 1U) << Utf8(target);
    ASSERT_EQ(links[0]->actionContributions.size(), 1U);
    const auto& extract = links[0]->actionContributions[0];
    EXPECT_EQ(Utf8(extract.id), "SorrelgateLibrary.extract");
    EXPECT_EQ(extract.actionDefinitionId, extract.id);
    // This item brings its own label, whereas those of the document editor's menu are registered
    // with empty text.
    EXPECT_EQ(Utf8(extract.text), "Alle diese Links herausziehen");
    EXPECT_NE(extract.delegate.Get(), nullptr);
  }
}

// A page layout that builds nothing and writes down views and placeholders as text, in call order.
// AddStandaloneView and the setters are accepted without leaving a record.
class CRecordingLayout : public appframework::IPageLayout {
 public:
  std::vector<std::string> calls;
  void AddView(const std::u16string& id, int32_t relationship, float ratio,
               const std::u16string& reference) override {
    Record("view", id, relationship, ratio, reference);
  }
  void AddPlaceholder(const std::u16string& id, int32_t relationship, float ratio,
                      const std::u16string& reference) override {
    Record("placeholder", id, relationship, ratio, reference);
  }
  void AddStandaloneView(const std::u16string&, bool, int32_t, float,
                         const std::u16string&) override {}
  void AddStandaloneViewPlaceholder(const std::u16string& id, int32_t relationship, float ratio,
                                    const std::u16string& reference, bool showTitle) override {
    // The title flag goes into the leading words, so a placeholder with the wrong flag gives a
    // different line.
    Record(showTitle ? "standalone placeholder with title" : "standalone placeholder", id,
           relationship, ratio, reference);
  }
  sgutil::TMngPointer<appframework::IPerspectiveDescriptor> GetDescriptor() override { return {}; }
  // A perspective that asks for the editor area gets this id and can hand it back as the reference
  // its views are placed against.
  std::u16string GetEditorArea() override { return appframework::kEditorAreaId; }
  sgutil::TMngPointer<appframework::IViewLayout> GetViewLayout(const std::u16string&) override {
    return {};
  }
  bool IsEditorAreaVisible() override { return true; }
  bool IsFixed() override { return false; }
  void SetEditorAreaVisible(bool) override {}
  void SetFixed(bool) override {}

 private:
  void Record(const char* what, const std::u16string& id, int32_t relationship, float ratio,
              const std::u16string& reference) {
    // The ratio is written as a whole percentage, rounded by adding a half before truncation: 0.33
    // becomes 33.5 and is recorded as 33. This keeps float noise out of the expected strings.
    calls.push_back(std::string(what) + " " + Utf8(id) + " " + std::to_string(relationship) + " " +
                    std::to_string(static_cast<int>(ratio * 100 + 0.5F)) + " " + Utf8(reference));
  }
};

TEST(ResearchAreaBrowsingPerspective, TheViewGoesLeftAndTheInfoBarWaitsBelowTheEditors) {
  CRecordingLayout layout;
  CResearchAreaBrowsingPerspective().CreateInitialLayout(&layout);
  // Each line reads as kind, id, relationship, percentage and reference. The first thus places the
  // view with relationship 1, left, at 33 percent; the second reserves a place with relationship
  // 4, below, at 80 percent and without a title.
  EXPECT_EQ(
      layout.calls,
      (std::vector<std::string>{
          "view ResearchAreaView 1 33 org.eclipse.ui.editorss",
          "standalone placeholder sg.ui.InfoBarPlugin.InfoBarView 4 80 org.eclipse.ui.editorss"}));
}

}  // namespace
