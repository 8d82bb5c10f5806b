// Reads any registry values as a FENK session key, as the configuration
// manager reads the sessions it finds in the registry. The input is a list
// of values: a byte that picks the key (the session key, a key below
// "DAS Keys", "Resource Keys\Font Keys" or "Resource Keys\Table Keys", whose
// name is the next byte), a byte of the value's type, then the name and the
// data, each a length byte and that many bytes (names as Latin-1). The
// session read is written back as a session of its own and read again: the
// second reading and the writing of it must agree, and nothing may crash.
// Seeds in testing/fuzz/corpus/fenkconfig/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fenkbase/system/fenkconfigmanager.h"
#include "fenkbase/system/fenkconfignames.h"
#include "platform/system/registry.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/configentry.h"
#include "testenvironment/registrysandbox.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::u16string Latin1(const uint8_t* data, std::size_t size) {
  return std::u16string(data, data + size);
}

// The tree as one text: names, attributes and children in order.
std::u16string Dump(const sgutil::IConfigEntry& node) {
  std::u16string text = u"<" + node.GetName();
  for (std::size_t i = 0; i < node.GetAttributeCount(); ++i) {
    std::u16string name;
    std::u16string value;
    node.GetAttribute(i, name, value);
    text += u" " + name + u"=" + value;
  }
  text += u">";
  for (std::size_t i = 0; i < node.GetChildCount(); ++i) text += Dump(*node.GetChild(i));
  return text + u"</>";
}

std::u16string SessionPath(const std::u16string& name) {
  return fenk::GetConfigurationsKeyPath() + u"\\" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static testenvironment::CRegistrySandbox* const sandbox = new testenvironment::CRegistrySandbox();
  (void)sandbox;
  const platform::RegistryKey root = platform::RegistryKey::Root(platform::kRegistryUser);
  const std::u16string configurations = fenk::GetConfigurationsKeyPath();
  for (const char16_t* name : {u"Fuzzed", u"Again"}) {
    for (const char16_t* below :
         {u"\\DAS Keys", u"\\Resource Keys\\Font Keys", u"\\Resource Keys\\Table Keys"}) {
      // Deleting below a key needs no right on it: asking for none spares
      // the look at whether the folder can be written.
      platform::RegistryKey list;
      if (root.Open(SessionPath(name) + below, platform::kKeyEnumerateSubKeys, list) == 0) {
        std::u16string child;
        while (list.EnumSubKey(0, 512, child) == 0) {
          if (list.DeleteSubKey(child) != 0) break;
        }
      }
    }
    for (const char16_t* below : {u"\\DAS Keys", u"\\Resource Keys\\Font Keys",
                                  u"\\Resource Keys\\Table Keys", u"\\Resource Keys", u""}) {
      root.DeleteSubKey(SessionPath(name) + below);
    }
  }

  std::size_t at = 0;
  const auto field = [&](std::u16string& out) {
    if (at >= size) return false;
    const std::size_t length = data[at++];
    if (length > size - at) return false;
    out = Latin1(data + at, length);
    at += length;
    return true;
  };
  for (int count = 0; count < 64 && size - at >= 3; ++count) {
    const uint8_t where = data[at];
    const uint8_t key = data[at + 1];
    const uint32_t type = data[at + 2] % 12;
    at += 3;
    std::u16string name;
    std::u16string bytes;
    if (!field(name) || !field(bytes)) break;
    std::u16string path = SessionPath(u"Fuzzed");
    static const char16_t* const kLists[] = {u"\\DAS Keys\\", u"\\Resource Keys\\Font Keys\\",
                                             u"\\Resource Keys\\Table Keys\\"};
    if (where % 4 != 0) path += kLists[where % 4 - 1] + std::u16string(1, u'A' + key % 8);
    platform::RegistryKey target;
    if (root.Create(path, platform::kKeyAllAccess, target) != 0) continue;
    std::string raw(bytes.begin(), bytes.end());
    target.SetValue(name, type,
                    std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
  }

  try {
    const auto first =
        fenk::CFENKConfigManager::ReadSessionConfiguration(1, SessionPath(u"Fuzzed"), u"Again");
    fenk::CFENKConfigManager::WriteSessionConfiguration(*first, 1);
    const auto second =
        fenk::CFENKConfigManager::ReadSessionConfiguration(1, SessionPath(u"Again"), u"Again");
    fenk::CFENKConfigManager::WriteSessionConfiguration(*second, 1);
    const auto third =
        fenk::CFENKConfigManager::ReadSessionConfiguration(1, SessionPath(u"Again"), u"Again");
    Check(Dump(*second) == Dump(*third));
  } catch (const sgutil::CException&) {
    // Values the registry refuses to hand out or take back.
  }
  return 0;
}
