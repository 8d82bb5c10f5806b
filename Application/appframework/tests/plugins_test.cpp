// The plug-in loader over the fixture module table, the plug-in registry and
// its bundles, and the editor and extension registries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "appframework/actions/actiondelegate.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/internal/bundleimpl.h"
#include "appframework/plugins/pluginloader.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/product.h"
#include "appframework/presentations/workbenchpresentationfactory.h"
#include "pluginmodules/pluginmodules.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace {

using ext::CPluginRegistry;
using ext::TDynamicInstantiatorImpl;

// The only test that loads: loading happens once per process, so a
// repeated run of the test program has nothing left to check here.
TEST(PluginLoader, AcceptsOnlyCompatibleModulesWhoseDependenciesAreRegistered) {
  // Static, so it keeps its value when the test program repeats its tests within one process.
  static bool loadedBefore = false;
  if (loadedBefore) GTEST_SKIP() << "the plug-in modules were loaded by an earlier run";
  loadedBefore = true;
  // Must come before loading, because the loader takes its modules from this table and a later
  // load does not enumerate again.
  pluginmodules::RegisterFixturePluginModules();
  ext::CPluginLoader::LoadPlugins(u"");
  CPluginRegistry* registry = CPluginRegistry::GetInstance();

  EXPECT_TRUE(registry->IsPluginAvailable(u"p1"));
  EXPECT_TRUE(registry->IsPluginAvailable(u"p4"));
  // The fixture's own record and the loader's list must agree: m1 and m4 were enumerated and no
  // other module was.
  EXPECT_EQ(pluginmodules::FixtureModulesEnumerated(), (std::vector<std::u16string>{u"m1", u"m4"}));
  EXPECT_EQ(ext::CPluginLoader::GetEnumeratedModules(),
            (std::vector<std::u16string>{u"m1", u"m4"}));
  // Loading registers the plug-ins without making one; an instance appears only when the plug-in
  // is started or asked for.
  EXPECT_EQ(pluginmodules::FixturePluginsMade(u"p1"), 0);

  registry->StartEagerPlugins();
  EXPECT_EQ(pluginmodules::FixturePluginsMade(u"p1"), 1);
  EXPECT_EQ(pluginmodules::FixturePluginStarts(u"p1"), 1);
  // p4 is not eager, so it waits until GetPlugin asks for it below.
  EXPECT_EQ(pluginmodules::FixturePluginStarts(u"p4"), 0);

  const sgutil::TMngPointer<CPlugin> first = registry->GetPlugin(u"p4");
  // The platform's lookup leads to the same registry, so it returns the running instance instead
  // of making a second one.
  const sgutil::TMngPointer<CPlugin> second = CPlatform::GetPlugin(u"p4");
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(pluginmodules::FixturePluginsMade(u"p4"), 1);
  EXPECT_EQ(pluginmodules::FixturePluginStarts(u"p4"), 1);
  EXPECT_EQ(registry->GetPluginId(first.Get()), u"p4");
  // Other tests may have started plug-ins of their own in this registry.
  EXPECT_THAT(registry->GetStartedPluginIds(), ::testing::IsSupersetOf({u"p1", u"p4"}));

  // Neither form of the call loads again after the first time, so the enumeration record below is
  // unchanged.
  ext::CPluginLoader::LoadPlugins(u"config.sgconfig", u"");
  ext::CPluginLoader::LoadPlugins(u"");
  EXPECT_EQ(pluginmodules::FixtureModulesEnumerated(), (std::vector<std::u16string>{u"m1", u"m4"}));

  const sgutil::TMngPointer<IEditorDescriptor> editor =
      ext::CEditorRegistry::GetInstance()->FindEditor(u"ed");
  ASSERT_NE(editor.Get(), nullptr);
  EXPECT_EQ(editor->GetId(), u"ed");
  EXPECT_TRUE(editor->GetFirstFlag());
  EXPECT_FALSE(editor->GetSecondFlag());
  const sgutil::TMngPointer<IEditorMatchingStrategy> strategy = editor->GetMatchingStrategy();
  ASSERT_NE(strategy.Get(), nullptr);
  // The strategy is made on first request and kept, so a second call gives the same object.
  EXPECT_EQ(editor->GetMatchingStrategy().Get(), strategy.Get());
  // The instantiator is read through the concrete class, so the descriptor must really be of that
  // type.
  auto* descriptor = dynamic_cast<internal::CEditorDescriptor*>(editor.Get());
  ASSERT_NE(descriptor, nullptr);
  ASSERT_NE(descriptor->GetActionBarContributorInstantiator().Get(), nullptr);
  EXPECT_EQ(ext::CEditorRegistry::GetInstance()->FindEditor(u"never").Get(), nullptr);
}

TEST(PluginDependencies, ASecondListReplacesTheFirstAndAnEmptyListIsSatisfied) {
  ext::CFrameworkPluginDependencies dependencies;
  EXPECT_TRUE(dependencies.AreSatisfied());
  dependencies.AddDependencies(u"own", {});
  EXPECT_TRUE(dependencies.AreSatisfied());
  // An id that is registered nowhere, so the list cannot be satisfied.
  dependencies.AddDependencies(u"own", {u"nobody.registers.this"});
  EXPECT_FALSE(dependencies.AreSatisfied());
  // Shows replacement rather than merging: had the lists been joined, the id from before would
  // still be missing and the answer would stay false.
  dependencies.AddDependencies(u"own", {});
  EXPECT_TRUE(dependencies.AreSatisfied());
}

// Plug-ins of the registry tests; each test uses its own registry.
struct SPluginTestLog {
  // Raised in plug-in constructors, so it also counts instances whose start fails later.
  int made = 0;
  int started = 0;
  // The factories build plug-ins without arguments, so a plug-in that wants to query the registry
  // under test reaches it through this pointer.
  CPluginRegistry* registry = nullptr;
  // An owning pointer to what a plug-in got from the registry during its own start. It can keep
  // that plug-in alive, so it has to be cleared between tests.
  sgutil::TMngPointer<CPlugin> seenFromStart;
};
SPluginTestLog g_pluginTestLog;

class CCountingTestPlugin : public CPlugin {
 public:
  CCountingTestPlugin() { ++g_pluginTestLog.made; }
  void Start(IBundleContext* context) override {
    // A failed ASSERT returns from Start at once, so the start counter is not raised for a context
    // without a bundle.
    ASSERT_NE(context->GetBundle(), nullptr);
    EXPECT_EQ(context->GetBundle()->GetState(), IBundle::kStarting);
    ++g_pluginTestLog.started;
  }
};

class CThrowingTestPlugin : public CPlugin {
 public:
  // Counted before Start can throw, which makes each new attempt visible as one more instance.
  CThrowingTestPlugin() { ++g_pluginTestLog.made; }
  void Start(IBundleContext* /*context*/) override { throw std::runtime_error("cannot start"); }
};

class CSelfSeekingTestPlugin : public CPlugin {
 public:
  CSelfSeekingTestPlugin() { ++g_pluginTestLog.made; }
  void Start(IBundleContext* /*context*/) override {
    // Runs while the registry is still inside the GetPlugin call that started this plug-in.
    g_pluginTestLog.seenFromStart = g_pluginTestLog.registry->GetPlugin(u"self");
  }
};

// Asks, while it starts, for a plug-in whose start throws (and survives
// that), and for one whose own start asks for this plug-in again.
class COuterTestPlugin : public CPlugin {
 public:
  COuterTestPlugin() { ++g_pluginTestLog.made; }
  void Start(IBundleContext* /*context*/) override {
    // EXPECT_THROW catches the exception here, so the failure of bad does not spread and the outer
    // start can go on.
    EXPECT_THROW(g_pluginTestLog.registry->GetPlugin(u"bad"), std::runtime_error);
    g_pluginTestLog.registry->GetPlugin(u"inner");
    ++g_pluginTestLog.started;
  }
};

// Does not count its own making, so the counter in the nested test covers only outer and bad.
class CInnerTestPlugin : public CPlugin {
 public:
  void Start(IBundleContext* /*context*/) override {
    g_pluginTestLog.seenFromStart = g_pluginTestLog.registry->GetPlugin(u"outer");
  }
};

template <class Plugin>
CPluginRegistry::Instantiator PluginFactory() {
  return CPluginRegistry::Instantiator(new TDynamicInstantiatorImpl<Plugin, CPlugin>());
}

class PluginRegistryTest : public ::testing::Test {
 protected:
  PluginRegistryTest() {
    // Clears what an earlier test left behind. The registry's address is already valid here, since
    // members are constructed before this body runs.
    g_pluginTestLog = {};
    g_pluginTestLog.registry = &m_registry;
  }
  // Runs before the registry member is destroyed, so a plug-in still held by the log is let go
  // while its registry exists.
  ~PluginRegistryTest() override { g_pluginTestLog = {}; }

  // A registry of its own rather than the shared instance, so ids and started plug-ins do not
  // carry over between tests.
  CPluginRegistry m_registry;
};

TEST_F(PluginRegistryTest, APluginIsMadeAndStartedOnceAndUnknownIdsGiveNothing) {
  m_registry.RegisterPlugin(u"a", u"A", PluginFactory<CCountingTestPlugin>(), true);
  EXPECT_EQ(m_registry.GetPlugin(u"unknown").Get(), nullptr);
  const sgutil::TMngPointer<CPlugin> first = m_registry.GetPlugin(u"a");
  EXPECT_EQ(m_registry.GetPlugin(u"a").Get(), first.Get());
  EXPECT_EQ(g_pluginTestLog.made, 1);
  EXPECT_EQ(g_pluginTestLog.started, 1);

  // A new registration of a started id changes its factory only.
  m_registry.RegisterPlugin(u"a", u"A2", PluginFactory<CThrowingTestPlugin>(), true);
  EXPECT_EQ(m_registry.GetPlugin(u"a").Get(), first.Get());
  // Built outside the registry, so it has no id there. Its constructor also raises the made
  // counter, which is why that counter is checked earlier.
  CCountingTestPlugin stranger;
  EXPECT_EQ(m_registry.GetPluginId(&stranger), u"");
  EXPECT_EQ(m_registry.GetPluginId(first.Get()), u"a");
}

TEST_F(PluginRegistryTest, APluginThatLooksItselfUpWhileStartingGetsItself) {
  m_registry.RegisterPlugin(u"self", u"Self", PluginFactory<CSelfSeekingTestPlugin>(), true);
  const sgutil::TMngPointer<CPlugin> plugin = m_registry.GetPlugin(u"self");
  // The inner request finds the instance that is being started. If it made another, that one would
  // ask again in its turn without end.
  EXPECT_EQ(g_pluginTestLog.made, 1);
  EXPECT_EQ(g_pluginTestLog.seenFromStart.Get(), plugin.Get());
  g_pluginTestLog.seenFromStart.Release();
}

TEST_F(PluginRegistryTest, APluginWhoseStartThrewIsNeverHandedOutAndIsStartedAnew) {
  m_registry.RegisterPlugin(u"bad", u"Bad", PluginFactory<CThrowingTestPlugin>(), true);
  EXPECT_THROW(m_registry.GetPlugin(u"bad"), std::runtime_error);
  EXPECT_THROW(m_registry.GetPlugin(u"bad"), std::runtime_error);
  // Two failed requests, two instances: the failed one is dropped, and the next request makes a
  // new one rather than returning it half started.
  EXPECT_EQ(g_pluginTestLog.made, 2);
  EXPECT_TRUE(m_registry.GetStartedPluginIds().empty());
}

TEST_F(PluginRegistryTest, StartsThatAskForAFailingPluginOrBackForTheStartingOneAreSound) {
  m_registry.RegisterPlugin(u"outer", u"Outer", PluginFactory<COuterTestPlugin>(), true);
  m_registry.RegisterPlugin(u"inner", u"Inner", PluginFactory<CInnerTestPlugin>(), true);
  m_registry.RegisterPlugin(u"bad", u"Bad", PluginFactory<CThrowingTestPlugin>(), true);
  // The start of outer asks for bad, which throws and is caught, then for inner. The start of
  // inner asks for outer and gets the instance still starting, then inner finishes and outer after
  // it.
  const sgutil::TMngPointer<CPlugin> outer = m_registry.GetPlugin(u"outer");
  ASSERT_NE(outer.Get(), nullptr);
  EXPECT_EQ(g_pluginTestLog.started, 1);
  EXPECT_EQ(g_pluginTestLog.seenFromStart.Get(), outer.Get());
  // Only the two that finished starting are listed; bad was made but is absent.
  EXPECT_EQ(m_registry.GetStartedPluginIds(), (std::vector<std::u16string>{u"inner", u"outer"}));
  // outer and one bad so far; the failed one is made and started anew.
  EXPECT_EQ(g_pluginTestLog.made, 2);
  EXPECT_THROW(m_registry.GetPlugin(u"bad"), std::runtime_error);
  EXPECT_EQ(g_pluginTestLog.made, 3);
  g_pluginTestLog.seenFromStart.Release();
}

TEST_F(PluginRegistryTest, EagerPluginsAfterAFailingOneStillStartAndTheFailureIsReported) {
  // An empty registry is accepted without an exception.
  m_registry.StartEagerPlugins();  // nothing registered: nothing happens
  m_registry.RegisterPlugin(u"bad", u"Bad", PluginFactory<CThrowingTestPlugin>(), false);
  m_registry.RegisterPlugin(u"good", u"Good", PluginFactory<CCountingTestPlugin>(), false);
  m_registry.RegisterPlugin(u"lazy", u"Lazy", PluginFactory<CCountingTestPlugin>(), true);
  // Here bad comes before good both by id and by registration, so the start of good shows that the
  // failure did not end the run; the exception comes out all the same. The lazy one is left alone,
  // hence a count of one.
  EXPECT_THROW(m_registry.StartEagerPlugins(), std::runtime_error);
  EXPECT_EQ(g_pluginTestLog.started, 1);
  EXPECT_EQ(m_registry.GetStartedPluginIds(), std::vector<std::u16string>{u"good"});
}

// A factory that exists but yields nothing, as opposed to a registration with no factory at all.
class CNothingMakingTestFactory : public ext::TDynamicInstantiator<CPlugin> {
 public:
  CPlugin* Create() override { return nullptr; }
};

TEST_F(PluginRegistryTest, ARegistrationWithoutAFactoryThrowsAndIsNotHandedOut) {
  // Registered as lazy, so StartEagerPlugins below passes it over and its exception is due to the
  // other one.
  m_registry.RegisterPlugin(u"none", u"None", {}, true);
  m_registry.RegisterPlugin(u"nothing", u"Nothing",
                            CPluginRegistry::Instantiator(new CNothingMakingTestFactory()), false);
  for (const char16_t* id : {u"none", u"nothing"}) {
    EXPECT_THROW(m_registry.GetPlugin(id), sgutil::CLogicException);
    // Asked twice, because a first failure must not leave an entry behind that a second request
    // would return.
    EXPECT_THROW(m_registry.GetPlugin(id), sgutil::CLogicException);
  }
  EXPECT_THROW(m_registry.StartEagerPlugins(), sgutil::CLogicException);
  EXPECT_TRUE(m_registry.GetStartedPluginIds().empty());
}

TEST(Bundle, MovesOnlyAlongItsTransitions) {
  internal::CBundleImpl bundle(PluginFactory<CPlugin>());
  EXPECT_EQ(bundle.GetState(), IBundle::kResolved);
  // Stopping needs an active bundle. The refused call throws and leaves the state as it was, so
  // the bundle can still be started.
  EXPECT_THROW(bundle.Stop(), sgutil::CException);
  EXPECT_EQ(bundle.GetState(), IBundle::kResolved);
  bundle.Start();
  EXPECT_EQ(bundle.GetState(), IBundle::kActive);
  // A second start is refused in the same way, without disturbing the active state.
  EXPECT_THROW(bundle.Start(), sgutil::CException);
  EXPECT_EQ(bundle.GetState(), IBundle::kActive);
  bundle.Stop();
  EXPECT_EQ(bundle.GetState(), IBundle::kResolved);
  // Stopping returns the bundle to resolved but does not discard its activator.
  EXPECT_NE(bundle.GetActivator().Get(), nullptr);
}

class CTestMatchingStrategy : public IEditorMatchingStrategy {
 public:
  bool Matches(IEditorReference*, IEditorInput*) override { return true; }
};

TEST(EditorRegistry, ASecondRegistrationReplacesTheFirstAndNoStrategyFactoryGivesNone) {
  ext::CEditorRegistry registry;
  registry.RegisterEditor(u"e", {}, u"First", true, true, true, {}, {});
  registry.RegisterEditor(
      u"e", {}, u"Second", false, false, true, {},
      ext::MatchingStrategyInstantiator(
          new TDynamicInstantiatorImpl<CTestMatchingStrategy, IEditorMatchingStrategy>()));
  // Registered without a strategy factory, for which the descriptor answers null and does not
  // throw.
  registry.RegisterEditor(u"plain", {}, u"Plain", false, false, false, {}, {});
  const sgutil::TMngPointer<IEditorDescriptor> editor = registry.FindEditor(u"e");
  ASSERT_NE(editor.Get(), nullptr);
  EXPECT_EQ(editor->GetLabel(), u"Second");
  // The first registration passed true here, so false shows that the flags were replaced along
  // with the label. The third flag is true in both calls and only shows that it was carried over.
  EXPECT_FALSE(editor->GetFirstFlag());
  EXPECT_TRUE(editor->GetThirdFlag());
  EXPECT_NE(editor->GetMatchingStrategy().Get(), nullptr);
  EXPECT_EQ(registry.FindEditor(u"plain")->GetMatchingStrategy().Get(), nullptr);
}

class CTestPerspectiveFactory : public IPerspectiveFactory {
 public:
  // Left empty because the test compares factory identities and does not build a layout.
  void CreateInitialLayout(IPageLayout*) override {}
};

TEST(PerspectiveRegistry, KeepsDescriptorsAndMakesANewFactoryEachTime) {
  ext::CPerspectiveRegistry registry;
  registry.RegisterPerspective(
      u"research", u"Research", u"Reading and search", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new TDynamicInstantiatorImpl<CTestPerspectiveFactory, IPerspectiveFactory>()));
  const sgutil::TMngPointer<IPerspectiveDescriptor> descriptor =
      registry.FindPerspectiveWithId(u"research");
  ASSERT_NE(descriptor.Get(), nullptr);
  EXPECT_EQ(descriptor->GetLabel(), u"Research");
  EXPECT_EQ(descriptor->GetDescription(), u"Reading and search");
  EXPECT_EQ(descriptor->GetImageDescriptor().Get(), nullptr);
  const sgutil::TMngPointer<IPerspectiveFactory> first =
      registry.CreatePerspectiveFactory(u"research");
  // The first factory is still held at this point, so differing addresses prove two objects; a
  // released one could have had its address used again.
  const sgutil::TMngPointer<IPerspectiveFactory> second =
      registry.CreatePerspectiveFactory(u"research");
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(registry.FindPerspectiveWithId(u"none").Get(), nullptr);
  EXPECT_EQ(registry.CreatePerspectiveFactory(u"none").Get(), nullptr);
}

// Answers with null or empty values apart from a fixed title, enough for the registry to make
// instances of it.
class CTestPart : public IWorkbenchPart {
 public:
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  void AddPropertyListener(IPropertyListener*) override {}
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void Dispose() override {}
  sgutil::TMngPointer<IWorkbenchPartSite> GetSite() override { return {}; }
  std::u16string GetTitle() override { return u"Part"; }
  sgutil::TMngPointer<CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  void RemovePropertyListener(IPropertyListener*) override {}
  void SetFocus() override {}
};

class CTestPresentationFactory : public CWorkbenchPresentationFactory {};

TEST(WorkbenchPartExtensions, MakesANewPartOnEveryCallAndAnswersEmptyForUnknownIds) {
  ext::CWorkbenchPartExtensions parts;
  parts.RegisterPart(u"view", u"View", u"plugin",
                     ext::CWorkbenchPartExtensions::Instantiator(
                         new TDynamicInstantiatorImpl<CTestPart, IWorkbenchPart>()));
  const sgutil::TMngPointer<IWorkbenchPart> first = parts.CreatePart(u"view");
  // A part is made per call, unlike a plug-in, which the registry makes once and then shares.
  const sgutil::TMngPointer<IWorkbenchPart> second = parts.CreatePart(u"view");
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(parts.GetName(u"view"), u"View");
  EXPECT_EQ(parts.GetPluginId(u"view"), u"plugin");
  // An unknown id is an ordinary answer here: null for the part and empty text for its name and
  // plug-in.
  EXPECT_EQ(parts.CreatePart(u"none").Get(), nullptr);
  EXPECT_EQ(parts.GetName(u"none"), u"");
  EXPECT_EQ(parts.GetPluginId(u"none"), u"");
}

TEST(PresentationFactoryExtensions, ListsFactoriesInIdOrder) {
  ext::CPresentationFactoryExtensions factories;
  using Instantiator = ext::CPresentationFactoryExtensions::Instantiator;
  const Instantiator second(
      new TDynamicInstantiatorImpl<CTestPresentationFactory, CAbstractPresentationFactory>());
  const Instantiator first(
      new TDynamicInstantiatorImpl<CTestPresentationFactory, CAbstractPresentationFactory>());
  // Registered in reverse on purpose. The list must put a before b, so its first element is the
  // instantiator called first although it was registered last.
  factories.RegisterPresentationFactory(u"b", u"B", second);
  factories.RegisterPresentationFactory(u"a", u"A", first);
  const std::vector<Instantiator> all = factories.GetInstantiators();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Get(), first.Get());
  EXPECT_NE(factories.CreatePresentationFactory(u"a").Get(), nullptr);
  EXPECT_EQ(factories.CreatePresentationFactory(u"c").Get(), nullptr);
}

class CTestPreferencePage : public IPreferencePage {
 public:
  bool IsValid() override { return true; }
  bool PerformOk() override { return true; }
  bool PerformCancel() override { return true; }
  void SetContainer(IPreferencePageContainer*) override {}
};

TEST(PreferencePagesExtensions, KeepsPagesInRegistrationOrderUnderTheirCategories) {
  ext::CPreferencePagesExtensions pages;
  const sgutil::TMngPointer<IPreferencePage> general(new CTestPreferencePage());
  const sgutil::TMngPointer<IPreferencePage> fonts(new CTestPreferencePage());
  pages.RegisterPage(u"general", u"", general);
  pages.RegisterPage(u"fonts", u"general", fonts);
  // Registering the id again keeps its original place and adds no second entry, so the order
  // remains general, then fonts.
  pages.RegisterPage(u"general", u"", general);
  EXPECT_EQ(pages.GetPageIds(), (std::vector<std::u16string>{u"general", u"fonts"}));
  EXPECT_EQ(pages.GetPage(u"fonts").Get(), fonts.Get());
  EXPECT_EQ(pages.GetCategory(u"fonts"), u"general");
  EXPECT_EQ(pages.GetCategory(u"general"), u"");
  EXPECT_EQ(pages.GetPage(u"none").Get(), nullptr);
  EXPECT_EQ(pages.GetCategory(u"none"), u"");
}

// A global, because the delegate is gone by the time the count is read. The test sets it to zero
// first, so that a repeated run starts afresh.
int g_disposedTestDelegates = 0;

class CDisposableTestDelegate : public CActionDelegate, public IEditorActionDelegate {
 public:
  void SetActiveEditor(IAction*, IEditorPart*) override {}
  void Dispose() override { ++g_disposedTestDelegates; }
};

TEST(EditorActionsRegistry, ListsEachEntryOnceFindsTheFirstContributionAndDisposesDelegates) {
  g_disposedTestDelegates = 0;
  {
    // The registry and both entries live in an inner scope, so they are gone before the disposal
    // count is checked after it.
    ext::CEditorActionsRegistry registry;
    using Entry = ext::CEditorActionsRegistry::CEntry;
    const sgutil::TMngPointer<Entry> first(
        new Entry{u"one", u"editor", {{u"a", u"A", u"cmd.copy", u"edit/", {}}}});
    // Carries the only delegate in this test, on action b; the other two actions have none.
    const sgutil::TMngPointer<Entry> second(
        new Entry{u"two",
                  u"editor",
                  {{u"b", u"B", u"cmd.copy", u"edit/",
                    sgutil::TMngPointer<IEditorActionDelegate>(new CDisposableTestDelegate())},
                   {u"c", u"C", u"cmd.find", u"edit/find", {}}}});
    registry.RegisterEntry(first);
    // The same entry object again, which must not be listed twice.
    registry.RegisterEntry(first);
    registry.RegisterEntry(second);
    ASSERT_EQ(registry.GetEntries(u"editor").size(), 2u);
    EXPECT_EQ(registry.GetEntries(u"editor")[1].Get(), second.Get());
    EXPECT_TRUE(registry.GetEntries(u"other").empty());
    // Both entries contribute cmd.copy to this editor. The one registered first wins, so the
    // action found is a and not b.
    const ext::SActionContribution* copy = registry.FindAction(u"editor", u"cmd.copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, u"a");
    ASSERT_NE(registry.FindAction(u"editor", u"cmd.find"), nullptr);
    // A mere beginning of cmd.find does not match: command ids are compared whole.
    EXPECT_EQ(registry.FindAction(u"editor", u"cmd.fin"), nullptr);
    EXPECT_EQ(registry.FindAction(u"other", u"cmd.copy"), nullptr);
  }
  // Exactly one disposal for the one delegate, and the actions without a delegate are passed over.
  EXPECT_EQ(g_disposedTestDelegates, 1);
}

TEST(PopupMenuRegistry, FindsMenusOfAnEntryById) {
  ext::CPopupMenuRegistry registry;
  using Entry = ext::CPopupMenuRegistry::CEntry;
  const sgutil::TMngPointer<Entry> entry(
      new Entry{u"popup", u"browser", {{u"sub", u"Sub", {{u"g", true}}, {}, false}}, {}});
  registry.RegisterEntry(entry);
  // Registering the same entry object twice leaves one listing for browser.
  registry.RegisterEntry(entry);
  ASSERT_EQ(registry.GetEntries(u"browser").size(), 1u);
  // The search runs on the entry itself and needs no registry. It returns a pointer to the menu,
  // or null for an id the entry does not have.
  ASSERT_NE(entry->FindMenu(u"sub"), nullptr);
  EXPECT_EQ(entry->FindMenu(u"sub")->label, u"Sub");
  EXPECT_EQ(entry->FindMenu(u"none"), nullptr);
}

}  // namespace
}  // namespace appframework
