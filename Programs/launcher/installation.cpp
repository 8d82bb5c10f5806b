#include "launcher/installation.h"

#include <cstdint>

#include "sgutil/files/versionnote.h"
#include "sgutil/files/path.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/stringutil.h"

namespace {

constexpr char16_t kLocationKey[] = u"SOFTWARE\\Sorrelgate\\FENK\\Location";
constexpr char16_t kRegisteredAppsKey[] =
    u"SOFTWARE\\Sorrelgate\\FENK\\System\\Synchronization\\Registered Apps";
// "Quillan" before the edition year of a location value, "Sorrelgate
// Library" and one separator before the version of a registered application.
constexpr std::size_t kEditionPrefixLength = 7;
constexpr std::size_t kRegisteredAppPrefixLength = 19;

// The year of a location value's name; 0 for a name that holds none, the
// empty name of the key's default value among them.
int32_t EditionYear(const std::u16string& valueName) {
  if (valueName.size() <= kEditionPrefixLength) return 0;
  return sgutil::StringToLong(std::u16string_view(valueName).substr(kEditionPrefixLength));
}

// Editions of 2009 and 2010 work in the folder of the FENK platform of
// their program's version, older ones in the shared FENK folder. A value
// that cannot be read leaves the installation folder.
void ReadEditionWorkingDirectory(int32_t year, const std::u16string& programPath,
                                 std::u16string& workingDirectory) {
  try {
    sgutil::CProfile location(sgutil::kRegistryMachine, kLocationKey, sgutil::kRegistryRead);
    if (year == 2009 || year == 2010) {
      location.SetRootPath(sgutil::CProfile::CombineKeyPath(
          kLocationKey, u"FENK Platform " + sgutil::GetFileVersionString(programPath)));
      location.GetStringValue(u"Path", workingDirectory);
    } else if (year <= 2008) {
      location.GetStringValue(u"FENKCommon", workingDirectory);
    }
  } catch (const sgutil::CException&) {
    // An unreadable record leaves the working directory as it was.
  }
}

bool LocateEdition(const std::u16string& languageSymbol, std::u16string& programPath,
                   std::u16string& workingDirectory) {
  sgutil::CProfile profile(sgutil::kRegistryMachine,
                           sgutil::CProfile::CombineKeyPath(kLocationKey, languageSymbol),
                           sgutil::kRegistryRead);
  const uint32_t count = profile.GetNumberOfValues();
  int32_t bestYear = 0;
  int bestIndex = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t year = EditionYear(profile.GetValueNameAtPosition(static_cast<int>(i)));
    if (year > bestYear) {
      bestYear = year;
      bestIndex = static_cast<int>(i);
    }
  }
  std::u16string folder;
  if (bestIndex < 0 || !profile.GetStringValueAtPosition(bestIndex, folder)) return false;
  workingDirectory = folder;
  programPath = sgutil::CPath::Combine(folder, kMainProgramFileName);
  if (bestYear <= 2010) ReadEditionWorkingDirectory(bestYear, programPath, workingDirectory);
  return true;
}

bool LocateRegisteredApplication(std::u16string& programPath, std::u16string& workingDirectory) {
  sgutil::CProfile profile(sgutil::kRegistryMachine, kRegisteredAppsKey, sgutil::kRegistryRead);
  const uint32_t count = profile.GetNumberOfSubKeys();
  std::u16string bestVersion = u"0";
  std::u16string bestKey;
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string name = profile.GetSubKeyAtPosition(static_cast<int>(i));
    if (name.size() <= kRegisteredAppPrefixLength) continue;
    const std::u16string version = name.substr(kRegisteredAppPrefixLength);
    if (sgutil::CompareDottedVersions(version, bestVersion) > 0) {
      bestVersion = version;
      bestKey = name;
    }
  }
  if (bestKey.empty()) return false;
  profile.SetRootPath(sgutil::CProfile::CombineKeyPath(kRegisteredAppsKey, bestKey));
  std::u16string path;
  std::u16string startIn;
  profile.GetStringValue(u"Path", path);
  profile.GetStringValue(u"StartIn", startIn);
  if (path.empty()) return false;
  programPath = path;
  workingDirectory = startIn;
  return true;
}

}  // namespace

bool LocateMainProgram(const std::u16string& languageSymbol, std::u16string& programPath,
                       std::u16string& workingDirectory) {
  sgutil::CProfile location(sgutil::kRegistryMachine, kLocationKey, sgutil::kRegistryRead);
  if (location.SubKeyExists(languageSymbol)) {
    return LocateEdition(languageSymbol, programPath, workingDirectory);
  }
  return LocateRegisteredApplication(programPath, workingDirectory);
}
