#include "launcher/launcher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "launcher/filetyperegistration.h"
#include "launcher/handover.h"
#include "launcher/installation.h"
#include "launcher/lowlevelfavoritefile.h"
#include "launcher/sglanguageinfoutil.h"
#include "platform/files/filesystem.h"
#include "platform/processes/process.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/registry/profile.h"

bool StartMainProgram(const std::u16string& programPath, const std::u16string& favoritesPath,
                      const std::u16string& workingDirectory, bool print) {
  std::vector<std::u16string> arguments{programPath};
  if (print) arguments.push_back(u"/p");
  arguments.push_back(favoritesPath);
  return platform::StartProcess(arguments, workingDirectory) == 0;
}

int RunLauncher(const std::vector<std::u16string>& arguments, const std::u16string& launcherPath) {
  if (std::find(arguments.begin(), arguments.end(), u"/register") != arguments.end()) {
    return RegisterFavoritesFileType(launcherPath);
  }
  const bool print = !arguments.empty() && arguments.front() == u"/p";
  // The path as the shell's command line would carry it: the arguments
  // after the switch, joined by blanks.
  std::u16string path;
  const std::size_t first = print ? 1 : 0;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    if (i > first) path += u' ';
    path += arguments[i];
  }
  if (!path.empty() && path.front() == u'"') {
    // The last character goes with the opening quote, whatever it is; a
    // lone quote leaves nothing.
    path = path.size() < 2 ? std::u16string() : path.substr(1, path.size() - 2);
  }
  if (path.empty()) return 0;
  uint16_t languageIndex = 0xFFFF;
  if (!sgutil::FileExists(path)) return 0;
  // A favorites file of a version or a language that the launcher does not
  // know still goes to the program, which tells its user why it cannot
  // open it; dropped here, the user would be told nothing at all.
  const bool known = ReadFavoritesFileHeader(path, languageIndex);
  if (!known && !HasFavoritesMagic(path)) return 0;
  // The running program has a working directory of its own: the path it
  // gets must not depend on the launcher's.
  if (path.front() != u'/' && sgutil::CPath::IsRelative(path)) {
    path = platform::FromUtf8(
        platform::ToNativePath(sgutil::CPath::Combine(sgutil::GetCurrentDirectoryPath(), path)));
  }
  std::u16string languageSymbol;
  if (known) {
    try {
      languageSymbol = SGLanguageInfoUtil::GetLanguageSymbol(languageIndex);
    } catch (const sgutil::CException&) {
      // A language the table does not know: any installation says so.
    }
  }
  std::u16string programPath;
  std::u16string workingDirectory;
  try {
    const bool located = languageSymbol.empty()
                             ? LocateAnyMainProgram(programPath, workingDirectory)
                             : LocateMainProgram(languageSymbol, programPath, workingDirectory);
    if (!located) return 1;
  } catch (const sgutil::CProfileLogicException&) {
    return 1;
  }
  if (programPath.empty()) return 1;
  const std::u16string command = print ? MakePrintCommand(path) : MakeOpenCommand(path);
  // A path that the command cannot quote would let the file's name add
  // commands of its own: such a file is neither handed over nor opened.
  if (command.empty()) return 1;
  std::vector<SMainProgramWindow> windows;
  if (FindMainProgramWindows(programPath, windows) > 0) {
    for (const SMainProgramWindow& window : windows) {
      // A program that answered has the file in hand: when it refused, it
      // told its user why, and another program would only say the same
      // again in a window of its own.
      switch (HandOverCommand(window, command)) {
        case EHandoverAnswer::kExecuted:
          return 0;
        case EHandoverAnswer::kRefused:
          return 1;
        case EHandoverAnswer::kNone:
          break;
      }
    }
  }
  return StartMainProgram(programPath, path, workingDirectory, print) ? 0 : 1;
}
