#pragma once
// The registry: a persistent tree of keys holding typed values, in two
// compartments, the machine's and the user's, with the Windows semantics the
// rest of the system relies on. Key and value names are case-insensitive and
// case-preserving; sub-keys are enumerated in the order of their upper-case
// names, values in the order of their creation. Every operation answers with
// a Windows error number (platform/system/errors.h), 0 on success.
//
// Each compartment is a store file and its journal in a folder of its own
// (RegistryDirectory), in the text formats of docs/formats/registry.md.
// Readers see the last complete write; a write takes an exclusive lock on
// the folder's lock file, catches up with the other writers' changes and
// appends its own to the journal as one checked line, so that processes and
// threads writing at once lose nothing and a crash leaves each value old or
// new, never a mix. A read of an unchanged store costs one stat; a write
// costs in proportion to its change. A burst of reads (RegistryReadBurst)
// looks at the files once, a burst of writes (RegistryWriteBurst) takes the
// lock once. A store that cannot be read makes every operation on its
// compartment fail with kErrorRegistryCorrupt; it is never overwritten.
//
// Thread safety: RegistryKey objects are independent; any number of them may
// be used on different threads at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Compartments.
inline constexpr int kRegistryMachine = 0;
inline constexpr int kRegistryUser = 1;

// Environment variables that move a compartment's store to another folder
// (tests, several installations side by side).
inline constexpr const char* kRegistryMachineDirVariable = "SG_REGISTRY_MACHINE_DIR";
inline constexpr const char* kRegistryUserDirVariable = "SG_REGISTRY_USER_DIR";

// Value types (the Windows numbers); any other number is stored as given.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

// Access rights of a key (the Windows bits).
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr uint32_t kKeyNotify = 0x0010;
inline constexpr uint32_t kKeyCreateLink = 0x0020;
inline constexpr uint32_t kAccessDelete = 0x00010000;
inline constexpr uint32_t kStandardRightsRead = 0x00020000;
inline constexpr uint32_t kStandardRightsWrite = 0x00020000;
inline constexpr uint32_t kKeyRead = 0x00020019;
inline constexpr uint32_t kKeyWrite = 0x00020006;
inline constexpr uint32_t kKeyAllAccess = 0x000F003F;

// The folder of a compartment's store: the variable above when set and not
// empty; else for the user $XDG_CONFIG_HOME/quillan (~/.config/quillan when
// that is unset or not absolute), for the machine /etc/quillan. Empty for an
// unknown compartment. Read from the environment at every call.
std::string RegistryDirectory(int compartment);
// The store's file in that folder (its journal lies beside it).
inline constexpr const char* kRegistryStoreFileName = "registry.txt";

// Whether two key or value names name the same entry, by the registry's own
// comparison (case-blind, see above).
bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b);

struct RegistryKeyInfo {
  uint32_t subKeyCount = 0;
  uint32_t maxSubKeyNameLength = 0;  // characters, without terminator
  uint32_t valueCount = 0;
  uint32_t maxValueNameLength = 0;  // characters, without terminator
  uint32_t maxValueDataSize = 0;    // bytes
};

// A handle on an open key: its compartment, its path and the access it was
// opened with. Null handles (default-constructed, moved-from, closed, or the
// root of an unknown compartment) fail every operation with
// kErrorInvalidHandle. A handle whose key was deleted fails with
// kErrorKeyDeleted. Opening for any writing right fails with
// kErrorAccessDenied where the file system does not let this process write
// the compartment's folder.
//
// Names and paths end at their first NUL, as Windows' do. A sub-key path is
// relative to the handle's key, its components separated by backslashes; a
// trailing or doubled backslash is ignored, a leading one is
// kErrorBadPathname, a component of more than 255 characters or a path
// deeper than 512 keys kErrorInvalidParameter.
class RegistryKey;

// Holds a compartment's store for the writes this thread makes while the
// object lives, as one save of many small values (a page's layout) wants:
// the first write takes the folder's lock and catches up with the files,
// each later one appends its line at once, and the lock goes with the
// object. Every write still answers for itself. Other processes' writers
// wait for the end; reads of the compartment, here or elsewhere, go on and
// see each write as it is made. Nestable; used on the thread that made it.
class RegistryWriteBurst {
 public:
  explicit RegistryWriteBurst(int compartment);
  ~RegistryWriteBurst();
  RegistryWriteBurst(const RegistryWriteBurst&) = delete;
  RegistryWriteBurst& operator=(const RegistryWriteBurst&) = delete;

 private:
  void* m_store = nullptr;  // the compartment's store, or none
};

// Lets the reads of a compartment this thread makes while the object lives
// look at the store's files once, at the first of them: they see the store
// as it was then, with this process's own writes, and the next read after
// the object sees what other processes and hand edits changed meanwhile.
// For the reads of one question (a key and its values); nestable; used on
// the thread that made it.
class RegistryReadBurst {
 public:
  explicit RegistryReadBurst(int compartment);
  ~RegistryReadBurst();
  RegistryReadBurst(const RegistryReadBurst&) = delete;
  RegistryReadBurst& operator=(const RegistryReadBurst&) = delete;

 private:
  void* m_store = nullptr;  // the compartment's store, or none
};

class RegistryKey {
 public:
  RegistryKey() = default;
  // The root key of a compartment, with all access; null for a compartment
  // other than kRegistryMachine and kRegistryUser.
  static RegistryKey Root(int compartment);

  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() = default;

  bool IsNull() const { return m_compartment < 0; }
  void Close();

  // Opens an existing sub-key (kErrorFileNotFound when missing); an empty
  // path gives a new handle on the same key.
  uint32_t Open(std::u16string_view subKey, uint32_t access, RegistryKey& result) const;
  // Opens the sub-key, creating it and the keys on its way when missing.
  // Needs kKeyCreateSubKey on this handle. created (when given) tells whether
  // the key was made.
  uint32_t Create(std::u16string_view subKey, uint32_t access, RegistryKey& result,
                  bool* created = nullptr) const;
  // Deletes a sub-key that has no sub-keys of its own (kErrorAccessDenied when
  // it has some; an empty path deletes this key, never a root).
  uint32_t DeleteSubKey(std::u16string_view subKey) const;
  // Deletes a sub-key with its values and everything below it, as one
  // change of the store: other processes see the whole tree or none of it
  // gone (an empty path deletes this key, never a root).
  uint32_t DeleteTree(std::u16string_view subKey) const;

  // Type and data size of a value (needs kKeyQueryValue).
  uint32_t QueryValue(std::u16string_view name, uint32_t& type, uint32_t& size) const;
  // The same and the data copied into the buffer; kErrorMoreData (with type
  // and size set) when the buffer is smaller than the data.
  uint32_t QueryValue(std::u16string_view name, uint32_t& type, std::span<uint8_t> buffer,
                      uint32_t& size) const;
  // The name a value was first written under, found by name case-blind as
  // the other lookups are (needs kKeyQueryValue).
  uint32_t QueryValueName(std::u16string_view name, std::u16string& storedName) const;
  // Creates or replaces a value (needs kKeySetValue). A value name differing
  // only in case replaces the stored value and keeps the stored name.
  uint32_t SetValue(std::u16string_view name, uint32_t type, std::span<const uint8_t> data) const;
  uint32_t DeleteValue(std::u16string_view name) const;

  // The name of the sub-key at an index (needs kKeyEnumerateSubKeys):
  // kErrorNoMoreItems past the last one; kErrorMoreData when the name and its
  // terminator need more than nameCapacity characters (name unchanged).
  uint32_t EnumSubKey(uint32_t index, std::size_t nameCapacity, std::u16string& name) const;
  // Name, type and data size of the value at an index (needs kKeyQueryValue);
  // kErrorNoMoreItems and kErrorMoreData for the name as above.
  uint32_t EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name, uint32_t& type,
                     uint32_t& size) const;
  // The same and the data; kErrorMoreData also when the data does not fit
  // the buffer (name, type and size then set).
  uint32_t EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name, uint32_t& type,
                     std::span<uint8_t> buffer, uint32_t& size) const;

  // Counts and longest names (needs kKeyQueryValue).
  uint32_t QueryInfo(RegistryKeyInfo& info) const;

 private:
  RegistryKey(int compartment, std::vector<std::u16string> upperPath, uint32_t access);
  uint32_t DeleteKey(std::u16string_view subKey, bool withSubKeys) const;
  // A null buffer asks for type and size only.
  uint32_t QueryValue(std::u16string_view name, uint32_t& type, std::span<uint8_t>* buffer,
                      uint32_t& size) const;
  uint32_t EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name, uint32_t& type,
                     std::span<uint8_t>* buffer, uint32_t& size) const;

  int m_compartment = -1;
  std::vector<std::u16string> m_upperPath;  // components in upper case
  uint32_t m_access = 0;
};

}  // namespace platform
