// Installs the sample FENK unit (testsupport/sampleunit/sampleunit.h) for the
// current user: writes its files into a folder and its session "Sample"
// into the user's registry, as the default session ("AutoLoad").
//
//   write_sample_unit [--if-missing] [FOLDER]
//
// FOLDER defaults to $XDG_DATA_HOME/quillan/unit (~/.local/share/quillan/unit).
// With --if-missing nothing is written when the user's registry already
// names a default session whose key exists, so that an installed unit is
// kept.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "fenkunit/fenkunit.h"
#include "platform/utf.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/registry.h"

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

// Whether the user's registry names a default session that it holds.
bool HasInstalledUnit() {
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, kConfigurationsKey)) return false;
  sgutil::CRegistry configurations(sgutil::kRegistryUser, kConfigurationsKey,
                                   sgutil::kRegistryRead);
  std::u16string name;
  if (!configurations.GetStringValue(u"AutoLoad", name) || name.empty()) return false;
  return sgutil::CRegistry::KeyExists(sgutil::kRegistryUser,
                                      std::u16string(kConfigurationsKey) + u"\\" + name);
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
    if (ifMissing && HasInstalledUnit()) return 0;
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
    std::fprintf(stderr, "write_sample_unit: %s\n", error.what());
    return 1;
  }
}
