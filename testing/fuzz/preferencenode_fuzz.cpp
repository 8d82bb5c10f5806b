// Writes values of any name, type and bytes into a key of a scratch user
// store, then loads a preference node over them and reads every key as every
// type, with the typed presence tests besides; a second node made before the
// values were written reads them lazily. The same values are then read
// through a memento (the parts' saved state), every key as every type and as
// a child type. Values are outside data: nothing may crash, and a failure
// may only be the system's exception.
//
// Input: records of (name length, name bytes, type, data length, data
// bytes), each length one byte.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "appframework/nativewindow/profilememento.h"
#include "appframework/preferences/profilepreferences.h"
#include "appframework/preferences/typedpresence.h"
#include "platform/system/registry.h"
#include "scratchfolder.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"

namespace {

constexpr char16_t kFuzzKey[] = u"Fuzz";
// The memento's profile key is SOFTWARE\Fuzz\Profile; the values go to its
// child "m".
constexpr char16_t kFuzzMementoKey[] = u"SOFTWARE\\Fuzz\\Profile\\m";

struct PreferenceFuzzValue {
  std::u16string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

std::vector<PreferenceFuzzValue> ParseRecords(const uint8_t* data, std::size_t size) {
  std::vector<PreferenceFuzzValue> values;
  std::size_t at = 0;
  while (size - at >= 3) {
    PreferenceFuzzValue value;
    const std::size_t nameLength = data[at++];
    if (size - at < nameLength) break;
    for (std::size_t i = 0; i < nameLength; ++i) value.name += static_cast<char16_t>(data[at++]);
    if (size - at < 2) break;
    value.type = data[at++] % 8;
    const std::size_t dataLength = data[at++];
    if (size - at < dataLength) break;
    value.data.assign(data + at, data + at + dataLength);
    at += dataLength;
    values.push_back(std::move(value));
  }
  return values;
}

void ReadEveryWay(appframework::IEclipsePreferences& node, const std::u16string& key) {
  using namespace appframework::internal;
  try {
    node.Get(key, u"d");
    node.GetBoolean(key, true);
    node.GetInt(key, 1);
    node.GetLong(key, 1);
    node.GetFloat(key, 1.0f);
    node.GetDouble(key, 1.0);
    node.GetByteArray(key, {1});
    ContainsBoolean(&node, key);
    ContainsByteArray(&node, key);
    ContainsDouble(&node, key);
    ContainsFloat(&node, key);
    ContainsInt(&node, key);
    ContainsLong(&node, key);
    ContainsString(&node, key);
  } catch (const sgutil::CException&) {
    // Names that no node may take (a backslash, an empty segment) are refused.
  }
}

void ReadThroughMemento(const std::vector<PreferenceFuzzValue>& values) {
  const platform::RegistryKey root = platform::RegistryKey::Root(platform::kRegistryUser);
  try {
    sgutil::CRegistry::DeleteRegistryRecursive(root, u"SOFTWARE\\Fuzz");
  } catch (const sgutil::CException&) {
  }
  platform::RegistryKey key;
  if (root.Create(kFuzzMementoKey, platform::kKeyAllAccess, key) != 0) return;
  // A value name ends at its first NUL in the registry, as in the system's:
  // the memento is asked only about names the registry can hold whole.
  std::vector<PreferenceFuzzValue> held;
  for (const auto& value : values) {
    if (value.name.find(u'\0') == std::u16string::npos) held.push_back(value);
  }
  for (const auto& value : held) key.SetValue(value.name, value.type, value.data);
  const sgutil::TMngPointer<appframework::IMemento> memento =
      appframework::internal::CreateRootMemento()->GetChild(u"m");
  if (memento == nullptr) __builtin_trap();
  auto* profileMemento = dynamic_cast<appframework::ext::win32::CProfileMemento*>(memento.Get());
  for (const auto& value : held) {
    try {
      float number = 0;
      int32_t integer = 0;
      std::u16string text;
      std::vector<uint8_t> bytes;
      // Value names compare as the registry compares them: a later value
      // whose name differs only in case replaced this one.
      size_t stored = value.data.size();
      for (const auto& later : held) {
        if (platform::RegistryNamesEqual(later.name, value.name)) stored = later.data.size();
      }
      if (memento->GetFloat(value.name, number) && stored != sizeof(float)) __builtin_trap();
      memento->GetInteger(value.name, integer);
      memento->GetString(value.name, text);
      profileMemento->GetBinary(value.name, bytes);
      memento->GetChild(value.name);
    } catch (const sgutil::CException&) {
      // Types that name no child are refused.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool sandboxed = [] {
    setenv(platform::kRegistryUserDirVariable,
           fuzzscratch::NewFolder("preferencenode_fuzz").c_str(), 1);
    sgappshare::SetApplicationProfile(u"Fuzz", u"Profile");
    return true;
  }();
  (void)sandboxed;

  const platform::RegistryKey root = platform::RegistryKey::Root(platform::kRegistryUser);
  try {
    sgutil::CRegistry::DeleteRegistryRecursive(root, kFuzzKey);
  } catch (const sgutil::CException&) {
  }
  const std::vector<PreferenceFuzzValue> values = ParseRecords(data, size);
  try {
    appframework::internal::CProfilePreferences lazy(nullptr, kFuzzKey, u"/lazy");
    platform::RegistryKey key;
    if (root.Create(kFuzzKey, platform::kKeyAllAccess, key) != 0) return 0;
    // A value name ends at its first NUL in the registry, as in the system's:
    // the memento is asked only about names the registry can hold whole.
    std::vector<PreferenceFuzzValue> held;
    for (const auto& value : values) {
      if (value.name.find(u'\0') == std::u16string::npos) held.push_back(value);
    }
    for (const auto& value : held) key.SetValue(value.name, value.type, value.data);
    appframework::internal::CProfilePreferences loaded(nullptr, kFuzzKey, u"/loaded");
    for (const auto& value : values) {
      ReadEveryWay(lazy, value.name);
      ReadEveryWay(loaded, value.name);
    }
    for (const auto& name : loaded.Keys()) ReadEveryWay(loaded, name);
  } catch (const sgutil::CException&) {
  }
  try {
    ReadThroughMemento(values);
  } catch (const sgutil::CException&) {
  }
  return 0;
}
