// The session tree of CFENKConfigManager: reading a session key into a tree,
// writing a tree back, and completing a tree with the user's own folders.

#include <exception>
#include <string>

#include "fenkbase/internal/registrykeys.h"
#include "fenkbase/internal/sessionkeyreplacement.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfigmanager.h"
#include "platform/files/locations.h"
#include "platform/system/errors.h"
#include "platform/system/registry.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/registry/profile.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CFENKConfigManagerException, sgutil::CLogicException,
                    u"An invalid configuration entry was used. No session name was specified.");

namespace {

using sgutil::CConfigEntry;
using sgutil::CProfile;
using sgutil::IConfigEntry;
using sgutil::TMngPointer;

constexpr int kReadWriteCreate =
    sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate;

// The names of one kind of key list in the registry and in the tree: DAS
// keys (creator), font keys and table keys (supplier).
struct SKeyList {
  const std::u16string& keyName;     // "DAS Keys", "Font Keys", "Table Keys"
  const char16_t* listNode;          // "DASKeys", "FontKeys", "TableKeys"
  const char16_t* itemNode;          // "DASKey", "FontKey", "TableKey"
  const std::u16string& ownerValue;  // "Creator" or "Supplier"
  const char16_t* ownerAttribute;    // "creator" or "supplier"
  const std::u16string& valueValue;  // "Value"
};

SKeyList DASKeyList() {
  return {GetDASKeysKeyName(),         u"DASKeys", u"DASKey",
          GetDASKeyCreatorValueName(), u"creator", GetDASKeyValueValueName()};
}
SKeyList FontKeyList() {
  return {GetFontKeysKeyName(),          u"FontKeys", u"FontKey",
          GetFontKeySupplierValueName(), u"supplier", GetFontKeyValueValueName()};
}
SKeyList TableKeyList() {
  return {GetTableKeysKeyName(),          u"TableKeys", u"TableKey",
          GetTableKeySupplierValueName(), u"supplier",  GetTableKeyValueValueName()};
}

TMngPointer<CConfigEntry> AppendChild(CConfigEntry& parent, const char16_t* name) {
  TMngPointer<CConfigEntry> child(new CConfigEntry(name, &parent));
  parent.InsertChild(parent.GetChildCount(), child);
  return child;
}

void AddIfNotEmpty(CConfigEntry& node, const char16_t* attribute, const std::u16string& value) {
  if (!value.empty()) node.AddAttribute(attribute, value);
}

void SetOrAddAttribute(CConfigEntry& node, const char16_t* attribute, const std::u16string& value) {
  if (!node.SetAttribute(attribute, value)) node.AddAttribute(attribute, value);
}

std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Attribute(const IConfigEntry& node, const char16_t* name) {
  std::u16string value;
  node.GetAttribute(name, value);
  return value;
}

// The direct child of that name, or null.
TMngPointer<IConfigEntry> DirectChild(const IConfigEntry& node, const char16_t* name) {
  TMngPointer<IConfigEntry> child;
  node.FindChild(name, false, child);
  return child;
}

// One node per sub-key of keyPath\list.keyName, with the owner and value
// attributes of the ones that are set.
void ReadKeyList(int compartment, const std::u16string& parentPath, const SKeyList& list,
                 CConfigEntry& parent) {
  const std::u16string listPath = CProfile::CombineKeyPath(parentPath, list.keyName);
  TMngPointer<CConfigEntry> listNode = AppendChild(parent, list.listNode);
  CProfile keys(compartment, listPath, sgutil::kRegistryRead);
  const uint32_t count = keys.GetNumberOfSubKeys();
  for (uint32_t index = 0; index < count; ++index) {
    const std::u16string name = keys.GetSubKeyAtPosition(static_cast<int>(index));
    const std::u16string itemPath = CProfile::CombineKeyPath(listPath, name);
    if (!keys.PathExists(itemPath)) continue;
    CProfile item(compartment, itemPath, sgutil::kRegistryRead);
    std::u16string owner;
    std::u16string value;
    item.GetStringValue(list.ownerValue, owner);
    item.GetStringValue(list.valueValue, value);
    TMngPointer<CConfigEntry> itemNode = AppendChild(*listNode, list.itemNode);
    itemNode->AddAttribute(u"name", name);
    AddIfNotEmpty(*itemNode, list.ownerAttribute, owner);
    AddIfNotEmpty(*itemNode, u"value", value);
  }
}

// The children of a list node as keys below parentPath\list.keyName; a key
// gets its values only when its node has the owner attribute.
void WriteKeyList(int compartment, const std::u16string& parentPath, const SKeyList& list,
                  const IConfigEntry& listNode) {
  const std::u16string listPath = CProfile::CombineKeyPath(parentPath, list.keyName);
  const std::size_t count = listNode.GetChildCount();
  for (std::size_t index = 0; index < count; ++index) {
    const TMngPointer<IConfigEntry> item = listNode.GetChild(index);
    std::u16string name;
    std::u16string owner;
    if (!item->GetAttribute(u"name", name) || !item->GetAttribute(list.ownerAttribute, owner)) {
      continue;
    }
    CProfile key(compartment, CProfile::CombineKeyPath(listPath, name), kReadWriteCreate);
    key.SetStringValue(list.ownerValue, owner);
    std::u16string value;
    if (item->GetAttribute(u"value", value)) key.SetStringValue(list.valueValue, value);
  }
}

void WriteTree(const IConfigEntry& root, int compartment, const std::u16string& sessionPath) {
  // Keys are made as values are written into them.
  CProfile session(compartment, sessionPath, kReadWriteCreate);
  if (const TMngPointer<IConfigEntry> plugins = DirectChild(root, u"Plugins"); plugins != nullptr) {
    const std::size_t count = plugins->GetChildCount();
    for (std::size_t index = 0; index < count; ++index) {
      const TMngPointer<IConfigEntry> plugin = plugins->GetChild(index);
      std::u16string name;
      if (plugin->GetAttribute(u"name", name)) {
        session.SetStringValue(name, Attribute(*plugin, u"pathlist"));
      }
    }
  }
  if (const TMngPointer<IConfigEntry> dasKeys = DirectChild(root, u"DASKeys"); dasKeys != nullptr) {
    WriteKeyList(compartment, sessionPath, DASKeyList(), *dasKeys);
  }
  if (const TMngPointer<IConfigEntry> resourceKeys = DirectChild(root, u"ResourceKeys");
      resourceKeys != nullptr) {
    const std::u16string resourcePath =
        CProfile::CombineKeyPath(sessionPath, GetResourceKeysKeyName());
    if (const TMngPointer<IConfigEntry> fontKeys = DirectChild(*resourceKeys, u"FontKeys");
        fontKeys != nullptr) {
      WriteKeyList(compartment, resourcePath, FontKeyList(), *fontKeys);
    }
    if (const TMngPointer<IConfigEntry> tableKeys = DirectChild(*resourceKeys, u"TableKeys");
        tableKeys != nullptr) {
      WriteKeyList(compartment, resourcePath, TableKeyList(), *tableKeys);
    }
  }
  // The modification id goes last: a copy cut short carries no id, so it
  // never passes for the current copy of the machine's session.
  std::u16string modificationId;
  if (root.GetAttribute(u"modid", modificationId)) session.SetStringValue(u"", modificationId);
}

// Whether the folder exists or could be made; never throws.
bool EnsureFolder(const std::u16string& folder) {
  try {
    return sgutil::DirectoryExists(folder) || sgutil::CreateDirectoryPath(folder);
  } catch (const std::exception&) {
    return false;
  }
}

// The FENK user that the machine assigns to a Windows user, else the
// Windows user.
std::u16string FENKUserName(const std::u16string& windowsUser) {
  if (windowsUser.empty() ||
      !CProfile::KeyExists(sgutil::kRegistryMachine, GetLoginUserSettingsKeyPath())) {
    return windowsUser;
  }
  CProfile logins(sgutil::kRegistryMachine, GetLoginUserSettingsKeyPath(), sgutil::kRegistryRead);
  const uint32_t count = logins.GetNumberOfValues();
  for (uint32_t index = 0; index < count; ++index) {
    if (logins.GetValueNameAtPosition(static_cast<int>(index)) == windowsUser) {
      std::u16string fenkUser;
      logins.GetStringValueAtPosition(static_cast<int>(index), fenkUser);
      return fenkUser;
    }
  }
  return windowsUser;
}

// The personal folder: unit\USER\<user> when the unit is known, else
// <application data>\Sorrelgate\USER\<user>, else the application-data
// folder itself; empty when none of them can be had.
std::u16string FindPersonalFolder(const std::u16string& unitFolder, std::u16string personal) {
  std::u16string user = sgutil::GetCurrentUserName();
  if (!unitFolder.empty()) {
    try {
      user = FENKUserName(user);
      personal.clear();
      if (!user.empty()) {
        const std::u16string folder =
            sgutil::CPath::Combine(sgutil::CPath::Combine(unitFolder, u"USER"), user);
        if (EnsureFolder(folder)) personal = folder;
      }
    } catch (const std::exception&) {
      personal.clear();
    }
  }
  if (!personal.empty()) return personal;
  std::u16string applicationData;
  // Without it the folder below would be relative, made wherever the
  // process happens to run.
  if (!GetApplicationDataFolder(applicationData)) return personal;
  const std::u16string folder = sgutil::CPath::Combine(
      sgutil::CPath::Combine(sgutil::CPath::Combine(applicationData, u"Sorrelgate"), u"USER"),
      user);
  return EnsureFolder(folder) ? folder : applicationData;
}

}  // namespace

TMngPointer<CConfigEntry> CFENKConfigManager::ReadSessionConfiguration(
    int compartment, const std::u16string& sessionKeyPath, const std::u16string& sessionName) {
  // The whole session as one look at the store, so that its values agree.
  const platform::RegistryReadBurst reads(compartment);
  CProfile session(compartment, sessionKeyPath, sgutil::kRegistryRead);
  TMngPointer<CConfigEntry> root(new CConfigEntry(u"Session"));
  root->AddAttribute(u"name", sessionName);
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  root->AddAttribute(u"platform", Decimal(major) + u'.' + Decimal(minor));
  std::u16string modificationId;
  session.GetStringValue(u"", modificationId);
  AddIfNotEmpty(*root, u"modid", modificationId);

  TMngPointer<CConfigEntry> plugins = AppendChild(*root, u"Plugins");
  const uint32_t count = session.GetNumberOfValues();
  for (uint32_t index = 0; index < count; ++index) {
    const std::u16string name = session.GetValueNameAtPosition(static_cast<int>(index));
    if (name.empty()) continue;
    std::u16string pathList;
    session.GetStringValueAtPosition(static_cast<int>(index), pathList);
    TMngPointer<CConfigEntry> plugin = AppendChild(*plugins, u"Plugin");
    plugin->AddAttribute(u"name", name);
    plugin->AddAttribute(u"pathlist", pathList);
  }

  if (session.SubKeyExists(GetDASKeysKeyName())) {
    ReadKeyList(compartment, sessionKeyPath, DASKeyList(), *root);
  }
  if (session.SubKeyExists(GetResourceKeysKeyName())) {
    const std::u16string resourcePath =
        CProfile::CombineKeyPath(sessionKeyPath, GetResourceKeysKeyName());
    TMngPointer<CConfigEntry> resourceKeys = AppendChild(*root, u"ResourceKeys");
    CProfile resource(compartment, resourcePath, sgutil::kRegistryRead);
    if (resource.SubKeyExists(GetFontKeysKeyName())) {
      ReadKeyList(compartment, resourcePath, FontKeyList(), *resourceKeys);
    }
    if (resource.SubKeyExists(GetTableKeysKeyName())) {
      ReadKeyList(compartment, resourcePath, TableKeyList(), *resourceKeys);
    }
  }
  return root;
}

void CFENKConfigManager::WriteSessionConfiguration(const IConfigEntry& root, int compartment) {
  std::u16string name;
  if (root.GetName() != u"Session" || !root.GetAttribute(u"name", name) || name.empty()) {
    SG_THROW(CFENKConfigManagerException);
  }
  sgutil::CMutexLock lock(internal::ConfigurationMutex());
  // Copy, delete and write take the store's lock once for all their keys.
  const platform::RegistryWriteBurst writes(compartment);
  internal::CSessionKeyReplacement replacement(compartment, name);
  replacement.Begin();
  try {
    WriteTree(root, compartment, CProfile::CombineKeyPath(GetConfigurationsKeyPath(), name));
    replacement.Commit();
  } catch (const std::exception&) {
    replacement.RollBack();
    throw;
  }
}

void CFENKConfigManager::ApplyUserDASDefaults(CConfigEntry& root, bool force) {
  const TMngPointer<IConfigEntry> dasKeysEntry = DirectChild(root, u"DASKeys");
  auto* dasKeys = dynamic_cast<CConfigEntry*>(dasKeysEntry.Get());
  if (dasKeys == nullptr) return;

  // The per-user keys in the order they are completed, with their folders.
  struct SUserKey {
    const char16_t* name;
    TMngPointer<IConfigEntry> node;
    std::u16string folder;
  };
  SUserKey personal{kPersonalDASKey, {}, {}};
  SUserKey cache{kTempCacheFileDASKey, {}, {}};
  SUserKey temporary{kTempFileDASKey, {}, {}};
  SUserKey* const userKeys[] = {&personal, &cache, &temporary};
  std::u16string unitFolder;

  // When several nodes share a name, the last one counts.
  const std::size_t count = dasKeys->GetChildCount();
  for (std::size_t index = 0; index < count; ++index) {
    TMngPointer<IConfigEntry> node = dasKeys->GetChild(index);
    const std::u16string name = Attribute(*node, u"name");
    if (name == kUnitDASKey) unitFolder = Attribute(*node, u"value");
    for (SUserKey* key : userKeys) {
      if (name == key->name) {
        key->folder = Attribute(*node, u"value");
        key->node = node;
      }
    }
  }
  for (SUserKey* key : userKeys) {
    if (key->node != nullptr) continue;
    TMngPointer<CConfigEntry> node = AppendChild(*dasKeys, u"DASKey");
    node->AddAttribute(u"name", key->name);
    key->node = node;
  }

  if (temporary.folder.empty() || cache.folder.empty() || force) {
    std::u16string base = sgutil::GetTempDirectory();
    if (base.empty()) {
      base = u"C:\\temp";
      EnsureFolder(base);
    }
    // A folder that cannot be made is still stored: the creator reports it
    // when the folder is used.
    if (temporary.folder.empty() || force) {
      temporary.folder = sgutil::CPath::Combine(base, u"FENK");
      EnsureFolder(temporary.folder);
    }
    if (cache.folder.empty() || force) {
      cache.folder = sgutil::CPath::Combine(base, u"FENK\\Cache");
      EnsureFolder(cache.folder);
    }
  }
  if (personal.folder.empty() || force) {
    personal.folder = FindPersonalFolder(unitFolder, personal.folder);
  }

  for (SUserKey* key : userKeys) {
    auto* node = dynamic_cast<CConfigEntry*>(key->node.Get());
    if (node == nullptr) continue;
    if (Attribute(*node, u"creator").empty()) {
      SetOrAddAttribute(*node, u"creator", GetDefaultFileCreatorName());
    }
    SetOrAddAttribute(*node, u"value", key->folder);
  }
}

bool GetShellFolderPath(int folderNumber, std::u16string& path) {
  std::u16string folder;
  if (platform::ShellFolder(folderNumber | platform::kFolderFlagCreate, folder) !=
      platform::kErrorSuccess) {
    return false;
  }
  path = folder;
  return true;
}

bool GetApplicationDataFolder(std::u16string& path) {
  return GetShellFolderPath(platform::kFolderAppData, path) ||
         GetShellFolderPath(platform::kFolderLocalAppData, path);
}

}  // namespace fenk
