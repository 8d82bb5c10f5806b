#include "platform/desktop/shellstart.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/processes/process.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kOpener[] = u"/usr/bin/xdg-open";

// An executable file that the system can start: a binary or a script with
// its interpreter line. Drives mounted from other systems mark every file
// executable; their documents go to the opener, as on the system they
// came from.
bool IsProgramFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error) || ::access(path.c_str(), X_OK) != 0) return false;
  char head[4] = {};
  std::ifstream file(path, std::ios::binary);
  file.read(head, sizeof head);
  const std::streamsize read = file.gcount();
  return (read >= 2 && head[0] == '#' && head[1] == '!') ||
         (read == 4 && head[0] == '\x7F' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

}  // namespace

std::u16string FindProgram(const std::u16string& target) {
  if (target.empty()) return {};
  const std::string name = ToUtf8(target);
  if (name.find('/') != std::string::npos) return IsProgramFile(name) ? target : std::u16string();
  const char* pathVariable = std::getenv("PATH");
  const std::string folders = pathVariable != nullptr ? pathVariable : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t colon = folders.find(':', start);
    const std::string folder =
        folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!folder.empty() && IsProgramFile(fs::path(folder) / name)) {
      return FromUtf8((fs::path(folder) / name).string());
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

uint32_t ShellStart(const std::u16string& target, const std::vector<std::u16string>& arguments) {
  // A zero character would end the text the program gets there, so that it
  // ran with another target or argument than the caller named.
  const auto hasZero = [](const std::u16string& text) {
    return text.find(u'\0') != std::u16string::npos;
  };
  if (hasZero(target) || std::any_of(arguments.begin(), arguments.end(), hasZero)) {
    return SetLastError(kErrorInvalidParameter);
  }
  const std::u16string program = FindProgram(target);
  if (program.empty()) return StartProcess({kOpener, target}, std::u16string());
  std::vector<std::u16string> vector{program};
  vector.insert(vector.end(), arguments.begin(), arguments.end());
  return StartProcess(vector, std::u16string());
}

}  // namespace platform
