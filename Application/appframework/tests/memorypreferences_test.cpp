/*
 * Exercises preferences kept in memory, from the plain key-value store to a tree of nodes
 * addressed by slash-separated paths. The store tests fix what happens when a key changes its type
 * and what a read of another type returns. The node tests follow keys with paths down the tree,
 * then removal and visiting, and the presence tests ask whether a typed value is there. Writes and
 * Node create absent nodes on the way; value reads and presence tests must not.
 */
#include "appframework/preferences/memorypreferences.h"

#include <gtest/gtest.h>

#include "appframework/preferences/memorypreferencesstore.h"
#include "appframework/preferences/preferencepaths.h"
#include "appframework/preferences/rootpreferences.h"
#include "appframework/preferences/typedpresence.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {
namespace {

using TBytes = std::vector<uint8_t>;

// Text comes first, then integers, floats, doubles, byte arrays and booleans. Within text, m
// precedes z although z was stored earlier, so the order is not that of insertion.
TEST(MemoryPreferencesStoreTest, KeyLivesInOneMapAndKeysListGroupsByType) {
  CMemoryPreferencesStore store;
  store.PutBoolean(u"a", true);
  store.PutInt(u"z", 1);
  store.Put(u"z", u"text");  // drops the integer
  store.PutDouble(u"b", 0.5);
  store.Put(u"m", u"x");
  store.PutByteArray(u"c", {1});
  store.PutFloat(u"d", 1.5f);
  store.PutInt(u"e", 3);
  EXPECT_EQ(store.Keys(), (std::vector<std::u16string>{u"m", u"z", u"e", u"d", u"b", u"c", u"a"}));
  EXPECT_EQ(store.GetInt(u"z", 9), 0);  // text fallback, no digits
  store.Remove(u"nosuch");
  EXPECT_FALSE(store.Contains(u"nosuch"));
  store.Remove(u"z");
  EXPECT_FALSE(store.Contains(u"z"));
  store.Clear();
  EXPECT_TRUE(store.Keys().empty());
}

// Each row stores one value under "k" and reads it back as every type with
// defaults that no stored value equals.
struct TypedReadRow {
  const char* name;
  void (*put)(CMemoryPreferencesStore&);
  std::u16string text;
  int boolean;  // -1: the default
  // For the numbers, -7 means that the read gave its default.
  int32_t integer;
  int32_t longValue;
  double doubleValue;
};

// Integers and booleans are also readable as text, but doubles and byte arrays are not. Text read
// as an integer gives its leading number, so "  -42x" gives -42, and 0 without digits; read as a
// long it gives the default. An integer is a boolean only when it is 0 or 1.
TEST(MemoryPreferencesStoreTest, TypedReadsFallBackBetweenTextBooleanAndInteger) {
  const TypedReadRow rows[] = {
      {"int 1", [](CMemoryPreferencesStore& s) { s.PutInt(u"k", 1); }, u"1", 1, 1, 1, -7.0},
      {"int 2", [](CMemoryPreferencesStore& s) { s.PutInt(u"k", 2); }, u"2", -1, 2, 2, -7.0},
      {"int -5", [](CMemoryPreferencesStore& s) { s.PutInt(u"k", -5); }, u"-5", -1, -5, -5, -7.0},
      {"int 0", [](CMemoryPreferencesStore& s) { s.PutInt(u"k", 0); }, u"0", 0, 0, 0, -7.0},
      {"TRUE", [](CMemoryPreferencesStore& s) { s.Put(u"k", u"TRUE"); }, u"TRUE", 1, 0, -7, -7.0},
      {"False", [](CMemoryPreferencesStore& s) { s.Put(u"k", u"False"); }, u"False", 0, 0, -7,
       -7.0},
      {"number text", [](CMemoryPreferencesStore& s) { s.Put(u"k", u"  -42x"); }, u"  -42x", -1,
       -42, -7, -7.0},
      {"boolean", [](CMemoryPreferencesStore& s) { s.PutBoolean(u"k", false); }, u"false", 0, -7,
       -7, -7.0},
      {"double", [](CMemoryPreferencesStore& s) { s.PutDouble(u"k", 0.0); }, u"dflt", -1, -7, -7,
       0.0},
      {"bytes", [](CMemoryPreferencesStore& s) { s.PutByteArray(u"k", {}); }, u"dflt", -1, -7, -7,
       -7.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMemoryPreferencesStore store;
    row.put(store);
    EXPECT_EQ(store.GetString(u"k", u"dflt"), row.text);
    // A default can only be told from a stored value by asking twice with opposite defaults.
    if (row.boolean < 0) {
      EXPECT_TRUE(store.GetBoolean(u"k", true));
      EXPECT_FALSE(store.GetBoolean(u"k", false));
    } else {
      // The default passed is the opposite of the expected answer, so a row with 1 passes false
      // and must still get true.
      EXPECT_EQ(store.GetBoolean(u"k", row.boolean == 0), row.boolean == 1);
    }
    EXPECT_EQ(store.GetInt(u"k", -7), row.integer);
    EXPECT_EQ(store.GetLong(u"k", -7), row.longValue);
    EXPECT_EQ(store.GetDouble(u"k", -7.0), row.doubleValue);
    // No row stores a float, and a stored double does not stand in for one: 0.0 still reads as the
    // default here.
    EXPECT_EQ(store.GetFloat(u"k", -7.0f), -7.0f);
  }
}

// Empty segments survive at the start and in the middle but not at the end, so "a//b/" has three
// parts. JoinPath adds no second slash after the root. LastSegment keeps the empty end that
// SplitPath drops.
TEST(PreferencePathsTest, SplitJoinAndLastSegment) {
  EXPECT_EQ(SplitPath(u"a/b"), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(SplitPath(u"/a"), (std::vector<std::u16string>{u"", u"a"}));
  EXPECT_EQ(SplitPath(u"a//b/"), (std::vector<std::u16string>{u"a", u"", u"b"}));
  EXPECT_TRUE(SplitPath(u"").empty());
  EXPECT_EQ(JoinPath(u"/", u"default"), u"/default");
  EXPECT_EQ(JoinPath(u"/default", u"q"), u"/default/q");
  EXPECT_EQ(LastSegment(u"/default/q"), u"q");
  EXPECT_EQ(LastSegment(u"/default/"), u"");
}

class MemoryNodeTest : public ::testing::Test {
 protected:
  CMemoryPreferences m_node{nullptr, u"/n"};
};

TEST_F(MemoryNodeTest, KeysWithPathsRouteToDescendantsAndReadsCreateNothing) {
  m_node.PutInt(u"a/b/k", 4);
  EXPECT_EQ(m_node.ChildrenNames(), std::vector<std::u16string>{u"a"});
  EXPECT_EQ(m_node.Node(u"a")->ChildrenNames(), std::vector<std::u16string>{u"b"});
  EXPECT_EQ(m_node.GetInt(u"a/b/k", 0), 4);
  EXPECT_EQ(m_node.Node(u"/n/a/b")->GetInt(u"k", 0), 4);
  // A read through a path that does not exist returns the default and must not create x.
  EXPECT_EQ(m_node.GetInt(u"x/k", 9), 9);
  EXPECT_FALSE(m_node.NodeExists(u"x"));
  m_node.Remove(u"a/b/k");
  EXPECT_EQ(m_node.GetInt(u"a/b/k", 9), 9);
  EXPECT_EQ(m_node.Node(u""), &m_node);
  EXPECT_EQ(m_node.Node(u"/n"), &m_node);
  EXPECT_EQ(m_node.Node(u"a/"), m_node.Node(u"a"));
  EXPECT_TRUE(m_node.NodeExists(u""));
}

// Removal leaves the node in its parent's list, and asking for the name again returns the same
// removed node, not a new one. The child pointer therefore stays usable after RemoveNode.
TEST_F(MemoryNodeTest, RemovedChildStaysListedAndRefusesNodeCalls) {
  IEclipsePreferences* child = m_node.Node(u"c");
  child->Node(u"d")->PutInt(u"k", 1);
  child->RemoveNode();
  EXPECT_EQ(m_node.ChildrenNames(), std::vector<std::u16string>{u"c"});
  EXPECT_EQ(m_node.Node(u"c"), child);
  EXPECT_THROW(child->Node(u"d"), sgutil::CException);
  EXPECT_THROW(child->NodeExists(u"d"), sgutil::CException);
  // The empty path asks about the node itself, so it answers false where another path throws.
  EXPECT_FALSE(child->NodeExists(u""));
  EXPECT_THROW(child->RemoveNode(), sgutil::CException);
  EXPECT_THROW(child->Sync(), sgutil::CException);
  EXPECT_EQ(child->Parent(), nullptr);
  // Values and lists still work on a removed node.
  child->PutInt(u"v", 2);
  EXPECT_EQ(child->GetInt(u"v", 0), 2);
}

struct CountingVisitor : IEclipsePreferences::IPreferenceNodeVisitor {
  std::vector<IEclipsePreferences*> visited;
  size_t stopAfter = 100;
  bool Visit(IEclipsePreferences* node) override {
    // The node is recorded before the limit is tested; with stopAfter at 1, one node is seen and
    // the answer is false.
    visited.push_back(node);
    return visited.size() < stopAfter;
  }
};

TEST_F(MemoryNodeTest, AcceptVisitsNodeAndDirectChildrenUntilFalse) {
  // The node x is a grandchild and must not be among those visited.
  m_node.Node(u"a/x");
  m_node.Node(u"b");
  CountingVisitor all;
  EXPECT_TRUE(m_node.Accept(all));
  EXPECT_EQ(all.visited,
            (std::vector<IEclipsePreferences*>{&m_node, m_node.Node(u"a"), m_node.Node(u"b")}));
  CountingVisitor first;
  first.stopAfter = 1;
  EXPECT_FALSE(m_node.Accept(first));
  EXPECT_EQ(first.visited.size(), 1u);
}

// A typed presence row: what is stored, and which tests hold.
struct PresenceRow {
  const char* name;
  void (*put)(IEclipsePreferences&);
  bool boolean, bytes, dbl, flt, integer, longValue, text;
};

// Presence is stricter than a read in places: the store reads "TRUE" as integer 0, yet ContainsInt
// is false for it. An integer 0 counts for every type but the byte array, while 7 counts only as
// integer, long and text.
TEST(TypedPresenceTest, EachTestHoldsForTheValuesItsReadCanAnswer) {
  const PresenceRow rows[] = {
      {"int 0", [](IEclipsePreferences& n) { n.PutInt(u"k", 0); }, true, false, true, true, true,
       true, true},
      {"int 7", [](IEclipsePreferences& n) { n.PutInt(u"k", 7); }, false, false, false, false, true,
       true, true},
      {"word", [](IEclipsePreferences& n) { n.Put(u"k", u"word"); }, false, false, false, false,
       false, false, true},
      {"text a", [](IEclipsePreferences& n) { n.Put(u"k", u"a"); }, false, false, false, false,
       false, false, true},
      {"text 12", [](IEclipsePreferences& n) { n.Put(u"k", u"12"); }, false, false, false, false,
       true, false, true},
      {"TRUE", [](IEclipsePreferences& n) { n.Put(u"k", u"TRUE"); }, true, false, false, false,
       false, false, true},
      {"boolean", [](IEclipsePreferences& n) { n.PutBoolean(u"k", false); }, true, false, false,
       false, false, false, true},
      // Stored zeros and byte arrays count for their own type only.
      {"double 0", [](IEclipsePreferences& n) { n.PutDouble(u"k", 0.0); }, false, false, true,
       false, false, false, false},
      {"float 0", [](IEclipsePreferences& n) { n.PutFloat(u"k", 0.0f); }, false, false, false, true,
       false, false, false},
      {"bytes", [](IEclipsePreferences& n) { n.PutByteArray(u"k", {}); }, false, true, false, false,
       false, false, false},
      {"nothing", [](IEclipsePreferences&) {}, false, false, false, false, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMemoryPreferences node(nullptr, u"/n");
    row.put(node);
    EXPECT_EQ(ContainsBoolean(&node, u"k"), row.boolean);
    EXPECT_EQ(ContainsByteArray(&node, u"k"), row.bytes);
    EXPECT_EQ(ContainsDouble(&node, u"k"), row.dbl);
    EXPECT_EQ(ContainsFloat(&node, u"k"), row.flt);
    EXPECT_EQ(ContainsInt(&node, u"k"), row.integer);
    EXPECT_EQ(ContainsLong(&node, u"k"), row.longValue);
    EXPECT_EQ(ContainsString(&node, u"k"), row.text);
  }
}

// Here a exists and b does not, and a/c fails at its second step. Asking must not create the nodes
// that the paths name.
TEST(TypedPresenceTest, KeyWithMissingPathHoldsNothingAndCreatesNothing) {
  CMemoryPreferences node(nullptr, u"/n");
  node.PutInt(u"a/k", 1);
  EXPECT_TRUE(ContainsInt(&node, u"a/k"));
  EXPECT_FALSE(ContainsInt(&node, u"b/k"));
  EXPECT_FALSE(ContainsString(&node, u"a/c/k"));
  EXPECT_FALSE(node.NodeExists(u"b"));
  EXPECT_FALSE(node.NodeExists(u"a/c"));
}

// The root keeps no values of its own: the put is dropped without an exception and the read gives
// its default 5.
TEST(RootPreferencesTest, ValuesWithoutPathAreIgnored) {
  CRootPreferences root;
  root.PutInt(u"k", 1);
  EXPECT_EQ(root.GetInt(u"k", 5), 5);
  EXPECT_TRUE(root.Keys().empty());
  EXPECT_TRUE(root.ChildrenNames().empty());
  EXPECT_EQ(root.Node(u"/"), &root);
  EXPECT_EQ(root.AbsolutePath(), u"/");
}

}  // namespace
}  // namespace appframework::internal
