// Installs the sample FENK unit (tools/writers/sampleunit/sampleunit.h) for the
// current user: writes its files into a folder and its session "Sample"
// into the user's registry, as the default session ("AutoLoad").
//
//   write_sample_unit [--if-missing] [FOLDER]
//
// FOLDER defaults to $XDG_DATA_HOME/quillan/unit (~/.local/share/quillan/unit).
// With --if-missing an installed unit is kept: nothing is written when the
// user's default session is another unit's, or when it is the sample's and
// its files are whole and current (each one as this program writes it) and
// its session key names both table suppliers. A sample unit with a file
// missing, damaged or out of date is written again in its folder.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"
#include "platform/system/errors.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/registry/registry.h"

namespace {

constexpr char16_t kConfigurationsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations";

std::filesystem::path DefaultFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "quillan" / "unit";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "quillan" /
         "unit";
}

// What the user's registry says of the installed unit.
struct SInstalled {
  bool present = false;          // a default session whose key exists
  bool sample = false;           // and it is the sample unit's session
  std::filesystem::path folder;  // the sample unit's folder
  bool sessionCurrent = false;   // its session key names both table suppliers
};

SInstalled FindInstalledUnit() {
  SInstalled installed;
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, kConfigurationsKey)) return installed;
  sgutil::CRegistry configurations(sgutil::kRegistryUser, kConfigurationsKey,
                                   sgutil::kRegistryRead);
  std::u16string name;
  if (!configurations.GetStringValue(u"AutoLoad", name) || name.empty()) return installed;
  const std::u16string sessionKey = std::u16string(kConfigurationsKey) + u"\\" + name;
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, sessionKey)) return installed;
  installed.present = true;
  installed.sample = name == fenkunit::kSampleSessionName;
  if (installed.sample) {
    sgutil::CRegistry session(sgutil::kRegistryUser, sessionKey, sgutil::kRegistryRead);
    std::u16string folder;
    if (session.GetStringValue(u"DAS Location", folder) && !folder.empty()) {
      installed.folder = platform::ToNativePath(folder);
    }
    // A session written before the unit had code-page tables lacks their key.
    installed.sessionCurrent = sgutil::CRegistry::KeyExists(
        sgutil::kRegistryUser, sessionKey + u"\\Resource Keys\\Table Keys\\CODEPAGE_CONVERSION");
  }
  return installed;
}

// The user's settings store's file when it cannot be read (damaged, or
// not readable); empty when it can.
std::string UnreadableStore() {
  platform::RegistryKey key;
  if (platform::RegistryKey::Root(platform::kRegistryUser)
          .Open(u"Software", platform::kKeyRead, key) != platform::kErrorRegistryCorrupt) {
    return {};
  }
  return platform::RegistryDirectory(platform::kRegistryUser) + "/" +
         platform::kRegistryStoreFileName;
}

}  // namespace

int main(int argc, char** argv) {
  bool ifMissing = false;
  std::filesystem::path folder;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--if-missing") {
      ifMissing = true;
    } else if (!argument.empty() && argument[0] != '-' && folder.empty()) {
      folder = argument;
    } else {
      std::fprintf(stderr, "usage: %s [--if-missing] [FOLDER]\n", argv[0]);
      return 2;
    }
  }
  try {
    if (ifMissing) {
      const SInstalled installed = FindInstalledUnit();
      if (installed.present && !installed.sample) return 0;
      if (installed.sample && !installed.folder.empty()) {
        const std::filesystem::path damaged = fenkunit::FindDamagedSampleFile(installed.folder);
        if (damaged.empty() && installed.sessionCurrent) return 0;
        if (!damaged.empty()) {
          std::printf(
              "The sample FENK unit's file %s is missing, damaged or out of date; the "
              "unit is written again.\n",
              (installed.folder / damaged).c_str());
        }
      }
      if (folder.empty()) folder = installed.folder;
    }
    if (folder.empty()) folder = DefaultFolder();
    folder = std::filesystem::absolute(folder);
    fenkunit::WriteSampleUnit(folder);
    fenkunit::WriteSessionKey(sgutil::kRegistryUser,
                              fenkunit::SampleSession(fenkunit::kSampleSessionName, folder));
    fenkunit::WriteAutoLoad(sgutil::kRegistryUser, fenkunit::kSampleSessionName);
    std::printf("Sample FENK unit written to %s; session \"%s\" is the default session.\n",
                folder.c_str(), platform::ToUtf8(fenkunit::kSampleSessionName).c_str());
    return 0;
  } catch (const std::exception& error) {
    // A damaged store is the user's to move aside; the registry's own
    // report is for whoever looks into it further.
    if (const std::string store = UnreadableStore(); !store.empty()) {
      std::fprintf(stderr,
                   "write_sample_unit: the settings store %s is damaged or cannot be read. Move it "
                   "aside (rename "
                   "it) and run again: a fresh store is then made.\n",
                   store.c_str());
    }
    std::fprintf(stderr, "write_sample_unit: %s\n", error.what());
    return 1;
  }
}
