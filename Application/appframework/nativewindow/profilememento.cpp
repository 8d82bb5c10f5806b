/*
 * Turns each memento operation into registry calls on a path built afresh from the application
 * profile key and the memento's section. Readers other than GetFloat test that the key exists
 * before they open it, so a missing key answers false; writers open with the create right instead.
 * Floats have no path of their own and go through the binary pair. Every child operation passes
 * its type through ChildSection, which rejects bad names before the registry is touched.
 */
#include "appframework/nativewindow/profilememento.h"

#include <cstring>

#include "sgappshare/sharedservices.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"

namespace appframework {

namespace ext::win32 {

namespace {

// The create right lets a put work on a memento whose key is not there yet, such as a fresh root.
constexpr int kMementoReadWriteCreate =
    sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate;

}  // namespace

CProfileMemento::CProfileMemento(std::u16string section) : m_section(std::move(section)) {}

std::u16string CProfileMemento::GetKeyPath() const {
  return sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(), m_section);
}

// With section "Views" and type "Outline" the result is "Views\Outline"; at the root it is just
// "Outline", since a joined empty section would leave a leading backslash.
std::u16string CProfileMemento::ChildSection(const std::u16string& type) const {
  if (type.empty() || type.find(u'\\') != std::u16string::npos) {
    SG_THROW(sgutil::CLogicException,
             u"A memento type must not be empty or hold a backslash: \"" + type + u"\".");
  }
  return m_section.empty() ? type : m_section + u'\\' + type;
}

sgutil::TMngPointer<IMemento> CProfileMemento::CreateChild(const std::u16string& type) {
  const std::u16string section = ChildSection(type);
  // Opened only for the effect of creating the key; the returned memento keeps the section, not
  // this object.
  sgutil::CRegistry key;
  key.Open(sgutil::kRegistryUser,
           sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(), section),
           kMementoReadWriteCreate);
  return sgutil::TMngPointer<IMemento>(new CProfileMemento(section));
}

sgutil::TMngPointer<IMemento> CProfileMemento::GetChild(const std::u16string& type) {
  const std::u16string section = ChildSection(type);
  // The test holds for this moment only. If the key is deleted later, the returned memento stays
  // usable and its reads answer false through their own tests.
  if (!sgutil::CProfile::KeyExists(
          sgutil::kRegistryUser,
          sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(), section))) {
    return {};
  }
  return sgutil::TMngPointer<IMemento>(new CProfileMemento(section));
}

std::vector<sgutil::TMngPointer<IMemento>> CProfileMemento::GetChildren(
    const std::u16string& /*type*/) {
  return {};
}

bool CProfileMemento::GetFloat(const std::u16string& key, float& value) {
  std::vector<uint8_t> data;
  // The size test must come before the copy: a 2-byte block would otherwise be read past its end.
  // The caller's value is written only after both tests pass.
  if (!GetBinary(key, data) || data.size() != sizeof(float)) return false;
  std::memcpy(&value, data.data(), sizeof(float));
  return true;
}

bool CProfileMemento::GetInteger(const std::u16string& key, int32_t& value) {
  const std::u16string path = GetKeyPath();
  if (!sgutil::CProfile::KeyExists(sgutil::kRegistryUser, path)) return false;
  // A number of another size than 4 bytes is no number this memento wrote:
  // a shorter one would read as a wrong value, a longer one as a failure.
  if (sgutil::CRegistry(sgutil::kRegistryUser, path, sgutil::kRegistryRead).GetValueSize(key) !=
      sizeof(uint32_t)) {
    return false;
  }
  sgutil::CProfile profile(sgutil::kRegistryUser, path, sgutil::kRegistryRead);
  uint32_t number = 0;
  // Read into a local, so a failed read leaves the caller's value as it was.
  if (!profile.GetNumberValue(key, number)) return false;
  value = static_cast<int32_t>(number);
  return true;
}

bool CProfileMemento::GetString(const std::u16string& key, std::u16string& value) {
  const std::u16string path = GetKeyPath();
  if (!sgutil::CProfile::KeyExists(sgutil::kRegistryUser, path)) return false;
  sgutil::CProfile profile(sgutil::kRegistryUser, path, sgutil::kRegistryRead);
  return profile.GetStringValue(key, value);
}

bool CProfileMemento::GetBinary(const std::u16string& key, std::vector<uint8_t>& data) {
  const std::u16string path = GetKeyPath();
  if (!sgutil::CProfile::KeyExists(sgutil::kRegistryUser, path)) return false;
  sgutil::CProfile profile(sgutil::kRegistryUser, path, sgutil::kRegistryRead);
  return profile.GetBinaryValue(key, data);
}

// Copies the bits without conversion, so GetFloat gets back the identical value: 1.0f is stored as
// the bytes 00 00 80 3F. PutBinary and GetBinary are virtual, so overriding them changes how
// floats are stored too.
void CProfileMemento::PutFloat(const std::u16string& key, float value) {
  std::vector<uint8_t> data(sizeof(float));
  std::memcpy(data.data(), &value, sizeof(float));
  PutBinary(key, data);
}

void CProfileMemento::PutInteger(const std::u16string& key, int32_t value) {
  sgutil::CProfile profile(sgutil::kRegistryUser, GetKeyPath(), kMementoReadWriteCreate);
  // A negative number keeps its bit pattern: -1 is stored as 0xFFFFFFFF, and the cast in
  // GetInteger turns it back into -1.
  profile.SetNumberValue(key, static_cast<uint32_t>(value));
}

void CProfileMemento::PutString(const std::u16string& key, const std::u16string& value) {
  sgutil::CProfile profile(sgutil::kRegistryUser, GetKeyPath(), kMementoReadWriteCreate);
  profile.SetStringValue(key, value);
}

void CProfileMemento::PutBinary(const std::u16string& key, const std::vector<uint8_t>& data) {
  sgutil::CProfile profile(sgutil::kRegistryUser, GetKeyPath(), kMementoReadWriteCreate);
  profile.SetBinaryValue(key, data);
}

void CProfileMemento::DeleteChild(const std::u16string& type) {
  // Called for its exception alone; the joined path is dropped because the delete below names the
  // child relative to this memento's own key.
  ChildSection(type);
  sgutil::CRegistry key(sgutil::kRegistryUser, GetKeyPath(), sgutil::kRegistryRead);
  key.DeleteRegistryRecursive(type);
}

}  // namespace ext::win32

namespace internal {

// Making the root touches no registry key, as the constructor only stores the section.
sgutil::TMngPointer<IMemento> CreateRootMemento() {
  return sgutil::TMngPointer<IMemento>(new ext::win32::CProfileMemento(u""));
}

}  // namespace internal
}  // namespace appframework
