#pragma once
// Key-level operations of the configuration manager over the registry, and
// the lock under which the manager changes the registry. Registry failures
// reach the caller as sgutil::CProfileLogicException, as those of CProfile
// do.

#include <string>
#include <vector>

namespace sgutil {
class CMutex;
}

namespace fenk::internal {

// The names of the key's sub-keys in the registry's order; none when the key
// does not exist.
std::vector<std::u16string> SubKeyNames(int compartment, const std::u16string& keyPath);
// Whether one of the key's sub-keys is named exactly so (the registry itself
// ignores case).
bool HasSubKeyNamed(int compartment, const std::u16string& keyPath, const std::u16string& name);
// The unnamed value of the key; empty when the key or the value is missing.
std::u16string ReadUnnamedValue(int compartment, const std::u16string& keyPath);
// Deletes the sub-key with everything below it; nothing when it is missing.
void DeleteSubKey(int compartment, const std::u16string& keyPath, const std::u16string& name);
// Deletes the value; nothing when it is missing.
void DeleteValue(int compartment, const std::u16string& keyPath, const std::u16string& name);
// Deletes the key when it has neither sub-keys nor values.
void DeleteKeyIfEmpty(int compartment, const std::u16string& keyPath);
// Copies a key with everything below it onto destination (made when
// missing; values of the same names are overwritten).
void CopyKey(int compartment, const std::u16string& source, const std::u16string& destination);

// The user's lock on the FENK configuration: a named mutex shared by every
// process of the user. Made on first use; throws
// sgutil::CMutexCreateFailedException when it cannot be opened.
sgutil::CMutex& ConfigurationMutex();

}  // namespace fenk::internal
