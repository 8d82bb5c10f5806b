/*
 * Checks preference nodes that keep their values in the registry, along with the in-memory nodes
 * used for the project scope. Tests mostly get nodes by path from a shared root, change them, and
 * compare their answers with the raw registry contents. WriteRaw, ReadRaw and DeleteRawKey bypass
 * the nodes, acting as another writer or an independent reader. Order matters: a value planted
 * before a node is first requested is loaded with it, while a later one is found by a lazy read or
 * after a Sync. A removed node remains a callable object, but its path leads to a new one.
 */
#include "appframework/preferences/profilepreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "appframework/preferences/memorypreferences.h"
#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/typedpresence.h"
#include "platform/system/registry.h"
#include "preferencefixture.h"
#include "sgutil/registry/profile.h"

namespace appframework::preferencetest {
namespace {

using TBytes = std::vector<uint8_t>;

// The registry key behind the node that Q() returns; raw access and node access meet here, so the
// two paths must change together.
const std::u16string kQKey = std::u16string(kInstanceKey) + u"\\q";

// Writes a value of any type straight into the user's store.
void WriteRaw(const std::u16string& keyPath, const std::u16string& name, uint32_t type,
              const TBytes& data) {
  // Create makes a missing key, so a value can be planted where no node has been. A failed ASSERT
  // leaves only this helper, not the calling test.
  platform::RegistryKey key;
  ASSERT_EQ(platform::RegistryKey::Root(platform::kRegistryUser)
                .Create(keyPath, platform::kKeyAllAccess, key),
            0u);
  ASSERT_EQ(key.SetValue(name, type, data), 0u);
}

// The type and bytes of a stored value; type 0 and no bytes when missing.
std::pair<uint32_t, TBytes> ReadRaw(const std::u16string& keyPath, const std::u16string& name) {
  platform::RegistryKey key;
  if (platform::RegistryKey::Root(platform::kRegistryUser).Open(keyPath, platform::kKeyRead, key) !=
      0)
    return {};
  // The first query fetches type and size, the second fills a buffer of that size. A missing key
  // and a missing value give the same empty result, which callers recognise by type 0.
  uint32_t type = 0, size = 0;
  if (key.QueryValue(name, type, size) != 0) return {};
  TBytes data(size);
  key.QueryValue(name, type, data, size);
  return {type, data};
}

// Low byte first, as the store holds a DWORD: 5 becomes 05 00 00 00, and -2, passed as 0xFFFFFFFE,
// becomes FE FF FF FF.
TBytes DwordBytes(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Keeps the keys in the order of the events, repeats included, so one comparison checks which
// events came, how many, and in what order.
struct CRecordingListener : IEclipsePreferences::IPreferenceChangeListener {
  std::vector<std::u16string> keys;
  void PreferenceChange(const IEclipsePreferences::CPreferenceChangeEvent& event) override {
    keys.push_back(event.GetKey());
  }
};

class ProfilePreferencesTest : public PreferenceTest {
 protected:
  // The first call creates and loads the node, so a test that wants a raw value present at loading
  // must write it before calling this. Later calls give the same object until the node is removed.
  IEclipsePreferences* Q() { return Root()->Node(u"/instance/q"); }
};

TEST_F(ProfilePreferencesTest, ValuesAreStoredWithTheirEncodings) {
  IEclipsePreferences* q = Q();
  EXPECT_TRUE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kQKey));  // made before any value
  q->Put(u"s", u"ab");
  q->PutInt(u"i", -2);
  q->PutLong(u"l", 3);
  q->PutBoolean(u"b", true);
  q->PutFloat(u"f", 1.5f);
  q->PutDouble(u"d", 0.5);
  q->PutByteArray(u"y", {7, 8});
  // Text is stored as UTF-16 with its terminating null, so two characters take six bytes.
  EXPECT_EQ(ReadRaw(kQKey, u"s"), std::make_pair(platform::kRegSz, TBytes{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(ReadRaw(kQKey, u"i"), std::make_pair(platform::kRegDword, DwordBytes(0xFFFFFFFE)));
  // A long shares the 32-bit DWORD encoding with int and boolean, so the stored type alone does
  // not tell the three apart.
  EXPECT_EQ(ReadRaw(kQKey, u"l"), std::make_pair(platform::kRegDword, DwordBytes(3)));
  EXPECT_EQ(ReadRaw(kQKey, u"b"), std::make_pair(platform::kRegDword, DwordBytes(1)));
  // The first byte of a binary value names its type: 1 for float, 2 for double, 0 for a byte
  // array. The payload follows low byte first, so 1.5f, which is 0x3FC00000, gives 00 00 C0 3F.
  EXPECT_EQ(ReadRaw(kQKey, u"f"),
            std::make_pair(platform::kRegBinary, TBytes{1, 0, 0, 0xC0, 0x3F}));
  EXPECT_EQ(ReadRaw(kQKey, u"d"),
            std::make_pair(platform::kRegBinary, TBytes{2, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
  EXPECT_EQ(ReadRaw(kQKey, u"y"), std::make_pair(platform::kRegBinary, TBytes{0, 7, 8}));

  // A new node over the same key loads every value with its type.
  internal::CProfilePreferences again(nullptr, kQKey, u"/again");
  // Loaded keys come grouped by type, not in the order of the puts (s, i, l, b, f, d, y): text,
  // then the DWORD values, then float, double and byte array.
  EXPECT_EQ(again.Keys(), (std::vector<std::u16string>{u"s", u"b", u"i", u"l", u"f", u"d", u"y"}));
  EXPECT_EQ(again.Get(u"s", u""), u"ab");
  EXPECT_EQ(again.GetInt(u"i", 0), -2);
  EXPECT_TRUE(again.GetBoolean(u"b", false));
  EXPECT_EQ(again.GetFloat(u"f", 0), 1.5f);
  EXPECT_EQ(again.GetDouble(u"d", 0), 0.5);
  EXPECT_EQ(again.GetByteArray(u"y", {}), (TBytes{7, 8}));
}

TEST_F(ProfilePreferencesTest, PutsFireOnlyWhenTheValueChanges) {
  // Written before the node is first requested, so the later put of the same text meets an already
  // loaded value and counts as no change.
  WriteRaw(kQKey, u"same", platform::kRegSz, {'x', 0, 0, 0});
  IEclipsePreferences* q = Q();
  CRecordingListener listener;
  q->AddPreferenceChangeListener(&listener);
  // Adding a listener twice registers it once: the first put of k is recorded a single time, and
  // one removal is enough to silence it.
  q->AddPreferenceChangeListener(&listener);
  q->PutInt(u"k", 7);
  q->PutInt(u"k", 7);
  q->Put(u"same", u"x");
  q->PutDouble(u"d", 0.5);
  q->PutDouble(u"d", 0.5);
  // A put of a byte array sends no event, which is why y is absent from the expected keys.
  q->PutByteArray(u"y", {1});
  // Remove sends its event even for a key that had no value.
  q->Remove(u"never");
  q->RemovePreferenceChangeListener(&listener);
  q->PutInt(u"k", 8);
  EXPECT_EQ(listener.keys, (std::vector<std::u16string>{u"k", u"d", u"never"}));
}

TEST_F(ProfilePreferencesTest, EmptyTextIsWrittenOverMissingAndNumberValues) {
  WriteRaw(kQKey, u"n", platform::kRegDword, DwordBytes(5));
  IEclipsePreferences* q = Q();
  // Empty text could pass for "nothing there", so comparing it with a missing value must not
  // suppress the write. The same holds for n, which has to change from a number to text.
  q->Put(u"e", u"");
  q->Put(u"n", u"");
  // A second node over the same key shows what reached the registry, not what q has cached.
  internal::CProfilePreferences again(nullptr, kQKey, u"/again");
  EXPECT_EQ(again.Keys(), (std::vector<std::u16string>{u"e", u"n"}));
  EXPECT_EQ(ReadRaw(kQKey, u"n").first, platform::kRegSz);
}

TEST_F(ProfilePreferencesTest, RemoveAndClearLeaveChildNodesOfTheSameName) {
  IEclipsePreferences* q = Q();
  q->PutInt(u"a", 1);
  q->PutInt(u"b", 2);
  // The value a and the child key a share a name but are separate things in the registry, so
  // removing one must not touch the other.
  q->Node(u"a")->PutInt(u"inner", 3);
  q->Remove(u"a");
  EXPECT_EQ(ReadRaw(kQKey + u"\\a", u"inner").second, DwordBytes(3));
  EXPECT_EQ(ReadRaw(kQKey, u"a").first, 0u);
  // Clear drops the remaining values of this node and leaves the keys below it alone.
  q->Clear();
  EXPECT_EQ(ReadRaw(kQKey, u"b").first, 0u);
  EXPECT_EQ(ReadRaw(kQKey + u"\\a", u"inner").second, DwordBytes(3));
  EXPECT_TRUE(q->NodeExists(u"a"));
}

TEST_F(ProfilePreferencesTest, RemoveNodeDeletesItsOwnKeyOnly) {
  // A sibling key named after the scope must survive the scope root's removal.
  const std::u16string sibling = u"Software\\T\\instance";
  WriteRaw(sibling, u"keep", platform::kRegDword, DwordBytes(1));
  IEclipsePreferences* q = Q();
  q->PutInt(u"k", 1);
  IEclipsePreferences* instance = Root()->Node(u"/instance");
  instance->RemoveNode();
  EXPECT_FALSE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kInstanceKey));
  EXPECT_EQ(ReadRaw(sibling, u"keep").second, DwordBytes(1));
  // q was removed together with its parent. Both pointers may still be used, but Node, RemoveNode,
  // Flush, Sync and Accept throw from then on.
  EXPECT_THROW(q->Node(u"x"), CIllegalStateException);
  EXPECT_THROW(instance->RemoveNode(), CIllegalStateException);
  EXPECT_THROW(q->Flush(), CIllegalStateException);
  EXPECT_THROW(q->Sync(), CIllegalStateException);
  struct : IEclipsePreferences::IPreferenceNodeVisitor {
    bool Visit(IEclipsePreferences*) override { return true; }
  } visitor;
  EXPECT_THROW(q->Accept(visitor), CIllegalStateException);
  // Puts on the removed node change its cache only.
  q->PutInt(u"k", 2);
  // Neither the put nor the remove throws, and the check that follows shows that they did not
  // bring the key back.
  q->Remove(u"k");
  EXPECT_FALSE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kQKey));
}

// A node removed with a tree below it costs the store one change, not one a
// key (a page's saved layout is such a tree, removed at every close), and
// every node object of the tree is removed with it.
TEST_F(ProfilePreferencesTest, ANodeTreeIsRemovedAsOneChangeOfTheStore) {
  IEclipsePreferences* q = Q();
  std::vector<IEclipsePreferences*> below;
  for (const char16_t* path : {u"a", u"a/deep", u"a/deep/er", u"b", u"c"}) {
    below.push_back(q->Node(path));
    below.back()->PutInt(u"n", 1);
  }
  // The store's change journal, in which each change takes one line, so counting line breaks
  // counts changes.
  const std::filesystem::path journal = m_sandbox.Folder().Root() / "user" / "registry.log";
  const auto lines = [&] {
    std::ifstream file(journal);
    return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
  };
  // Taken after all puts, so only RemoveNode can add lines in between. Together with q the tree
  // has six keys, and deleting them one by one would add more than a single line.
  const auto before = lines();
  q->RemoveNode();
  EXPECT_EQ(lines(), before + 1);
  EXPECT_FALSE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kQKey));
  // An empty path asks about the node itself. This question is still answered after removal, where
  // most other tree calls throw.
  for (IEclipsePreferences* node : below) EXPECT_FALSE(node->NodeExists(u""));
  EXPECT_FALSE(Root()->Node(u"/instance")->NodeExists(u"q"));
}

// Deletes a key of the user's store with everything below it.
void DeleteRawKey(const std::u16string& parentPath, const std::u16string& name) {
  // Goes through the parent key and not through a node, so existing node objects learn of the loss
  // only when a Sync looks.
  sgutil::CRegistry parent(sgutil::kRegistryUser, parentPath,
                           sgutil::kRegistryRead | sgutil::kRegistryWrite);
  parent.DeleteRegistryRecursive(name);
}

TEST_F(ProfilePreferencesTest, RemovedPathGetsAFreshNodeThatWritesThrough) {
  IEclipsePreferences* q = Q();
  q->PutInt(u"k", 1);
  q->RemoveNode();
  IEclipsePreferences* again = Root()->Node(u"/instance/q");
  ASSERT_NE(again, q);
  EXPECT_FALSE(q->NodeExists(u""));  // the removed object stays, as removed
  // The fresh node must inherit neither the removed node's cached 1 nor a leftover registry value,
  // so the default comes back.
  EXPECT_EQ(again->GetInt(u"k", 0), 0);
  again->PutInt(u"k", 2);
  EXPECT_EQ(ReadRaw(kQKey, u"k").second, DwordBytes(2));
  EXPECT_EQ(Root()->Node(u"/instance/q"), again);
  // Nested paths below the removed node come back as well.
  Root()->Node(u"/instance/q/deep")->RemoveNode();
  // The path runs through the node just removed, so deep has to be made anew before er can be
  // placed below it and written to the registry.
  Root()->Node(u"/instance/q/deep/er")->PutInt(u"n", 5);
  EXPECT_EQ(ReadRaw(kQKey + u"\\deep\\er", u"n").second, DwordBytes(5));
}

TEST_F(ProfilePreferencesTest, SyncThatFindsAKeyGoneAndBackMakesAFreshNode) {
  IEclipsePreferences* instance = Root()->Node(u"/instance");
  IEclipsePreferences* q = Q();
  q->PutInt(u"k", 1);
  // Gone, then written by a put on the path without another Sync.
  DeleteRawKey(kInstanceKey, u"q");
  // Syncing the parent finds that the key of q is gone and marks the node object as removed.
  instance->Sync();
  EXPECT_FALSE(q->NodeExists(u""));
  IEclipsePreferences* written = Root()->Node(u"/instance/q");
  ASSERT_NE(written, q);
  written->PutInt(u"k", 2);
  EXPECT_EQ(ReadRaw(kQKey, u"k").second, DwordBytes(2));
  // Gone, then made again by another writer before the next Sync.
  DeleteRawKey(kInstanceKey, u"q");
  instance->Sync();
  WriteRaw(kQKey, u"k", platform::kRegDword, DwordBytes(3));
  // The earlier Sync had already retired the object in written, so the key's return must produce
  // another object holding the other writer's 3, not bring the old one back to life.
  instance->Sync();
  IEclipsePreferences* synced = Root()->Node(u"/instance/q");
  ASSERT_NE(synced, written);
  EXPECT_FALSE(written->NodeExists(u""));
  EXPECT_EQ(synced->GetInt(u"k", 0), 3);
  synced->PutInt(u"k", 4);
  EXPECT_EQ(ReadRaw(kQKey, u"k").second, DwordBytes(4));
}

TEST_F(ProfilePreferencesTest, MalformedBinaryValuesAreNotTaken) {
  // After its type byte a float needs 4 bytes and a double 8, so the valid totals are 5 and 9. The
  // rows have 3 and 6 bytes for floats and 12 and 4 for doubles; the others have no type byte or
  // an unknown one.
  const struct {
    const char* name;
    TBytes data;
  } rows[] = {{"empty", {}},
              {"short float", {1, 1, 2}},
              {"long float", {1, 0, 0, 0, 0, 0}},
              {"long double", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
              {"short double", {2, 1, 2, 3}},
              {"unknown type", {9, 1, 2, 3, 4}}};
  for (const auto& row : rows)
    WriteRaw(kQKey, std::u16string(row.name, row.name + std::strlen(row.name)),
             platform::kRegBinary, row.data);
  // One valid double among the bad rows, 0x3FF0000000000000 or 1.0, shows that loading skips a bad
  // value and carries on.
  WriteRaw(kQKey, u"good", platform::kRegBinary, {2, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  IEclipsePreferences* q = Q();
  EXPECT_EQ(q->Keys(), std::vector<std::u16string>{u"good"});
  // Loading has skipped these rows, but a getter that misses the cache looks in the registry
  // again, so it has to refuse them too and return the default.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::u16string key(row.name, row.name + std::strlen(row.name));
    EXPECT_EQ(q->GetFloat(key, -1.0f), -1.0f);
    EXPECT_EQ(q->GetDouble(key, -1.0), -1.0);
    EXPECT_EQ(q->GetByteArray(key, {5}), TBytes{5});
  }
  EXPECT_EQ(q->GetDouble(u"good", 0), 1.0);
}

TEST_F(ProfilePreferencesTest, LazyReadsTakeRegistryValuesWrittenAfterLoading) {
  IEclipsePreferences* q = Q();
  // These values arrive after q has loaded, so each getter below has to fetch its value from the
  // registry on demand.
  WriteRaw(kQKey, u"n", platform::kRegDword, DwordBytes(5));
  WriteRaw(kQKey, u"t", platform::kRegSz, {'4', 0, '2', 0, 0, 0});
  WriteRaw(kQKey, u"f6", platform::kRegBinary, {1, 0, 0, 0, 0, 0});
  // A nonzero number reads as true, and the text "42" is parsed when a number is asked for. The
  // float with six bytes is refused, so its default of 2 comes back.
  EXPECT_TRUE(q->GetBoolean(u"n", false));
  EXPECT_EQ(q->GetInt(u"t", 0), 42);
  EXPECT_EQ(q->GetLong(u"t", 0), 42);
  EXPECT_EQ(q->GetFloat(u"f6", 2.0f), 2.0f);
  EXPECT_EQ(q->Keys(),
            std::vector<std::u16string>{u"n"});  // the text read as a number is not cached
  // A key found missing is looked for again only after a Sync.
  EXPECT_EQ(q->GetInt(u"late", -1), -1);
  WriteRaw(kQKey, u"late", platform::kRegDword, DwordBytes(3));
  // The earlier miss was remembered, so the value written meanwhile stays unseen until Sync drops
  // what the node remembers.
  EXPECT_EQ(q->GetInt(u"late", -1), -1);
  q->Sync();
  EXPECT_EQ(q->GetInt(u"late", -1), 3);
}

TEST_F(ProfilePreferencesTest, NumberFirstReadAsBooleanStaysANumber) {
  IEclipsePreferences* q = Q();
  const struct {
    const char16_t* key;
    uint32_t stored;
    bool flag;
    const char16_t* text;
  } rows[] = {{u"zero", 0, false, u"0"}, {u"one", 1, true, u"1"}, {u"seven", 7, true, u"7"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(&row - rows);
    WriteRaw(kQKey, row.key, platform::kRegDword, DwordBytes(row.stored));
    // The default is the opposite of the expected flag, so an answer that merely returned the
    // default would fail.
    EXPECT_EQ(q->GetBoolean(row.key, !row.flag), row.flag);
    // The boolean read must cache the value as a number. If 7 were kept as true, the reads below
    // could no longer give back 7 or the text "7".
    EXPECT_TRUE(internal::ContainsInt(q, row.key));
    EXPECT_EQ(q->GetInt(row.key, -1), static_cast<int32_t>(row.stored));
    EXPECT_EQ(q->GetLong(row.key, -1), static_cast<int32_t>(row.stored));
    EXPECT_EQ(q->Get(row.key, u""), row.text);
  }
  // Read as a boolean, 0 and 1 stay what they were.
  EXPECT_FALSE(q->GetBoolean(u"zero", true));
  EXPECT_TRUE(q->GetBoolean(u"one", false));
}

TEST_F(ProfilePreferencesTest, FlushWritesOnlyTheKeysWhoseWriteFailed) {
  IEclipsePreferences* q = Q();
  q->PutInt(u"mine", 1);
  q->PutInt(u"theirs", 1);
  // A damaged store makes every write fail.
  const std::filesystem::path store =
      std::filesystem::path(platform::RegistryDirectory(platform::kRegistryUser)) / "registry.txt";
  // The good copy holds mine and theirs as 1 and has no entry for failed; it is put back once the
  // failing puts are done.
  std::filesystem::copy_file(store, store.string() + ".good");
  { std::ofstream(store, std::ios::trunc) << "damaged\n"; }
  // Confirms that the damage does make writes fail; otherwise the puts below would succeed and the
  // test would prove nothing.
  ASSERT_THROW(sgutil::CProfile(sgutil::kRegistryUser, kQKey, 7).SetNumberValue(u"probe", 1),
               sgutil::CProfileLogicException);
  // Both puts fail in the store without throwing; the node keeps the values and remembers that
  // they are still to be written.
  q->PutInt(u"failed", 5);
  q->PutInt(u"mine", 2);
  std::filesystem::rename(store.string() + ".good", store);
  WriteRaw(kQKey, u"theirs", platform::kRegDword, DwordBytes(9));
  // Flush writes failed as 5 and mine as 2. The first write of theirs had succeeded, so it is not
  // repeated, and the other writer's 9 is not overwritten with the cached 1.
  q->Flush();
  EXPECT_EQ(ReadRaw(kQKey, u"failed").second, DwordBytes(5));
  EXPECT_EQ(ReadRaw(kQKey, u"mine").second, DwordBytes(2));
  EXPECT_EQ(ReadRaw(kQKey, u"theirs").second, DwordBytes(9));
}

TEST_F(ProfilePreferencesTest, NodeNamesThatAliasOtherKeysAreRefused) {
  IEclipsePreferences* q = Q();
  // An empty name between two slashes names no key of its own, and a backslash is the registry's
  // path separator, so one node name would reach two keys deep.
  EXPECT_THROW(q->Node(u"a//b"), CIllegalStateException);
  EXPECT_THROW(q->Node(u"a\\b"), CIllegalStateException);
  // The path is refused as a whole: not even its valid first part a was created.
  EXPECT_FALSE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kQKey + u"\\a"));
  // A trailing slash is ignored, and from the root a path with or without a leading slash reaches
  // the same node.
  EXPECT_EQ(q->Node(u"/instance/q/"), q);
  EXPECT_EQ(Root()->Node(u"/instance/"), Root()->Node(u"instance"));
}

TEST_F(ProfilePreferencesTest, NodeExistsAsksTheRegistry) {
  IEclipsePreferences* q = Q();
  // Planted behind the loaded node, so the right answers can only come from the registry.
  // ChildrenNames lists the direct child other and not deep below it.
  WriteRaw(kQKey + u"\\other\\deep", u"v", platform::kRegDword, DwordBytes(1));
  EXPECT_TRUE(q->NodeExists(u"other/deep"));
  EXPECT_FALSE(q->NodeExists(u"other/none"));
  EXPECT_TRUE(q->ChildrenNames() == std::vector<std::u16string>{u"other"});
}

// A node made without a tree above it: an absolute path outside its own is
// nowhere, rather than a walk up that ends at the node itself again.
TEST_F(ProfilePreferencesTest, ANodeWithoutARootAnswersForNoPathOutsideItsOwn) {
  appframework::internal::CProfilePreferences lone(nullptr, kQKey, u"/lone");
  appframework::internal::CMemoryPreferences memory(nullptr, u"/memory");
  // The casts give the list one element type, since the two node classes differ.
  for (IEclipsePreferences* node :
       {static_cast<IEclipsePreferences*>(&lone), static_cast<IEclipsePreferences*>(&memory)}) {
    EXPECT_FALSE(node->NodeExists(u"/elsewhere/x"));
    EXPECT_THROW(node->Node(u"/elsewhere"), CIllegalStateException);
  }
}

TEST_F(ProfilePreferencesTest, SyncKeepsChildObjectsAndTheirListeners) {
  IEclipsePreferences* instance = Root()->Node(u"/instance");
  IEclipsePreferences* q = Q();
  IEclipsePreferences* gone = Root()->Node(u"/instance/gone");
  q->PutInt(u"k", 1);
  CRecordingListener listener;
  q->AddPreferenceChangeListener(&listener);
  WriteRaw(std::u16string(kInstanceKey) + u"\\fresh", u"v", platform::kRegDword, DwordBytes(4));
  {
    sgutil::CRegistry parent(sgutil::kRegistryUser, kInstanceKey,
                             sgutil::kRegistryRead | sgutil::kRegistryWrite);
    parent.DeleteRegistryRecursive(u"gone");
  }
  // One Sync has three cases to settle: q still has its key and keeps its object, gone has lost
  // its key and is marked removed, and fresh was added from outside and becomes reachable.
  instance->Sync();
  EXPECT_EQ(Root()->Node(u"/instance/q"), q);
  EXPECT_FALSE(gone->NodeExists(u""));
  EXPECT_EQ(Root()->Node(u"/instance/fresh")->GetInt(u"v", 0), 4);
  // Keys lists what the node has cached, so it is empty after the Sync although k is still in the
  // registry.
  EXPECT_TRUE(q->Keys().empty());  // read again on demand
  q->PutInt(u"k", 2);
  EXPECT_EQ(listener.keys, std::vector<std::u16string>{u"k"});
  EXPECT_EQ(ReadRaw(kQKey, u"k").second, DwordBytes(2));
  q->RemovePreferenceChangeListener(&listener);
}

TEST_F(ProfilePreferencesTest, ChildNamesMatchKeysIgnoringCaseAsTheRegistryDoes) {
  IEclipsePreferences* instance = Root()->Node(u"/instance");
  IEclipsePreferences* q = Q();
  q->PutInt(u"k", 1);
  const struct {
    const char16_t* first;
    // The second pair differs in a letter outside ASCII, so the comparison has to fold case for
    // more than A to Z.
    const char16_t* second;
  } rows[] = {{u"/instance/q", u"/instance/Q"}, {u"/instance/\u00e4rger", u"/instance/\u00c4RGER"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(&row - rows);
    EXPECT_EQ(Root()->Node(row.first), Root()->Node(row.second));
  }
  // A node named in another case than its key survives a Sync as itself.
  WriteRaw(std::u16string(kInstanceKey) + u"\\Mixed", u"v", platform::kRegDword, DwordBytes(1));
  IEclipsePreferences* mixed = Root()->Node(u"/instance/mixed");
  CRecordingListener listener;
  mixed->AddPreferenceChangeListener(&listener);
  // If Sync compared names exactly, it would find no key called mixed, mark the node as removed
  // and drop its listener.
  instance->Sync();
  EXPECT_TRUE(mixed->NodeExists(u""));
  EXPECT_EQ(Root()->Node(u"/instance/Mixed"), mixed);
  EXPECT_EQ(mixed->GetInt(u"v", 0), 1);
  mixed->PutInt(u"v", 2);
  EXPECT_EQ(listener.keys, std::vector<std::u16string>{u"v"});
  // The write went to the existing key, spelled as it was first created.
  EXPECT_EQ(ReadRaw(std::u16string(kInstanceKey) + u"\\Mixed", u"v").second, DwordBytes(2));
  mixed->RemovePreferenceChangeListener(&listener);
}

// Removes and deletes another listener while the event goes round.
struct CDeletingListener : IEclipsePreferences::IPreferenceChangeListener {
  IEclipsePreferences* node = nullptr;
  CRecordingListener* victim = nullptr;
  void PreferenceChange(const IEclipsePreferences::CPreferenceChangeEvent&) override {
    // The victim is taken off the node before it is deleted, so the node no longer holds its
    // pointer. Setting victim to null lets the test see that the event arrived.
    node->RemovePreferenceChangeListener(victim);
    delete victim;
    victim = nullptr;
  }
};

TEST_F(ProfilePreferencesTest, ListenerRemovedDuringAnEventIsNotTold) {
  IEclipsePreferences* q = Q();
  CDeletingListener first;
  first.node = q;
  first.victim = new CRecordingListener();
  // Added ahead of the victim, so that the victim is still waiting for its turn when it is
  // deleted. Going through the registered listeners must therefore cope with one vanishing midway.
  q->AddPreferenceChangeListener(&first);
  q->AddPreferenceChangeListener(first.victim);
  q->PutInt(u"k", 1);  // ASan reports a call of the deleted listener
  EXPECT_EQ(first.victim, nullptr);
  // This listener lives on the stack and has to be taken off the node before it goes out of scope.
  q->RemovePreferenceChangeListener(&first);
}

TEST_F(ProfilePreferencesTest, RegistryScopesNeedALocation) {
  // A scope built without a location cannot tell where its keys belong, so it refuses to create a
  // node. A path that starts with an unknown scope name is refused too.
  internal::CProfilePreferences::CScope scope;
  EXPECT_THROW(scope.CreateNode(Root().Get(), u"project"), CIllegalStateException);
  EXPECT_THROW(Root()->Node(u"/nosuch/x"), CIllegalStateException);
  // The project scope lives in memory and writes nothing.
  Root()->Node(u"/project/q")->PutInt(u"k", 1);
  EXPECT_EQ(Root()->Node(u"/project/q")->GetInt(u"k", 0), 1);
  platform::RegistryKey hive = platform::RegistryKey::Root(platform::kRegistryUser);
  platform::RegistryKey project;
  // Looks for q directly below the user root, where a project node with no location of its own
  // would have left its key.
  EXPECT_NE(hive.Open(u"q", platform::kKeyRead, project), 0u);
}

}  // namespace
}  // namespace appframework::preferencetest
