#pragma once
// The registry's keys and values in memory, and their stored text form
// (docs/formats/registry.md). A tree is a plain value: the store keeps one
// snapshot per compartment and replaces it whole after each write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

// Limits shared with Windows: a key name has at most 255 characters, a value
// name at most 16383, and keys nest at most 512 deep.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;
// The largest store file that is read or written.
inline constexpr std::size_t kMaxStoreSize = 64 * 1024 * 1024;

struct RegistryValue {
  std::u16string name;   // as first written
  std::u16string upper;  // the name in upper case, for lookups
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct RegistryNode {
  std::u16string name;
  std::u16string upper;
  std::vector<RegistryValue> values;   // in the order of their creation
  std::vector<RegistryNode> children;  // sorted by upper-case name

  // The child or value of that upper-case name, or null.
  RegistryNode* FindChild(std::u16string_view upperName);
  const RegistryNode* FindChild(std::u16string_view upperName) const;
  RegistryValue* FindValue(std::u16string_view upperName);
  const RegistryValue* FindValue(std::u16string_view upperName) const;
  // The child of that name (any case), created in its sorted place when
  // missing.
  RegistryNode& ChildFor(std::u16string_view name);
};

// The stored text of a tree (the root's own name is not stored).
std::string SerializeRegistry(const RegistryNode& root);

// Reads a stored text into root (which must be empty); false when the text
// is not a well-formed store of a known version, root then being unspecified.
bool ParseRegistry(std::string_view text, RegistryNode& root);

}  // namespace platform::internal
