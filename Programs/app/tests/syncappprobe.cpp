// Started by the start dialog's tests as a registered synchronizing
// program: writes into the file its first argument names its working
// folder, the descriptors it was started with (one line, ascending) and
// its further arguments, one a line. The file appears whole (written
// beside it, then renamed), so a test may read it once it exists.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<int> descriptors;
  if (DIR* folder = opendir("/proc/self/fd"); folder != nullptr) {
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
      if (entry->d_name[0] == '.') continue;
      const int descriptor = std::atoi(entry->d_name);
      if (descriptor != own) descriptors.push_back(descriptor);
    }
    closedir(folder);
  }
  std::sort(descriptors.begin(), descriptors.end());
  std::string text;
  char cwd[4096];
  text += getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
  text += '\n';
  for (std::size_t i = 0; i < descriptors.size(); ++i)
    text += (i > 0 ? " " : "") + std::to_string(descriptors[i]);
  text += '\n';
  for (int i = 2; i < argc; ++i) text += std::string(argv[i]) + '\n';
  const std::string temporary = std::string(argv[1]) + ".part";
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return 3;
  const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(file);
  return written && std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 4;
}
