#pragma once
// A settings tree over the registry: a root key path in one compartment,
// opened with given flags, through which configuration code reads and writes
// typed values and walks sub-keys and values below the root.
//
// Compared with CRegistry, every registry failure reaches the caller as a
// CProfileLogicException, every value read or written is traced when tracing
// is on, and key paths are joined with one backslash. A missing value is no
// failure: the readers answer false. A profile is used by one thread at a
// time.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"

namespace sgutil {

// Every registry failure of a profile, thrown with the registry exception's
// whole description (its header included), source file and line.
SG_DECLARE_EXCEPTION(CProfileLogicException, CLogicException);

// Throws the registry failure on as a profile failure: its description,
// source file, line and native cause. For code that reaches the registry
// beside a profile and reports failures as the profile does.
[[noreturn]] void ThrowAsProfileFailure(const CRegistryLogicException& failure);

class CProfile {
 public:
  // flags: 1 read, 2 write, 4 create (callers use 1, 6 and 7). The root key is
  // opened by the first operation that needs it.
  CProfile(int compartment, const std::u16string& rootPath, int flags);
  virtual ~CProfile();
  CProfile(const CProfile&) = delete;
  CProfile& operator=(const CProfile&) = delete;

  std::u16string GetRootPath() const;
  // Closes the root key when the path changes; the next operation opens the
  // new one.
  void SetRootPath(const std::u16string& rootPath);

  // The two paths joined by one backslash; the second for an empty first.
  static std::u16string CombineKeyPath(const std::u16string& first, const std::u16string& second);
  // Never throws.
  static bool KeyExists(int compartment, const std::u16string& keyPath);
  // KeyExists in the profile's compartment for a full path below the
  // compartment's root (not below the profile's root). Never throws.
  bool PathExists(const std::u16string& keyPath);

  bool SubKeyExists(const std::u16string& subKeyPath);
  bool ValueExists(const std::u16string& valueName);
  uint32_t GetNumberOfSubKeys();
  uint32_t GetNumberOfValues();
  std::u16string GetSubKeyAtPosition(int index);
  std::u16string GetValueNameAtPosition(int index);

  // Deletes the sub-key of that name with all it holds, else the value of
  // that name; does nothing when there is neither.
  void Delete(const std::u16string& name);

  bool GetNumberValue(const std::u16string& valueName, uint32_t& value);
  bool GetStringValue(const std::u16string& valueName, std::u16string& value);
  bool GetBinaryValue(const std::u16string& valueName, std::vector<uint8_t>& value);
  bool GetStringValueAtPosition(int index, std::u16string& value);
  void SetNumberValue(const std::u16string& valueName, uint32_t value);
  void SetStringValue(const std::u16string& valueName, const std::u16string& value);
  void SetBinaryValue(const std::u16string& valueName, const std::vector<uint8_t>& value);

 private:
  std::u16string m_rootPath;
  int m_compartment;
  [[maybe_unused]] int m_flags;
  CRegistry m_registry;
};

}  // namespace sgutil
