/*
 * Checks the configuration tree entry CConfigEntry: its attributes, children, parent links and
 * searches. AddChild links and appends an entry in one step, and AsEntry reaches the members of
 * the concrete class. Parents own their children, while the link back is a plain pointer, so
 * several tests check that it is cleared when a child is removed or its parent dies. The search
 * tests share one fixture tree and run each query through both the interface and the concrete
 * class.
 */
#include "sgutil/registry/configentry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sgutil::CConfigEntry;
using sgutil::IConfigEntry;
using sgutil::TMngPointer;
using EntryPtr = TMngPointer<IConfigEntry>;

EntryPtr NewEntry(const std::u16string& name) { return EntryPtr(new CConfigEntry(name)); }

// Needed for InsertChild, RemoveChild and the attribute setters, which are called on the concrete
// class. The cast is to a reference, so an entry of another kind such as CForwardingEntry throws
// std::bad_cast instead of giving null.
CConfigEntry& AsEntry(const EntryPtr& entry) { return dynamic_cast<CConfigEntry&>(*entry); }

// Giving the parent to the constructor only sets the link, so InsertChild is still needed to put
// the child in the list; the current child count as index appends it. A caller that drops the
// returned pointer leaves the parent as the only owner.
EntryPtr AddChild(const EntryPtr& parent, const std::u16string& name) {
  EntryPtr child(new CConfigEntry(name, parent.Get()));
  AsEntry(parent).InsertChild(parent->GetChildCount(), child);
  return child;
}

std::vector<std::u16string> ChildNames(const IConfigEntry& entry) {
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < entry.GetChildCount(); ++i)
    names.push_back(entry.GetChild(i)->GetName());
  return names;
}

TEST(ConfigEntry, AttributesKeepOrderAndTheFirstValue) {
  CConfigEntry entry(u"e");
  EXPECT_TRUE(entry.AddAttribute(u"x", u"1"));
  EXPECT_TRUE(entry.AddAttribute(u"y", u"2"));
  // Adding a name twice is refused and keeps the first value, while SetAttribute changes only what
  // exists: x stays 1, z is not created, y becomes 5.
  EXPECT_FALSE(entry.AddAttribute(u"x", u"3"));
  EXPECT_FALSE(entry.SetAttribute(u"z", u"4"));
  EXPECT_TRUE(entry.SetAttribute(u"y", u"5"));
  EXPECT_TRUE(entry.AddAttribute(u"X", u"6"));  // names are case-sensitive

  ASSERT_EQ(entry.GetAttributeCount(), 3u);
  const std::pair<std::u16string, std::u16string> expected[] = {
      {u"x", u"1"}, {u"y", u"5"}, {u"X", u"6"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::u16string name, value;
    entry.GetAttribute(i, name, value);
    EXPECT_EQ(name, expected[i].first);
    EXPECT_EQ(value, expected[i].second);
  }

  // The sentinel shows that a failed lookup by name leaves the output string alone.
  std::u16string value = u"untouched";
  EXPECT_FALSE(entry.GetAttribute(u"z", value));
  EXPECT_EQ(value, u"untouched");
  EXPECT_TRUE(entry.GetAttribute(u"x", value));
  EXPECT_EQ(value, u"1");

  entry.ClearAttributes();
  EXPECT_EQ(entry.GetAttributeCount(), 0u);
  EXPECT_FALSE(entry.GetAttribute(u"x", value));
}

TEST(ConfigEntry, NameAndValue) {
  CConfigEntry entry(u"a");
  EXPECT_EQ(entry.GetName(), u"a");
  EXPECT_EQ(entry.GetValue(), u"");
  entry.SetName(u"b");
  entry.SetValue(u"t&u");
  EXPECT_EQ(entry.GetName(), u"b");
  EXPECT_EQ(entry.GetValue(), u"t&u");
}

// The root has one child and one attribute, which makes index 1 the first invalid one for both.
TEST(ConfigEntry, BadIndexesThrowOutOfRange) {
  EntryPtr root = NewEntry(u"r");
  AddChild(root, u"c");
  AsEntry(root).AddAttribute(u"x", u"1");
  CConfigEntry& entry = AsEntry(root);
  std::u16string name, value;
  EntryPtr child;
  // StrEq compares the whole message, so the exact text is part of the behaviour being kept.
  const auto outOfRange = testing::Throws<std::out_of_range>(
      testing::Property(&std::exception::what, testing::StrEq("invalid vector<T> subscript")));
  EXPECT_THAT([&] { entry.GetAttribute(1, name, value); }, outOfRange);
  EXPECT_THAT([&] { entry.GetChild(1); }, outOfRange);
  EXPECT_THAT([&] { entry.GetChild(5, child); }, outOfRange);
  EXPECT_THAT([&] { entry.RemoveChild(1); }, outOfRange);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(entry.GetChildCount(), 1u);
}

// An index past the end is not an error here, unlike in GetChild and RemoveChild: with three
// children, 99 has the same effect as 3 and appends.
TEST(ConfigEntry, InsertChildPlacesAndAdopts) {
  const struct {
    std::size_t index;
    std::vector<std::u16string> names;
  } cases[] = {
      {0, {u"new", u"a", u"b", u"c"}},
      {1, {u"a", u"new", u"b", u"c"}},
      {3, {u"a", u"b", u"c", u"new"}},
      {99, {u"a", u"b", u"c", u"new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EntryPtr root = NewEntry(u"r");
    for (const char16_t* name : {u"a", u"b", u"c"}) AddChild(root, name);
    EntryPtr child = NewEntry(u"new");
    EXPECT_FALSE(child->HasParent());
    AsEntry(root).InsertChild(c.index, child);
    EXPECT_EQ(ChildNames(*root), c.names);
    EXPECT_EQ(child->GetParent(), root.Get());
    EntryPtr fetched;
    AsEntry(root).GetChild(c.index < 3 ? c.index : 3, fetched);
    EXPECT_EQ(fetched.Get(), child.Get());
  }
}

TEST(ConfigEntry, ParentLinks) {
  EntryPtr root = NewEntry(u"r");
  CConfigEntry orphan(u"o");
  EXPECT_FALSE(orphan.HasParent());
  EXPECT_EQ(orphan.GetParent(), nullptr);
  orphan.SetParent(root.Get());
  EXPECT_TRUE(orphan.HasParent());

  // The (name, parent) constructor links up but does not add.
  CConfigEntry linked(u"l", root.Get());
  EXPECT_EQ(linked.GetParent(), root.Get());
  EXPECT_FALSE(root->HasChildren());
}

TEST(ConfigEntry, RemoveChildDropsTheReferenceAndTheLink) {
  EntryPtr root = NewEntry(u"r");
  EntryPtr kept = AddChild(root, u"kept");
  // The result of AddChild is a temporary, so after this statement the root's list holds the only
  // strong reference and the weak pointer can observe its end.
  sgutil::TWeakPointer<IConfigEntry> dropped(AddChild(root, u"dropped"));
  AddChild(root, u"last");

  AsEntry(root).RemoveChild(1);
  EXPECT_EQ(dropped.Lock(), nullptr);
  AsEntry(root).RemoveChild(0);
  EXPECT_EQ(ChildNames(*root), std::vector<std::u16string>{u"last"});
  // The test still owns this entry, so it survives the removal and its cleared link can be read.
  EXPECT_FALSE(kept->HasParent());
}

// The child is declared outside the block so that it outlives the root. Its parent link is a raw
// pointer and would dangle if the dying root did not clear it; the link further down, from
// grandchild to child, must stay.
TEST(ConfigEntry, ASubtreeOutlivingItsParentHasNoParent) {
  EntryPtr child;
  {
    EntryPtr root = NewEntry(u"r");
    child = AddChild(root, u"c");
    AddChild(child, u"grandchild");
    // Without this check the final HasParent test could pass on a child that was never linked.
    ASSERT_EQ(child->GetParent(), root.Get());
  }
  EXPECT_FALSE(child->HasParent());
  EXPECT_EQ(child->GetChild(0)->GetParent(), child.Get());
}

// Tree used by the search tests (pre-order):
//   root
//     a            k=1
//       t  #1      k=2
//         t #2     k=1
//     t  #3        k=3
//     b
//       c  #4      k=1
//       c  #5      k=2
class ConfigEntrySearch : public testing::Test {
 protected:
  // Pushes to nodes follow the numbering of the drawing, so nodes[i] is node i + 1. The root, a
  // and b are left out and have no number.
  ConfigEntrySearch() {
    root = NewEntry(u"root");
    EntryPtr a = AddChild(root, u"a");
    AsEntry(a).AddAttribute(u"k", u"1");
    nodes.push_back(AddChild(a, u"t"));
    AsEntry(nodes[0]).AddAttribute(u"k", u"2");
    nodes.push_back(AddChild(nodes[0], u"t"));
    AsEntry(nodes[1]).AddAttribute(u"k", u"1");
    nodes.push_back(AddChild(root, u"t"));
    AsEntry(nodes[2]).AddAttribute(u"k", u"3");
    EntryPtr b = AddChild(root, u"b");
    nodes.push_back(AddChild(b, u"c"));
    AsEntry(nodes[3]).AddAttribute(u"k", u"1");
    nodes.push_back(AddChild(b, u"c"));
    AsEntry(nodes[4]).AddAttribute(u"k", u"2");
  }

  // The index (1-based as in the drawing) of the node the pointer holds.
  int NodeNumber(const EntryPtr& found) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].Get() == found.Get()) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  EntryPtr root;
  std::vector<EntryPtr> nodes;
};

// A flat search for t sees only a, t and b below the root and finds node 3; a recursive one enters
// a before moving on to that sibling and finds node 1. Case matters, and an empty name matches
// nothing.
TEST_F(ConfigEntrySearch, ByNameFindsTheFirstInPreOrder) {
  const struct {
    std::u16string name;
    bool recursive;
    int node;  // 0: not found
  } cases[] = {
      {u"t", false, 3}, {u"t", true, 1}, {u"c", false, 0}, {u"c", true, 4},
      {u"T", true, 0},  {u"x", true, 0}, {u"", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::string(c.name.begin(), c.name.end()) << " " << c.recursive);
    EntryPtr found = nodes[0];  // untouched unless found
    EXPECT_EQ(root->FindChild(c.name, c.recursive, found), c.node != 0);
    EXPECT_EQ(NodeNumber(found), c.node != 0 ? c.node : 1);
    EntryPtr direct;
    EXPECT_EQ(AsEntry(root).FindChildByName(c.name, c.recursive, direct), c.node != 0);
    EXPECT_EQ(NodeNumber(direct), c.node);
  }
}

// With k=1 the recursive search for t rejects node 1, whose k is 2, but must still go into it to
// reach node 2. A match on the name alone therefore may not end the descent.
TEST_F(ConfigEntrySearch, ByAttributeSearchesBelowANameThatMatchedAlone) {
  const struct {
    std::u16string name, attribute, value;
    bool recursive;
    int node;
  } cases[] = {
      {u"t", u"k", u"3", false, 3}, {u"t", u"k", u"3", true, 3}, {u"t", u"k", u"1", false, 0},
      {u"t", u"k", u"1", true, 2},  {u"t", u"k", u"2", true, 1}, {u"c", u"k", u"2", true, 5},
      {u"c", u"k", u"2", false, 0}, {u"t", u"q", u"1", true, 0}, {u"t", u"k", u"9", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::string(c.name.begin(), c.name.end()) << " "
                 << std::string(c.value.begin(), c.value.end()) << " " << c.recursive);
    EntryPtr found;
    EXPECT_EQ(root->FindChild(c.name, c.attribute, c.value, c.recursive, found), c.node != 0);
    EXPECT_EQ(NodeNumber(found), c.node);
    EntryPtr direct;
    EXPECT_EQ(AsEntry(root).FindChildByAttribute(c.name, c.attribute, c.value, c.recursive, direct),
              c.node != 0);
    EXPECT_EQ(NodeNumber(direct), c.node);
  }
}

// An entry kind of another implementation, wrapping a CConfigEntry.
class CForwardingEntry : public IConfigEntry {
 public:
  explicit CForwardingEntry(const std::u16string& name) : m_inner(new CConfigEntry(name)) {}
  std::u16string GetName() const override { return m_inner->GetName(); }
  std::u16string GetValue() const override { return m_inner->GetValue(); }
  std::size_t GetAttributeCount() const override { return m_inner->GetAttributeCount(); }
  void GetAttribute(std::size_t i, std::u16string& n, std::u16string& v) const override {
    m_inner->GetAttribute(i, n, v);
  }
  bool GetAttribute(std::u16string_view n, std::u16string& v) const override {
    return m_inner->GetAttribute(n, v);
  }
  bool HasChildren() const override { return m_inner->HasChildren(); }
  std::size_t GetChildCount() const override { return m_inner->GetChildCount(); }
  EntryPtr GetChild(std::size_t i) const override { return m_inner->GetChild(i); }
  bool FindChild(std::u16string_view n, bool r, EntryPtr& c) const override {
    return m_inner->FindChild(n, r, c);
  }
  bool FindChild(std::u16string_view n, std::u16string_view an, std::u16string_view av, bool r,
                 EntryPtr& c) const override {
    return m_inner->FindChild(n, an, av, r, c);
  }
  bool HasParent() const override { return m_inner->HasParent(); }
  IConfigEntry* GetParent() const override { return m_inner->GetParent(); }
  void SetParent(IConfigEntry* p) override { m_inner->SetParent(p); }

  CConfigEntry& Inner() { return *m_inner; }

 private:
  TMngPointer<CConfigEntry> m_inner;
};

TEST(ConfigEntry, SearchesDescendIntoChildrenOfAnyEntryKind) {
  EntryPtr root = NewEntry(u"root");
  // The raw pointer is kept for access to Inner(); ownership passes to the EntryPtr below, so it
  // is valid only while the root holds the entry.
  auto* foreign = new CForwardingEntry(u"f");
  AsEntry(root).InsertChild(0, EntryPtr(foreign));
  EntryPtr target = NewEntry(u"target");
  AsEntry(target).AddAttribute(u"k", u"v");
  foreign->Inner().InsertChild(0, target);

  EntryPtr found;
  EXPECT_TRUE(root->FindChild(u"target", true, found));
  EXPECT_EQ(found.Get(), target.Get());
  // Emptied so that the checks after the second search cannot pass on the first one's result.
  found.Release();
  EXPECT_TRUE(root->FindChild(u"target", u"k", u"v", true, found));
  EXPECT_EQ(found.Get(), target.Get());
  EXPECT_FALSE(root->FindChild(u"target", false, found));
  EXPECT_EQ(foreign->GetParent(), root.Get());
}

}  // namespace
