/*
 * Locates the installation through the registry and the favorites folder under the user's data or
 * installation folder, carries old favorites over on a first run, and starts the launcher to
 * register the file type. The language symbol picks the registry keys, the old favorites folder
 * and the old file extension. CheckEditionLanguageKey and SetFavoritesFolder have to run before
 * MigrateOldFavorites, which copies nothing without the first-run flag and a current favorites
 * folder. Paths are kept in Windows form and pass through Native before they reach the file
 * system.
 */
#include "app/startup/applicationinstallation.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/internal/asciicase.h"
#include "app/startup/applicationedition.h"
#include "platform/files/filesystem.h"
#include "platform/files/locations.h"
#include "platform/processes/environment.h"
#include "platform/system/utf.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kInstallationSource[] = u"applicationinstallation";
constexpr char16_t kOldFavoritesFolderName[] = u"Favoriten";
constexpr char kMimePackage[] = "mime/packages/sglib-favorite.xml";
constexpr char kDesktopEntry[] = "applications/tessary.desktop";

fs::path Native(const std::u16string& path) { return fs::path(platform::ToNativePath(path)); }
std::u16string Windows(const fs::path& path) { return platform::FromNativePath(path.string()); }

// Adds a separator only where none stands: "C:\" and "a" give "C:\a". An empty folder gives the
// bare name, without a leading backslash.
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  if (folder.empty() || folder.back() == u'\\') return folder + name;
  return folder + u"\\" + name;
}

// Looks at the entry itself, so a symbolic link to a folder does not count as a folder.
bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

// The folder's entries and those below, copied; links as links.
void CopyTree(const fs::path& from, const fs::path& to, uint32_t depth) {
  std::error_code error;
  fs::create_directories(to, error);
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    const fs::path target = to / it->path().filename();
    const fs::file_status status = it->symlink_status(error);
    if (fs::is_symlink(status)) {
      fs::copy_symlink(it->path(), target, error);
    } else if (fs::is_directory(status)) {
      // The top folder has depth 0, so folders down to depth 64 are copied and deeper ones left
      // out. RenameIn uses the same limit and so reaches every folder copied here.
      if (depth < CApplicationInstallation::kMaxFolderDepth)
        CopyTree(it->path(), target, depth + 1);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(it->path(), target, fs::copy_options::skip_existing, error);
    }
    // A failed copy of one entry is dropped here, and the loop goes on with the next.
    error.clear();
  }
}

// The XDG data folders: the user's, then the system's.
std::vector<fs::path> DataFolders() {
  std::vector<fs::path> folders;
  std::u16string home;
  if (platform::ShellFolder(platform::kFolderAppData, home) == 0) folders.push_back(Native(home));
  std::string dirs = "/usr/local/share:/usr/share";
  // An unset or empty variable keeps the two default folders; any other value replaces them.
  if (const auto value = platform::GetEnvironmentVariable(u"XDG_DATA_DIRS");
      value && !value->empty()) {
    dirs = platform::ToUtf8(*value);
  }
  // The value "/a::b:/c" gives "/a" and "/c": the empty piece and the relative "b" are dropped. A
  // missing colon counts as the end of the text, and the step past it then ends the loop.
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
    const std::string folder = dirs.substr(at, colon - at);
    // Relative entries are not data folders.
    if (!folder.empty() && folder[0] == '/') folders.emplace_back(folder);
    at = colon + 1;
  }
  return folders;
}

}  // namespace

// RegisterFavoritesFileType and StartProcess both go through this starter, so SetProcessStarter
// replaces it for both.
CApplicationInstallation::CApplicationInstallation(std::u16string languageSymbol)
    : m_languageSymbol(std::move(languageSymbol)),
      m_starter([](const std::u16string& program, const std::u16string& folder,
                   const std::u16string& arguments) {
        return sgappshare::StartProcess(program, folder, arguments);
      }) {}

void CApplicationInstallation::CheckEditionLanguageKey() {
  const std::u16string key =
      std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\" + m_languageSymbol;
  // The flag is only raised here, never lowered, so the check has to come before anything creates
  // the key.
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, key)) m_firstRun = true;
}

std::u16string CApplicationInstallation::GetInstallFolder() const {
  try {
    sgutil::CRegistry location(sgutil::kRegistryMachine,
                               std::u16string(kInstallLocationKey) + u"\\" + m_languageSymbol,
                               sgutil::kRegistryRead);
    std::u16string folder;
    if (location.GetStringValue(kApplicationId, folder)) return folder;
  } catch (const std::exception&) {
    // An unreadable record is no installation.
  }
  return {};
}

std::u16string CApplicationInstallation::GetFavoritesBase() const {
  std::u16string base;
  // The base can still be empty when no installation is recorded either;
  // CopyPreviousEditionFavorites tests for that.
  if (!sgappshare::GetAppDataFolderPath(base, false) || base.empty()) base = GetInstallFolder();
  return base;
}

std::u16string CApplicationInstallation::SetFavoritesFolder(const std::u16string& languageName) {
  // The name comes from the unit's language data: it names one folder.
  std::u16string folder = languageName;
  // Separators and control characters become underscores, so that the name cannot add levels to
  // the path: "a\b" gives "a_b".
  for (char16_t& unit : folder) {
    if (unit == u'\\' || unit == u'/' || unit < 0x20) unit = u'_';
  }
  // The dot names would mean the parent folder's own path or the one above it, and an empty name
  // no folder of its own.
  if (folder.empty() || folder == u"." || folder == u"..") folder = u"_";
  m_favoritesFolder =
      Join(Join(Join(GetFavoritesBase(), u"Sorrelgate"), u"Research Favorites"), folder);
  return m_favoritesFolder;
}

void CApplicationInstallation::MigrateOldFavorites() {
  if (!m_firstRun) return;
  try {
    // The older edition is tried only when the first copy answers false. A rename that fails
    // throws after the copying, so the older favorites are then not mixed in.
    if (!CopyPreviousEditionFavorites(kPreviousEditionName)) {
      CopyPreviousEditionFavorites(kEditionBeforePreviousName);
    }
  } catch (const std::exception&) {
    // Old favorites are a convenience: what could not be carried over stays
    // where it was.
  }
}

bool CApplicationInstallation::CopyPreviousEditionFavorites(const std::u16string& editionName) {
  if (!m_firstRun || m_favoritesFolder.empty()) return false;
  const fs::path current = Native(m_favoritesFolder);
  std::error_code error;
  // Whatever already has the name, even a dangling link, stops the copy, so nothing is mixed into
  // favorites the user already has.
  if (fs::exists(fs::symlink_status(current, error))) return false;
  const std::u16string base = GetFavoritesBase();
  if (base.empty()) return false;
  // With the symbol "de" and the 2010 edition this is base\Sorrelgate\Sorrelgate Library
  // 2010\de\Favoriten.
  const fs::path old =
      Native(Join(Join(Join(Join(base, u"Sorrelgate"), editionName), m_languageSymbol),
                  kOldFavoritesFolderName));
  if (!IsFolder(old)) return false;
  CopyTree(old, current, 0);
  // Only the copies are renamed; the old edition's own folder keeps its file names.
  RenameOldFavoritesFiles(m_favoritesFolder);
  return true;
}

void CApplicationInstallation::RenameOldFavoritesFiles(const std::u16string& folder) {
  RenameIn(folder, 0);
}

void CApplicationInstallation::RenameIn(const std::u16string& folder, uint32_t depth) {
  // With the symbol "de" the old extension is ".slfde", so "a.SLFDE" becomes "a.sgfav".
  const std::u16string oldExtension = u".slf" + m_languageSymbol;
  std::error_code error;
  // The entries are listed before any is renamed, so that a renamed file is
  // never met again.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(Native(folder), error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(*it);
  }
  for (const fs::directory_entry& entry : entries) {
    const fs::file_status status = entry.symlink_status(error);
    if (fs::is_symlink(status)) continue;
    const std::u16string name = platform::FromUtf8(entry.path().filename().string());
    if (fs::is_directory(status)) {
      if (depth < kMaxFolderDepth) RenameIn(Join(folder, name), depth + 1);
      continue;
    }
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos || !EqualsIgnoringAsciiCase(name.substr(dot), oldExtension))
      continue;
    // The new name keeps the old one's bytes, also those that are no UTF-8.
    const std::string native = entry.path().filename().string();
    const fs::path target = entry.path().parent_path() / (native.substr(0, native.rfind('.')) +
                                                          platform::ToUtf8(kFavoritesExtension));
    // A rename replaces what has the name: a file already named so keeps
    // its contents, and the old file its old name.
    if (fs::exists(fs::symlink_status(target, error))) continue;
    error.clear();
    fs::rename(entry.path(), target, error);
    if (error) {
      throw sgutil::CException(
          u"The favorites file " + Windows(entry.path()) + u" cannot be renamed.",
          kInstallationSource, 190);
    }
  }
}

bool CApplicationInstallation::IsFavoritesFileTypeRegistered() {
  for (const fs::path& folder : DataFolders()) {
    std::error_code error;
    // Both files have to lie in the same data folder; a package in one and a desktop entry in
    // another do not count.
    if (fs::is_regular_file(folder / kMimePackage, error) &&
        fs::is_regular_file(folder / kDesktopEntry, error)) {
      return true;
    }
  }
  return false;
}

std::u16string CApplicationInstallation::FindLauncher() const {
  const std::u16string folder = GetInstallFolder();
  if (folder.empty()) return {};
  fs::path install = Native(folder);
  // A path that ends in a separator has no file name, and its parent_path is the same folder
  // without the separator: "/opt/x/" becomes "/opt/x". Otherwise the second candidate would be
  // looked for inside the folder instead of beside it.
  if (!install.has_filename()) install = install.parent_path();
  std::error_code error;
  for (const fs::path& candidate :
       {install / "tessary", install.parent_path() / "launcher" / "tessary"}) {
    if (fs::is_regular_file(candidate, error)) return Windows(candidate);
  }
  return {};
}

bool CApplicationInstallation::RegisterFavoritesFileType() {
  if (IsFavoritesFileTypeRegistered()) return false;
  const std::u16string launcher = FindLauncher();
  if (launcher.empty()) return false;
  std::u16string current;
  platform::CurrentFolder(current);
  // True tells only that the launcher was started, not that the registration has been written.
  return m_starter(launcher, current, u"/register");
}
