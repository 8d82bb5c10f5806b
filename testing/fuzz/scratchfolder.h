// Folders and files a fuzz target keeps for the life of its process, in the
// temporary folder ($TMPDIR): the replay tests point that at a folder of
// their run, which goes when the run ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzscratch {

// A new folder whose name starts with stem; the process ends when none can
// be made.
inline std::string NewFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
  return pattern;
}

// The path of a file named name in the temporary folder.
inline std::string FilePath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace fuzzscratch
