#include "platform/internal/registrytree.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/internal/casefold.h"
#include "platform/internal/registrysyntax.h"

namespace platform::internal {

namespace {

constexpr std::string_view kTreeMagic = "quillan-registry";
// Version 1 has no generation; it is read, and replaced by version 2 at the
// first write.
constexpr uint32_t kFirstVersion = 1;
constexpr uint32_t kVersion = 2;

void AppendKey(std::string& out, const RegistryNode& node,
               std::vector<const std::u16string*>& path) {
  path.push_back(&node.name);
  out += "key";
  for (const std::u16string* name : path) {
    out += ' ';
    AppendQuoted(out, *name);
  }
  out += '\n';
  for (const RegistryValue& value : node.values) {
    out += "  ";
    AppendValue(out, value);
    out += '\n';
  }
  for (const RegistryNode& child : node.children) AppendKey(out, child, path);
  path.pop_back();
}

// The keys are first collected flat, each found by (parent, upper-case name)
// in a map, so that a file whose keys come in any order is read in
// n log n; the tree is built once at the end.
struct FlatKey {
  std::u16string name;
  std::u16string upper;
  std::vector<RegistryValue> values;
  std::vector<std::size_t> children;
};

class FlatTree {
 public:
  FlatTree() : m_keys(1) {}

  std::size_t ChildFor(std::size_t parent, const std::u16string& name) {
    std::u16string upper = UpperCaseUnits(name);
    auto [it, inserted] = m_index.try_emplace({parent, upper}, m_keys.size());
    if (inserted) {
      m_keys.push_back(FlatKey{name, std::move(upper), {}, {}});
      m_keys[parent].children.push_back(it->second);
    }
    return it->second;
  }

  std::vector<RegistryValue>& ValuesOf(std::size_t key) { return m_keys[key].values; }

  // Moves the keys into the tree below root; depth is bounded by the reader.
  // False when a key holds two values whose names differ only in case.
  bool Build(std::size_t index, RegistryNode& node) {
    FlatKey& key = m_keys[index];
    for (RegistryValue& value : key.values) {
      if (!node.values.Add(std::move(value))) return false;
    }
    std::sort(key.children.begin(), key.children.end(),
              [&](std::size_t a, std::size_t b) { return m_keys[a].upper < m_keys[b].upper; });
    node.children.resize(key.children.size());
    for (std::size_t i = 0; i < key.children.size(); ++i) {
      FlatKey& child = m_keys[key.children[i]];
      node.children[i].name = std::move(child.name);
      node.children[i].upper = std::move(child.upper);
      if (!Build(key.children[i], node.children[i])) return false;
    }
    return true;
  }

 private:
  std::vector<FlatKey> m_keys;
  std::map<std::pair<std::size_t, std::u16string>, std::size_t> m_index;
};

// How an upper-case name compares with the upper case of another name, in
// the order of std::u16string's own comparison, without making that upper
// case.
int CompareWithUpperCase(std::u16string_view upper, std::u16string_view name) {
  const std::size_t common = std::min(upper.size(), name.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t other = UpperCaseUnit(name[i]);
    if (upper[i] != other) return upper[i] < other ? -1 : 1;
  }
  return upper.size() < name.size() ? -1 : upper.size() > name.size() ? 1 : 0;
}

// The first of the children sorted by upper-case name that is not before
// the name's upper case.
std::vector<RegistryNode>::const_iterator LowerBoundAnyCase(
    const std::vector<RegistryNode>& children, std::u16string_view name) {
  return std::lower_bound(children.begin(), children.end(), name,
                          [](const RegistryNode& node, std::u16string_view key) {
                            return CompareWithUpperCase(node.upper, key) < 0;
                          });
}

bool ReadHeader(LineCursor& cursor, uint64_t& generation) {
  std::string_view magic;
  uint32_t version = 0;
  if (!cursor.Word(magic) || magic != kTreeMagic || !cursor.Number(version)) return false;
  if (version == kFirstVersion) {
    generation = 0;
  } else if (version != kVersion || !cursor.Number(generation) || generation == 0) {
    return false;
  }
  return cursor.AtEnd();
}

}  // namespace

const RegistryValue* RegistryValues::Find(std::u16string_view upperName) const {
  const auto found = m_index.find(upperName);
  return found == m_index.end() ? nullptr : &m_values[found->second];
}

RegistryValue* RegistryValues::Find(std::u16string_view upperName) {
  return const_cast<RegistryValue*>(std::as_const(*this).Find(upperName));
}

bool RegistryValues::Add(RegistryValue value) {
  if (!m_index.try_emplace(value.upper, m_values.size()).second) return false;
  m_values.push_back(std::move(value));
  return true;
}

bool RegistryValues::Erase(std::u16string_view upperName) {
  const auto found = m_index.find(upperName);
  if (found == m_index.end()) return false;
  const std::size_t index = found->second;
  m_index.erase(found);
  m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t i = index; i < m_values.size(); ++i) m_index[m_values[i].upper] = i;
  return true;
}

RegistryNode* RegistryNode::FindChild(std::u16string_view upperName) {
  return const_cast<RegistryNode*>(std::as_const(*this).FindChild(upperName));
}

const RegistryNode* RegistryNode::FindChild(std::u16string_view upperName) const {
  auto it = std::lower_bound(
      children.begin(), children.end(), upperName,
      [](const RegistryNode& node, std::u16string_view name) { return node.upper < name; });
  return it != children.end() && it->upper == upperName ? &*it : nullptr;
}

RegistryNode* RegistryNode::FindChildAnyCase(std::u16string_view name) {
  return const_cast<RegistryNode*>(std::as_const(*this).FindChildAnyCase(name));
}

const RegistryNode* RegistryNode::FindChildAnyCase(std::u16string_view name) const {
  const auto it = LowerBoundAnyCase(children, name);
  return it != children.end() && CompareWithUpperCase(it->upper, name) == 0 ? &*it : nullptr;
}

RegistryNode& RegistryNode::ChildFor(std::u16string_view name) {
  // Most writes go to keys that exist: the name is upper-cased only for a
  // key that is made.
  const auto found = LowerBoundAnyCase(children, name);
  if (found != children.end() && CompareWithUpperCase(found->upper, name) == 0) {
    return children[static_cast<std::size_t>(found - children.begin())];
  }
  RegistryNode child;
  child.name = std::u16string(name);
  child.upper = UpperCaseUnits(name);
  return *children.insert(found, std::move(child));
}

bool RegistryNode::EraseChild(std::u16string_view upperName) {
  auto it = std::lower_bound(
      children.begin(), children.end(), upperName,
      [](const RegistryNode& node, std::u16string_view name) { return node.upper < name; });
  if (it == children.end() || it->upper != upperName) return false;
  children.erase(it);
  return true;
}

std::string SerializeRegistry(const RegistryNode& root, uint64_t generation) {
  std::string out;
  out += kTreeMagic;
  out += ' ';
  out += std::to_string(kVersion);
  out += ' ';
  out += std::to_string(generation);
  out += '\n';
  for (const RegistryValue& value : root.values) {
    AppendValue(out, value);
    out += '\n';
  }
  std::vector<const std::u16string*> path;
  for (const RegistryNode& child : root.children) AppendKey(out, child, path);
  out += "end\n";
  return out;
}

bool ParseRegistry(std::string_view text, RegistryNode& root, uint64_t& generation) {
  if (text.size() > kMaxStoreSize) return false;
  FlatTree tree;
  std::size_t current = 0;  // the key that value lines belong to; 0 is the root
  bool headerSeen = false;
  bool endSeen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    LineCursor cursor(line);
    if (!headerSeen) {
      if (!ReadHeader(cursor, generation)) return false;
      headerSeen = true;
      continue;
    }
    if (cursor.AtEnd()) continue;                              // blank line
    if (line[line.find_first_not_of(" \t")] == '#') continue;  // comment
    if (endSeen) return false;                                 // text after the end line

    std::string_view kind;
    if (!cursor.Word(kind)) return false;
    if (kind == "end") {
      if (!cursor.AtEnd()) return false;
      endSeen = true;
    } else if (kind == "key") {
      std::size_t depth = 0;
      current = 0;
      std::u16string name;
      while (!cursor.AtEnd()) {
        if (!cursor.Quoted(name) || !IsValidKeyName(name) || ++depth > kMaxKeyDepth) return false;
        current = tree.ChildFor(current, name);
      }
      if (depth == 0) return false;
    } else {
      RegistryValue value;
      if (!cursor.Value(kind, value)) return false;
      tree.ValuesOf(current).push_back(std::move(value));
    }
  }
  return endSeen && tree.Build(0, root);
}

}  // namespace platform::internal
