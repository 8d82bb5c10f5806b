/*
 * Forwards typed reads, writes and enumeration to one CRegistry member, which holds the open key.
 * Operations on that key run inside Guarded, which catches CRegistryLogicException and throws it
 * on through ThrowAsProfileFailure. The typed readers and writers then trace the root path, the
 * name or index and, except for binary data, the value; a call that throws leaves no trace line.
 * The root path is held twice, here and in the CRegistry, and SetRootPath changes both together.
 */
#include "sgutil/registry/profile.h"

#include <utility>

#include "sgutil/files/path.h"
#include "sgutil/messages/trace.h"

namespace sgutil {

namespace {

constexpr const char16_t* kGetCategory = u"\\\\sgutil\\Profile\\GetValue";
constexpr const char16_t* kSetCategory = u"\\\\sgutil\\Profile\\SetValue";

// Runs one registry operation and turns a registry failure into the
// profile's own exception.
template <class Operation>
auto Guarded(Operation&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const CRegistryLogicException& e) {
    // ThrowAsProfileFailure is [[noreturn]], so this branch needs no result even when the
    // operation returns one. Exceptions of other types pass through unchanged.
    ThrowAsProfileFailure(e);
  }
}

}  // namespace

void ThrowAsProfileFailure(const CRegistryLogicException& failure) {
  CProfileLogicException profile(failure.GetMessage(), failure.GetSourceFile(), failure.GetLine());
  // The constructor takes only text, file and line, so the native cause must be set before the
  // throw or the caller loses it.
  profile.SetNativeCause(failure.GetNativeCause());
  throw profile;
}

// Only the low three flag bits reach the registry: 14 & 7 is 6, write and create. m_flags keeps
// the number as it was passed.
CProfile::CProfile(int compartment, const std::u16string& rootPath, int flags)
    : m_rootPath(rootPath),
      m_compartment(compartment),
      m_flags(flags),
      m_registry(compartment, rootPath, flags & 7) {}

CProfile::~CProfile() = default;

std::u16string CProfile::GetRootPath() const { return m_rootPath; }

void CProfile::SetRootPath(const std::u16string& rootPath) {
  m_rootPath = rootPath;
  m_registry.SetKeyPath(rootPath);
}

std::u16string CProfile::CombineKeyPath(const std::u16string& first, const std::u16string& second) {
  return CPath::Combine(first, second);
}

bool CProfile::KeyExists(int compartment, const std::u16string& keyPath) {
  return CRegistry::KeyExists(compartment, keyPath);
}

// Needs no Guarded, since CRegistry::KeyExists turns an error code into false instead of throwing.
bool CProfile::PathExists(const std::u16string& keyPath) {
  return CRegistry::KeyExists(m_compartment, keyPath);
}

bool CProfile::SubKeyExists(const std::u16string& subKeyPath) {
  return Guarded([&] { return m_registry.SubKeyExists(subKeyPath); });
}

bool CProfile::ValueExists(const std::u16string& valueName) {
  return Guarded([&] { return m_registry.ValueExists(valueName); });
}

uint32_t CProfile::GetNumberOfSubKeys() {
  return Guarded([&] { return m_registry.GetNumberOfSubKeys(); });
}

uint32_t CProfile::GetNumberOfValues() {
  return Guarded([&] { return m_registry.GetNumberOfValues(); });
}

std::u16string CProfile::GetSubKeyAtPosition(int index) {
  return Guarded([&] { return m_registry.GetSubKeyAtPosition(index); });
}

std::u16string CProfile::GetValueNameAtPosition(int index) {
  return Guarded([&] { return m_registry.GetValueNameAtPosition(index); });
}

void CProfile::Delete(const std::u16string& name) {
  Guarded([&] {
    // The sub-key is tested first, so when a sub-key and a value share the name, one call removes
    // the sub-key and a second call the value. With the root key not yet open and missing from the
    // store, both tests answer false and the root is not created.
    if (m_registry.SubKeyExists(name)) {
      m_registry.DeleteRegistryRecursive(name);
    } else if (m_registry.ValueExists(name)) {
      m_registry.DeleteValue(name);
    }
  });
}

bool CProfile::GetNumberValue(const std::u16string& valueName, uint32_t& value) {
  const bool found = Guarded([&] { return m_registry.GetNumberValue(valueName, value); });
  // Traced for a missing value too; the number shown is then the one the caller passed in, because
  // the registry writes to the reference only on success.
  if (CTrace::IsEnabled()) {
    // The cast matches %d, so numbers from 0x80000000 up appear negative in the trace: 0xFFFFFFFF
    // is shown as -1.
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kGetCategory, u"At root %s, get key %s is %d",
                  m_rootPath.c_str(), valueName.c_str(), static_cast<int>(value));
  }
  return found;
}

bool CProfile::GetStringValue(const std::u16string& valueName, std::u16string& value) {
  const bool found = Guarded([&] { return m_registry.GetStringValue(valueName, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kGetCategory, u"At root %s, get key %s is %s",
                  m_rootPath.c_str(), valueName.c_str(), value.c_str());
  }
  return found;
}

bool CProfile::GetBinaryValue(const std::u16string& valueName, std::vector<uint8_t>& value) {
  const bool found = Guarded([&] { return m_registry.GetBinaryValue(valueName, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kGetCategory, u"At root %s, get key %s",
                  m_rootPath.c_str(), valueName.c_str());
  }
  return found;
}

bool CProfile::GetStringValueAtPosition(int index, std::u16string& value) {
  // An index past the last value ends in an exception, not in false; false is the answer for a
  // value that is not of string type.
  const bool found = Guarded([&] { return m_registry.GetStringValueAtPosition(index, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kGetCategory, u"At root %s, get key at index %d is %s",
                  m_rootPath.c_str(), index, value.c_str());
  }
  return found;
}

void CProfile::SetNumberValue(const std::u16string& valueName, uint32_t value) {
  Guarded([&] { m_registry.SetNumberValue(valueName, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSetCategory, u"At root %s, set key %s to %d",
                  m_rootPath.c_str(), valueName.c_str(), static_cast<int>(value));
  }
}

void CProfile::SetStringValue(const std::u16string& valueName, const std::u16string& value) {
  Guarded([&] { m_registry.SetStringValue(valueName, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSetCategory, u"At root %s, set key %s to %s",
                  m_rootPath.c_str(), valueName.c_str(), value.c_str());
  }
}

void CProfile::SetBinaryValue(const std::u16string& valueName, const std::vector<uint8_t>& value) {
  Guarded([&] { m_registry.SetBinaryValue(valueName, value); });
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSetCategory, u"At root %s, set key %s to binary data",
                  m_rootPath.c_str(), valueName.c_str());
  }
}

}  // namespace sgutil
