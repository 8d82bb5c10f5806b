#pragma once
// Access to one registry key of the machine's or the user's compartment,
// with typed reads and writes, enumeration, and recursive copy and delete.
//
// A CRegistry stands for (compartment, key path, open flags) and opens its
// key on the first operation that needs it. Every failure other than "not
// found" throws a CRegistryLogicException (or one of its kinds) whose text
// names the Windows call, the operation, the Windows error number and the key
// or value. A missing value is no failure: the readers answer false.
// One object is used by one thread at a time; objects on the same key are
// independent.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/registry.h"
#include "sgutil/core/exception.h"

namespace sgutil {

// Compartments.
inline constexpr int kRegistryMachine = 0;
inline constexpr int kRegistryUser = 1;

// Open flags (combined as bits).
inline constexpr int kRegistryRead = 1;
inline constexpr int kRegistryWrite = 2;
inline constexpr int kRegistryCreate = 4;

SG_DECLARE_EXCEPTION(CRegistryLogicException, CLogicException);

SG_DECLARE_EXCEPTION(CRegistryUnableToOpenException, CRegistryLogicException);

SG_DECLARE_EXCEPTION(CRegistryUnableToCreateException, CRegistryLogicException);

class CRegistry {
 public:
  // Compartment 1 (user), empty key path, flags 0.
  CRegistry();
  // Stores the three; the key is opened by the first operation that needs it.
  CRegistry(int compartment, const std::u16string& keyPath, int flags);
  virtual ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Closes the key if one is open; 0 (the Windows result).
  uint32_t Close();
  // A different path (exact comparison) closes the key; the next operation
  // opens the new one.
  void SetKeyPath(const std::u16string& keyPath);
  // Opens (with flag 4 creates) the key and keeps it, replacing the one held;
  // the stored compartment, path and flags stay. Throws
  // CRegistryUnableToOpenException or CRegistryUnableToCreateException and
  // then leaves the object as it was.
  const platform::RegistryKey& Open(int compartment, const std::u16string& keyPath, int flags);
  // Opens the stored key when none is open.
  void EnsureOpen();

  // Never throws.
  static bool KeyExists(int compartment, const std::u16string& keyPath);
  // "Machine", "User" or "?".
  static std::u16string GetCompartmentName(int compartment);
  // The path before its last backslash; empty when it has none.
  static std::u16string GetParentKeyPath(const std::u16string& keyPath);
  // Deletes the sub-key of root and everything below it.
  static void DeleteRegistryRecursive(const platform::RegistryKey& root,
                                      const std::u16string& subKey);

  // False for a missing own key without opening it; never throws for a
  // missing sub-key.
  bool SubKeyExists(const std::u16string& subKeyPath);
  // Exact (case-sensitive) comparison with the stored names.
  bool ValueExists(const std::u16string& valueName);
  void DeleteValue(const std::u16string& valueName);
  void DeleteRegistryRecursive(const std::u16string& subKeyPath);

  // The readers answer false, leaving the out argument as it was, for a
  // missing value or one of another type.
  bool GetNumberValue(const std::u16string& valueName, uint32_t& value);
  void SetNumberValue(const std::u16string& valueName, uint32_t value);
  // A REG_SZ value up to its first NUL.
  bool GetStringValue(const std::u16string& valueName, std::u16string& value);
  // Stored as REG_SZ with its terminating NUL.
  void SetStringValue(const std::u16string& valueName, const std::u16string& value);
  // The strings of a REG_MULTI_SZ value, appended to the list.
  bool GetStringValue(const std::u16string& valueName, std::vector<std::u16string>& values);
  bool GetBinaryValue(const std::u16string& valueName, std::vector<uint8_t>& value);
  void SetBinaryValue(const std::u16string& valueName, const std::vector<uint8_t>& value);
  // The data size in bytes; 0 for a missing value.
  uint32_t GetValueSize(const std::u16string& valueName);

  uint32_t GetNumberOfSubKeys();
  uint32_t GetNumberOfValues();
  uint32_t GetLongestSubKeyLength();
  uint32_t GetLongestValueNameLength();
  // Throw (with error 259) past the last entry.
  std::u16string GetSubKeyAtPosition(int index);
  std::u16string GetValueNameAtPosition(int index);
  bool GetStringValueAtPosition(int index, std::u16string& value);
  bool GetStringValueAtPosition(int index, std::vector<std::u16string>& values);

 private:
  // Reads the value into data when it has the expected type. False when it
  // is missing or of another type; any other failure throws with the texts
  // of the named method.
  bool QueryTypedValue(const std::u16string& valueName, uint32_t expectedType,
                       const char16_t* method, std::vector<uint8_t>& data);
  platform::RegistryKey m_key;
  int m_compartment = kRegistryUser;
  std::u16string m_keyPath;
  int m_flags = 0;
};

// Copies a key with all its values and sub-keys; destination values of the
// same names are overwritten, others stay.
void CopyRegistryRecursive(const platform::RegistryKey& sourceRoot,
                           const std::u16string& sourceSubKey,
                           const platform::RegistryKey& destinationRoot,
                           const std::u16string& destinationSubKey);
// The same between the roots of two compartments.
void CopyRegistryRecursive(int sourceCompartment, const std::u16string& sourceSubKey,
                           int destinationCompartment, const std::u16string& destinationSubKey);

}  // namespace sgutil
