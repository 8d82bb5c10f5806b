/*
 * Tests how preference values are looked up, stored and announced across the default, instance and
 * configuration scopes. Stores and service calls work on nodes of one shared tree, and several
 * tests read the registry directly to prove that a value written to a node has arrived there.
 * Defaults are put by initializers, which run when their qualifier is first reached. The process
 * tests at the end do the same work with child programs, to show what outlives a process and which
 * of several writers wins.
 */
#include <gtest/gtest.h>

#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencesextensions.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "childprocess/childprogram.h"
#include "platform/system/registry.h"
#include "preferencefixture.h"
#include "sgutil/registry/profile.h"

namespace appframework::preferencetest {
namespace {

using TBytes = std::vector<uint8_t>;

// Puts k = 5 into the default scope of its qualifier, counting its runs.
template <int Tag>
class CCountingInitializer : public CAbstractPreferenceInitializer {
 public:
  // These are static because the instantiator creates the initializer itself and the test never
  // holds the object. Each Tag gives a separate pair, so tests do not disturb each other's counts.
  static inline int runs = 0;
  static inline std::u16string qualifier;
  void InitializeDefaultPreferences() override {
    ++runs;
    CDefaultScope scope;
    scope.GetNode(qualifier)->PutInt(u"k", 5);
    // A default other than zero, so that a stored 0.0 can be told from it.
    scope.GetNode(qualifier)->PutDouble(u"z", 1.5);
  }
};

// Registers the initializer under a qualifier no other test, and no earlier
// run of the same test, uses: the registry of initializers and the record of
// which of them ran live as long as the program.
template <int Tag>
std::u16string RegisterInitializer(const std::u16string& name) {
  static int run = 0;
  // The first run appends nothing, the second one x, the third two: q.store, q.storex, q.storexx.
  const std::u16string qualifier = name + std::u16string(run++, u'x');
  // Must be set before the initializer can run, because it reads the qualifier only at that
  // moment.
  CCountingInitializer<Tag>::qualifier = qualifier;
  CCountingInitializer<Tag>::runs = 0;
  ext::CPreferencesExtensions::GetInstance()->RegisterPreferenceInitializer(
      qualifier, sgutil::TMngPointer<ext::TDynamicInstantiator<CAbstractPreferenceInitializer>>(
                     new ext::TDynamicInstantiatorImpl<CCountingInitializer<Tag>,
                                                       CAbstractPreferenceInitializer>()));
  return qualifier;
}

struct CRecordingPropertyListener : IPropertyChangeListener {
  std::vector<std::u16string> names;
  void PropertyChange(const CPropertyChangeEvent& event) override {
    names.push_back(event.GetProperty());
  }
};

sgutil::TMngPointer<IScopeContext> Instance() {
  return sgutil::TMngPointer<IScopeContext>(new CInstanceScope());
}
sgutil::TMngPointer<internal::CPreferencesService> Service() {
  return internal::CPreferencesService::GetPreferencesService();
}

using PreferencesServiceTest = PreferenceTest;

TEST_F(PreferencesServiceTest, ScopedStoreReadsDefaultsWritesTheRegistryAndTellsListeners) {
  const std::u16string q = RegisterInitializer<1>(u"q.store");
  CScopedPreferenceStore store(Instance(), q, q);
  CRecordingPropertyListener listener;
  store.AddPropertyChangeListener(&listener);
  // Adding the same listener again has no effect: the names checked below hold each change once.
  store.AddPropertyChangeListener(&listener);
  // The first read reaches the qualifier and makes the initializer run. The reads after it,
  // through the store or the service, find the value 5 in place, so the count stays at one.
  EXPECT_EQ(store.GetInt(u"k"), 5);
  EXPECT_EQ(store.GetInt(u"k"), 5);
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 5);
  EXPECT_EQ(CCountingInitializer<1>::runs, 1);

  store.SetValue(u"k", 7);
  uint32_t stored = 0;
  // Reads the key behind the store's node directly and not through the store. No save was asked
  // for, so the value found shows that SetValue writes at once.
  sgutil::CProfile profile(sgutil::kRegistryUser, std::u16string(kInstanceKey) + u"\\" + q,
                           sgutil::kRegistryRead);
  EXPECT_TRUE(profile.GetNumberValue(u"k", stored));
  EXPECT_EQ(stored, 7u);
  EXPECT_EQ(store.GetInt(u"k"), 7);
  EXPECT_FALSE(store.IsDefault(u"k"));

  // A double is kept as a binary value of nine bytes, one more than the double itself, so it
  // cannot be read back with GetNumberValue.
  store.SetValue(u"d", 0.5);
  TBytes data;
  EXPECT_TRUE(profile.GetBinaryValue(u"d", data));
  EXPECT_EQ(data, (TBytes{2, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
  EXPECT_EQ(listener.names, (std::vector<std::u16string>{u"k", u"d"}));

  store.SetToDefault(u"k");
  EXPECT_EQ(store.GetInt(u"k"), 5);
  EXPECT_EQ(listener.names.size(), 2u);  // no event for the reset
  // Writing a value equal to the default leaves the key counting as default.
  store.SetValue(u"k", 5);
  EXPECT_TRUE(store.IsDefault(u"k"));
  EXPECT_EQ(store.GetDefaultString(u"k"), u"5");
  EXPECT_FALSE(store.NeedsSaving());

  // A stored zero wins over the default.
  Root()->Node(u"/instance/" + q)->PutDouble(u"z", 0.0);
  EXPECT_EQ(store.GetDouble(u"z"), 0.0);
  // Three results can be told apart here: 0.0 is the stored value, 1.5 the default and -1.0 the
  // fallback for a key found in no scope.
  EXPECT_EQ(Service()->GetDouble(q, u"z", -1.0, {}), 0.0);
  store.RemovePropertyChangeListener(&listener);
  store.SetValue(u"k", 9);
  EXPECT_EQ(listener.names.size(), 3u);
}

TEST_F(PreferencesServiceTest, ByteArraysAreFoundThroughTheScopes) {
  Root()->Node(u"/instance/q.bytes")->PutByteArray(u"b", {1, 2});
  // The empty list at the end names no scopes, so the lookup order decides where to search.
  EXPECT_EQ(Service()->GetByteArray(u"q.bytes", u"b", {}, {}), (TBytes{1, 2}));
  // No scope holds this key, so the fallback of the caller comes back.
  EXPECT_EQ(Service()->GetByteArray(u"q.bytes", u"none", {9}, {}), TBytes{9});
}

TEST_F(PreferencesServiceTest, LookupOrdersChooseTheScopes) {
  const std::u16string q = RegisterInitializer<2>(u"q.order");
  Root()->Node(u"/instance/" + q)->PutInt(u"k", 7);
  // Without an order set for the qualifier the instance scope comes before the default scope, so 7
  // hides the default 5.
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 7);
  // An empty key sets the order for the whole qualifier. The instance scope is no longer searched
  // and the default 5 appears, while other qualifiers keep their order.
  Service()->SetDefaultLookupOrder(q, u"", {u"default"});
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 5);
  EXPECT_EQ(Service()->GetInt(u"other", u"k", 3, {}), 3);
  // An explicit list is walked in its own order.
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {Instance()}), 7);
  // An order set for one key goes before the order of its qualifier, so 7 is found again.
  Service()->SetDefaultLookupOrder(q, u"k", {u"instance", u"default"});
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 7);
  // GetDefaultLookupOrder gives only what was set for exactly this key, which is nothing for x.
  // GetLookupOrder falls back to the order of the qualifier.
  EXPECT_EQ(Service()->GetDefaultLookupOrder(q, u"x"), std::vector<std::u16string>{});
  EXPECT_EQ(Service()->GetLookupOrder(q, u"x"), std::vector<std::u16string>{u"default"});
  // An empty list takes the order of the key away, and doing so twice does no harm. Key k then
  // follows its qualifier again.
  Service()->SetDefaultLookupOrder(q, u"k", {});
  Service()->SetDefaultLookupOrder(q, u"k", {});
  EXPECT_EQ(Service()->GetLookupOrder(q, u"k"), std::vector<std::u16string>{u"default"});
  // A scope name that is not registered is refused with an exception, and the order set before
  // stays in force.
  EXPECT_THROW(Service()->SetDefaultLookupOrder(q, u"", {u"nosuch"}), sgutil::CLogicException);
  EXPECT_EQ(Service()->GetLookupOrder(q, u"k"), std::vector<std::u16string>{u"default"});
  EXPECT_TRUE(Service()->GetBoolean(u"org.workbench", u"REUSE", true, {}));
}

TEST_F(PreferencesServiceTest, ScopeContextsShareTheTreeAndTheirFactories) {
  auto* extensions = ext::CPreferencesExtensions::GetInstance();
  EXPECT_EQ(extensions->GetScope(u"instance").Get(), extensions->GetScope(u"instance").Get());
  EXPECT_NE(extensions->GetScope(u"instance").Get(), extensions->GetScope(u"configuration").Get());
  EXPECT_EQ(extensions->GetScope(u"nosuch").Get(), nullptr);
  const auto instanceFactory = extensions->GetScopeContextFactory(u"instance");
  // The instance factory hands out one shared context, while the project factory makes a new one
  // at each call.
  EXPECT_EQ(instanceFactory->Create().Get(), instanceFactory->Create().Get());
  const auto projectFactory = extensions->GetScopeContextFactory(u"project");
  EXPECT_NE(projectFactory->Create().Get(), projectFactory->Create().Get());
  EXPECT_EQ(extensions->GetScopeContextFactory(u"nosuch").Get(), nullptr);

  CConfigurationScope configuration;
  IEclipsePreferences* node = configuration.GetNode(u"WorkbenchPreferences");
  EXPECT_EQ(node->AbsolutePath(), u"/configuration/WorkbenchPreferences");
  EXPECT_EQ(configuration.GetNode(u"WorkbenchPreferences"), node);
  EXPECT_EQ(configuration.GetLocation()->ToString(), u"/configuration/");
  // No value was put into the node, so making the node is enough to create its registry key.
  EXPECT_TRUE(sgutil::CProfile::KeyExists(
      sgutil::kRegistryUser, std::u16string(kConfigurationKey) + u"\\WorkbenchPreferences"));
  // The contexts created above have left no trace in the tree; a scope is listed only after a node
  // was asked of it.
  EXPECT_EQ(Root()->ChildrenNames(), std::vector<std::u16string>{u"configuration"});
}

// An initializer that reads its own qualifier while it runs.
class CSelfReadingInitializer : public CAbstractPreferenceInitializer {
 public:
  static inline int runs = 0;
  static inline std::u16string qualifier;
  void InitializeDefaultPreferences() override {
    ++runs;
    // Both GetNode calls reach the qualifier while its initializer is still running and must not
    // start it again. One run takes k from 0 to 1; a second would make it 2.
    CDefaultScope().GetNode(qualifier)->PutInt(
        u"k", CDefaultScope().GetNode(qualifier)->GetInt(u"k", 0) + 1);
  }
};

TEST_F(PreferencesServiceTest, InitializerThatReachesItsOwnQualifierRunsOnce) {
  static int run = 0;
  const std::u16string q = u"q.self" + std::u16string(run++, u'x');
  CSelfReadingInitializer::qualifier = q;
  CSelfReadingInitializer::runs = 0;
  ext::CPreferencesExtensions::GetInstance()->RegisterPreferenceInitializer(
      q, sgutil::TMngPointer<ext::TDynamicInstantiator<CAbstractPreferenceInitializer>>(
             new ext::TDynamicInstantiatorImpl<CSelfReadingInitializer,
                                               CAbstractPreferenceInitializer>()));
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 1);
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 1);
  EXPECT_EQ(CSelfReadingInitializer::runs, 1);
}

TEST_F(PreferencesServiceTest, StoreKeepsWorkingAfterTheScopeIsSynchronized) {
  CScopedPreferenceStore store(Instance(), u"q.sync", u"q.sync");
  CRecordingPropertyListener listener;
  store.AddPropertyChangeListener(&listener);
  store.SetValue(u"k", 1);
  // Synchronizes the parent of the store's node. If that replaced the node or dropped its
  // listeners, the second SetValue would miss the listener or the registry.
  Root()->Node(u"/instance")->Sync();
  store.SetValue(u"k", 2);
  EXPECT_EQ(listener.names, (std::vector<std::u16string>{u"k", u"k"}));
  EXPECT_EQ(store.GetInt(u"k"), 2);
  uint32_t stored = 0;
  EXPECT_TRUE(sgutil::CProfile(sgutil::kRegistryUser, std::u16string(kInstanceKey) + u"\\q.sync",
                               sgutil::kRegistryRead)
                  .GetNumberValue(u"k", stored));
  EXPECT_EQ(stored, 2u);
}

TEST_F(PreferencesServiceTest, ShutdownKeepsTheTreeSoStoresAndDefaultsStay) {
  const std::u16string q = RegisterInitializer<3>(u"q.shutdown");
  // Kept only to compare addresses later; it holds no reference to the root.
  IEclipsePreferences* root = Root().Get();
  CScopedPreferenceStore store(Instance(), q, q);
  EXPECT_EQ(store.GetInt(u"k"), 5);
  store.SetValue(u"k", 6);
  internal::CPreferencesService::Shutdown();
  EXPECT_TRUE(internal::CPreferencesService::IsShutDown());
  // The store's nodes are the tree's own: a freed one would stop the test here.
  store.SetValue(u"k", 7);
  EXPECT_EQ(store.GetInt(u"k"), 7);
  EXPECT_EQ(store.GetDefaultInt(u"k"), 5);
  uint32_t stored = 0;
  EXPECT_TRUE(sgutil::CProfile(sgutil::kRegistryUser, std::u16string(kInstanceKey) + u"\\" + q,
                               sgutil::kRegistryRead)
                  .GetNumberValue(u"k", stored));
  EXPECT_EQ(stored, 7u);
  // A second shutdown is allowed and changes nothing.
  internal::CPreferencesService::Shutdown();
  // The same service answers, with the defaults its initializer put once.
  EXPECT_EQ(Root().Get(), root);
  const sgutil::TMngPointer<IScopeContext> defaults(new CDefaultScope());
  // Naming the default scope passes over the stored 7. The 5 must still be in the kept tree,
  // because an initializer that has run is not run again and could not put it back.
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {defaults}), 5);
  EXPECT_EQ(Service()->GetInt(q, u"k", 0, {}), 7);
  EXPECT_EQ(CCountingInitializer<3>::runs, 1);
  store.SetToDefault(u"k");
  EXPECT_EQ(store.GetInt(u"k"), 5);
}

TEST_F(PreferencesServiceTest, RootNodeExistsIsFalseBelowUnregisteredScopes) {
  // A registered scope exists before any node is made in it, but a qualifier below it does not.
  // The empty path and a single slash both name the root, and a leading slash makes no difference
  // for an unregistered scope.
  const struct {
    const char16_t* path;
    bool exists;
  } rows[] = {
      {u"/nowhere", false}, {u"nowhere/q", false}, {u"/nowhere/q/r", false},     {u"//q", false},
      {u"/instance", true}, {u"/default", true},   {u"/instance/q.none", false}, {u"", true},
      {u"/", true}};
  for (const auto& row : rows) {
    // The difference of the addresses is the index of the row, which names the failing row.
    SCOPED_TRACE(&row - rows);
    EXPECT_EQ(Root()->NodeExists(row.path), row.exists);
  }
  // Making a node there is still refused.
  EXPECT_THROW(Root()->Node(u"/nowhere/q"), CIllegalStateException);
}

// Removes another store listener and deletes it while it is being told.
struct CDeletingPropertyListener : IPropertyChangeListener {
  IPreferenceStore* store = nullptr;
  CRecordingPropertyListener* victim = nullptr;
  void PropertyChange(const CPropertyChangeEvent&) override {
    // The removal has to come before the delete, so that the store never lists a listener that is
    // gone.
    store->RemovePropertyChangeListener(victim);
    delete victim;
    victim = nullptr;
  }
};

TEST_F(PreferencesServiceTest, StoreListenerRemovedDuringAnEventIsNotTold) {
  CScopedPreferenceStore store(Instance(), u"q.remove", u"q.remove");
  CDeletingPropertyListener first;
  first.store = &store;
  first.victim = new CRecordingPropertyListener();
  // The deleting listener is added first so that it is told first, while its victim is still
  // waiting for the same event. A store that went on to the victim would call a freed object.
  store.AddPropertyChangeListener(&first);
  store.AddPropertyChangeListener(first.victim);
  store.SetValue(u"k", true);
  // Null shows that the first listener was told and did delete the other.
  EXPECT_EQ(first.victim, nullptr);
}

class PreferencesProcessTest : public PreferenceTest {
 protected:
  // Starts a child program that takes one text command at a time and answers it. The caller owns
  // the child and decides by scope how long it lives.
  static std::unique_ptr<childprocess::ChildProgram> Peer() {
    auto peer = std::make_unique<childprocess::ChildProgram>(SG_PREFERENCES_PEER,
                                                             std::vector<std::string>{});
    EXPECT_TRUE(peer->Started());
    return peer;
  }
};

TEST_F(PreferencesProcessTest, ValuesSurviveTheProcessAndNewerValuesOfOthersStay) {
  CScopedPreferenceStore store(Instance(), u"q", u"q");
  store.SetValue(u"k", 7);
  internal::CPreferencesService::Shutdown();
  {
    auto reader = Peer();
    // The child sees the registry of the sandbox, so it finds the 7 written by this process.
    EXPECT_EQ(reader->Ask("get q k"), "7");
    EXPECT_EQ(reader->Wait(), 0);
  }
  auto first = Peer();
  EXPECT_EQ(first->Ask("set q k 1"), "ok");
  // The first child stays alive from here, with the value 1 it has set and read back.
  EXPECT_EQ(first->Ask("get q k"), "1");
  {
    auto second = Peer();
    EXPECT_EQ(second->Ask("set q k 2"), "ok");
    EXPECT_EQ(second->Wait(), 0);
  }
  // The first child ends after the second has stored 2. Its older 1 must not be written back on
  // the way out, which the last child checks by reading 2.
  EXPECT_EQ(first->Wait(), 0);
  auto last = Peer();
  EXPECT_EQ(last->Ask("get q k"), "2");
}

}  // namespace
}  // namespace appframework::preferencetest
