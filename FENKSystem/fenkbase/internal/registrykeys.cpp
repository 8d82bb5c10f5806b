/*
 * Registry helpers that open a key for the length of one call and keep no handle afterwards. The
 * reading and deleting ones test for the key before opening it, so a missing key ends in an empty
 * result or no action. DeleteKeyIfEmpty finishes through DeleteSubKey, and HasSubKeyNamed searches
 * what SubKeyNames lists. None of them takes ConfigurationMutex, so a test and the change after it
 * belong together only while the caller holds that lock.
 */
#include "fenkbase/internal/registrykeys.h"

#include <algorithm>

#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/threads/mutex.h"

namespace fenk::internal {

std::vector<std::u16string> SubKeyNames(int compartment, const std::u16string& keyPath) {
  std::vector<std::u16string> names;
  if (!sgutil::CProfile::KeyExists(compartment, keyPath)) return names;
  sgutil::CProfile key(compartment, keyPath, sgutil::kRegistryRead);
  const uint32_t count = key.GetNumberOfSubKeys();
  for (uint32_t index = 0; index < count; ++index) {
    names.push_back(key.GetSubKeyAtPosition(static_cast<int>(index)));
  }
  return names;
}

bool HasSubKeyNamed(int compartment, const std::u16string& keyPath, const std::u16string& name) {
  const std::vector<std::u16string> names = SubKeyNames(compartment, keyPath);
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::u16string ReadUnnamedValue(int compartment, const std::u16string& keyPath) {
  std::u16string value;
  if (sgutil::CProfile::KeyExists(compartment, keyPath)) {
    sgutil::CProfile(compartment, keyPath, sgutil::kRegistryRead).GetStringValue(u"", value);
  }
  return value;
}

void DeleteSubKey(int compartment, const std::u16string& keyPath, const std::u16string& name) {
  // Testing the combined path covers a missing parent too, so the open for writing below is
  // reached only when both keys are there.
  if (!sgutil::CProfile::KeyExists(compartment, sgutil::CProfile::CombineKeyPath(keyPath, name))) {
    return;
  }
  // Delete would take a value of that name when there is no such sub-key.
  sgutil::CProfile(compartment, keyPath, sgutil::kRegistryRead | sgutil::kRegistryWrite)
      .Delete(name);
}

void DeleteValue(int compartment, const std::u16string& keyPath, const std::u16string& name) {
  if (!sgutil::CProfile::KeyExists(compartment, keyPath)) return;
  // CProfile::Delete would take a sub-key of the same name first.
  try {
    sgutil::CRegistry key(compartment, keyPath, sgutil::kRegistryRead | sgutil::kRegistryWrite);
    // The test makes a missing value a normal outcome instead of a failure from DeleteValue.
    if (key.ValueExists(name)) key.DeleteValue(name);
  } catch (const sgutil::CRegistryLogicException& failure) {
    sgutil::ThrowAsProfileFailure(failure);
  }
}

void DeleteKeyIfEmpty(int compartment, const std::u16string& keyPath) {
  if (!sgutil::CProfile::KeyExists(compartment, keyPath)) return;
  sgutil::CProfile key(compartment, keyPath, sgutil::kRegistryRead);
  if (key.GetNumberOfSubKeys() != 0 || key.GetNumberOfValues() != 0) return;
  const std::u16string parent = sgutil::CRegistry::GetParentKeyPath(keyPath);
  // A key without a parent path is left in place, since deletion goes through the parent.
  if (parent.empty()) return;
  // The 1 skips the separator: for "A\B\C" the parent "A\B" has 3 units, so substr(4) gives "C".
  DeleteSubKey(compartment, parent, keyPath.substr(parent.size() + 1));
}

void CopyKey(int compartment, const std::u16string& source, const std::u16string& destination) {
  try {
    sgutil::CopyRegistryRecursive(compartment, source, compartment, destination);
  } catch (const sgutil::CRegistryLogicException& failure) {
    sgutil::ThrowAsProfileFailure(failure);
  }
}

sgutil::CMutex& ConfigurationMutex() {
  // Built by the first call, even when threads race; if construction throws, the next call tries
  // again.
  static sgutil::CMutex mutex(u"FENKConfigManager", 0);
  return mutex;
}

}  // namespace fenk::internal
