/*
 * Decides whether library user tracking and blocking are on, finds their folders and builds the
 * file names both use. A question goes through a process-wide cache, which on the first call runs
 * one of the Compute functions over the registry, machine settings before user settings. The
 * Compute functions hold no state and take all they need as arguments. The file name functions are
 * plain text conversions apart from the current user's name and the UUID they add.
 */
#include "ure/library/organisationswitches.h"

#include <mutex>
#include <optional>

#include "sgutil/core/platforminfo.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/uuid.h"

namespace ure {

namespace internal {

const char16_t kTrackingSettingsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Track Library Users";
const char16_t kBlockingSettingsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Block Library Users";

namespace {

constexpr char16_t kDirectoryValue[] = u"Directory";

// Reads the value from the settings key of one compartment; false when the
// key or the value is missing.
template <class T, class Read>
bool ReadSetting(int compartment, const std::u16string& key, const std::u16string& name, T& value,
                 Read read) {
  // The key is tested before the profile is made on it, so a missing key is an ordinary false and
  // value keeps what the caller put there.
  if (!sgutil::CProfile::KeyExists(compartment, key)) return false;
  sgutil::CProfile profile(compartment, key, sgutil::kRegistryRead);
  if (!profile.ValueExists(name)) return false;
  return read(profile, name, value);
}

}  // namespace

bool ComputeUserSwitch(bool organisation, const std::u16string& settingsKey,
                       const std::u16string& disableValue) {
  if (!organisation) return false;
  bool on = true;
  const auto readNumber = [](sgutil::CProfile& profile, const std::u16string& name,
                             uint32_t& value) { return profile.GetNumberValue(name, value); };
  // The order gives the user the last word: machine 1 and user 0 leave the switch on, machine 0
  // and user 1 turn it off. A compartment without the value leaves the earlier result alone.
  for (const int compartment : {sgutil::kRegistryMachine, sgutil::kRegistryUser}) {
    uint32_t disabled = 0;
    if (ReadSetting(compartment, settingsKey, disableValue, disabled, readNumber)) {
      on = disabled == 0;
    }
  }
  return on;
}

std::u16string ComputeUserFolder(const std::u16string& settingsKey, const std::u16string& start) {
  std::u16string folder = start;
  const auto readString = [](sgutil::CProfile& profile, const std::u16string& name,
                             std::u16string& value) { return profile.GetStringValue(name, value); };
  for (const int compartment : {sgutil::kRegistryMachine, sgutil::kRegistryUser}) {
    std::u16string value;
    // A value that is read replaces the folder even when it is an empty string; only a missing one
    // keeps the earlier folder.
    if (ReadSetting(compartment, settingsKey, kDirectoryValue, value, readString)) folder = value;
  }
  return folder;
}

}  // namespace internal

namespace {

constexpr char16_t kAppsKey[] = u"Software\\Sorrelgate\\Apps";
constexpr char16_t kResearchKey[] = u"Software\\Sorrelgate\\FENK\\Sorrelgate Research";
// Block files already placed carry names made with this shift, so another number would stop them
// from matching.
constexpr int kLetterShift = 7;

}  // namespace

bool IsOrganisationMachine() {
  return sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kAppsKey) ||
         sgutil::CProfile::KeyExists(sgutil::kRegistryUser, kResearchKey) ||
         sgutil::CProfile::KeyExists(sgutil::kRegistryMachine, kAppsKey) || IsOrganisationNetwork();
}

bool IsOrganisationNetwork() { return sgutil::IsOnMakerNetwork(); }

namespace {

// The four answers, each computed on first use and kept; Reset (for tests)
// forgets them so that the next question reads the registry again.
struct SSwitchCache {
  std::mutex mutex;
  std::optional<bool> trackingOn;
  std::optional<bool> blockingOn;
  std::optional<std::u16string> trackingFolder;
  std::optional<std::u16string> blockingFolder;
};

// The function's static is built on the first call, which C++ makes safe between threads.
SSwitchCache& Cache() {
  static SSwitchCache cache;
  return cache;
}

// The registry is read under the lock, so one thread computes each answer
// and the others wait for it.
template <class T, class Compute>
T Cached(std::optional<T> SSwitchCache::*answer, Compute compute) {
  SSwitchCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // When compute throws, the answer stays empty, the lock is released and the next call computes
  // again.
  if (!(cache.*answer)) cache.*answer = compute();
  // Returned by value, copied while the lock is still held, so a later reset cannot pull a folder
  // string away from its reader.
  return *(cache.*answer);
}

}  // namespace

void internal::ResetOrganisationSwitches() {
  SSwitchCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.trackingOn.reset();
  cache.blockingOn.reset();
  cache.trackingFolder.reset();
  cache.blockingFolder.reset();
}

bool IsLibraryUserTrackingOn() {
  return Cached(&SSwitchCache::trackingOn, [] {
    return internal::ComputeUserSwitch(IsOrganisationMachine(), internal::kTrackingSettingsKey,
                                       u"Disable Tracking");
  });
}

bool IsLibraryUserBlockingOn() {
  return Cached(&SSwitchCache::blockingOn, [] {
    return internal::ComputeUserSwitch(IsOrganisationMachine(), internal::kBlockingSettingsKey,
                                       u"Disable Blocking");
  });
}

std::u16string GetLibraryUserTrackingFolder() {
  return Cached(&SSwitchCache::trackingFolder,
                [] { return internal::ComputeUserFolder(internal::kTrackingSettingsKey, {}); });
}

std::u16string GetLibraryUserBlockingFolder() {
  // The tracking folder is asked before the lock: the cache's mutex is not
  // recursive.
  const std::u16string tracking = GetLibraryUserTrackingFolder();
  // Capturing by reference is sound because the lambda runs, if at all, before Cached returns. The
  // tracking folder serves as the start value, which a blocking setting replaces.
  return Cached(&SSwitchCache::blockingFolder, [&tracking] {
    return internal::ComputeUserFolder(internal::kBlockingSettingsKey, tracking);
  });
}

// With "_" turned into "#", a flattened part holds no underscore of its own and the joining ones
// stand out: "C:\my_lib" becomes "C!@my#lib".
std::u16string FlattenPathForFileName(const std::u16string& text) {
  std::u16string out = text;
  for (char16_t& c : out) {
    if (c == u'\\')
      c = u'@';
    else if (c == u':')
      c = u'!';
    else if (c == u'_')
      c = u'#';
  }
  return out;
}

std::u16string ScrambleFileName(const std::u16string& text) {
  std::u16string out = text;
  for (char16_t& c : out) {
    // The remainder wraps the end of the alphabet to its start: X is letter 23, 23 + 7 = 30, 30 %
    // 26 = 4, which is E. So "Xyz" becomes "Efg".
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(u'A' + (c - u'A' + kLetterShift) % 26);
    else if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(u'a' + (c - u'a' + kLetterShift) % 26);
  }
  return out;
}

std::u16string MakeTrackingFileName(const std::u16string& folder,
                                    const std::u16string& libraryName) {
  sgutil::CUuid uuid;
  uuid.Generate();
  // The underscores are added between parts scrambled one by one; since scrambling changes letters
  // only, the result would be the same if it were done on the joined text.
  return ScrambleFileName(sgutil::GetCurrentUserName()) + u'_' +
         ScrambleFileName(FlattenPathForFileName(libraryName)) + u'_' +
         ScrambleFileName(FlattenPathForFileName(folder)) + u'_' +
         ScrambleFileName(uuid.ToString());
}

std::u16string MakeBlockFileName(const std::u16string& name) {
  // The ending is scrambled with the rest, so a finished name ends in "_ISVJR". Whoever looks for
  // block files by their ending must use that form.
  return ScrambleFileName(sgutil::GetCurrentUserName() + u'_' + FlattenPathForFileName(name) +
                          u"_BLOCK");
}

}  // namespace ure
