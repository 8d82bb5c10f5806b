// Replays the inputs that once made a codec fuzz target fail (kept in
// tests/data/fuzz/<target>/) through the targets' own bodies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "mteccodec/tests/codecfuzzing.h"

namespace mteccodec::tests {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct STarget {
  const char* folder;
  std::function<void(const uint8_t*, size_t)> body;
};

TEST(CodecFuzzInputs, DecodeOrFailCleanly) {
  const char* data = std::getenv("SG_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const STarget targets[] = {{"nibble", &fuzzing::FuzzNibble},
                             {"mtec3", &fuzzing::FuzzMtec3},
                             {"mtec3blob", &fuzzing::FuzzMtec3Blob}};
  int replayed = 0;
  for (const STarget& target : targets) {
    const fs::path folder = fs::path(data) / "fuzz" / target.folder;
    // A target without kept inputs is skipped; the count at the end catches the case where none
    // has any.
    if (!fs::exists(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = ReadFile(entry.path());
      // There is no result to check: the body returns normally for decoded and for refused data
      // alike, and a fault ends the process.
      target.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  // Without this, a wrong data folder would pass with nothing replayed.
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace mteccodec::tests
