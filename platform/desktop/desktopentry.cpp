/*
 * Finds a program's display name by walking the application folders in order and comparing each
 * entry's command with the program, both in canonical form. FindDesktopEntryName drives the walk:
 * NameIfEntryOf reads one candidate, ParseDesktopEntry picks out its name and command, and
 * ResolveCommand turns the command into a path. The first match ends the search, so folder order
 * decides between several entries of one program. Nothing is kept between calls.
 */
#include "platform/desktop/desktopentry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/system/utf.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// An entry is a few hundred bytes; anything far larger is no entry of ours
// to read whole.
constexpr std::uintmax_t kMaximumEntrySize = 256 * 1024;
// Depth is 0 for items directly in a folder, so items at depth 4 are still examined but folders
// there are not entered.
constexpr int kMaximumDepth = 4;
// Counts every item met, entry or not, across all folders together; passing it ends the whole
// search without a name.
constexpr std::size_t kMaximumEntries = 20000;

std::vector<fs::path> ApplicationFolders() {
  std::vector<fs::path> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative value counts as unset, so HOME is tried next; when neither is usable the list
  // starts with the system folders.
  if (dataHome != nullptr && *dataHome == '/') {
    folders.emplace_back(fs::path(dataHome) / "applications");
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.emplace_back(fs::path(home) / ".local/share/applications");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string dirs =
      dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  // "/a:/b" is cut at starts 0 and 3. After a trailing colon start equals the size, where substr
  // still works and gives an empty piece that is skipped.
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && dir.front() == '/') folders.emplace_back(fs::path(dir) / "applications");
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

// The string escapes of entry values.
std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return out;
}

// The command's first word: quoted (a backslash makes the next character
// literal) or up to the first blank.
std::string ProgramOfExec(const std::string& exec) {
  std::size_t i = exec.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  std::string word;
  if (exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      // Stepping over the backslash also keeps an escaped quote from ending the word. A quote that
      // is never closed takes the rest of the text.
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      word += exec[i];
    }
    return word;
  }
  const std::size_t end = exec.find_first_of(" \t", i);
  return exec.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

fs::path Canonical(const fs::path& path) {
  std::error_code error;
  // Unlike canonical, this accepts a path whose last parts do not exist; on an error the path is
  // only tidied as text.
  fs::path result = fs::weakly_canonical(path, error);
  return error ? path.lexically_normal() : result;
}

fs::path ResolveCommand(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return Canonical(program);
  const char* pathVariable = std::getenv("PATH");
  const std::string dirs = pathVariable != nullptr ? pathVariable : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::error_code error;
      const fs::path candidate = fs::path(dir) / program;
      // The first regular file in PATH order decides, even if a later folder holds the program
      // being sought.
      if (fs::is_regular_file(candidate, error)) return Canonical(candidate);
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// The entry's name when it is an application entry whose command is the
// program; empty otherwise. No more is read than an entry may hold, even of
// a file that grows while it is read.
std::u16string NameIfEntryOf(const fs::path& file, const fs::path& program) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > kMaximumEntrySize) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // The extra byte tells a file at the limit from one that grew past it after the size check:
  // 262144 bytes read are accepted, 262145 are not.
  std::string text(kMaximumEntrySize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end early sets the stream's fail state too, so only bad() marks a real read error
  // here.
  if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > kMaximumEntrySize) return {};
  text.resize(static_cast<std::size_t>(in.gcount()));
  const SDesktopEntry entry = ParseDesktopEntry(text);
  if (entry.name.empty() || entry.program.empty()) return {};
  const fs::path command = ResolveCommand(entry.program);
  // Paths compare as text, which is why both sides must have gone through Canonical.
  if (command.empty() || command != program) return {};
  return FromUtf8(entry.name);
}

}  // namespace

SDesktopEntry ParseDesktopEntry(std::string_view text) {
  bool inMainGroup = false;
  std::string name;
  std::string exec;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      // Any other header, even one with a trailing blank, switches reading off until the main
      // group's header comes again.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    // Keys are compared whole, so a translated "Name[de]" is not taken for "Name".
    if (key == "Name" && name.empty()) name = Unescape(line.substr(valueStart));
    if (key == "Exec" && exec.empty()) exec = Unescape(line.substr(valueStart));
  }
  // Exec loses two layers of escapes: four backslashes inside quotes become two in Unescape and
  // one in ProgramOfExec.
  return {std::move(name), ProgramOfExec(exec)};
}

std::u16string FindDesktopEntryName(const std::u16string& programPath) {
  if (programPath.empty()) return {};
  const fs::path program = Canonical(ResolvePath(programPath));
  std::size_t seen = 0;
  for (const fs::path& folder : ApplicationFolders()) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    // A missing folder or a failed step sets error, which ends only this folder; the next one is
    // still searched.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (++seen > kMaximumEntries) return {};
      // Must precede the filter below, whose continue would otherwise let the iterator enter the
      // folder.
      if (it.depth() >= kMaximumDepth) it.disable_recursion_pending();
      std::error_code kindError;
      if (it->path().extension() != ".desktop" || !it->is_regular_file(kindError)) continue;
      std::u16string name = NameIfEntryOf(it->path(), program);
      if (!name.empty()) return name;
    }
  }
  return {};
}

}  // namespace platform
