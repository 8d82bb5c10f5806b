#include "launcher/filetyperegistration.h"

#include <string_view>

#include "platform/files/filesystem.h"
#include "platform/files/locations.h"
#include "platform/processes/environment.h"
#include "platform/processes/process.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestream.h"

namespace {

constexpr char16_t kDesktopFileName[] = u"tessary.desktop";
constexpr char16_t kMimePackageName[] = u"sglib-favorite.xml";
constexpr char16_t kSystemDataFolder[] = u"/usr/local/share";

// The launcher's path as one argument of a desktop entry's Exec key: quoted,
// with the characters that are special inside the quotes escaped, and then
// every backslash doubled for the key's string value. Empty for a path that
// cannot be written there (a control character).
std::string ExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';  // field codes start with a per cent sign
    value += c;
  }
  return value;
}

std::string MimePackage() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type=")" +
         platform::ToUtf8(kFavoritesMimeType) + R"(">
    <comment>Sorrelgate Library - Favorite</comment>
    <magic priority="60">
      <match type="string" offset="0" value="HLGS"/>
    </magic>
    <glob pattern="*.sgfav"/>
  </mime-type>
</mime-info>
)";
}

// Opening is the entry's own command; printing is its action "Print",
// which the desktop offers beside it for a favorites file.
std::string DesktopEntry(const std::string& execArgument) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessary\n"
         "Comment=Opens Sorrelgate Library favorites\n"
         "Exec=" +
         execArgument +
         " %f\n"
         "MimeType=" +
         platform::ToUtf8(kFavoritesMimeType) +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "Actions=Print;\n"
         "\n"
         "[Desktop Action Print]\n"
         "Name=Drucken\n"
         "Exec=" +
         execArgument + " /p %f\n";
}

// Writes the file whole, making its folder; false on any failure.
bool WriteTextFile(const std::u16string& folder, const std::u16string& name,
                   const std::string& text) {
  if (!sgutil::CreateDirectoryPath(folder)) return false;
  try {
    sgutil::TFileStream<char> stream(sgutil::CPath::Combine(folder, name),
                                     sgutil::kFileStreamWrite | sgutil::kFileStreamCreate);
    stream.Write(text.data(), static_cast<uint32_t>(text.size()));
    stream.Flush();
    return true;
  } catch (const sgutil::CException&) {
    return false;
  }
}

bool Run(const std::vector<std::u16string>& arguments) {
  uint32_t exitCode = 0;
  return platform::RunProcess(arguments, exitCode) == 0 && exitCode == 0;
}

}  // namespace

int RegisterFavoritesFileType(const std::u16string& launcherPath) {
  std::u16string dataFolder;
  if (platform::IsAdministrator() && !platform::GetEnvironmentVariable(u"XDG_DATA_HOME")) {
    dataFolder = kSystemDataFolder;
  } else if (platform::ShellFolder(platform::kFolderAppData | platform::kFolderFlagCreate,
                                   dataFolder) != 0) {
    return 1;
  }
  const std::string execArgument = ExecArgument(platform::ToNativePath(launcherPath));
  if (launcherPath.empty() || execArgument.empty()) return 1;
  const std::u16string mimeFolder = sgutil::CPath::Combine(dataFolder, u"mime");
  if (!WriteTextFile(sgutil::CPath::Combine(mimeFolder, u"packages"), kMimePackageName,
                     MimePackage()) ||
      !WriteTextFile(sgutil::CPath::Combine(dataFolder, u"applications"), kDesktopFileName,
                     DesktopEntry(execArgument))) {
    return 1;
  }
  const bool databaseUpdated =
      Run({u"update-mime-database", platform::FromUtf8(platform::ToNativePath(mimeFolder))});
  const bool defaultSet = Run({u"xdg-mime", u"default", kDesktopFileName, kFavoritesMimeType});
  return databaseUpdated && defaultSet ? 0 : 1;
}
