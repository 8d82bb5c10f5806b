#pragma once
// The registry's keys and values in memory, and the stored text of a whole
// tree: the store file (docs/formats/registry.md).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::internal {

// Limits shared with Windows: a key name has at most 255 characters, a value
// name at most 16383, and keys nest at most 512 deep.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;
// The largest store: the store file that is read or written, and the text
// that a store's keys and values would take.
inline constexpr std::size_t kMaxStoreSize = 64 * 1024 * 1024;

struct RegistryValue {
  std::u16string name;   // as first written
  std::u16string upper;  // the name in upper case, for lookups
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// The values of a key in the order of their creation, found by upper-case
// name in constant time.
class RegistryValues {
 public:
  std::size_t size() const { return m_values.size(); }
  bool empty() const { return m_values.empty(); }
  const RegistryValue& operator[](std::size_t index) const { return m_values[index]; }
  std::vector<RegistryValue>::const_iterator begin() const { return m_values.begin(); }
  std::vector<RegistryValue>::const_iterator end() const { return m_values.end(); }

  const RegistryValue* Find(std::u16string_view upperName) const;
  RegistryValue* Find(std::u16string_view upperName);
  // Adds a value whose upper-case name no value has; false (nothing added)
  // when one has.
  bool Add(RegistryValue value);
  // Removes the value of that upper-case name; false when there is none.
  bool Erase(std::u16string_view upperName);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>()(text);
    }
  };

  std::vector<RegistryValue> m_values;
  std::unordered_map<std::u16string, std::size_t, Hash, std::equal_to<>> m_index;
};

struct RegistryNode {
  std::u16string name;
  std::u16string upper;
  RegistryValues values;
  std::vector<RegistryNode> children;  // sorted by upper-case name

  // The child of that upper-case name, or null.
  RegistryNode* FindChild(std::u16string_view upperName);
  const RegistryNode* FindChild(std::u16string_view upperName) const;
  // The child of that name in any case, or null; the name is compared as
  // its upper case without being copied.
  RegistryNode* FindChildAnyCase(std::u16string_view name);
  const RegistryNode* FindChildAnyCase(std::u16string_view name) const;
  // The child of that name (any case), created in its sorted place when
  // missing.
  RegistryNode& ChildFor(std::u16string_view name);
  // Removes the child of that upper-case name with everything below it;
  // false when there is none.
  bool EraseChild(std::u16string_view upperName);
};

// The stored text of a tree (the root's own name is not stored), marked
// with the store's generation, which the journal refers to.
std::string SerializeRegistry(const RegistryNode& root, uint64_t generation);

// Reads a stored text into root (which must be empty) and its generation
// (0 for the first form of the file, which has none); false when the text
// is not a well-formed store of a known version, root then being
// unspecified.
bool ParseRegistry(std::string_view text, RegistryNode& root, uint64_t& generation);

}  // namespace platform::internal
