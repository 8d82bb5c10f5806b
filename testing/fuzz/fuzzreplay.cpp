// The main of a fuzz target in a test tree, where there is no fuzzer: the
// target's body runs once on an empty input, then on every file of the
// folders named on the command line (its seeds and the inputs that once
// made it fail). A target that cannot start, or an input that fails it,
// ends the process as it would end a fuzzing run, and its test fails.
// The target's temporary files go into a folder of the run, removed when
// the inputs are done: targets keep what they set up (a FENK unit, a
// settings store) for the life of the process and never tidy it away.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scratchfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Points TMPDIR at a folder of its own while it lives.
class CScratchFolder {
 public:
  CScratchFolder() : m_folder(fuzzscratch::NewFolder("sg-fuzzreplay")) {
    if (const char* old = std::getenv("TMPDIR"); old != nullptr) m_old = old;
    setenv("TMPDIR", m_folder.c_str(), 1);
  }
  ~CScratchFolder() {
    if (m_old) {
      setenv("TMPDIR", m_old->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

 private:
  std::filesystem::path m_folder;
  std::optional<std::string> m_old;
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const CScratchFolder scratch;
  const uint8_t empty = 0;
  LLVMFuzzerTestOneInput(&empty, 0);
  size_t replayed = 1;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (!fs::is_directory(argv[i], error)) {
      std::fprintf(stderr, "No folder of inputs: %s\n", argv[i]);
      return 1;
    }
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[i])) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    // A fixed order, so that a failure repeats.
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      std::fprintf(stderr, "%s\n", input.c_str());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
