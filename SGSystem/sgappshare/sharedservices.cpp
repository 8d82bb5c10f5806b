/*
 * Thin helpers over the platform layer, which mostly turn its error codes into a bool, and two
 * values shared by the whole process: the application's name, found once, and the registry names,
 * kept under a lock. The two meet in GetApplicationProfileKey, which uses the names given to
 * SetApplicationProfile and falls back on the application's name until that has been called. The
 * list functions at the end keep no state and work by messages to the control.
 */
#include "sgappshare/sharedservices.h"

#include <mutex>
#include <vector>

#include "platform/files/locations.h"
#include "platform/processes/process.h"
#include "platform/processes/sync.h"
#include "platform/windows/messagequeue.h"
#include "sgappshare/commandlineinfo.h"
#include "sgappshare/versioninfo.h"
#include "sgctls/controls/listview.h"
#include "sgutil/registry/profile.h"

namespace sgappshare {

namespace {

// The platform's limit for a command line, its terminating zero included.
constexpr size_t kCommandLineLimit = 32768;

}  // namespace

std::u16string GetApplicationName() {
  // Found once: the running program and its version strings stay what they
  // were, and every settings key of a program without a profile of its own
  // asks for the name (it costs reading the program file's notes). Never
  // destroyed: settings are written from static destructors too.
  static const std::u16string* const name = new std::u16string([] {
    std::u16string path;
    // A failure here is kept as well: the name then stays empty for the rest of the run.
    if (platform::ProgramPath(path) != 0) return std::u16string();
    std::u16string product = CVersionInfo(path).GetProductName();
    if (!product.empty()) return product;
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // taken.
    std::u16string file = path.substr(path.find_last_of(u'/') + 1);
    const size_t dot = file.find_last_of(u'.');
    // "viewer.bin" gives "viewer" and "a.b.c" gives "a.b"; a name whose only dot comes first, such
    // as ".tool", stays whole rather than becoming empty.
    return dot == std::u16string::npos || dot == 0 ? file : file.substr(0, dot);
  }());
  return *name;
}

bool StartProcess(const std::u16string& programPath, const std::u16string& workingFolder,
                  const std::u16string& arguments) {
  // This text serves only the length test. The path goes into argv as one element, so blanks in it
  // do not split it.
  const std::u16string commandLine = u"\"" + programPath + u"\" " + arguments;
  // size() leaves out the terminating zero that the limit includes, so 32767 characters pass and
  // 32768 are refused.
  if (commandLine.size() >= kCommandLineLimit) return false;
  std::vector<std::u16string> argv{programPath};
  for (std::u16string& argument : SplitCommandLine(arguments)) argv.push_back(std::move(argument));
  return platform::StartProcess(argv, workingFolder) == 0;
}

bool GetSpecialFolderPath(int csidl, std::u16string& path, bool create) {
  return platform::ShellFolder(create ? csidl | platform::kFolderFlagCreate : csidl, path) == 0;
}

bool GetAppDataFolderPath(std::u16string& path, bool create) {
  return GetSpecialFolderPath(kCsidlAppData, path, create);
}

bool GetMyMusicFolderPath(std::u16string& path, bool create) {
  return GetSpecialFolderPath(kCsidlMyMusic, path, create);
}

bool GetMyDocumentsFolderPath(std::u16string& path, bool create) {
  return GetSpecialFolderPath(kCsidlPersonal, path, create);
}

std::u16string GetApplicationRegistryKeyPath(const std::u16string& registryKey,
                                             const std::u16string& profileName) {
  return sgutil::CProfile::CombineKeyPath(
      sgutil::CProfile::CombineKeyPath(u"SOFTWARE", registryKey), profileName);
}

namespace {

// The lock guards the other three fields. The flag tells names set to empty texts from names never
// set.
struct SApplicationProfile {
  std::mutex lock;
  bool set = false;
  std::u16string registryKey;
  std::u16string profileName;
};

// The object is never destroyed, so static destructors can still ask for the key.
SApplicationProfile& ApplicationProfile() {
  static SApplicationProfile* const profile = new SApplicationProfile;
  return *profile;
}

}  // namespace

void SetApplicationProfile(const std::u16string& registryKey, const std::u16string& profileName) {
  SApplicationProfile& profile = ApplicationProfile();
  std::lock_guard<std::mutex> guard(profile.lock);
  profile.set = true;
  profile.registryKey = registryKey;
  profile.profileName = profileName;
}

std::u16string GetApplicationProfileKey() {
  SApplicationProfile& profile = ApplicationProfile();
  std::unique_lock<std::mutex> guard(profile.lock);
  if (profile.set) return GetApplicationRegistryKeyPath(profile.registryKey, profile.profileName);
  // The fallback needs nothing from the profile, and the first call for the name reads the program
  // file, so other threads are not kept waiting for the lock.
  guard.unlock();
  return GetApplicationRegistryKeyPath(u"", GetApplicationName());
}

CNamedMutex::CNamedMutex() = default;
// Defined here because the header only declares platform::Mutex, and the unique_ptr needs the
// complete type to delete it.
CNamedMutex::~CNamedMutex() = default;

bool CNamedMutex::Create(const std::u16string& name) {
  // The old mutex goes before the new one is opened, so after a failed Create none is held.
  m_mutex.reset();
  m_mutex = platform::Mutex::OpenNamed(name, m_lastError);
  return m_mutex != nullptr;
}

bool CNamedMutex::Close() {
  if (!m_mutex) return false;
  m_mutex.reset();
  return true;
}

int32_t GetCurrentLocalTime(std::tm* time) {
  if (time == nullptr) return kEFail;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the buffer it is given, where localtime would use one shared by all threads.
  if (localtime_r(&now, &local) == nullptr) return kEFail;
  *time = local;
  return 0;
}

int32_t GetFirstSelectedItem(platform::WindowHandle list) {
  // Row -1 makes the search begin with the first row.
  return static_cast<int32_t>(platform::SendMessage(list, sgctls::controls::kLvmGetNextItem,
                                                    static_cast<platform::WParam>(-1),
                                                    sgctls::controls::kLvniSelected));
}

void DeselectAllItems(platform::WindowHandle list) {
  sgctls::controls::LvItem item;
  // The mask limits the change to the selected state, so others, such as the focus, stay.
  item.stateMask = sgctls::controls::kLvisSelected;
  for (int32_t row = GetFirstSelectedItem(list); row >= 0;) {
    platform::SendMessage(list, sgctls::controls::kLvmSetItemState,
                          static_cast<platform::WParam>(row),
                          reinterpret_cast<platform::LParam>(&item));
    // The search goes on after the row just cleared, so one pass reaches the end and stops at -1.
    row = static_cast<int32_t>(platform::SendMessage(list, sgctls::controls::kLvmGetNextItem,
                                                     static_cast<platform::WParam>(row),
                                                     sgctls::controls::kLvniSelected));
  }
}

}  // namespace sgappshare
